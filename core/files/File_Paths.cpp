#include "core/files/File_Paths.h"

#include "core/files/FileIO.h"
#include "core/system/OSUtils.h"
#include "core/files/ProgramPath.h"
#include "core/text/Sjis.h"

TFilePaths::TFilePaths() { SetMainDir(ProgramDir()); }

void TFilePaths::SetMainDir(std::string_view view) {
  // A copy first: the folder may be a view of MainDir itself, which the
  // assignment below frees (following the data folder passes MainDir).
  const std::string folder(view);
  MainDir = sjis::ExcludeTrailingPathDelimiter(folder);
  UserDir = GetUserDir();
  // From the folder as given (a trailing backslash stays doubled here).
  FilesDir = folder + "\\Files";
  IconsDir = UserDir + "\\Icons";
  ItemsDir = UserDir + "\\Items";
  DocDir = FilesDir + "\\doc";
}

std::string TFilePaths::GetUserDir() const {
  const std::string users = MainDir + "\\Users\\";
  if (fileio::FileExists(users + "UseSameData.ini")) return users + "All Users";
  return users + GetLoginUserName();
}

TFilePaths& FilePathsInstance() {
  static TFilePaths paths;
  return paths;
}

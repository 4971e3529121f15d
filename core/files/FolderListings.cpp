/*
 * Builds the plain listings: the current folder's entries and the logical drive roots as CR LF
 * text, and a wildcard's matches as a list. The two text listings collect names in a TStringList
 * and hand it to JoinLines; the wildcard listing asks the cached path kind test first, so a
 * pattern without matches yields no list.
 */
#include "core/files/FolderListings.h"

#include <windows.h>

#include <cstring>

#include "core/files/PathKindCheck.h"
#include "core/files/File_Lists.h"
#include "core/files/NetList.h"
#include "core/files/ForEachFile.h"
#include "core/text/Sjis.h"

namespace {

std::string JoinLines(const TStringList& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) {
    // The separator goes before every entry but the first, so an empty list gives "" and a single
    // entry stands alone.
    if (i > 0) text += "\r\n";
    text += list[i];
  }
  return text;
}

}  // namespace

std::string ListCurrentDir() {
  TStringList folders, files;
  // "." and ".." are listed too, as folders.
  core::ForEachFile("*", [&](const WIN32_FIND_DATAA& fd) {
    if (core::IsDirectory(fd)) folders.Add(std::string(fd.cFileName) + "\\");
    else files.Add(fd.cFileName);
  }, core::TDotEntries::Keep);
  // Files are appended after the folders, so folders come first, each group in the system's order.
  folders.AddStrings(files);
  return JoinLines(folders);
}

std::string ListDrives(bool includeFloppy) {
  // 105 bytes hold all 26 roots; the size passed leaves out the final NUL.
  char buffer[106] = {};
  DWORD n = GetLogicalDriveStringsA(105, buffer);
  TStringList drives;
  // n is the length written without the final NUL; 0 means failure and more than 105 is the size
  // needed, so either gives an empty listing.
  if (n > 0 && n <= 105) {
    // The roots lie one after another, each NUL-ended, closed by an empty string that the
    // zero-filled buffer guarantees.
    for (const char* p = buffer; *p; p += strlen(p) + 1)
      if (includeFloppy || !IsFloppyDrive(p)) drives.Add(p);
  }
  return JoinLines(drives);
}

std::unique_ptr<TStringList> ListWildPath(const std::string& pattern, bool namesOnly) {
  if (!HasWildcard(pattern) || !PathExists(pattern)) return nullptr;
  return std::make_unique<TStringList>(ListWildMatches(pattern, namesOnly, false));
}

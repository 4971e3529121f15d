/*
 * Checks how TFilePaths picks the user folder on a real disk: a UseSameData.ini file in the Users
 * folder switches it to the shared All Users folder. It also checks that the shared instance is
 * one object that starts from the program's own folder.
 */
#include <gtest/gtest.h>

#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/system/OSUtils.h"
#include "core/files/ProgramPath.h"
#include "tests/support/TempDir.h"

namespace {

TEST(FilePathsShared, UseSameDataSwitchesToAllUsers) {
  TempDir dir;
  const std::string main = dir / "ランチャー表";
  ASSERT_TRUE(fileio::ForceDirectories(main + "\\Users"));
  TFilePaths p(main);
  EXPECT_EQ(p.UserDir, main + "\\Users\\" + GetLoginUserName());
  WriteTextFile(main + "\\Users\\UseSameData.ini", "");
  // GetUserDir looks at the disk when called, so the marker written just before already counts.
  EXPECT_EQ(p.GetUserDir(), main + "\\Users\\All Users");
  p.SetMainDir(main + "\\");
  EXPECT_EQ(p.UserDir, main + "\\Users\\All Users");
  EXPECT_EQ(p.IconsDir, main + "\\Users\\All Users\\Icons");
  EXPECT_EQ(p.ItemsDir, main + "\\Users\\All Users\\Items");
  EXPECT_FALSE(fileio::DirectoryExists(p.ItemsDir));  // nothing is created here
}

TEST(FilePathsShared, InstanceStartsFromTheProgramFolder) {
  TFilePaths& p = FilePathsInstance();
  EXPECT_EQ(&p, &FilePathsInstance());
  EXPECT_EQ(p.MainDir, ProgramDir());
  EXPECT_EQ(p.FilesDir, ProgramDir() + "\\Files");
}

}  // namespace

/*
 * Runs the OSUtils calls that need the live system: shell copying of Shift-JIS names, the login
 * user, version resources, file icons and the system version. Each test sets up real files in its
 * own TempDir, or reads the test program itself, and compares against what Windows reports
 * directly.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/system/OSUtils.h"
#include "core/files/ProgramPath.h"
#include "tests/support/TempDir.h"

namespace {

// The space in the source name and the double-byte names are what the shell copy must get right.
TEST(OSUtilsShell, CopyFilesCopiesShiftJisNamesAndReportsFailure) {
  TempDir dir;
  const std::string source = dir / "元 表.txt";
  WriteTextFile(source, "ソース");
  EXPECT_TRUE(ShellCopyFiles(nullptr, source, dir / "コピー.txt"));
  EXPECT_EQ(ReadTextFile(dir / "コピー.txt"), "ソース");
  ASSERT_TRUE(fileio::ForceDirectories(dir / "先ソ"));
  // A folder as the target takes the file under its own name, so it appears as 先ソ\元 表.txt.
  EXPECT_TRUE(ShellCopyFiles(nullptr, source, dir / "先ソ"));
  EXPECT_EQ(ReadTextFile(dir / "先ソ\\元 表.txt"), "ソース");
  // A missing source fails and leaves no target file behind.
  EXPECT_FALSE(ShellCopyFiles(nullptr, dir / "ない.txt", dir / "x.txt"));
  EXPECT_FALSE(fileio::FileExists(dir / "x.txt"));
}

TEST(OSUtilsUser, LoginNameIsTheSystemsUser) {
  const std::string name = GetLoginUserName();
  EXPECT_FALSE(name.empty());
  EXPECT_NE(name, "All Users");
  // USERNAME can be absent, so the name is only compared when it is set.
  if (const char* env = std::getenv("USERNAME")) {
    EXPECT_EQ(name, env);
  }
}

// The test program carries a version resource (VersionFixture.rc).
TEST(OSUtilsVersion, VersionResourceStringsAndFixedVersion) {
  // One version string is checked twice: read from the resource, then shortened to 1.5a3 through
  // FormatVersionString.
  const std::string exe = ProgramFileName();
  EXPECT_EQ(GetVersionInfoString(exe, "FileDescription"), "版表示テスト");
  EXPECT_EQ(GetVersionInfoString(exe, "FileVersion"), "1.5.0.312");
  EXPECT_EQ(GetVersionInfoString(exe, "NoSuchName"), "");
  EXPECT_EQ(GetFileVersionText(exe), "1.5.0.312");
  EXPECT_EQ(FormatVersionString(GetFileVersionText(exe)), "1.5a3");
  TempDir dir;
  WriteTextFile(dir / "plain.txt", "x");
  // A file with no version resource, and a missing file, both give empty text rather than failing.
  EXPECT_EQ(GetVersionInfoString(dir / "plain.txt", "FileVersion"), "");
  EXPECT_EQ(GetFileVersionText(dir / "plain.txt"), "");
  EXPECT_EQ(GetFileVersionText(dir / "missing.exe"), "");
}

// Width in pixels of an icon's bitmap, or 0 when GetIconInfo fails.
int IconWidth(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return 0;
  BITMAP bm{};
  // A monochrome icon has no colour bitmap, so the mask gives the width; both bitmaps are copies
  // made by GetIconInfo and are deleted here.
  GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  if (info.hbmMask) DeleteObject(info.hbmMask);
  return bm.bmWidth;
}

TEST(OSUtilsIcons, EveryKindOfPathGetsAnIconOfTheAskedSize) {
  TempDir dir;
  WriteTextFile(dir / "文書.txt", "x");
  char windows[MAX_PATH];
  GetWindowsDirectoryA(windows, MAX_PATH);
  // Covers a file, a missing file, a program, a folder, a bare drive and three kinds of address,
  // each of which must still get an icon.
  const std::string cases[] = {
      dir / "文書.txt",  dir / "ない.txt", std::string(windows) + "\\notepad.exe",
      dir.path() + "\\", "C:",            "http://example.com/",
      "www.example.com", "mailto:a@example.com",
  };
  for (const std::string& path : cases) {
    HICON small = GetFileIcon(path, 0, true);
    HICON large = GetFileIcon(path, 0, false);
    ASSERT_NE(small, nullptr) << path;
    ASSERT_NE(large, nullptr) << path;
    // Small and large icons must match the system's small and large icon widths.
    EXPECT_EQ(IconWidth(small), GetSystemMetrics(SM_CXSMICON)) << path;
    EXPECT_EQ(IconWidth(large), GetSystemMetrics(SM_CXICON)) << path;
    DestroyIcon(small);
    DestroyIcon(large);
  }
}

TEST(OSUtilsVersion, SystemVersionIsTheRealOne) {
  const TOSVersion v = SystemVersion();
  EXPECT_EQ(v.platformId, static_cast<unsigned>(VER_PLATFORM_WIN32_NT));
  EXPECT_GE(v.major, 6u);
  // The text must be FormatOSVersionText fed the NT platform and the reported numbers, and on NT
  // it carries the "[NT])" mark.
  EXPECT_EQ(GetOSVersionText(), FormatOSVersionText(TOSPlatform::NT, v.major, v.minor, v.build));
  EXPECT_NE(GetOSVersionText().find("[NT])"), std::string::npos);
}

}  // namespace

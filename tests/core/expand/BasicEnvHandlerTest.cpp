/*
 * Checks the resolvers that GetBasicEnvHandler adds to the shared expander from
 * GetExpandEnvString: special folders without a trailing backslash, ENV-prefixed variables, system
 * folders, and the clipboard read as text or as a dropped file list. These tests write the real
 * clipboard and process environment, so they share that state with anything else running.
 */
#include "core/expand/Basic_Env_Handler.h"

#include <windows.h>
#include <shlobj.h>

#include <cstring>

#include <gtest/gtest.h>

#include "core/expand/Expand_Env_String.h"
#include "core/text/Sjis.h"

namespace {

// With null data the clipboard is only emptied, which the last test relies on. The memory handed
// to SetClipboardData is owned by the clipboard afterwards, so it is not freed here.
void PutClipboard(UINT format, const void* data, size_t size) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  if (data) {
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(mem), data, size);
    GlobalUnlock(mem);
    SetClipboardData(format, mem);
  }
  CloseClipboard();
}

// Builds a CF_HDROP block: a DROPFILES header whose pFiles points just past itself, then each name
// and its NUL, then one more NUL ending the list; fWide stays zero, so names read as ANSI.
std::string DropList(const std::vector<std::string>& files) {
  std::string block(sizeof(DROPFILES), '\0');
  DROPFILES df = {};
  df.pFiles = sizeof(DROPFILES);
  std::memcpy(block.data(), &df, sizeof df);
  for (const auto& f : files) { block += f; block += '\0'; }
  block += '\0';
  return block;
}

TEST(BasicEnvHandler, ChainHoldsTheBuiltInResolversOnce) {
  GetBasicEnvHandler();
  // Two resolvers are expected, so calling GetBasicEnvHandler again must not add a second set.
  EXPECT_EQ(GetExpandEnvString().Handlers().Count(), 2u);
}

TEST(BasicEnvHandler, SpecialFoldersWithoutTrailingBackslash) {
  TExpandEnvString& e = GetExpandEnvString();
  char buf[MAX_PATH];
  ASSERT_TRUE(SHGetSpecialFolderPathA(nullptr, buf, CSIDL_DESKTOPDIRECTORY, FALSE));
  std::string desktop = sjis::ExcludeTrailingPathDelimiter(buf);
  EXPECT_EQ(e.Expand("%DeskTop%\\x"), desktop + "\\x");
  std::string personal = e.Expand("%PERSONAL%");
  EXPECT_FALSE(sjis::EndsWithChar(personal, '\\')) << personal;
  EXPECT_NE(personal, "%PERSONAL%");
}

TEST(BasicEnvHandler, EnvironmentAndSystemFolders) {
  TExpandEnvString& e = GetExpandEnvString();
  SetEnvironmentVariableA("QV_TEST_VAR", "表 value");
  EXPECT_EQ(e.Expand("[%env.QV_TEST_VAR%]"), "[表 value]");
  // An unknown variable comes back as its bare name between percent signs, without the ENV prefix.
  EXPECT_EQ(e.Expand("%ENV.QV_NO_SUCH_VAR%"), "%QV_NO_SUCH_VAR%");
  std::string longValue(400, 'x');
  SetEnvironmentVariableA("QV_TEST_LONG", longValue.c_str());
  // 400 characters, longer than MAX_PATH, must still come through whole.
  EXPECT_EQ(e.Expand("%ENV.QV_TEST_LONG%"), longValue);
  char sys[MAX_PATH];
  GetSystemDirectoryA(sys, MAX_PATH);
  EXPECT_EQ(e.Expand("%system%"), sys);
  char win[MAX_PATH];
  GetWindowsDirectoryA(win, MAX_PATH);
  EXPECT_EQ(e.Expand("%WINDIR%"), win);
}

TEST(BasicEnvHandler, ClipboardTextFilesOrNothing) {
  TExpandEnvString& e = GetExpandEnvString();
  const char text[] = "クリップ text";
  PutClipboard(CF_TEXT, text, sizeof text);
  EXPECT_EQ(e.Expand("<%Clip%>"), "<クリップ text>");

  std::string drop = DropList({"C:\\a\\表.txt", "C:\\b c"});
  PutClipboard(CF_HDROP, drop.data(), drop.size());
  EXPECT_EQ(e.Expand("%ClipText%"), "C:\\a\\表.txt\r\nC:\\b c");

  PutClipboard(CF_TEXT, nullptr, 0);
  EXPECT_EQ(e.Expand("<%clip%>"), "<>");
}

}  // namespace

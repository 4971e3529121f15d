// A new item's defaults: the user's defaults file of its kind, then what its
// command gives (name, folder, the program's description, icon).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "core/keywords/KeyWordX.h"
#include "editor/requests/NewItems.h"
#include "editor/shared/EditorState.h"
#include "tests/support/TempDir.h"

namespace {

// A name comes from the file name without its extension, or from the last folder when the path
// ends in a backslash. With nothing before the extension, the first character of the command is
// used whole, even a double-width one like 表. A character that is not allowed, such as the
// backslash opening a UNC path, becomes "_".
TEST(ItemDefaults, ANameFromTheCommandIsOneWholeAllowedCharacterAtLeast) {
  struct TCase {
    const char* command;
    std::string name;
  };
  const TCase cases[] = {
      {"C:\\tools\\メモ帳.exe", "メモ帳"},
      {"C:\\data\\", "data"},
      {"C:\\表\\", "表"},
      // Nothing before the extension: the first character, made allowed.
      {"\\\\server\\share\\.profile", "_"},
      {"表\\.x", "表"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(ItemNameFromCommand(c.command), c.name);
  }
}

class ItemDefaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved and restored in TearDown. UserDir points at the temp folder, so the
    // Dialog_Default_info files are looked for there.
    saved = EditorState();
    EditorState().UserDir = dir.path() + "\\";
    // A real file to serve as a command, so an icon can be taken from it.
    tool = dir / "道具.txt";
    WriteTextFile(tool, "x");
  }
  void TearDown() override { EditorState() = saved; }
  // Writes one defaults file for a kind. Calling it twice in a test is fine: the folder already
  // existing does no harm.
  void Defaults(const std::string& file, const std::string& text) {
    CreateDirectoryA((dir / "Dialog_Default_info").c_str(), nullptr);
    WriteTextFile(dir / ("Dialog_Default_info\\" + file), text);
  }
  TempDir dir;
  TKeyWordManager store{dir / "Items", dir.path()};
  TEditorState saved;
  std::string tool;
};

TEST_F(ItemDefaultsTest, TheDefaultsFileFillsWhatIsEmptyExceptIsDir) {
  // The file holds a line with an empty key, an IsDir value, and a Param that the item's own Param
  // must beat.
  Defaults("Normal.ini", "Comment=既定の説明\r\nIsDir=1\r\nParam=-x\r\n=ignored\r\nDir=D:\\既定\r\n");
  auto item = store.NewKeyWord("メモ", "", kTypeCommand);
  item->SetCommand(tool);
  item->SetParam("-own");
  ApplyItemDefaults(*item, false);
  EXPECT_EQ(item->GetComment(), "既定の説明");
  EXPECT_EQ(item->GetParam(), "-own") << "a value of the item's own stays";
  EXPECT_EQ(item->Data()->ReadString("IsDir", ""), "") << "IsDir is never a default";
  // The folder from the defaults file gains a trailing backslash.
  EXPECT_EQ(item->GetDir(), "D:\\既定\\") << "the default folder, with its delimiter";
  // No Icon in the defaults file, so the icon is the command itself.
  EXPECT_EQ(item->GetIcon(), tool);
  EXPECT_EQ(item->Name, "メモ");
}

TEST_F(ItemDefaultsTest, EachKindItsOwnFileAndIcon) {
  // No Normal.ini exists here, so the command case gets no comment from a file.
  Defaults("System.ini", "Comment=システムの既定\r\n");
  Defaults("Group.ini", "Comment=グループの既定\r\n");
  struct TCase {
    int type;
    std::string comment, icon;
  };
  const TCase cases[] = {
      {kTypeSystem, "システムの既定", "%IconDir\\SYSTEMKEYWORD.ico"},
      {kTypeGroup, "グループの既定", "%IconDir\\Group.ico"},
      {kTypeCommand, "", ""},  // no command: no icon
  };
  // A counter gives each case a distinct name in the same root group.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    auto item = store.NewKeyWord("項目" + std::to_string(n++), "", c.type);
    ApplyItemDefaults(*item, false);
    EXPECT_EQ(item->GetComment(), c.comment);
    EXPECT_EQ(item->GetIcon(), c.icon);
  }
}

TEST_F(ItemDefaultsTest, AProgramsDescriptionAndFolderComeFromIt) {
  struct TCase {
    const char* name;
    std::string program, comment;
  };
  // With a version resource, its Comments text replaces the comment set by hand. Without one, the
  // hand-written comment stays.
  const TCase cases[] = {
      {"with a Comments text", QV_VERSION_FIXTURE_EXE, "版を示す見本"},
      {"without a version resource", QV_PLAIN_FIXTURE_EXE, "手で書いた"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = store.NewKeyWord("プログラム", "", kTypeCommand);
    item->SetCommand(c.program);
    item->SetComment("手で書いた");
    ApplyItemDefaults(*item, false);
    EXPECT_EQ(item->GetComment(), c.comment);
    // The expected folder runs up to and including the last separator, with forward slashes turned
    // to backslashes.
    std::string folder = c.program.substr(0, c.program.find_last_of("\\/") + 1);
    for (char& ch : folder)
      if (ch == '/') ch = '\\';
    EXPECT_EQ(item->GetDir(), folder);
    // Removed so the next case can reuse the name プログラム.
    item->Delete();
  }
  auto folderItem = store.NewKeyWord("フォルダ", "", kTypeCommand);
  // A folder as the command: its own path, with a trailing backslash, becomes the working folder.
  folderItem->SetCommand(dir.path());
  ApplyItemDefaults(*folderItem, false);
  EXPECT_EQ(folderItem->GetDir(), dir.path() + "\\") << "a folder is its own working folder";
}

}  // namespace

// The file-name edit as a real window under Wine: keys typed with SendInput,
// the popup's rows, the text and the resolved command read back, against a
// store and a folder tree in a temp folder.
#include "editor/completing/FileNameComplete.h"

#include <gtest/gtest.h>

#include "tests/editor/EditFixture.h"

namespace {

// Fixture: one file-name edit per test, placed on the form by Place and typed into with Keys,
// against the fixture's store and folder tree.
class FileNameCompleteTest : public EditWindowTest {
 protected:
  TFileNameComplete edit;
};

// "tools" is a folder keyword: its trailing backslash lists that folder's subfolders and files,
// while Command already resolves to the tree.
TEST_F(FileNameCompleteTest, AFolderKeywordListsItsFolder) {
  edit.SetManager(&store, nullptr);
  Place(edit);
  Keys("tools\\");
  EXPECT_EQ(ListRows(), (Rows{"sub\\", "alfile.txt", "alpha.txt"}));
  EXPECT_EQ(edit.Command(), tree + "\\");
  // The word starts after the six characters of "tools\\", so typing replaces only the part after
  // the keyword.
  EXPECT_EQ(edit.Data().WordStart, 6);
  Keys("alp");
  EXPECT_EQ(ListRows(), (Rows{"alpha.txt"}));
  // The inline completion fills in the one match, but the text keeps the keyword as typed; only
  // Command spells out the real path.
  EXPECT_EQ(edit.Text(), "tools\\alpha.txt");
  EXPECT_EQ(edit.Command(), tree + "\\alpha.txt");
}

// Enter takes the selected row; a folder row lets a second word be typed and taken below it.
TEST_F(FileNameCompleteTest, AnAcceptedFileReplacesTheWordAsTyped) {
  edit.SetManager(&store, nullptr);
  Place(edit);
  struct Case {
    const char* typed;
    std::string text, command;
  } cases[] = {
      {"tools\\alf{Enter}", "tools\\alfile.txt", "\\alfile.txt"},
      {"tools\\s{Enter}deep{Enter}", "tools\\sub\\deep.txt", "\\sub\\deep.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case starts from an empty field, so cases don't chain.
    Clear();
    Keys(c.typed);
    EXPECT_EQ(edit.Text(), c.text);
    EXPECT_EQ(edit.Command(), tree + c.command);
  }
}

// "/" steps into keyword groups; a double click on the empty field lists drives, root keywords and
// groups, but not group members such as "abc".
TEST_F(FileNameCompleteTest, KeywordPathsOfferGroupsAndTheEmptyFieldEverything) {
  edit.SetManager(&store, nullptr);
  Place(edit);
  Keys("grp/");
  EXPECT_EQ(ListRows(), (Rows{"abc", "abd", "sub/"}));
  Keys("sub/");
  EXPECT_EQ(ListRows(), (Rows{"deep"}));
  Clear();
  Keys("c");
  EXPECT_TRUE(Has(ListRows(), "C:\\"));
  Rows rows = DoubleClickEmpty();
  for (const char* expected : {"C:\\", "tools\\", "notepad", "alpha", "grp/", "日本/"}) EXPECT_TRUE(Has(rows, expected)) << expected;
  EXPECT_FALSE(Has(rows, "abc"));
}

TEST_F(FileNameCompleteTest, AFolderBoxListsFoldersOnly) {
  edit.SetManager(&store, nullptr);
  // With the folder-only type, the files of the same folder drop out and only "sub\\" is left.
  edit.SetFileType(TFileType::ftOnlyDirectory);
  Place(edit);
  Keys("tools\\");
  EXPECT_EQ(ListRows(), (Rows{"sub\\"}));
}

TEST_F(FileNameCompleteTest, TheEditedItemIsNotOfferedForItself) {
  std::unique_ptr<TKeyWordX> abc = store.FindKeyWord("grp/abc");
  std::unique_ptr<TKeyWordX> sub = store.FindKeyWord("grp/sub");
  ASSERT_TRUE(abc && sub);
  Place(edit);
  struct Case {
    TKeyWordX* item;
    const char* typed;
    Rows rows;
  } cases[] = {
      {abc.get(), "grp/", {"abd", "sub/"}},
      {sub.get(), "grp/", {"abc", "abd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The edited item goes in with SetManager, so each case sets the manager again before typing.
    edit.SetManager(&store, c.item);
    Clear();
    Keys(c.typed);
    EXPECT_EQ(ListRows(), c.rows);
  }
}

// With no store, a group path shows no popup, and a keyword isn't resolved, so Command equals the
// text.
TEST_F(FileNameCompleteTest, WithoutAStoreTheTextIsAPath) {
  Place(edit);
  Keys("grp/");
  EXPECT_FALSE(ListShown());
  Clear();
  Keys("c:\\win");
  EXPECT_TRUE(Has(ListRows(), "windows\\"));
  EXPECT_EQ(edit.Command(), edit.Text());
  Clear();
  Keys("tools\\");
  EXPECT_FALSE(ListShown());
  EXPECT_EQ(edit.Command(), "tools\\");
}

}  // namespace

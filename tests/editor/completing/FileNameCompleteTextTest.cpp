// The file-name edit's parse of the text before its caret, on a store and a
// file system in memory.
#include "editor/completing/FileNameComplete_Text.h"

#include <gtest/gtest.h>

#include "core/text/StringUtils.h"
#include "tests/editor/LookupFixture.h"

namespace {

using TD = TFileNameSources::TDrives;
using Rows = std::vector<std::string>;

// Calls ParseFileName directly, with no window; the fixture's in-memory store and file system
// supply the keywords and folders.
class FileNameCompleteTextTest : public LookupTest {
 protected:
  // withStore false passes a null store, which the store-less cases rely on.
  TFileNameSources Parse(const std::string& text, bool withStore = true) {
    TFileNameText in;
    in.Text = text;
    in.OnlyFolders = onlyFolders;
    in.ItemPath = item;
    return ParseFileName(in, withStore ? &f.store : nullptr);
  }

  // Set by a test before Parse; each later Parse picks it up.
  bool onlyFolders = false;
  std::string item;
};

// For every path, the parse keeps Kind 0, CheckedLists "1001", no keyword list and the drives
// unchanged. WordStart counts characters: "日本\\ソ" gives 3, not a byte offset. "!tools\\ap" gives 7
// (the mark plus "tools\\"), with the folder left as typed, unresolved.
TEST_F(FileNameCompleteTextTest, APathListsItsFolderAndKeepsTheTypedPlaces) {
  struct Case {
    std::string text;
    bool store;
    std::string folder, word;
    int wordStart;
  } cases[] = {
      {"c:\\win\\no", true, "c:\\win\\", "no", 7},
      // The reference picks the folder; the word stays where it was typed.
      {"tools\\ap", true, "c:\\tools\\", "ap", 6},
      {"tools\\sub\\x", true, "c:\\tools\\sub\\", "x", 10},
      {"tools\\ap", false, "tools\\", "ap", 6},
      {"!tools\\ap", true, "tools\\", "ap", 7},
      {"日本\\ソ", true, "日本\\", "ソ", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TFileNameSources s = Parse(c.text, c.store);
    EXPECT_EQ(s.Folder, c.folder);
    EXPECT_EQ(s.Word, c.word);
    EXPECT_EQ(s.WordStart, c.wordStart);
    // These five fields don't vary with the text, so they are checked outside the table.
    EXPECT_EQ(s.Kind, 0);
    EXPECT_EQ(s.CheckedLists, "1001");
    EXPECT_FALSE(s.KeywordsSet);
    EXPECT_EQ(s.Drives, TD::Unchanged);
  }
}

TEST_F(FileNameCompleteTextTest, OnlyFoldersAreListedForAFolderBox) {
  onlyFolders = true;
  // The folder-box kind depends on the text: 1 for a path, 2 for the empty field.
  EXPECT_EQ(Parse("c:\\").Kind, 1);
  EXPECT_EQ(Parse("").Kind, 2);
}

// Keyword text always yields Kind 2 and CheckedLists "0111". Drives are filled only at the root
// ("" or a bare word); any "/" empties them. "notepad/x" names no group, so the list is empty and
// the word starts at 8.
TEST_F(FileNameCompleteTextTest, AKeywordPathListsItsGroup) {
  struct Case {
    std::string text;
    Rows keywords;
    TD drives;
    std::string word;
    int wordStart;
  } cases[] = {
      {"", {"tools\\", "notepad", "abc", "grp/", "日本/"}, TD::Filled, "", 0},
      {"no", {"tools\\", "notepad", "abc", "grp/", "日本/"}, TD::Filled, "no", 0},
      {"grp/", {"abc", "sub/"}, TD::Emptied, "", 4},
      {"grp/sub/de", {"deep"}, TD::Emptied, "de", 8},
      {"日本/表", {"ソフト", "表示"}, TD::Emptied, "表", 3},
      // Not a group: nothing to offer but the history.
      {"notepad/x", {}, TD::Emptied, "x", 8},
      {"nothing/", {}, TD::Emptied, "", 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TFileNameSources s = Parse(c.text);
    EXPECT_TRUE(s.KeywordsSet);
    EXPECT_EQ(s.Keywords.Items(), c.keywords);
    EXPECT_EQ(s.Drives, c.drives);
    EXPECT_EQ(s.Word, c.word);
    EXPECT_EQ(s.WordStart, c.wordStart);
    EXPECT_EQ(s.Kind, 2);
    EXPECT_EQ(s.CheckedLists, "0111");
  }
  // Only the last Parse in the loop sets the options recorded here.
  EXPECT_EQ(f.store.lastOptions, (std::vector<bool>{true, true, true}));
}

// Without a store the keyword list is still set, just empty, so drives and history remain.
TEST_F(FileNameCompleteTextTest, WithoutAStoreOnlyDrivesAndHistoryAreOffered) {
  TFileNameSources s = Parse("grp/", false);
  EXPECT_TRUE(s.KeywordsSet);
  EXPECT_TRUE(s.Keywords.Empty());
  EXPECT_EQ(Parse("", false).Drives, TD::Filled);
}

// The item is dropped only from the group it lives in: "grp/abc" hides grp's abc but not the
// root's abc, and item "abc" leaves grp's abc listed.
TEST_F(FileNameCompleteTextTest, TheEditedItemIsLeftOutOfItsOwnGroupOnly) {
  struct Case {
    std::string item, text;
    Rows keywords;
  } cases[] = {
      {"tools", "", {"notepad", "abc", "grp/", "日本/"}},
      {"grp", "", {"tools\\", "notepad", "abc", "日本/"}},
      {"grp/abc", "grp/", {"sub/"}},
      {"grp/abc", "", {"tools\\", "notepad", "abc", "grp/", "日本/"}},
      {"abc", "grp/", {"abc", "sub/"}},
      {"日本/表示", "日本/", {"ソフト"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item + " in " + c.text);
    item = c.item;
    EXPECT_EQ(Parse(c.text).Keywords.Items(), c.keywords);
  }
}

}  // namespace

// The launcher's input box as a real window under Wine: typed keys sent to the
// edit, the popup's rows and the edit's text read back, against a small store
// and a folder tree.
#include "launcher/input/KeyWordEdit.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "core/keywords/KeyWordX.h"
#include "core/text/StringIni.h"
#include "core/text/StringUtils.h"
#include "launcher/input/Priority_Manager.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/UiFixture.h"

namespace {

using Rows = std::vector<std::string>;

// Exact, case-sensitive search of the popup rows.
bool Has(const Rows& rows, const std::string& s) { return std::find(rows.begin(), rows.end(), s) != rows.end(); }

// Root: alpha, alps, beta, lit (takes no keywords as parameters) and the
// groups grp (abc, abd) and 日本 (ソフト, 表示: both end in the byte of
// "\"). Current folder: tree (alfile.txt, sub\).
class KeyWordEditTest : public UiTest {
 protected:
  // Members are initialised in declaration order: td must exist before items, tree and store are
  // built from it.
  TempDir td;
  std::string items = td / "Items";
  std::string tree = td / "tree";
  TKeyWordManager store{items, td / "Main"};
  // SetUp changes the current directory to tree so that relative names like alfile.txt are listed;
  // oldDir lets TearDown put it back.
  char oldDir[MAX_PATH] = {};
  ui::TWindow form;
  TKeyWordEdit edit;

  static std::string Row(const std::string& name, const std::string& data = "Type=0") {
    return name + "\t" + data + "\r\n";
  }
  void SetUp() override {
    UiTest::SetUp();
    CreateDirectoryA(items.c_str(), nullptr);
    CreateDirectoryA(tree.c_str(), nullptr);
    CreateDirectoryA((tree + "\\sub").c_str(), nullptr);
    WriteTextFile(tree + "\\alfile.txt", "a");
    // The root group lives in "%.vane" and each group in "%<name>.vane". lit has UseKeyword=0, and
    // grp carries UpPriority=1, which the last test relies on.
    WriteTextFile(items + "\\%.vane",
                  Row("alpha") + Row("alps") + Row("beta") + Row("lit", "Type=0\tUseKeyword=0") +
                      Row("grp", "Type=5\tUpPriority=1") + Row("日本", "Type=5"));
    WriteTextFile(items + "\\%grp.vane", Row("abc") + Row("abd"));
    WriteTextFile(items + "\\%日本.vane", Row("ソフト") + Row("表示"));
    GetCurrentDirectoryA(MAX_PATH, oldDir);
    SetCurrentDirectoryA(tree.c_str());

    ui::TCreateParams p;
    p.ClassName = "QvKeyWordEditTestForm";
    p.Style = WS_POPUP | WS_BORDER;
    p.X = 100; p.Y = 200; p.Width = 400; p.Height = 40;
    ASSERT_TRUE(form.Create(p));
    ui::TCreateParams e;
    e.Style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    e.Parent = form.Handle();
    e.Id = 1;
    e.X = 4; e.Y = 4; e.Width = 380; e.Height = 24;
    edit.ListOrder = "234501";
    edit.CheckedLists = "111111";
    edit.UseList = true;
    // The user list supplies alpine and zeta, which the cases expect among the rows.
    edit.SetUserList("alpine\r\nzeta");
    ASSERT_TRUE(edit.Create(e));
    edit.SetKeywordManager(&store);
    form.Show();
    SetForegroundWindow(form.Handle());
    edit.Focus();
    // SetUp waits until the edit really holds the focus before any test types.
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == edit.Handle(); }));
  }
  void TearDown() override {
    // The directory is restored before the base fixture tears the windows down.
    SetCurrentDirectoryA(oldDir);
    UiTest::TearDown();
  }
  HWND H() const { return edit.Handle(); }
  void Char(char c) { SendTypedChar(H(), c); }
  void Type(const std::string& s) { SendTypedText(H(), s); }
  void Key(WORD vk) { SendKeyPress(H(), vk); }
  // Text put in as a paste, then one typed character.
  void Enter(const std::string& head, char last) {
    // EM_REPLACESEL inserts the head at the caret as one paste. Then one typed character triggers
    // completion; a zero character skips that step, and the pasted text alone must fill the list.
    SendMessageA(H(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(head.c_str()));
    if (last) Char(last);
  }
  Rows ListRows() {
    Rows r;
    for (int i = 0; i < edit.List().Count(); ++i) r.push_back(edit.List().Item(i));
    return r;
  }
  bool ListShown() { return edit.List().Visible(); }
  // The selected part of the text, cut with the edit's own position counting.
  std::string Selected() { return complete::PosSub(edit.Text(), edit.SelStart(), edit.SelEnd()); }
};

// Each case empties the box, enters the text, and checks required and forbidden rows and
// SourceKind. The popup must be visible exactly when some row is expected. For "日本/ソ" the word
// starts at 3 because 日, 本 and / count one position each. The checks after the loop see the last
// case, the tree path plus "s".
TEST_F(KeyWordEditTest, SourcesForTheTokenAtTheCaret) {
  struct Case {
    std::string head;
    char last;
    Rows shown;   // rows that must be there
    Rows absent;  // rows that must not
    int kind;
  } cases[] = {
      // First token: keywords of the root, current folder, user list.
      {"a", 'l', {"alpha", "alps", "alfile.txt", "alpine"}, {"beta", "abc"}, 2},
      {"", 'c', {"C:\\"}, {"abc"}, 2},  // the drives
      {"", 'z', {"zeta"}, {}, 2},
      // A group: its names only.
      {"grp/", 'a', {"abc", "abd"}, {"alpha", "alfile.txt", "alpine"}, 2},
      // A parameter of a keyword that takes keywords: the root again.
      {"alpha a", 'l', {"alps", "alfile.txt", "alpine"}, {}, 2},
      {"alpha grp/", 'a', {"abc", "abd"}, {"alfile.txt"}, 2},
      {"日本/ソ", 0, {"ソフト"}, {"表示"}, 2},
      // A wildcard: its matches, whatever the word.
      {"alpha " + tree + "\\*.tx", 't', {tree + "\\alfile.txt"}, {"alpha"}, 3},
      // A parameter of one that does not: nothing but the history.
      {"lit a", 'l', {}, {"alpha", "alfile.txt", "alpine"}, 2},
      // A path: the folder's files and folders.
      {tree + "\\", 's', {"sub\\"}, {"alps", "alpine"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head + c.last);
    edit.SetText("");
    Enter(c.head, c.last);
    Rows rows = ListRows();
    for (const std::string& r : c.shown) EXPECT_TRUE(Has(rows, r)) << r;
    for (const std::string& r : c.absent) EXPECT_FALSE(Has(rows, r)) << r;
    EXPECT_EQ(edit.Data().SourceKind, c.kind);
    EXPECT_EQ(ListShown(), !c.shown.empty());
    if (c.head == "日本/ソ") {
      EXPECT_EQ(edit.Data().WordStart, 3) << "positions, as the edit counts them";
      EXPECT_EQ(edit.Data().Word, "ソ");
    }
  }
  EXPECT_EQ(edit.Data().FolderNow, tree + "\\");
  EXPECT_EQ(edit.Data().Word, "s");
}

TEST_F(KeyWordEditTest, TabCompletesOneKeywordAndAddsABlank) {
  // The box must claim Tab in WM_GETDLGCODE, or a dialog would use Tab to move the focus.
  EXPECT_TRUE(SendMessageA(H(), WM_GETDLGCODE, VK_TAB, 0) & DLGC_WANTTAB);
  struct Case {
    bool useList, spaceAfterTab;
    std::string typed, text, keyword;
  } cases[] = {
      {true, true, "be", "beta ", "beta"},
      {false, true, "be", "beta ", "beta"},  // the popup is hidden
      {true, false, "gr", "grp/", "grp"},    // a group completes with its mark
      {true, true, "alpha gr", "alpha grp/ ", "alpha"},
  };
  // Tab completes even with the popup hidden. A group completes with its "/" mark, and without
  // SpaceAfterTab no blank follows. In "alpha gr" the group is a parameter, so the current keyword
  // stays alpha. The caret must end at the end of the text with nothing selected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    edit.SetText("");
    edit.UseList = c.useList;
    edit.SpaceAfterTab = c.spaceAfterTab;
    Type(c.typed);
    EXPECT_EQ(ListShown(), c.useList);
    Key(VK_TAB);
    EXPECT_EQ(edit.Text(), c.text);
    EXPECT_EQ(edit.SelStart(), complete::PosLength(c.text));
    EXPECT_EQ(edit.SelLength(), 0);
    ASSERT_NE(edit.CurrentKeyword(), nullptr);
    EXPECT_EQ(edit.CurrentKeyword()->GetKeyWord(), c.keyword);
  }
}

// With TabMode left unset, Tab moves the list selection down one row instead of completing, and
// the popup stays open.
TEST_F(KeyWordEditTest, TabModeZeroCyclesTheRows) {
  Type("grp/ab");
  ASSERT_TRUE(ListShown());
  ASSERT_EQ(ListRows(), (Rows{"abc", "abd"}));
  const int before = edit.List().ItemIndex();
  Key(VK_TAB);
  EXPECT_EQ(edit.List().ItemIndex(), before + 1);
  EXPECT_TRUE(ListShown());
}

// AutoComplete types the rest of the match in as a selection ("bet" shows "beta" with "a"
// selected). Tab in mode 1 accepts it, adds the blank and puts the caret at 5.
TEST_F(KeyWordEditTest, TabModeOneTakesTheInlineRestAndAddsABlank) {
  edit.AutoComplete = true;
  edit.SpaceAfterTab = true;
  edit.TabMode = 1;
  Type("bet");
  ASSERT_EQ(edit.Text(), "beta");
  ASSERT_EQ(Selected(), "a");
  Key(VK_TAB);
  EXPECT_EQ(edit.Text(), "beta ");
  EXPECT_EQ(edit.SelStart(), 5);
}

TEST_F(KeyWordEditTest, HistoryKeepsRootKeywordsOnlyWithSimpleHistory) {
  // A lone root keyword ("alpha") is not added, while the other lines go in newest first. With
  // AddSimpleHistory set, the same line goes to the top.
  for (const char* line : {"alpha", "grp/abc", "nothing here", "alpha x"}) edit.AddHistoryLine(line);
  EXPECT_EQ(edit.History().Items(), (Rows{"alpha x", "nothing here", "grp/abc"}));
  edit.AddSimpleHistory = true;
  edit.AddHistoryLine("alpha");
  EXPECT_EQ(edit.History()[0], "alpha");
}

TEST_F(KeyWordEditTest, DoubleClickOnTheEmptyBoxShowsTheFirstLevel) {
  // On an empty box a double click lists root keywords, groups with their "/", files of the
  // current folder and the user list.
  SendMessageA(H(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  Rows rows = ListRows();
  for (const char* r : {"alpha", "beta", "grp/", "alfile.txt", "zeta"}) EXPECT_TRUE(Has(rows, r)) << r;
  EXPECT_TRUE(ListShown());
}

TEST_F(KeyWordEditTest, LineTextIsTheCompletedTextWithTheList) {
  // With the list on, the line text is the completion of what was typed ("alph" gives "alpha");
  // with it off, it is the raw text.
  Type("alph");
  EXPECT_EQ(edit.GetLineText(), "alpha");
  edit.UseList = false;
  EXPECT_EQ(edit.GetLineText(), "alph");
}

TEST_F(KeyWordEditTest, AcceptedRowGoesToThePriorityManager) {
  ASSERT_NE(edit.PriorityManager(), nullptr);
  edit.SetEnablePriorityBlock(true);
  EXPECT_TRUE(edit.PriorityManager()->EnablePriorityBlock);
  int changes = 0;
  edit.OnChangeKeyword = [&] { ++changes; };
  Type("alp");
  ASSERT_TRUE(ListShown());
  // Down then Right accepts the second row. The manager then stores the typed "alp" and PriorityHP
  // 1 in alps's data, and the accepted text is parsed again, which fires OnChangeKeyword.
  Key(VK_DOWN);  // alps
  Key(VK_RIGHT);
  EXPECT_EQ(edit.Text(), "alps");
  std::unique_ptr<TKeyWordX> alps = store.FindKeyWord("alps");
  ASSERT_TRUE(alps && alps->Data());
  EXPECT_EQ(alps->Data()->ReadString("ComplementedWord", ""), "alp");
  EXPECT_EQ(alps->Data()->ReadInteger("PriorityHP", 0), 1);
  EXPECT_GT(changes, 0) << "the accepted text is parsed outside typing";
  EXPECT_EQ(edit.Parser().CompletedKeyword, "alps");
  ASSERT_NE(edit.CurrentKeyword(), nullptr);
  EXPECT_EQ(edit.CurrentKeyword()->GetKeyWord(), "alps");
}

// The box's own key-downs feed the Backspace cancel when no hook runs.
class FakeKeySource : public IPriorityKeySource {
 public:
  // Start returns false and Started stays false, so the manager never gets keys from a hook here.
  bool Start(TPriorityManager&) override { return false; }
  void Stop() override {}
  bool Started() const override { return false; }
};

TEST_F(KeyWordEditTest, BackspaceRightAfterACompletionTakesItBack) {
  FakeKeySource source;
  TPriorityManager& pm = *edit.PriorityManager();
  pm.SetKeySource(&source);
  // A fixed tick count keeps every key inside the Backspace window, whatever its length.
  pm.TickCount = [] { return DWORD{1000}; };
  pm.EnableBackSpaceCancel = true;
  Type("alp");
  Key(VK_DOWN);  // alps
  Key(VK_RIGHT);
  ASSERT_EQ(edit.Text(), "alps");
  ASSERT_TRUE(pm.BackSpaceArmed());
  // Backspace disarms the cancel. In the expected root order alps sits one place lower than in the
  // file SetUp wrote (after beta, not before it).
  Key(VK_BACK);
  EXPECT_FALSE(pm.BackSpaceArmed());
  EXPECT_EQ(store.GetNames("").Items(), (Rows{"alpha", "beta", "alps", "lit", "grp", "日本"}));
  // The manager belongs to the edit and outlives this stack-allocated source, so the pointer is
  // cleared first.
  pm.SetKeySource(nullptr);
}

TEST_F(KeyWordEditTest, UpPriorityRaisesTheKeywordsOfTheLine) {
  // Only grp/abd counts as a found keyword; the trailing x is a parameter.
  Type("grp/abd x");
  ASSERT_NE(edit.CurrentKeyword(), nullptr);
  EXPECT_EQ(edit.Text(), "grp/abd x");
  EXPECT_EQ(edit.Parser().FoundKeywords.Items(), (Rows{"grp/abd"}));
  // Raising by 1 puts abd above abc inside grp, and in the root grp itself moves up one place,
  // above lit.
  edit.UpPriority(1);
  EXPECT_EQ(store.GetNames("grp").Items(), (Rows{"abd", "abc"}));
  EXPECT_EQ(store.GetNames("").Items(), (Rows{"alpha", "alps", "beta", "grp", "lit", "日本"}));
}

}  // namespace

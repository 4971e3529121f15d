// The memo, the combo box, the list box and the check list: typed into and
// clicked, their texts, items and states read back.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/ui/ControlsFixture.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/ListBox.h"
#include "ui/controls/Memo.h"

namespace {

using MemoTest = ControlsTest;
using ComboBoxTest = ControlsTest;
using ListBoxTest = ControlsTest;
using CheckListBoxTest = ControlsTest;

TEST_F(MemoTest, LinesAreTheTextBetweenLineBreaks) {
  ui::TMemo memo;
  ASSERT_TRUE(memo.Create(ui::TMemoParams(Form(), "", 10, 10, 300, 120)));
  // Lines are joined with CR LF, so an empty line gives two breaks in a row: four lines, three
  // separators.
  memo.SetLines({"一行目", "表示ソ", "", "last"});
  EXPECT_EQ(memo.Text(), "一行目\r\n表示ソ\r\n\r\nlast");
  EXPECT_EQ(memo.LineCount(), 4);
  memo.AddLine("追加");
  EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"一行目", "表示ソ", "", "last", "追加"}));
  // Bare LF and bare CR each count as a line break when the text is split into Lines, so "a\nb\rc"
  // gives three lines.
  memo.SetText("a\nb\rc");
  EXPECT_EQ(memo.Lines(), (std::vector<std::string>{"a", "b", "c"}));
  memo.SetReadOnly(true);
  EXPECT_TRUE(memo.ReadOnly());
}

// Each case makes a fresh memo and an OK button, types one key at the end of "ab", then checks the
// text, whether focus left the memo, and whether the button was clicked.
TEST_F(MemoTest, EnterAndTabAreTypedOnlyWhenTheMemoWantsThem) {
  struct TCase {
    const char* name;
    bool wantReturns, wantTabs;
    WORD key;
    const char* text;  // afterwards
    bool focusMoved, okPressed;
  };
  // Enter is typed only with WantReturns and otherwise presses the IDOK button; Tab is typed only
  // with WantTabs and otherwise moves focus on.
  const TCase cases[] = {
      {"Enter typed", true, false, VK_RETURN, "ab\r\n", false, false},
      {"Enter presses the default button", false, false, VK_RETURN, "ab", false, true},
      {"Tab typed", false, true, VK_TAB, "ab\t", false, false},
      {"Tab moves on", true, false, VK_TAB, "ab", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TMemo memo;
    ui::TMemoParams p(Form(), "", 10, 10, 300, 120);
    p.WantReturns = c.wantReturns;
    p.WantTabs = c.wantTabs;
    ASSERT_TRUE(memo.Create(p));
    ui::TButton ok;
    ui::TButtonParams bp(Form(), "OK", 10, 140, 80, 25);
    // The id IDOK makes this the button that Enter presses when the memo does not take returns.
    bp.Id = IDOK;
    ASSERT_TRUE(ok.Create(bp));
    int pressed = 0;
    ok.OnClick = [&] { ++pressed; };
    memo.Focus();
    memo.SetText("ab");
    // Puts the caret after "ab", so a typed key is appended.
    memo.SetSelStart(2);
    Press({c.key});
    EXPECT_EQ(memo.Text(), c.text);
    EXPECT_EQ(GetFocus() != memo.Handle(), c.focusMoved);
    EXPECT_EQ(pressed, c.okPressed ? 1 : 0);
  }
}

TEST_F(MemoTest, EscReachesTheForm) {
  ui::TMemo memo;
  ASSERT_TRUE(memo.Create(ui::TMemoParams(Form(), "", 10, 10, 300, 120)));
  int cancels = 0;
  form.OnCommand = [&](ui::TCommandEvent& e) {
    if (e.Id == IDCANCEL) {
      ++cancels;
      e.Answer(0);
    }
  };
  memo.Focus();
  Press({VK_ESCAPE});
  // Exactly one IDCANCEL command reaches the form's handler for one Esc press.
  EXPECT_EQ(cancels, 1);
}

TEST_F(ComboBoxTest, TypingOpensTheListAndChoosingAnItemReportsIt) {
  ui::TComboBox combo;
  ui::TComboBoxParams p(Form(), "", 10, 10, 200, 200);
  p.Items = {"a表示", "bソ", "b二", "c"};
  p.AutoDropDown = true;
  p.Font = font;
  ASSERT_TRUE(combo.Create(p));
  ASSERT_NE(combo.EditHandle(), nullptr);
  std::vector<std::string> seen;
  // The handler records every key, and setting Key to 0 for 'x' is meant to stop that key being
  // typed.
  combo.OnKeyPress = [&](ui::TKeyPressEvent& e) {
    seen.push_back(std::string("key ") + e.Key);
    if (e.Key == 'x') e.Key = 0;
  };
  combo.OnChange = [&] { seen.push_back("change " + combo.Text()); };
  combo.OnClick = [&] { seen.push_back("click"); };
  combo.OnSelect = [&] { seen.push_back("select"); };
  combo.OnCloseUp = [&] { seen.push_back("closeup"); };

  combo.Focus();
  // The key 'X' pressed without Shift arrives as the character 'x', which the handler eats.
  Press({'X'});
  EXPECT_EQ(combo.Text(), "") << "a key eaten by OnKeyPress is not typed";
  EXPECT_FALSE(combo.DroppedDown());
  Press({'B'});
  EXPECT_EQ(combo.Text(), "b");
  EXPECT_TRUE(combo.DroppedDown()) << "the list opens on typing";
  // The events from typing are dropped, so only those from choosing an item are checked below.
  seen.clear();
  // The open list follows the typed text to "bソ"; Down goes one further.
  Press({VK_DOWN});
  // Enter closes the list and takes the highlighted item as the choice.
  Press({VK_RETURN});
  EXPECT_FALSE(combo.DroppedDown());
  EXPECT_EQ(combo.ItemIndex(), combo.IndexOf("b二"));
  EXPECT_EQ(combo.Text(), "b二");
  ASSERT_FALSE(seen.empty());
  // at gives the position of an entry in seen, or seen.size() when it is absent, so the checks
  // below require click before select and both select and closeup to be present.
  auto at = [&](const std::string& s) { return std::find(seen.begin(), seen.end(), s) - seen.begin(); };
  EXPECT_LT(at("click"), at("select"));
  EXPECT_LT(at("select"), static_cast<long>(seen.size()));
  EXPECT_LT(at("closeup"), static_cast<long>(seen.size()));
  // At least one change event must have been seen; its text is not checked.
  EXPECT_NE(std::find_if(seen.begin(), seen.end(), [](const std::string& s) { return s.rfind("change ", 0) == 0; }),
            seen.end());
}

TEST_F(ComboBoxTest, ListStyleReportsOnlyTheUsersChoice) {
  ui::TComboBox combo;
  ui::TComboBoxParams p(Form(), "", 10, 10, 200, 200);
  p.ComboStyle = ui::TComboBoxStyle::DropDownList;
  p.Items = {"最も低い", "低い", "通常", "高い"};
  ASSERT_TRUE(combo.Create(p));
  // The drop-down list style has no edit window.
  EXPECT_EQ(combo.EditHandle(), nullptr);
  std::vector<std::string> seen;
  combo.OnClick = [&] { seen.push_back("click"); };
  combo.OnSelect = [&] { seen.push_back("select"); };
  combo.OnChange = [&] { seen.push_back("change"); };
  // A selection made from code fires none of the three events.
  combo.SetItemIndex(1);
  EXPECT_EQ(combo.Text(), "低い");
  EXPECT_TRUE(seen.empty());
  combo.Focus();
  // Down on the closed list moves the selection from 1 to 2 and fires click, select and change in
  // that order.
  Press({VK_DOWN});
  EXPECT_EQ(combo.ItemIndex(), 2);
  EXPECT_EQ(seen, (std::vector<std::string>{"click", "select", "change"}));
  EXPECT_EQ(combo.IndexOf("高い"), 3);
  EXPECT_EQ(combo.IndexOf("無い"), -1);
  EXPECT_EQ(combo.Items(), p.Items);
}

TEST_F(ComboBoxTest, ListStyleFromALayoutRowsStyle) {
  ui::TComboBox combo;
  ui::TComboBoxParams p(Form(), "", 10, 10, 200, 200);
  // Setting the style bit directly, as a layout row does, must give the same list style as setting
  // ComboStyle.
  p.Style |= CBS_DROPDOWNLIST;
  ASSERT_TRUE(combo.Create(p));
  EXPECT_EQ(combo.ComboStyle(), ui::TComboBoxStyle::DropDownList);
  EXPECT_EQ(combo.EditHandle(), nullptr);
}

TEST_F(ListBoxTest, SortedListKeepsItsOrderWhereverItemsGo) {
  ui::TListBox list;
  ui::TListBoxParams p(Form(), "", 10, 10, 200, 150);
  p.Sorted = true;
  ASSERT_TRUE(list.Create(p));
  struct TStep {
    const char* text;
    int landsAt;
  };
  // Each Add returns where the text lands in an order that ignores letter case: ".BAT" goes before
  // ".exe" at 0, ".com" between them at 1, "表示" after ".exe" at 3, and ".Zip" then takes 3,
  // pushing "表示" to 4.
  const TStep adds[] = {{".exe", 0}, {".BAT", 0}, {".com", 1}, {"表示", 3}, {".Zip", 3}};
  for (const auto& a : adds) EXPECT_EQ(list.Add(a.text), a.landsAt) << a.text;
  EXPECT_EQ(list.Items(), (std::vector<std::string>{".BAT", ".com", ".exe", ".Zip", "表示"}));
  // The index 0 is ignored: ".txt" sorts between ".exe" and ".Zip", at 3.
  EXPECT_EQ(list.Insert(0, ".txt"), 3) << "a sorted list puts an insert in its place";
  EXPECT_EQ(list.IndexOf(".bat"), 0) << "letter case ignored";
  EXPECT_EQ(list.IndexOf("表示"), 5);
  list.SetItemIndex(0);
  // Replacing ".BAT" at 0 with ".xls" re-sorts it: the list becomes .com, .exe, .txt, .xls, .Zip,
  // 表示, so it lands at 3.
  EXPECT_EQ(list.SetItem(0, ".xls"), 3);
  EXPECT_EQ(list.ItemIndex(), 3) << "the selection follows the changed item";
  // Deletes ".xls", the item just moved to 3.
  list.Delete(3);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{".com", ".exe", ".txt", ".Zip", "表示"}));
}

TEST_F(ListBoxTest, UnsortedListInsertsAtThePlaceAsked) {
  ui::TListBox list;
  ui::TListBoxParams p(Form(), "", 10, 10, 200, 150);
  p.Items = {"b", "a"};
  ASSERT_TRUE(list.Create(p));
  // Without sorting, the insert goes exactly at index 1, between the two given items.
  EXPECT_EQ(list.Insert(1, "表"), 1);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"b", "表", "a"}));
}

TEST_F(ListBoxTest, MouseAndKeysSelectAndReportIt) {
  ui::TListBox list;
  ui::TListBoxParams p(Form(), "", 10, 10, 200, 150);
  p.Items = {"作成されたキーワード", "A", "B", "    ------優先度最低-------"};
  p.Font = font;
  ASSERT_TRUE(list.Create(p));
  int clicks = 0, doubles = 0;
  list.OnClick = [&] { ++clicks; };
  list.OnDblClick = [&] { ++doubles; };
  // A selection made from code does not count as a click.
  list.SetItemIndex(0);
  EXPECT_EQ(clicks, 0);
  RECT r = list.ItemRect(2);
  // Clicks 10 pixels into the third item, halfway down its height.
  ClickAt(list.Handle(), r.left + 10, (r.top + r.bottom) / 2);
  EXPECT_EQ(list.ItemIndex(), 2);
  EXPECT_EQ(clicks, 1);
  // Down moves the selection from 2 to 3 and, like a mouse click, raises OnClick.
  Press({VK_DOWN});
  EXPECT_EQ(list.ItemIndex(), 3);
  EXPECT_EQ(clicks, 2);
  r = list.ItemRect(1);
  DoubleClickAt(list.Handle(), r.left + 10, (r.top + r.bottom) / 2);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(list.ItemAtPos(r.left + 10, (r.top + r.bottom) / 2), 1);
  // In this 150-high list, the point 10,140 lies past the last of the four items.
  EXPECT_EQ(list.ItemAtPos(10, 140), -1) << "below the last item";
}

TEST_F(CheckListBoxTest, BoxesToggleByClickAndSpaceAndReportIt) {
  ui::TCheckListBox list;
  ui::TCheckListBoxParams p(Form(), "", 10, 10, 300, 150);
  p.Font = font;
  ASSERT_TRUE(list.Create(p));
  list.Add("キーワード", true);
  list.Add("フォルダ内のファイル", false);
  list.Add("履歴", true);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"キーワード", "フォルダ内のファイル", "履歴"}));
  std::vector<int> checks;
  int clicks = 0;
  list.OnClickCheck = [&](int i) { checks.push_back(i); };
  list.OnClick = [&] { ++clicks; };
  // Changes from code leave both the check list and the click count untouched.
  list.SetChecked(0, false);
  list.SetItemIndex(2);
  EXPECT_TRUE(checks.empty()) << "changes from code report nothing";
  EXPECT_EQ(clicks, 0);

  // CheckRect gives the box of item 1; a click in its middle flips the check and reports index 1.
  RECT box = list.CheckRect(1);
  ClickAt(list.Handle(), (box.left + box.right) / 2, (box.top + box.bottom) / 2);
  EXPECT_TRUE(list.Checked(1));
  EXPECT_EQ(checks, (std::vector<int>{1}));
  RECT item = list.ItemRect(0);
  // 80 pixels in lands on the item's text, past the box.
  ClickAt(list.Handle(), item.left + 80, (item.top + item.bottom) / 2);
  EXPECT_EQ(list.ItemIndex(), 0);
  EXPECT_GE(clicks, 1);
  EXPECT_FALSE(list.Checked(0)) << "a click on the text selects without checking";
  // Space toggles the check of the selected item 0 and reports index 0.
  Press({VK_SPACE});
  EXPECT_TRUE(list.Checked(0));
  EXPECT_EQ(checks, (std::vector<int>{1, 0}));

  // Checks travel with their texts: 履歴 was checked at the start and キーワード by the Space, so both
  // ends stay checked.
  list.Exchange(0, 2);
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"履歴", "フォルダ内のファイル", "キーワード"}));
  EXPECT_TRUE(list.Checked(0));
  EXPECT_TRUE(list.Checked(2));
  list.SetChecked(2, false);
  // Item 1 was checked by the click and item 2 was just unchecked, so swapping them swaps the
  // checks.
  list.Exchange(2, 1);
  EXPECT_TRUE(list.Checked(2));
  EXPECT_FALSE(list.Checked(1));
  // Neither Exchange nor SetChecked reported anything: only the click and the Space are in checks.
  EXPECT_EQ(checks.size(), 2u);
}

}  // namespace

// Actions shown by linked controls and menu items, run by their clicks and
// commands, updated at idle; shortcut texts.
#include "ui/base/ActionList.h"

#include "core/hotkeys/HotKeyUtils.h"
#include "tests/ui/TestKinds.h"
#include "tests/ui/UiFixture.h"
#include "ui/base/Form.h"

namespace {

using testkinds::TCheck;
using testkinds::TPushButton;

class ActionTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::TFormParams p;
    p.Caption = "アクション";
    p.ClientWidth = 240;
    p.ClientHeight = 120;
    ASSERT_TRUE(form.Create(p));
    static const ui::TLayoutRow kRows[] = {
        {ui::Kind<TPushButton>, "Save", "", "", 8, 8, 90, 25},
        {ui::Kind<TCheck>, "TopMost", "", "", 8, 40, 150, 20},
    };
    form.BuildLayout(kRows);
    // The list is made on the form. The tests reach its actions through form.IsShortCut and
    // through WM_COMMAND sent to the form, so the form stays hidden until a test shows it.
    list = std::make_unique<ui::TActionList>(form);
  }
  void TearDown() override {
    // The list goes first, while the form and the application it was made for still exist. The
    // form member is destroyed only after TearDown returns.
    list.reset();
    UiTest::TearDown();
  }
  // Turns of the loop until idle ran that many times, without waiting.
  void Idle(int times) {
    // The handler counts its runs and sets done to false, which asks for more idle time.
    // HandleMessageOrIdle therefore keeps running idle without waiting for a message until the
    // count reaches times; the handler lives in busy for this loop.
    int idles = 0;
    auto busy = app->OnIdle.Add([&](bool& done) {
      ++idles;
      done = false;
    });
    while (idles < times) app->HandleMessageOrIdle();
  }
  ui::TForm form;
  std::unique_ptr<ui::TActionList> list;
};

// Linking makes the button show the action's caption and take its enabled and visible state from
// the action. The button's click runs OnExecute instead of the button's own ControlCommand and
// OnControlCommand, until it is unlinked.
TEST_F(ActionTest, LinkedControlShowsTheActionAndItsClickRunsIt) {
  auto& button = form.Control<TPushButton>("Save");
  ui::TAction save("保存(&S)", kScCtrl | 'S');
  int saved = 0, reflected = 0;
  save.OnExecute = [&] { ++saved; };
  button.OnControlCommand = [&](ui::TCommandEvent&) { ++reflected; };
  list->Add(&save);
  save.LinkControl(button.Handle());
  EXPECT_EQ(button.Caption(), "保存(&S)");
  // BM_CLICK sends BN_CLICKED to the form synchronously, so the counts can be checked straight
  // after the call.
  SendMessageA(button.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(reflected, 0);  // the action took the click
  EXPECT_EQ(button.Clicks, 0);

  save.SetCaption("上書き保存");
  save.SetEnabled(false);
  EXPECT_EQ(button.Caption(), "上書き保存");
  EXPECT_FALSE(IsWindowEnabled(button.Handle()));
  save.SetVisible(false);
  // Hiding works through the WS_VISIBLE style bit, which is read from the window directly.
  EXPECT_FALSE(GetWindowLongA(button.Handle(), GWL_STYLE) & WS_VISIBLE);
  save.SetVisible(true);
  save.SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(button.Handle()));

  // Once unlinked, the click reaches TPushButton::ControlCommand again: Clicks becomes 1 while
  // saved stays at 1.
  save.Unlink(button.Handle());
  SendMessageA(button.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(button.Clicks, 1);  // its own click again
}

// With AutoCheck, each run flips the action's Checked state before OnExecute runs and writes it to
// the linked check box. A click on an unchecked box gives true, and Execute then gives false.
// SetChecked pushes the state without running anything.
TEST_F(ActionTest, AutoCheckTogglesTheCheckedStateOfItsControls) {
  auto& box = form.Control<TCheck>("TopMost");
  ui::TAction topMost("最前面に表示");
  topMost.AutoCheck = true;
  std::vector<bool> seen;
  topMost.OnExecute = [&] { seen.push_back(topMost.Checked()); };
  list->Add(&topMost);
  topMost.LinkControl(box.Handle());
  EXPECT_FALSE(box.Checked());
  SendMessageA(box.Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(topMost.Checked());
  EXPECT_TRUE(box.Checked());
  // No shortcut was given to this action, so a zero key matches nothing.
  EXPECT_TRUE(form.IsShortCut(0) == false);
  topMost.Execute();
  EXPECT_FALSE(box.Checked());
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));  // checked before it runs
  topMost.SetChecked(true);
  EXPECT_TRUE(box.Checked());
}

// A linked menu item shows the caption, a tab and the shortcut's text, and follows the enabled and
// checked state. Its default flag and the other items are left as they were. A WM_COMMAND with the
// item's id runs the action only while it is enabled.
TEST_F(ActionTest, LinkedMenuItemShowsCaptionShortCutAndState) {
  core::TUniqueMenu menu(CreatePopupMenu());
  AppendMenuA(menu.get(), MF_STRING, 40, "x");
  AppendMenuA(menu.get(), MF_STRING, 41, "y");
  SetMenuDefaultItem(menu.get(), 40, FALSE);
  auto text = [&](UINT id) {
    char buffer[64] = {};
    GetMenuStringA(menu.get(), id, buffer, sizeof buffer, MF_BYCOMMAND);
    return std::string(buffer);
  };
  auto state = [&](UINT id) { return GetMenuState(menu.get(), id, MF_BYCOMMAND); };
  ui::TAction save("保存(&S)", kScCtrl | 'S');
  int saved = 0;
  save.OnExecute = [&] { ++saved; };
  list->Add(&save);
  save.LinkMenuItem(menu.get(), 40);
  EXPECT_EQ(text(40), "保存(&S)\tCtrl+S");
  // The modifiers are written Shift before Ctrl, whatever order the flags were combined in, as the
  // ShortCutToText cases below also show.
  save.SetShortCut(kScCtrl | kScShift | 'S');  // at run time
  EXPECT_EQ(text(40), "保存(&S)\tShift+Ctrl+S");
  save.SetEnabled(false);
  save.SetChecked(true);
  EXPECT_TRUE(state(40) & MF_GRAYED);
  EXPECT_TRUE(state(40) & MF_CHECKED);
  // GMDI_USEDISABLED lets the grayed item still count as the default, so this checks that
  // rewriting its text and state kept the default flag.
  EXPECT_EQ(GetMenuDefaultItem(menu.get(), FALSE, GMDI_USEDISABLED), 40u);  // kept
  EXPECT_EQ(text(41), "y");

  // The menu's command runs the action (not while disabled).
  SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(40, 0), 0);
  EXPECT_EQ(saved, 0);
  save.SetEnabled(true);
  SendMessageA(form.Handle(), WM_COMMAND, MAKEWPARAM(40, 0), 0);
  EXPECT_EQ(saved, 1);
  // ExecuteCommand returns true only for an id that a listed action is linked to. Item 41 belongs
  // to no action, so it gives false.
  EXPECT_TRUE(list->ExecuteCommand(40));
  EXPECT_EQ(saved, 2);
  EXPECT_FALSE(list->ExecuteCommand(41));
}

// Updates run at idle only while the form is visible. For each action the list's OnUpdate is asked
// first; setting handled there skips the action's own OnUpdate. So the action's count trails the
// list's by exactly the one handled call.
TEST_F(ActionTest, OnUpdateRunsAtIdleWhileTheFormIsVisible) {
  auto& button = form.Control<TPushButton>("Save");
  ui::TAction save("保存");
  bool canSave = false;
  int updates = 0, listUpdates = 0;
  save.OnUpdate = [&] {
    ++updates;
    save.SetEnabled(canSave);
  };
  save.OnExecute = [] {};
  list->Add(&save);
  save.LinkControl(button.Handle());
  list->OnUpdate = [&](ui::TAction& a, bool& handled) {
    EXPECT_EQ(&a, &save);
    ++listUpdates;
    handled = listUpdates == 1;  // the first time the list's handler does it all
  };
  Idle(3);
  EXPECT_EQ(updates, 0);  // hidden
  form.Show();
  Idle(3);
  // At least two passes ran once the form was shown. Only the first was handled by the list, which
  // gives updates equal to listUpdates minus 1.
  EXPECT_GE(listUpdates, 2);
  EXPECT_EQ(updates, listUpdates - 1);
  EXPECT_FALSE(IsWindowEnabled(button.Handle()));
  canSave = true;
  // A single idle pass carries the new answer of canSave into the button.
  Idle(1);
  EXPECT_TRUE(IsWindowEnabled(button.Handle()));
  // Execute updates first: a disabled state set there stops the run.
  canSave = false;
  // With the list's handler gone, the action's own OnUpdate runs inside Execute, sets the action
  // disabled and so makes Execute return false without running OnExecute.
  list->OnUpdate = nullptr;
  EXPECT_FALSE(save.Execute());
}

// The primary shortcut and each secondary one run the action through form.IsShortCut. A disabled
// action lets its key through, and a suspended list takes no key at all. The form's OnShortCut is
// asked before the actions.
TEST_F(ActionTest, ShortCutsPrimarySecondaryAndSuspended) {
  ui::TAction edit("編集(&E)", kScAlt | VK_RETURN), off("削除(&D)", VK_DELETE);
  int edits = 0, offs = 0;
  edit.OnExecute = [&] { ++edits; };
  edit.SetSecondaryShortCuts({VK_F2});
  off.OnExecute = [&] { ++offs; };
  off.SetEnabled(false);
  list->Add(&edit);
  list->Add(&off);
  EXPECT_TRUE(form.IsShortCut(kScAlt | VK_RETURN));
  EXPECT_TRUE(form.IsShortCut(VK_F2));
  EXPECT_FALSE(form.IsShortCut(VK_DELETE));  // disabled: the key goes on
  EXPECT_FALSE(form.IsShortCut(VK_RETURN));
  // The count is 2 because Alt+Enter ran the action once and F2 ran it once; plain Enter did not
  // match Alt+Enter.
  EXPECT_EQ(edits, 2);
  EXPECT_EQ(offs, 0);
  list->Suspended = true;
  EXPECT_FALSE(form.IsShortCut(VK_F2));
  list->Suspended = false;
  bool taken = false;
  // Because the form's handler marks F2 handled, IsShortCut is true while the action does not run:
  // edits stays at 2.
  form.OnShortCut = [&](WORD shortCut, bool& handled) { handled = taken = shortCut == VK_F2; };
  EXPECT_TRUE(form.IsShortCut(VK_F2));
  EXPECT_TRUE(taken);
  EXPECT_EQ(edits, 2);
}

// An action destroyed while still listed leaves the list, and the idle update and shortcut lookup
// that follow skip it. A list freed from inside a running action ends the lookup without touching
// it again.
TEST_F(ActionTest, ActionsAndListsMayGoInEitherOrder) {
  auto early = std::make_unique<ui::TAction>("早い");
  ui::TAction stays("残る", VK_F5);
  int runs = 0;
  stays.OnExecute = [&] { ++runs; };
  list->Add(early.get());
  list->Add(&stays);
  EXPECT_EQ(list->Count(), 2);
  early.reset();
  EXPECT_EQ(list->Count(), 1);
  Idle(1);
  EXPECT_TRUE(form.IsShortCut(VK_F5));
  // An action that frees its list while it runs.
  ui::TAction freesList("解放", VK_F6);
  // list.reset() runs inside IsShortCut, while the list is still dispatching. The call must still
  // report the key as taken.
  freesList.OnExecute = [&] { list.reset(); };
  list->Add(&freesList);
  EXPECT_TRUE(form.IsShortCut(VK_F6));
  EXPECT_FALSE(list);
  // The stays action outlives the list, but with the list gone its F5 no longer matches.
  EXPECT_FALSE(form.IsShortCut(VK_F5));
}

// Each case must convert both ways: the shortcut to its text, and the text back to the same
// shortcut.
TEST(ShortCutText, BothWays) {
  struct TCase {
    WORD shortCut;
    const char* text;
  };
  const TCase cases[] = {
      {kScCtrl | 'S', "Ctrl+S"},
      {kScShift | kScCtrl | VK_DELETE, "Shift+Ctrl+Del"},
      {VK_RETURN, "Enter"},
      {VK_ESCAPE, "Esc"},
      {VK_F2, "F2"},
      {kScAlt | VK_RETURN, "Alt+Enter"},
      {kScCtrl | VK_LEFT, "Ctrl+Left"},
      {kScAlt | 'Z', "Alt+Z"},
      {'7', "7"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ui::ShortCutToText(c.shortCut), c.text);
    EXPECT_EQ(ui::TextToShortCut(c.text), c.shortCut);
  }
  // Parsing ignores case, so "ctrl+s" gives the same value as "Ctrl+S".
  EXPECT_EQ(ui::TextToShortCut("ctrl+s"), kScCtrl | 'S');
  // A dangling modifier, an unknown modifier, an unknown key name, a bare plus and the empty
  // string each parse to 0.
  for (const char* none : {"", "Ctrl+", "Hyper+A", "Ctrl+Nothing", "+"}) EXPECT_EQ(ui::TextToShortCut(none), 0) << none;
  EXPECT_EQ(ui::ShortCutToText(0), "");
}

}  // namespace

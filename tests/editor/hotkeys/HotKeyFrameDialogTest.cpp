// The hotkey dialog and its frame, driven for real while the dialog's modal
// loop runs: modifier boxes clicked, the key list typed into and chosen from
// with keys, the number dialog answered, the dialog ended by Enter and Esc.
#include "editor/hotkeys/HotKeyFrameDialog.h"

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "editor/hotkeys/HotKeyFrameState.h"
#include "editor/hotkeys/HotKeyFrame.h"
#include "editor/shared/NumberDialog.h"
#include "ui/base/WindowPlacement.h"
#include "tests/editor/DialogFixture.h"
#include "tests/support/RealInput.h"
#include "tests/support/Screenshot.h"
#include "ui/controls/Button.h"

namespace {

// Run installs a modal hook and then calls EditGlobalHotKey or EditLocalHotKey. These run the
// hotkey dialog modally and return its text: the edited text on OK, the text passed in on Esc.
class HotKeyDialogTest : public DialogTest {
 protected:
  // Runs the dialog: script drives it once its loop runs, answer drives the
  // number dialog when that comes up inside it.
  std::string Run(bool global, const std::string& text, const std::function<void(THotKeyDialog&)>& script,
                  const std::function<void(TIntInput&)>& answer = {}) {
    auto modal = app->OnModal.Add([&](ui::TForm& f) {
      // The number dialog opens modally inside the hotkey dialog. The hook counts it and records
      // its caption. Without an answer script, it closes the dialog with WM_CLOSE.
      if (auto* number = dynamic_cast<TIntInput*>(&f)) {
        ++numberDialogs;
        numberCaption = number->Caption();
        if (answer) answer(*number);
        else PostMessageA(f.Handle(), WM_CLOSE, 0, 0);
        return;
      }
      // Any other modal form must be the hotkey dialog, and a failed reference cast throws.
      auto& dialog = dynamic_cast<THotKeyDialog&>(f);
      Drain();
      script(dialog);
      // A script that leaves the dialog open is reported as a failure. The dialog is then closed
      // so that Run still returns.
      if (dialog.ModalResult() == 0 && dialog.Visible()) {
        ADD_FAILURE() << "the script left the dialog open";
        PostMessageA(f.Handle(), WM_CLOSE, 0, 0);
      }
    });
    return global ? EditGlobalHotKey(&form, text) : EditLocalHotKey(&form, text);
  }
  // Lists the checked modifier boxes as letters in the fixed order S, A, C, W. For example, Ctrl
  // and Win give "CW".
  static std::string Boxes(THotKeyFrame& f) {
    std::string s;
    if (f.ShiftBox().Checked()) s += "S";
    if (f.AltBox().Checked()) s += "A";
    if (f.CtrlBox().Checked()) s += "C";
    if (f.WinBox().Checked()) s += "W";
    return s;
  }
  // Sends a real mouse click at the centre of the control.
  void Click(ui::TWindow& control) { ClickAt(control.Handle(), Center(control.Handle())); }

  int numberDialogs = 0;
  std::string numberCaption;
};

TEST_F(HotKeyDialogTest, GlobalDialogChoosesTheDoublePressAndWinTakesItBack) {
  std::string caption, afterDouble, afterWin, boxesAfterWin;
  DWORD style = 0;
  bool winShown = false;
  std::string result = Run(true, "Ctrl+K", [&](THotKeyDialog& d) {
    THotKeyFrame& f = d.Frame();
    caption = d.Caption();
    // The window style is read so that the missing system menu can be checked.
    style = static_cast<DWORD>(GetWindowLongA(d.Handle(), GWL_STYLE));
    winShown = f.WinBox().Visible();
    EXPECT_EQ(f.KeyList().Text(), "K");
    EXPECT_EQ(Boxes(f), "C");
    // Up the closed list to the entry after "なし".
    f.KeyList().Focus();
    // Each Up on the closed list moves the selection back one entry. K sits at index 12 (after なし,
    // the double-press entry and A–J), so 11 presses reach index 1. The bound of 60 stops the loop
    // if the list never moves.
    for (int i = 0; i < 60 && f.KeyList().ItemIndex() > 1; ++i) Press({VK_UP});
    EXPECT_EQ(f.KeyList().Text(), hotkeyframe::kDoubleEntry);
    afterDouble = f.GetHotKeyText();
    // Checking Win while the double press is selected turns the key into "なし" but keeps Ctrl
    // checked.
    Click(f.WinBox());
    afterWin = f.KeyList().Text();
    boxesAfterWin = Boxes(f);
    // Esc cancels, so Run gives back "Ctrl+K" despite the changes.
    Keys("{Esc}");
  });
  EXPECT_EQ(caption, "ホットキーの設定");
  EXPECT_EQ(style & WS_SYSMENU, 0u);
  EXPECT_TRUE(winShown);
  EXPECT_EQ(afterDouble, "Ctrl*2");
  EXPECT_EQ(afterWin, "なし");
  EXPECT_EQ(boxesAfterWin, "CW");
  EXPECT_EQ(result, "Ctrl+K") << "Esc gives the text back";
}

TEST_F(HotKeyDialogTest, ATypedKeyGetsTheDefaultModifierOfTheKind) {
  struct TCase {
    const char* name;
    bool global;
    std::string result;
  };
  const TCase cases[] = {
      {"local: no modifier, no Win box, no double press", false, "A"},
      {"global: Ctrl", true, "Ctrl+A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool winShown = true, hasDouble = true;
    std::string boxes;
    std::string result = Run(c.global, "なし", [&](THotKeyDialog& d) {
      THotKeyFrame& f = d.Frame();
      winShown = f.WinBox().Visible();
      // The double-press entry is present only in the global list.
      hasDouble = f.KeyList().IndexOf(hotkeyframe::kDoubleEntry) >= 0;
      f.KeyList().Focus();
      // The existing text is erased from its end and a lower-case "a" is typed. It still names the
      // key A.
      Keys("{End}{BS}{BS}{BS}a");
      EXPECT_TRUE(f.KeyList().DroppedDown()) << "the list opens on typing";
      // The boxes are read while the list is open, right after typing. The default modifier has
      // already been applied by then.
      boxes = Boxes(f);
      // F4 toggles a combo box's drop-down. Here it closes the list that typing opened, so the
      // Enter that follows presses OK.
      Press({VK_F4});
      Keys("{Enter}");
    });
    EXPECT_EQ(winShown, c.global);
    EXPECT_EQ(hasDouble, c.global);
    EXPECT_EQ(boxes, c.global ? "C" : "");
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(HotKeyDialogTest, AKeyWithoutANameGetsAnEntryOfItsOwn) {
  std::string item1, text;
  int index = -1;
  // "#226" is a key code with no name in the list. It is given an entry at index 1, before the
  // double press, and that entry is selected.
  std::string result = Run(true, "Ctrl+#226", [&](THotKeyDialog& d) {
    THotKeyFrame& f = d.Frame();
    item1 = f.KeyList().Item(1);
    index = f.KeyList().ItemIndex();
    text = f.KeyList().Text();
    Keys("{Enter}");
  });
  EXPECT_EQ(item1, "#226");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(text, "#226");
  EXPECT_EQ(result, "Ctrl+#226");
}

TEST_F(HotKeyDialogTest, AnUnknownKeyTextMarksTheLabelAndDisablesOK) {
  std::string label, labelAfter;
  bool okEnabled = true, stillOpen = false;
  std::string result = Run(true, "Alt+F5", [&](THotKeyDialog& d) {
    THotKeyFrame& f = d.Frame();
    auto& ok = d.Control<ui::TButton>("OKButton");
    f.KeyList().Focus();
    // Two backspaces erase "F5", and "xyz" names no key.
    Keys("{End}{BS}{BS}xyz");
    label = f.KeyLabel().Caption();
    Press({VK_F4});
    // Idle runs so that the OK button's enabled state reflects the invalid text.
    Idle();
    okEnabled = ok.Enabled();
    Keys("{Enter}");
    stillOpen = d.ModalResult() == 0;
    // Three backspaces erase "xyz". "F6" is valid again, which removes the marker from the label.
    Keys("{BS}{BS}{BS}F6");
    labelAfter = f.KeyLabel().Caption();
    Press({VK_F4});
    // Esc cancels, so the original "Alt+F5" comes back.
    Keys("{Esc}");
  });
  EXPECT_EQ(label, "キー(&K)(不正な値)");
  EXPECT_FALSE(okEnabled);
  EXPECT_TRUE(stillOpen) << "Enter cannot press a disabled OK";
  EXPECT_EQ(labelAfter, "キー(&K)");
  EXPECT_EQ(result, "Alt+F5");
}

TEST_F(HotKeyDialogTest, TheNumberEntryAsksForTheCode) {
  struct TCase {
    const char* name;
    bool openList;       // chosen in the open list (else stepped to in the closed one)
    const char* answer;  // typed into the number dialog; nullptr: closed
    std::string result;
  };
  const TCase cases[] = {
      {"a code without a name", false, "{End}{BS}300{Enter}", "Ctrl+#300"},
      {"a code with one, from the open list", true, "{End}{BS}65{Enter}", "Ctrl+A"},
      {"closed: the key chosen before comes back", true, nullptr, "Ctrl+K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    numberDialogs = 0;
    std::string shown;
    std::string result = Run(
        true, "Ctrl+K",
        [&](THotKeyDialog& d) {
          THotKeyFrame& f = d.Frame();
          ui::TComboBox& list = f.KeyList();
          list.Focus();
          // On the open list, stepping to an entry only highlights it, and Enter chooses it. On
          // the closed list, each step is a choice at once, so reaching the number entry asks
          // straight away.
          if (c.openList) Press({VK_F4});
          // Page Down moves toward the last entry, which is the number entry. The loop stops early
          // once the number dialog has come up, and 40 bounds it.
          for (int i = 0; i < 40 && numberDialogs == 0 && list.ItemIndex() != list.Count() - 1; ++i)
            Press({VK_NEXT});
          EXPECT_EQ(numberDialogs, c.openList ? 0 : 1) << "asked only once the list is closed";
          if (c.openList) Keys("{Enter}");
          // Waits until the number dialog has been answered and the list no longer shows the
          // number entry, so the key text read next is the answered one.
          PumpUntil([&] { return numberDialogs > 0 && list.Text() != hotkeyframe::kNumberEntry; });
          shown = f.GetHotKeyText();
          // This Enter presses OK in the hotkey dialog itself.
          Keys("{Enter}");
        },
        [&](TIntInput& n) {
          // The answer is typed with real keys, and its Enter accepts the number dialog. The code
          // 65 is the virtual-key code of A, so A is selected. 300 has no name and becomes "#300".
          if (c.answer) realinput::Type(c.answer);
          else PostMessageA(n.Handle(), WM_CLOSE, 0, 0);
        });
    EXPECT_EQ(numberDialogs, 1);
    EXPECT_EQ(numberCaption, "キーコードの入力");
    EXPECT_EQ(shown, c.result);
    EXPECT_EQ(result, c.result);
  }
}

TEST_F(HotKeyDialogTest, TheDialogIsCentredOverItsOwnerOrTheWorkArea) {
  RECT work = {};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  struct TCase {
    const char* name;
    ui::TWindow* owner;
  };
  const TCase cases[] = {{"over the owner", &form}, {"no owner: the work area", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RECT r = {};
    // The hook records the dialog's rectangle and cancels, so the call below returns the text it
    // was given.
    auto modal = app->OnModal.Add([&](ui::TForm& f) {
      GetWindowRect(f.Handle(), &r);
      Keys("{Esc}");
    });
    EXPECT_EQ(EditLocalHotKey(c.owner, "F3"), "F3");
    // The reference rectangle is the work area. It is replaced by the owner's rectangle when there
    // is one.
    RECT over = work;
    if (c.owner) GetWindowRect(c.owner->Handle(), &over);
    else OffsetRect(&over, -work.left, -work.top);  // from the screen's origin
    // The expected position is the reference origin plus half the leftover space, using integer
    // division. For example, a reference spanning 0..1000 and a dialog 400 wide give a left edge
    // of 300.
    EXPECT_EQ(r.left, over.left + ((over.right - over.left) - (r.right - r.left)) / 2);
    EXPECT_EQ(r.top, over.top + ((over.bottom - over.top) - (r.bottom - r.top)) / 2);
  }
}

// The picture: a system-wide double press with the key list open.
TEST_F(HotKeyDialogTest, ScreenshotDoublePressWithTheKeyListOpen) {
  // The dialog is built and shown directly, without its modal loop, so the frame is set by calling
  // it.
  THotKeyDialog dialog(&form);
  THotKeyFrame& f = dialog.Frame();
  // Kind 1 has the double-press entry that "Ctrl*2" needs.
  f.SetKind(1);
  f.SetHotKeyText("Ctrl*2");
  EXPECT_EQ(f.GetHotKeyText(), "Ctrl*2");
  // Placed over the form in the same way the modal path places it.
  CenterOverOwner(dialog.Handle(), &form);
  dialog.Show();
  SetForegroundWindow(dialog.Handle());
  // Raised before the list drops, so that the list stays above it.
  PumpUntil([&] { return GetForegroundWindow() == dialog.Handle(); });
  Drain();
  f.KeyList().Focus();
  f.KeyList().SetDroppedDown(true);
  Drain();
  // GetComboBoxInfo returns the handle of the drop-down list. That list is a separate window that
  // can reach outside the dialog, so the two rectangles are joined for the picture.
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  GetComboBoxInfo(f.KeyList().Handle(), &info);
  RECT area = {}, list = {};
  GetWindowRect(dialog.Handle(), &area);
  GetWindowRect(info.hwndList, &list);
  UnionRect(&area, &area, &list);
  OfferScreenshot(area, "editor-hotkey-dialog");
  // The list is closed before the dialog goes out of scope.
  f.KeyList().SetDroppedDown(false);
}

}  // namespace

// The keyword hotkey dialog on a keyword store fixture: items opened and
// handed back, the keyword's name check, the scope switch and the hotkey
// dialog behind "...", typed with SendInput (Japanese by WM_SETTEXT) while the
// dialog's modal loop runs.
#include "editor/hotkeys/HotKeyEntryDialog.h"

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "core/hotkeys/HotKey_Factory.h"
#include "core/hotkeys/HotKey_Item.h"
#include "editor/hotkeys/HotKeyFrameDialog.h"
#include "editor/hotkeys/HotKeyBox.h"
#include "editor/hotkeys/HotKeyFrame.h"
#include "editor/completing/ParamEdit.h"
#include "editor/hotkeys/SelectButton.h"
#include "tests/editor/DialogFixture.h"
#include "tests/editor/EditFixture.h"
#include "tests/support/Screenshot.h"
#include "ui/controls/Button.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/controls/Label.h"

namespace {

class KeyWordHotKeyDialogTest : public EditWindowTest {
 protected:
  void SetUp() override {
    EditWindowTest::SetUp();
    // Writes the keyword ID list the store reads, so that item names "<7>" and "<3>" show as
    // "notepad" and "日本/ソフト" in the keyword box.
    WriteTextFile(items + "\\IDList.txt", "7\r\n7=notepad\r\n3=日本/ソフト\r\n");
  }
  void TearDown() override {
    // One test installs a track-menu handler that captures its dialog by reference; clearing it
    // here keeps it from being called after that dialog is gone.
    ui::SetTrackMenuHandler(nullptr);
    EditWindowTest::TearDown();
  }
  // Builds an item of the given class id with the factory and gives it a hotkey text and a stored
  // name. In these cases class 0 is the local kind and class 1 the system-wide kind.
  static std::unique_ptr<THotKeyItem> Item(uint8_t classId, const char* text, const char* name) {
    auto item = HotKeyFactory().CreateByClassId(classId);
    item->SetHotKeyText(text);
    item->SetName(name);
    return item;
  }
  // Runs the dialog on item; script drives it once its loop runs, inner each
  // hotkey dialog opened from it.
  bool Run(std::unique_ptr<THotKeyItem>& item, const std::function<void(TKW_HotKeyDialog&)>& script,
           const std::function<void(THotKeyDialog&)>& inner = {}) {
    // The hook fires for each modal form shown while Execute runs. This covers the keyword dialog
    // itself and any hotkey dialog opened from its "..." button.
    auto modal = app->OnModal.Add([&](ui::TForm& f) {
      // A hotkey dialog opened from "..." is told apart by its type. The inner script runs on it,
      // and Esc is typed if the script left it open, so the keyword dialog's script can go on.
      if (auto* d = dynamic_cast<THotKeyDialog*>(&f)) {
        ++innerDialogs;
        if (inner) inner(*d);
        if (d->ModalResult() == 0) realinput::Type("{Esc}");
        return;
      }
      // Any other modal form must be the keyword dialog. A dynamic_cast to a reference throws
      // std::bad_cast if it is not.
      auto& dialog = dynamic_cast<TKW_HotKeyDialog&>(f);
      // Keystrokes sent with SendInput go to the foreground window, so the script waits until the
      // dialog has become the foreground window.
      ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == dialog.Handle(); }));
      Drain();
      script(dialog);
      // A dialog still open after the script (ModalResult 0) is closed with WM_CLOSE, so Execute
      // returns instead of waiting.
      if (dialog.ModalResult() == 0) PostMessageA(dialog.Handle(), WM_CLOSE, 0, 0);
    });
    TKW_HotKeyDialog dialog(&form);
    // Execute takes the item by reference. On OK it hands back a new object, and on cancel it
    // leaves the same one, so tests compare pointers as well as values.
    return dialog.Execute(item, store);
  }
  // Called before reading the label and the OK button, so that idle-time updates have already run.
  void Idle() { RunIdle(*app); }
  // WM_SETTEXT puts the bytes in as given, with no keystrokes and no IME. This is how the Japanese
  // keywords are entered.
  static void SetKeyWord(TKW_HotKeyDialog& d, const char* text) {
    SendMessageA(d.KeyWordBox().Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
  }
  // Counts hotkey dialogs opened from the keyword dialog. Tests reset it before each case.
  int innerDialogs = 0;
};

TEST_F(KeyWordHotKeyDialogTest, OpenedItemsShowTheirTextAndComeBackNewFromOK) {
  struct TCase {
    const char* name;
    uint8_t classId;
    const char* text;
    const char* stored;   // the item's name as stored; nullptr: a fresh default item
    const char* shownName;
  };
  const TCase cases[] = {
      {"local Ctrl+K", 0, "Ctrl+K", "<7>", "notepad"},
      {"system-wide Win+K", 1, "Win+K", "<7>", "notepad"},
      {"system-wide double press", 1, "Ctrl*2", "<3>", "日本/ソフト"},
      {"a fresh item given a keyword", 0, "なし", nullptr, ""},
  };
  // For each case, the test records what the dialog shows on opening, presses OK, and then checks
  // the item that comes back.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh default item has the text "なし", class 0 and no keyword, as the last case expects.
    std::unique_ptr<THotKeyItem> item = c.stored ? Item(c.classId, c.text, c.stored) : HotKeyFactory().CreateDefault();
    const THotKeyItem* old = item.get();
    std::string shownText, shownName;
    int shownScope = -1;
    bool ok = Run(item, [&](TKW_HotKeyDialog& d) {
      shownText = d.HotKeyBox().Text();
      shownName = d.KeyWordBox().Text();
      shownScope = d.ScopeButton().Selected();
      // A fresh item has no keyword, so OK stays disabled (see the label test). Typing the
      // existing keyword "notepad" makes it pressable.
      if (!c.stored) {
        d.KeyWordBox().Focus();
        Keys("notepad");
        // Typing into the keyword box can leave its completion popup open. The popup is hidden
        // before OK is focused.
        d.KeyWordBox().HidePopup();
      }
      d.Control("OKButton").Focus();
      Drain();
      Press({VK_RETURN});
    });
    EXPECT_EQ(shownText, c.text);
    EXPECT_EQ(shownName, c.shownName);
    EXPECT_EQ(shownScope, c.classId);
    ASSERT_TRUE(ok);
    // OK hands back a fresh object even when nothing in the dialog was changed.
    EXPECT_NE(item.get(), old) << "a new item";
    EXPECT_EQ(item->GetHotKeyClassInfo().ClassId, c.classId);
    EXPECT_EQ(item->GetHotKeyText(), c.text);
    // "notepad" has ID 7 in the list written by SetUp, so a fresh item given that keyword comes
    // back named "<7>".
    EXPECT_EQ(item->GetName(), c.stored ? c.stored : "<7>");
  }
}

TEST_F(KeyWordHotKeyDialogTest, CancelHandsBackTheSameItemUntouched) {
  std::unique_ptr<THotKeyItem> item = Item(1, "Alt+F5", "<7>");
  const THotKeyItem* old = item.get();
  RECT r = {}, owner = {};
  // The keyword and the hotkey text are both changed before Esc, to show that cancelling discards
  // them.
  bool ok = Run(item, [&](TKW_HotKeyDialog& d) {
    GetWindowRect(d.Handle(), &r);
    SetKeyWord(d, "alpha");
    d.HotKeyBox().SetText("Ctrl+Q");
    Drain();
    Press({VK_ESCAPE});
  });
  EXPECT_FALSE(ok);
  GetWindowRect(Form(), &owner);
  // The one-pixel tolerance allows for integer halving. For example, an odd difference between the
  // owner's width and the dialog's width leaves the two centres one pixel apart.
  EXPECT_LE(std::abs((r.left + r.right) / 2 - (owner.left + owner.right) / 2), 1) << "centred over its owner";
  EXPECT_LE(std::abs((r.top + r.bottom) / 2 - (owner.top + owner.bottom) / 2), 1);
  EXPECT_EQ(item.get(), old);
  EXPECT_EQ(item->GetHotKeyClassInfo().ClassId, 1);
  EXPECT_EQ(item->GetHotKeyText(), "Alt+F5");
  EXPECT_EQ(item->GetName(), "<7>");
}

TEST_F(KeyWordHotKeyDialogTest, TheLabelSaysWhetherTheKeywordExistsAndOnlyThenOKWorks) {
  struct TStep {
    const char* name;
    std::function<void(TKW_HotKeyDialog&)> change;
    const char* label;
    bool red, okEnabled;
  };
  std::unique_ptr<THotKeyItem> item = HotKeyFactory().CreateDefault();
  std::vector<std::string> failures;
  // All steps run in order on one dialog, so each step starts from the keyword the previous step
  // left.
  bool ok = Run(item, [&](TKW_HotKeyDialog& d) {
    const TStep steps[] = {
        {"empty at first", [](auto&) {}, "キーワード(必須)(&K)", true, false},
        {"typed, unknown", [&](auto& dd) {
           dd.KeyWordBox().Focus();
           Keys("nosuch");
           dd.KeyWordBox().HidePopup();
         }, "キーワード(存在しません)(&K)", true, false},
        {"a Japanese keyword", [](auto& dd) { SetKeyWord(dd, "日本/ソフト"); }, "キーワード(&K)", false, true},
        {"a Japanese name that is none", [](auto& dd) { SetKeyWord(dd, "日本/ない"); }, "キーワード(存在しません)(&K)",
         true, false},
        {"cleared", [](auto& dd) { SetKeyWord(dd, ""); }, "キーワード(必須)(&K)", true, false},
        {"an existing keyword", [](auto& dd) { SetKeyWord(dd, "alpha"); }, "キーワード(&K)", false, true},
    };
    for (const auto& s : steps) {
      SCOPED_TRACE(s.name);
      // Drain and Idle run after each change, so the label's caption and colour and the OK
      // button's state have been updated before they are read.
      s.change(d);
      Drain();
      Idle();
      EXPECT_EQ(d.KeyWordLabel().Caption(), s.label);
      // A missing or unknown keyword shows in pure red. Otherwise the label takes the system
      // window-text colour.
      EXPECT_EQ(d.KeyWordLabel().FontColor(), s.red ? RGB(255, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
      EXPECT_EQ(d.Control<ui::TButton>("OKButton").Enabled(), s.okEnabled);
      if (!s.okEnabled) {
        d.Control("CancelButton").Focus();  // Enter would press a focused button
        // With the focus on the hotkey box, Enter goes to the dialog's default OK button, which
        // must stay disabled in these steps.
        d.HotKeyBox().Focus();
        Drain();
        Press({VK_RETURN});
        EXPECT_EQ(d.ModalResult(), 0) << "OK cannot be pressed";
      }
    }
    // The hints are checked once, after the steps, for the "..." button and the scope button.
    EXPECT_EQ(d.Hints().ToolText(d.Control("DialogButton").Handle()),
              "ダイアログでキー設定(通常では入力不可能なキーも設定可能)");
    EXPECT_EQ(d.Hints().ToolText(d.ScopeButton().Handle()), "キーの有効範囲を設定します");
    d.Control("OKButton").Focus();
    Drain();
    Press({VK_RETURN});
  });
  EXPECT_TRUE(ok);
  // The item stores the keyword as the store's encoding of its IDs, not as the typed text.
  EXPECT_EQ(item->GetName(), store.EncodeKeyWordIDs("alpha"));
}

TEST_F(KeyWordHotKeyDialogTest, SwitchingBackToActiveWhileActiveClearsAWinText) {
  std::unique_ptr<THotKeyItem> item = Item(1, "Win+K", "<7>");
  std::string before, after;
  int chosen = -1;
  bool ok = Run(item, [&](TKW_HotKeyDialog& d) {
    before = d.HotKeyBox().Text();
    // The menu's first entry is chosen.
    ui::SetTrackMenuHandler([&](const ui::TTrackMenuRequest&) { return d.ScopeButton().Menu().Items().Item(0)->Command(); });
    ClickAt(d.ScopeButton().Handle(), Center(d.ScopeButton().Handle()));
    after = d.HotKeyBox().Text();
    chosen = d.ScopeButton().Selected();
    d.Control("OKButton").Focus();
    Drain();
    Press({VK_RETURN});
  });
  EXPECT_EQ(before, "Win+K");
  // Moving from the system-wide scope to the local one clears "Win+K", because the local kind has
  // no Win key. The item then comes back with class 0 and "なし".
  EXPECT_EQ(after, "なし");
  EXPECT_EQ(chosen, 0);
  ASSERT_TRUE(ok);
  EXPECT_EQ(item->GetHotKeyClassInfo().ClassId, 0);
  EXPECT_EQ(item->GetHotKeyText(), "なし");
}

TEST_F(KeyWordHotKeyDialogTest, TheDotsOpenTheHotKeyDialogOfTheScope) {
  struct TCase {
    const char* name;
    uint8_t classId;
    const char* text;
    bool accept;  // Enter in the hotkey dialog, else Esc
    bool winShown;
    const char* after;
  };
  const TCase cases[] = {
      {"system-wide: the global dialog, OK", 1, "Ctrl*2", true, true, "Ctrl*2"},
      {"active while active: the local dialog, Esc", 0, "Ctrl+K", false, false, "Ctrl+K"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<THotKeyItem> item = Item(c.classId, c.text, "<7>");
    innerDialogs = 0;
    // The flag starts as the opposite of the expected value, so a case in which the inner dialog
    // never opens fails.
    bool winShown = !c.winShown;
    std::string innerText, after;
    Run(
        item,
        [&](TKW_HotKeyDialog& d) {
          // The click opens the hotkey dialog of the current scope. The hotkey box is read after
          // the click, and innerDialogs below checks that exactly one dialog opened.
          ClickAt(d.Control("DialogButton").Handle(), Center(d.Control("DialogButton").Handle()));
          after = d.HotKeyBox().Text();
          // The keyword dialog is cancelled. Only the inner dialog's effect on the hotkey box is
          // checked, not Run's result.
          Press({VK_ESCAPE});
        },
        [&](THotKeyDialog& h) {
          winShown = h.Frame().WinBox().Visible();
          innerText = h.Frame().GetHotKeyText();
          // Enter accepts the unchanged text and Esc discards it. Both cases expect the box to
          // keep the item's text.
          realinput::Type(c.accept ? "{Enter}" : "{Esc}");
        });
    EXPECT_EQ(innerDialogs, 1);
    EXPECT_EQ(winShown, c.winShown);
    EXPECT_EQ(innerText, c.text);
    EXPECT_EQ(after, c.after);
  }
}

// The picture: a Japanese keyword the store does not know, and its red label.
TEST_F(KeyWordHotKeyDialogTest, ScreenshotJapaneseKeywordWithItsRedLabel) {
  std::unique_ptr<THotKeyItem> item = Item(1, "Ctrl+Alt+N", "<7>");
  // The unknown keyword turns the label red, and the dialog is pictured in that state before Esc
  // closes it.
  Run(item, [&](TKW_HotKeyDialog& d) {
    SetKeyWord(d, "日本/メモ帳");
    // Any completion popup is hidden so that the picture shows only the dialog.
    d.KeyWordBox().HidePopup();
    d.HotKeyBox().Focus();
    Drain();
    EXPECT_EQ(d.KeyWordLabel().Caption(), "キーワード(存在しません)(&K)");
    OfferScreenshot(d.Handle(), "editor-keyword-hotkey");
    Press({VK_ESCAPE});
  });
}

}  // namespace

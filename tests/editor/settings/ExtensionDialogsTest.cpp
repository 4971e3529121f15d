// The extension dialogs on real windows: every command by its shortcut typed
// with SendInput, answers typed into the line dialog while its modal loop
// runs, and the list written back however the dialog closes.
#include "editor/settings/ExtensionListDialog.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "core/text/StringList.h"
#include "editor/settings/ExtensionDialog.h"
#include "tests/editor/DialogFixture.h"
#include "tests/support/RealInput.h"
#include "tests/support/Screenshot.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/ListBox.h"

namespace {

// Fixture for the extension list dialog. lines counts the line dialogs that came up during one
// Run, and caption and lineCaption keep the captions last seen, so a test that loops over cases
// resets lines itself.
class FileExtDialogTest : public DialogTest {
 protected:
  // Clicks the middle of the item's rectangle in the list's client coordinates; for an item at
  // left 0, top 16, right 100, bottom 32 that is (50, 24).
  void ClickItem(ui::TListBox& list, int index) {
    RECT r = list.ItemRect(index);
    ClickAt(list.Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Runs the list dialog on list: script drives it, line drives each line
  // dialog that comes up inside it.
  bool Run(TStringList& list, const std::function<void(TEditFileExt&)>& script,
           const std::function<void(TEditFileExtLine&)>& line = {}) {
    // One handler serves both dialogs: the line dialog is opened from inside the list dialog's
    // modal loop, so the hook fires for it too and the dynamic_cast tells the two apart.
    auto modal = app->OnModal.Add([&](ui::TForm& f) {
      if (auto* l = dynamic_cast<TEditFileExtLine*>(&f)) {
        ++lines;
        lineCaption = l->Caption();
        if (line) line(*l);
        // A ModalResult of 0 means the line script left the dialog open (for instance Enter on a
        // disabled OK), so Esc closes it and the list dialog's loop can go on.
        if (l->ModalResult() == 0) Keys("{Esc}");
        return;
      }
      // Anything that is not a line dialog is taken to be the list dialog; a reference
      // dynamic_cast to another type throws std::bad_cast and fails the test.
      auto& dialog = dynamic_cast<TEditFileExt&>(f);
      caption = dialog.Caption();
      // Pending messages are handled first so the script's keys reach a dialog that is up and
      // ready.
      Drain();
      script(dialog);
      // Closes the list dialog when the script did not, so ShowEditFileExt returns.
      if (dialog.ModalResult() == 0) Keys("{Esc}");
    });
    // The result is ShowEditFileExt's own report of a change, which the tests compare with each
    // case's changed.
    return ShowEditFileExt(&form, list);
  }
  int lines = 0;
  std::string caption, lineCaption;
};

TEST_F(FileExtDialogTest, TypedAnswersAreAddedOrRefused) {
  struct TCase {
    const char* name;
    std::vector<std::string> list;
    int edit;            // the entry edited (F2 / Alt+Enter), -1: Ctrl+N adds
    const char* typed;   // into the line dialog's field
    bool okEnabled;
    std::vector<std::string> after;
    bool changed;
  };
  const TCase cases[] = {
      {"bat is added as .bat in sorted place", {".exe", ".lnk"}, -1, "bat", true, {".bat", ".exe", ".lnk"}, true},
      {"bat while .bat is listed", {".bat", ".exe"}, -1, "bat", false, {".bat", ".exe"}, false},
      {".BAT while .bat is listed", {".bat", ".exe"}, -1, ".BAT", false, {".bat", ".exe"}, false},
      {"BAT while .bat is listed", {".bat", ".exe"}, -1, "BAT", false, {".bat", ".exe"}, false},
      {"an unchanged edit", {".bat", ".exe"}, 0, "", true, {".bat", ".exe"}, true},
      {".bat edited to bat", {".bat", ".exe"}, 0, "{End}{BS}{BS}{BS}{BS}bat", true, {".bat", ".exe"}, true},
      {".bat edited to .exe", {".bat", ".exe"}, 0, "{End}{BS}{BS}{BS}exe", false, {".bat", ".exe"}, false},
      {".exe edited to com moves to its place", {".bat", ".exe"}, 1, "{End}{BS}{BS}{BS}{BS}com", true,
       {".bat", ".com"}, true},
  };
  // Flipped after each edit case, so the four edit cases press F2, Alt+Enter, F2 and Alt+Enter in
  // turn.
  bool useAltEnter = false;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList list(c.list);
    // Starts as the opposite of the expectation, so a line dialog that never came makes the check
    // fail.
    bool okEnabled = !c.okEnabled;
    std::string start;
    lines = 0;
    bool changed = Run(
        list,
        [&](TEditFileExt& d) {
          if (c.edit < 0) {
            Press({VK_CONTROL, 'N'});
          } else {
            ClickItem(d.List(), c.edit);
            // Both shortcuts of the edit command, by turns.
            Press(useAltEnter ? std::vector<WORD>{VK_MENU, VK_RETURN} : std::vector<WORD>{VK_F2});
            useAltEnter = !useAltEnter;
          }
          // Press returns only after the nested line dialog has closed, so exactly one has come
          // and gone by now.
          EXPECT_EQ(lines, 1);
          Keys("{Esc}");  // closes the list dialog
        },
        [&](TEditFileExtLine& l) {
          // The field's text before typing: empty after Ctrl+N, the clicked entry for an edit.
          start = l.Field().Text();
          Keys(c.typed);
          // Lets the dialog update OK's enabled state from the typed text before it is read.
          Idle();
          okEnabled = l.Control<ui::TButton>("OKButton").Enabled();
          // Enter takes OK only while it is enabled; a refused answer leaves the dialog open, the
          // handler's Esc then closes it, and so those cases keep the list as it was and report no
          // change.
          Keys("{Enter}");
        });
    EXPECT_EQ(okEnabled, c.okEnabled);
    EXPECT_EQ(start, c.edit < 0 ? "" : c.list[static_cast<size_t>(c.edit)]);
    EXPECT_EQ(list.Items(), c.after);
    EXPECT_EQ(changed, c.changed);
  }
  EXPECT_EQ(caption, "拡張子の設定");
  EXPECT_EQ(lineCaption, "EditFileExtLine");
}

TEST_F(FileExtDialogTest, DeleteNeedsASelectionAndEnterOrEscWriteTheListBack) {
  struct TCase {
    const char* name;
    int select;  // -1: none
    const char* closeKey;
    std::vector<std::string> after;
    bool changed;
  };
  const TCase cases[] = {
      {"Del deletes the selected entry, Esc closes", 1, "{Esc}", {".bat", ".exe"}, true},
      {"Del without a selection does nothing, Enter closes", -1, "{Enter}", {".bat", ".com", ".exe"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Given unsorted; the dialog shows .bat, .com, .exe, so index 1 is .com and Del leaves .bat
    // and .exe.
    TStringList list({".exe", ".com", ".bat"});
    bool editEnabled = true, deleteEnabled = true;
    lines = 0;
    bool changed = Run(list, [&](TEditFileExt& d) {
      EXPECT_EQ(d.List().Items(), (std::vector<std::string>{".bat", ".com", ".exe"}));
      if (c.select >= 0) ClickItem(d.List(), c.select);
      Idle();
      editEnabled = d.Control<ui::TButton>("EditButton").Enabled();
      deleteEnabled = d.Control<ui::TButton>("DeleteButton").Enabled();
      Press({VK_DELETE});
      Press({VK_F2});  // no selection now either way: no line dialog
      Keys(c.closeKey);
    });
    // Edit and Delete are enabled exactly when a row is selected.
    EXPECT_EQ(editEnabled, c.select >= 0);
    EXPECT_EQ(deleteEnabled, c.select >= 0);
    EXPECT_EQ(lines, 0);
    EXPECT_EQ(list.Items(), c.after);
    // The first case closes with Esc yet reports a change: the list is written back however the
    // dialog closes.
    EXPECT_EQ(changed, c.changed);
  }
}

TEST_F(FileExtDialogTest, TheCallersListComesBackSortedAndDuplicateFree) {
  // .EXE and .exe are one entry when case is ignored; the first in the caller's order, .EXE, is
  // the one kept.
  TStringList list({".vbs", ".EXE", ".exe"});
  std::vector<std::string> shown;
  bool changed = Run(list, [&](TEditFileExt& d) {
    shown = d.List().Items();
    Keys("{Esc}");
  });
  // Opening the dialog sorts the caller's list and drops its duplicate, but that alone does not
  // count as a change.
  EXPECT_FALSE(changed);
  EXPECT_EQ(shown, (std::vector<std::string>{".EXE", ".vbs"}));
  EXPECT_EQ(list.Items(), (std::vector<std::string>{".EXE", ".vbs"}));
}

TEST_F(FileExtDialogTest, TheLineDialogAnswersOnlyOnOK) {
  struct TCase {
    const char* name;
    const char* keys;
    std::string answer;
  };
  const TCase cases[] = {
      {"OK puts the dot in front", "vbs{Enter}", ".vbs"},
      {"a dot typed stays one", ".js{Enter}", ".js"},
      {"Esc gives nothing", "vbs{Esc}", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto modal = app->OnModal.Add([&](ui::TForm& f) {
      Keys(c.keys);
      // If the keys left the line dialog open, WM_CLOSE ends its modal loop so the call below
      // returns.
      if (f.ModalResult() == 0) PostMessageA(f.Handle(), WM_CLOSE, 0, 0);
    });
    // The answer is the dotted extension on OK and an empty string on Esc.
    EXPECT_EQ(ShowEditFileExtLine(&form, {".exe"}, -1), c.answer);
  }
}

// The picture: the list with an entry chosen.
TEST_F(FileExtDialogTest, ScreenshotTheExtensionList) {
  TStringList list({".exe", ".bat", ".COM", ".lnk", ".cmd", ".vbs"});
  Run(list, [&](TEditFileExt& d) {
    ClickItem(d.List(), 2);
    Idle();
    // Sorted without regard to case the list is .bat, .cmd, .COM, .exe, .lnk, .vbs, so index 2 is
    // .COM with its case kept.
    EXPECT_EQ(d.List().Item(2), ".COM");
    OfferScreenshot(d.Handle(), "editor-file-ext");
    Keys("{Esc}");
  });
}

}  // namespace

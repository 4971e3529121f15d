// Registering several files at once on real windows: the check list driven
// by keys and clicks typed with SendInput, and the progress dialog running a
// recording request processor.
#include <windows.h>

#include <string>
#include <vector>

#include "core/keywords/KeyWordX.h"
#include "core/text/StringIni.h"
#include "core/text/StringList.h"
#include "editor/bulk/BulkTexts.h"
#include "editor/bulk/FileListDialog.h"
#include "editor/bulk/ProgressDialog.h"
#include "tests/editor/DialogFixture.h"
#include "tests/support/Screenshot.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/ProgressBar.h"

namespace {

// Each test shows a real TFileListDialog modally. The script runs from the application's OnModal
// report while the dialog's modal loop is active.
class FileListDialogTest : public DialogTest {
 protected:
  // Runs the dialog on paths; script drives it while its modal loop runs.
  bool Run(TStringList& paths, const std::function<void(TFileListDialog&)>& script) {
    auto modal = app->OnModal.Add([&](ui::TForm& f) {
      auto& dialog = dynamic_cast<TFileListDialog&>(f);
      // This counts how often the dialog reached its modal loop; AnEmptyListShowsNothing expects
      // 0.
      ++shown;
      caption = dialog.Caption();
      // Messages still queued for the new window are handled before the script sends any input.
      Drain();
      script(dialog);
      // If the script left the dialog open, Esc closes it so that Execute returns and the test
      // does not wait forever.
      if (dialog.ModalResult() == 0) Keys("{Esc}");
    });
    TFileListDialog dialog(&form, dialogs);
    // The tests show that Execute returns true only for OK, rewrites paths to the checked ones on
    // OK, and writes the shortcut choice into request.
    return dialog.Execute(paths, request);
  }
  void ClickItemBox(TFileListDialog& d, int index) {
    RECT r = d.List().CheckRect(index);
    // Clicking the centre of the item's check box rectangle toggles the check instead of only
    // selecting the row.
    ClickAt(d.List().Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // dialogs stores the dialog's settings between runs (AnalyzeShortCut, width, height). request
  // receives the choices for the registration.
  TStringIni dialogs;
  TStringList request;
  int shown = 0;
  std::string caption;
};

TEST_F(FileListDialogTest, OKKeepsOnlyTheCheckedPathsInTheirOrder) {
  TStringList paths({"C:\\docs\\a.txt", "C:\\docs\\b.txt", "C:\\docs\\c.txt"});
  std::vector<std::string> shownItems;
  std::string okCaption, cancelCaption;
  const bool ok = Run(paths, [&](TFileListDialog& d) {
    shownItems = d.List().Items();
    okCaption = d.Control("OKButton").Caption();
    cancelCaption = d.Control("CancelButton").Caption();
    // All three items start checked. Unchecking item 1 (b.txt) leaves a.txt and c.txt, in their
    // original order.
    ClickItemBox(d, 1);
    Keys("{Enter}");
  });
  EXPECT_EQ(caption, "まとめて登録");
  EXPECT_EQ(okCaption, "OK");
  EXPECT_EQ(cancelCaption, "キャンセル");
  EXPECT_EQ(shownItems, (std::vector<std::string>{"C:\\docs\\a.txt", "C:\\docs\\b.txt", "C:\\docs\\c.txt"}));
  EXPECT_TRUE(ok);
  EXPECT_EQ(paths.Count(), 2);
  // GetText ends every line with CRLF, the last one included.
  EXPECT_EQ(paths.GetText(), "C:\\docs\\a.txt\r\nC:\\docs\\c.txt\r\n");
}

TEST_F(FileListDialogTest, NothingCheckedDisablesOKAndCancelKeepsTheList) {
  TStringList paths({"C:\\a.txt", "C:\\b.txt"});
  bool okWhileOne = false, okWhileNone = true;
  const bool ok = Run(paths, [&](TFileListDialog& d) {
    ClickItemBox(d, 0);
    // Idle lets the dialog bring the OK button's state up to date before it is read.
    Idle();
    okWhileOne = IsWindowEnabled(d.Control("OKButton").Handle()) != FALSE;
    ClickItemBox(d, 1);
    Idle();
    okWhileNone = IsWindowEnabled(d.Control("OKButton").Handle()) != FALSE;
    // With OK disabled, Enter leaves ModalResult at 0. Run then closes the dialog with Esc, so
    // Execute reports a cancel.
    Keys("{Enter}");  // OK is off: nothing happens
    Drain();
    EXPECT_EQ(d.ModalResult(), 0);
  });
  EXPECT_TRUE(okWhileOne);
  EXPECT_FALSE(okWhileNone);
  EXPECT_FALSE(ok);
  EXPECT_EQ(paths.Count(), 2) << "a cancelled list is left as it was";
}

TEST_F(FileListDialogTest, AnEmptyListShowsNothing) {
  TStringList paths;
  // With no paths, Execute returns false without ever showing the dialog, so the script never
  // runs.
  EXPECT_FALSE(Run(paths, [](TFileListDialog&) {}));
  EXPECT_EQ(shown, 0);
}

TEST_F(FileListDialogTest, TheShortcutBoxWritesTheRequestAndTheSizeIsKept) {
  // The stored 1 makes the box start checked. Clicking it then writes "0" into request.
  dialogs.WriteInteger("AnalyzeShortCut", 1);
  TStringList paths({"C:\\a.lnk"});
  bool startedChecked = false;
  RECT outer = {};
  Run(paths, [&](TFileListDialog& d) {
    auto& box = d.Control<ui::TCheckBox>("CheckBox1");
    startedChecked = box.Checked();
    RECT r = {};
    GetClientRect(box.Handle(), &r);
    // x 6 lands on the box's glyph at the left edge of the control, not on its caption.
    ClickAt(box.Handle(), 6, r.bottom / 2);
    // The outer size becomes 520 by 360. The size is stored when the dialog closes.
    SetWindowPos(d.Handle(), nullptr, 0, 0, 520, 360, SWP_NOMOVE | SWP_NOZORDER);
    Drain();
    GetWindowRect(d.Handle(), &outer);
    Keys("{Esc}");
  });
  EXPECT_TRUE(startedChecked) << "the Dialogs store's choice without one in the request";
  EXPECT_EQ(request.Value("AnalyzeShortCut"), "0");
  // The stored width is the outer window width measured after the resize, not the client width.
  EXPECT_EQ(dialogs.ReadInteger("FileListDialog_Width", 0), outer.right - outer.left);
  EXPECT_EQ(dialogs.ReadInteger("FileListDialog_Height", 0), outer.bottom - outer.top);
  // The next list opens in that size.
  Run(paths, [&](TFileListDialog& d) {
    RECT r = {};
    GetWindowRect(d.Handle(), &r);
    // The second Run reads the stored width back from dialogs.
    EXPECT_EQ(r.right - r.left, outer.right - outer.left);
  });
}

// A stored size nobody could use (none, negative, past the screen, no
// number) opens the list at its design size.
TEST_F(FileListDialogTest, AStoredSizeThatCannotBeUsedGivesTheDesignSize) {
  TStringList paths({"C:\\a.txt"});
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // The values are zero, negative, the largest int, a size past any screen, and text that is not a
  // number.
  for (const char* bad : {"0", "-400", "2147483647", "100000", "x"}) {
    SCOPED_TRACE(bad);
    dialogs.WriteString("FileListDialog_Width", bad);
    dialogs.WriteString("FileListDialog_Height", bad);
    RECT r = {};
    Run(paths, [&](TFileListDialog& d) {
      GetWindowRect(d.Handle(), &r);
      Keys("{Esc}");
    });
    // The design size is 440 by 315 at 96 dpi, scaled to the screen: at 144 dpi, MulDiv(440, 144,
    // 96) gives 660.
    EXPECT_EQ(r.right - r.left, MulDiv(440, dpi, 96));
    EXPECT_EQ(r.bottom - r.top, MulDiv(315, dpi, 96));
  }
}

TEST_F(FileListDialogTest, LongPathsAreShortenedToTheListsWidth) {
  // Longer than the list shows at its design width, whatever the font.
  std::string deep = "C:";
  // "\フォルダ1番" is 7 characters for i up to 9 and 8 characters from 10 on. That gives 9×7 + 5×8 =
  // 103, plus "C:" and "\説明書.txt", 113 characters in all.
  for (int i = 1; i <= 14; ++i) deep += "\\フォルダ" + std::to_string(i) + "番";
  deep += "\\説明書.txt";
  TStringList paths({deep});
  std::string shownNarrow, shownWide;
  int charsNarrow = 0;
  Run(paths, [&](TFileListDialog& d) {
    shownNarrow = d.List().Item(0);
    // LineChars is the character count the list holds at its current width. ShortenPath with that
    // maximum must give the same text the list shows.
    charsNarrow = d.LineChars();
    // At 1200 wide the list holds the whole path, so the item is shown unshortened.
    SetWindowPos(d.Handle(), nullptr, 0, 0, 1200, 315, SWP_NOMOVE | SWP_NOZORDER);
    Drain();
    shownWide = d.List().Item(0);
  });
  EXPECT_GT(charsNarrow, 10);
  EXPECT_EQ(shownNarrow, ShortenPath(deep, charsNarrow));
  // rfind with position 0 tests only the prefix, so this passes exactly when the text starts with
  // "C:\...\".
  EXPECT_EQ(shownNarrow.rfind("C:\\...\\", 0), 0u) << shownNarrow;
  EXPECT_EQ(shownWide, deep) << "wide enough for the whole path";
}

TEST_F(FileListDialogTest, ScreenshotJapaneseNames) {
  TStringList paths({"C:\\Users\\山田\\デスクトップ\\議事録.txt", "C:\\Program Files\\表計算ソフト\\表計算.exe",
                     "D:\\写真\\2026年\\旅行\\", "C:\\Users\\山田\\ドキュメント\\とても長い名前のフォルダ\\"
                     "さらに長い名前のフォルダ\\報告書.doc"});
  Run(paths, [&](TFileListDialog& d) {
    ClickItemBox(d, 2);
    OfferScreenshot(d.Handle(), "editor-file-list");
  });
}

class ProgressDialogTest : public DialogTest {
 protected:
  // The keyword manager is built on these folders. The recording processor given in Run ignores
  // it.
  ProgressDialogTest() : store("C:\\nowhere\\Items", "C:\\nowhere") {}
  struct TCall {
    std::string command, showDialog, status;
  };
  // Runs the dialog; during(i) runs inside the processor for path i, after(d)
  // once the dialog is idle after the loop.
  void Run(const TStringList& paths, const std::function<void(TProgressDialog&, int)>& during,
           const std::function<void(TProgressDialog&)>& after) {
    // The processor lambda captures this by reference and reads the dialog's status through it. It
    // is set at 389, after construction and before Execute.
    TProgressDialog* running = nullptr;
    auto modal = app->OnModal.Add([&](ui::TForm& f) {
      auto& d = dynamic_cast<TProgressDialog&>(f);
      // The loop runs from inside this modal loop; wait for it to end.
      for (int i = 0; i < 500 && d.Running() && d.ModalResult() == 0; ++i) {
        app->ProcessMessages();
        Sleep(5);
      }
      Drain();
      // A stopped dialog closes itself. after runs only when the dialog is still open, and Esc
      // then closes it if after did not.
      if (d.ModalResult() == 0) {
        after(d);
        if (d.ModalResult() == 0) Keys("{Esc}");
      }
    });
    TProgressDialog dialog(&form, [&](TStringList& request, TKeyWordManager&) {
      // Each call records the request's unescaped Command, its ShowDialog value, and the status
      // caption shown while that path is being processed.
      calls.push_back({TStringIni::UnescapeValue(request.Value("Command")), request.Value("ShowDialog"), running->Status().Caption()});
      // The index is zero-based: calls already holds the current path's entry, so its size minus
      // one is that path's position.
      during(*running, static_cast<int>(calls.size()) - 1);
    });
    running = &dialog;
    dialog.Execute(paths, request, store);
    aborted = dialog.Aborted();
    complete = dialog.Complete();
  }
  TKeyWordManager store;
  TStringList request;
  std::vector<TCall> calls;
  bool aborted = false, complete = false;
};

TEST_F(ProgressDialogTest, EveryPathIsRegisteredInTurnAndTheEndIsShown) {
  request.SetValue("Action", "New");
  TStringList paths({"C:\\docs\\a.txt", "C:\\data\\", "C:\\ソフト\\表.exe"});
  std::string status, title, button;
  int position = -1, max = -1;
  Run(paths, [](TProgressDialog&, int) {},
      [&](TProgressDialog& d) {
        status = d.Status().Caption();
        title = d.Caption();
        button = d.CloseButton().Caption();
        position = d.Bar().Position();
        max = d.Bar().Max();
        OfferScreenshot(d.Handle(), "editor-progress-done");
      });
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].command, "C:\\docs\\a.txt");
  // The request sent for each path has ShowDialog set to "0".
  EXPECT_EQ(calls[0].showDialog, "0");
  EXPECT_EQ(calls[0].status, "a.txtを登録中...(1/3)");
  // A folder path with a trailing delimiter, "C:\data\", is named by its last folder, "data".
  EXPECT_EQ(calls[1].status, "dataを登録中...(2/3)");
  EXPECT_EQ(calls[2].status, "表.exeを登録中...(3/3)");
  EXPECT_EQ(status, "登録完了(3個のアイテム追加)!");
  EXPECT_EQ(title, "登録完了");
  EXPECT_EQ(button, "完了");
  EXPECT_EQ(position, 3);
  EXPECT_EQ(max, 3);
  EXPECT_EQ(request.Value("Action"), "New") << "the rest of the request goes with every path";
  EXPECT_TRUE(complete);
}

TEST_F(ProgressDialogTest, TheStopButtonEndsAfterThePathAtHand) {
  TStringList paths({"C:\\1.txt", "C:\\2.txt", "C:\\3.txt", "C:\\4.txt", "C:\\5.txt"});
  std::string buttonWhileRunning;
  Run(paths,
      [&](TProgressDialog& d, int i) {
        // Stop is clicked only while the second path (index 1) is being processed. The dialog then
        // has up to 200 × 5 ms, 1 s, to report Aborted.
        if (i != 1) return;
        buttonWhileRunning = d.CloseButton().Caption();
        RECT r = {};
        GetClientRect(d.CloseButton().Handle(), &r);
        ClickAt(d.CloseButton().Handle(), r.right / 2, r.bottom / 2);
        for (int n = 0; n < 200 && !d.Aborted(); ++n) {
          app->ProcessMessages();
          Sleep(5);
        }
      },
      [](TProgressDialog&) { ADD_FAILURE() << "a stopped dialog closes"; });
  EXPECT_EQ(buttonWhileRunning, "中断");
  // Two calls: the first path, and the second, during which Stop was clicked. Paths 3 to 5 are
  // never sent.
  EXPECT_EQ(calls.size(), 2u) << "the paths before the stop stay registered";
  EXPECT_TRUE(aborted);
  EXPECT_FALSE(complete);
}

TEST_F(ProgressDialogTest, ComingBackToTheDialogRegistersNothingAgain) {
  TStringList paths({"C:\\a.txt", "C:\\b.txt"});
  Run(paths, [](TProgressDialog&, int) {},
      [&](TProgressDialog& d) {
        // Hidden and shown again, and activated again, as after a box or a switch.
        d.Hide();
        Drain();
        d.Show();
        SetForegroundWindow(d.Handle());
        Drain();
        // Messages keep being pumped for about 100 ms, so any restart of the run caused by showing
        // or activating the dialog again would reach the processor and raise the count above 2.
        for (int i = 0; i < 20; ++i) {
          app->ProcessMessages();
          Sleep(5);
        }
      });
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace

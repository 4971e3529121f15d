// The icon chooser as a real modal dialog under Wine: keys typed with
// SendInput, the icon view read back, the file dialog through its handler and
// once for real, a drop, and another program taking the foreground. Fixtures:
// a library with five icons (and a copy named .cpl), an icon file, a broken
// one, all in a temp icons folder, and a store whose keyword icons names it.
#include "editor/commands/IconChooser.h"

#include <windows.h>

#include <dlgs.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <functional>

#include "core/files/File_Paths.h"
#include "core/text/Sjis.h"
#include "tests/support/RealInput.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiFixture.h"
#include "ui/dialogs/DialogHook.h"
#include "ui/dialogs/Dialogs.h"

namespace {

// Drives the icon chooser as a real modal dialog and checks what it lists and hands back. The
// fixture copies sample files into a temporary icons folder, writes a keyword entry whose Command
// names that folder, and points the shared icons directory at it, restoring it in TearDown. Each
// test builds a dialog, sets IconFile and IconIndex and calls Run. Run's act runs from the OnModal
// event once the dialog holds the foreground; it types real keys or posts messages and reads the
// icon view, and the test then checks Execute's result and the fields. One test drives the
// background loader alone through a message-only window.
class ChangeIconTest : public UiTest {
 protected:
  TempDir td;
  std::string icons = td / "Icons";
  std::string items = td / "Items";
  // Declared after td, icons and items because members are initialised in declaration order, and
  // store is built from the items folder and a main path under the same temp dir.
  TKeyWordManager store{items, td / "Main"};
  // Holds the icons directory as it was before SetUp, so TearDown can put the process-wide setting
  // back for later tests.
  std::string oldIconsDir;

  void SetUp() override {
    UiTest::SetUp();
    CreateDirectoryA(icons.c_str(), nullptr);
    CreateDirectoryA(items.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(QV_ICON_DLL, (icons + "\\five.dll").c_str(), FALSE));
    // The .cpl copy has the same icons under a control-panel extension, which the dialog lists yet
    // refuses as a choice.
    ASSERT_TRUE(CopyFileA(QV_ICON_DLL, (icons + "\\five.cpl").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(QV_EDITOR_FIXTURES "/circle.ico", (icons + "\\circle.ico").c_str(), FALSE));
    // A file with an .ico name that exists but holds only text, so the dialog meets an unreadable
    // icon.
    WriteTextFile(icons + "\\broken.ico", "no icon here");
    // Defines the keyword icons, which the completion tests type as their first segment;
    // backslashes in the folder are doubled in the Command field, e.g. C:\t\Icons is written
    // C:\\t\\Icons.
    WriteTextFile(items + "\\%.vane",
                  "icons\tType=0\tCommand=" + sjis::ReplaceAll(icons, "\\", "\\\\") + "\tIsDir=1\r\n");
    oldIconsDir = FilePathsInstance().IconsDir;
    // The tests that type %Icondir expect it to reach the temp icons folder, and Browse expects to
    // open there, so the shared setting is pointed at it.
    FilePathsInstance().IconsDir = icons;
    // The pointer away from the dialog: over the popup it would pick rows.
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  }
  void TearDown() override {
    // Restores the shared setting and drops any file dialog handler a test installed, before the
    // base teardown.
    FilePathsInstance().IconsDir = oldIconsDir;
    ui::SetFileDialogHandler(nullptr);
    UiTest::TearDown();
  }

  // Runs the dialog; act runs once it is up and in front. A dialog that act
  // left open is closed with Esc, twice where the first closed the file box's
  // completion list.
  bool Run(TChangeIconDialog& d, const std::function<void()>& act) {
    // Stays false if the dialog never reached OnModal, so the EXPECT after Execute catches an act
    // that never ran.
    bool acted = false;
    // The subscription lives for Run's length; the handler ignores any other form that goes modal
    // meanwhile.
    auto modal = app->OnModal.Add([&](ui::TForm& f) {
      if (&f != &d) return;
      // Keys sent before the dialog is in front would reach another window, so act waits for the
      // foreground first.
      ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == d.Handle(); }));
      Drain();
      act();
      acted = true;
      Drain();
      for (int i = 0; i < 2 && d.ModalResult() == 0; ++i) Keys("{Esc}");
    });
    // Runs the modal loop that fires OnModal; it returns only once act or the Esc presses have
    // closed the dialog.
    const bool chosen = d.Execute();
    EXPECT_TRUE(acted);
    return chosen;
  }
  // Sends the script as real input through TypeSeen, passing Drain as the callback it runs so the
  // dialog handles what was typed.
  void Keys(const std::string& script) { realinput::TypeSeen(script, [this] { Drain(); }); }
  // Turns of the loop until idle ran once (the actions' updates), without waiting.
  void Idle() {
    // Counts calls of the idle handler; the loop turns HandleMessageOrIdle until it has run at
    // least once, so action updates such as the OK button's enabled state are applied.
    int idles = 0;
    auto busy = app->OnIdle.Add([&](bool& done) {
      ++idles;
      done = false;
    });
    while (idles < 1) app->HandleMessageOrIdle();
  }
  void AltKey(WORD key) {
    // Alt plus the key as real input reaches the dialog's accelerator; Drain lets its handler run
    // before the caller reads state.
    Type({VK_MENU, key});
    Drain();
  }
};

TEST_F(ChangeIconTest, ALibraryShowsItsIconsWithTheGivenOneSelected) {
  struct Case {
    int given, selected;
  } cases[] = {{0, 0}, {3, 3}, {7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    TChangeIconDialog d;
    d.IconFile = icons + "\\five.dll";
    d.IconIndex = c.given;
    int count = -1, images = -1, selected = -1;
    const bool chosen = Run(d, [&] {
      count = d.IconView().Count();
      images = d.Images().Count();
      selected = d.IconView().ItemIndex();
      // Tab moves focus from the file box to the icon view before Enter presses OK.
      Keys("{Tab}{Enter}");
    });
    EXPECT_EQ(count, 5);
    EXPECT_EQ(images, 5);
    EXPECT_EQ(selected, c.selected);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(d.IconIndex, c.selected);
    EXPECT_EQ(d.IconFile, icons + "\\five.dll");
  }
}

TEST_F(ChangeIconTest, ArrowsChooseAnotherIcon) {
  TChangeIconDialog d;
  d.IconFile = icons + "\\five.dll";
  d.IconIndex = 1;
  // From index 1, two Right presses in the icon view land on 3.
  const bool chosen = Run(d, [&] { Keys("{Tab}{Right}{Right}{Enter}"); });
  EXPECT_TRUE(chosen);
  EXPECT_EQ(d.IconIndex, 3);
}

TEST_F(ChangeIconTest, ATypedPathCompletesThroughAKeywordAndIsKeptAsTyped) {
  TChangeIconDialog d;
  d.SetManager(&store, nullptr);
  int count = -1;
  std::string completed;
  const bool chosen = Run(d, [&] {
    // Typing stops inside the file name under the keyword; completion fills in the rest from the
    // keyword's folder.
    Keys("icons\\five.d");
    completed = d.FileBox().Text();
    PumpUntil([&] { return d.IconView().Count() == 5; });  // read off the window's thread
    count = d.IconView().Count();
    Keys("{Tab}{Enter}");
  });
  EXPECT_EQ(completed, "icons\\five.dll");  // completed inline from the keyword's folder
  EXPECT_EQ(count, 5);
  EXPECT_TRUE(chosen);
  // The keyword form is kept rather than the expanded folder path.
  EXPECT_EQ(d.IconFile, "icons\\five.dll");
}

TEST_F(ChangeIconTest, ClosingTakesTheCandidatesAway) {
  TChangeIconDialog d;
  d.SetManager(&store, nullptr);
  bool popup = false;
  const bool chosen = Run(d, [&] {
    Keys("icons\\ci");
    popup = d.FileBox().List().Visible();
    // One Esc with the list open; Run sends more only while the dialog is still open.
    Keys("{Esc}");
  });
  EXPECT_TRUE(popup);
  EXPECT_FALSE(chosen);
  EXPECT_FALSE(d.FileBox().List().Visible());
  // A cancelled dialog leaves IconFile as it was given, here empty.
  EXPECT_EQ(d.IconFile, "");
}

TEST_F(ChangeIconTest, TheIconsFolderNameIsKeptAsTyped) {
  TChangeIconDialog d;
  int count = -1;
  const bool chosen = Run(d, [&] {
    Keys("%Icondir\\circle.ico");
    count = d.IconView().Count();
    Keys("{Tab}{Enter}");
  });
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(chosen);
  // The mixed-case %Icondir prefix is kept exactly as typed.
  EXPECT_EQ(d.IconFile, "%Icondir\\circle.ico");
  EXPECT_EQ(d.IconIndex, 0);
}

TEST_F(ChangeIconTest, TheListFollowsTheTypingAndOKTakesTheTypedFile) {
  struct Case {
    const char* typed;
    bool waitForIcons;
    int listed;
  } cases[] = {
      // The icons come once the typing rests; the next file's replace them.
      {"%Icondir\\five.dll", true, 5},
      // OK at once: the icons are read for it if they have not come yet.
      {"%Icondir\\five.dll{Tab}{Enter}", false, 5},
      {"%Icondir\\circle.ico", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TChangeIconDialog d;
    int listed = -1;
    const bool chosen = Run(d, [&] {
      Keys(c.typed);
      if (c.waitForIcons) EXPECT_TRUE(PumpUntil([&] { return d.IconView().Count() == c.listed; }));
      listed = d.IconView().Count();
      // In the second case the typed Enter has already closed the dialog, so OK is pressed only
      // while ModalResult is still 0.
      if (d.ModalResult() == 0) Keys("{Tab}{Enter}");
    });
    EXPECT_EQ(listed, c.listed);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(d.IconIndex, 0);
    // StartsWith because the second case's script ends in {Tab}{Enter}, which is no part of the
    // file name.
    EXPECT_TRUE(sjis::StartsWith(c.typed, d.IconFile)) << d.IconFile;
  }
}

// The loader on its own: only the newest request is taken. Its notices are
// kept by a window of this thread.
TEST_F(ChangeIconTest, TheLoaderHandsOverTheNewestRequestOnly) {
  // Posted to the window when a request finishes; its WPARAM carries the request number that Take
  // is given.
  constexpr UINT kDone = WM_APP + 1;
  // Static so the captureless window procedure, a plain function pointer, can reach it.
  static std::vector<WPARAM> notices;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg == kDone) notices.push_back(wp);
    return DefWindowProcA(w, msg, wp, lp);
  };
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QvIconLoaderNotices";
  RegisterClassA(&wc);
  // HWND_MESSAGE makes a message-only window: never shown, yet it receives the posted notices on
  // this thread.
  HWND window = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
  ASSERT_TRUE(window);
  {
    // Scoped so the loader is destroyed before the window it posts to.
    icon_list::TLoader loader(window, kDone, 32);
    // none.dll does not exist: requested last it yields an empty set (0 images), requested first
    // it is superseded by five.cpl (5).
    struct Case {
      std::vector<std::string> files;  // requested in turn; the last one counts
      int images;
    } cases[] = {
        {{icons + "\\five.dll"}, 5},
        {{icons + "\\five.dll", icons + "\\none.dll"}, 0},
        {{icons + "\\none.dll", icons + "\\five.cpl"}, 5},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.files.back());
      notices.clear();
      unsigned newest = 0;
      // newest ends as the number of the last Request; no earlier number may be handed images.
      for (const std::string& f : c.files) newest = loader.Request(f);
      EXPECT_TRUE(loader.Pending());
      icon_list::TImages taken;
      EXPECT_TRUE(PumpUntil([&] {
        for (WPARAM n : notices) {
          // The test expects images only for the newest request's notice and an empty result for
          // any older one.
          icon_list::TImages images = loader.Take(n);
          EXPECT_TRUE(!images || n == newest) << "an older request was handed over";
          if (images) taken = std::move(images);
        }
        notices.clear();
        return taken != nullptr;
      }));
      ASSERT_TRUE(taken);
      EXPECT_EQ(taken->Count(), c.images);
      // Once the newest result has been taken nothing is pending.
      EXPECT_FALSE(loader.Pending());
    }
    loader.Request(icons + "\\five.dll");
    // Cancel drops an outstanding request that was never taken.
    loader.Cancel();
    EXPECT_FALSE(loader.Pending());
  }
  DestroyWindow(window);
}

TEST_F(ChangeIconTest, NoIconToShowLeavesOKDisabledAndNothingChosen) {
  // none.ico, none.dll and five.txt do not exist in the folder; broken.ico exists but holds text.
  for (const std::string file : {"%Icondir\\none.ico", "%Icondir\\broken.ico", "%Icondir\\none.dll", "%Icondir\\five.txt"}) {
    SCOPED_TRACE(file);
    TChangeIconDialog d;
    d.IconFile = file;
    int count = -1, result = -1;
    bool okEnabled = true;
    const bool chosen = Run(d, [&] {
      count = d.IconView().Count();
      // Idle runs so the OK button's enabled state has been updated before it is read.
      Idle();
      okEnabled = IsWindowEnabled(d.Control("OKButton").Handle()) != FALSE;
      Keys("{Tab}{Enter}");  // the default button is off
      result = d.ModalResult();
    });
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(result, 0) << "Enter did nothing";
    EXPECT_FALSE(chosen);
    // IconFile keeps the text as given even though nothing was chosen.
    EXPECT_EQ(d.IconFile, file);
  }
}

TEST_F(ChangeIconTest, AControlPanelItemShowsItsIconsButIsRefused) {
  TChangeIconDialog d;
  d.IconFile = "%Icondir\\five.cpl";
  d.IconIndex = 2;
  int count = -1, result = 0;
  const bool chosen = Run(d, [&] {
    count = d.IconView().Count();
    Keys("{Tab}{Enter}");
    result = d.ModalResult();
  });
  EXPECT_EQ(count, 5);
  // OK closes with IDOK, yet Execute returns false and IconFile and IconIndex stay as given.
  EXPECT_EQ(result, IDOK) << "OK closes the dialog";
  EXPECT_FALSE(chosen);
  EXPECT_EQ(d.IconFile, "%Icondir\\five.cpl");
  EXPECT_EQ(d.IconIndex, 2);
}

TEST_F(ChangeIconTest, BrowseOpensInTheIconsFolderWithTopMostOffMeanwhile) {
  ui::TFileDialogRequest asked;
  bool topMostMeanwhile = true;
  TChangeIconDialog d;
  ui::SetFileDialogHandler([&](ui::TFileDialogRequest& r) {
    asked = r;
    // Read while the file dialog is up: the chooser's stay-on-top is expected off for its length
    // and back on after.
    topMostMeanwhile = d.StayOnTop();

    r.FileName = icons + "\\five.dll";
    return true;
  });
  d.IconFile = "%Icondir\\circle.ico";
  bool topMostBefore = false, topMostAfter = false;
  int count = -1;
  Run(d, [&] {
    AltKey('Z');  // keep the dialog in front
    topMostBefore = d.StayOnTop();
    AltKey('B');
    topMostAfter = d.StayOnTop();
    count = d.IconView().Count();
  });
  EXPECT_TRUE(topMostBefore);
  EXPECT_FALSE(topMostMeanwhile);
  EXPECT_TRUE(topMostAfter);
  EXPECT_EQ(asked.Owner, d.Handle());
  EXPECT_EQ(asked.Filter, kIconFileFilter);
  // The initial folder is the icons path with a trailing backslash.
  EXPECT_EQ(asked.InitialDir, icons + "\\");
  // The chosen name goes into the file box as the full path, not in %Icondir form.
  EXPECT_EQ(d.FileBox().Text(), icons + "\\five.dll");
  EXPECT_EQ(count, 5);
}

TEST_F(ChangeIconTest, BrowseWithTheRealFileDialog) {
  TChangeIconDialog d;
  d.IconFile = "%Icondir\\circle.ico";
  int dialogs = 0;
  std::string title;
  ui::TDialogHook hook([&](HWND dialog) {
    ++dialogs;
    // The file name box (a combo box with an edit) takes the name; OK opens it.
    SetDlgItemTextA(dialog, cmb13, (icons + "\\five.dll").c_str());
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  });
  int count = -1;
  Run(d, [&] {
    AltKey('B');
    count = d.IconView().Count();
  });
  EXPECT_EQ(dialogs, 1);
  // The path the real dialog put back is compared ignoring case.
  EXPECT_TRUE(sjis::EqualsIgnoreCase(d.FileBox().Text(), icons + "\\five.dll")) << d.FileBox().Text();
  EXPECT_EQ(count, 5);
}

TEST_F(ChangeIconTest, ADroppedFileBecomesTheText) {
  TChangeIconDialog d;
  d.IconFile = "%Icondir\\circle.ico";
  int count = -1;
  Run(d, [&] {
    // What the shell hands over for one dropped file.
    const std::string file = icons + "\\five.dll";
    // GHND gives zeroed memory: the two extra bytes stay zero, ending the one name and then the
    // list, and fWide stays zero so the name is read as ANSI.
    HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + file.size() + 2);
    auto* df = static_cast<DROPFILES*>(GlobalLock(drop));
    // pFiles is the offset from the start of the structure to the first name.
    df->pFiles = sizeof(DROPFILES);
    memcpy(reinterpret_cast<char*>(df) + sizeof(DROPFILES), file.c_str(), file.size());
    GlobalUnlock(drop);
    PostMessageA(d.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    Drain();
    count = d.IconView().Count();
  });
  EXPECT_EQ(d.FileBox().Text(), icons + "\\five.dll");
  EXPECT_EQ(count, 5);
}

TEST_F(ChangeIconTest, AnotherProgramInFrontLeavesTheDialogTopMost) {
  TChangeIconDialog d;
  d.IconFile = "%Icondir\\five.dll";
  bool topMostBefore = true, topMost = false;
  HWND front = nullptr, foreground = nullptr;
  Run(d, [&] {
    // Stay-on-top is turned off first, so the later check shows the dialog setting it again once
    // another program is in front.
    d.SetStayOnTop(false);
    topMostBefore = d.StayOnTop();
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // CreateProcessA may write into its command line, so it gets a writable array.
    char cmd[] = QV_FRONT_WINDOW_EXE;
    ASSERT_TRUE(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_TRUE(PumpUntil([&] {
      front = FindWindowA("QvFrontWindow", nullptr);
      // Waits until the other program's window is in front and this application is no longer
      // active.
      return front && GetForegroundWindow() == front && !app->Active();
    }));
    Drain();
    topMost = d.StayOnTop();
    foreground = GetForegroundWindow();
    // Closes the other program and waits for it, then brings the dialog back to the foreground so
    // Run's Esc presses reach it.
    PostMessageA(front, WM_CLOSE, 0, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    SetForegroundWindow(d.Handle());
    PumpUntil([&] { return GetForegroundWindow() == d.Handle(); });
  });
  EXPECT_FALSE(topMostBefore);
  EXPECT_TRUE(topMost);
  EXPECT_EQ(foreground, front);
}

// The picture: the library's icons under the Japanese labels (tests/support/editor-screenshot.sh).
TEST_F(ChangeIconTest, ScreenshotTheChooser) {
  char shots[MAX_PATH] = {};
  // Runs only when a shot folder is given through the environment.
  if (!GetEnvironmentVariableA("QV_SHOT_DIR", shots, sizeof shots)) GTEST_SKIP() << "QV_SHOT_DIR not set";
  TChangeIconDialog d;
  d.SetManager(&store, nullptr);
  d.IconFile = "icons\\five.dll";
  d.IconIndex = 2;
  Run(d, [&] {
    RECT r = {};
    GetWindowRect(d.Handle(), &r);
    const std::string base = std::string(shots) + "\\";
    // Writes the window's size and position as WIDTHxHEIGHT+LEFT+TOP, e.g. 400x300+100+80, to a
    // .ready file, then waits for a .done file before the dialog is closed.
    WriteTextFile(base + "editor-icon-chooser.ready", std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) +
                                                   "+" + std::to_string(r.left) + "+" + std::to_string(r.top));
    EXPECT_TRUE(PumpUntil([&] { return GetFileAttributesA((base + "editor-icon-chooser.done").c_str()) != INVALID_FILE_ATTRIBUTES; }));
  });
}

}  // namespace

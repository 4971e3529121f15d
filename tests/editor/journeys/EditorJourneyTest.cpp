// The launcher and the editor of the install layout together, as a person
// uses them: a word that names no keyword and Enter bring up the editor's
// new-keyword dialogs; what is OK'd there is saved, the launcher reloads and
// runs it.
#include "tests/launcher/LauncherJourneyFixture.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cctype>

#include "core/text/Sjis.h"
#include "tests/support/Pixels.h"

namespace {

class EditorJourney : public LauncherJourney {
 protected:
  void SetUp() override {
    LauncherJourney::SetUp();
    ASSERT_TRUE(CopyFileA(QV_EDITOR_EXE, (dir / "Files\\QVEditor.exe").c_str(), FALSE));
    Settings("");
  }
  // The editor's window of that caption, once it is shown and in front.
  HWND EditorWindow(const char* caption) { return FrontWindow(caption); }
  // Lets the editor's window take what was typed before the next key.
  static void Settle(HWND w) { WaitUntilHandled(w); }
  void TypeInto(HWND w, const std::string& script) { realinput::TypeHeld(script, [w] { Settle(w); }); }
  std::string Items() const { return Read(user + "\\Items\\%.vane"); }
  // Starts the editor of the install folder; it ends with the test.
  HANDLE StartEditor(const std::string& args) {
    return StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\" " + args);
  }
  // A child window of w (at any depth) whose text is text.
  static bool HasChildText(HWND w, const std::string& text) {
    struct TFind {
      const std::string* text;
      bool found = false;
    } find{&text};
    EnumChildWindows(
        w,
        [](HWND child, LPARAM p) -> BOOL {
          auto* f = reinterpret_cast<TFind*>(p);
          char buffer[256] = {};
          SendMessageTimeoutA(child, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_BLOCK, 2000,
                              nullptr);
          f->found = *f->text == buffer;
          return !f->found;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
  }

  // Its dialogs, or its application window, which stays a moment after them
  // while the editor saves and tells the launcher (and may take the front).
  bool EditorRuns() const {
    return FindWindowA(nullptr, "新規作成 - 種類を選択") || FindWindowA(nullptr, "通常コマンド設定") ||
           FindWindowA("QvApplication", "キーワードの編集");
  }
};

TEST_F(EditorJourney, AnUnknownWordBecomesAKeywordThatRunsAfterTheReload) {
  const std::string recorder = dir / "rec_new\\rec.exe";
  fileio::ForceDirectories(dir / "rec_new");
  ASSERT_TRUE(CopyFileA(QV_FAKE_EDITOR_EXE, recorder.c_str(), FALSE));
  Start();
  Type("recnew{Enter}");

  HWND kind = EditorWindow("新規作成 - 種類を選択");
  ASSERT_TRUE(kind) << "the kind dialog did not come up in front: " << Describe(GetForegroundWindow());
  // 通常コマンド is the first kind.
  TypeInto(kind, "{Home}{Enter}");

  HWND dialog = EditorWindow("通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  // The link box, by its label's access key; then the recorder's path.
  realinput::Chord({VK_MENU, 'L'});
  Settle(dialog);
  TypeInto(dialog, recorder);
  realinput::Chord({VK_SHIFT, VK_RETURN});

  ASSERT_TRUE(WaitFor([&] { return !EditorRuns(); })) << "the editor stays";
  ASSERT_TRUE(WaitFor([&] { return Items().find("recnew\t") != std::string::npos; })) << Items();
  // The link box completes paths in the case the file system gives them.
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  EXPECT_NE(lower(Items()).find(lower(sjis::ReplaceAll(recorder, "\\", "\\\\"))), std::string::npos) << Items();
  ASSERT_TRUE(WaitFor([&] { return Log().find("/ReLoad") != std::string::npos; })) << "no reload notice";

  Idle();
  if (IsWindowVisible(window)) {
    Type("{Esc}");
    ExpectHidden();
  }
  CallUp();
  Type("recnew{Enter}");
  EXPECT_TRUE(WaitFor([&] { return fileio::FileExists(dir / "rec_new\\args.txt"); })) << "the new keyword did not run";
}

TEST_F(EditorJourney, EscInTheKindDialogSavesNothing) {
  WriteTextFile(user + "\\Items\\%.vane", "other\tType=0\tCommand=x.exe\r\n");
  Start();
  Type("nothing{Enter}");
  HWND kind = EditorWindow("新規作成 - 種類を選択");
  ASSERT_TRUE(kind) << Describe(GetForegroundWindow());
  TypeInto(kind, "{Esc}");
  ASSERT_TRUE(WaitFor([&] { return !EditorRuns(); }));
  Sleep(300);
  EXPECT_EQ(Items(), "other\tType=0\tCommand=x.exe\r\n");
}

TEST_F(EditorJourney, EnterOnTheEmptyBoxOpensTheKeywordManager) {
  WriteTextFile(user + "\\Items\\%.vane", "道具\tType=5\r\n");
  WriteTextFile(user + "\\Items\\%道具.vane", "メモ\tType=0\tCommand=notepad.exe\r\n");
  Start();
  Type("{Enter}");
  HWND manager = EditorWindow("キーワードマネージャ");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  char cls[32] = {};
  GetClassNameA(manager, cls, sizeof cls);
  EXPECT_STREQ(cls, "TRZEditorMain");
  HWND tree = FindWindowExA(manager, nullptr, "SysTreeView32", nullptr);
  ASSERT_TRUE(tree);
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 2) << "the group and its keyword";
  TypeInto(manager, "{Esc}");
  EXPECT_TRUE(WaitFor([&] { return !FindWindowA("TRZEditorMain", nullptr); })) << "Esc closes it";
}

TEST_F(EditorJourney, AWholePathTypedIntoTheLinkBoxIsTakenWithEnterAndTheDialogClosesWithTheNext) {
  WriteTextFile(user + "\\Items\\%.vane", "memo\tType=0\tCommand=C:\\\\windows\\\\winhlp32.exe\r\n");
  ASSERT_TRUE(StartEditor("Action=Edit KeyWord=memo"));
  HWND dialog = EditorWindow("通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  // The link box by its label's access key, emptied, and a whole file's path.
  realinput::Chord({VK_MENU, 'L'});
  Settle(dialog);
  // Typed again when a key came out wrong: under load Wine now and then takes
  // the keyboard's state from the display when the popup shows, and a Shift
  // sent as input is lost.
  const std::string path = "C:\\windows\\notepad.exe";
  for (int attempt = 0; attempt < 3 && !HasChildText(dialog, path); ++attempt) {
    TypeInto(dialog, "{End}");
    realinput::Chord({VK_SHIFT, VK_HOME});
    TypeInto(dialog, "{Del}" + path);
  }
  ASSERT_TRUE(HasChildText(dialog, path));
  DWORD editor = 0;
  GetWindowThreadProcessId(dialog, &editor);
  const HWND popup = realinput::ShownWindow(editor, "ListBox");
  EXPECT_TRUE(popup) << "the popup lists the file";
  TypeInto(dialog, "{Enter}");
  EXPECT_FALSE(popup && IsWindowVisible(popup)) << "Enter hides the popup";
  EXPECT_TRUE(IsWindow(dialog)) << "the first Enter is the box's";
  TypeInto(dialog, "{Enter}");
  ASSERT_TRUE(WaitFor([&] { return !EditorRuns(); })) << "the second Enter closes the dialog";
  auto lower = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  EXPECT_NE(lower(Items()).find("command=c:\\\\windows\\\\notepad.exe\t"), std::string::npos) << Items();
}

TEST_F(EditorJourney, ALibraryTypedQuicklyIntoTheIconChooserIsListedSoonAfterTheLastKey) {
  WriteTextFile(user + "\\Items\\%.vane", "memo\tType=0\tCommand=C:\\\\windows\\\\notepad.exe\r\n");
  const std::string library = "C:\\windows\\system32\\shell32.dll";
  const UINT icons = ExtractIconExA(library.c_str(), -1, nullptr, nullptr, 0);
  ASSERT_GT(icons, 100u) << "a library with many icons";
  ASSERT_TRUE(StartEditor("Action=Edit KeyWord=memo"));
  HWND dialog = EditorWindow("通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  realinput::Chord({VK_CONTROL, 'I'});
  HWND chooser = EditorWindow("アイコンの変更");
  ASSERT_TRUE(chooser) << Describe(GetForegroundWindow());
  HWND view = FindWindowExA(chooser, nullptr, "SysListView32", nullptr);
  HWND box = FindWindowExA(chooser, nullptr, "Edit", nullptr);
  ASSERT_TRUE(view && box);
  // The box holds the keyword's program: emptied first.
  TypeInto(chooser, "{End}");
  realinput::Chord({VK_SHIFT, VK_HOME});
  TypeInto(chooser, "{Del}");
  // At a quick typist's pace, without waiting for the editor.
  for (char c : library) {
    realinput::Char(c);
    Sleep(60);
  }
  auto listed = [&] {
    DWORD_PTR count = 0;
    SendMessageTimeoutA(view, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 100, &count);
    return count;
  };
  auto text = [&] {
    char buffer[MAX_PATH] = {};
    SendMessageTimeoutA(box, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer), SMTO_NORMAL, 100, nullptr);
    return std::string(buffer);
  };
  // Painted again only once every key sent before is handled.
  RECT corner = {0, 0, 1, 1};
  InvalidateRect(box, &corner, FALSE);
  // A few seconds, with room for a busy machine: the chooser that read every
  // file the typing passed took twenty.
  EXPECT_TRUE(WaitFor([&] { return !GetUpdateRect(box, nullptr, FALSE) && listed() == icons; }, 8000))
      << listed() << " of " << icons << " icons listed within 8 seconds of the last key";
  EXPECT_TRUE(sjis::EqualsIgnoreCase(text(), library)) << text();
}

TEST_F(EditorJourney, TheLauncherShowsTheProgramsOwnIconForABareProgramNameAsTheEditorDoes) {
  // As the command dialog stores a target typed as a bare program name.
  WriteTextFile(user + "\\Items\\%.vane", "mine\tType=0\tCommand=winemine.exe\tIcon=winemine.exe\r\n");
  char system[MAX_PATH] = {};
  GetSystemDirectoryA(system, MAX_PATH);
  const std::string program = std::string(system) + "\\winemine.exe";
  ASSERT_TRUE(fileio::FileExists(program));
  // The editor's picture of the keyword: the program's first icon.
  HICON own = nullptr, generic = nullptr;
  ASSERT_EQ(ExtractIconExA(program.c_str(), 0, &own, nullptr, 1), 1u);
  SHFILEINFOA info = {};
  SHGetFileInfoA("x.exe", FILE_ATTRIBUTE_NORMAL, &info, sizeof info, SHGFI_ICON | SHGFI_USEFILEATTRIBUTES);
  generic = info.hIcon;
  const COLORREF expected = IconCentre(own, RGB(255, 255, 255));
  ASSERT_EQ(IconCentre(own, RGB(0, 0, 0)), expected) << "the centre of the program's icon is opaque";
  ASSERT_NE(IconCentre(generic, RGB(255, 255, 255)), expected) << "the program's icon differs from the shell's";
  DestroyIcon(own);
  DestroyIcon(generic);

  Start();
  Type("mine");
  HWND picture = FindWindowExA(window, nullptr, "TGetTargetExeFile", nullptr);
  ASSERT_TRUE(picture && IsWindowVisible(picture));
  RECT r = {};
  GetWindowRect(picture, &r);
  COLORREF shown = CLR_INVALID;
  EXPECT_TRUE(WaitFor([&] {
    HDC screen = GetDC(nullptr);
    shown = GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ReleaseDC(nullptr, screen);
    return shown == expected;
  })) << std::hex << "shown " << shown << ", the program's icon " << expected;
}

// A box of the editor's with that caption, shown and in front.
HWND FrontBox(const char* caption) {
  HWND w = nullptr;
  WaitFor([&] {
    w = FindWindowA("#32770", caption);
    return w && IsWindowVisible(w) && GetForegroundWindow() == w;
  });
  return w;
}

void ClickButton(HWND parent, const char* text) {
  HWND button = FindWindowExA(parent, nullptr, "Button", text);
  for (HWND child = nullptr; !button && (child = FindWindowExA(parent, child, nullptr, nullptr));)
    button = FindWindowExA(child, nullptr, "Button", text);
  ASSERT_TRUE(button) << text;
  RECT r;
  GetWindowRect(button, &r);
  realinput::PointerTo({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
}

TEST_F(EditorJourney, AFirstRunGoesThroughTheSettingsWindowAndBringsTheLauncherBack) {
  // No user data at all: the launcher hands the first run to the editor.
  RemoveDirectoryA((user + "\\Items").c_str());
  RemoveDirectoryA((user + "\\Icons").c_str());
  DeleteFileA((user + "\\quorvane.ini").c_str());
  for (const char* shipped : {"Items", "Icons"}) fileio::ForceDirectories(dir / ("Files\\" + std::string(shipped)));
  WriteTextFile(dir / "Files\\Items\\%.vane", "shipped\tType=0\tCommand=x.exe\r\n");
  WriteTextFile(dir / "Files\\shortcut.txt", "");
  WriteTextFile(dir / "Files\\quorvane.ini", "version=150103\r\n");
  StartProcess();

  HWND first = FrontBox("quorvane");
  ASSERT_TRUE(first) << "no first-run box: " << Describe(GetForegroundWindow());
  realinput::Type("{Enter}");
  HWND settings = EditorWindow("quorvaneの設定");
  ASSERT_TRUE(settings) << Describe(GetForegroundWindow());
  EXPECT_TRUE(fileio::FileExists(user + "\\Items\\%.vane")) << "the shipped keywords were copied";
  EXPECT_TRUE(fileio::FileExists(user + "\\quorvane.ini"));
  ClickButton(settings, "OK");

  HWND hint = FrontBox("quorvane");
  ASSERT_TRUE(hint) << Describe(GetForegroundWindow());
  realinput::Type("{Enter}");
  HWND launcher = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    launcher = FindWindowA("TZMRTMain", "quorvanemain");
    return launcher && IsWindowVisible(launcher) && GetForegroundWindow() == launcher;
  })) << "the launcher did not come up in front: " << Describe(GetForegroundWindow());
  window = launcher;
}

TEST_F(EditorJourney, ASecondSettingsStartShowsTheNamedPageInTheRunningWindow) {
  ASSERT_TRUE(StartEditor("/setting"));
  HWND settings = EditorWindow("quorvaneの設定");
  ASSERT_TRUE(settings) << Describe(GetForegroundWindow());
  HANDLE second = StartEditor("/setting /SelectedNode=基本/呼び出しキー /TabIndex=0");
  ASSERT_TRUE(second);
  EXPECT_EQ(WaitForSingleObject(second, 20000), WAIT_OBJECT_0) << "the second start hands over and ends";
  EXPECT_TRUE(WaitFor([&] { return HasChildText(settings, "  基本 > 呼び出しキー"); })) << "the page's header";
  EXPECT_EQ(FindWindowA("TRZSettingMain", nullptr), settings) << "one settings window";
}

TEST_F(EditorJourney, TheFirstRunsEndTellsTheStartedLauncherToTakeTheFocus) {
  RemoveDirectoryA((user + "\\Items").c_str());
  RemoveDirectoryA((user + "\\Icons").c_str());
  for (const char* shipped : {"Items", "Icons"}) fileio::ForceDirectories(dir / ("Files\\" + std::string(shipped)));
  WriteTextFile(dir / "Files\\shortcut.txt", "");
  ASSERT_TRUE(StartEditor("/setting /new /Debug"));
  HWND first = FrontBox("quorvane");
  ASSERT_TRUE(first) << Describe(GetForegroundWindow());
  realinput::Type("{Enter}");
  HWND settings = EditorWindow("quorvaneの設定");
  ASSERT_TRUE(settings) << Describe(GetForegroundWindow());
  ClickButton(settings, "OK");
  HWND hint = FrontBox("quorvane");
  ASSERT_TRUE(hint) << Describe(GetForegroundWindow());
  realinput::Type("{Enter}");
  const std::string editorLog = dir / "Files\\Debug.txt";
  ASSERT_TRUE(WaitFor([&] { return Read(editorLog).find("SendIngMessage : FocusToMain") != std::string::npos; }))
      << Read(editorLog);
  const std::string log = Read(editorLog);
  const std::string mark = "URZEditorMain.SendIngMessage.MainHandle : ";
  const size_t at = log.rfind(mark);
  ASSERT_NE(at, std::string::npos);
  EXPECT_NE(log.substr(at + mark.size(), 2), "0\r") << "a launcher window was found";
  EXPECT_LT(at, log.rfind("SendIngMessage : FocusToMain"));
  window = FindWindowA("TZMRTMain", "quorvanemain");
  EXPECT_TRUE(window);
}

// The page shown by a window's tab control, read as another program can.
int ShownTab(HWND tabs) { return static_cast<int>(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)); }

// Whether the focus of the window's thread lies inside the window.
bool FocusInside(HWND w) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info) && info.hwndFocus && IsChild(w, info.hwndFocus);
}

// The keyword dialog's pages answer the keys of a property sheet.
TEST_F(EditorJourney, TheKeywordDialogsPagesComeFromTheKeyboard) {
  WriteTextFile(user + "\\Items\\%.vane", "memo\tType=0\tCommand=C:\\\\windows\\\\notepad.exe\r\n");
  WriteTextFile(user + "\\Dialogs.ini", "ShowAdvanced=1\r\n");
  ASSERT_TRUE(StartEditor("Action=Edit KeyWord=memo"));
  HWND dialog = EditorWindow("通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  HWND tabs = FindWindowExA(dialog, nullptr, "SysTabControl32", nullptr);
  ASSERT_TRUE(tabs);
  ASSERT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 3) << "基本, 詳細, 高度な設定";
  ASSERT_EQ(ShownTab(tabs), 0);
  // A person types once a box of the dialog shows the focus.
  ASSERT_TRUE(WaitFor([&] { return FocusInside(dialog); })) << "no control of the dialog has the focus";
  const struct {
    const char* name;
    std::vector<WORD> keys;
    int shown;  // 0 基本(&B), 1 詳細(&S), 2 高度な設定(&H)
  } steps[] = {
      {"Ctrl+Tab", {VK_CONTROL, VK_TAB}, 1},
      {"Ctrl+Tab again", {VK_CONTROL, VK_TAB}, 2},
      {"Ctrl+Tab past the last", {VK_CONTROL, VK_TAB}, 0},
      {"Ctrl+Shift+Tab before the first", {VK_CONTROL, VK_SHIFT, VK_TAB}, 2},
      {"Ctrl+PgUp", {VK_CONTROL, VK_PRIOR}, 1},
      {"Ctrl+PgDn", {VK_CONTROL, VK_NEXT}, 2},
      {"Alt+B", {VK_MENU, 'B'}, 0},
      {"Alt+S", {VK_MENU, 'S'}, 1},
      {"Alt+H", {VK_MENU, 'H'}, 2},
      {"Alt+S once more", {VK_MENU, 'S'}, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    realinput::Chord(step.keys);
    Settle(dialog);
    EXPECT_TRUE(WaitFor([&] { return ShownTab(tabs) == step.shown; }, 2000)) << "page " << ShownTab(tabs);
    EXPECT_TRUE(FocusInside(dialog));
    EXPECT_TRUE(IsWindow(dialog)) << "no key closed the dialog";
  }
}

// The settings window has no tabs: the same keys walk its tree of pages.
TEST_F(EditorJourney, TheSettingsPagesComeFromTheKeyboard) {
  ASSERT_TRUE(StartEditor("/setting"));
  HWND settings = EditorWindow("quorvaneの設定");
  ASSERT_TRUE(settings) << Describe(GetForegroundWindow());
  HWND tree = FindWindowExA(settings, nullptr, "SysTreeView32", nullptr);
  for (HWND child = nullptr; !tree && (child = FindWindowExA(settings, child, nullptr, nullptr));)
    tree = FindWindowExA(child, nullptr, "SysTreeView32", nullptr);
  ASSERT_TRUE(tree);
  auto page = [&] { return SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0); };
  Settle(settings);
  ASSERT_TRUE(WaitFor([&] { return FocusInside(settings); })) << "no control of the window has the focus";
  const LRESULT first = page();
  ASSERT_TRUE(first);
  auto press = [&](std::vector<WORD> keys) {
    realinput::Chord(keys);
    Settle(settings);
    return page();
  };
  const LRESULT next = press({VK_CONTROL, VK_TAB});
  EXPECT_NE(next, first) << "Ctrl+Tab shows the next page";
  EXPECT_EQ(press({VK_CONTROL, VK_SHIFT, VK_TAB}), first) << "Ctrl+Shift+Tab the one before";
  EXPECT_EQ(press({VK_CONTROL, VK_NEXT}), next) << "Ctrl+PgDn as Ctrl+Tab";
  EXPECT_EQ(press({VK_CONTROL, VK_PRIOR}), first) << "Ctrl+PgUp as Ctrl+Shift+Tab";
  EXPECT_TRUE(IsWindowVisible(settings));
}

// A key the launcher holds as a keyword's global hotkey reaches the hotkey
// box of the keyword dialog while it has the focus, and does not run.
TEST_F(EditorJourney, TheHotKeyBoxTakesAKeyTheLauncherHolds) {
  std::string other;
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    other = Recorder(store, "other");
    std::unique_ptr<TKeyWordX> memo = store.NewKeyWord("memo", "", 0);
    memo->SetCommand("C:\\windows\\notepad.exe");
    store.Save();
  }
  WriteTextFile(user + "\\ShortCut.txt", "other\t3\t82\t1\r\n");  // Alt+Ctrl+R, system-wide
  WriteTextFile(user + "\\Dialogs.ini", "ShowAdvanced=1\r\n");
  Start();
  Type("{Esc}");
  ExpectHidden();
  realinput::Chord({VK_CONTROL, VK_MENU, 'R'});
  ASSERT_NE(ArgsOf(other), "(not run)") << "the launcher holds Alt+Ctrl+R";
  fileio::DeleteFileAt(other);

  ASSERT_TRUE(StartEditor("Action=Edit KeyWord=memo"));
  HWND dialog = EditorWindow("通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  realinput::Chord({VK_MENU, 'H'});
  Settle(dialog);
  realinput::Chord({VK_MENU, 'K'});  // the box, by its label's access key
  Settle(dialog);
  realinput::Chord({VK_CONTROL, VK_MENU, 'R'});
  Settle(dialog);
  EXPECT_TRUE(WaitFor([&] { return HasChildText(dialog, "Alt+Ctrl+R"); }, 5000)) << "the box shows the key: " << ControlTexts(dialog);
  Sleep(500);
  EXPECT_FALSE(fileio::FileExists(other)) << "the other keyword ran";
  EXPECT_EQ(GetForegroundWindow(), dialog) << Describe(GetForegroundWindow());
  // Out of the box the key is the launcher's again.
  TypeInto(dialog, "{Esc}");
  ASSERT_TRUE(WaitFor([&] { return !EditorRuns(); }));
  realinput::Chord({VK_CONTROL, VK_MENU, 'R'});
  EXPECT_NE(ArgsOf(other), "(not run)");
}

// Both programs name themselves in their version blocks, which the tray's
// tip and the version window read.
TEST(ProgramVersionBlocks, NameTheProgramAndItsVersion) {
  const struct {
    const char* exe;
    const char* name;
  } programs[] = {{QV_LAUNCHER_EXE, "quorvane.exe"}, {QV_EDITOR_EXE, "QVEditor.exe"}};
  for (const auto& p : programs) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(GetVersionInfoString(p.exe, "OriginalFilename"), p.name);
    EXPECT_EQ(GetVersionInfoString(p.exe, "FileVersion"), "1.0.0.0");
  }
}

}  // namespace

// The installed editor driven from outside as a person and other programs
// drive it, with the data files read back: no dialog, request, window place or
// another process's save costs the user keywords or settings.
#include "tests/launcher/LauncherJourneyFixture.h"

#include <commctrl.h>

#include <map>
#include <string>

#include "core/text/Sjis.h"

namespace {

class EditorDataSafety : public LauncherJourney {
 protected:
  void SetUp() override {
    LauncherJourney::SetUp();
    ASSERT_TRUE(CopyFileA(QV_EDITOR_EXE, (dir / "Files\\QVEditor.exe").c_str(), FALSE));
    Settings("");
    // メモ and the group 道具 (電卓, 時計).
    WriteTextFile(Items(), "メモ\tType=0\tCommand=notepad.exe\r\n道具\tType=5\tComment=工具箱\r\n");
    WriteTextFile(Group(), "電卓\tType=0\tCommand=calc.exe\r\n時計\tType=0\tCommand=clock.exe\r\n");
  }
  std::string Items() const { return user + "\\Items\\%.vane"; }
  std::string Group() const { return user + "\\Items\\%道具.vane"; }
  std::string DialogsIni() const { return user + "\\Dialogs.ini"; }
  std::string HotKeys() const { return user + "\\ShortCut.txt"; }
  static bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

  HANDLE StartEditor(const std::string& args) {
    return StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\" " + args);
  }
  static bool Ended(HANDLE process, DWORD ms = 20000) { return WaitForSingleObject(process, ms) == WAIT_OBJECT_0; }

  // The process's visible top-level window whose caption begins with caption
  // (of the class given, or any), once it is in front.
  static HWND FrontWindow(HANDLE process, const std::string& caption, const char* className = nullptr) {
    struct TFind {
      DWORD pid;
      const std::string* caption;
      const char* className;
      HWND found = nullptr;
    } find{GetProcessId(process), &caption, className};
    HWND front = nullptr;
    WaitFor([&] {
      find.found = nullptr;
      EnumWindows(
          [](HWND w, LPARAM p) -> BOOL {
            auto* f = reinterpret_cast<TFind*>(p);
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            if (pid != f->pid || !IsWindowVisible(w)) return TRUE;
            char text[256] = {}, cls[64] = {};
            GetWindowTextA(w, text, sizeof text);
            GetClassNameA(w, cls, sizeof cls);
            if (f->className && lstrcmpA(cls, f->className) != 0) return TRUE;
            if (std::string(text).rfind(*f->caption, 0) != 0) return TRUE;
            f->found = w;
            return FALSE;
          },
          reinterpret_cast<LPARAM>(&find));
      front = find.found;
      return front && GetForegroundWindow() == front;
    });
    return front;
  }
  // The keyword manager of the editor process, shown and in front.
  static HWND Manager(HANDLE process) { return FrontWindow(process, "キーワードマネージャ", "TRZEditorMain"); }
  // The settings window of an editor started with args.
  HWND StartSettings(const std::string& args, HANDLE& settings) {
    settings = StartEditor(args);
    return settings ? FrontWindow(settings, "quorvaneの設定") : nullptr;
  }
  // The editor started without a request, and its manager.
  HWND StartManager(HANDLE& editor) {
    editor = StartEditor("");
    return editor ? Manager(editor) : nullptr;
  }
  static void Close(HWND window, HANDLE process) {
    PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Ended(process)) << "it stays after closing";
  }
  static void Settle(HWND w) { WaitUntilHandled(w); }
  static void Keys(HWND w, const std::vector<WORD>& chord) {
    realinput::Chord(chord);
    Settle(w);
  }
  // Alt+A on the manager once its Apply button follows the change: the
  // button is enabled on the manager's next idle turn, and Alt+A before it
  // does nothing.
  static void Apply(HWND manager) {
    HWND apply = nullptr;
    for (HWND child = nullptr; !apply && (child = FindWindowExA(manager, child, nullptr, nullptr));)
      apply = FindWindowExA(child, nullptr, "Button", "適用(&A)");
    ASSERT_TRUE(apply);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(apply) != FALSE; })) << "Apply is enabled";
    Settle(manager);
    Keys(manager, {VK_MENU, 'A'});
  }
  // A control of w at any depth by its text.
  static HWND FindChild(HWND w, const std::string& text) {
    struct TFind {
      const std::string* text;
      HWND found = nullptr;
    } find{&text};
    EnumChildWindows(
        w,
        [](HWND child, LPARAM p) -> BOOL {
          auto* f = reinterpret_cast<TFind*>(p);
          char buffer[256] = {};
          GetWindowTextA(child, buffer, sizeof buffer);
          if (*f->text == buffer && IsWindowVisible(child)) f->found = child;
          return !f->found;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
  }
  // A click with the pointer in the middle of the control.
  static void ClickOn(HWND control) {
    RECT r = {};
    GetWindowRect(control, &r);
    realinput::PointerTo({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  }
  // A second start of the editor with a request; it hands it over and ends.
  void Request(const std::string& args) {
    HANDLE second = StartEditor(args);
    ASSERT_TRUE(second);
    ASSERT_TRUE(Ended(second)) << "the second start stays: " << args;
  }
};

// 削除(&X) in the dialog of a new keyword that has no name yet, asked into
// the group 道具: the group and its keywords stay. Before, the dialog asked
// to delete 道具 itself, and Yes deleted it with 電卓 and 時計.
TEST_F(EditorDataSafety, DeleteInTheDialogOfANamelessNewKeywordLeavesItsGroup) {
  const struct {
    const char* args;
    const char* caption;
  } cases[] = {
      {"Action=New Keyword=道具/", "グループ編集"},
      {"Action=New Keyword=道具/ Command=zzz", "通常コマンド設定"},
  };
  const std::string items = Read(Items()), group = Read(Group());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    WriteTextFile(Items(), items);
    WriteTextFile(Group(), group);
    HANDLE editor = StartEditor(c.args);
    ASSERT_TRUE(editor);
    HWND dialog = FrontWindow(editor, c.caption);
    ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
    Keys(dialog, {VK_MENU, 'X'});
    // Should it ask, the user says yes, as in the report.
    if (HWND box = Ended(editor, 500) ? nullptr : FrontWindow(editor, "", "#32770")) {
      ADD_FAILURE() << "a question came up";
      realinput::Type("y");
      Settle(box);
    }
    ASSERT_TRUE(Ended(editor)) << "cancelled, the editor ends";
    EXPECT_EQ(Read(Items()), items);
    EXPECT_EQ(Read(Group()), group);
  }
}

// The same through the manager: Ctrl+N with 道具/電卓 selected puts the new
// keyword into 道具; its 削除(&X) and then Apply keep 道具 whole.
TEST_F(EditorDataSafety, DeleteOfANamelessNewKeywordInTheManagerLeavesItsGroup) {
  HANDLE editor = nullptr;
  HWND manager = StartManager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  Request("Action=Select Keyword=道具/電卓");
  Settle(manager);
  Keys(manager, {VK_CONTROL, 'N'});
  HWND kind = FrontWindow(editor, "新規作成 - 種類を選択");
  ASSERT_TRUE(kind) << Describe(GetForegroundWindow());
  realinput::TypeHeld("{Home}{Enter}", [kind] { Settle(kind); });
  HWND dialog = FrontWindow(editor, "通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  Keys(dialog, {VK_MENU, 'X'});
  if (HWND box = FrontWindow(editor, "", "#32770")) {
    ADD_FAILURE() << "a question came up";
    realinput::Type("y");
    Settle(box);
  }
  ASSERT_EQ(Manager(editor), manager) << Describe(GetForegroundWindow());
  // Something to save, then Apply.
  Request("Action=New Keyword=メモ2 Command=memo2.exe ShowDialog=0");
  Apply(manager);
  // It goes next to the selection, into 道具.
  ASSERT_TRUE(WaitFor([&] { return Has(Read(Group()), "メモ2\t"); })) << Read(Group());
  PostMessageA(manager, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Ended(editor));
  EXPECT_TRUE(Has(Read(Items()), "道具\tType=5")) << Read(Items());
  EXPECT_TRUE(Has(Read(Group()), "電卓\t") && Has(Read(Group()), "時計\t")) << Read(Group());
}

// A dialog-less New request into the open manager, with a node of 道具
// selected: the new keyword is named Keyword (Keyword(0) beside one of that
// name) and Apply stores it with its command. Before, it had no name, Apply
// stored nothing, and its node stood for 道具.
TEST_F(EditorDataSafety, ADialoglessNewRequestToTheManagerIsNamedAndStored) {
  WriteTextFile(Group(), "電卓\tType=0\tCommand=calc.exe\r\nKeyword\tType=0\tCommand=old.exe\r\n");
  HANDLE editor = nullptr;
  HWND manager = StartManager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  Request("Action=Select Keyword=道具/電卓");
  Request("Action=New Keyword=道具/ Command=hello ShowDialog=0");
  Apply(manager);
  ASSERT_TRUE(WaitFor([&] { return Has(Read(Group()), "hello"); })) << Read(Group());
  EXPECT_TRUE(Has(Read(Group()), "Keyword(0)\tType=0\tCommand=hello")) << Read(Group());
  EXPECT_TRUE(Has(Read(Group()), "Keyword\tType=0\tCommand=old.exe")) << Read(Group());
  EXPECT_TRUE(Has(Read(Items()), "道具\tType=5")) << Read(Items());
  Close(manager, editor);
}

// Closed while minimised, the manager keeps the place it had; a stored place
// off the screen or a strip too small to use comes up whole on the screen.
TEST_F(EditorDataSafety, TheManagerKeepsItsRestoredPlaceAndComesUpOnTheScreen) {
  WriteTextFile(DialogsIni(), "Manager_X=411\r\nManager_Y=265\r\nManager_Width=458\r\nManager_Height=494\r\n");
  HANDLE editor = nullptr;
  HWND manager = StartManager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  PostMessageA(manager, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(manager) != FALSE; }));
  PostMessageA(manager, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Ended(editor));
  const std::string stored = Read(DialogsIni());
  for (const char* line : {"Manager_X=411\r\n", "Manager_Y=265\r\n", "Manager_Width=458\r\n", "Manager_Height=494\r\n"})
    EXPECT_TRUE(Has(stored, line)) << stored;

  RECT work = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const struct {
    const char* place;
  } cases[] = {
      {"Manager_X=0\r\nManager_Y=1000\r\nManager_Width=160\r\nManager_Height=24\r\n"},
      {"Manager_X=-5000\r\nManager_Y=-5000\r\nManager_Width=99999\r\nManager_Height=99999\r\n"},
      {"Manager_X=5000\r\nManager_Y=5000\r\nManager_Width=458\r\nManager_Height=494\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    WriteTextFile(DialogsIni(), c.place);
    HANDLE again = StartEditor("");
    ASSERT_TRUE(again);
    HWND shown = Manager(again);
    ASSERT_TRUE(shown) << Describe(GetForegroundWindow());
    RECT r = {};
    GetWindowRect(shown, &r);
    EXPECT_GE(r.left, work.left);
    EXPECT_GE(r.top, work.top);
    EXPECT_LE(r.right, work.right);
    EXPECT_LE(r.bottom, work.bottom);
    EXPECT_GE(r.right - r.left, 200);
    EXPECT_GE(r.bottom - r.top, 200);
    PostMessageA(shown, WM_CLOSE, 0, 0);
    ASSERT_TRUE(Ended(again));
  }
}

// While the manager is open another program saves Dialogs.ini and
// ShortCut.txt (as the settings window does): the manager's Apply and its
// close write their own changes onto those saves and keep them.
TEST_F(EditorDataSafety, TheManagerKeepsWhatAnotherProgramSavedMeanwhile) {
  WriteTextFile(DialogsIni(), "ShowDialogWhenRegist=1\r\nSelectPriority=0\r\nAnalyzeShortCut=0\r\n");
  WriteTextFile(HotKeys(), "メモ\t3\t77\t1\r\n");
  HANDLE editor = nullptr;
  HWND manager = StartManager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());

  WriteTextFile(DialogsIni(), "ShowDialogWhenRegist=0\r\nSelectPriority=1\r\nAnalyzeShortCut=0\r\n");
  WriteTextFile(HotKeys(), "*Clear\t2\t76\t0\r\nメモ\t3\t77\t1\r\n道具/電卓\t3\t67\t1\r\n");
  // A change of the manager's own, applied.
  Request("Action=New Keyword=メモ2 Command=memo2.exe ShowDialog=0");
  Apply(manager);
  ASSERT_TRUE(WaitFor([&] { return Has(Read(Items()), "メモ2\t"); })) << Read(Items());
  EXPECT_EQ(Read(HotKeys()), "*Clear\t2\t76\t0\r\nメモ\t3\t77\t1\r\n道具/電卓\t3\t67\t1\r\n");

  PostMessageA(manager, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Ended(editor));
  const std::string dialogs = Read(DialogsIni());
  EXPECT_TRUE(Has(dialogs, "ShowDialogWhenRegist=0\r\n")) << dialogs;
  EXPECT_TRUE(Has(dialogs, "SelectPriority=1\r\n")) << dialogs;
  EXPECT_TRUE(Has(dialogs, "Manager_Width=")) << "the manager's own keys go in too: " << dialogs;
}

// A second request while the first one's dialog is open runs after it.
// Before, the second start found no window to hand it to, ended, and the
// keyword was never stored.
TEST_F(EditorDataSafety, ARequestWhileADialogIsOpenRunsAfterIt) {
  HANDLE first = StartEditor("Action=New Keyword=一つ目 Command=one.exe");
  ASSERT_TRUE(first);
  HWND dialog = FrontWindow(first, "通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  Request("Action=New Keyword=二つ目 Command=two.exe ShowDialog=0");
  EXPECT_FALSE(Has(Read(Items()), "二つ目")) << "not before the first is done";
  realinput::Chord({VK_SHIFT, VK_RETURN});
  ASSERT_TRUE(Ended(first)) << Describe(GetForegroundWindow());
  const std::string items = Read(Items());
  EXPECT_TRUE(Has(items, "一つ目\tType=0")) << items;
  EXPECT_TRUE(Has(items, "二つ目\tType=0")) << items;
  EXPECT_TRUE(Has(items, "道具\tType=5")) << items;
}

// A request start that finds the editor running but without a window to take
// it (between two windows, or ending) waits: once the running editor is gone
// it runs the request itself; when nothing takes it, it says so.
TEST_F(EditorDataSafety, ARequestNobodyTakesRunsOnceTheEditorEndsOrIsReported) {
  HANDLE running = CreateMutexA(nullptr, FALSE, "RZEDITORMADEBYPELLMAR20020122");
  ASSERT_TRUE(running);
  HANDLE request = StartEditor("Action=New Keyword=待った Command=wait.exe ShowDialog=0");
  ASSERT_TRUE(request);
  EXPECT_FALSE(Ended(request, 1000)) << "it waits for the running editor";
  CloseHandle(running);
  ASSERT_TRUE(Ended(request)) << Describe(GetForegroundWindow());
  EXPECT_TRUE(Has(Read(Items()), "待った\tType=0")) << Read(Items());

  running = CreateMutexA(nullptr, FALSE, "RZEDITORMADEBYPELLMAR20020122");
  request = StartEditor("Action=New Keyword=来ない Command=never.exe ShowDialog=0");
  ASSERT_TRUE(request);
  HWND box = FrontWindow(request, "quorvane", "#32770");
  ASSERT_TRUE(box) << "no word of the lost request: " << Describe(GetForegroundWindow());
  realinput::Type("{Enter}");
  EXPECT_TRUE(Ended(request));
  CloseHandle(running);
  EXPECT_FALSE(Has(Read(Items()), "来ない")) << Read(Items());
}

// The same in the open manager: a request that comes while its dialog is
// open runs after the dialog. Before, it was refused with a box, and lost.
TEST_F(EditorDataSafety, ARequestWhileTheManagersDialogIsOpenRunsAfterIt) {
  HANDLE editor = nullptr;
  HWND manager = StartManager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  HANDLE edit = StartEditor("Action=Edit Keyword=メモ");
  ASSERT_TRUE(edit);
  HWND dialog = FrontWindow(editor, "通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  Request("Action=New Keyword=後から Command=later.exe ShowDialog=0");
  EXPECT_EQ(FrontWindow(editor, "", "#32770"), nullptr) << "a box came up";
  if (HWND box = realinput::ShownWindow(GetProcessId(editor), "#32770")) {
    realinput::Type("{Enter}");
    Settle(box);
  }
  dialog = FrontWindow(editor, "通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  realinput::Type("{Esc}");
  // The edit's start waits for its request to end.
  ASSERT_TRUE(Ended(edit));
  ASSERT_EQ(Manager(editor), manager) << Describe(GetForegroundWindow());
  HWND tree = FindWindowExA(manager, nullptr, "SysTreeView32", nullptr);
  ASSERT_TRUE(WaitFor([&] { return SendMessageA(tree, TVM_GETCOUNT, 0, 0) == 5; })) << "its node comes";
  Apply(manager);
  EXPECT_TRUE(WaitFor([&] { return Has(Read(Items()), "後から\tType=0"); })) << Read(Items());
  Close(manager, editor);
}

// Text of several lines handed to the open manager goes through the bulk
// registration, each line without a dialog: each gets a name of its own and
// Apply stores them.
TEST_F(EditorDataSafety, BulkRegisteredLinesGetNamesAndAreStored) {
  HANDLE editor = nullptr;
  HWND manager = StartManager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  Request("Action=Select Keyword=道具/電卓");
  // The request's values are escaped: \n is a line break.
  HANDLE bulk = StartEditor("Action=New Keyword=道具/ Command=alpha\\nbeta");
  ASSERT_TRUE(bulk);
  HWND list = FrontWindow(editor, "まとめて登録");
  ASSERT_TRUE(list) << Describe(GetForegroundWindow());
  realinput::Type("{Enter}");
  HWND done = FrontWindow(editor, "登録完了");
  ASSERT_TRUE(done) << Describe(GetForegroundWindow());
  realinput::Type("{Enter}");
  ASSERT_TRUE(Ended(bulk));
  ASSERT_EQ(Manager(editor), manager) << Describe(GetForegroundWindow());
  Apply(manager);
  ASSERT_TRUE(WaitFor([&] { return Has(Read(Group()), "beta"); })) << Read(Group());
  const std::string group = Read(Group());
  EXPECT_TRUE(Has(group, "\tCommand=alpha")) << group;
  EXPECT_TRUE(Has(group, "Keyword\tType=0") && Has(group, "Keyword(0)\tType=0")) << group;
  EXPECT_TRUE(Has(Read(Items()), "道具\tType=5")) << Read(Items());
  Close(manager, editor);
}

// The settings window, closed, writes its own keys onto Dialogs.ini as the
// manager left it meanwhile. Before, it wrote the copy it read at its start.
TEST_F(EditorDataSafety, TheSettingsWindowKeepsWhatTheManagerSavedMeanwhile) {
  WriteTextFile(DialogsIni(), "ShowDialogWhenRegist=1\r\n");
  HANDLE settings = nullptr;
  HWND window = StartSettings("/setting", settings);
  ASSERT_TRUE(window) << Describe(GetForegroundWindow());
  HANDLE editor = nullptr;
  HWND manager = StartManager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  Close(manager, editor);
  ASSERT_TRUE(Has(Read(DialogsIni()), "Manager_X=")) << Read(DialogsIni());
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Ended(settings));
  const std::string dialogs = Read(DialogsIni());
  EXPECT_TRUE(Has(dialogs, "Manager_X=")) << dialogs;
  EXPECT_TRUE(Has(dialogs, "Setting_Selected=")) << dialogs;
}

// The settings window's OK writes the option the user changed onto
// quorvane.ini and ShortCut.txt as the launcher and the manager left them
// meanwhile. Before, it wrote the copies it read at its start.
TEST_F(EditorDataSafety, TheSettingsWindowsApplyKeepsWhatOthersSavedMeanwhile) {
  WriteTextFile(HotKeys(), "メモ\t3\t77\t1\r\n");
  HANDLE settings = nullptr;
  HWND window = StartSettings("/setting /SelectedNode=入力/履歴", settings);
  ASSERT_TRUE(window) << Describe(GetForegroundWindow());
  const std::string before = Read(user + "\\quorvane.ini");
  ASSERT_FALSE(Has(before, "AddSimpleHistory=0")) << before;
  WriteTextFile(user + "\\quorvane.ini", before + "WindowWidth=777\r\n");
  WriteTextFile(HotKeys(), "メモ\t3\t77\t1\r\n道具/電卓\t3\t67\t1\r\n");

  HWND box = FindChild(window, "単純なキーワードのみでも履歴に残す(&K)");
  ASSERT_TRUE(box);
  ClickOn(box);
  Settle(window);
  ClickOn(FindChild(window, "OK"));
  ASSERT_TRUE(Ended(settings)) << Describe(GetForegroundWindow());
  const std::string after = Read(user + "\\quorvane.ini");
  EXPECT_TRUE(Has(after, "AddSimpleHistory=0\r\n")) << "the user's change: " << after;
  EXPECT_TRUE(Has(after, "WindowWidth=777\r\n")) << after;
  EXPECT_EQ(Read(HotKeys()), "メモ\t3\t77\t1\r\n道具/電卓\t3\t67\t1\r\n");
}

// ---------------------------------------------------------------------------
// The launcher, the manager, request starts and the settings window share the
// keyword files: each save puts only its own changes onto what the others
// saved, under one lock, and a save that fails changes nothing.

class SharedKeywordFiles : public EditorDataSafety {
 protected:
  std::string IdList() const { return user + "\\Items\\IDList.txt"; }
  // Runs a keyword in the launcher with real keys, as a person does.
  void Run(const std::string& keyword, const std::string& recorder) {
    CallUp();
    Type(keyword + "{Enter}");
    EXPECT_EQ(ArgsOf(recorder), "") << keyword;
    fileio::DeleteFileAt(recorder);
    ExpectHidden();
  }
  // The manager started directly, a keyword selected in it and renamed there
  // by F2, typing and Enter.
  HWND RenameInTheManager(HANDLE& editor, const std::string& path, const std::string& name) {
    HWND manager = StartManager(editor);
    if (!manager) return nullptr;
    Request("Action=Select Keyword=" + path);
    Settle(manager);
    Keys(manager, {VK_F2});
    realinput::TypeHeld(name + "{Enter}", [manager] { Settle(manager); });
    return manager;
  }
  // The line of a keyword in a group file's text; -1 when none.
  static int Place(const std::string& group, const std::string& name) {
    TStringList lines;
    lines.SetText(group);
    for (int i = 0; i < lines.Count(); ++i)
      if (lines[i].substr(0, lines[i].find('\t')) == name) return i;
    return -1;
  }
  // The identifier IDList.txt gives a keyword path; -1 when none.
  int IdOf(const std::string& path) const {
    TStringList lines;
    lines.SetText(Read(IdList()));
    for (int i = 1; i < lines.Count(); ++i)
      if (lines.ValueFromIndex(i) == path) return std::stoi(lines.Name(i));
    return -1;
  }
};

// On a fresh install notify.txt names no launcher: the manager started
// directly and a dialog-less request start tell it nothing. Its runs (each
// raising a priority and saving) still keep the manager's rename and the
// request's keyword, also when the request saves while the launcher runs.
// Before, the launcher wrote the root group back from what it had read at its
// start: k0 came back and the new keyword was gone.
TEST_F(SharedKeywordFiles, TheLaunchersRunsKeepWhatTheManagerAndARequestSaved) {
  std::string k1, k2;
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    store.NewKeyWord("k0", "", kTypeCommand)->SetCommand("zero.exe");
    k2 = Recorder(store, "k2");
    k1 = Recorder(store, "k1");
    store.Save();
  }
  Start();
  Run("k1", k1);

  HANDLE editor = nullptr;
  HWND manager = RenameInTheManager(editor, "k0", "k0new");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  ClickOn(FindChild(manager, "OK"));
  ASSERT_TRUE(Ended(editor)) << Describe(GetForegroundWindow());
  ASSERT_TRUE(Has(Read(Items()), "k0new\t")) << Read(Items());

  Run("k2", k2);
  EXPECT_TRUE(Has(Read(Items()), "k0new\t")) << Read(Items());
  EXPECT_FALSE(Has(Read(Items()), "k0\t")) << Read(Items());

  // The request start saves while the launcher runs k1 and saves.
  CallUp();
  Type("k1");
  HANDLE request = StartEditor("Action=New Keyword=新しい Command=new.exe ShowDialog=0");
  ASSERT_TRUE(request);
  Type("{Enter}");
  EXPECT_EQ(ArgsOf(k1), "");
  fileio::DeleteFileAt(k1);
  ExpectHidden();
  ASSERT_TRUE(Ended(request));
  const int k2Before = Place(Read(Items()), "k2");
  ASSERT_GT(k2Before, 0) << Read(Items());
  Run("k2", k2);
  const std::string root = Read(Items());
  EXPECT_TRUE(Has(root, "新しい\tType=0")) << root;
  EXPECT_TRUE(Has(root, "k0new\t") && !Has(root, "k0\t")) << root;
  EXPECT_EQ(Place(root, "k2"), k2Before - 1) << "the launcher's raise stands: " << root;
}

// The settings window issues an identifier for the keyword typed into a path
// box while a request start issues one for the keyword of its command: two
// identifiers, each naming its own keyword. Before, both took 0, and the
// settings window's OK made the request's <0> run k1.
TEST_F(SharedKeywordFiles, TwoProgramsIssuingIdentifiersAtOnceGiveDistinctOnes) {
  WriteTextFile(Items(), "k1\tType=0\tCommand=one.exe\r\nk2\tType=0\tCommand=two.exe\r\n");
  WriteTextFile(user + "\\RunCommand.ini", "UseFiler=1\r\n");
  HANDLE settings = nullptr;
  HWND window = StartSettings("/setting /SelectedNode=実行/ファイラー", settings);
  ASSERT_TRUE(window) << Describe(GetForegroundWindow());
  Keys(window, {VK_MENU, 'N'});  // ファイラーのパス(&N)
  realinput::TypeHeld("k1", [window] { Settle(window); });
  Request("Action=New Keyword=r Command=k2 ShowDialog=0");
  ClickOn(FindChild(window, "OK"));
  ASSERT_TRUE(Ended(settings)) << Describe(GetForegroundWindow());

  const int one = IdOf("k1"), two = IdOf("k2");
  EXPECT_NE(one, -1) << Read(IdList());
  EXPECT_NE(two, -1) << Read(IdList());
  EXPECT_NE(one, two) << Read(IdList());
  EXPECT_TRUE(Has(Read(Items()), "r\tType=0\tCommand=<" + std::to_string(two) + ">")) << Read(Items());
  EXPECT_TRUE(Has(Read(user + "\\RunCommand.ini"), "FilerName=<" + std::to_string(one) + ">"))
      << Read(user + "\\RunCommand.ini");
}

// The manager renames the group 道具/深い, and Apply cannot write the group's
// new file (another program holds it open): the box says so, no file
// changed, the reference <0> to a member still runs in the launcher, Apply
// stays enabled, and once the file is free a second Apply saves the rename.
// Before, IDList.txt and %道具.vane took the new name without the group's
// file, and <0> ran nothing.
TEST_F(SharedKeywordFiles, AnApplyThatCannotWriteChangesNothingAndCanBeDoneAgain) {
  const std::string folder = dir / "deep";
  fileio::ForceDirectories(folder);
  ASSERT_TRUE(CopyFileA(QV_FAKE_EDITOR_EXE, (folder + "\\jtest.exe").c_str(), FALSE));
  const std::map<std::string, std::string> before = {
      {"%.vane", "道具\tType=5\r\nref\tType=0\tCommand=<0>\\\\jtest.exe\r\n"},
      {"%道具.vane", "深い\tType=5\r\n"},
      {"%道具%深い.vane", "dir\tType=0\tCommand=" + sjis::ReplaceAll(folder, "\\", "\\\\") + "\tIsDir=1\r\nx\tType=0\r\n"},
      {"IDList.txt", "0\r\n0=道具/深い/dir\r\n"},
      {"%道具%deep.vane", ""},
  };
  auto file = [&](const std::string& name) { return user + "\\Items\\" + name; };
  for (const auto& [name, text] : before) WriteTextFile(file(name), text);
  HANDLE held = CreateFileA(file("%道具%deep.vane").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  HANDLE editor = nullptr;
  HWND manager = RenameInTheManager(editor, "道具/深い", "deep");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  Apply(manager);
  HWND box = FrontWindow(editor, "quorvane", "#32770");
  ASSERT_TRUE(box) << "no word of the failed save: " << Describe(GetForegroundWindow());
  EXPECT_TRUE(FindChild(box, "キーワードデータ保存失敗"));
  Keys(box, {VK_RETURN});
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
  ASSERT_TRUE(IsWindowVisible(manager)) << "the manager stays with its change";
  for (const auto& [name, text] : before) EXPECT_EQ(Read(file(name)), text) << name;

  const std::string args = folder + "\\args.txt";
  Start();
  Type("ref{Enter}");
  EXPECT_TRUE(WaitFor([&] { return fileio::FileExists(args); })) << "the reference runs";

  CloseHandle(held);
  // The launcher has the front now: a click brings the manager back and applies.
  HWND apply = FindChild(manager, "適用(&A)");
  ASSERT_TRUE(apply);
  EXPECT_TRUE(IsWindowEnabled(apply)) << "the change waits to be applied";
  ClickOn(apply);
  ASSERT_TRUE(WaitFor([&] { return Has(Read(file("%道具.vane")), "deep\tType=5"); })) << Read(file("%道具.vane"));
  EXPECT_EQ(Read(file("%道具%deep.vane")), before.at("%道具%深い.vane"));
  EXPECT_EQ(Read(IdList()), "0\r\n0=道具/deep/dir\r\n");
  EXPECT_FALSE(fileio::FileExists(file("%道具%深い.vane")));
  Close(manager, editor);
}

}  // namespace

// The installed editor and launcher driven from outside as a person and other
// programs drive them, with the data files read back: the fixtures of the
// journeys where they share one data folder.
#pragma once

#include "tests/launcher/LauncherJourneyFixture.h"

#include <commctrl.h>

#include <string>
#include <vector>

// The tree of another process's window as a person sees it: its nodes by
// their texts and where their labels are on the screen, read through a block
// of memory in that process (its messages take pointers).
class TRemoteTree {
 public:
  explicit TRemoteTree(HWND tree) : tree_(tree) {
    DWORD pid = 0;
    GetWindowThreadProcessId(tree, &pid);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (process_) block_ = VirtualAllocEx(process_, nullptr, 4096, MEM_COMMIT, PAGE_READWRITE);
  }
  ~TRemoteTree() {
    if (block_) VirtualFreeEx(process_, block_, 0, MEM_RELEASE);
    if (process_) CloseHandle(process_);
  }
  TRemoteTree(const TRemoteTree&) = delete;
  TRemoteTree& operator=(const TRemoteTree&) = delete;

  // The node of a keyword path ("a/b"), its group opened on the way; null when missing.
  HTREEITEM Find(const std::string& path) {
    HTREEITEM item = Next(TVGN_ROOT, nullptr);
    for (size_t from = 0;;) {
      const size_t slash = path.find('/', from);
      const std::string part = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
      while (item && Text(item) != part) item = Next(TVGN_NEXT, item);
      if (!item || slash == std::string::npos) return item;
      SendMessageA(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
      item = Next(TVGN_CHILD, item);
      from = slash + 1;
    }
  }
  std::string Text(HTREEITEM item) {
    TVITEMA query = {};
    query.mask = TVIF_TEXT;
    query.hItem = item;
    query.pszText = static_cast<char*>(block_) + sizeof query;
    query.cchTextMax = 1024;
    char text[1025] = {};
    if (!Put(query) || !SendMessageA(tree_, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(block_)) ||
        !ReadProcessMemory(process_, query.pszText, text, 1024, nullptr))
      return std::string();
    return text;
  }
  // The middle of the node's label, on the screen.
  POINT Label(HTREEITEM item) {
    RECT r = {};
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    if (!Put(r) || !SendMessageA(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(block_)) ||
        !ReadProcessMemory(process_, block_, &r, sizeof r, nullptr))
      return {};
    POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(tree_, &at);
    return at;
  }
  HTREEITEM Selected() { return Next(TVGN_CARET, nullptr); }
  // The texts of a group's nodes (the top level for ""), in the tree's order;
  // none when the group has no node.
  std::vector<std::string> Children(const std::string& group) {
    HTREEITEM item = Next(TVGN_ROOT, nullptr);
    if (!group.empty()) {
      HTREEITEM node = Find(group);
      if (!node) return {};
      SendMessageA(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(node));
      item = Next(TVGN_CHILD, node);
    }
    std::vector<std::string> texts;
    for (; item; item = Next(TVGN_NEXT, item)) texts.push_back(Text(item));
    return texts;
  }
  // Shown greyed, as a cut node.
  bool Cut(HTREEITEM item) const {
    return SendMessageA(tree_, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_CUT) != 0;
  }
  // A label is being edited.
  bool Editing() const { return SendMessageA(tree_, TVM_GETEDITCONTROL, 0, 0) != 0; }

 private:
  template <class T>
  bool Put(const T& value) {
    return block_ && WriteProcessMemory(process_, block_, &value, sizeof value, nullptr);
  }
  HTREEITEM Next(UINT relation, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessageA(tree_, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
  }

  HWND tree_;
  HANDLE process_ = nullptr;
  void* block_ = nullptr;
};

// A click at a point of a window of another program, again when the display
// did not take the first to it (it may still be giving the focus elsewhere),
// until done() holds.
template <class F>
bool ClickUntil(HWND w, POINT offset, F done) {
  for (int click = 0; click < 3; ++click) {
    RECT r = {};
    GetWindowRect(w, &r);
    realinput::LeftClicks({r.left + offset.x, r.top + offset.y}, 1);
    if (WaitFor(done, 2000)) return true;
  }
  return false;
}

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
  // The manager with a keyword (or group) selected, as a request selects it.
  HWND StartManagerAt(HANDLE& editor, const std::string& path) {
    HWND manager = StartManager(editor);
    if (!manager) return nullptr;
    Request("Action=Select Keyword=" + path);
    Settle(manager);
    return manager;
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
  // The command dialog of a new keyword, in front: Ctrl+N on the manager and
  // the first kind chosen. Null when a window did not come.
  static HWND NewCommandDialog(HWND manager, HANDLE editor) {
    Keys(manager, {VK_CONTROL, 'N'});
    HWND kind = FrontWindow(editor, "新規作成 - 種類を選択");
    if (!kind) return nullptr;
    realinput::TypeHeld("{Home}{Enter}", [kind] { Settle(kind); });
    return FrontWindow(editor, "通常コマンド設定");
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
  // The settings window's 単純なキーワードのみでも履歴に残す(&K) unchecked, then
  // OK; the window ends.
  static void UncheckSimpleHistoryAndOK(HWND window, HANDLE settings) {
    HWND box = FindChild(window, "単純なキーワードのみでも履歴に残す(&K)");
    ASSERT_TRUE(box);
    ASSERT_TRUE(ClickUntil(box, {8, 8}, [&] { return SendMessageA(box, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
    Settle(window);
    ASSERT_TRUE(ClickUntil(FindChild(window, "OK"), {10, 10}, [&] { return Ended(settings, 0); }))
        << Describe(GetForegroundWindow());
  }
  // A click on the manager's panel brings it to the front, as a person does
  // (after a save the program's own hidden window is in front).
  static void BringToFront(HWND manager) {
    HWND panel = FindChild(manager, "場所");
    ASSERT_TRUE(panel);
    for (int click = 0; click < 3 && GetForegroundWindow() != manager; ++click) {
      ClickOn(panel);
      WaitFor([&] { return GetForegroundWindow() == manager; }, 2000);
    }
    ASSERT_EQ(GetForegroundWindow(), manager) << Describe(GetForegroundWindow());
    Settle(manager);
  }
  static HWND Tree(HWND manager) { return FindWindowExA(manager, nullptr, "SysTreeView32", nullptr); }
  // The keys pressed until done() holds, three times at most: under Wine the
  // first key after an editor that saved has ended is now and then lost.
  static bool KeysUntil(HWND w, const std::vector<WORD>& chord, const std::function<bool()>& done) {
    for (int i = 0; i < 3; ++i) {
      Keys(w, chord);
      if (WaitFor(done, 2000)) return true;
    }
    return false;
  }
  // A second start of the editor with a request; it hands it over and ends.
  // The text into the box that has the focus in w's thread at a person's
  // pace, typed again until the box holds it: a key is lost now and then when
  // another window takes the front for a moment, and under load Wine drops a
  // Shift sent as input when a popup shows.
  static void TypeInFocus(HWND w, const std::string& text) {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gui) && gui.hwndFocus);
    HWND box = gui.hwndFocus;
    auto shown = [box] {
      char buffer[256] = {};
      SendMessageA(box, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
      return std::string(buffer);
    };
    for (int tries = 0; tries < 3 && shown() != text; ++tries) {
      std::string script = "{End}";
      for (size_t i = shown().size(); i > 0; --i) script += "{BS}";
      realinput::TypeHeld(script + text, [w] { Settle(w); });
    }
    ASSERT_EQ(shown(), text) << "the keys went elsewhere: " << Describe(GetForegroundWindow());
  }
  void Request(const std::string& args) {
    HANDLE second = StartEditor(args);
    ASSERT_TRUE(second);
    ASSERT_TRUE(Ended(second)) << "the second start stays: " << args;
  }
  // Renames the selected keyword of the manager as a person does: F2, the
  // new name typed over the old, Enter.
  static void RenameSelected(HWND manager, const std::string& name) {
    Keys(manager, {VK_F2});
    HWND label = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (label = FindWindowExA(FindWindowExA(manager, nullptr, "SysTreeView32", nullptr),
                                                            nullptr, "Edit", nullptr)) != nullptr; }))
        << "no label edit";
    realinput::TypeHeld(name, [manager] { Settle(manager); });
    Keys(manager, {VK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(label); })) << "the label edit stays";
  }
  // The launcher in front with the focus in its box, whether it was hidden
  // or only behind another window (the call hotkey does both), and staying
  // there: an editor that has just saved brings itself to the front once more.
  void Summon() {
    SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
    auto inFront = [&] { return IsWindowVisible(window) && GetForegroundWindow() == window; };
    for (int tries = 0; tries < 5; ++tries) {
      Idle();
      if (!inFront()) realinput::Chord({VK_CONTROL, VK_MENU, 'Q'});
      ASSERT_TRUE(WaitFor(inFront)) << Describe(GetForegroundWindow());
      Idle();
      // In front for half a second on end.
      if (!WaitFor([&] { return !inFront(); }, 500)) return;
    }
    FAIL() << "the launcher does not stay in front: " << Describe(GetForegroundWindow());
  }
  // The login user's own data folder in place of the shared one (the marker
  // gone): user names it from now on, with empty Icons and Items.
  void UsePerUserData() {
    char login[256] = {};
    DWORD size = sizeof login;
    ASSERT_TRUE(GetUserNameA(login, &size));
    ASSERT_TRUE(DeleteFileA((dir / "Users\\UseSameData.ini").c_str()));
    user = dir / (std::string("Users\\") + login);
    fileio::ForceDirectories(user + "\\Icons");
    fileio::ForceDirectories(user + "\\Items");
  }
  // The shared-data switch as a person makes it: in the settings window
  // すべてのユーザーで共通の設定とアイテムを使う ticked, OK, and its box answered.
  void SwitchToSharedData() {
    HANDLE settings = nullptr;
    HWND window = StartSettings("/setting /SelectedNode=基本", settings);
    ASSERT_TRUE(window) << Describe(GetForegroundWindow());
    HWND box = FindChild(window, "すべてのユーザーで共通の設定とアイテムを使う(&U)");
    ASSERT_TRUE(box);
    ClickOn(box);
    Settle(window);
    ClickOn(FindChild(window, "OK"));
    HWND told = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (told = realinput::ShownWindow(GetProcessId(settings), "#32770")) != nullptr; }))
        << Describe(GetForegroundWindow());
    PostMessageA(told, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(Ended(settings)) << Describe(GetForegroundWindow());
    ASSERT_TRUE(fileio::FileExists(dir / "Users\\UseSameData.ini"));
  }
  // OK of the manager, which closes it (Enter in its tree opens the selected keyword).
  static void OK(HWND manager) { ClickOn(FindChild(manager, "OK")); }
  // Whether a line of the text begins with start.
  static bool HasLine(const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0 || Has(text, "\n" + start);
  }
  static bool OnWorkArea(HWND w) {
    RECT r = {}, work = {};
    GetWindowRect(w, &r);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return r.left >= work.left && r.top >= work.top && r.right <= work.right && r.bottom <= work.bottom;
  }
};

// Switch lines handed to the launcher as another program hands them.
inline void SendLines(HWND launcher, std::string lines) {
  lines.push_back('\0');
  COPYDATASTRUCT data = {1, static_cast<DWORD>(lines.size()), lines.data()};
  DWORD_PTR answer = 0;
  SendMessageTimeoutA(launcher, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_BLOCK, 10000, &answer);
}


// The launcher, the manager, request starts and the settings window sharing
// the keyword files.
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

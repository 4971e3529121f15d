// The keyword manager open for a long time beside the other programs of its
// data folder, driven from outside: what requests hand it and what the others
// save reach the files and the tree alike, and nothing the user sees as
// stored is lost.
#include "tests/editor/journeys/EditorDataSafetyFixture.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/files/FileIO.h"
#include "core/text/StringList.h"

namespace {

// The longest time a window left its messages unanswered, asked from a
// thread of its own every few milliseconds while the test goes on.
class TSilenceWatch {
 public:
  explicit TSilenceWatch(HWND w)
      : thread_([this, w] {
          while (!stop_) {
            const ULONGLONG asked = GetTickCount64();
            DWORD_PTR answer = 0;
            if (!SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &answer)) break;
            longest_ = std::max<ULONGLONG>(longest_, GetTickCount64() - asked);
            Sleep(5);
          }
        }) {}
  ~TSilenceWatch() { Stop(); }
  ULONGLONG Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    return longest_;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<ULONGLONG> longest_{0};
  std::thread thread_;
};

class ManagerFollowsFolder : public SharedKeywordFiles {
 protected:
  // The names of a group file's items, in the file's order.
  static std::vector<std::string> Names(const std::string& text) {
    TStringList lines;
    lines.SetText(text);
    std::vector<std::string> names;
    for (const std::string& line : lines)
      if (!line.empty()) names.push_back(line.substr(0, line.find('\t')));
    return names;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // The name of the item whose line holds part; empty when none.
  static std::string NameWith(const std::string& text, const std::string& part) {
    TStringList lines;
    lines.SetText(text);
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) return line.substr(0, line.find('\t'));
    return std::string();
  }
  // The editor's message box once it shows; null when none comes.
  static HWND Box(HANDLE editor, DWORD boundMs = 20000) {
    HWND box = nullptr;
    WaitFor([&] { return (box = realinput::ShownWindow(GetProcessId(editor), "#32770")) != nullptr; }, boundMs);
    return box;
  }
  static void Answer(HWND box, int button) {
    PostMessageA(box, WM_COMMAND, button, 0);
    WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10000);
  }
  static HWND ApplyButton(HWND manager) { return FindChild(manager, "適用(&A)"); }
  // What is in front, and a box of the editor with its text, for a failure's message.
  static std::string Front(HANDLE editor) {
    HWND box = realinput::ShownWindow(GetProcessId(editor), "#32770");
    return Describe(GetForegroundWindow()) + (box ? " box: " + DialogText(box) : std::string());
  }
  // キャンセル (Esc) with unsaved changes asks; No keeps the window.
  static void CancelAndStay(HWND manager, HANDLE editor) {
    BringToFront(manager);
    Keys(manager, {VK_ESCAPE});
    HWND question = Box(editor, 5000);
    ASSERT_TRUE(question) << "キャンセル does not ask: " << Front(editor);
    EXPECT_EQ(DialogText(question), kQuestion);
    Answer(question, IDNO);
    ASSERT_FALSE(Ended(editor, 500)) << "No closed the manager";
    Settle(manager);
  }
  static constexpr char kQuestion[] = "保存されていない変更があります。保存せずに閉じてもよいですか?";

  // count more keywords after the store's own: a store whose tree took
  // seconds to rebuild node by node. With groups, as real stores hold them:
  // a little more than half at the root, the rest in four groups g0 to g3.
  void AddKeywords(int count, bool groups = false) {
    std::string root = Read(Items());
    std::string members[4];
    for (int i = 0; i < count; ++i) {
      const std::string line = "kw" + std::to_string(i) + "\tType=0\tCommand=notepad.exe\r\n";
      if (groups && i % 7 >= 4) members[i % 7 - 4 + (i % 2)] += line;
      else root += line;
    }
    if (groups)
      for (int g = 0; g < 4; ++g) {
        root += "g" + std::to_string(g) + "\tType=5\r\n";
        WriteTextFile(user + "\\Items\\%g" + std::to_string(g) + ".vane", members[g]);
      }
    WriteTextFile(Items(), root);
  }
  // The manager started on the store, and the milliseconds from its start to
  // a tree that takes input: the bound of what taking another save may cost.
  HWND OpenManager(HANDLE& editor, ULONGLONG& openMs) {
    const ULONGLONG start = GetTickCount64();
    HWND manager = StartManager(editor);
    if (!manager) return nullptr;
    WaitFor([&] {
      return IsWindowEnabled(manager) && SendMessageA(Tree(manager), TVM_GETCOUNT, 0, 0) > 0;
    }, 60000);
    Settle(manager);
    openMs = GetTickCount64() - start;
    return manager;
  }
  // Whether the tree shows the group's items in the file's order.
  static bool ShowsFile(HWND manager, const std::string& group, const std::string& file) {
    TRemoteTree tree(Tree(manager));
    return tree.Children(group) == Names(Read(file));
  }
  static bool Expanded(HWND tree, HTREEITEM item) {
    return SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) != 0;
  }
};

// The window renamed 道具/電卓 to calc2, or deleted it, without saving; then
// another program hands it a request for a new 道具/電卓. The new keyword is
// stored at once, once, under the name the tree shows (電卓 is still the old
// keyword's in the file, so both take 電卓(0)), and Apply leaves the file
// with what the tree shows. Before, the file got 電卓(0) while the tree showed
// 電卓, and Apply stored the new keyword twice.
TEST_F(ManagerFollowsFolder, ARequestBesideAnUnsavedRenameOrDeleteIsStoredAsTheTreeShowsIt) {
  const struct {
    const char* name;
    bool rename;
  } cases[] = {{"renamed", true}, {"deleted", false}};
  const std::string items = Read(Items()), group = Read(Group());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTextFile(Items(), items);
    WriteTextFile(Group(), group);
    HANDLE editor = nullptr;
    HWND manager = StartManagerAt(editor, "道具/電卓");
    ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
    if (c.rename) {
      RenameSelected(manager, "calc2");
    } else {
      Keys(manager, {VK_MENU, 'D'});
      HWND question = Box(editor, 5000);
      ASSERT_TRUE(question) << Describe(GetForegroundWindow());
      Answer(question, IDYES);
      Settle(manager);
    }
    Request("Action=New Keyword=道具/電卓 Command=other.exe ShowDialog=0");
    ASSERT_TRUE(WaitFor([&] { return Has(Read(Group()), "other.exe"); })) << Read(Group());
    Settle(manager);
    TRemoteTree tree(Tree(manager));
    const std::string stored = NameWith(Read(Group()), "other.exe");
    EXPECT_EQ(stored, "電卓(0)") << Read(Group());
    const std::vector<std::string> shown = tree.Children("道具");
    EXPECT_NE(std::find(shown.begin(), shown.end(), stored), shown.end()) << "the tree does not show " << stored;

    BringToFront(manager);
    Apply(manager);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowEnabled(ApplyButton(manager)); })) << Front(editor);
    Settle(manager);
    const std::string saved = Read(Group());
    EXPECT_EQ(Count(saved, "Command=other.exe"), 1) << saved;
    EXPECT_EQ(Count(saved, "Command=calc.exe"), c.rename ? 1 : 0) << saved;
    if (c.rename) EXPECT_EQ(NameWith(saved, "calc.exe"), "calc2") << saved;
    EXPECT_EQ(Sorted(Names(saved)), Sorted(tree.Children("道具"))) << saved;
    Close(manager, editor);
  }
}

// A request into a group the window renamed and has not saved (道具 to
// tools2) goes into that group's file at once; キャンセル then asks, and Apply
// stores the group under its new name with the request's keyword in it.
// Before, the keyword reached no file and キャンセル closed without a word.
TEST_F(ManagerFollowsFolder, ARequestIntoAGroupRenamedButNotSavedIsStored) {
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "道具");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  RenameSelected(manager, "tools2");
  Request("Action=Select Keyword=tools2/電卓");
  Request("Action=New Keyword=tools2/n1 Command=n1.exe ShowDialog=0");
  ASSERT_TRUE(WaitFor([&] { return HasLine(Read(Group()), "n1\tType=0"); })) << Read(Group());
  Settle(manager);
  TRemoteTree tree(Tree(manager));
  EXPECT_TRUE(tree.Find("tools2/n1")) << "the tree does not show it";
  EXPECT_TRUE(HasLine(Read(Items()), "道具\t")) << "the window's own rename stays unsaved: " << Read(Items());

  CancelAndStay(manager, editor);
  Apply(manager);
  const std::string renamed = user + "\\Items\\%tools2.vane";
  ASSERT_TRUE(WaitFor([&] { return HasLine(Read(renamed), "n1\t"); })) << Read(renamed);
  EXPECT_EQ(Sorted(Names(Read(renamed))), Sorted({"電卓", "時計", "n1"})) << Read(renamed);
  EXPECT_TRUE(HasLine(Read(Items()), "tools2\tType=5")) << Read(Items());
  EXPECT_FALSE(fileio::FileExists(Group())) << Read(Group());
  Close(manager, editor);
}

// A handed-over request whose save fails (another program holds the group
// file open) is told, and stays an unsaved change of the window: 適用 is
// enabled, キャンセル asks, and Apply once the file is free stores it.
// Before, 適用 went grey, キャンセル closed without asking, and the keyword
// was lost.
TEST_F(ManagerFollowsFolder, AHandedRequestWhoseSaveFailsStaysUnsavedInTheWindow) {
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "道具/電卓");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  HANDLE held = CreateFileA(Group().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Request("Action=New Keyword=道具/new1 Command=new1.exe ShowDialog=0");
  HWND failure = Box(editor, 30000);
  ASSERT_TRUE(failure) << "the failed save is not told";
  const std::string told = DialogText(failure);
  Answer(failure, IDOK);
  CloseHandle(held);
  Settle(manager);
  EXPECT_FALSE(Has(Read(Group()), "new1")) << Read(Group());
  EXPECT_TRUE(IsWindowEnabled(ApplyButton(manager))) << "told: " << told;
  TRemoteTree tree(Tree(manager));
  EXPECT_TRUE(tree.Find("道具/new1"));

  CancelAndStay(manager, editor);
  Apply(manager);
  ASSERT_TRUE(WaitFor([&] { return HasLine(Read(Group()), "new1\tType=0"); })) << Read(Group());
  Close(manager, editor);
}

// What other programs save while the manager is open reaches it: a keyword
// another program added is in the tree for the next request, and the
// identifier the settings window gives memo after the manager renamed it
// (the filer path names it) follows the rename at Apply. Before, the added
// keyword was unknown until the manager started again, and IDList.txt kept
// 1=memo, so the filer setting named nothing.
TEST_F(ManagerFollowsFolder, TheManagerTakesWhatOtherProgramsSavedWhileItIsOpen) {
  WriteTextFile(Items(), "memo\tType=0\tCommand=notepad.exe\r\n" + Read(Items()));
  WriteTextFile(IdList(), "0\r\n0=道具\r\n");
  WriteTextFile(user + "\\RunCommand.ini", "UseFiler=1\r\n");
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "memo");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  WriteTextFile(Items(), Read(Items()) + "追加\tType=0\tCommand=added.exe\r\n");
  Request("Action=Select Keyword=追加");
  Settle(manager);
  HWND box = realinput::ShownWindow(GetProcessId(editor), "#32770");
  EXPECT_FALSE(box) << "the request did not find it: " << DialogText(box);
  if (box) Answer(box, IDOK);
  {
    TRemoteTree tree(Tree(manager));
    HTREEITEM added = tree.Find("追加");
    ASSERT_TRUE(added) << "the tree does not show it";
    EXPECT_EQ(tree.Selected(), added);
  }

  Request("Action=Select Keyword=memo");
  RenameSelected(manager, "memo2");
  HANDLE settings = nullptr;
  HWND window = StartSettings("/setting /SelectedNode=実行/ファイラー", settings);
  ASSERT_TRUE(window) << Describe(GetForegroundWindow());
  Keys(window, {VK_MENU, 'N'});  // ファイラーのパス(&N)
  TypeInFocus(window, "memo");
  ClickOn(FindChild(window, "OK"));
  ASSERT_TRUE(Ended(settings)) << Describe(GetForegroundWindow());
  const int id = IdOf("memo");
  ASSERT_GE(id, 1) << Read(IdList());
  EXPECT_TRUE(Has(Read(user + "\\RunCommand.ini"), "FilerName=<" + std::to_string(id) + ">"));

  BringToFront(manager);
  Apply(manager);
  ASSERT_TRUE(WaitFor([&] { return HasLine(Read(Items()), "memo2\t"); })) << Read(Items());
  ASSERT_TRUE(WaitFor([&] { return IdOf("memo2") == id; })) << Read(IdList());
  EXPECT_EQ(IdOf("memo"), -1) << Read(IdList());
  EXPECT_EQ(IdOf("道具"), 0) << Read(IdList());
  EXPECT_TRUE(HasLine(Read(Items()), "追加\tType=0")) << Read(Items());
  Close(manager, editor);
}

// Another program deletes a keyword the manager has renamed without saving:
// the deletion stands, and the user is told which rename it undid when the
// manager takes that save (here before the next request). Before, the manager
// never took it, and Apply then dropped the rename without a word.
TEST_F(ManagerFollowsFolder, AnEditThatAnotherProgramsDeletionUndidIsTold) {
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "道具/電卓");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  RenameSelected(manager, "calc2");
  WriteTextFile(Group(), "時計\tType=0\tCommand=clock.exe\r\n");
  HANDLE request = StartEditor("Action=Select Keyword=道具/時計");
  ASSERT_TRUE(request);
  HWND told = Box(editor, 10000);
  ASSERT_TRUE(told) << "nobody is told: " << Front(editor);
  EXPECT_TRUE(Has(DialogText(told), "道具/calc2")) << DialogText(told);
  Answer(told, IDOK);
  EXPECT_TRUE(Ended(request));
  CloseHandle(request);
  Settle(manager);
  TRemoteTree tree(Tree(manager));
  EXPECT_EQ(tree.Children("道具"), std::vector<std::string>{"時計"});
  Close(manager, editor);
}

}  // namespace

namespace {

// A launcher run beside the open manager on a store of 3,000 keywords: the
// launcher raises the keyword (it moves up a place in the file) and saves,
// then hides. The manager takes the save without going silent for longer
// than its own start took, shows the file's order, and keeps its selection,
// the expanded group and the cut mark. Before, it rebuilt the tree node by
// node and answered nothing for about 20 s.
TEST_F(ManagerFollowsFolder, ALauncherRunLeavesTheManagerAnsweringWithItsPlaceKept) {
  AddKeywords(3000);
  const std::string recorder = SavedRecorder("runme");
  // The keyword last: the launcher's raise moves it.
  TStringList lines;
  lines.SetText(Read(Items()));
  ASSERT_EQ(lines[0].rfind("runme\t", 0), 0u) << lines[0];
  const std::string runme = lines[0];
  lines.Delete(0);
  WriteTextFile(Items(), lines.GetText() + runme + "\r\n");
  Start();
  if (HasFatalFailure()) return;
  Type("{Esc}");
  ExpectHidden();
  HANDLE editor = nullptr;
  ULONGLONG openMs = 0;
  HWND manager = OpenManager(editor, openMs);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  Request("Action=Select Keyword=道具/電卓");
  Settle(manager);
  Keys(manager, {VK_CONTROL, 'X'});

  TSilenceWatch watch(manager);
  Run("runme", recorder);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(WaitFor([&] { return Place(Read(Items()), "runme") < 3002; })) << "the launcher did not save";
  EXPECT_TRUE(WaitFor([&] { return ShowsFile(manager, "", Items()); }, 10000)) << "the tree does not show the save";
  Sleep(1000);
  Settle(manager);
  const ULONGLONG silence = watch.Stop();
  EXPECT_LT(silence, openMs) << "silent " << silence << " ms after the run; its start took " << openMs << " ms";

  HWND view = Tree(manager);
  TRemoteTree tree(view);
  HTREEITEM group = tree.Find("道具");
  ASSERT_TRUE(group);
  EXPECT_TRUE(Expanded(view, group));
  EXPECT_EQ(tree.Selected(), tree.Find("道具/電卓"));
  EXPECT_TRUE(tree.Cut(tree.Find("道具/電卓")));
  EXPECT_TRUE(ShowsFile(manager, "", Items()));
  Close(manager, editor);
}

// A dialog-less request into the open manager on a store of 100,000
// keywords is in the file, and the tree shows the file, while the manager
// stays silent for less than twice its own start (the request writes the
// root group besides). Before, it was silent for about 9 s, eight times its
// start.
TEST_F(ManagerFollowsFolder, ARequestIntoTheManagerOnALargeStoreLeavesItAnswering) {
  AddKeywords(100000, true);
  HANDLE editor = nullptr;
  ULONGLONG openMs = 0;
  HWND manager = OpenManager(editor, openMs);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  // A first request pays what any first one does (the shell's icons).
  Request("Action=New Keyword=q5_0 Command=notepad.exe ShowDialog=0");
  ASSERT_TRUE(WaitFor([&] { return HasLine(Read(Items()), "q5_0\t"); })) << "not stored";
  Request("Action=Select Keyword=メモ");
  Settle(manager);

  TSilenceWatch watch(manager);
  Request("Action=New Keyword=q5_1 Command=notepad.exe ShowDialog=0");
  ASSERT_TRUE(WaitFor([&] { return HasLine(Read(Items()), "q5_1\t"); })) << "not stored";
  Settle(manager);
  const ULONGLONG silence = watch.Stop();
  EXPECT_LT(silence, 2 * openMs) << "silent " << silence << " ms; its start took " << openMs << " ms";
  // A node for each line of the files, the new keyword's among them.
  size_t lines = Names(Read(Items())).size() + Names(Read(Group())).size();
  for (int g = 0; g < 4; ++g) lines += Names(Read(user + "\\Items\\%g" + std::to_string(g) + ".vane")).size();
  EXPECT_EQ(SendMessageA(Tree(manager), TVM_GETCOUNT, 0, 0), static_cast<LRESULT>(lines));
  TRemoteTree tree(Tree(manager));
  EXPECT_TRUE(tree.Find("q5_1"));
  Close(manager, editor);
}

// Another program's save lands while the manager's own save (適用 with a
// rename, or a handed request) waits for the data folder: it adds 他者 at
// the root and removes 道具/時計. Afterwards the tree shows both files as they
// are, and a request finds 他者. Before, the tree never showed 他者 and kept
// 時計 as a node.
TEST_F(ManagerFollowsFolder, ASaveThatLandsWhileTheManagersSaveWaitsReachesTheTree) {
  const struct {
    const char* name;
    bool apply;
    const char* mine;
  } cases[] = {{"適用", true, "memo2\t"}, {"a request", false, "n1\t"}};
  const std::string items = Read(Items()), group = Read(Group());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTextFile(Items(), items);
    WriteTextFile(Group(), group);
    HANDLE editor = nullptr;
    HWND manager = StartManagerAt(editor, "メモ");
    ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
    if (c.apply) RenameSelected(manager, "memo2");
    {
      fileio::TFolderLock lock(user);
      ASSERT_TRUE(lock.Held());
      if (c.apply) {
        // Alt+A alone: the manager is not waited for, as it waits for the lock.
        ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(ApplyButton(manager)) != FALSE; }));
        Settle(manager);
        realinput::Chord({VK_MENU, 'A'});
      } else {
        Request("Action=New Keyword=n1 Command=n1.exe ShowDialog=0");
      }
      Sleep(800);
      WriteTextFile(Items(), Read(Items()) + "他者\tType=0\tCommand=other.exe\r\n");
      WriteTextFile(Group(), "電卓\tType=0\tCommand=calc.exe\r\n");
    }
    ASSERT_TRUE(WaitFor([&] { return HasLine(Read(Items()), c.mine); })) << Read(Items());
    EXPECT_TRUE(HasLine(Read(Items()), "他者\t")) << Read(Items());
    Settle(manager);
    EXPECT_TRUE(WaitFor([&] { return ShowsFile(manager, "", Items()); }, 5000)) << Read(Items());
    EXPECT_TRUE(ShowsFile(manager, "道具", Group())) << Read(Group());
    Request("Action=Select Keyword=他者");
    Settle(manager);
    HWND box = realinput::ShownWindow(GetProcessId(editor), "#32770");
    EXPECT_FALSE(box) << DialogText(box);
    if (box) Answer(box, IDOK);
    TRemoteTree tree(Tree(manager));
    EXPECT_EQ(tree.Selected(), tree.Find("他者"));
    Close(manager, editor);
  }
}

// Another program's save that adds, removes and reorders keywords at the
// root, and renames and adds in a group, reaches the open manager when it is
// told of the save: the tree shows both files in their order, and the
// selection, the expanded group and the cut mark stay on their keywords.
TEST_F(ManagerFollowsFolder, AnotherProgramsSaveChangesOnlyWhatItChanged) {
  WriteTextFile(Items(), "a\tType=0\r\nb\tType=0\r\n" + Read(Items()) + "c\tType=0\r\nd\tType=0\r\n");
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "道具/時計");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  Keys(manager, {VK_CONTROL, 'X'});
  WriteTextFile(Items(), "d\tType=0\r\nメモ\tType=0\tCommand=notepad.exe\r\nnew1\tType=0\r\nb\tType=0\r\n"
                         "道具\tType=5\tComment=工具箱\r\nc\tType=5\r\n");
  WriteTextFile(user + "\\Items\\%c.vane", "c1\tType=0\r\n");
  WriteTextFile(Group(), "時計\tType=0\tCommand=clock.exe\r\ncalc\tType=0\tCommand=calc.exe\r\nnew2\tType=0\r\n");
  // As a program that saved tells the open windows.
  std::string reload = "/ReLoad";
  reload.push_back('\0');
  COPYDATASTRUCT data = {1, static_cast<DWORD>(reload.size()), reload.data()};
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(manager, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_BLOCK, 10000, &answer));
  Settle(manager);
  EXPECT_TRUE(ShowsFile(manager, "", Items()));
  EXPECT_TRUE(ShowsFile(manager, "c", user + "\\Items\\%c.vane")) << "the keyword made a group shows its members";
  HWND view = Tree(manager);
  TRemoteTree tree(view);
  HTREEITEM clock = tree.Find("道具/時計");
  ASSERT_TRUE(clock);
  EXPECT_TRUE(Expanded(view, tree.Find("道具")));
  EXPECT_EQ(tree.Selected(), clock);
  EXPECT_TRUE(tree.Cut(clock));
  EXPECT_TRUE(ShowsFile(manager, "道具", Group()));
  Close(manager, editor);
}

}  // namespace

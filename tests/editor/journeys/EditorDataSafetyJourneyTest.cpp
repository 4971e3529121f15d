// The installed editor driven from outside as a person and other programs
// drive it, with the data files read back: no dialog, request, window place or
// another process's save costs the user keywords or settings.
#include "tests/editor/journeys/EditorDataSafetyFixture.h"

#include <map>
#include <string>
#include <thread>

#include "core/expand/Basic_Env_Handler.h"

#include "core/text/Sjis.h"

namespace {

// The longest time the tree may take to start a label edit after a click:
// it waits the double-click time to tell the click from a double click.
DWORD LabelEditDelay() { return GetDoubleClickTime() + 300; }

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
  HWND manager = StartManagerAt(editor, "道具/電卓");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  HWND dialog = NewCommandDialog(manager, editor);
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  Keys(dialog, {VK_MENU, 'X'});
  // A question would be up by now: the key's handling shows it.
  Settle(manager);
  if (HWND box = realinput::ShownWindow(GetProcessId(editor), "#32770")) {
    ADD_FAILURE() << "a question came up";
    realinput::Type("y");
    Settle(box);
  }
  ASSERT_EQ(Manager(editor), manager) << Describe(GetForegroundWindow());
  // Something of its own to save, then Apply: 電卓 one place down.
  Request("Action=Select Keyword=道具/電卓");
  Keys(manager, {VK_MENU, VK_DOWN});
  Apply(manager);
  ASSERT_TRUE(WaitFor([&] { return Read(Group()).find("時計\t") < Read(Group()).find("電卓\t"); })) << Read(Group());
  PostMessageA(manager, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Ended(editor));
  EXPECT_TRUE(Has(Read(Items()), "道具\tType=5")) << Read(Items());
  EXPECT_TRUE(Has(Read(Group()), "電卓\t") && Has(Read(Group()), "時計\t")) << Read(Group());
}

// A dialog-less New request into the open manager, with a node of 道具
// selected: the new keyword is named Keyword (Keyword(0) beside one of that
// name) and stored with its command. Before, it had no name, Apply stored
// nothing, and its node stood for 道具.
TEST_F(EditorDataSafety, ADialoglessNewRequestToTheManagerIsNamedAndStored) {
  WriteTextFile(Group(), "電卓\tType=0\tCommand=calc.exe\r\nKeyword\tType=0\tCommand=old.exe\r\n");
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "道具/電卓");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  Request("Action=New Keyword=道具/ Command=hello ShowDialog=0");
  ASSERT_TRUE(WaitFor([&] { return Has(Read(Group()), "hello"); })) << Read(Group());
  EXPECT_TRUE(Has(Read(Group()), "Keyword(0)\tType=0\tCommand=hello")) << Read(Group());
  EXPECT_TRUE(Has(Read(Group()), "Keyword\tType=0\tCommand=old.exe")) << Read(Group());
  EXPECT_TRUE(Has(Read(Items()), "道具\tType=5")) << Read(Items());
  Close(manager, editor);
}

// One click on a keyword that is not selected selects it, and keys meant for
// the tree go to the tree: cut メモ, one click on 道具, paste, Enter (メモ's
// dialog), OK, and the manager's OK move メモ into 道具 and rename nothing.
// Before, the click started a rename of 道具 half a second later; the paste
// and Enter named it after the clipboard's text, and OK saved that.
TEST_F(EditorDataSafety, OneClickOnAKeywordNeverRenamesIt) {
  ASSERT_TRUE(WriteClipboardText(nullptr, "テキスト"));
  HANDLE editor = nullptr;
  HWND manager = StartManager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  TRemoteTree tree(Tree(manager));
  HTREEITEM memo = tree.Find("メモ"), tools = tree.Find("道具");
  ASSERT_TRUE(memo && tools);
  Request("Action=Select Keyword=メモ");
  Settle(manager);
  ASSERT_TRUE(KeysUntil(manager, {VK_CONTROL, 'X'}, [&] { return tree.Cut(memo); }));
  realinput::LeftClicks(tree.Label(tools), 1);
  ASSERT_TRUE(WaitFor([&] { return tree.Selected() == tools; }));
  EXPECT_FALSE(WaitFor([&] { return tree.Editing(); }, LabelEditDelay())) << "a rename started";
  Keys(manager, {VK_CONTROL, 'V'});
  Keys(manager, {VK_RETURN});
  HWND dialog = FrontWindow(editor, "通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  Keys(dialog, {VK_RETURN});
  ASSERT_EQ(Manager(editor), manager) << Describe(GetForegroundWindow());
  ClickOn(FindChild(manager, "OK"));
  ASSERT_TRUE(Ended(editor)) << Describe(GetForegroundWindow());
  EXPECT_EQ(Read(Items()), "道具\tType=5\tComment=工具箱\r\n");
  const std::string group = Read(Group());
  EXPECT_EQ(group.rfind("メモ\tType=0\tCommand=notepad.exe", 0), 0u) << group;
  EXPECT_TRUE(Has(group, "\r\n電卓\tType=0\tCommand=calc.exe\r\n時計\tType=0\tCommand=clock.exe\r\n")) << group;
  EXPECT_FALSE(fileio::FileExists(user + "\\Items\\%テキスト.vane"));
}

// A double click on a keyword opens its dialog and starts no rename; a
// second click on the selected keyword after the double-click time starts
// the rename, as the platform's tree does.
TEST_F(EditorDataSafety, ADoubleClickNeverRenamesAndASlowSecondClickDoes) {
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "道具");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  TRemoteTree tree(Tree(manager));
  HTREEITEM memo = tree.Find("メモ");
  ASSERT_TRUE(memo);
  realinput::LeftClicks(tree.Label(memo), 2);
  HWND dialog = FrontWindow(editor, "通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  EXPECT_FALSE(WaitFor([&] { return tree.Editing(); }, LabelEditDelay())) << "a rename started behind the dialog";
  Keys(dialog, {VK_ESCAPE});
  ASSERT_EQ(Manager(editor), manager) << Describe(GetForegroundWindow());
  ASSERT_EQ(tree.Selected(), memo);
  realinput::LeftClicks(tree.Label(memo), 1);
  ASSERT_TRUE(WaitFor([&] { return tree.Editing(); }, 3 * LabelEditDelay())) << "no rename started";
  realinput::TypeHeld("memo2{Enter}", [manager] { Settle(manager); });
  Apply(manager);
  EXPECT_TRUE(WaitFor([&] { return Has(Read(Items()), "memo2\tType=0\tCommand=notepad.exe"); })) << Read(Items());
  Close(manager, editor);
}

// キャンセル in a group's dialog leaves every keyword as it was. With
// SyncIcon=1 the icon chosen there goes to the group's first member at once;
// before, the cancelled edit request saved it there.
TEST_F(EditorDataSafety, CancelInAGroupsDialogLeavesItsFirstMemberAsItWas) {
  WriteTextFile(Items(), "メモ\tType=0\tCommand=notepad.exe\r\n道具\tType=5\tSyncIcon=1\r\n");
  const std::string items = Read(Items()), group = Read(Group());
  HANDLE editor = StartEditor("Action=Edit Keyword=道具");
  ASSERT_TRUE(editor);
  HWND dialog = FrontWindow(editor, "グループ編集");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  ASSERT_TRUE(KeysUntil(dialog, {VK_CONTROL, 'I'},
                        [&] { return realinput::ShownWindow(GetProcessId(editor), "TChangeIconDialog") != nullptr; }));
  HWND chooser = FrontWindow(editor, "アイコンの変更");
  ASSERT_TRUE(chooser) << Describe(GetForegroundWindow());
  // Typed until the box holds it: the path's Shift is now and then dropped
  // under load while the box's completion list shows.
  TypeInFocus(chooser, "C:\\windows\\system32\\shell32.dll");
  if (HasFatalFailure()) return;
  HWND view = FindWindowExA(chooser, nullptr, "SysListView32", nullptr);
  ASSERT_TRUE(WaitFor([&] { return SendMessageA(view, LVM_GETITEMCOUNT, 0, 0) > 3; }));
  // The fourth icon: from the first, listed selected, three to the right.
  auto selected = [&] { return SendMessageA(view, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED); };
  ASSERT_TRUE(WaitFor([&] { return selected() == 0; }));
  Keys(chooser, {VK_TAB});
  for (int i = 0; i < 3; ++i) Keys(chooser, {VK_RIGHT});
  ASSERT_EQ(selected(), 3);
  Keys(chooser, {VK_RETURN});
  ASSERT_EQ(FrontWindow(editor, "グループ編集"), dialog) << Describe(GetForegroundWindow());
  Keys(dialog, {VK_ESCAPE});
  ASSERT_TRUE(Ended(editor)) << Describe(GetForegroundWindow());
  EXPECT_EQ(Read(Items()), items);
  EXPECT_EQ(Read(Group()), group);
}

// A name too long for the files of a group is refused where it is typed, in
// the label edit of 道具/深い, as other names the files cannot take are; the
// longest name that fits is taken, the group's files and identifiers go with
// it, and the launcher still runs ref, whose command refers into the group.
// Before, any name was taken, and the save failed half-way.
TEST_F(EditorDataSafety, ANameTooLongForItsGroupFileIsRefusedInTheLabelEdit) {
  const std::string folder = dir / "jtest";
  fileio::ForceDirectories(folder);
  ASSERT_TRUE(CopyFileA(QV_FAKE_EDITOR_EXE, (folder + "\\jtest.exe").c_str(), FALSE));
  std::string stored;
  for (char c : folder) stored += c == '\\' ? std::string("\\\\") : std::string(1, c);
  WriteTextFile(Items(), "道具\tType=5\r\nref\tType=0\tCommand=<0>\\\\jtest.exe\r\n");
  WriteTextFile(Group(), "深い\tType=5\r\n電卓\tType=0\tCommand=calc.exe\r\n");
  WriteTextFile(user + "\\Items\\%道具%深い.vane", "dir\tType=0\tCommand=" + stored + "\tIsDir=1\r\nx\tType=0\r\n");
  WriteTextFile(user + "\\Items\\IDList.txt", "0\r\n0=道具/深い/dir\r\n");
  // What the group's path may take beside 道具/.
  const size_t room = kwfile::kMaxPathBytes - (user + "\\Items\\%.vane.~tmp4294967295").size() - 5;
  const std::string longest(room, 'x'), tooLong(room + 1, 'x');

  HANDLE editor = nullptr;
  HWND manager = StartManager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  TRemoteTree tree(Tree(manager));
  HTREEITEM deep = tree.Find("道具/深い");
  ASSERT_TRUE(deep);
  Request("Action=Select Keyword=道具/深い");
  ASSERT_EQ(tree.Selected(), deep);
  // F2 renames once the manager's idle turn has enabled it for the selection.
  Settle(manager);
  for (const std::string& name : {tooLong, longest}) {
    ASSERT_TRUE(WriteClipboardText(nullptr, name));
    ASSERT_TRUE(KeysUntil(manager, {VK_F2}, [&] { return tree.Editing(); }));
    Keys(manager, {VK_CONTROL, 'V'});
    realinput::Chord({VK_RETURN});
    if (name == longest) break;
    HWND box = FrontWindow(editor, "", "#32770");
    ASSERT_TRUE(box) << "no word of the refused name";
    char text[1024] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    EXPECT_EQ(std::string(text), "名前が長すぎます(ファイル名の長さの上限を超えます)  道具/" + tooLong);
    Keys(box, {VK_RETURN});
    ASSERT_EQ(Manager(editor), manager) << Describe(GetForegroundWindow());
    EXPECT_EQ(tree.Text(deep), "深い");
  }
  ASSERT_TRUE(WaitFor([&] { return !tree.Editing() && tree.Text(deep) == longest; })) << tree.Text(deep);
  Apply(manager);
  const std::string renamed = user + "\\Items\\%道具%" + longest + ".vane";
  ASSERT_TRUE(WaitFor([&] { return fileio::FileExists(renamed); }));
  Close(manager, editor);
  EXPECT_EQ(Read(renamed), "dir\tType=0\tCommand=" + stored + "\tIsDir=1\r\nx\tType=0\r\n");
  EXPECT_FALSE(fileio::FileExists(user + "\\Items\\%道具%深い.vane"));
  EXPECT_EQ(Read(user + "\\Items\\IDList.txt"), "0\r\n0=道具/" + longest + "/dir\r\n");

  Start();
  Type("ref{Enter}");
  EXPECT_TRUE(WaitFor([&] { return fileio::FileExists(folder + "\\args.txt"); })) << "ref did not run";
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
  // A change of the manager's own, applied: メモ one place down.
  Request("Action=Select Keyword=メモ");
  Keys(manager, {VK_MENU, VK_DOWN});
  Apply(manager);
  ASSERT_TRUE(WaitFor([&] { return Read(Items()).find("道具\t") < Read(Items()).find("メモ\t"); })) << Read(Items());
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
  // A refusal would be up by now: the hand-over's handling shows it.
  Settle(manager);
  if (HWND box = realinput::ShownWindow(GetProcessId(editor), "#32770")) {
    ADD_FAILURE() << "a box came up";
    realinput::Type("{Enter}");
    Settle(box);
  }
  dialog = FrontWindow(editor, "通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  realinput::Type("{Esc}");
  // The edit's start was told at once that its request was taken.
  ASSERT_TRUE(Ended(edit));
  ASSERT_EQ(Manager(editor), manager) << Describe(GetForegroundWindow());
  HWND tree = FindWindowExA(manager, nullptr, "SysTreeView32", nullptr);
  ASSERT_TRUE(WaitFor([&] { return SendMessageA(tree, TVM_GETCOUNT, 0, 0) == 5; })) << "its node comes";
  EXPECT_TRUE(WaitFor([&] { return Has(Read(Items()), "後から\tType=0"); })) << Read(Items());
  Close(manager, editor);
}

// Text of several lines handed to the open manager goes through the bulk
// registration, each line without a dialog: each gets a name of its own and
// they are stored.
TEST_F(EditorDataSafety, BulkRegisteredLinesGetNamesAndAreStored) {
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "道具/電卓");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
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

  UncheckSimpleHistoryAndOK(window, settings);
  if (HasFatalFailure()) return;
  const std::string after = Read(user + "\\quorvane.ini");
  EXPECT_TRUE(Has(after, "AddSimpleHistory=0\r\n")) << "the user's change: " << after;
  EXPECT_TRUE(Has(after, "WindowWidth=777\r\n")) << after;
  EXPECT_EQ(Read(HotKeys()), "メモ\t3\t77\t1\r\n道具/電卓\t3\t67\t1\r\n");
}

// ---- The launcher and the settings window at once ----

// The launcher brought to the front as a person does it: a click into its box.
void ClickIntoTheBox(HWND launcher, HWND box) {
  EXPECT_TRUE(ClickUntil(box, {10, 8}, [&] { return GetForegroundWindow() == launcher; }))
      << "the launcher did not come to the front";
}

// A keyword run in the launcher while the settings window is open stays in
// History.txt when the settings window's OK saves. Before, OK wrote back the
// history it had read when it opened.
TEST_F(EditorDataSafety, TheSettingsWindowsOKKeepsTheLaunchersRunsInTheHistory) {
  std::string recorder;
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    recorder = Recorder(store, "rec");
    store.Save();
  }
  const std::string history = user + "\\History.txt";
  WriteTextFile(history, "前の\r\n");
  Start();
  HANDLE settings = nullptr;
  HWND window = StartSettings("/setting /SelectedNode=入力/履歴", settings);
  ASSERT_TRUE(window) << Describe(GetForegroundWindow());
  ClickIntoTheBox(this->window, edit);
  Idle();
  Type("rec");
  ASSERT_EQ(BoxText(), "rec") << "the keys went elsewhere";
  Type("{Enter}");
  ASSERT_NE(ArgsOf(recorder), "(not run)");
  ASSERT_TRUE(WaitFor([&] { return Read(history) == "rec\r\n前の\r\n"; })) << Read(history);

  UncheckSimpleHistoryAndOK(window, settings);
  if (HasFatalFailure()) return;
  EXPECT_TRUE(Has(Read(user + "\\quorvane.ini"), "AddSimpleHistory=0\r\n")) << "the user's change";
  EXPECT_EQ(Read(history), "rec\r\n前の\r\n");
}

// A keyword hotkey moved down on キー割り当て is saved where the manager saved
// ShortCut.txt meanwhile (a hotkey of its own put first), and the manager's
// stays. Before, the settings window saw no changed line and wrote nothing.
TEST_F(EditorDataSafety, AHotKeyMovedInTheSettingsWindowIsSavedOntoTheManagersSave) {
  WriteTextFile(HotKeys(), "メモ\t3\t77\t1\r\n道具/電卓\t3\t67\t1\r\n");
  HANDLE settings = nullptr;
  HWND window = StartSettings("/setting /SelectedNode=入力/キー割り当て", settings);
  ASSERT_TRUE(window) << Describe(GetForegroundWindow());
  WriteTextFile(HotKeys(), "道具/時計\t3\t84\t1\r\nメモ\t3\t77\t1\r\n道具/電卓\t3\t67\t1\r\n");

  HWND list = nullptr;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM p) -> BOOL {
        char cls[64] = {};
        GetClassNameA(child, cls, sizeof cls);
        if (lstrcmpA(cls, "SysListView32") != 0 || !IsWindowVisible(child)) return TRUE;
        *reinterpret_cast<HWND*>(p) = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&list));
  ASSERT_TRUE(list);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  // A click on the first row (メモ), just below the header, then ↓.
  RECT listBox = {}, header = {};
  GetWindowRect(list, &listBox);
  GetWindowRect(FindWindowExA(list, nullptr, "SysHeader32", nullptr), &header);
  ASSERT_TRUE(ClickUntil(list, {20, header.bottom - listBox.top + 6},
                         [&] { return SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED) == 0; }))
      << "the first row is not selected";
  HWND down = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (down = FindChild(window, "↓")) && IsWindowEnabled(down); }));
  // A click lost while the window settles is given again; a second click on
  // the last row finds ↓ disabled.
  ASSERT_TRUE(ClickUntil(down, {8, 8}, [&] { return SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED) == 1; }))
      << "the row did not move";
  ClickOn(FindChild(window, "OK"));
  ASSERT_TRUE(Ended(settings)) << Describe(GetForegroundWindow());
  EXPECT_EQ(Read(HotKeys()), "道具/電卓\t3\t67\t1\r\n道具/時計\t3\t84\t1\r\nメモ\t3\t77\t1\r\n");
}

// The launcher placed by another program and told to reload (as every save of
// the editor tells it) keeps that place, and its save at hiding writes it.
// Before, the reload took the old place from quorvane.ini and the hide wrote
// that back.
TEST_F(EditorDataSafety, AReloadKeepsTheLaunchersPlaceNotSavedYet) {
  Settings("WindowLeft=100\r\nWindowTop=100\r\n");
  Start();
  SendLines(window, "/X=321\r\n/Y=234");
  RECT r = {};
  ASSERT_TRUE(WaitFor([&] { return GetWindowRect(window, &r) && r.left == 321 && r.top == 234; }));
  SendLines(window, "/ReLoad");
  Idle();
  GetWindowRect(window, &r);
  EXPECT_EQ(r.left, 321) << "the window stays where it was put";
  Type("{Esc}");
  ExpectHidden();
  const std::string ini = user + "\\quorvane.ini";
  EXPECT_TRUE(WaitFor([&] { return Has(Read(ini), "WindowLeft=321\r\n") && Has(Read(ini), "WindowTop=234\r\n"); },
                      3000))
      << Read(ini);
}

// The launcher's save of a new place and the settings window's Apply of a
// changed option at one moment, or up to 20 ms apart: a click on 適用(&A)
// takes the front from the launcher, which saves its place when it loses it,
// and Apply saves at the button's release. Both stand after every round.
// Before, one of the two was lost in some rounds.
TEST_F(EditorDataSafety, TheLaunchersPlaceAndTheSettingsWindowsOptionSavedAtOneMomentBothStand) {
  Settings("WindowLeft=100\r\nWindowTop=100\r\nUseThread=1\r\nTransParentMode=2\r\n");
  Start();
  HANDLE settings = nullptr;
  HWND window = StartSettings("/setting /SelectedNode=表示/アイコン描画", settings);
  ASSERT_TRUE(window) << Describe(GetForegroundWindow());
  HWND option = FindChild(window, "アイコン描画にスレッドを使う(&H)");
  HWND apply = FindChild(window, "適用(&A)");
  ASSERT_TRUE(option && apply);
  RECT button = {};
  GetWindowRect(apply, &button);
  const POINT onApply = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  const std::string ini = user + "\\quorvane.ini";
  int lost = 0;
  for (int round = 0; round < 21; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const bool useThread = SendMessageA(option, BM_GETCHECK, 0, 0) != BST_CHECKED;
    ASSERT_TRUE(ClickUntil(option, {8, 8}, [&] {
      return (SendMessageA(option, BM_GETCHECK, 0, 0) == BST_CHECKED) == useThread && IsWindowEnabled(apply);
    })) << "the option did not change";
    const int x = 120 + 9 * round, y = 150 + 5 * round;
    ClickIntoTheBox(this->window, edit);
    SendLines(this->window, "/X=" + std::to_string(x) + "\r\n/Y=" + std::to_string(y));
    Idle();
    Settle(window);
    realinput::PointerTo(onApply);
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    Sleep(static_cast<DWORD>(round));  // 0 to 20 ms
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    auto applied = [&] { return IsWindowEnabled(apply) == FALSE; };
    // A click the display gave to no window is made again, then without the timing.
    if (!WaitFor(applied, 3000))
      ASSERT_TRUE(ClickUntil(apply, {onApply.x - button.left, onApply.y - button.top}, applied)) << "Apply did not end";
    Idle();
    const std::string place = "WindowLeft=" + std::to_string(x) + "\r\nWindowTop=" + std::to_string(y) + "\r\n";
    const std::string chosen = std::string("UseThread=") + (useThread ? "1" : "0") + "\r\n";
    if (!WaitFor([&] { return Has(Read(ini), place) && Has(Read(ini), chosen); }, 2000)) {
      ++lost;
      ADD_FAILURE() << "wanted " << place << chosen << "in\n" << Read(ini);
    }
  }
  EXPECT_EQ(lost, 0);
  Close(window, settings);
}

// The keyword manager started on its own (as its start-menu link does) on a
// fresh install, whose notify.txt names no launcher: its save reaches the
// running launcher, which then keeps the new name in its next save and runs
// it. Before, the launcher's next run wrote the old name back.
TEST_F(EditorDataSafety, TheLauncherIsToldOfTheSaveOfAManagerStartedOnItsOwn) {
  ASSERT_FALSE(fileio::FileExists(dir / "Files\\notify.txt"));
  std::string renamed;
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    Recorder(store, "k2");
    Recorder(store, "k1");
    renamed = Recorder(store, "k0");
    store.Save();
  }
  Start();
  // The launcher reads the root group and raises k1 over k0.
  Type("k1{Enter}");
  ExpectHidden();
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "k0");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  RenameSelected(manager, "k0new");
  OK(manager);
  ASSERT_TRUE(Ended(editor));
  ASSERT_TRUE(HasLine(Read(Items()), "k0new\t")) << Read(Items());

  // A run that raises k2 writes the root group again.
  Summon();
  Type("k2{Enter}");
  ExpectHidden();
  ASSERT_TRUE(WaitFor([&] { return Read(Items()).find("k2\t") < Read(Items()).find("k0new\t"); })) << Read(Items());
  EXPECT_FALSE(HasLine(Read(Items()), "k0\t")) << Read(Items());
  Summon();
  Type("k0new{Enter}");
  EXPECT_NE(ArgsOf(renamed), "(not run)") << "the launcher does not know the new name";
}

// A request that comes while the manager's Apply saves (the save tells the
// other programs and lets messages through meanwhile) runs after the save,
// and its keyword reaches the disk: the manager is not marked saved over it.
// Before, it ran inside the save, Apply then marked the manager unmodified,
// and OK closed without writing it.
TEST_F(EditorDataSafety, ARequestThatComesDuringTheManagersSaveReachesTheDisk) {
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "メモ");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  // A window of notify.txt that, told of the save, first hands the manager a
  // request through a second start and answers once that start has ended.
  std::string line = "\"" + dir / "Files\\QVEditor.exe" + "\" Action=New Keyword=保存中 Command=during.exe ShowDialog=0";
  HANDLE handedOver = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  struct TProbe {
    std::string* line;
    HANDLE job;
    HANDLE handed;
    bool first = true;
  } probe{&line, job, handedOver};
  HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread window([&] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
      auto* p = reinterpret_cast<TProbe*>(GetWindowLongPtrA(w, GWLP_USERDATA));
      if (msg != WM_COPYDATA || !p) return DefWindowProcA(w, msg, wp, lp);
      if (!p->first) return TRUE;
      p->first = false;
      STARTUPINFOA si = {};
      si.cb = sizeof si;
      PROCESS_INFORMATION pi = {};
      if (CreateProcessA(nullptr, p->line->data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        AssignProcessToJobObject(p->job, pi.hProcess);
        // A second start on a busy desktop may take many seconds to end.
        if (WaitForSingleObject(pi.hProcess, 45000) == WAIT_OBJECT_0) SetEvent(p->handed);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
      }
      return TRUE;
    };
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QvSaveProbe";
    RegisterClassA(&wc);
    HWND w = CreateWindowA("QvSaveProbe", "probe", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&probe));
    MSG msg;
    while (MsgWaitForMultipleObjects(1, &stop, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    DestroyWindow(w);
    UnregisterClassA("QvSaveProbe", wc.hInstance);
  });
  WriteTextFile(dir / "Files\\notify.txt", "QvSaveProbe\tprobe\r\n");

  Keys(manager, {VK_MENU, VK_DOWN});  // メモ one place down: something to apply
  Apply(manager);
  EXPECT_TRUE(WaitFor([&] { return WaitForSingleObject(handedOver, 0) == WAIT_OBJECT_0; }, 45000))
      << "the request was not handed over during the save";
  EXPECT_TRUE(WaitFor([&] { return Has(Read(Items()), "保存中\tType=0"); })) << Read(Items());
  OK(manager);
  EXPECT_TRUE(Ended(editor));
  const std::string items = Read(Items());
  EXPECT_TRUE(Has(items, "保存中\tType=0\tCommand=during.exe")) << items;
  EXPECT_LT(items.find("道具\t"), items.find("メモ\t")) << items;
  SetEvent(stop);
  window.join();
  CloseHandle(stop);
  CloseHandle(handedOver);
}

// A keyword registered from the launcher while the manager is open and
// minimised with a change of its own unsaved: the kind dialog and the command
// dialog come up on the screen; once OK is pressed the keyword is on disk and
// the launcher, called up, keeps the front and runs it; closing the manager
// with its X keeps it, and the manager's own change stays unsaved. Before, the
// dialogs opened far off the screen, the keyword lived only in the manager's
// unsaved store, the launcher did not know it, and the X lost it.
TEST_F(EditorDataSafety, ARegistrationThroughTheMinimisedManagerIsSavedAtOnce) {
  const std::string recorder = dir / "rec_new\\rec.exe";
  fileio::ForceDirectories(dir / "rec_new");
  ASSERT_TRUE(CopyFileA(QV_FAKE_EDITOR_EXE, recorder.c_str(), FALSE));
  Start();
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "メモ");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  RenameSelected(manager, "memo");
  PostMessageA(manager, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  ASSERT_TRUE(WaitFor([&] { return IsIconic(manager) != FALSE; }));

  Summon();
  Type("newkw{Enter}");
  HWND kind = FrontWindow(editor, "新規作成 - 種類を選択");
  ASSERT_TRUE(kind) << Describe(GetForegroundWindow());
  EXPECT_TRUE(OnWorkArea(kind));
  realinput::TypeHeld("{Home}{Enter}", [kind] { Settle(kind); });
  HWND dialog = FrontWindow(editor, "通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  EXPECT_TRUE(OnWorkArea(dialog));
  Keys(dialog, {VK_MENU, 'L'});
  TypeInFocus(dialog, recorder);
  realinput::Chord({VK_SHIFT, VK_RETURN});

  ASSERT_TRUE(WaitFor([&] { return HasLine(Read(Items()), "newkw\t"); })) << Read(Items());
  EXPECT_TRUE(HasLine(Read(Items()), "メモ\t")) << "the manager's own rename stays unsaved: " << Read(Items());
  // Called up once (again only when a busy desktop dropped the hotkey), the
  // launcher keeps the front while the manager tells the others of its save.
  // Before, the minimised manager took it back, and keys typed then went to a
  // window nobody sees.
  auto inFront = [&] { return IsWindowVisible(window) && GetForegroundWindow() == window; };
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  Idle();
  ASSERT_FALSE(IsWindowVisible(window)) << "hidden after its run";
  realinput::Chord({VK_CONTROL, VK_MENU, 'Q'});
  for (int again = 0; again < 2 && !WaitFor(inFront, 5000); ++again)
    if (!IsWindowVisible(window)) realinput::Chord({VK_CONTROL, VK_MENU, 'Q'});
  ASSERT_TRUE(inFront()) << Describe(GetForegroundWindow());
  EXPECT_FALSE(WaitFor([&] { return !inFront(); }, 2000)) << "the front went to " << Describe(GetForegroundWindow());
  Idle();
  Type("newkw{Enter}");
  EXPECT_NE(ArgsOf(dir / "rec_new\\args.txt"), "(not run)") << "the launcher does not know it";

  PostMessageA(manager, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Ended(editor));
  EXPECT_TRUE(HasLine(Read(Items()), "newkw\t")) << Read(Items());
  EXPECT_TRUE(HasLine(Read(Items()), "メモ\t")) << Read(Items());
}

// After the shared-data switch (settings window, すべてのユーザーで共通の
// 設定とアイテムを使う, OK) the running launcher and manager save into the
// new folder: the launcher's next run raises its keyword there, the
// manager's Apply writes its rename there and its close its place; the old
// folder keeps what it held at the switch. Before, both went on saving into
// the old folder, and that was lost to the next start.
TEST_F(EditorDataSafety, TheSharedDataSwitchMovesTheRunningProgramsToTheNewFolder) {
  const std::string shared = user;
  UsePerUserData();
  Settings("");
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    Recorder(store, "k1");
    Recorder(store, "k0");
    store.Save();
  }
  for (const char* f : {"\\Items\\%.vane", "\\Items\\%道具.vane", "\\quorvane.ini"}) DeleteFileA((shared + f).c_str());

  Start();
  HANDLE editor = nullptr;
  HWND manager = StartManager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  SwitchToSharedData();
  if (HasFatalFailure()) return;
  const std::string oldItems = Read(user + "\\Items\\%.vane");
  ASSERT_EQ(Read(shared + "\\Items\\%.vane"), oldItems) << "copied";

  Summon();
  Type("k1{Enter}");
  ExpectHidden();
  EXPECT_TRUE(WaitFor([&] { return HasLine(Read(shared + "\\Items\\%.vane"), "k1\t"); })) << "the launcher's raise";
  EXPECT_EQ(Read(shared + "\\Items\\%.vane").rfind("k1\t", 0), 0u) << Read(shared + "\\Items\\%.vane");

  // Back to the manager, by a click on its panel.
  ClickOn(FindChild(manager, "場所"));
  ASSERT_EQ(Manager(editor), manager) << Describe(GetForegroundWindow());
  Request("Action=Select Keyword=k0");
  RenameSelected(manager, "k0x");
  Apply(manager);
  EXPECT_TRUE(WaitFor([&] { return HasLine(Read(shared + "\\Items\\%.vane"), "k0x\t"); }))
      << "the manager's Apply: " << Read(shared + "\\Items\\%.vane");
  Close(manager, editor);
  EXPECT_TRUE(Has(Read(shared + "\\Dialogs.ini"), "Manager_X=")) << "the manager's close";
  EXPECT_EQ(Read(user + "\\Items\\%.vane"), oldItems) << "saved into the old folder";
  EXPECT_FALSE(fileio::FileExists(user + "\\Dialogs.ini")) << Read(user + "\\Dialogs.ini");
}

// ---------------------------------------------------------------------------
// The launcher, the manager, request starts and the settings window share the
// keyword files: each save puts only its own changes onto what the others
// saved, under one lock, and a save that fails changes nothing.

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
  // ファイラーのパス(&N), pressed again when Wine lost it under load.
  ASSERT_TRUE(KeysUntil(window, {VK_MENU, 'N'}, [window] {
    GUITHREADINFO gui = {};
    gui.cbSize = sizeof gui;
    char cls[32] = {};
    return GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &gui) && gui.hwndFocus &&
           GetClassNameA(gui.hwndFocus, cls, sizeof cls) && lstrcmpiA(cls, "Edit") == 0;
  }));
  TypeInFocus(window, "k1");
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
  const std::string told = DialogText(box);
  EXPECT_TRUE(Has(told, "キーワードデータ保存失敗") && Has(told, "%道具%deep.vane書き込みに失敗しました。")) << told;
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
  // IDList.txt is written last and the old file goes after it: the save may still be under way.
  EXPECT_TRUE(WaitFor([&] { return Read(IdList()) == "0\r\n0=道具/deep/dir\r\n"; })) << Read(IdList());
  EXPECT_TRUE(WaitFor([&] { return !fileio::FileExists(file("%道具%深い.vane")); }));
  Close(manager, editor);
}

}  // namespace

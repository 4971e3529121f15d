// The keyword manager window on a store of Japanese groups: the tree with its
// pictures, the panel of the selected keyword, the placement kept in
// Dialogs.ini, the requests of other instances, and the tree's operations:
// copy, cut and paste, drags, sorts and the context menu.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/keywords/KeyWordX.h"
#include "editor/manager/ManagerWindow.h"
#include "editor/requests/RequestRunner.h"
#include "editor/shared/EditorState.h"
#include "editor/shared/TreePaths.h"
#include "tests/editor/DialogFixture.h"
#include "ui/controls/Image.h"
#include "ui/controls/Label.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/exchange/CopyData.h"

namespace {

const char* const kTypeImages[] = {"excommand_small.ico", "normalcommand_small.ico", "systemcommand_small.ico",
                                   "groupcommand_small2.ico"};

// A main folder with the shared user data folder, the shipped pictures and
// a store: メモ帳, the group ツール with 電卓 and 再読込 (a system command),
// and an empty group 空.
class ManagerWindowTest : public DialogTest {
 protected:
  // Saves the global editor state and file paths for TearDown to restore, then builds the main
  // folder, copies the four shipped pictures into the icon folder and writes the store. The main
  // folder has to be set before the copy, which writes into IconsDir. Each NewKeyWord puts its
  // keyword first in its group, so 空, ツール, メモ帳 created in that order show as メモ帳, ツール, 空, and 再読込
  // then 電卓 show as 電卓, 再読込.
  void SetUp() override {
    DialogTest::SetUp();
    savedState = EditorState();
    savedPaths = FilePathsInstance();
    fileio::ForceDirectories(main / "Users\\All Users\\Icons");
    WriteTextFile(main / "Users\\UseSameData.ini", "");
    FilePathsInstance().SetMainDir(main.path());
    // The pictures come from the distribution folder, found relative to the fixture folder; a
    // failed copy stops SetUp here, before the store is written.
    const std::string shipped = QV_EDITOR_FIXTURES "/../../../dist-data/Files/Icons/";
    for (const char* file : kTypeImages)
      ASSERT_TRUE(CopyFileA((shipped + file).c_str(), (FilePathsInstance().IconsDir + "\\" + file).c_str(), FALSE));
    // Loading the state after the main folder is set gives the ItemsDir and MainDir that every
    // store below opens.
    EditorState().Load(FilePathsInstance());
    TKeyWordManager store(EditorState().ItemsDir, EditorState().MainDir);
    store.NewKeyWord("空", "", kTypeGroup);
    store.NewKeyWord("ツール", "", kTypeGroup);
    store.NewKeyWord("再読込", "ツール", kTypeSystem)->SetComment("設定を読み直す");
    store.NewKeyWord("電卓", "ツール", kTypeCommand)->SetComment("計算");
    auto memo = store.NewKeyWord("メモ帳", "", kTypeCommand);
    memo->SetComment("テキストを書く");
    // メモ帳 runs the fixture executable, so the panel has a program whose icon it can show (checked
    // in ClickedNodeFillsThePanel).
    memo->SetCommand(std::string(QV_VERSION_FIXTURE_EXE));
    // The store is on disk before any window is made, and each TRZEditorMain reads its tree from
    // these files.
    store.Save();
  }
  // Restores the globals before the base teardown, so no later test sees this test's main folder
  // or Dialogs values.
  void TearDown() override {
    EditorState() = savedState;
    FilePathsInstance() = savedPaths;
    DialogTest::TearDown();
  }
  // The window shown and in front, the tree with the focus on the node.
  void ShowWithSelected(TRZEditorMain& m, const std::string& path) {
    // Keys and clicks go to the foreground window, so the helper waits for it; a failed ASSERT
    // here returns only from the helper, not from the test.
    m.Show();
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == m.Handle(); }));
    m.TreeView1().Focus();
    ASSERT_TRUE(m.FindNode(path));
    m.FindNode(path)->Select();
    Idle();
  }
  // Sends a real key chord, drains the messages it produces, then lets idle time run so the
  // actions' enabled states and shortcuts are up to date before the checks.
  void Press(std::vector<WORD> chord) {
    realinput::Chord(chord);
    Drain();
    Idle();
  }
  // Typed at a person's pace, with the idle time that follows.
  void Type(const std::string& script) {
    Keys(script);
    Idle();
  }
  // Clicks the centre of a control through the real pointer. mouse_event is called without a move
  // flag, so the button acts where PointerTo left the pointer.
  void Click(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    realinput::PointerTo({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    Drain();
    mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
    mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
    Drain();
    Idle();
  }
  // Opens a fresh store on the files, so it sees only what has been saved and never the window's
  // unsaved changes; the "nothing written before Apply" checks rely on this.
  static std::vector<std::string> Names(const std::string& group) {
    TKeyWordManager store(EditorState().ItemsDir, EditorState().MainDir);
    return store.GetNames(group).Items();
  }
  // Walks the tree in GetNext order and keeps each node's keyword path, with groups and members
  // joined by "/", e.g. "ツール/電卓".
  static std::vector<std::string> Paths(TRZEditorMain& m) {
    std::vector<std::string> paths;
    for (ui::TTreeNode* n = m.TreeView1().FirstNode(); n; n = n->GetNext()) paths.push_back(GetNodeKeywordName(n));
    return paths;
  }

  TempDir main;
  TEditorState savedState;
  TFilePaths savedPaths;
};

// The pictures load in kTypeImages order, so a command shows index 1, a system command 2 and a
// group 3. Tree order is the store's order, each group followed by its members.
TEST_F(ManagerWindowTest, TreeHoldsTheStoreInOrderWithThePictureOfEachType) {
  TRZEditorMain m;
  EXPECT_EQ(m.Caption(), "キーワードマネージャ");
  EXPECT_EQ(Paths(m), (std::vector<std::string>{"メモ帳", "ツール", "ツール/電卓", "ツール/再読込", "空"}));
  std::vector<int> images;
  for (ui::TTreeNode* n = m.TreeView1().FirstNode(); n; n = n->GetNext()) images.push_back(n->ImageIndex());
  EXPECT_EQ(images, (std::vector<int>{1, 3, 1, 2, 3}));
  EXPECT_EQ(m.TreeView1().Images()->Count(), 4);
}

// With the command picture gone, commands get no picture (-1), and the pictures loaded after it
// move down one place: the system picture from 2 to 1 and the group picture from 3 to 2.
TEST_F(ManagerWindowTest, MissingPictureLeavesTheOthersInTheirPlaces) {
  DeleteFileA((FilePathsInstance().IconsDir + "\\normalcommand_small.ico").c_str());
  TRZEditorMain m;
  ui::TTreeNode* memo = m.FindNode("メモ帳");
  ui::TTreeNode* reload = m.FindNode("ツール/再読込");
  ui::TTreeNode* group = m.FindNode("ツール");
  ASSERT_TRUE(memo && reload && group);
  EXPECT_EQ(memo->ImageIndex(), -1);
  EXPECT_EQ(reload->ImageIndex(), 1) << "the system picture, the second one loaded";
  EXPECT_EQ(group->ImageIndex(), 2);
}

// The first node is clicked with the real mouse on its label, whose client rectangle is turned
// into screen coordinates. The later nodes are selected in code, which fills the panel the same
// way.
TEST_F(ManagerWindowTest, ClickedNodeFillsThePanel) {
  TRZEditorMain m;
  m.Show();
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == m.Handle(); }));
  Drain();
  ui::TTreeNode* calc = m.FindNode("ツール/電卓");
  ASSERT_TRUE(calc);
  calc->MakeVisible();
  Drain();
  const RECT r = calc->DisplayRect(true);
  POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(m.TreeView1().Handle(), &at);
  realinput::PointerTo(at);
  Drain();
  mouse_event(MOUSEEVENTF_LEFTDOWN, 0, 0, 0, 0);
  mouse_event(MOUSEEVENTF_LEFTUP, 0, 0, 0, 0);
  ASSERT_TRUE(PumpUntil([&] { return m.TreeView1().Selected() == calc; }));
  EXPECT_EQ(m.PlaceText().Caption(), "ツール/電卓");
  EXPECT_EQ(m.KindText().Caption(), "通常コマンド");
  EXPECT_EQ(m.CommentText().Caption(), "計算");
  ASSERT_NE(m.CurrentItem(), nullptr);

  m.FindNode("ツール/再読込")->Select();
  Drain();
  EXPECT_EQ(m.KindText().Caption(), "システムコマンド");
  m.FindNode("メモ帳")->Select();
  Drain();
  EXPECT_NE(m.ItemIcon().Icon(), nullptr) << "the program's icon";
  m.FindNode("空")->Select();
  Drain();
  EXPECT_EQ(m.KindText().Caption(), "グループ");
  EXPECT_EQ(m.ItemIcon().Icon(), nullptr) << "the group has no icon file";
  // The screenshot is taken only when asked for, with 電卓 selected so the panel shows a normal
  // command.
  if (ScreenshotsWanted()) {
    m.FindNode("ツール/電卓")->Select();
    Shot(m, "editor-manager");
  }
  m.Close();
}

// The four Manager_ keys set the bounds at construction. The window writes its bounds back when it
// closes, so the block ends the window's life before the values are read.
TEST_F(ManagerWindowTest, PlacementComesFromDialogsIniAndGoesBackAtClose) {
  TStringIni& dialogs = EditorState().Dialogs;
  dialogs.WriteInteger("Manager_X", 40);
  dialogs.WriteInteger("Manager_Y", 30);
  dialogs.WriteInteger("Manager_Width", 500);
  dialogs.WriteInteger("Manager_Height", 520);
  {
    TRZEditorMain m;
    const RECT r = m.Bounds();
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 520);
    m.Show();
    Drain();
    // New bounds set while the window is shown; these, not the loaded ones, must be the values
    // written at close.
    m.SetBounds(60, 70, 480, 510);
    m.Close();
    Drain();
  }
  EXPECT_EQ(dialogs.ReadInteger("Manager_X", 0), 60);
  EXPECT_EQ(dialogs.ReadInteger("Manager_Y", 0), 70);
  EXPECT_EQ(dialogs.ReadInteger("Manager_Width", 0), 480);
  EXPECT_EQ(dialogs.ReadInteger("Manager_Height", 0), 510);
}

// With no Manager_ keys, the window takes its design size scaled by m.Scale and is centred on the
// screen; halving odd widths allows one pixel of difference.
TEST_F(ManagerWindowTest, WithoutPlacementTheDesignSizeIsCentred) {
  TRZEditorMain m;
  const RECT r = m.Bounds();
  EXPECT_EQ(r.right - r.left, m.Scale(458));
  EXPECT_EQ(r.bottom - r.top, m.Scale(494));
  EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
}

// The window's own top-most band is not checked: Wine keeps a window owned
// by the hidden application window out of it.
TEST_F(ManagerWindowTest, TopMostFromDialogsIniAndTheToggleWritesItBack) {
  // TopMost=1 makes the action start checked. Each Execute flips it and writes 0 or 1 back to
  // Dialogs straight away, without waiting for the close.
  EditorState().Dialogs.WriteInteger("TopMost", 1);
  TRZEditorMain m;
  EXPECT_TRUE(m.ZOrderAction().Checked());
  m.ZOrderAction().Execute();
  EXPECT_FALSE(m.ZOrderAction().Checked());
  EXPECT_EQ(EditorState().Dialogs.ReadInteger("TopMost", -1), 0);
  m.ZOrderAction().Execute();
  EXPECT_EQ(EditorState().Dialogs.ReadInteger("TopMost", -1), 1);
}

TEST_F(ManagerWindowTest, DelDeletesTheKeywordAndApplyWritesTheStore) {
  std::vector<std::string> asked;
  // The delete hook records the path it is asked about and deletes it from the store handed to it,
  // which is the window's own store, so the tree loses the node while the files keep it.
  EditorState().DeleteItem = [&](ui::TAction*, TKeyWordManager& manager, const std::string& path) {
    asked.push_back(path);
    manager.FindKeyWord(path)->Delete();
    return true;
  };
  TRZEditorMain m;
  ShowWithSelected(m, "ツール/電卓");
  EXPECT_FALSE(m.ApplyAction().Enabled());
  Type("{Del}");
  EXPECT_EQ(asked, std::vector<std::string>{"ツール/電卓"});
  EXPECT_EQ(m.FindNode("ツール/電卓"), nullptr);
  EXPECT_TRUE(m.Modified());
  EXPECT_TRUE(m.ApplyAction().Enabled());
  EXPECT_EQ(Names("ツール"), (std::vector<std::string>{"電卓", "再読込"})) << "nothing written before Apply";
  // Apply is pressed through its button, so the button's link to the action is covered as well as
  // the write to the files.
  Click(m.Control("ApplyButton").Handle());
  EXPECT_FALSE(m.Modified());
  EXPECT_EQ(Names("ツール"), std::vector<std::string>{"再読込"});
  m.Close();
}

// The delete hook refuses and only records, so an entry in asked would show that Del reached the
// window's delete action instead of the label edit.
TEST_F(ManagerWindowTest, DelInALabelEditIsTheEditsOwn) {
  std::vector<std::string> asked;
  EditorState().DeleteItem = [&](ui::TAction*, TKeyWordManager&, const std::string& path) {
    asked.push_back(path);
    return false;
  };
  TRZEditorMain m;
  ShowWithSelected(m, "ツール/電卓");
  Press({VK_F2});
  ASSERT_TRUE(m.TreeView1().IsEditing());
  // Inside the edit, Home then Del removes the label's first character; the edit must stay open
  // and the hook must not be called.
  Keys("{Home}{Del}");
  EXPECT_TRUE(asked.empty());
  EXPECT_TRUE(m.TreeView1().IsEditing());
  Keys("{Esc}");
  EXPECT_EQ(m.FindNode("ツール/電卓")->Text(), "電卓") << "the edit was cancelled";
  m.Close();
}

// Alt and Ctrl with Down both move one place among siblings, and a group moves with its members.
// メモ帳 goes from first to after ツール and its members, then after 空, where DownNode is disabled
// because it is last.
TEST_F(ManagerWindowTest, AltAndCtrlWithArrowsMoveTheKeywordInItsGroup) {
  TRZEditorMain m;
  ShowWithSelected(m, "メモ帳");
  Press({VK_MENU, VK_DOWN});
  EXPECT_EQ(Paths(m), (std::vector<std::string>{"ツール", "ツール/電卓", "ツール/再読込", "メモ帳", "空"}));
  Press({VK_CONTROL, VK_DOWN});
  EXPECT_EQ(Paths(m), (std::vector<std::string>{"ツール", "ツール/電卓", "ツール/再読込", "空", "メモ帳"}));
  EXPECT_FALSE(m.DownNode().Enabled()) << "the last one";
  Press({VK_MENU, VK_UP});
  EXPECT_EQ(Paths(m), (std::vector<std::string>{"ツール", "ツール/電卓", "ツール/再読込", "メモ帳", "空"}));
  EXPECT_TRUE(m.Modified());
  ASSERT_EQ(m.TreeView1().Selected(), m.FindNode("メモ帳"));
  // Apply is run in code here; the root order on disk follows the tree, with the members of ツール
  // kept in their own group.
  m.ApplyActionExecute();
  EXPECT_EQ(Names(""), (std::vector<std::string>{"ツール", "メモ帳", "空"}));
  m.Close();
}

TEST_F(ManagerWindowTest, RenameRefusesForbiddenCharactersAndMakesTheNameUnique) {
  std::vector<std::string> boxes;
  // Records the text of each message box and answers OK, so the refusal does not block the test.
  auto old = ui::SetMessageBoxHandler([&](const ui::TMessageBoxRequest& r) {
    boxes.push_back(r.Text);
    return IDOK;
  });
  TRZEditorMain m;
  ShowWithSelected(m, "ツール/電卓");
  Press({VK_F2});
  // The space in "a b" is refused with one message; the label goes back to 電卓 and nothing counts
  // as changed.
  Type("a b{Enter}");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "!\\/:,;<>*?\"<>半角スペース|%  は使用することができません");
  EXPECT_EQ(m.FindNode("ツール/電卓")->Text(), "電卓");
  EXPECT_FALSE(m.Modified());

  Press({VK_F2});
  Type("x{Enter}");
  ASSERT_TRUE(m.FindNode("ツール/x"));
  EXPECT_EQ(m.PlaceText().Caption(), "ツール/x");
  m.FindNode("ツール/再読込")->Select();
  Idle();
  // Renaming 再読込 to the name x, already used in the group, gives it "x(0)" to keep names unique
  // within ツール.
  Press({VK_F2});
  Type("x{Enter}");
  EXPECT_TRUE(m.FindNode("ツール/x(0)")) << testing::PrintToString(Paths(m));
  EXPECT_TRUE(m.Modified());
  ui::SetMessageBoxHandler(old);
  m.Close();
}

TEST_F(ManagerWindowTest, F1OpensTheManagersHelpPageOrSaysItIsMissing) {
  std::vector<ui::TMessageBoxRequest> boxes;
  auto old = ui::SetMessageBoxHandler([&](const ui::TMessageBoxRequest& r) {
    boxes.push_back(r);
    return IDOK;
  });
  // Records the file each shell start would open instead of starting a program, and reports
  // success.
  struct TRecorder : IShellStarter {
    std::vector<std::string> opened;
    bool Start(SHELLEXECUTEINFOA& s) override {
      opened.push_back(s.lpFile);
      return true;
    }
  } shell;
  TRZEditorMain m;
  m.Shell = &shell;
  ShowWithSelected(m, "メモ帳");
  const std::string page = EditorState().MainDir + "Files\\doc\\window\\manager.html";
  // Without the page, F1 shows one message with the missing page's full path and the program's
  // caption.
  Press({VK_F1});
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "ヘルプが見つかりません " + page);
  EXPECT_EQ(boxes[0].Caption, "quorvane");
  fileio::ForceDirectories(main / "Files\\doc\\window");
  WriteTextFile(page, "<html></html>");
  // Once the page exists, F1 hands its path to the shell starter, and no further message appears.
  Press({VK_F1});
  EXPECT_EQ(shell.opened, std::vector<std::string>{page});
  EXPECT_EQ(boxes.size(), 1u);
  ui::SetMessageBoxHandler(old);
  m.Close();
}

// Another instance's start: a request with a data word runs; only a request
// that asks for it, or a record without text to read, brings the window up.
TEST_F(ManagerWindowTest, CopyDataRunsRequestsAndShowsTheWindow) {
  std::vector<std::string> requests;
  bool answer = false;
  // The window is made with a request callback; the callback's result says whether the window is
  // to be shown.
  TRZEditorMain m([&](TStringIni& request) {
    requests.push_back(request.Lines.GetText());
    return answer;
  });
  TestWindow other;
  // Requests with data word 1 reach the callback as TStringIni; an empty one still does, as an
  // empty request. GetText ends each line with CRLF, as the expected strings show.
  ui::SendCopyData(m.Handle(), other.hwnd, 1, "Action=Select\r\nKeyWord=ツール/電卓");
  ui::SendCopyData(m.Handle(), other.hwnd, 1, "");
  EXPECT_FALSE(m.Visible()) << "no request asked for the window";
  answer = true;
  ui::SendCopyData(m.Handle(), other.hwnd, 1, "Action=Edit");
  EXPECT_TRUE(m.Visible());
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0], "Action=Select\r\nKeyWord=ツール/電卓\r\n");
  EXPECT_EQ(requests[1], "");
  m.Hide();
  // A record with data word 0 and no closing NUL shows the window without calling the callback, so
  // the count stays at 3.
  ui::SendCopyData(m.Handle(), other.hwnd, 0, "", ui::TCopyDataEnd::NoNul);
  EXPECT_TRUE(m.Visible()) << "the version-style record only shows it";
  EXPECT_EQ(requests.size(), 3u);
}

// A request handed over while a dialog of the window is open waits; at the
// close it runs before the window goes, and one that comes once the close is
// under way is refused, so that its sender runs it after this program's end.
TEST_F(ManagerWindowTest, AtTheCloseWaitingRequestsRunAndLaterOnesAreRefused) {
  std::vector<std::string> requests;
  TRZEditorMain m([&](TStringIni& request) {
    requests.push_back(request.Lines.GetText());
    return false;
  });
  m.Show();
  TestWindow other;
  // While Busy is set, a request is accepted (TRUE) but kept back, so the callback has not run
  // yet.
  EditorState().Busy = true;  // as while a keyword's dialog is open
  EXPECT_EQ(ui::SendCopyData(m.Handle(), other.hwnd, 1, "Action=Select\r\nKeyWord=メモ帳"), TRUE) << "taken";
  EXPECT_TRUE(requests.empty()) << "not while the dialog is open";
  EditorState().Busy = false;

  // A launcher that, told at the close to take the focus back, hands the
  // closing window a request of its own.
  static HWND closing = nullptr;
  // Static because the window procedure below is a lambda without captures, which is what lets it
  // convert to a plain function pointer.
  static LRESULT refused = -1;
  closing = m.Handle();
  refused = -1;
  WNDCLASSA wc = {};
  // Answers any WM_COPYDATA from the closing window by sending a request of its own back to it,
  // and keeps that send's result in refused.
  wc.lpfnWndProc = [](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
    if (msg != WM_COPYDATA) return DefWindowProcA(w, msg, wp, lp);
    refused = ui::SendCopyData(closing, w, 1, "Action=Edit\r\nKeyWord=メモ帳");
    return TRUE;
  };
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "TZMRTMain";
  RegisterClassA(&wc);
  HWND launcher = CreateWindowA("TZMRTMain", "quorvanemain", WS_POPUP | WS_VISIBLE, 0, 0, 1, 1, nullptr, nullptr,
                                wc.hInstance, nullptr);
  ASSERT_TRUE(launcher);
  // Close runs the kept request first, then the launcher's request is refused, which the check on
  // refused shows as FALSE.
  m.Close();
  EXPECT_EQ(requests, std::vector<std::string>{"Action=Select\r\nKeyWord=メモ帳\r\n"}) << "the waiting one ran";
  EXPECT_EQ(refused, FALSE) << "the closing window took a request";
  // Destroying the launcher and unregistering its class lets another test register the same class
  // name.
  DestroyWindow(launcher);
  UnregisterClassA("TZMRTMain", wc.hInstance);
}

// ---------------------------------------------------------------------------
// Requests while the window is open: they work on its tree and its unsaved
// store; nothing is written before Apply.

class ManagerRequestTest : public ManagerWindowTest {
 protected:
  // Answers every message box with Yes, so confirmations such as the one before a delete go ahead,
  // and records each text for the checks.
  void SetUp() override {
    ManagerWindowTest::SetUp();
    previousBox = ui::SetMessageBoxHandler([this](const ui::TMessageBoxRequest& r) {
      boxes.push_back(r.Text);
      return IDYES;
    });
  }
  void TearDown() override {
    ui::SetMessageBoxHandler(previousBox);
    ManagerWindowTest::TearDown();
  }
  // Builds a request from key and value pairs and runs it through ExecuteParamAction directly,
  // without a WM_COPYDATA message; its result is the show-window answer.
  static bool Run(std::initializer_list<std::pair<const char*, std::string>> values) {
    TStringIni r;
    for (const auto& [key, value] : values) r.WriteString(key, value);
    return ExecuteParamAction(r);
  }
  ui::TMessageBoxHandler previousBox;
  std::vector<std::string> boxes;
};

TEST_F(ManagerRequestTest, SelectAndDeleteWorkOnTheTree) {
  TRZEditorMain m;
  ShowWithSelected(m, "メモ帳");
  // An unknown keyword gives one message naming it and leaves the selection where it was.
  Run({{"Action", "Select"}, {"Keyword", "無い"}});
  EXPECT_EQ(boxes, std::vector<std::string>{"該当するキーワードはありません  無い"});
  EXPECT_EQ(GetNodeKeywordName(m.TreeView1().Selected()), "メモ帳") << "the selection stays";

  Run({{"Action", "Select"}, {"Keyword", "ツール/電卓"}});
  EXPECT_EQ(GetNodeKeywordName(m.TreeView1().Selected()), "ツール/電卓");
  EXPECT_EQ(m.CurrentItem()->GetComment(), "計算");

  boxes.clear();
  // The delete asks once and, with Yes, removes the node from the tree and the window's store
  // only; the files keep 再読込 until Apply.
  Run({{"Action", "Delete"}, {"Keyword", "ツール/再読込"}});
  EXPECT_EQ(boxes.size(), 1u) << "asked once";
  EXPECT_EQ(m.FindNode("ツール/再読込"), nullptr);
  EXPECT_TRUE(m.Modified());
  EXPECT_EQ(Names("ツール"), (std::vector<std::string>{"電卓", "再読込"})) << "nothing written before Apply";
  EXPECT_EQ(EditorState().NewItem, "%All") << "the next save reloads everything";
  m.Close();
}

TEST_F(ManagerRequestTest, NewWithoutADialogGoesNextToTheSelection) {
  TRZEditorMain m;
  ShowWithSelected(m, "ツール/電卓");
  // With ShowDialog=0 the new keyword is placed without a dialog, before the selected 電卓 in its
  // group, and becomes the selection. Busy is clear again afterwards.
  Run({{"Action", "New"}, {"Keyword", "追加"}, {"Command", "x.exe"}, {"ShowDialog", "0"}});
  EXPECT_EQ(Paths(m), (std::vector<std::string>{"メモ帳", "ツール", "ツール/追加", "ツール/電卓", "ツール/再読込", "空"}));
  EXPECT_EQ(GetNodeKeywordName(m.TreeView1().Selected()), "ツール/追加");
  EXPECT_EQ(m.Manager().GetNames("ツール").Items(), (std::vector<std::string>{"追加", "電卓", "再読込"}));
  EXPECT_TRUE(m.Modified());
  EXPECT_FALSE(EditorState().Busy);
  m.Close();
}

TEST_F(ManagerRequestTest, ACancelledKindDialogPlacesNothing) {
  TRZEditorMain m;
  ShowWithSelected(m, "メモ帳");
  const auto before = Paths(m);
  bool asked = false;
  // The modal hook waits for the dialog to be in front and presses Esc, cancelling the kind dialog
  // that Ctrl+N opens.
  auto modal = app->OnModal.Add([&](ui::TForm& f) {
    asked = true;
    PumpUntil([&] { return GetForegroundWindow() == f.Handle(); });
    Keys("{Esc}");
  });
  Press({VK_CONTROL, 'N'});
  EXPECT_TRUE(asked);
  EXPECT_EQ(Paths(m), before);
  EXPECT_FALSE(m.Modified());
  EXPECT_FALSE(EditorState().Busy);
  m.Close();
}

TEST_F(ManagerRequestTest, EditWithACommandPutsTheLinesBackWhenCancelled) {
  TRZEditorMain m;
  ShowWithSelected(m, "メモ帳");
  // The keyword's data lines before the edit; a cancelled edit must leave them as they were, even
  // though the request carried a new command.
  const auto before = m.Manager().FindKeyWord("メモ帳")->Data()->Lines.Items();
  auto modal = app->OnModal.Add([&](ui::TForm& f) {
    PumpUntil([&] { return GetForegroundWindow() == f.Handle(); });
    Keys("{Esc}");
  });
  Run({{"Action", "Edit"}, {"Keyword", "メモ帳"}, {"Command", "C:\\windows"}});
  EXPECT_FALSE(m.EditConfirmed());
  EXPECT_EQ(m.Manager().FindKeyWord("メモ帳")->Data()->Lines.Items(), before);
  m.Close();
}

TEST_F(ManagerRequestTest, GroupActionMakesTheItemAGroupOfItself) {
  TRZEditorMain m;
  ShowWithSelected(m, "ツール/電卓");
  // The item becomes a group that holds a copy of itself with the same name and comment, e.g.
  // ツール/電卓 now holds ツール/電卓/電卓.
  m.ChangeToGroup().Execute();
  EXPECT_EQ(Paths(m), (std::vector<std::string>{"メモ帳", "ツール", "ツール/電卓", "ツール/電卓/電卓", "ツール/再読込", "空"}));
  EXPECT_EQ(m.CurrentItem()->GetType(), kTypeGroup);
  EXPECT_EQ(m.Manager().FindKeyWord("ツール/電卓/電卓")->GetComment(), "計算");
  Idle();
  EXPECT_FALSE(m.ChangeToGroup().Enabled()) << "a group is no item to group";
  // With the action disabled, the execute handler is called directly; on a group it shows a
  // message naming the keyword and changes nothing.
  m.ChangeToGroupExecute();
  EXPECT_EQ(boxes, std::vector<std::string>{"そのキーワードはすでにグループです  ツール/電卓"});
  m.Close();
}

// Requests that other programs hand the open window are saved at once, each
// alone, onto the files as they are: the window's own unsaved change stays
// unsaved, and a keyword reference of the request takes an id of the files.
// Before, a handed-over request lived in the window's unsaved store only.
TEST_F(ManagerRequestTest, EachHandedRequestIsSavedAloneAndTheWindowsOwnChangeWaits) {
  TRZEditorMain m;
  ShowWithSelected(m, "空");
  // The window's own change, made as a drop makes one: not applied.
  Run({{"Action", "New"}, {"Keyword", "自前"}, {"Command", "own.exe"}, {"ShowDialog", "0"}});
  ASSERT_TRUE(m.Modified());
  TestWindow other;
  // Shift+Enter confirms whatever dialog a request opens, such as the edit dialog of the second
  // row.
  auto modal = app->OnModal.Add([&](ui::TForm& f) {
    PumpUntil([&] { return GetForegroundWindow() == f.Handle(); });
    realinput::Chord({VK_SHIFT, VK_RETURN});
  });
  const struct {
    const char* Name;
    const char* Request;
    std::vector<std::string> Root, Tools;  // the names on disk after it
  } rows[] = {
      {"a new keyword that refers to another", "Action=New\r\nKeyword=ツール/参照\r\nCommand=メモ帳\r\nShowDialog=0",
       {"メモ帳", "ツール", "空"}, {"参照", "電卓", "再読込"}},
      {"an edit, confirmed", "Action=Edit\r\nKeyword=ツール/電卓\r\nCommand=C:\\calc2.exe",
       {"メモ帳", "ツール", "空"}, {"参照", "電卓", "再読込"}},
      {"a delete", "Action=Delete\r\nKeyword=ツール/再読込", {"メモ帳", "ツール", "空"}, {"参照", "電卓"}},
      {"an item made a group of itself", "Action=ChangeToGroup\r\nKeyword=メモ帳", {"メモ帳", "ツール", "空"},
       {"参照", "電卓"}},
  };
  // No selection: a new keyword goes into the group it names.
  ui::SendCopyData(m.Handle(), other.hwnd, 1, "Action=Select\r\nKeyword=");
  // Each row's request is sent as another program would send it, then the files are read. The root
  // never shows 自前, and the window stays modified because of it.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    EXPECT_EQ(ui::SendCopyData(m.Handle(), other.hwnd, 1, row.Request), TRUE);
    Idle();
    EXPECT_EQ(Names(""), row.Root);
    EXPECT_EQ(Names("ツール"), row.Tools);
    EXPECT_TRUE(m.Modified()) << "the window's own change is still to apply";
  }
  TKeyWordManager disk(EditorState().ItemsDir, EditorState().MainDir);
  // A missing keyword gives "(none)", so a failed lookup shows up as a wrong value in the message
  // instead of a null dereference.
  auto command = [&](const char* path) {
    std::unique_ptr<TKeyWordX> item = disk.FindKeyWord(path);
    return item ? item->GetCommand() : std::string("(none)");
  };
  // メモ帳 on disk has become a group holding its own item, whose command still names the fixture
  // executable.
  const std::string memo = command("メモ帳/メモ帳");
  EXPECT_NE(memo.find("qv_version_fixture.exe"), std::string::npos) << "the item in its group: " << memo;
  EXPECT_EQ(command("ツール/参照"), memo) << "the reference resolves through the files' own ids";
  EXPECT_EQ(command("ツール/電卓"), "C:\\calc2.exe");
  EXPECT_EQ(disk.GetNames("メモ帳").Items(), std::vector<std::string>{"メモ帳"});
  EXPECT_FALSE(disk.Exists("自前"));
  m.Close();
}

// ---- Tree operations

// The store of the window tests with one more keyword, ブラウザ, last in the
// root: メモ帳, ツール {電卓, 再読込}, 空, ブラウザ.
class ManagerTreeTest : public ManagerWindowTest {
 protected:
  // ブラウザ is created first in the root like any new keyword, then SetIndex(3) moves it last, after
  // メモ帳, ツール and 空.
  void SetUp() override {
    ManagerWindowTest::SetUp();
    TKeyWordManager store(EditorState().ItemsDir, EditorState().MainDir);
    store.NewKeyWord("ブラウザ", "", kTypeCommand)->SetIndex(3);
    store.Save();
  }
  // The store's keywords in the window's own cache, depth first as the tree.
  static std::vector<std::string> StorePaths(TRZEditorMain& m, const std::string& group = "") {
    std::vector<std::string> paths;
    for (const std::unique_ptr<TKeyWordX>& item : m.Manager().GetKeyWords(group)) {
      paths.push_back(item->GetKeyWord());
      if (item->GetType() == kTypeGroup)
        for (const std::string& p : StorePaths(m, item->GetKeyWord())) paths.push_back(p);
    }
    return paths;
  }
  // Scrolls the node into view first, because DisplayRect of a node outside the view would give no
  // usable point; the result is in the tree's client coordinates.
  POINT LabelPoint(ui::TTreeNode* n) {
    n->MakeVisible();
    Drain();
    const RECT r = n->DisplayRect(true);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // A drag with the left button from one keyword's label onto another's.
  void Drag(TRZEditorMain& m, const std::string& from, const std::string& to) {
    // A node missing from the tree would give FindNode a null here; every path passed in exists at
    // the time of the call.
    ui::TTreeView& tree = m.TreeView1();
    const POINT start = LabelPoint(m.FindNode(from));
    MouseTo(tree.Handle(), start.x, start.y);
    Drain();
    Button(true);
    // The control waits in its button-down for the mouse to move far enough.
    for (int d = 2; d <= 12; d += 2) MouseTo(tree.Handle(), start.x + d, start.y + d);
    Drain();
    // The drag has begun only once the control reports Dragging; dropping before that would be a
    // plain click.
    ASSERT_TRUE(PumpUntil([&] { return tree.Dragging(); }));
    const POINT over = LabelPoint(m.FindNode(to));
    MouseTo(tree.Handle(), over.x, over.y);
    Drain();
    Button(false);
    Drain();
    Idle();
  }
  void Pick(TRZEditorMain& m, const std::string& path) {
    ASSERT_TRUE(m.FindNode(path)) << path;
    m.FindNode(path)->Select();
    Idle();
  }
};

// One drag case: its name for the trace, the source and target paths, the tree expected afterwards
// and the moved keyword's new path.
struct TDragCase {
  const char* Name;
  const char* From;
  const char* To;
  std::vector<std::string> After;
  const char* Moved;  // the moved keyword's new path, selected
};

// Among siblings a drag down lands after the target and up before it; from
// another group it lands before the target whatever the places; onto a group
// it becomes the first member.
TEST_F(ManagerTreeTest, DragMovesTheKeywordWhereItWasDropped) {
  // E.g. "sibling down" drops メモ帳 on ブラウザ below it and lands after it, last; "other group" drops
  // 電卓 from ツール on ブラウザ and lands before it, even though ブラウザ is lower.
  const TDragCase cases[] = {
      {"sibling down", "メモ帳", "ブラウザ", {"ツール", "ツール/電卓", "ツール/再読込", "空", "ブラウザ", "メモ帳"}, "メモ帳"},
      {"sibling up", "ブラウザ", "メモ帳", {"ブラウザ", "メモ帳", "ツール", "ツール/電卓", "ツール/再読込", "空"}, "ブラウザ"},
      {"other group", "ツール/電卓", "ブラウザ", {"メモ帳", "ツール", "ツール/再読込", "空", "電卓", "ブラウザ"}, "電卓"},
      {"other group up", "ツール/再読込", "メモ帳", {"再読込", "メモ帳", "ツール", "ツール/電卓", "空", "ブラウザ"}, "再読込"},
      {"onto a group", "メモ帳", "ツール", {"ツール", "ツール/メモ帳", "ツール/電卓", "ツール/再読込", "空", "ブラウザ"},
       "ツール/メモ帳"},
      {"onto an empty group", "ブラウザ", "空", {"メモ帳", "ツール", "ツール/電卓", "ツール/再読込", "空", "空/ブラウザ"},
       "空/ブラウザ"},
  };
  for (const TDragCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case makes a new window on the unchanged files, since nothing is applied, so every case
    // starts from the SetUp store.
    TRZEditorMain m;
    ShowWithSelected(m, "メモ帳");
    Drag(m, c.From, c.To);
    EXPECT_EQ(Paths(m), c.After);
    EXPECT_EQ(StorePaths(m), c.After) << "the store as the tree";
    ASSERT_TRUE(m.TreeView1().Selected());
    EXPECT_EQ(GetNodeKeywordName(m.TreeView1().Selected()), c.Moved);
    EXPECT_EQ(m.PlaceText().Caption(), c.Moved);
    EXPECT_TRUE(m.Modified());
    m.Close();
  }
}

// The dragged group ツール is expanded first, so that its closing when the drag begins can be seen.
TEST_F(ManagerTreeTest, WhileDraggingTheNodeUnderThePointerIsSelectedAndOpened) {
  TRZEditorMain m;
  ShowWithSelected(m, "メモ帳");
  ui::TTreeView& tree = m.TreeView1();
  ui::TTreeNode* tools = m.FindNode("ツール");
  const POINT start = LabelPoint(tools);
  tools->Expand();
  MouseTo(tree.Handle(), start.x, start.y);
  Drain();
  Button(true);
  for (int d = 2; d <= 12; d += 2) MouseTo(tree.Handle(), start.x + d, start.y + d);
  Drain();
  ASSERT_TRUE(PumpUntil([&] { return tree.Dragging(); }));
  EXPECT_FALSE(tools->Expanded()) << "the dragged group closes";
  POINT over = LabelPoint(m.FindNode("ブラウザ"));
  MouseTo(tree.Handle(), over.x, over.y);
  Drain();
  EXPECT_EQ(tree.Selected(), m.FindNode("ブラウザ"));
  EXPECT_EQ(m.PlaceText().Caption(), "ブラウザ");
  // Esc ends the drag without a drop: the tree is as before and nothing counts as changed, though
  // the hovered node stayed selected.
  Keys("{Esc}");
  Button(false);
  Drain();
  EXPECT_EQ(Paths(m), (std::vector<std::string>{"メモ帳", "ツール", "ツール/電卓", "ツール/再読込", "空", "ブラウザ"}));
  EXPECT_FALSE(m.Modified());

  // Over a closed group the group opens.
  tools->Collapse();
  const POINT memo = LabelPoint(m.FindNode("メモ帳"));
  MouseTo(tree.Handle(), memo.x, memo.y);
  Drain();
  Button(true);
  for (int d = 2; d <= 12; d += 2) MouseTo(tree.Handle(), memo.x + d, memo.y + d);
  Drain();
  ASSERT_TRUE(PumpUntil([&] { return tree.Dragging(); }));
  over = LabelPoint(tools);
  MouseTo(tree.Handle(), over.x, over.y);
  Drain();
  EXPECT_TRUE(tools->Expanded());
  Keys("{Esc}");
  Button(false);
  Drain();
  m.Close();
}

// Paste is disabled with nothing copied and again with the copied keyword itself selected.
TEST_F(ManagerTreeTest, PasteOfACopyCopiesTheKeywordBeforeTheTargetOrIntoAGroup) {
  TRZEditorMain m;
  ShowWithSelected(m, "メモ帳");
  EXPECT_FALSE(m.PasteNode().Enabled()) << "nothing copied";
  Press({VK_CONTROL, 'C'});
  EXPECT_EQ(m.CopiedNode(), m.FindNode("メモ帳"));
  EXPECT_FALSE(m.PasteNode().Enabled()) << "onto itself";
  Pick(m, "ツール/再読込");
  // Pasting on 再読込 copies メモ帳 before it inside ツール; pasting on the group 空 copies it in as a
  // member. The original stays at the root both times.
  Press({VK_CONTROL, 'V'});
  Pick(m, "空");
  Press({VK_CONTROL, 'V'});
  const std::vector<std::string> after = {"メモ帳", "ツール", "ツール/電卓", "ツール/メモ帳", "ツール/再読込",
                                          "空", "空/メモ帳", "ブラウザ"};
  EXPECT_EQ(Paths(m), after);
  EXPECT_EQ(StorePaths(m), after);
  EXPECT_EQ(GetNodeKeywordName(m.TreeView1().Selected()), "空/メモ帳");
  // The pasted copy keeps its type, so it shows the command picture, index 1.
  EXPECT_EQ(m.FindNode("空/メモ帳")->ImageIndex(), 1);
  EXPECT_TRUE(m.Modified());

  // A group comes with its contents, its name made unique beside itself.
  Pick(m, "ツール");
  Press({VK_CONTROL, 'C'});
  Pick(m, "ブラウザ");
  // The group copy lands before ブラウザ with all its members, including the メモ帳 pasted into it
  // earlier, and is named ツール(0) because ツール already exists in the root.
  Press({VK_CONTROL, 'V'});
  const std::vector<std::string> groups = {"メモ帳", "ツール", "ツール/電卓", "ツール/メモ帳", "ツール/再読込", "空",
                                           "空/メモ帳", "ツール(0)", "ツール(0)/電卓", "ツール(0)/メモ帳",
                                           "ツール(0)/再読込", "ブラウザ"};
  EXPECT_EQ(Paths(m), groups);
  EXPECT_EQ(StorePaths(m), groups);
  Pick(m, "ツール/電卓");
  EXPECT_FALSE(m.PasteNode().Enabled()) << "into the copied group itself";
  m.Close();
}

// Cutting marks ツール and greys its node; paste stays disabled on the group itself and on any of its
// members.
TEST_F(ManagerTreeTest, PasteOfACutKeywordMovesItAndNeverIntoItself) {
  TRZEditorMain m;
  ShowWithSelected(m, "ツール");
  Press({VK_CONTROL, 'X'});
  ui::TTreeNode* tools = m.FindNode("ツール");
  EXPECT_EQ(m.CutNodeMark(), tools);
  EXPECT_TRUE(tools->Cut()) << "shown greyed";
  tools->Expand();
  for (const char* inside : {"ツール", "ツール/電卓"}) {
    Pick(m, inside);
    EXPECT_FALSE(m.PasteNode().Enabled()) << inside;
  }
  // Copying takes the cut mark away; cutting again puts it back.
  Press({VK_CONTROL, 'C'});
  EXPECT_FALSE(m.FindNode("ツール/電卓")->Cut() || tools->Cut());
  Pick(m, "ツール");
  Press({VK_CONTROL, 'X'});
  EXPECT_EQ(m.CopiedNode(), nullptr);
  Pick(m, "ブラウザ");
  ASSERT_TRUE(m.PasteNode().Enabled());
  // Among siblings a cut keyword moving down lands after its target, as a drag does: ツール goes
  // after ブラウザ. The mark is then cleared and paste disabled.
  Press({VK_CONTROL, 'V'});
  const std::vector<std::string> after = {"メモ帳", "空", "ブラウザ", "ツール", "ツール/電卓", "ツール/再読込"};
  EXPECT_EQ(Paths(m), after);
  EXPECT_EQ(StorePaths(m), after);
  EXPECT_EQ(m.CutNodeMark(), nullptr);
  EXPECT_FALSE(m.FindNode("ツール")->Cut());
  EXPECT_FALSE(m.PasteNode().Enabled()) << "a cut keyword is pasted once";
  m.Close();
}

// Moved or copied into a group of a long name, ツール and メモ帳 would have
// paths whose group files the platform cannot write: refused with a warning,
// the cut mark kept for another target.
TEST_F(ManagerTreeTest, MovesAndCopiesThatMakeAPathTooLongAreRefused) {
  // Room left for a name once ItemsDir and the longest temporary-file suffix are counted; the
  // group name is two short of it, so the group itself fits but a separator and a member's name go
  // beyond the limit.
  const size_t room = kwfile::kMaxPathBytes - (EditorState().ItemsDir + "%.vane.~tmp4294967295").size();
  const std::string longName(room - 2, 'L');
  {
    // The long group is saved before the window opens, so it appears in the tree as an existing
    // root group.
    TKeyWordManager store(EditorState().ItemsDir, EditorState().MainDir);
    store.NewKeyWord(longName, "", kTypeGroup);
    store.Save();
  }
  std::vector<std::string> boxes;
  auto old = ui::SetMessageBoxHandler([&](const ui::TMessageBoxRequest& r) {
    boxes.push_back(r.Text);
    return IDOK;
  });
  TRZEditorMain m;
  ShowWithSelected(m, "ツール");
  const std::vector<std::string> before = Paths(m);
  Press({VK_CONTROL, 'X'});
  Pick(m, longName);
  Press({VK_CONTROL, 'V'});
  // After the refused move, the cut mark stays on ツール so it can still be pasted elsewhere.
  EXPECT_EQ(m.CutNodeMark(), m.FindNode("ツール"));
  Pick(m, "メモ帳");
  Press({VK_CONTROL, 'C'});
  Pick(m, longName);
  Press({VK_CONTROL, 'V'});
  EXPECT_EQ(Paths(m), before);
  EXPECT_EQ(StorePaths(m), before);
  EXPECT_FALSE(m.Modified());
  const std::string warning = "名前が長すぎます(ファイル名の長さの上限を超えます)  " + longName + "/";
  // One warning for each refused paste, each naming the path that would have been too long.
  EXPECT_EQ(boxes, (std::vector<std::string>{warning + "ツール", warning + "メモ帳"}));
  ui::SetMessageBoxHandler(old);
  m.Close();
}

// One sort case: its name, the node selected when sorting, whether to sort by type or by name, and
// the tree expected afterwards.
struct TSortCase {
  const char* Name;
  const char* Selected;
  bool ByType;
  std::vector<std::string> After;
};

// The selected group is sorted, else the selected keyword's group, else the
// root; what was open stays open.
TEST_F(ManagerTreeTest, SortOrdersTheGroupOfTheSelection) {
  // By type the groups ツール and 空 come before the commands, and inside ツール the system command 再読込
  // before the command 電卓. By name the root becomes ツール, ブラウザ, メモ帳, 空.
  const TSortCase cases[] = {
      {"by type at the root", "メモ帳", true, {"ツール", "ツール/電卓", "ツール/再読込", "空", "メモ帳", "ブラウザ"}},
      {"by name at the root", "ブラウザ", false, {"ツール", "ツール/電卓", "ツール/再読込", "ブラウザ", "メモ帳", "空"}},
      {"by type inside a group", "ツール/電卓", true, {"メモ帳", "ツール", "ツール/再読込", "ツール/電卓", "空", "ブラウザ"}},
      {"by type of the selected group", "ツール", true, {"メモ帳", "ツール", "ツール/再読込", "ツール/電卓", "空", "ブラウザ"}},
  };
  for (const TSortCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TRZEditorMain m;
    ShowWithSelected(m, c.Selected);
    // ツール is expanded before sorting so that the check below shows that sorting keeps it open.
    m.FindNode("ツール")->Expand();
    (c.ByType ? m.SortByType() : m.SortByName()).Execute();
    EXPECT_EQ(Paths(m), c.After);
    EXPECT_EQ(StorePaths(m), c.After);
    EXPECT_TRUE(m.FindNode("ツール")->Expanded());
    ASSERT_TRUE(m.TreeView1().Selected());
    EXPECT_EQ(GetNodeKeywordName(m.TreeView1().Selected()), c.Selected);
    EXPECT_TRUE(m.Modified());
    m.Close();
  }
}

// A mark on a node that goes is dropped; one on a node that is moved or
// rebuilt stays with its keyword. Paste then never reaches a freed node.
TEST_F(ManagerTreeTest, MarksFollowTheirKeywordOrGoWithIt) {
  // Deletes without asking, so Del removes the whole group at once.
  EditorState().DeleteItem = [](ui::TAction*, TKeyWordManager& manager, const std::string& path) {
    manager.FindKeyWord(path)->Delete();
    return true;
  };
  {
    SCOPED_TRACE("the group of the copied keyword deleted");
    TRZEditorMain m;
    ShowWithSelected(m, "ツール/電卓");
    Press({VK_CONTROL, 'C'});
    Pick(m, "ツール");
    Type("{Del}");
    // Deleting ツール removes 電卓, the copied keyword, so the copy mark is gone and paste is disabled;
    // a forced Ctrl+V leaves the tree unchanged.
    EXPECT_EQ(m.CopiedNode(), nullptr);
    Pick(m, "ブラウザ");
    EXPECT_FALSE(m.PasteNode().Enabled());
    Press({VK_CONTROL, 'V'});
    EXPECT_EQ(Paths(m), (std::vector<std::string>{"メモ帳", "空", "ブラウザ"}));
    m.Close();
  }
  {
    SCOPED_TRACE("the group of the cut keyword sorted");
    TRZEditorMain m;
    ShowWithSelected(m, "ツール/電卓");
    Press({VK_CONTROL, 'X'});
    // Sorting rebuilds the nodes of the cut keyword's group; the mark must follow 電卓 to its new
    // node and keep it greyed, so the paste into 空 moves the right keyword.
    m.SortByType().Execute();
    ASSERT_NE(m.CutNodeMark(), nullptr);
    EXPECT_EQ(m.CutNodeMark(), m.FindNode("ツール/電卓"));
    EXPECT_TRUE(m.CutNodeMark()->Cut());
    Pick(m, "空");
    Press({VK_CONTROL, 'V'});
    EXPECT_EQ(StorePaths(m), (std::vector<std::string>{"メモ帳", "ツール", "ツール/再読込", "空", "空/電卓", "ブラウザ"}));
    m.Close();
  }
  {
    SCOPED_TRACE("the group of the copied keyword dragged");
    TRZEditorMain m;
    ShowWithSelected(m, "ツール/電卓");
    Press({VK_CONTROL, 'C'});
    // Dragging ツール into 空 moves the copied 電卓 with it, and the copy mark follows to 空/ツール/電卓;
    // pasting on ブラウザ then copies it to the root before ブラウザ.
    Drag(m, "ツール", "空");
    EXPECT_EQ(m.CopiedNode(), m.FindNode("空/ツール/電卓"));
    Pick(m, "ブラウザ");
    Press({VK_CONTROL, 'V'});
    EXPECT_EQ(StorePaths(m), (std::vector<std::string>{"メモ帳", "空", "空/ツール", "空/ツール/電卓", "空/ツール/再読込",
                                                       "電卓", "ブラウザ"}));
    m.Close();
  }
}

// A right click selects the keyword under the pointer and opens the menu
// there, its entries enabled as their actions are.
TEST_F(ManagerTreeTest, RightClickSelectsAndTheMenuRunsTheChosenAction) {
  TRZEditorMain m;
  ShowWithSelected(m, "メモ帳");
  ui::TMenuItem* copy = m.TreeMenu().Items().Find("コピー");
  ui::TMenuItem* paste = m.TreeMenu().Items().Find("貼り付け");
  ASSERT_TRUE(copy && paste);
  EXPECT_TRUE(m.TreeMenu().Items().Find("編集")->Default());
  std::vector<bool> pasteEnabled;
  // Stands in for the popup menu: records whether paste is enabled when the menu opens and answers
  // as if "コピー" had been chosen.
  auto old = ui::SetTrackMenuHandler([&](const ui::TTrackMenuRequest& r) -> UINT {
    pasteEnabled.push_back((GetMenuState(r.Menu, paste->Command(), MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)) == 0);
    return copy->Command();
  });
  const POINT at = LabelPoint(m.FindNode("ブラウザ"));
  MouseTo(m.TreeView1().Handle(), at.x, at.y);
  Drain();
  // The right button, pressed and released over ブラウザ, first selects it and then opens the menu
  // there, so the chosen copy works on ブラウザ.
  Button(true, true);
  Button(false, true);
  ASSERT_TRUE(PumpUntil([&] { return !pasteEnabled.empty(); }));
  Drain();
  EXPECT_EQ(m.CopiedNode(), m.FindNode("ブラウザ")) << "the clicked keyword was copied";
  EXPECT_EQ(m.PlaceText().Caption(), "ブラウザ");
  // Paste is disabled in the menu because nothing had been copied before it opened.
  EXPECT_FALSE(pasteEnabled[0]);
  ui::SetTrackMenuHandler(old);
  m.Close();
}

// While a label is edited its keys are its own: the clipboard keys and Enter
// reach the edit, not the window's actions.
TEST_F(ManagerTreeTest, ClipboardKeysBelongToALabelEdit) {
  TRZEditorMain m;
  ShowWithSelected(m, "ブラウザ");
  // The copy shortcut before the label edit; the cut shortcut is expected to have the same form
  // once the edit ends.
  EXPECT_EQ(m.CopyNode().ShortCut(), 'C' | 0x4000);
  EXPECT_EQ(m.OKAction().ShortCut(), VK_RETURN);
  Press({VK_F2});
  ASSERT_TRUE(m.TreeView1().IsEditing());
  // During the edit the window's actions give up their shortcuts, so Ctrl+C, Ctrl+V and Enter
  // reach the edit control.
  EXPECT_EQ(m.CopyNode().ShortCut(), 0);
  EXPECT_EQ(m.PasteNode().ShortCut(), 0);
  EXPECT_EQ(m.OKAction().ShortCut(), 0);
  // Ctrl+X inside the edit cuts text, not the keyword, so no node is marked.
  Press({VK_CONTROL, 'X'});
  EXPECT_EQ(m.CutNodeMark(), nullptr);
  Keys("{Esc}");
  Idle();
  EXPECT_EQ(m.CutNode().ShortCut(), 'X' | 0x4000);
  // Esc ended only the edit; the window is still shown and the shortcuts are back.
  EXPECT_TRUE(m.Visible());
  m.Close();
}

// The buttons keep their own captions with the access keys and are enabled as
// their actions are.
TEST_F(ManagerTreeTest, ButtonsKeepTheirCaptionsAndFollowTheirActions) {
  TRZEditorMain m;
  m.Show();
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == m.Handle(); }));
  // With no selection, delete's button is disabled while new's stays enabled; selecting メモ帳
  // enables delete and edit.
  m.TreeView1().SetSelected(nullptr);
  Idle();
  EXPECT_EQ(m.Control("NewButton").Caption(), "新規作成(&N)");
  EXPECT_EQ(m.Control("EditButton").Caption(), "編集(&E)");
  EXPECT_EQ(m.Control("DeleteButton").Caption(), "削除(&D)");
  EXPECT_FALSE(IsWindowEnabled(m.Control("DeleteButton").Handle())) << "nothing selected";
  EXPECT_TRUE(IsWindowEnabled(m.Control("NewButton").Handle()));
  Pick(m, "メモ帳");
  EXPECT_TRUE(IsWindowEnabled(m.Control("DeleteButton").Handle()));
  EXPECT_TRUE(IsWindowEnabled(m.Control("EditButton").Handle()));
  m.Close();
}

}  // namespace

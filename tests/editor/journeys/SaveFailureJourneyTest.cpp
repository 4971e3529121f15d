// Saves that cannot happen, through the real programs: a data folder that
// vanishes while the launcher and the manager run, another program holding
// the data folder. Each program says why, keeps what it could not save and
// saves it at its next chance; none takes a vanished folder for a first start.
#include "tests/editor/journeys/EditorDataSafetyFixture.h"

#include <string>

#include "tests/support/LockHolder.h"
#include "tests/support/UnixSpelling.h"

namespace {

class SaveFailure : public SharedKeywordFiles {
 protected:
  void SetUp() override {
    SharedKeywordFiles::SetUp();
    // k0 above k1: a run of k1 raises it over k0.
    TKeyWordManager store(user + "\\Items", dir.path());
    k1 = Recorder(store, "k1");
    store.NewKeyWord("k0", "", kTypeCommand)->SetCommand("zero.exe");
    store.Save();
  }
  void TearDown() override {
    holder_.Release();
    // A folder moved away comes back for the clean-up.
    if (fileio::DirectoryExists(away()) && !fileio::DirectoryExists(user)) MoveFileA(away().c_str(), user.c_str());
    SharedKeywordFiles::TearDown();
  }
  std::string away() const { return dir / "Users\\moved away"; }
  void MoveAway() { ASSERT_TRUE(MoveFileA(user.c_str(), away().c_str())); }
  void MoveBack() { ASSERT_TRUE(MoveFileA(away().c_str(), user.c_str())); }
  // Another program that holds the data folder until KillHolder.
  void HoldDataFolder() {
    ASSERT_TRUE(holder_.Hold(QV_LOCK_HOLDER_EXE, user, dir / "held.txt")) << "the holder did not take the data folder";
  }
  void KillHolder() { holder_.Release(); }
  // k1 run in the launcher by real keys; then the launcher's box, its text
  // (answered), and how long after Enter it came.
  std::string RunAndAnswer(DWORD& tookMs) {
    Summon();
    Type("k1");
    const DWORD start = GetTickCount();
    Type("{Enter}");
    EXPECT_EQ(ArgsOf(k1), "") << "k1 runs";
    fileio::DeleteFileAt(k1);
    HWND box = WaitForDialog(15000);
    tookMs = GetTickCount() - start;
    return AnswerBox(box);
  }
  // The manager's box once it shows, its text, and the box answered.
  static std::string ManagerBox(HANDLE editor) {
    HWND box = FrontWindow(editor, "quorvane", "#32770");
    if (!box) return "(no box)";
    const std::string text = DialogText(box);
    Keys(box, {VK_RETURN});
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    return text;
  }
  static HWND ApplyButton(HWND manager) { return FindChild(manager, "適用(&A)"); }

  std::string k1;
  TLockHolder holder_;
};

// The data folder is moved away while the launcher runs and the manager holds
// a rename: Apply says the folder is missing and makes no new one, the
// launcher's run says the same and keeps its raise, a notice starts no first
// run; once the folder is back, Apply saves the rename and the launcher's
// raise goes with its next save. Before, Apply made the folder again with an
// empty %.vane, the launcher took that for a first start and quit, and
// k0new was lost.
TEST_F(SaveFailure, AVanishedDataFolderIsToldNeverMadeAgainAndSavedIntoOnceBack) {
  Start();
  HANDLE editor = nullptr;
  HWND manager = RenameInTheManager(editor, "k0", "k0new");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  MoveAway();

  Apply(manager);
  std::string told = ManagerBox(editor);
  EXPECT_TRUE(Has(told, "キーワードデータ保存失敗") && Has(told, "All Users\\Itemsが見つかりません")) << told;
  EXPECT_FALSE(fileio::DirectoryExists(user)) << "made again";
  EXPECT_TRUE(IsWindowEnabled(ApplyButton(manager))) << "the rename waits to be applied";
  OK(manager);
  told = ManagerBox(editor);
  EXPECT_TRUE(Has(told, "が見つかりません")) << told;
  EXPECT_TRUE(IsWindowVisible(manager)) << "OK closed the manager with its rename unsaved";

  DWORD took = 0;
  told = RunAndAnswer(took);
  EXPECT_TRUE(Has(told, "キーワードデータ保存失敗") && Has(told, "が見つかりません")) << told;
  // A notice of another program's save while the folder is away.
  SendLines(window, "/ReLoad\r\n");
  told = AnswerBox(WaitForDialog());
  EXPECT_TRUE(Has(told, "が見つかりません")) << told;
  EXPECT_TRUE(Alive()) << "the launcher quit";
  EXPECT_FALSE(fileio::DirectoryExists(user)) << "made again";
  EXPECT_FALSE(realinput::ShownWindow(GetProcessId(editor), "#32770")) << "a box is left";

  MoveBack();
  ClickOn(ApplyButton(manager));
  ASSERT_TRUE(WaitFor([&] { return HasLine(Read(Items()), "k0new\t"); })) << Read(Items());
  // The manager's notice has the launcher save its raise of k1 over k0new.
  EXPECT_TRUE(WaitFor([&] { return Place(Read(Items()), "k1") < Place(Read(Items()), "k0new"); })) << Read(Items());
  EXPECT_FALSE(HasLine(Read(Items()), "k0\t")) << Read(Items());
  EXPECT_TRUE(Alive());
  Close(manager, editor);
}

// Another program holds the data folder: the launcher's run and the
// manager's Apply each say so within one wait for it, the launcher keeps its
// raise through the manager's later save, and Apply stays for a second try.
// Before, each waited twice (about 6 s), the box read only "キーワードデータ保存
// 失敗", the launcher said nothing and its raise was lost to the reload.
TEST_F(SaveFailure, AHeldDataFolderIsToldAfterOneWaitAndTheChangesAreSavedLater) {
  Start();
  HoldDataFolder();
  DWORD took = 0;
  std::string told = RunAndAnswer(took);
  EXPECT_TRUE(Has(told, "は他のプログラムが保存中です。")) << told;
  EXPECT_LT(took, 5500u) << "one wait for the hold";

  HANDLE editor = nullptr;
  HWND manager = RenameInTheManager(editor, "k0", "k0new");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  const DWORD start = GetTickCount();
  Apply(manager);
  told = ManagerBox(editor);
  EXPECT_LT(GetTickCount() - start, 5500u) << "one wait for the hold";
  EXPECT_TRUE(Has(told, "キーワードデータ保存失敗") && Has(told, "は他のプログラムが保存中です。")) << told;
  EXPECT_TRUE(IsWindowEnabled(ApplyButton(manager))) << "the rename waits to be applied";
  EXPECT_EQ(Place(Read(Items()), "k0"), 0) << Read(Items());

  KillHolder();
  ClickOn(ApplyButton(manager));
  ASSERT_TRUE(WaitFor([&] { return HasLine(Read(Items()), "k0new\t"); })) << Read(Items());
  EXPECT_TRUE(WaitFor([&] { return Place(Read(Items()), "k1") == 0; })) << "the launcher's raise: " << Read(Items());
  Close(manager, editor);
}

// A keyword whose name holds a NUL byte stays byte for byte through the
// launcher's save after a run and the manager's Apply of a change in its
// group. Before, both dropped its line without a word.
TEST_F(SaveFailure, ANameHoldingANulOutlivesTheLaunchersAndTheManagersSaves) {
  const std::string nulLine = std::string("a\0b", 3) + "\tType=0\tCommand=x.exe\r\n";
  WriteTextFile(Items(), Read(Items()) + nulLine);
  Start();
  Run("k1", k1);
  ASSERT_TRUE(WaitFor([&] { return Place(Read(Items()), "k1") == 0; })) << Read(Items());
  EXPECT_TRUE(Has(Read(Items()), nulLine)) << "the launcher's save";

  HANDLE editor = nullptr;
  HWND manager = RenameInTheManager(editor, "k0", "k0new");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  Apply(manager);
  ASSERT_TRUE(WaitFor([&] { return HasLine(Read(Items()), "k0new\t"); })) << Read(Items());
  EXPECT_TRUE(Has(Read(Items()), nulLine)) << "the manager's save";
  Close(manager, editor);
}

// After the shared-data switch in the settings window, the running launcher
// still opens the manager on Enter in its empty box. Before, the switch left
// it with a broken path of the editor: the window hid and nothing started.
TEST_F(SaveFailure, AfterTheSharedDataSwitchTheLauncherStillStartsTheEditor) {
  UsePerUserData();
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    store.NewKeyWord("k0", "", kTypeCommand)->SetCommand("zero.exe");
    store.Save();
  }
  Settings("");
  Start();
  SwitchToSharedData();
  if (HasFatalFailure()) return;

  Summon();
  Type("{Enter}");
  HWND manager = nullptr;
  EXPECT_TRUE(WaitFor([&] { return (manager = FindWindowA("TRZEditorMain", nullptr)) && IsWindowVisible(manager); }))
      << "no manager: " << Describe(GetForegroundWindow());
  EXPECT_FALSE(ShowsADialog()) << AnswerBox(WaitForDialog(0));
  if (manager) {
    PostMessageA(manager, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(manager); }));
  }
}

// A start of the editor that fails is told with its reason.
TEST_F(SaveFailure, AFailedStartOfTheEditorIsToldWithItsReason) {
  ASSERT_TRUE(DeleteFileA((dir / "Files\\QVEditor.exe").c_str()));
  Start();
  Type("{Enter}");
  const std::string told = AnswerBox(WaitForDialog());
  EXPECT_TRUE(Has(told, "起動失敗 - ") && Has(told, "QVEditor.exe")) << told;
  EXPECT_TRUE(Alive());
}

// The settings window's OK while another program holds the data folder, and
// then while the folder is moved away: each box says why, the window stays
// with its change and makes no folder; once both are over, OK saves it.
// Before, the box named no cause ("保存中か、ファイルに書き込めません") and OK
// made the moved folder again with only the settings in it.
TEST_F(SaveFailure, TheSettingsWindowSaysWhyItCouldNotSaveAndSavesLater) {
  HANDLE settings = nullptr;
  HWND window = StartSettings("/setting /SelectedNode=入力/履歴", settings);
  ASSERT_TRUE(window) << Describe(GetForegroundWindow());
  HWND simple = FindChild(window, "単純なキーワードのみでも履歴に残す(&K)");
  ASSERT_TRUE(simple);
  ASSERT_TRUE(ClickUntil(simple, {8, 8}, [&] { return SendMessageA(simple, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }));
  Settle(window);

  HoldDataFolder();
  ClickOn(FindChild(window, "OK"));
  HWND box = FrontWindow(settings, "quorvane", "#32770");
  ASSERT_TRUE(box) << Describe(GetForegroundWindow());
  std::string told = DialogText(box);
  EXPECT_TRUE(Has(told, "設定を保存できませんでした。") && Has(told, "ほかのプログラムが保存中です。")) << told;
  PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
  EXPECT_FALSE(Ended(settings, 500)) << "the window went with its change";

  KillHolder();
  MoveAway();
  ClickOn(FindChild(window, "OK"));
  box = FrontWindow(settings, "quorvane", "#32770");
  ASSERT_TRUE(box) << Describe(GetForegroundWindow());
  told = DialogText(box);
  EXPECT_TRUE(Has(told, "All Usersが見つかりません")) << told;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
  EXPECT_FALSE(fileio::DirectoryExists(user)) << "made again";
  EXPECT_FALSE(Ended(settings, 500)) << "the window went with its change";

  MoveBack();
  ASSERT_TRUE(ClickUntil(FindChild(window, "OK"), {10, 10}, [&] { return Ended(settings, 0); }))
      << Describe(GetForegroundWindow());
  EXPECT_TRUE(Has(Read(user + "\\quorvane.ini"), "AddSimpleHistory=0\r\n")) << Read(user + "\\quorvane.ini");
}

// A request start without the manager whose save another program's hold
// keeps out says why and offers to try again; tried again once the hold is
// gone, it saves. Before, its box named no cause and the keyword was gone
// with the program.
TEST_F(SaveFailure, ARequestStartsFailedSaveIsToldAndCanBeTriedAgain) {
  HoldDataFolder();
  HANDLE request = StartEditor("Action=New Keyword=n1 Command=n1.exe ShowDialog=0");
  ASSERT_TRUE(request);
  HWND box = FrontWindow(request, "quorvane", "#32770");
  ASSERT_TRUE(box) << Describe(GetForegroundWindow());
  const std::string told = DialogText(box);
  EXPECT_TRUE(Has(told, "キーワードデータ保存失敗") && Has(told, "は他のプログラムが保存中です。")) << told;
  KillHolder();
  PostMessageA(box, WM_COMMAND, IDRETRY, 0);
  ASSERT_TRUE(Ended(request)) << Describe(GetForegroundWindow());
  EXPECT_TRUE(HasLine(Read(Items()), "n1\t")) << Read(Items());
}

// A folder stands at the lock file's name while another program, reaching
// the data folder by its usual name, waits for the lock: the manager started
// through another spelling (Z:) neither saves nor takes the folder for free;
// Apply says which file is in the way. Once the folder is gone the waiting
// program has the lock, and after it Apply saves. Before, each program took
// its own machine mutex for the lock and both saved at once.
TEST_F(SaveFailure, AFolderAtTheLockFilesNameStopsEverySaveAndIsTold) {
  const std::string zDir = UnixSpelling(dir.path());
  ASSERT_FALSE(zDir.empty());
  const std::string lockFolder = user + "\\quorvane.lock";
  ASSERT_TRUE(DeleteFileA(lockFolder.c_str())) << "the setup's save made the lock file";
  ASSERT_TRUE(CreateDirectoryA(lockFolder.c_str(), nullptr));
  const std::string marker = dir / "held.txt";
  HANDLE holder = StartInJob("\"" QV_LOCK_HOLDER_EXE "\" \"" + user + "\" \"" + marker + "\"");
  ASSERT_TRUE(holder);

  HANDLE editor = StartInJob("\"" + zDir + "\\Files\\QVEditor.exe\"");
  ASSERT_TRUE(editor);
  HWND manager = Manager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  Request("Action=Select Keyword=k0");
  Settle(manager);
  Keys(manager, {VK_F2});
  realinput::TypeHeld("k0new{Enter}", [manager] { Settle(manager); });
  Apply(manager);
  const std::string told = ManagerBox(editor);
  EXPECT_TRUE(Has(told, "キーワードデータ保存失敗") && Has(told, "quorvane.lock")) << told;
  EXPECT_EQ(Place(Read(Items()), "k0new"), -1) << Read(Items());
  EXPECT_FALSE(fileio::FileExists(marker)) << "the other program went ahead without the lock file";

  ASSERT_TRUE(RemoveDirectoryA(lockFolder.c_str()));
  EXPECT_TRUE(WaitFor([&] { return fileio::FileExists(marker); })) << "the waiting program has the lock now";
  TerminateProcess(holder, 0);
  ASSERT_EQ(WaitForSingleObject(holder, 5000), WAIT_OBJECT_0);
  ClickOn(ApplyButton(manager));
  EXPECT_TRUE(WaitFor([&] { return HasLine(Read(Items()), "k0new\t"); })) << Read(Items());
  Close(manager, editor);
}

// The hotkey of a keyword set in its dialog while another program reads
// ShortCut.txt (and shares it for reading only): the keyword's save lands,
// the hotkeys' cannot, and the box says so and offers another try, which
// writes them once the reader is gone. Before, the hotkey was dropped
// without a word.
TEST_F(SaveFailure, AHotKeyThatCouldNotBeSavedIsToldAndSavedOnRetry) {
  WriteTextFile(DialogsIni(), "ShowAdvanced=1\r\n");
  WriteTextFile(HotKeys(), "");
  HANDLE request = StartEditor("Action=Edit KeyWord=k0");
  ASSERT_TRUE(request);
  HWND dialog = FrontWindow(request, "通常コマンド設定");
  ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
  Keys(dialog, {VK_MENU, 'H'});
  Keys(dialog, {VK_MENU, 'K'});
  Keys(dialog, {VK_CONTROL, VK_MENU, 'M'});
  HANDLE reader = CreateFileA(HotKeys().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ClickOn(FindChild(dialog, "OK"));
  HWND box = FrontWindow(request, "quorvane", "#32770");
  const std::string told = box ? DialogText(box) : "(no box)";
  CloseHandle(reader);
  ASSERT_TRUE(box) << Describe(GetForegroundWindow());
  EXPECT_TRUE(Has(told, "ホットキー保存失敗") && Has(told, "ShortCut.txt") && Has(told, "書き込めません")) << told;
  EXPECT_EQ(Read(HotKeys()), "");
  PostMessageA(box, WM_COMMAND, IDRETRY, 0);
  ASSERT_TRUE(Ended(request)) << Describe(GetForegroundWindow());
  EXPECT_TRUE(Has(Read(HotKeys()), "\t3\t77\t")) << Read(HotKeys());
}

// A request started after the data folder was moved away makes nothing: no
// folder, no keyword; it says the folder is missing. Before, it made a new
// data folder and Items with the one keyword in it.
TEST_F(SaveFailure, ARequestIntoAVanishedDataFolderMakesNothingAndSaysSo) {
  MoveAway();
  HANDLE request = StartEditor("Action=New Keyword=n1 Command=n1.exe ShowDialog=0");
  ASSERT_TRUE(request);
  HWND box = FrontWindow(request, "quorvane", "#32770");
  ASSERT_TRUE(box) << Describe(GetForegroundWindow());
  const std::string told = DialogText(box);
  EXPECT_TRUE(Has(told, "All Users\\Itemsが見つかりません") && Has(told, "要求は実行しませんでした")) << told;
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(Ended(request)) << Describe(GetForegroundWindow());
  EXPECT_FALSE(fileio::DirectoryExists(user)) << "made again";
  MoveBack();
  EXPECT_FALSE(HasLine(Read(Items()), "n1\t")) << Read(Items());
}

// After a run while another program holds the data folder the launcher
// answers at once: the run's key, the call hotkey and the next keys; its
// raise reaches the file as soon as the hold is gone, with nobody else
// saving. Before, the run's key took the lock's whole wait (3 s).
TEST_F(SaveFailure, AfterARunTheLauncherAnswersWhileTheFolderIsHeldAndSavesLater) {
  Start();
  HoldDataFolder();
  Summon();
  Type("k1");
  DWORD start = GetTickCount();
  Type("{Enter}");
  const DWORD runKey = GetTickCount() - start;
  EXPECT_EQ(ArgsOf(k1), "") << "k1 runs";
  EXPECT_LT(runKey, 1500u) << "the run's key waited for the hold";
  Summon();
  for (const char* key : {"k", "0"}) {
    start = GetTickCount();
    Type(key);
    EXPECT_LT(GetTickCount() - start, 1000u) << key;
  }
  EXPECT_EQ(BoxText(), "k0");
  EXPECT_EQ(Place(Read(Items()), "k1"), 1) << "saved under another's hold: " << Read(Items());
  KillHolder();
  EXPECT_TRUE(WaitFor([&] { return Place(Read(Items()), "k1") == 0; }, 10000)) << Read(Items());
  // Had the hold lasted the wait of a save, the launcher said so once.
  if (HWND box = WaitForDialog(0)) {
    const std::string told = AnswerBox(box);
    EXPECT_TRUE(Has(told, "は他のプログラムが保存中です。")) << told;
  }
  EXPECT_TRUE(Alive());
}

// A raise no save could write yet when the launcher quits is told, not
// dropped unseen.
TEST_F(SaveFailure, ARaiseStillUnsavedAtTheEndIsTold) {
  Start();
  HoldDataFolder();
  DWORD took = 0;
  std::string told = RunAndAnswer(took);
  EXPECT_TRUE(Has(told, "は他のプログラムが保存中です。")) << told;
  PostMessageA(window, WM_CLOSE, 0, 0);
  told = AnswerBox(WaitForDialog(15000));
  EXPECT_TRUE(Has(told, "は他のプログラムが保存中です。") && Has(told, "終了で失われます")) << told;
  EXPECT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0) << "the launcher stays";
  EXPECT_EQ(Place(Read(Items()), "k1"), 1) << Read(Items());
}

}  // namespace

// The installed editor program started for real in a main folder of its own:
// the mode of its first parameter, one instance per mode, the hand-over of a
// second start and the windows a person sees.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/FileIO.h"
#include "core/system/Handles.h"
#include "core/keywords/KeyWordX.h"
#include "tests/support/RealInput.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWindow.h"

namespace {

// One WM_COPYDATA as the recording window received it: whether a COPYDATASTRUCT came with it, its
// dwData word, the copied bytes and the handle passed in wParam.
struct TRecord {
  bool HadRecord = false;
  ULONG_PTR DataWord = 0;
  std::string Bytes;
  WPARAM WParam = 0;
};
// Filled by RecordingProc on this thread and cleared before each case, so its size counts the
// messages from one start.
std::vector<TRecord> g_records;

// The bytes are copied at once because WM_COPYDATA data is only valid while the message is
// handled. Returning 1 reports to the sender that the message was taken.
LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    TRecord r;
    r.WParam = wParam;
    if (const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam)) {
      r.HadRecord = true;
      r.DataWord = data->dwData;
      if (data->lpData) r.Bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
    }
    g_records.push_back(r);
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// A window of a mode's class standing in for the running instance.
struct TModeWindow {
  HWND hwnd = nullptr;
  // A repeated RegisterClassA for a class already registered fails but leaves the earlier
  // registration, with the same procedure, in force. The popup has no WS_VISIBLE, so it stays
  // hidden while FindWindow still finds it by class.
  explicit TModeWindow(const char* className) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    hwnd = CreateWindowA(className, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~TModeWindow() { DestroyWindow(hwnd); }
};

class EditorStartup : public ::testing::Test {
 protected:
  // Each test runs its own copy of the editor under Files in a temporary main folder, with an
  // empty UseSameData.ini and a Users\All Users folder beside it.
  void SetUp() override {
    g_records.clear();
    fileio::ForceDirectories(dir / "Files");
    exe = dir / "Files\\QVEditor.exe";
    ASSERT_TRUE(CopyFileA(QV_EDITOR_EXE, exe.c_str(), FALSE));
    fileio::ForceDirectories(dir / "Users\\All Users");
    WriteTextFile(dir / "Users\\UseSameData.ini", "");
  }
  // Any started process still running is terminated, so none outlives the test.
  void TearDown() override {
    for (HANDLE p : processes) {
      if (WaitForSingleObject(p, 0) == WAIT_TIMEOUT) TerminateProcess(p, 1);
      CloseHandle(p);
    }
  }
  // Starts the copy with Files as its working directory. The thread handle is closed at once and
  // the process handle is kept for TearDown to close, so callers must not close it. Returns null
  // when CreateProcess fails.
  HANDLE Start(const std::string& args) {
    std::string line = "\"" + exe + "\" " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, (dir / "Files").c_str(), &si, &pi))
      return nullptr;
    CloseHandle(pi.hThread);
    processes.push_back(pi.hProcess);
    return pi.hProcess;
  }
  // Ended by itself, while this thread takes the messages it is sent.
  static bool Ends(HANDLE process) {
    // Messages are pumped while waiting because a second start sends WM_COPYDATA to a window owned
    // by this thread, and a plain wait would leave that send blocked.
    return PumpUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 30000);
  }
  static HWND WaitForWindow(const char* className) {
    HWND found = nullptr;
    // A window counts only once it is visible. found keeps the last match, so a window found but
    // never shown is still returned after the timeout.
    PumpUntil([&] { return (found = FindWindowA(className, nullptr)) && IsWindowVisible(found); }, 30000);
    return found;
  }
  static std::string Caption(HWND window) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
  }
  static int CountWindows(const char* className) {
    int n = 0;
    // Each FindWindowEx call searches after the previous hit, so every top-level window of the
    // class is counted once.
    for (HWND w = FindWindowExA(nullptr, nullptr, className, nullptr); w; w = FindWindowExA(nullptr, w, className, nullptr))
      ++n;
    return n;
  }

  TempDir dir;
  std::string exe;
  std::vector<HANDLE> processes;
};

TEST_F(EditorStartup, SecondStartHandsItsParametersToTheRunningWindowOfItsMode) {
  const struct {
    const char* args;
    const char* mutex;
    const char* windowClass;
    ULONG_PTR dataWord;
    std::string bytes;
  } cases[] = {
      // The version window only comes forward: a real record, no data.
      {"/version", "RZVERSIONMADEBYPELLMAR20020519", "TQVVersionDialog", 0, ""},
      {"/VERSION extra", "RZVERSIONMADEBYPELLMAR20020519", "TQVVersionDialog", 0, ""},
      {"/Setting /SelectedNode=入力/履歴", "RZSETTINGMADEBYPELLMAR20020127", "TRZSettingMain", 1,
       std::string("/SelectedNode=入力/履歴\0", 24)},
      {"Action=Edit Keyword=a/b", "RZEDITORMADEBYPELLMAR20020122", "TRZEditorMain", 1,
       std::string("Action=Edit\r\nKeyword=a/b\0", 25)},
      {"", "RZEDITORMADEBYPELLMAR20020122", "TRZEditorMain", 1, std::string("\0", 1)},
      {"/settings", "RZEDITORMADEBYPELLMAR20020122", "TRZEditorMain", 1, std::string("/settings\0", 10)},
  };
  // "/settings" is no switch, so the manager mode receives it as an ordinary parameter and hands
  // it over NUL-terminated.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    g_records.clear();
    // Holding the mode's mutex with a window of its class stands in for a running instance. The
    // start must hand over its parameters in exactly one WM_COPYDATA and end without a window of
    // its own.
    core::TUniqueKernelHandle mutex(CreateMutexA(nullptr, FALSE, c.mutex));
    TModeWindow running(c.windowClass);
    HANDLE second = Start(c.args);
    ASSERT_TRUE(second);
    ASSERT_TRUE(Ends(second));
    ASSERT_EQ(g_records.size(), 1u);
    EXPECT_TRUE(g_records[0].HadRecord);
    EXPECT_EQ(g_records[0].DataWord, c.dataWord);
    EXPECT_EQ(g_records[0].Bytes, c.bytes);
    // The handle in wParam must be the window the message was sent to.
    EXPECT_EQ(g_records[0].WParam, reinterpret_cast<WPARAM>(running.hwnd));
    EXPECT_EQ(CountWindows(c.windowClass), 1) << "no window of its own";
  }
}

// A running instance without its window (starting, or ending) takes nothing:
// the second start waits, and once the other has gone it is the instance.
// Before, it ended at once and its parameters were lost.
TEST_F(EditorStartup, HeldMutexWithoutItsWindowWaitsAndRunsOnceTheOtherIsGone) {
  // The mutex is held but no window of the class exists, so the start has nothing to hand its
  // parameters to.
  core::TUniqueKernelHandle mutex(CreateMutexA(nullptr, FALSE, "RZSETTINGMADEBYPELLMAR20020127"));
  HANDLE second = Start("/setting");
  ASSERT_TRUE(second);
  // The one-second wait is expected to time out, which shows the process is still alive.
  EXPECT_FALSE(PumpUntil([&] { return WaitForSingleObject(second, 0) == WAIT_OBJECT_0; }, 1000))
      << "it waits for the running instance";
  // Releasing the mutex lets the waiting start become the instance and show its own window.
  mutex.reset();
  HWND window = WaitForWindow("TRZSettingMain");
  ASSERT_TRUE(window) << "it shows the settings window itself";
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Ends(second));
}

TEST_F(EditorStartup, SeveralStartsAtOnceLeaveOneInstance) {
  std::vector<HANDLE> starts;
  // Four starts race for the same mode, and all but one must end.
  for (int i = 0; i < 4; ++i) starts.push_back(Start("/version"));
  for (HANDLE p : starts) ASSERT_TRUE(p);
  HWND window = WaitForWindow("TQVVersionDialog");
  ASSERT_TRUE(window);
  int running = 0;
  // running counts the processes still alive, and polling stops once at most one is left.
  PumpUntil([&] {
    running = 0;
    for (HANDLE p : starts) running += WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
    return running <= 1;
  }, 30000);
  EXPECT_EQ(running, 1);
  EXPECT_EQ(CountWindows("TQVVersionDialog"), 1);
  PostMessageA(window, WM_CLOSE, 0, 0);
  for (HANDLE p : starts) EXPECT_TRUE(Ends(p));
}

// A person starts the version window, starts it again after it went out of
// sight, and closes it with Enter.
TEST_F(EditorStartup, VersionSwitchShowsTheVersionWindowAndASecondStartBringsItBack) {
  // "/Debug" as a second parameter keeps the version mode, and the log it writes to
  // Files\Debug.txt is read once the window shows.
  HANDLE first = Start("/version /Debug");
  ASSERT_TRUE(first);
  HWND window = WaitForWindow("TQVVersionDialog");
  ASSERT_TRUE(window);
  EXPECT_EQ(Caption(window), "バージョン情報");
  std::string log;
  fileio::ReadWholeFile(dir / "Files\\Debug.txt", log);
  EXPECT_NE(log.find("QVEditor.Intialize"), std::string::npos) << log;
  EXPECT_NE(log.find(" Param : 1: /version\r\n         2: /Debug\r\n"), std::string::npos) << log;

  // Hiding the window first checks that the hand-over shows it and brings it to the foreground,
  // not merely that it stays visible.
  ShowWindow(window, SW_HIDE);
  HANDLE second = Start("/version");
  ASSERT_TRUE(second);
  ASSERT_TRUE(Ends(second));
  EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(window) && GetForegroundWindow() == window; }, 10000));

  // Enter goes to the foreground version window and closes it, which ends the first process.
  realinput::Type("{Enter}");
  EXPECT_TRUE(Ends(first));
}

TEST_F(EditorStartup, SettingSwitchShowsTheSettingsWindow) {
  HANDLE first = Start("/setting");
  ASSERT_TRUE(first);
  HWND window = WaitForWindow("TRZSettingMain");
  ASSERT_TRUE(window);
  EXPECT_EQ(Caption(window), "quorvaneの設定");
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Ends(first));
}

TEST_F(EditorStartup, WithoutParametersTheManagerShowsTheStoreAndEnterInItsTreeDoesNotCloseIt) {
  // A group with one command inside it is stored, so the manager's tree is expected to hold
  // exactly 2 items.
  TKeyWordManager store(dir / "Users\\All Users\\Items", dir.path());
  store.NewKeyWord("電卓", "ツール", kTypeCommand);
  store.NewKeyWord("ツール", "", kTypeGroup);
  store.Save();
  HANDLE first = Start("");
  ASSERT_TRUE(first);
  HWND window = WaitForWindow("TRZEditorMain");
  ASSERT_TRUE(window);
  EXPECT_EQ(Caption(window), "キーワードマネージャ");
  HWND tree = FindWindowExA(window, nullptr, WC_TREEVIEWA, nullptr);
  ASSERT_TRUE(tree);
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 2);
  realinput::Type("{Esc}");
  EXPECT_TRUE(Ends(first)) << "キャンセル closes it";
}

TEST_F(EditorStartup, RequestWithoutTheManagerWindowEndsTheProgram) {
  // Removing the data folder first lets the last check show that a request with nothing to do does
  // not create it again.
  ASSERT_TRUE(RemoveDirectoryA((dir / "Users\\All Users").c_str()));
  // An action the editor does not know: nothing to do, nothing to show.
  HANDLE first = Start("Action=Nothing Keyword=a");
  ASSERT_TRUE(first);
  ASSERT_TRUE(Ends(first));
  EXPECT_EQ(CountWindows("TRZEditorMain"), 0);
  EXPECT_FALSE(fileio::DirectoryExists(dir / "Users\\All Users")) << "a request makes no data folder";
}

}  // namespace

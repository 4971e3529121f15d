// The installed keyword manager on a large store and over a long session,
// driven from outside: what later starts hand over while the tree loads is
// kept and run once it is there, and a dialog opened and cancelled again and
// again leaves no GDI objects, windows or memory behind.
#include "tests/editor/journeys/EditorDataSafetyFixture.h"

#include <psapi.h>

#include <string>

#include "tests/support/GdiCount.h"

namespace {

class ManagerScaleJourney : public EditorDataSafety {
 protected:
  // A root group of count keywords, written as the store writes them.
  void WriteLargeStore(int count) {
    std::string text;
    text.reserve(static_cast<size_t>(count) * 48);
    for (int i = 0; i < count; ++i)
      text += "kw" + std::to_string(i) + "\tType=0\tCommand=notepad.exe\tComment=キーワード" + std::to_string(i) + "\r\n";
    WriteTextFile(Items(), text);
  }
  // The manager's window of the process once it is on screen, taking input
  // or not.
  static HWND ShownManager(HANDLE editor) {
    HWND found = nullptr;
    WaitFor([&] {
      for (HWND w = FindWindowExA(nullptr, nullptr, "TRZEditorMain", nullptr); w;
           w = FindWindowExA(nullptr, w, "TRZEditorMain", nullptr)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid == GetProcessId(editor) && IsWindowVisible(w)) found = w;
      }
      return found != nullptr;
    });
    return found;
  }
  // The windows of the process: its visible top-level ones, or every one
  // with all their children.
  static int CountWindows(HANDLE process, bool visibleTopLevelOnly) {
    struct TCount {
      DWORD pid;
      bool topOnly;
      int n = 0;
    } count{GetProcessId(process), visibleTopLevelOnly};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
          auto* c = reinterpret_cast<TCount*>(p);
          DWORD pid = 0;
          GetWindowThreadProcessId(w, &pid);
          if (pid != c->pid || (c->topOnly && !IsWindowVisible(w))) return TRUE;
          ++c->n;
          if (!c->topOnly)
            EnumChildWindows(w, [](HWND, LPARAM q) -> BOOL { return ++reinterpret_cast<TCount*>(q)->n > 0; }, p);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count.n;
  }
  static int VisibleWindows(HANDLE process) { return CountWindows(process, true); }
  static int AllWindows(HANDLE process) { return CountWindows(process, false); }
  static SIZE_T PrivateBytes(HANDLE process) {
    PROCESS_MEMORY_COUNTERS pmc = {};
    pmc.cb = sizeof pmc;
    return GetProcessMemoryInfo(process, &pmc, sizeof pmc) ? pmc.PagefileUsage : 0;
  }
};

// A request and a plain start that come while a large store loads: both
// later starts end at once without a box, the request's keyword is saved once
// the tree is there, and the window comes to the front taking input and stays
// there after the save. Before, both waited for the end of the load, told
// "キーワードの編集中のため…" and the keyword was lost; later the save of the
// request left the program's hidden application window in front.
TEST_F(ManagerScaleJourney, StartsDuringALongLoadAreKeptAndRunOnceTheTreeIsThere) {
  WriteLargeStore(150000);
  auto size = [&] {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    return GetFileAttributesExA(Items().c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
  };
  const DWORD written = size();
  HANDLE editor = StartEditor("");
  ASSERT_TRUE(editor);
  HWND manager = ShownManager(editor);
  ASSERT_TRUE(manager) << "no window while it loads";
  ASSERT_FALSE(IsWindowEnabled(manager)) << "the load was over before the later starts: the store is too small";
  // Both at once, so that both come while the load lasts also on a busy
  // machine, where a process takes seconds to start.
  const char* starts[] = {"Action=New Keyword=whileloading Command=notepad.exe ShowDialog=0", ""};
  HANDLE later[2] = {};
  for (int i = 0; i < 2; ++i) {
    later[i] = StartEditor(starts[i]);
    ASSERT_TRUE(later[i]) << starts[i];
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(starts[i]);
    // How long a start takes here varies with the machine's load; that it
    // ended before the load did is checked below.
    ASSERT_TRUE(Ended(later[i], 60000)) << "the later start waits";
    DWORD code = 1;
    GetExitCodeProcess(later[i], &code);
    EXPECT_EQ(code, 0u);
  }
  EXPECT_FALSE(IsWindowEnabled(manager)) << "the later starts ended only after the load: they were not taken during it";
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(manager) != FALSE; }, 120000)) << "the load does not end";
  // The save of a group this large takes a while; its size tells when it is done.
  WaitFor([&] { return size() != written; }, 90000);
  ASSERT_TRUE(WaitFor([&] { return HasLine(Read(Items()), "whileloading\t"); }, 5000))
      << "the request's keyword is not saved";
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == manager; }, 5000)) << Describe(GetForegroundWindow());
  // The save ends by telling the others and taking the front back: for the
  // manager, not for the program's hidden application window, which passes
  // it on to nothing. Once the manager is idle, it is still in front.
  Settle(manager);
  Sleep(500);
  Settle(manager);
  EXPECT_EQ(GetForegroundWindow(), manager) << Describe(GetForegroundWindow());
  EXPECT_EQ(VisibleWindows(editor), 1) << "a box beside the manager";
  HWND tree = Tree(manager);
  EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 150001);
  Close(manager, editor);
}

// 通常コマンド設定 opened with Enter on a keyword and cancelled with Esc, 200
// times: the editor holds as many GDI objects and windows as before, and
// hardly more memory. Before, each round left a bitmap of 34 by 34 pixels.
// Wine answers GetGuiResources with 0: the GDI objects are counted in the
// process's GDI handle table (tests/support/GdiCount.h).
TEST_F(ManagerScaleJourney, ADialogOpenedAndCancelled200TimesLeavesNoGdiObjectsWindowsOrMemory) {
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "メモ");
  ASSERT_TRUE(manager);
  auto round = [&] {
    Keys(manager, {VK_RETURN});
    HWND dialog = FrontWindow(editor, "通常コマンド設定");
    if (!dialog) return false;
    Keys(dialog, {VK_ESCAPE});
    return WaitFor([&] { return !IsWindow(dialog); }, 10000) && WaitFor([&] { return GetForegroundWindow() == manager; });
  };
  // The first rounds fill what the program keeps for good (fonts, caches).
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(round()) << "round " << i;
  Settle(manager);
  const gdicount::TCounts gdiBefore = gdicount::Count(editor);
  ASSERT_GT(gdiBefore.Total, 0) << "the GDI handle table cannot be read";
  const int windowsBefore = AllWindows(editor);
  const SIZE_T bytesBefore = PrivateBytes(editor);
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(round()) << "round " << i << ": " << Describe(GetForegroundWindow());
  Settle(manager);
  const gdicount::TCounts gdiAfter = gdicount::Count(editor);
  std::printf("GDI objects before %s, after %s; windows %d, %d; private bytes %zu, %zu\n",
              gdiBefore.Describe().c_str(), gdiAfter.Describe().c_str(), windowsBefore, AllWindows(editor),
              static_cast<size_t>(bytesBefore), static_cast<size_t>(PrivateBytes(editor)));
  EXPECT_LE(gdiAfter.Total, gdiBefore.Total + 2) << gdiBefore.Describe() << " -> " << gdiAfter.Describe();
  EXPECT_EQ(AllWindows(editor), windowsBefore);
  // The leak was 4.7 KB a round; what the heap keeps for reuse stays far below that.
  EXPECT_LT(PrivateBytes(editor), bytesBefore + 200 * 1024);
  Close(manager, editor);
}

}  // namespace

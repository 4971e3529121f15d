/*
 * Creates test windows whose procedure counts every message per window in one shared map before
 * handing it to the default procedure; OwnCount reads that map and the destructor drops the
 * window's entry. PumpUntil runs the thread's messages until a condition holds or time runs out,
 * and PumpFor only waits. The Send helpers deliver key messages straight to one window with
 * SendMessage, outside the system's input queue.
 */
#include "tests/support/TestWindow.h"

#include <map>

#include "core/system/AppEvents.h"

namespace {

std::map<HWND, std::map<UINT, int>>& Counts() {
  static std::map<HWND, std::map<UINT, int>> counts;
  return counts;
}

LRESULT CALLBACK CountingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // operator[] creates entries on first use, so messages sent during CreateWindowExA are counted
  // too.
  ++Counts()[hwnd][msg];
  return DefWindowProcA(hwnd, msg, wp, lp);
}

const char* ClassName() {
  // The class is registered once per process, on the first call; RegisterClassA's result is not
  // checked.
  static const char* name = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QvTestWindow";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassA(&wc);
    return "QvTestWindow";
  }();
  return name;
}

}  // namespace

TestWindow::TestWindow(DWORD style, HWND owner) {
  hwnd = CreateWindowExA(0, ClassName(), "test", style, 100, 100, 300, 200, owner, nullptr, GetModuleHandleA(nullptr),
                         nullptr);
}

TestWindow::~TestWindow() {
  if (IsWindow(hwnd)) DestroyWindow(hwnd);
  // Erased after destroying, so a later window that reuses the handle starts from zero.
  Counts().erase(hwnd);
}

int TestWindow::OwnCount(UINT msg) const {
  auto it = Counts().find(hwnd);
  if (it == Counts().end()) return 0;
  auto m = it->second.find(msg);
  return m == it->second.end() ? 0 : m->second;
}

WNDPROC TestWindow::OwnProcedure() { return CountingProc; }

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  for (;;) {
    // Through the application's loop when there is one, as the programs run.
    if (!app::ProcessMessages()) {
      MSG msg;
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    if (done()) return true;
    // Unsigned subtraction stays right across a GetTickCount wrap; done is checked first, so a
    // timeout of 0 still pumps and tests once.
    if (GetTickCount() - start >= timeoutMs) return false;
    // Sleeps up to 10 ms or until input arrives, so the loop neither spins nor lags.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

void PumpFor(DWORD ms) { PumpUntil([] { return false; }, ms); }

void SendTypedChar(HWND window, char c) {
  // Only the low byte, the virtual key, is kept; no Shift messages are sent, and a character with
  // no key gives 0xFF.
  WORD vk = static_cast<WORD>(VkKeyScanA(c) & 0xFF);
  SendMessageA(window, WM_KEYDOWN, vk, 1);
  SendMessageA(window, WM_CHAR, static_cast<unsigned char>(c), 1);
  // Repeat count 1 with bits 30 and 31 set: the key was down and is now released, as a real key-up
  // reports.
  SendMessageA(window, WM_KEYUP, vk, 0xC0000001);
}

void SendTypedText(HWND window, const std::string& text) {
  for (char c : text) SendTypedChar(window, c);
}

void SendKeyPress(HWND window, WORD vk) {
  SendMessageA(window, WM_KEYDOWN, vk, 1);
  SendMessageA(window, WM_KEYUP, vk, 0xC0000001);
}

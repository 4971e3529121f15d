/*
 * Places windows on the virtual desktop: its rectangle, tests and keeping a window within it,
 * placement by percentages of a reference window, and the screen point below another thread's
 * caret. The caret lookup asks GetGUIThreadInfo first. Only when that fails does it attach to the
 * other thread's input and bring the window to the front briefly to read the caret. It then gives
 * the foreground back to returnTo.
 */
#include "launcher/platform/DesktopPlacement.h"

#include <cstdlib>
#include <string>

#include "core/system/AttachedInput.h"
#include "core/log/Debug_Unit.h"
#include "core/system/Handles.h"

namespace {

// No size or z-order change, no activation, no WM_WINDOWPOSCHANGING, asynchronous.
constexpr UINT kMoveFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER |
                            SWP_NOSENDCHANGING | SWP_ASYNCWINDOWPOS;

}  // namespace

RECT DesktopRect() {
  int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // When the virtual-screen metrics report no size, the primary screen at origin 0,0 is used
  // instead.
  if (w <= 0 || h <= 0) { x = 0; y = 0; w = GetSystemMetrics(SM_CXSCREEN); h = GetSystemMetrics(SM_CYSCREEN); }
  return RECT{x, y, x + w, y + h};
}

int GetWindowTextHeight(HWND window) {
  core::TWindowDC dc(window);
  if (!dc) return 0;
  TEXTMETRICA tm;
  return GetTextMetricsA(dc.get(), &tm) ? tm.tmHeight : 0;
}

// Returns -1,-1 for no window or a window of this thread. In the GUI-info path it also returns
// -1,-1 for a caret one pixel high or less and for a hidden, minimized or partly off-desktop
// window. Example: caret top 20 and bottom 36 give height 16, so the point is the caret's left at
// y 36, in screen coordinates.
POINT GetPreviousWindowCaretPos(HWND window, HWND returnTo, TGuiThreadInfo threadInfo) {
  POINT result{-1, -1};
  DWORD own = GetCurrentThreadId();
  DWORD other = GetWindowThreadProcessId(window, nullptr);
  if (!window || other == own) return result;

  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  // threadInfo replaces GetGUIThreadInfo when it is given.
  if ((threadInfo ? threadInfo : GetGUIThreadInfo)(other, &info)) {
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    int height = std::abs(info.rcCaret.bottom - info.rcCaret.top);
    DebugOut().Write(std::string("PreviousWindow:") + text).WriteLn();
    DebugOut().Write("PreiviousWindow.CaretHeight:").WriteInt(height).WriteLn();
    if (height > 1 && IsWindowVisible(window) && !IsIconic(window) && IsWindowInsideDesktop(window)) {
      POINT p{info.rcCaret.left, info.rcCaret.top + height};
      // rcCaret is in the client coordinates of the caret window, or of the focus window when
      // there is no caret window.
      HWND from = info.hwndCaret ? info.hwndCaret : info.hwndFocus;
      if (ClientToScreen(from, &p)) result = p;
    }
    return result;
  }

  bool tookFront = false;
  {
    // While attached, the two threads share input state, so GetFocus and GetCaretPos see the other
    // thread's focus and caret.
    core::AttachedInput attached(own, other);
    if (attached.Attached()) {
      tookFront = true;
      SetForegroundWindow(window);
      HWND focus = GetFocus();
      POINT p;
      if (focus && GetWindowThreadProcessId(focus, nullptr) != own && GetCaretPos(&p) && ClientToScreen(focus, &p)) {
        // GetCaretPos gives the caret's top; adding the window's font height moves the point below
        // the line.
        p.y += GetWindowTextHeight(window);
        result = p;
      }
      if (returnTo) SetForegroundWindow(returnTo);
    }
  }
  // Where detaching hands the foreground back to the other thread (Wine), it
  // is given back once more.
  if (tookFront && returnTo && GetForegroundWindow() != returnTo) SetForegroundWindow(returnTo);
  return result;
}

bool IsWindowOnDesktop(HWND window, bool overlap) {
  RECT r, d = DesktopRect(), tmp;
  if (!GetWindowRect(window, &r)) return false;
  // overlap true asks for any overlap with the desktop; false asks that the whole window lie
  // inside it.
  if (overlap) return IntersectRect(&tmp, &r, &d) != FALSE;
  return r.left >= d.left && r.top >= d.top && r.right <= d.right && r.bottom <= d.bottom;
}

bool IsWindowInsideDesktop(HWND window) { return IsWindowOnDesktop(window, false); }

// Moves the top-left corner so that r fits inside d. Overflow past the bottom or right is checked
// first, so a rect larger than d aligns to d's bottom-right. Example: r 1900..2100 in x with d's
// right at 1920 gives x 1720.
POINT KeepRectOnDesktop(const RECT& r, const RECT& d) {
  POINT p{r.left, r.top};
  if (r.bottom > d.bottom) p.y = d.bottom - (r.bottom - r.top);
  else if (r.top < d.top) p.y = d.top;
  if (r.right > d.right) p.x = d.right - (r.right - r.left);
  else if (r.left < d.left) p.x = d.left;
  return p;
}

void KeepWindowOnDesktop(HWND window) {
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  POINT p = KeepRectOnDesktop(r, DesktopRect());
  if (p.x != r.left || p.y != r.top) SetWindowPos(window, nullptr, p.x, p.y, 0, 0, kMoveFlags);
}

POINT PercentPosition(const RECT& w, const RECT& ref, int x, int y) {
  // Integer division truncates toward zero, also for negative percentages.
  POINT p{w.left, w.top};
  // -1 keeps that coordinate. Example: 50 with a reference 0..1024 wide gives x 512.
  if (x != -1) p.x = ref.left + static_cast<LONG>(static_cast<long long>(x) * (ref.right - ref.left) / 100);
  if (y != -1) p.y = ref.top + static_cast<LONG>(static_cast<long long>(y) * (ref.bottom - ref.top) / 100);
  return p;
}

void PlaceWindowByPercent(HWND window, HWND reference, int xPercent, int yPercent) {
  if (!reference) reference = GetDesktopWindow();
  RECT w, ref;
  if (!GetWindowRect(window, &w) || !GetWindowRect(reference, &ref)) return;
  POINT p = PercentPosition(w, ref, xPercent, yPercent);
  SetWindowPos(window, nullptr, p.x, p.y, 0, 0, kMoveFlags);
}

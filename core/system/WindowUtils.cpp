/*
 * Positions windows and picks the window the user was working in. The centring functions read
 * rectangles, compute a corner with the pure helpers CenteredOver and CenteredOnDesktop, and move
 * the window with a move-only SetWindowPos. FindDefaultWindowIn gathers top-level windows in Z
 * order and lets OrderDefaultWindowCandidates rank them. It then returns the first one IsIgnored
 * lets through; IsIgnored reads caption, class and program file for IgnoreListMatches. Ownership
 * is judged against the calling thread, so the search must run on the thread that owns the
 * program's windows.
 */
#include "core/system/WindowUtils.h"

#include <algorithm>
#include <string>

#include "core/system/AppEvents.h"
#include "core/log/Debug_Unit.h"
#include "core/system/Enum_Process.h"
#include "core/system/ProcessUtils.h"
#include "core/text/Sjis.h"
#include "core/text/StringList.h"

namespace {

// No size, no Z order, no activation, no owner Z order, no changing message, asynchronous.
constexpr UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | SWP_NOSENDCHANGING |
                           SWP_ASYNCWINDOWPOS;
static_assert(kMoveOnly == 0x4615);

// GetWindowTextA returns the number of characters copied (at most 255 here) and 0 for an empty
// caption or a failure, so both give an empty string.
std::string ReadCaption(HWND window) {
  char text[256] = {};
  int n = GetWindowTextA(window, text, sizeof text);
  return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string ReadClassName(HWND window) {
  char text[256] = {};
  int n = GetClassNameA(window, text, sizeof text);
  return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
}

// Own means created by the calling thread; a window of another thread of this process counts as
// foreign.
bool IsOwnThread(HWND window) { return GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId(); }

}  // namespace

POINT CenteredOver(const RECT& over, const RECT& window) {
  // C++ division truncates toward zero.
  POINT p;
  // Example: over spans 100..300 and window is 50 wide, so x = 100 + (200 - 50) / 2 = 175; a
  // 251-wide window gives 100 + (-51) / 2 = 75.
  p.x = over.left + ((over.right - over.left) - (window.right - window.left)) / 2;
  p.y = over.top + ((over.bottom - over.top) - (window.bottom - window.top)) / 2;
  return p;
}

POINT CenteredOnDesktop(const RECT& desktop, int width, int height) {
  POINT p;
  // Example: a 1920x1080 desktop and an 800x600 window give (560, 240), whatever the desktop's
  // left and top.
  p.x = ((desktop.right - desktop.left) - width) / 2;
  p.y = ((desktop.bottom - desktop.top) - height) / 2;
  return p;
}

void CenterWindow(HWND window, HWND over) {
  if (!over) {
    CenterWindowOnScreen(window);
    return;
  }
  RECT o, w;
  // If either rectangle cannot be read, as for a destroyed window, the window stays where it is.
  if (!GetWindowRect(over, &o) || !GetWindowRect(window, &w)) return;
  // A minimised window lies far off the screen: the work area of its monitor
  // stands in. Over a hidden one, which may lie anywhere, the window stays
  // inside that work area.
  RECT work = {};
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  // SPI_GETWORKAREA gives the primary monitor's work area; it is used only when the monitor of
  // over cannot be read.
  if (GetMonitorInfoA(MonitorFromWindow(over, MONITOR_DEFAULTTONEAREST), &info)) work = info.rcWork;
  else SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const bool iconic = IsIconic(over) != FALSE;
  POINT p = CenteredOver(iconic ? work : o, w);
  if (!iconic && !IsWindowVisible(over)) {
    // min comes before max, so a window wider than the work area is pinned to its left edge.
    // Example: work 0..1920, window 400 wide, p.x 1800 becomes min(1800, 1520) = 1520.
    p.x = std::max<LONG>(work.left, std::min<LONG>(p.x, work.right - (w.right - w.left)));
    p.y = std::max<LONG>(work.top, std::min<LONG>(p.y, work.bottom - (w.bottom - w.top)));
  }
  SetWindowPos(window, nullptr, p.x, p.y, 0, 0, kMoveOnly);
}

void CenterWindowOnScreen(HWND window) {
  RECT d;
  d.left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  d.top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  d.right = d.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  d.bottom = d.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  RECT w;
  if (!GetWindowRect(window, &w)) return;
  POINT p = CenteredOnDesktop(d, w.right - w.left, w.bottom - w.top);
  SetWindowPos(window, nullptr, p.x, p.y, 0, 0, kMoveOnly);
}

std::vector<HWND> OrderDefaultWindowCandidates(HWND foreground, bool foregroundIsOwn,
                                               const std::vector<TZOrderWindow>& zOrder, HWND applicationWindow) {
  std::vector<HWND> behind, inFront;
  bool isBehind = false;
  for (const TZOrderWindow& w : zOrder) {
    // The marker flag is set before the skip below, so the marker itself is never a candidate.
    // Example: A foreign, B application window, C foreign, D hidden, foreground F foreign: A goes
    // in front, C behind, and the result is F, C, A.
    if (applicationWindow ? w.handle == applicationWindow : w.ownThread) isBehind = true;
    if (w.ownThread || w.handle == applicationWindow || !w.visible) continue;
    (isBehind ? behind : inFront).push_back(w.handle);
  }
  std::vector<HWND> result;
  // The foreground window is not removed from the lists that follow, so it may appear twice.
  if (foreground && !foregroundIsOwn) result.push_back(foreground);
  result.insert(result.end(), behind.begin(), behind.end());
  result.insert(result.end(), inFront.begin(), inFront.end());
  return result;
}

bool IgnoreListMatches(const TStringList& list, std::string_view caption, std::string_view className,
                       std::string_view exePath) {
  const std::string exeName = sjis::ExtractFileName(exePath);
  const std::string classLine = "Class:" + std::string(className);
  for (const std::string& line : list) {
    // A blank line would otherwise name every window without a caption.
    if (sjis::Trim(line).empty()) continue;
    if (sjis::EqualsIgnoreCase(line, caption) || sjis::EqualsIgnoreCase(line, exeName) ||
        sjis::EqualsIgnoreCase(line, exePath) || sjis::EqualsIgnoreCase(line, classLine))
      return true;
  }
  return false;
}

bool IsIgnored(HWND window, const TStringList* ignoreList) {
  if (!ignoreList) return false;
  const std::string caption = ReadCaption(window);
  const std::string className = ReadClassName(window);
  std::string exe;
  try {
    // An empty exe name can match no line, because blank lines are skipped before comparing.
    exe = GetWindowExeName(window);
  } catch (const EEnumProcessError&) {
    // Without the process functions the window is judged by caption and class alone.
  }
  DebugOut().Write("SearchingDefaultWindow : ").WriteLn().Indent();
  DebugOut().Write("Title     : " + caption).WriteLn();
  DebugOut().Write("ClassName : " + className).WriteLn();
  DebugOut().Write("FileName  : " + exe).WriteLn().Outdent();
  return IgnoreListMatches(*ignoreList, caption, className, exe);
}

HWND FindDefaultWindowIn(const TStringList* ignoreList) {
  std::vector<TZOrderWindow> zOrder;
  EnumWindows(
      [](HWND w, LPARAM param) -> BOOL {
        // Exceptions must not cross the callback back into EnumWindows; returning FALSE ends the
        // walk early.
        try {
          reinterpret_cast<std::vector<TZOrderWindow>*>(param)->push_back({w, IsOwnThread(w), IsWindowVisible(w) != 0});
          return TRUE;
        } catch (...) {
          return FALSE;  // out of memory: search what was gathered
        }
      },
      reinterpret_cast<LPARAM>(&zOrder));
  HWND foreground = GetForegroundWindow();
  const std::vector<HWND> candidates =
      OrderDefaultWindowCandidates(foreground, foreground && IsOwnThread(foreground), zOrder,
                                   static_cast<HWND>(app::ApplicationWindow()));
  for (HWND w : candidates)
    if (!IsIgnored(w, ignoreList)) return w;
  return nullptr;
}

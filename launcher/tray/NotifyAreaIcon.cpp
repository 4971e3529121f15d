/*
 * Keeps one notification-area icon for a hidden tool window, going through an INotifyIconShell so
 * the shell calls can be replaced. Handle makes the window on first use and stores the object in
 * its user data; TrayWindowProc finds it there and passes messages to HandleMessage. PrepareRecord
 * fills the shared data_ record before each add, modify or delete. AddIcon retries on time-outs,
 * ModifyIcon falls back to adding, and a restarted taskbar gets the icon again. TrackClicks turns
 * button messages into kMouseClick messages, waiting out the double-click time when
 * CheckSingleDoubleClick is set, before Callback sees each message.
 */
#include "launcher/tray/NotifyAreaIcon.h"

#include <shlwapi.h>

#include <algorithm>

#include "core/text/Sjis.h"

namespace {

constexpr UINT_PTR kClickTimer = 7;
// Version 5.0 in the major*65536+minor form that ReadShellVersion returns.
constexpr int kShell50 = 5 * 65536;

class ShellNotify : public INotifyIconShell {
 public:
  bool Notify(DWORD message, NOTIFYICONDATAA* data) override { return Shell_NotifyIconA(message, data) != FALSE; }
  DWORD LastError() override { return GetLastError(); }
  void Wait(DWORD ms) override { Sleep(ms); }
};

UINT TaskbarCreatedMessage() {
  // Registered once; the shell broadcasts this message when the taskbar is created again.
  static const UINT msg = RegisterWindowMessageA("TaskbarCreated");
  return msg;
}

int ReadShellVersion() {
  HMODULE shell = LoadLibraryA("shell32.dll");
  // 0 when shell32 or its DllGetVersion is missing, which counts as an older shell.
  if (!shell) return 0;
  int version = 0;
  auto get = reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(GetProcAddress(shell, "DllGetVersion")));
  DLLVERSIONINFO info = {};
  info.cbSize = sizeof info;
  // Example: version 6.1 gives 6*65536+1 = 393217.
  if (get && SUCCEEDED(get(&info))) version = static_cast<int>(info.dwMajorVersion * 65536 + info.dwMinorVersion);
  FreeLibrary(shell);
  return version;
}

LRESULT CALLBACK TrayWindowProcThunk(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

const char* TrayClass() {
  // The class is registered once, on the first call.
  static const char* name = [] {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TrayWindowProcThunk;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hIcon = LoadIconA(wc.hInstance, "MAINICON");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "TaskTrayHandle";
    RegisterClassA(&wc);
    return "TaskTrayHandle";
  }();
  return name;
}

}  // namespace

INotifyIconShell& RealNotifyIconShell() {
  static ShellNotify shell;
  return shell;
}

LRESULT CALLBACK TrayWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* icon = reinterpret_cast<TTaskTrayIcon*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Answered before the object lookup so a session end is never held up by this window.
  if (msg == WM_QUERYENDSESSION) return 1;
  // Messages that arrive before the user data is set get default handling.
  if (!icon) return DefWindowProcA(hwnd, msg, wParam, lParam);
  try {
    return icon->HandleMessage(msg, wParam, lParam);
  } catch (...) {
    // Nothing may leave a window procedure.
    return DefWindowProcA(hwnd, msg, wParam, lParam);
  }
}

namespace {
LRESULT CALLBACK TrayWindowProcThunk(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return TrayWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

TTaskTrayIcon::TTaskTrayIcon(INotifyIconShell* shell)
    : shell_(shell ? *shell : RealNotifyIconShell()), shellVersion_(ReadShellVersion()) {}

TTaskTrayIcon::~TTaskTrayIcon() {
  try {
    DeleteIcon();
  } catch (...) {
  }
  if (window_) {
    // The user data is cleared first so messages sent during destruction do not reach this object.
    SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    DestroyWindow(window_);
  }
}

HWND TTaskTrayIcon::Handle() {
  if (!window_) {
    // A zero-size popup tool window that only receives the icon's messages and is never shown.
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW, TrayClass(), "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Makes sure the taskbar message id exists before messages arrive.
    TaskbarCreatedMessage();
  }
  return window_;
}

void TTaskTrayIcon::SetTip(const std::string& tip) {
  std::string t = tip;
  // 127 bytes plus the terminator fill szTip on 5.0 and later shells.
  size_t limit = 127;
  if (shellVersion_ < kShell50) {
    // Older shells show one line of at most 63 bytes.
    t = sjis::ReplaceAll(sjis::ReplaceAll(sjis::NormalizeLineBreaks(t), "\r\n", " "), "\t", " ");
    limit = 63;
  }
  if (t.size() > limit) {
    size_t cut = 0;
    // Never cut a double-byte character in half.
    while (cut < t.size() && sjis::NextPos(t, cut) <= limit) cut = sjis::NextPos(t, cut);
    t.resize(cut);
  }
  // Zeroing first leaves the text terminated whatever its length.
  std::fill(std::begin(data_.szTip), std::end(data_.szTip), '\0');
  std::copy(t.begin(), t.end(), data_.szTip);
}

void TTaskTrayIcon::PrepareRecord() {
  if (shellVersion_ >= kShell50) {
    data_.cbSize = NOTIFYICONDATAA_V2_SIZE;
    data_.dwState = NIS_SHAREDICON;
    data_.dwStateMask = 0;
    data_.dwInfoFlags = 0;
  } else {
    data_.cbSize = NOTIFYICONDATAA_V1_SIZE;
  }
  // Always icon 1 of this window, so add, modify and delete address the same icon.
  data_.uID = 1;
  data_.hWnd = Handle();
  data_.uCallbackMessage = kCallbackMessage;
  data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data_.hIcon = icon_;
}

bool TTaskTrayIcon::Shell(DWORD message) {
  // The delete is left out so removing the icon does not pull the window forward.
  if (DoForeground && message != NIM_DELETE) SetForegroundWindow(Handle());
  return shell_.Notify(message, &data_);
}

bool TTaskTrayIcon::AddIcon() {
  if (added_) return true;
  PrepareRecord();
  // Without an icon handle nothing is added and false is returned.
  if (!icon_) return false;
  added_ = Shell(NIM_ADD);
  // A shell that is busy (a slow start after log-on) answers with a time-out;
  // the icon may then be there already, so try modify before adding again.
  for (int counter = 5; !added_;) {
    // Only a time-out is retried; any other failure throws at once.
    if (shell_.LastError() != ERROR_TIMEOUT) throw ENotifyIconError("タスクトレイにアイコンを登録できません。");
    shell_.Wait(2000);
    added_ = Shell(NIM_MODIFY) || Shell(NIM_ADD);
    if (added_) break;
    // After the first failure up to six more tries are made, two seconds apart, before this
    // throws.
    if (counter == 0) throw ENotifyIconError("タスクトレイのアイコンを変更できません。");
    --counter;
  }
  return added_;
}

bool TTaskTrayIcon::ModifyIcon() {
  // While locked the shell is not called and the last known state is reported.
  if (lockCount_ > 0) return added_;
  if (!added_) return AddIcon();
  if (!icon_) return added_;
  PrepareRecord();
  // A time-out keeps added_ true, as the change may still have arrived. Other failures drop the
  // icon and add it again with errors swallowed, so the result tells whether the icon is there.
  if (!Shell(NIM_MODIFY) && shell_.LastError() != ERROR_TIMEOUT) {
    added_ = false;
    try {
      AddIcon();
    } catch (const ENotifyIconError&) {
    }
  }
  return added_;
}

bool TTaskTrayIcon::DeleteIcon() {
  if (added_) {
    PrepareRecord();
    shell_.Notify(NIM_DELETE, &data_);
    // Cleared whatever the shell answers, so this returns false in every case.
    added_ = false;
  }
  return added_;
}

void TTaskTrayIcon::ReportClick(int button) {
  unsigned bit = 1u << button;
  // Only a button seen going down reports a click, sent straight to this window so Callback sees
  // it before this returns.
  if (pressed_ & bit) SendMessageA(Handle(), kCallbackMessage, static_cast<WPARAM>(button), kMouseClick);
  clickPending_ = false;
  pressed_ &= ~bit;
}

void TTaskTrayIcon::TrackClicks(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER && wParam == kClickTimer) {
    KillTimer(Handle(), kClickTimer);
    // The timer ran out with no double click, so the click goes to the left button if it is
    // pressed, else the right, else the middle.
    if (clickPending_) ReportClick((pressed_ & 1) ? 0 : (pressed_ & 2) ? 1 : 2);
    return;
  }
  if (msg != kCallbackMessage) return;
  auto button = [](LPARAM m) {
    switch (m) {
      case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return 0;
      case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return 1;
      default: return 2;
    }
  };
  switch (lParam) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
      // The shell's messages carry the icon id 1 in wParam; the -1 posted after a double click
      // fails this test, so the up that follows reports nothing.
      if (static_cast<LONG_PTR>(wParam) >= 0) pressed_ |= 1u << button(lParam);
      break;
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
      if (!CheckSingleDoubleClick) {
        ReportClick(button(lParam));
      } else if (!clickPending_) {
        // The first up starts the wait; further ups during it change nothing.
        SetTimer(Handle(), kClickTimer, GetDoubleClickTime(), nullptr);
        clickPending_ = true;
      }
      break;
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK: {
      int b = button(lParam);
      clickPending_ = false;
      // A double click cancels the pending single click and the button's recorded down.
      pressed_ &= ~(1u << b);
      UINT down = b == 0 ? WM_LBUTTONDOWN : b == 1 ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
      // Marked with wParam -1: the down that follows a double click starts no click.
      PostMessageA(Handle(), kCallbackMessage, static_cast<WPARAM>(-1), down);
      break;
    }
    default:
      break;
  }
}

LRESULT TTaskTrayIcon::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Only an icon that was showing is put back; errors are swallowed because this runs inside the
  // window procedure.
  if (msg == TaskbarCreatedMessage() && added_) {
    // The taskbar was restarted and forgot every icon.
    added_ = false;
    try {
      AddIcon();
    } catch (const ENotifyIconError&) {
    }
  }
  TrackClicks(msg, wParam, lParam);
  LRESULT result = 0;
  // A callback returning true supplies the result and skips default handling.
  if (Callback && Callback(msg, wParam, lParam, result)) return result;
  return DefWindowProcA(Handle(), msg, wParam, lParam);
}

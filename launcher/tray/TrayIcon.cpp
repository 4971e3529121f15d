#include "launcher/tray/TrayIcon.h"

#include <cstdlib>

TTrayIcon::TTrayIcon(INotifyIconShell* shell, bool visible)
    : tray_(std::make_unique<TTaskTrayIcon>(shell)), visible_(false) {
  tray_->Callback = [this](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    result = 0;
    return Callback(msg, wParam, lParam);
  };
  tray_->SetTip(tipHelp_);
  SetVisible(visible);
}

TTrayIcon::~TTrayIcon() {
  try {
    Hide();
  } catch (...) {
  }
}

HICON TTrayIcon::IconHandle() const {
  if (icon_) return icon_;
  // Without an icon of its own the tray shows the program's icon.
  HICON program = LoadIconA(GetModuleHandleA(nullptr), "MAINICON");
  return program ? program : LoadIconA(nullptr, IDI_APPLICATION);
}

void TTrayIcon::SetIcon(HICON icon) {
  icon_ = icon;
  Refresh();
}

void TTrayIcon::SetTipHelp(const std::string& tip) {
  tipHelp_ = tip;
  tray_->SetTip(tip);
  Refresh();
}

void TTrayIcon::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (visible) Show();
  else Hide();
}

void TTrayIcon::Show() {
  tray_->SetIconHandle(IconHandle());
  tray_->AddIcon();
}

void TTrayIcon::Hide() { tray_->DeleteIcon(); }

void TTrayIcon::Refresh() {
  if (!visible_) return;
  tray_->SetIconHandle(IconHandle());
  tray_->ModifyIcon();
}

// While a menu of the icon is up, the second press of a double click never
// reaches the tray: the menu holds the mouse, and its loop takes the press to
// close the menu. The menu loop's message filter sees that press; it ends the
// menu, and the double click runs once the menu is gone. A double click that
// the tray still reports meanwhile does the same.
class TTrayIcon::TMenuTracking {
 public:
  TMenuTracking(TTrayIcon& icon, int button, POINT at)
      : icon_(icon), button_(button), at_(at), time_(GetTickCount()), outer_(current_) {
    current_ = this;
    icon_.tracking_ = this;
    hook_ = SetWindowsHookExA(WH_MSGFILTER, Filter, nullptr, GetCurrentThreadId());
  }
  ~TMenuTracking() {
    if (hook_) UnhookWindowsHookEx(hook_);
    icon_.tracking_ = nullptr;
    current_ = outer_;
  }
  TMenuTracking(const TMenuTracking&) = delete;
  TMenuTracking& operator=(const TMenuTracking&) = delete;

  int Button() const { return button_; }
  // The menu is about to be tracked for owner.
  void MenuStarts(HWND owner) { owner_ = owner; }
  void DoubleClicked() {
    doubleClicked_ = true;
    EndMenu();
    // A menu still being set up misses EndMenu; its loop ends on this.
    if (owner_) PostMessageA(owner_, WM_CANCELMODE, 0, 0);
  }
  bool WasDoubleClicked() const { return doubleClicked_; }

 private:
  static LRESULT CALLBACK Filter(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    TMenuTracking* t = current_;
    if (code == MSGF_MENU && t && m) {
      const bool press = t->button_ == 0 ? m->message == WM_LBUTTONDOWN || m->message == WM_LBUTTONDBLCLK
                                         : m->message == WM_RBUTTONDOWN || m->message == WM_RBUTTONDBLCLK;
      if (press && IsSecondPress(t->at_, t->time_, m->pt, m->time)) {
        t->DoubleClicked();
        return 1;  // the double click's press, not the menu's
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // The filter has no way to find its object but this: the menu of this thread.
  static thread_local TMenuTracking* current_;
  TTrayIcon& icon_;
  int button_;
  POINT at_;
  DWORD time_;
  TMenuTracking* outer_;
  HWND owner_ = nullptr;
  HHOOK hook_ = nullptr;
  bool doubleClicked_ = false;
};

thread_local TTrayIcon::TMenuTracking* TTrayIcon::TMenuTracking::current_ = nullptr;

bool TTrayIcon::IsSecondPress(POINT first, DWORD firstTime, POINT second, DWORD secondTime) {
  // The tray reports the first press a little after it happened: a second
  // press stamped before that report is a quick one, not a late one.
  const LONG elapsed = static_cast<LONG>(secondTime - firstTime);
  return std::abs(second.x - first.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
         std::abs(second.y - first.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
         elapsed <= static_cast<LONG>(GetDoubleClickTime());
}

void TTrayIcon::Popup(HMENU menu, int button) {
  POINT p;
  GetCursorPos(&p);
  bool doubled = false;
  {
    TMenuTracking tracking(*this, button, p);
    if (MenuOwner) SetForegroundWindow(MenuOwner);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
    }
    // A double click reported while the queue was emptied opens no menu.
    if (!tracking.WasDoubleClicked()) {
      if (OnTrackMenu) {
        OnTrackMenu(menu, p);
      } else {
        HWND owner = MenuOwner ? MenuOwner : tray_->Handle();
        tracking.MenuStarts(owner);
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, p.x, p.y, 0, owner, nullptr);
        // Lets the menu close when the user clicks elsewhere.
        if (MenuOwner) PostMessageA(MenuOwner, WM_NULL, 0, 0);
      }
    }
    doubled = tracking.WasDoubleClicked();
  }
  if (!doubled) return;
  if (button == 0 && OnDblClick) OnDblClick();
  else if (button == 1 && OnRDblClick) OnRDblClick();
}

bool TTrayIcon::Callback(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != TTaskTrayIcon::kCallbackMessage) return false;
  POINT p;
  GetCursorPos(&p);
  // The down that the tray posts after a double click (wParam -1) opens no menu.
  bool synthetic = static_cast<LONG_PTR>(wParam) == -1;
  switch (lParam) {
    case WM_MOUSEMOVE:
      if (OnMouseMove) OnMouseMove(p.x, p.y);
      break;
    case WM_LBUTTONDOWN:
      // While a menu is up, a press is the second of a double click: no menu.
      if (LButtonPopupMenu && AutoPopup && !synthetic && !tracking_) Popup(LButtonPopupMenu, 0);
      else if (OnMouseDown) OnMouseDown(0, p.x, p.y);
      break;
    case WM_LBUTTONUP:
      if (OnMouseUp) OnMouseUp(0, p.x, p.y);
      break;
    case WM_LBUTTONDBLCLK:
      if (tracking_ && tracking_->Button() == 0) tracking_->DoubleClicked();
      else if (OnDblClick) OnDblClick();
      break;
    case WM_RBUTTONDOWN:
      if (RButtonPopupMenu && AutoPopup && !synthetic && !tracking_) Popup(RButtonPopupMenu, 1);
      else if (OnMouseDown) OnMouseDown(1, p.x, p.y);
      break;
    case WM_RBUTTONUP:
      if (OnMouseUp) OnMouseUp(1, p.x, p.y);
      break;
    case WM_RBUTTONDBLCLK:
      if (tracking_ && tracking_->Button() == 1) tracking_->DoubleClicked();
      else if (OnRDblClick) OnRDblClick();
      break;
    case WM_MBUTTONDOWN:
      if (OnMouseDown) OnMouseDown(2, p.x, p.y);
      break;
    case WM_MBUTTONUP:
      if (OnMouseUp) OnMouseUp(2, p.x, p.y);
      break;
    case TTaskTrayIcon::kMouseClick:
      if (OnMouseClick) OnMouseClick(static_cast<int>(wParam));
      break;
    default:
      return false;
  }
  return true;
}

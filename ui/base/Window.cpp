/*
 * Binds window objects to HWNDs through one process-wide map guarded by a mutex, and turns each
 * message into the layer's typed events. Windows of classes the layer registers reach
 * StaticWndProc, which binds the object at WM_NCCREATE from the creation parameters. Controls of
 * other classes are subclassed: their procedure is swapped for SubclassProc, and the replaced one
 * is kept in the map as the default. Both paths go through Dispatch, which runs WndProc inside the
 * exception barrier, tracks a focused window being disabled, and drops the binding at
 * WM_NCDESTROY. WndProc tries OnMessage, then the message's own event, then Unhandled, reflection
 * to the child and the default procedure, in that order.
 */
#include "ui/base/Window.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "core/text/Data_Blocks.h"
#include "core/system/Handles.h"
#include "core/system/ScopeGuard.h"
#include "ui/base/ErrorHandler.h"
#include "core/text/Sjis.h"

namespace ui {

namespace {
// Which object each window of this process is bound to, and for a subclassed
// control the procedure below ours. A window property would do as well, but
// under Wine every read of one (and the common controls' subclass chain reads
// several per message) is a round trip to the window server, and this is read
// for every message.
struct TBinding {
  // Null for a subclass left in the chain, forwarding only, after its object detached.
  TWindow* Object = nullptr;
  WNDPROC Below = nullptr;  // a subclassed control's procedure below ours
  bool Wide = false;        // ours went in with the wide functions
};

// Every access takes the mutex; Find returns a copy, so a caller can keep using it while another
// thread changes the entry.
class TBindings {
 public:
  TBinding Find(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = map_.find(hwnd);
    return it == map_.end() ? TBinding() : it->second;
  }
  // Sets only the object and keeps Below and Wide of an existing entry; a new entry has no Below
  // and is narrow, so CallBelow uses DefWindowProcA for it.
  void Bind(HWND hwnd, TWindow* object) {
    std::lock_guard<std::mutex> lock(mutex_);
    map_[hwnd].Object = object;
  }
  void Set(HWND hwnd, const TBinding& b) {
    std::lock_guard<std::mutex> lock(mutex_);
    map_[hwnd] = b;
  }
  // Leaves a subclass in the chain forwarding only.
  void Unbind(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = map_.find(hwnd);
    if (it == map_.end()) return;
    // With a procedure below, the entry must stay so that SubclassProc can still forward to it;
    // only the object is dropped.
    if (it->second.Below) it->second.Object = nullptr;
    else map_.erase(it);
  }
  void Forget(HWND hwnd) {
    std::lock_guard<std::mutex> lock(mutex_);
    map_.erase(hwnd);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<HWND, TBinding> map_;
};

TBindings& Bindings() {
  static TBindings bindings;
  return bindings;
}

// With no procedure below (a window of an own class, or a subclass that failed), falls back to the
// default procedure of the width the binding records.
LRESULT CallBelow(const TBinding& b, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!b.Below) return b.Wide ? DefWindowProcW(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
  return b.Wide ? CallWindowProcW(b.Below, hwnd, msg, wParam, lParam) : CallWindowProcA(b.Below, hwnd, msg, wParam, lParam);
}

// The mouse message's key flags have no bit for Alt, so Alt is read from the keyboard state as of
// this message.
TShiftState MouseShiftState(WPARAM keys) {
  TShiftState s = 0;
  if (keys & MK_SHIFT) s |= ssShift;
  if (keys & MK_CONTROL) s |= ssCtrl;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (keys & MK_LBUTTON) s |= ssLeft;
  if (keys & MK_RBUTTON) s |= ssRight;
  if (keys & MK_MBUTTON) s |= ssMiddle;
  return s;
}

// Only the raw message is filled in here; each caller fills the fields of its own event type.
template <class E>
E MakeEvent(UINT msg, WPARAM wParam, LPARAM lParam) {
  E e;
  e.Msg = msg;
  e.WParam = wParam;
  e.LParam = lParam;
  return e;
}

// Left is also the answer for WM_MOUSEMOVE, which names no button of its own.
TMouseButton ButtonOf(UINT msg) {
  switch (msg) {
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return TMouseButton::Right;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: case WM_MBUTTONDBLCLK: return TMouseButton::Middle;
    default: return TMouseButton::Left;
  }
}

// The control-colour messages are numbered consecutively from WM_CTLCOLORMSGBOX to
// WM_CTLCOLORSTATIC, so one range test covers them all.
bool IsCtlColor(UINT msg) { return msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC; }

// The control an owner-draw message is about (none for a menu's).
HWND OwnerDrawControl(HWND parent, UINT msg, LPARAM lParam) {
  switch (msg) {
    case WM_DRAWITEM: {
      auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
      return d && d->CtlType != ODT_MENU ? d->hwndItem : nullptr;
    }
    // WM_MEASUREITEM names the control by id only, so the control is looked up among the parent's
    // children; the other three messages carry its handle. A null lParam gives none.
    case WM_MEASUREITEM: {
      auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      return m && m->CtlType != ODT_MENU ? GetDlgItem(parent, static_cast<int>(m->CtlID)) : nullptr;
    }
    case WM_DELETEITEM: {
      auto* d = reinterpret_cast<DELETEITEMSTRUCT*>(lParam);
      return d ? d->hwndItem : nullptr;
    }
    case WM_COMPAREITEM: {
      auto* c = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
      return c ? c->hwndItem : nullptr;
    }
  }
  return nullptr;
}

// Runs handler with an event when it is set; true (with the result) when the
// handler took the message.
template <class E, class H>
bool Fire(const H& handler, E& e, LRESULT& result) {
  if (!handler) return false;
  handler(e);
  // A handler that ran but left Handled false lets the message go on down the path, and its Result
  // is ignored.
  if (!e.Handled) return false;
  result = e.Result;
  return true;
}
}  // namespace

TShiftState KeyboardShiftState() {
  TShiftState s = 0;
  // A negative GetKeyState value means the key was down as of the message being handled.
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  return s;
}

std::string TCopyDataEvent::Text() const {
  // With no data or a zero Size nothing is read and the text is empty; otherwise only the Size
  // bytes are passed on.
  if (!Data || Size == 0) return std::string();
  return datablock::TextUpToNul(std::string_view(static_cast<const char*>(Data), Size));
}

TWindow::~TWindow() {
  if (!hwnd_) return;
  // Saved because Detach clears hwnd_.
  HWND hwnd = hwnd_;
  // Detach comes before DestroyWindow, so the destroy messages no longer reach this object, whose
  // derived part and overridden WndProc are already gone.
  Detach();
  DestroyWindow(hwnd);
}

void TWindow::Detach() {
  if (!hwnd_) return;
  if (subclassed_) {
    // Someone who subclassed the control on top of ours still calls it:
    // putting the procedure below ours back would drop theirs. Ours then
    // stays, forwarding only, and goes at WM_NCDESTROY.
    const TBinding b = Bindings().Find(hwnd_);
    // Our procedure is still at the top of the chain only when the current procedure equals
    // chainProc_; only then can the one below be put back and the entry removed.
    if (GetWindowLongPtrA(hwnd_, GWLP_WNDPROC) == chainProc_) {
      if (b.Wide) SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(b.Below));
      else SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(b.Below));
      Bindings().Forget(hwnd_);
    } else {
      Bindings().Unbind(hwnd_);
    }
    subclassed_ = false;
  } else {
    Bindings().Forget(hwnd_);
  }
  hwnd_ = nullptr;
}

// A class name already known in this module or among the system classes makes a control, unless
// its procedure is StaticWndProc (an own class registered earlier); an unknown name is registered
// with StaticWndProc. Only an own-class window gets this object in lpCreateParams; a control gets
// null and is bound by Subclass afterwards.
bool TWindow::Create(const TCreateParams& p) {
  if (hwnd_ || !p.ClassName) return false;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSEXA info = {};
  info.cbSize = sizeof info;
  // Looked up in this module first, then among the system classes (null instance).
  bool known = GetClassInfoExA(instance, p.ClassName, &info) || GetClassInfoExA(nullptr, p.ClassName, &info);
  bool control = known && info.lpfnWndProc != &TWindow::StaticWndProc;
  if (!known) {
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = p.ClassStyle;
    wc.lpfnWndProc = &TWindow::StaticWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = p.Background;
    wc.hIcon = p.Icon;
    wc.lpszClassName = p.ClassName;
    // The class keeps the ClassStyle, Background and Icon of the Create that registered it; later
    // windows of the same class are found as known and use those.
    if (!RegisterClassExA(&wc)) return false;
  }
  // The control id goes in the menu parameter only for a child; for a top-level window that
  // parameter would be taken as a menu handle.
  HMENU id = (p.Style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.Id)) : nullptr;
  HWND hwnd = CreateWindowExA(p.ExStyle, p.ClassName, p.Caption.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                              p.Parent, id, instance, control ? nullptr : this);
  if (!hwnd) return false;
  if (control) {
    Subclass(hwnd);
    // A control's WM_CREATE went by before the subclass was in, so OnCreate runs here instead,
    // inside the exception barrier.
    if (OnCreate) Guarded("TWindow.OnCreate", [&] { OnCreate(); });
  }
  // hwnd_ differs from the new handle when the window was detached during creation, for instance
  // destroyed by OnCreate, whose WM_NCDESTROY clears hwnd_; Create then reports failure.
  if (hwnd != hwnd_) return false;
  if (p.Font) SetFont(p.Font);
  return true;
}

// The binding is stored before the procedure is swapped, so messages reaching SubclassProc
// straight after the swap find the object. Below is only known once the swap returns the old
// procedure, so the entry is stored a second time with it.
void TWindow::Subclass(HWND hwnd) {
  hwnd_ = hwnd;
  // The messages keep the width the control takes them in.
  TBinding b;
  b.Object = this;
  b.Wide = IsWindowUnicode(hwnd) != FALSE;
  Bindings().Set(hwnd, b);
  const LONG_PTR ours = reinterpret_cast<LONG_PTR>(&TWindow::SubclassProc);
  const LONG_PTR below = b.Wide ? SetWindowLongPtrW(hwnd, GWLP_WNDPROC, ours) : SetWindowLongPtrA(hwnd, GWLP_WNDPROC, ours);
  // SetWindowLongPtr returns zero on failure; the control then keeps its own procedure, and the
  // object is bound only so that FromHandle finds it.
  subclassed_ = below != 0;
  if (!subclassed_) {
    Bindings().Forget(hwnd);
    Bindings().Bind(hwnd, this);  // bound all the same, as a window of our own
    chainProc_ = 0;
    return;
  }
  b.Below = reinterpret_cast<WNDPROC>(below);
  Bindings().Set(hwnd, b);
  // Read back after the swap; Detach compares the current procedure against it to tell whether
  // someone has subclassed on top of ours.
  chainProc_ = GetWindowLongPtrA(hwnd, GWLP_WNDPROC);
}

// Unlike the destructor, this keeps the object bound, so OnDestroy and the other events run;
// WM_NCDESTROY then detaches it.
void TWindow::Destroy() {
  if (hwnd_) DestroyWindow(hwnd_);
}

TWindow* TWindow::FromHandle(HWND hwnd) {
  if (!hwnd) return nullptr;
  // Another instance of the programs binds its windows the same way; its
  // pointers mean nothing here.
  // (Only windows of this process are ever bound.)
  return Bindings().Find(hwnd).Object;
}

void TWindow::Show() { if (hwnd_) ShowWindow(hwnd_, SW_SHOW); }
void TWindow::Hide() { if (hwnd_) ShowWindow(hwnd_, SW_HIDE); }
bool TWindow::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }
bool TWindow::Enabled() const { return hwnd_ && IsWindowEnabled(hwnd_); }
void TWindow::SetEnabled(bool on) { if (hwnd_) EnableWindow(hwnd_, on ? TRUE : FALSE); }
void TWindow::SetFont(HFONT font) { if (hwnd_) SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE); }
void TWindow::SetBounds(int x, int y, int w, int h) { if (hwnd_) MoveWindow(hwnd_, x, y, w, h, TRUE); }
void TWindow::Focus() { if (hwnd_) SetFocus(hwnd_); }
void TWindow::Invalidate() { if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE); }

RECT TWindow::Bounds() const {
  RECT r = {};
  if (!hwnd_ || !GetWindowRect(hwnd_, &r)) return r;
  // GetWindowRect gives screen coordinates; for a child both corners are mapped into the parent's
  // client area. No handle, or a failed call, gives an empty rectangle.
  if (GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD) MapWindowPoints(HWND_DESKTOP, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

SIZE TWindow::ClientSize() const {
  RECT r = {};
  if (hwnd_) GetClientRect(hwnd_, &r);
  return {r.right - r.left, r.bottom - r.top};
}

std::string TWindow::Caption() const {
  if (!hwnd_) return std::string();
  int n = GetWindowTextLengthA(hwnd_);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  // The length is only an upper bound; the buffer is trimmed to what GetWindowTextA copied, and
  // zero or less gives an empty string.
  n = GetWindowTextA(hwnd_, text.data(), n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

void TWindow::SetCaption(std::string_view text) {
  // A text cut in a character would be read past its end.
  if (hwnd_) SetWindowTextA(hwnd_, sjis::MendCutEnd(text).c_str());
}

LRESULT TWindow::DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (subclassed_) return CallBelow(Bindings().Find(hwnd_), hwnd_, msg, wParam, lParam);
  return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

// The default Control... methods hand the reflected event to the plain-function handlers; a
// control class that overrides them takes the message itself.
void TWindow::ControlCommand(TCommandEvent& e) { if (OnControlCommand) OnControlCommand(e); }
void TWindow::ControlNotify(TNotifyMessageEvent& e) { if (OnControlNotify) OnControlNotify(e); }
void TWindow::ControlColor(TCtlColorEvent& e) { if (OnControlColor) OnControlColor(e); }
void TWindow::ControlScroll(TScrollEvent& e) { if (OnControlScroll) OnControlScroll(e); }

// Each kind finds its control from the message (lParam, the NMHDR sender, or the owner-draw
// struct); a handle bound to no object, or to this window itself, is not reflected.
bool TWindow::Reflect(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  auto childOf = [this](HWND h) -> TWindow* {
    TWindow* child = h ? FromHandle(h) : nullptr;
    return child != this ? child : nullptr;
  };
  // Result is copied only when the control set Handled; otherwise the message goes on to the
  // default procedure.
  auto take = [&result](const TMessageEvent& e) {
    if (e.Handled) result = e.Result;
    return e.Handled;
  };
  if (msg == WM_COMMAND) {
    TWindow* child = childOf(reinterpret_cast<HWND>(lParam));
    if (!child) return false;
    auto e = MakeEvent<TCommandEvent>(msg, wParam, lParam);
    e.Id = LOWORD(wParam);
    e.Code = HIWORD(wParam);
    e.Control = reinterpret_cast<HWND>(lParam);
    child->ControlCommand(e);
    return take(e);
  }
  if (msg == WM_NOTIFY) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    TWindow* child = header ? childOf(header->hwndFrom) : nullptr;
    if (!child) return false;
    auto e = MakeEvent<TNotifyMessageEvent>(msg, wParam, lParam);
    e.Header = header;
    child->ControlNotify(e);
    return take(e);
  }
  if (IsCtlColor(msg)) {
    TWindow* child = childOf(reinterpret_cast<HWND>(lParam));
    if (!child) return false;
    auto e = MakeEvent<TCtlColorEvent>(msg, wParam, lParam);
    e.DC = reinterpret_cast<HDC>(wParam);
    e.Control = reinterpret_cast<HWND>(lParam);
    child->ControlColor(e);
    return take(e);
  }
  if (msg == WM_HSCROLL || msg == WM_VSCROLL) {
    TWindow* child = childOf(reinterpret_cast<HWND>(lParam));
    if (!child) return false;
    auto e = MakeEvent<TScrollEvent>(msg, wParam, lParam);
    e.Code = LOWORD(wParam);
    // The position is a signed 16-bit value and is sign-extended: a high word of 0xFFFF gives -1.
    e.Pos = static_cast<short>(HIWORD(wParam));
    e.Control = reinterpret_cast<HWND>(lParam);
    e.Vertical = msg == WM_VSCROLL;
    child->ControlScroll(e);
    return take(e);
  }
  if (msg == WM_DRAWITEM || msg == WM_MEASUREITEM || msg == WM_DELETEITEM || msg == WM_COMPAREITEM) {
    // A menu's owner-draw item resolves to no control and is not reflected.
    TWindow* child = childOf(OwnerDrawControl(hwnd_, msg, lParam));
    if (!child) return false;
    auto e = MakeEvent<TMessageEvent>(msg, wParam, lParam);
    child->ControlMessage(e);
    return take(e);
  }
  return false;
}

LRESULT TWindow::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // OnMessage sees the message before any typed event; when it handles it, no other event runs and
  // the default procedure is skipped.
  if (OnMessage) {
    auto e = MakeEvent<TMessageEvent>(msg, wParam, lParam);
    if (Fire(OnMessage, e, result)) return result;
  }
  switch (msg) {
    case WM_CREATE:
      if (OnCreate) OnCreate();
      break;
    case WM_DESTROY:
      if (OnDestroy) OnDestroy();
      break;
    case WM_SHOWWINDOW:
      // Both cases still go on to Unhandled, reflection and the default procedure.
      if (wParam && OnShow) OnShow();
      if (!wParam && OnHide) OnHide();
      break;
    case WM_ACTIVATE:
      // WA_ACTIVE and WA_CLICKACTIVE both count as activation.
      if (LOWORD(wParam) != WA_INACTIVE && OnActivate) OnActivate();
      if (LOWORD(wParam) == WA_INACTIVE && OnDeactivate) OnDeactivate();
      break;
    case WM_SIZE: {
      auto e = MakeEvent<TSizeEvent>(msg, wParam, lParam);
      e.Kind = static_cast<UINT>(wParam);
      e.Width = LOWORD(lParam);
      e.Height = HIWORD(lParam);
      if (Fire(OnResize, e, result)) return result;
      break;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      auto e = MakeEvent<TFocusEvent>(msg, wParam, lParam);
      e.Other = reinterpret_cast<HWND>(wParam);
      if (Fire(msg == WM_SETFOCUS ? OnSetFocus : OnKillFocus, e, result)) return result;
      break;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      bool down = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
      auto& handler = down ? OnKeyDown : OnKeyUp;
      if (!handler) break;
      auto e = MakeEvent<TKeyEvent>(msg, wParam, lParam);
      e.Key = static_cast<WORD>(wParam);
      e.Shift = KeyboardShiftState();
      e.System = msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
      handler(e);
      // A handler can swallow the key by setting Handled or by zeroing Key; otherwise a changed
      // Key is what the default procedure receives: a handler that turns VK_RETURN into VK_TAB
      // passes VK_TAB on, with lParam unchanged.
      if (e.Handled || e.Key == 0) return e.Result;
      wParam = e.Key;
      break;
    }
    case WM_CHAR: {
      if (!OnKeyPress) break;
      auto e = MakeEvent<TKeyPressEvent>(msg, wParam, lParam);
      e.Key = static_cast<char>(wParam);
      OnKeyPress(e);
      if (e.Handled || e.Key == 0) return e.Result;
      // Goes through unsigned char so a char of 0x81 becomes wParam 0x81 rather than a
      // sign-extended value.
      wParam = static_cast<unsigned char>(e.Key);
      break;
    }
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK: case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE: {
      // One event type serves the nine button messages and the move; Button tells the down, up and
      // double-click handlers which button it was.
      const auto& handler = msg == WM_MOUSEMOVE ? OnMouseMove
                            : (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN) ? OnMouseDown
                            : (msg == WM_LBUTTONUP || msg == WM_RBUTTONUP || msg == WM_MBUTTONUP)       ? OnMouseUp
                                                                                                          : OnDblClick;
      auto e = MakeEvent<TMouseEvent>(msg, wParam, lParam);
      e.Button = ButtonOf(msg);
      e.Shift = MouseShiftState(wParam);
      e.X = GET_X_LPARAM(lParam);
      e.Y = GET_Y_LPARAM(lParam);
      if (Fire(handler, e, result)) return result;
      break;
    }
    case WM_PAINT: {
      if (!OnPaint || subclassed_) break;  // a control paints itself
      core::TPaintDC dc(hwnd_);
      auto e = MakeEvent<TPaintEvent>(msg, wParam, lParam);
      e.DC = dc.get();
      e.Update = dc.Area();
      OnPaint(e);
      return 0;
    }
    case WM_ERASEBKGND: {
      auto e = MakeEvent<TEraseEvent>(msg, wParam, lParam);
      e.DC = reinterpret_cast<HDC>(wParam);
      if (Fire(OnEraseBackground, e, result)) return result;
      break;
    }
    case WM_SETCURSOR: {
      auto e = MakeEvent<TSetCursorEvent>(msg, wParam, lParam);
      e.Window = reinterpret_cast<HWND>(wParam);
      e.HitTest = static_cast<short>(LOWORD(lParam));
      e.MouseMsg = HIWORD(lParam);
      if (Fire(OnSetCursor, e, result)) return result;
      break;
    }
    case WM_NCHITTEST: {
      if (!OnHitTest) break;
      auto e = MakeEvent<THitTestEvent>(msg, wParam, lParam);
      e.X = GET_X_LPARAM(lParam);
      e.Y = GET_Y_LPARAM(lParam);
      // The default procedure's answer is filled in first, so OnHitTest can keep it or change it,
      // for example turn HTCLIENT into HTCAPTION to drag the window by its client area.
      e.HitTest = static_cast<int>(DefaultProc(msg, wParam, lParam));
      OnHitTest(e);
      return e.HitTest;
    }
    case WM_SYSCOMMAND: {
      auto e = MakeEvent<TSysCommandEvent>(msg, wParam, lParam);
      // The platform uses the low four bits of a system command itself, so they are masked off and
      // SC_CLOSE compares equal whatever they hold.
      e.Command = static_cast<UINT>(wParam & 0xFFF0);
      e.X = GET_X_LPARAM(lParam);
      e.Y = GET_Y_LPARAM(lParam);
      if (Fire(OnSysCommand, e, result)) return result;
      break;
    }
    case WM_COMMAND: {
      auto e = MakeEvent<TCommandEvent>(msg, wParam, lParam);
      e.Id = LOWORD(wParam);
      e.Code = HIWORD(wParam);
      e.Control = reinterpret_cast<HWND>(lParam);
      if (Fire(OnCommand, e, result)) return result;
      break;
    }
    case WM_NOTIFY: {
      auto e = MakeEvent<TNotifyMessageEvent>(msg, wParam, lParam);
      e.Header = reinterpret_cast<NMHDR*>(lParam);
      if (Fire(OnNotify, e, result)) return result;
      break;
    }
    case WM_COPYDATA: {
      if (!OnCopyData) break;
      auto e = MakeEvent<TCopyDataEvent>(msg, wParam, lParam);
      e.Sender = reinterpret_cast<HWND>(wParam);
      if (const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam)) {
        e.DataWord = data->dwData;
        e.Data = data->lpData;
        // Size is zero when there is no data pointer, so Text and the handlers never read cbData
        // bytes from null.
        e.Size = data->lpData ? data->cbData : 0;
      }
      if (Fire(OnCopyData, e, result)) return result;
      break;
    }
    case WM_DROPFILES: {
      if (!OnDropFiles) break;
      auto drop = reinterpret_cast<HDROP>(wParam);
      // DragFinish runs on every way out, including an exception from OnDropFiles, so the drop
      // handle is released exactly once.
      auto finish = core::ScopeExit([drop] { DragFinish(drop); });
      auto e = MakeEvent<TDropFilesEvent>(msg, wParam, lParam);
      // The index 0xFFFFFFFF asks for the number of files; each name is then queried for its
      // length and copied with room for the NUL, which resize drops again.
      UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
      for (UINT i = 0; i < count; ++i) {
        UINT n = DragQueryFileA(drop, i, nullptr, 0);
        std::string name(n + 1, '\0');
        n = DragQueryFileA(drop, i, name.data(), n + 1);
        name.resize(n);
        e.Files.push_back(std::move(name));
      }
      DragQueryPoint(drop, &e.Point);
      OnDropFiles(e);
      // Once OnDropFiles is set, the drop always counts as handled and the default procedure never
      // sees it.
      return e.Result;
    }
    case WM_QUERYENDSESSION: {
      auto e = MakeEvent<TQueryEndSessionEvent>(msg, wParam, lParam);
      e.LogOff = (lParam & ENDSESSION_LOGOFF) != 0;
      if (Fire(OnQueryEndSession, e, result)) return result;
      break;
    }
    case WM_CONTEXTMENU: {
      auto e = MakeEvent<TContextMenuEvent>(msg, wParam, lParam);
      e.Window = reinterpret_cast<HWND>(wParam);
      e.X = GET_X_LPARAM(lParam);
      e.Y = GET_Y_LPARAM(lParam);
      if (Fire(OnContextMenu, e, result)) return result;
      break;
    }
    case WM_TIMER: {
      auto e = MakeEvent<TTimerEvent>(msg, wParam, lParam);
      e.Id = wParam;
      if (Fire(OnTimer, e, result)) return result;
      break;
    }
    case WM_WINDOWPOSCHANGING: {
      auto e = MakeEvent<TWindowPosEvent>(msg, wParam, lParam);
      e.Pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if (Fire(OnWindowPosChanging, e, result)) return result;
      break;
    }
    case WM_INITMENUPOPUP: {
      auto e = MakeEvent<TInitMenuPopupEvent>(msg, wParam, lParam);
      e.Menu = reinterpret_cast<HMENU>(wParam);
      e.Index = LOWORD(lParam);
      e.WindowMenu = HIWORD(lParam) != 0;
      if (Fire(OnInitMenuPopup, e, result)) return result;
      break;
    }
    default:
      if (IsCtlColor(msg)) {
        auto e = MakeEvent<TCtlColorEvent>(msg, wParam, lParam);
        e.DC = reinterpret_cast<HDC>(wParam);
        e.Control = reinterpret_cast<HWND>(lParam);
        if (Fire(OnCtlColor, e, result)) return result;
      }
      break;
  }
  // Unhandled comes before reflection, so a derived window can take a child's notification before
  // the child does.
  if (Unhandled(msg, wParam, lParam, result)) return result;
  if (Reflect(msg, wParam, lParam, result)) return result;
  return DefaultProc(msg, wParam, lParam);
}

UINT FocusHandOffMessage() {
  // Registered once per process, on first call; the same name gives the same number in every
  // process.
  static const UINT message = RegisterWindowMessageA("QvFocusHandOff");
  return message;
}

namespace {
// The window that lost the focus by being disabled, until its WM_ENABLE
// (which the platform sends after taking the focus away).
thread_local HWND disabledWithFocus = nullptr;

// Works in two steps: at WM_KILLFOCUS with no window receiving the focus while this one is already
// disabled, it is remembered, and any other focus loss clears that. At its WM_ENABLE of FALSE, if
// nothing has taken the focus since, the root window is asked to hand the focus on.
void WatchFocusLoss(HWND hwnd, UINT msg, WPARAM wParam) {
  if (msg == WM_KILLFOCUS) {
    disabledWithFocus = !wParam && !IsWindowEnabled(hwnd) ? hwnd : nullptr;
  } else if (msg == WM_ENABLE && !wParam && disabledWithFocus == hwnd) {
    disabledWithFocus = nullptr;
    HWND root = GetAncestor(hwnd, GA_ROOT);
    // Skipped when the window is itself top-level, or when something has already taken the focus
    // in between.
    if (!GetFocus() && root && root != hwnd)
      SendMessageA(root, FocusHandOffMessage(), reinterpret_cast<WPARAM>(hwnd), 0);
  }
}
}  // namespace

LRESULT TWindow::Dispatch(TWindow* self, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_KILLFOCUS is looked at before the handlers run and WM_ENABLE after them, so the hand-off
  // comes after the window's own WM_ENABLE handling.
  if (msg == WM_KILLFOCUS) WatchFocusLoss(self->hwnd_, msg, wParam);
  // An exception ends here; the message then counts as handled (result 0),
  // except that a window being made is made all the same.
  LRESULT fallback = msg == WM_NCCREATE ? TRUE : 0;
  // Saved beforehand because a handler may detach the object and clear hwnd_.
  HWND hwnd = self->hwnd_;
  LRESULT result = Guarded("TWindow.WndProc", [&] { return self->WndProc(msg, wParam, lParam); }, fallback);
  if (msg == WM_ENABLE) WatchFocusLoss(hwnd, msg, wParam);
  if (msg == WM_NCDESTROY) {
    // Detached only when the binding still names this object; a window that a handler already
    // detached is left alone, and the entry goes either way.
    if (Bindings().Find(hwnd).Object == self) self->Detach();
    Bindings().Forget(hwnd);  // no message comes after this one
  }
  return result;
}

LRESULT CALLBACK TWindow::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The object pointer arrives only here, in lpCreateParams; messages sent before WM_NCCREATE find
  // no binding and go to DefWindowProcA.
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<TWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    if (self) {
      self->hwnd_ = hwnd;
      Bindings().Bind(hwnd, self);
    }
  }
  TWindow* self = FromHandle(hwnd);
  if (!self) return DefWindowProcA(hwnd, msg, wParam, lParam);
  return Dispatch(self, msg, wParam, lParam);
}

LRESULT CALLBACK TWindow::SubclassProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const TBinding b = Bindings().Find(hwnd);
  // The object must also still hold this very handle; otherwise the entry is a forwarding-only
  // subclass and the message goes straight below.
  if (b.Object && b.Object->hwnd_ == hwnd) return Dispatch(b.Object, msg, wParam, lParam);
  // Detached while another subclass sits on top of ours: only forward.
  LRESULT result = CallBelow(b, hwnd, msg, wParam, lParam);
  // At the window's end the forwarding entry is dropped, so the map keeps no handle that could
  // later be reused by another window.
  if (msg == WM_NCDESTROY) Bindings().Forget(hwnd);
  return result;
}

// Zero style and size under HWND_MESSAGE, with no background brush; the class name is registered
// on first use like any class of the layer's own.
bool TMessageWindow::Create(const char* className) {
  TCreateParams p;
  p.ClassName = className;
  p.Style = 0;
  p.X = p.Y = p.Width = p.Height = 0;
  p.Parent = HWND_MESSAGE;
  p.Background = nullptr;
  return TWindow::Create(p);
}

}  // namespace ui

/*
 * Implements the shared control base: creation that adds a kind's style bits and WS_CHILD to the
 * caller's and gives an id when none was set, size and font queries with fallbacks when there is
 * no window, and the routing of the WM_COMMAND, WM_NOTIFY and colour messages the parent hands on.
 * A command reaches the control's CommandNotify before the window base sees it; a notification
 * reaches the base only when Notify declines it. An unanswered static or button colour request
 * climbs the control's child-window ancestors until a container gives a brush. Free helpers read
 * window text, measure a line, find the layer's control under a point and fetch a parent's static
 * background.
 */
#include "ui/controls/Control.h"

#include "core/system/Handles.h"

namespace ui {

int FreeControlId(HWND parent) {
  // The search covers 0x8000 up to 0xFFFE; when every id there is taken it answers 0, and the
  // control is then made with id 0.
  for (int id = 0x8000; id < 0xFFFF; ++id)
    if (!GetDlgItem(parent, id)) return id;
  return 0;
}

bool TControl::CreateControl(const TControlParams& p, const char* className, DWORD kindStyle, DWORD kindExStyle) {
  TCreateParams c = p;
  c.ClassName = className;
  // WS_CHILD is added even when the caller's Style lacks it.
  c.Style = p.Style | WS_CHILD | kindStyle;
  c.ExStyle = p.ExStyle | kindExStyle;
  // Without a parent nothing is made and no id is searched.
  if (!c.Parent) return false;
  // The dialog keys find buttons by id: a control made without one (not by a
  // layout, which numbers its rows) gets one that no sibling has.
  if (c.Id == 0) c.Id = FreeControlId(c.Parent);
  return Create(c);
}

int TControl::Width() const {
  RECT r = Bounds();
  return r.right - r.left;
}

int TControl::Height() const {
  RECT r = Bounds();
  return r.bottom - r.top;
}

RECT TControl::ClientRect() const {
  RECT r = {};
  if (Handle()) GetClientRect(Handle(), &r);
  return r;
}

HFONT TControl::Font() const {
  // WM_GETFONT answers null while the control uses the system font, so that case, like a missing
  // window, falls back to the GUI font.
  HFONT f = Handle() ? reinterpret_cast<HFONT>(SendMessageA(Handle(), WM_GETFONT, 0, 0)) : nullptr;
  return f ? f : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void TControl::ControlCommand(TCommandEvent& e) {
  CommandNotify(e.Code);
  TWindow::ControlCommand(e);
}

void TControl::ControlNotify(TNotifyMessageEvent& e) {
  LRESULT result = 0;
  // When Notify takes the notification its result is the answer and the window base never sees it;
  // a null header goes straight to the base.
  if (e.Header && Notify(*e.Header, result)) {
    e.Answer(result);
    return;
  }
  TWindow::ControlNotify(e);
}

void TControl::ControlColor(TCtlColorEvent& e) {
  TWindow::ControlColor(e);
  // The window's own handling runs first; only static and button requests that nobody answered
  // look for a container.
  if (e.Handled || (e.Msg != WM_CTLCOLORSTATIC && e.Msg != WM_CTLCOLORBTN)) return;
  // The walk stops at the first ancestor without WS_CHILD, the form. For a label in a group box on
  // a coloured frame, the group box gives no brush and the frame's brush and colour are used.
  for (HWND w = GetParent(Handle()); w && (GetWindowLongA(w, GWL_STYLE) & WS_CHILD); w = GetParent(w)) {
    auto* container = dynamic_cast<TControl*>(FromHandle(w));
    COLORREF color = 0;
    HBRUSH brush = container ? container->ChildBackground(color) : nullptr;
    if (brush) {
      SetBkColor(e.DC, color);
      e.SetBrush(brush);
      return;
    }
  }
}

bool TControl::PassToParent(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  HWND parent = ParentHandle();
  if (!parent) return false;
  bool fromChild = false;
  switch (msg) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      // A zero lParam (menu, accelerator or a window's own scroll bar) or the container's own
      // handle is not passed on.
      fromChild = lParam != 0 && reinterpret_cast<HWND>(lParam) != Handle();
      break;
    case WM_NOTIFY:
      fromChild = lParam && reinterpret_cast<const NMHDR*>(lParam)->hwndFrom != Handle();
      break;
    case WM_CTLCOLORSTATIC: case WM_CTLCOLORBTN: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR: case WM_CTLCOLORDLG:
      fromChild = true;
      break;
  }
  if (!fromChild) return false;
  result = SendMessageA(parent, msg, wParam, lParam);
  return true;
}

LRESULT TDrawnControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      core::TPaintDC dc(Handle());
      Paint(dc.get());
      if (OnPaint) {
        TPaintEvent e;
        e.Msg = msg;
        e.DC = dc.get();
        e.Update = dc.Area();
        OnPaint(e);
      }
      return 0;
    }
    case WM_PRINTCLIENT: {
      // The DC comes in wParam; EraseBackground's answer is not used here, the background is
      // always drawn before the face.
      HDC dc = reinterpret_cast<HDC>(wParam);
      EraseBackground(dc);
      Paint(dc);
      return 0;
    }
  }
  return TControl::WndProc(msg, wParam, lParam);
}

bool TDrawnControl::Unhandled(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (msg != WM_ERASEBKGND) return TControl::Unhandled(msg, wParam, lParam, result);
  EraseBackground(reinterpret_cast<HDC>(wParam));
  // Answering 1 tells the system the background is erased.
  result = 1;
  return true;
}

std::string WindowText(HWND hwnd) {
  if (!hwnd) return std::string();
  int n = GetWindowTextLengthA(hwnd);
  // One byte more for the terminating null; the copied count then trims the string, and a zero or
  // negative count leaves it empty.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  n = GetWindowTextA(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

int LineHeight(HFONT font) {
  core::TWindowDC dc(nullptr);
  core::TSelectObject select(dc.get(), font ? font : GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc.get(), &tm);
  return tm.tmHeight;
}

TWindow* FindControlAt(POINT screenPoint, TWindow& start) {
  TWindow* found = &start;
  HWND w = start.Handle();
  while (w) {
    POINT p = screenPoint;
    // ChildWindowFromPointEx takes client coordinates of the window searched, so the point is
    // converted anew at each level.
    ScreenToClient(w, &p);
    HWND child = ChildWindowFromPointEx(w, p, CWP_SKIPINVISIBLE);
    // Null means the point is outside; the window itself means no visible child is there.
    if (!child || child == w) break;
    w = child;
    // A child the layer did not make (the edit of a combo box) is passed
    // through: the control is the layer's window around it.
    if (TWindow* control = TWindow::FromHandle(w)) found = control;
  }
  return found;
}

HBRUSH ParentBackground(HWND child, HDC dc) {
  HWND parent = child ? GetParent(child) : nullptr;
  // The parent is asked as if the child were a static control; without a parent or an answer the
  // button face brush is used.
  HBRUSH brush = parent ? reinterpret_cast<HBRUSH>(SendMessageA(parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                                reinterpret_cast<LPARAM>(child)))
                        : nullptr;
  return brush ? brush : GetSysColorBrush(COLOR_BTNFACE);
}

}  // namespace ui

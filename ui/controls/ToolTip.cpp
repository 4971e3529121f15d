/*
 * Wraps a tooltip window and the list tools_, holding at most one entry per control with a fixed
 * text or a function. Each control is registered with callback text and with the tooltip itself as
 * the window asked. The tooltip therefore sends TTN_GETDISPINFOA to itself, and WndProc answers
 * with the tool's current text. That answer is stored in the tool's given string, so its buffer
 * still exists while the tip shows. Adding a control a second time replaces its text or function
 * instead of adding an entry.
 */
#include "ui/controls/ToolTip.h"

#include <commctrl.h>

#include <algorithm>
#include "core/text/Sjis.h"

namespace ui {

namespace {
TTTOOLINFOA ToolInfo(HWND tip, HWND control) {
  TTTOOLINFOA ti = {};
  ti.cbSize = sizeof ti;
  // TTF_IDISHWND makes uId the control's handle. TTF_SUBCLASS lets the tooltip see the control's
  // mouse messages by itself.
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = tip;  // the window asked for the text: the tooltip itself
  ti.uId = reinterpret_cast<UINT_PTR>(control);
  ti.lpszText = LPSTR_TEXTCALLBACKA;
  return ti;
}
}  // namespace

bool TToolTip::Create(const TToolTipParams& p) {
  TCreateParams c;
  c.ClassName = TOOLTIPS_CLASSA;
  c.Style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX;
  c.ExStyle = WS_EX_TOPMOST;
  c.X = c.Y = c.Width = c.Height = CW_USEDEFAULT;
  // For this WS_POPUP window the owner form is the parent, and WS_EX_TOPMOST keeps the tips in
  // front of it.
  c.Parent = p.Owner;
  if (!TWindow::Create(c)) return false;
  SetMaxWidth(p.MaxWidth);
  SetDelays(p.InitialDelay, p.AutoPopDelay);
  return true;
}

TToolTip::TTool* TToolTip::Find(HWND control) {
  for (auto& t : tools_)
    if (t.control == control) return &t;
  return nullptr;
}

const TToolTip::TTool* TToolTip::Find(HWND control) const {
  for (const auto& t : tools_)
    if (t.control == control) return &t;
  return nullptr;
}

void TToolTip::Register(HWND control) {
  if (!Handle()) return;
  TTTOOLINFOA ti = ToolInfo(Handle(), control);
  SendMessageA(Handle(), TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}

void TToolTip::AddTool(HWND control, std::string text) {
  if (!control) return;
  // For a known control, its function is dropped and the fixed text takes over through
  // SetToolText, which also refreshes a tip that shows.
  if (TTool* t = Find(control)) {
    t->provider = nullptr;
    SetToolText(control, text);
    return;
  }
  tools_.push_back({control, std::move(text), nullptr, {}});
  Register(control);
}

void TToolTip::AddTool(HWND control, std::function<std::string()> text) {
  if (!control) return;
  // For a known control, only the function is replaced. The stored text stays, but every reader
  // prefers the function.
  if (TTool* t = Find(control)) {
    t->provider = std::move(text);
    return;
  }
  tools_.push_back({control, {}, std::move(text), {}});
  Register(control);
}

void TToolTip::RemoveTool(HWND control) {
  // An unknown control sends nothing.
  if (!Find(control)) return;
  if (Handle()) {
    TTTOOLINFOA ti = ToolInfo(Handle(), control);
    SendMessageA(Handle(), TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
  std::erase_if(tools_, [&](const TTool& t) { return t.control == control; });
}

bool TToolTip::HasTool(HWND control) const { return Find(control) != nullptr; }

std::string TToolTip::ToolText(HWND control) const {
  const TTool* t = Find(control);
  if (!t) return std::string();
  // A function, when present, is called each time rather than reading the stored text.
  return t->provider ? t->provider() : t->text;
}

void TToolTip::SetToolText(HWND control, std::string_view text) {
  TTool* t = Find(control);
  if (!t) return;
  t->text = text;
  // A tip that shows asks for its text again and is redrawn at its new size
  // (TTM_UPDATE alone does not ask again under Wine).
  if (Handle() && ShownTool() == control) {
    // TTM_UPDATETIPTEXTA with callback text makes the tooltip ask WndProc for the new text.
    TTTOOLINFOA ti = ToolInfo(Handle(), control);
    SendMessageA(Handle(), TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void TToolTip::SetMaxWidth(int pixels) {
  // A width of 0 or less falls back to 400.
  if (Handle()) SendMessageA(Handle(), TTM_SETMAXTIPWIDTH, 0, pixels > 0 ? pixels : 400);
}

void TToolTip::SetDelays(int initialMs, int autoPopMs) {
  if (!Handle()) return;
  // A negative delay keeps the system's value. The auto-pop delay is capped at 32767, so 60000
  // becomes 32767.
  if (initialMs >= 0) SendMessageA(Handle(), TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(initialMs, 0));
  if (autoPopMs >= 0) SendMessageA(Handle(), TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(std::min(autoPopMs, 32767), 0));
}

void TToolTip::SetActive(bool on) {
  if (Handle()) SendMessageA(Handle(), TTM_ACTIVATE, on ? TRUE : FALSE, 0);
}

HWND TToolTip::ShownTool() const {
  // A hidden tip answers null without asking the window.
  if (!Handle() || !IsWindowVisible(Handle())) return nullptr;
  TTTOOLINFOA ti = {};
  ti.cbSize = sizeof ti;
  // TTM_GETCURRENTTOOLA returns false when no tool is current.
  if (!SendMessageA(Handle(), TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&ti))) return nullptr;
  return reinterpret_cast<HWND>(ti.uId);
}

void TToolTip::Pop() {
  if (Handle()) SendMessageA(Handle(), TTM_POP, 0, 0);
}

LRESULT TToolTip::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The tooltip asks itself for the tools' texts, in ANSI.
  if (msg == WM_NOTIFYFORMAT && reinterpret_cast<HWND>(wParam) == Handle()) return NFR_ANSI;
  if (msg == WM_NOTIFY) {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    // Only notifications that come from this tooltip are answered here.
    if (h && h->hwndFrom == Handle() && h->code == TTN_GETDISPINFOA) {
      auto* info = reinterpret_cast<NMTTDISPINFOA*>(h);
      TTool* t = Find(reinterpret_cast<HWND>(h->idFrom));
      if (t) {
        // The text goes through sjis::MendCutEnd and is kept in given, whose buffer the tooltip
        // reads after this returns.
        t->given = sjis::MendCutEnd(t->provider ? t->provider() : t->text);
        info->lpszText = t->given.data();
      } else {
        // A control not in the list gets an empty text.
        info->szText[0] = '\0';
        info->lpszText = info->szText;
      }
      return 0;
    }
  }
  return TWindow::WndProc(msg, wParam, lParam);
}

}  // namespace ui

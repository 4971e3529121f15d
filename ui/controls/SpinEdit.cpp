/*
 * An EDIT box for a whole number, with an up-down control made on the same parent and associated
 * with the box. The range is held both in min_ and max_ and in the up-down. Value parses the text
 * within that range, SetValue writes clamped text, and DoExit corrects the text when the focus
 * leaves. The offset of the arrows from the box is recorded once creation is done, and Realign
 * restores it after each move or resize of the box.
 */
#include "ui/controls/SpinEdit.h"

#include <algorithm>
#include <string>

#include "core/text/StringUtils.h"

namespace ui {

int SpinValueOf(std::string_view text, int min, int max) { return WholeNumberInRange(text, min, max); }

bool TSpinEdit::Create(const TSpinEditParams& p) {
  min_ = std::min(p.Min, p.Max);
  max_ = std::max(p.Min, p.Max);
  TCreateParams c = p;
  c.ClassName = "EDIT";
  c.Style = p.Style | WS_CHILD | ES_AUTOHSCROLL;
  c.ExStyle |= WS_EX_CLIENTEDGE;
  // A parent is required because the up-down is created on that same parent.
  if (!c.Parent || !TWindow::Create(c)) return false;
  TUpDownParams u;
  u.Parent = p.Parent;
  // The up-down takes only the box's visible and disabled styles.
  u.Style = p.Style & (WS_VISIBLE | WS_DISABLED);
  u.Min = min_;
  u.Max = max_;
  u.Increment = p.Increment;
  u.Associate = Handle();
  // The box changes size while the up-down is created. aligning_ keeps Realign out of the
  // window-position messages that result.
  aligning_ = true;
  bool made = upDown_.Create(u);
  aligning_ = false;
  if (!made) return false;
  RECT box = Bounds(), arrows = upDown_.Bounds();
  // The offsets are measured after that narrowing. For example, a box ending at x 100 with arrows
  // starting at x 100 gives arrowsDx_ 0.
  arrowsDx_ = arrows.left - box.right;
  arrowsDy_ = arrows.top - box.top;
  arrowsDh_ = (arrows.bottom - arrows.top) - (box.bottom - box.top);
  SetValue(p.Value);
  return true;
}

int TSpinEdit::Value() const { return SpinValueOf(Text(), min_, max_); }

void TSpinEdit::SetValue(int value) {
  std::string text = std::to_string(std::clamp(value, min_, max_));
  // Matching text is left untouched: SetValue(5) on a box reading "5" sends nothing.
  if (Text() != text) SetText(text);
}

void TSpinEdit::SetRange(int min, int max) {
  // The value is read under the old range and clamped into the new one: 50 becomes 10 under
  // SetRange(0, 10).
  int v = Value();
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  upDown_.SetRange(min_, max_);
  SetValue(v);
}

void TSpinEdit::KeyPress(char& key) {
  auto c = static_cast<unsigned char>(key);
  // Control characters below 0x20, such as Backspace, always pass. A '-' passes only when the
  // range reaches below 0.
  bool allowed = c < 0x20 || (c >= '0' && c <= '9') || (c == '-' && min_ < 0);
  if (!allowed) {
    key = 0;
    MessageBeep(MB_OK);
    return;
  }
  TEdit::KeyPress(key);
}

void TSpinEdit::DoExit() {
  // Text out of range is rewritten before the base handler runs: "250" with Max 100 becomes "100".
  SetValue(Value());
  TEdit::DoExit();
}

// At creation the up-down narrowed the box by its own width; after a move or
// resize of the box it stands beside it again as it stood then.
void TSpinEdit::Realign() {
  // aligning_ also stops any nested call while the arrows are being moved here.
  if (aligning_ || !upDown_.Handle()) return;
  aligning_ = true;
  RECT box = Bounds(), arrows = upDown_.Bounds();
  SetWindowPos(upDown_.Handle(), nullptr, box.right + arrowsDx_, box.top + arrowsDy_, arrows.right - arrows.left,
               box.bottom - box.top + arrowsDh_, SWP_NOZORDER | SWP_NOACTIVATE);
  aligning_ = false;
}

LRESULT TSpinEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SHOWWINDOW:
      // An lParam of 0 means a ShowWindow call on the box itself, not a parent being shown or
      // hidden.
      if (upDown_.Handle() && lParam == 0) ShowWindow(upDown_.Handle(), wParam ? SW_SHOWNA : SW_HIDE);
      break;
    case WM_ENABLE:
      if (upDown_.Handle()) EnableWindow(upDown_.Handle(), static_cast<BOOL>(wParam));
      break;
    case WM_WINDOWPOSCHANGED: {
      LRESULT r = TEdit::WndProc(msg, wParam, lParam);
      auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // Realign runs unless both SWP_NOMOVE and SWP_NOSIZE are set, so a change of z-order alone
      // does not move the arrows.
      if ((pos->flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) Realign();
      return r;
    }
  }
  return TEdit::WndProc(msg, wParam, lParam);
}

}  // namespace ui

/*
 * Creates an auto check box, or an auto three-state box, from the parameters. It reads and writes
 * the check through BM_GETCHECK and BM_SETCHECK, mapped onto TCheckBoxState. Without a window, the
 * queries answer unchecked or false and the setters do nothing. BN_CLICKED from the control
 * reaches Click and then OnClick.
 */
#include "ui/controls/CheckBox.h"

namespace ui {

bool HasLineBreak(std::string_view caption) { return caption.find_first_of("\r\n") != std::string_view::npos; }

bool TCheckBox::Create(const TCheckBoxParams& p) {
  DWORD style = p.AllowGrayed ? BS_AUTO3STATE : BS_AUTOCHECKBOX;
  if (p.LeftText) style |= BS_LEFTTEXT;
  // Either WordWrap or a CR or LF in the caption gives the multi-line style.
  if (p.WordWrap || HasLineBreak(p.Caption)) style |= BS_MULTILINE;
  if (!CreateControl(p, "BUTTON", style)) return false;
  // The check is set after the window exists, because SetState needs a handle.
  if (p.Checked) SetChecked(true);
  return true;
}

TCheckBoxState TCheckBox::State() const {
  // Any answer other than checked or indeterminate counts as unchecked, and so does a missing
  // window.
  LRESULT s = Handle() ? SendMessageA(Handle(), BM_GETCHECK, 0, 0) : BST_UNCHECKED;
  if (s == BST_CHECKED) return TCheckBoxState::Checked;
  if (s == BST_INDETERMINATE) return TCheckBoxState::Grayed;
  return TCheckBoxState::Unchecked;
}

void TCheckBox::SetState(TCheckBoxState state) {
  // The enum values equal the BST_ constants, so the state passes through unchanged.
  if (Handle()) SendMessageA(Handle(), BM_SETCHECK, static_cast<WPARAM>(state), 0);
}

bool TCheckBox::AllowGrayed() const {
  // The answer is read from the live button type, so a change made by SetAllowGrayed shows here.
  return Handle() && (GetWindowLongA(Handle(), GWL_STYLE) & BS_TYPEMASK) == BS_AUTO3STATE;
}

void TCheckBox::SetAllowGrayed(bool on) {
  if (!Handle()) return;
  // A grayed check is cleared before the box becomes two-state.
  if (!on && State() == TCheckBoxState::Grayed) SetState(TCheckBoxState::Unchecked);
  SendMessageA(Handle(), BM_SETSTYLE, on ? BS_AUTO3STATE : BS_AUTOCHECKBOX, TRUE);
}

void TCheckBox::CommandNotify(WORD code) {
  if (code == BN_CLICKED) Click();
}

void TCheckBox::Click() {
  if (OnClick) OnClick();
}

}  // namespace ui

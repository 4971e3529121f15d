/*
 * Builds a fixed-size dialog around one THotKeyFrame, with OK and Cancel buttons wired to actions,
 * and runs it to edit a global or a local hotkey text. OK is enabled only while the frame reports
 * a valid key.
 */
#include "editor/hotkeys/HotKeyFrameDialog.h"

#include "editor/hotkeys/HotKeyBoxState.h"
#include "editor/hotkeys/HotKeyFrame.h"
#include "ui/base/WindowPlacement.h"
#include "ui/controls/Button.h"

namespace {

using ui::Kind;

// clang-format off
const ui::TLayoutRow kRows[] = {
  {Kind<THotKeyFrame>, "HotKeyFrame1", "", "",               8,  8, THotKeyFrame::kWidth, THotKeyFrame::kHeight},
  {Kind<ui::TButton>,  "OKButton",     "", "&OK",          200, 62, 80, 25},
  {Kind<ui::TButton>,  "CancelButton", "", "キャンセル(&C)", 284, 62, 80, 25},
};
// clang-format on

ui::TFormParams FormParams() {
  // A single border with no border icons. The client area holds the frame at 8,8 and the two
  // buttons below it at y 62.
  ui::TFormParams p;
  p.Caption = "ホットキーの設定";
  p.BorderStyle = ui::TBorderStyle::Single;
  p.BorderIcons = 0;
  p.ClientWidth = 372;
  p.ClientHeight = 95;
  return p;
}

// The kind is set before the text because SetKind and SetEnableWinKey decide whether Win is
// allowed, and SetModifiers drops Win while it is not. So "Win+A" given to the local dialog is
// read without Win. A window that was not created, or Cancel, returns the given text unchanged.
std::string EditHotKey(ui::TWindow* owner, std::string_view text, bool global) {
  THotKeyDialog dialog(owner);
  if (!dialog.Handle()) return std::string(text);
  THotKeyFrame& frame = dialog.Frame();
  if (global) {
    frame.SetKind(kHotKeyKindGlobal);
  } else {
    frame.SetKind(kHotKeyKindLocal);
    dialog.SetEnableWinKey(false);
    dialog.SetEnableDoubleMod(false);
  }
  frame.SetHotKeyText(text);
  if (!dialog.Execute()) return std::string(text);
  return frame.GetHotKeyText();
}

}  // namespace

THotKeyDialog::THotKeyDialog(ui::TWindow* owner)
    : TDropFormLite(FormOfOwner(owner)), centreOwner_(owner), actions_(*this) {
  // A failed Create leaves no handle; Execute then returns false and EditHotKey hands back its
  // input.
  if (!Create(FormParams())) return;
  BuildLayout(kRows);
  actions_.Add(&ok_);
  actions_.Add(&cancel_);
  auto& okButton = Control<ui::TButton>("OKButton");
  auto& cancelButton = Control<ui::TButton>("CancelButton");
  ok_.LinkControl(okButton.Handle());
  cancel_.LinkControl(cancelButton.Handle());
  SetDefaultButton(&okButton);
  SetCancelButton(&cancelButton);
  // OnUpdate recomputes the OK button's enabled state from the frame's validity.
  ok_.OnUpdate = [this] { ok_.SetEnabled(Frame().IsValid()); };
  ok_.OnExecute = [this] { SetModalResult(IDOK); };
  cancel_.OnExecute = [this] { SetModalResult(IDCANCEL); };
}

THotKeyFrame& THotKeyDialog::Frame() const { return Control<THotKeyFrame>("HotKeyFrame1"); }

bool THotKeyDialog::EnableWinKey() const { return Frame().EnableWinKey(); }
void THotKeyDialog::SetEnableWinKey(bool on) { Frame().SetEnableWinKey(on); }
bool THotKeyDialog::EnableDoubleMod() const { return Frame().EnableDoubleMod(); }
void THotKeyDialog::SetEnableDoubleMod(bool on) { Frame().SetEnableDoubleMod(on); }

bool THotKeyDialog::Execute() {
  if (!Handle()) return false;
  CenterOverOwner(Handle(), centreOwner_);
  return ShowModal() == IDOK;
}

std::string EditGlobalHotKey(ui::TWindow* owner, std::string_view text) { return EditHotKey(owner, text, true); }
std::string EditLocalHotKey(ui::TWindow* owner, std::string_view text) { return EditHotKey(owner, text, false); }

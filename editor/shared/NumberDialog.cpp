/*
 * A small modal dialog that asks for a whole number between 0 and 10000 with a spin edit and an OK
 * button. Execute centres it over the owner window and returns the value on OK. It returns -1 on
 * any other close, or when the window was never made. Since the range starts at 0, -1 cannot be
 * confused with a value.
 */
#include "editor/shared/NumberDialog.h"

#include "ui/controls/Button.h"
#include "ui/controls/SpinEdit.h"
#include "ui/base/WindowPlacement.h"

namespace {

using ui::Kind;

// clang-format off
const ui::TLayoutRow kRows[] = {
  {Kind<ui::TSpinEdit>, "SpinEdit1", "", "",    8, 10, 100, 22},
  {Kind<ui::TButton>,   "OKButton",  "", "&OK", 116, 8, 75, 25},
};
// clang-format on

ui::TFormParams FormParams() {
  ui::TFormParams p;
  p.Caption = "数値の入力";
  p.BorderStyle = ui::TBorderStyle::Single;
  p.BorderIcons = 0;
  p.ClientWidth = 199;
  p.ClientHeight = 41;
  return p;
}

}  // namespace

TIntInput::TIntInput(ui::TWindow* owner)
    : TDropFormLite(FormOfOwner(owner)), centreOwner_(owner) {
  // When the window cannot be made, the controls are not built and Execute answers -1.
  if (!Create(FormParams())) return;
  BuildLayout(kRows);
  auto& field = Field();
  field.SetRange(0, 10000);
  field.SetValue(0);
  auto& ok = Control<ui::TButton>("OKButton");
  // The default button and its modal result let OK and Enter close the dialog with IDOK.
  SetDefaultButton(&ok);
  SetModalResultOf(&ok, IDOK);
}

ui::TSpinEdit& TIntInput::Field() const { return Control<ui::TSpinEdit>("SpinEdit1"); }

int TIntInput::Execute() {
  if (!Handle()) return -1;
  // Hidden first, since showing modally needs a window that is not yet visible.
  if (Visible()) Hide();
  CenterOverOwner(Handle(), centreOwner_);
  if (ShowModal() != IDOK) return -1;
  return Field().Value();
}

int InputInteger(ui::TWindow* owner, std::string_view caption) {
  TIntInput dialog(owner);
  dialog.SetCaption(caption);
  return dialog.Execute();
}

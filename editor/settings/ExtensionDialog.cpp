/*
 * Builds and runs a small modal dialog that takes one file extension: a label, an edit box and
 * OK/Cancel buttons, driven by two actions that carry the Enter and Escape keys. Execute stores
 * the listed entries and the entry being edited before showing the form. The OK action's update
 * check reads those stored values on every update, so OK stays greyed while the text is empty or
 * clashes with another entry. The typed text comes back dotted only when the form closes with
 * IDOK.
 */
#include "editor/settings/ExtensionDialog.h"

#include "editor/settings/ExtensionRules.h"
#include "ui/base/WindowPlacement.h"
#include "ui/controls/Button.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Label.h"

namespace {

using ui::Kind;

// clang-format off
const ui::TLayoutRow kRows[] = {
  {Kind<ui::TLabel>,  "Label1",       "", "先頭に . をつけて拡張子を指定",   8,  8, 220, 14},
  {Kind<ui::TEdit>,   "Edit1",        "", "",                             8, 26, 220, 21},
  {Kind<ui::TButton>, "OKButton",     "", "&OK",                         72, 58,  75, 25},
  {Kind<ui::TButton>, "CancelButton", "", "キャンセル(&C)",               153, 58,  75, 25},
};
// clang-format on

ui::TFormParams FormParams() {
  ui::TFormParams p;
  p.Caption = "EditFileExtLine";
  p.BorderStyle = ui::TBorderStyle::Dialog;
  p.BorderIcons = ui::biSystemMenu;
  p.Position = ui::TPosition::OwnerCenter;
  p.ClientWidth = 236;
  p.ClientHeight = 91;
  return p;
}

}  // namespace

TEditFileExtLine::TEditFileExtLine(ui::TWindow* owner)
    : TDropFormLite(FormOfOwner(owner)), actions_(*this) {
  // If the form cannot be created, no controls are built; Execute then finds no handle and returns
  // an empty string.
  if (!Create(FormParams())) return;
  BuildLayout(kRows);
  actions_.Add(&ok_);
  actions_.Add(&cancel_);
  ok_.LinkControl(Control("OKButton").Handle());
  cancel_.LinkControl(Control("CancelButton").Handle());
  SetDefaultButton(&Control("OKButton"));
  SetCancelButton(&Control("CancelButton"));
  ok_.OnUpdate = [this] { ok_.SetEnabled(ExtensionAcceptable(Field().Text(), start_, listed_)); };
  ok_.OnExecute = [this] { SetModalResult(IDOK); };
  cancel_.OnExecute = [this] { SetModalResult(IDCANCEL); };
}

ui::TEdit& TEditFileExtLine::Field() const { return Control<ui::TEdit>("Edit1"); }

std::string TEditFileExtLine::Execute(const std::vector<std::string>& listed, int index) {
  if (!Handle()) return std::string();
  listed_ = listed;
  // An index outside listed, such as -1 for a new entry, gives an empty field and leaves no entry
  // exempt from the duplicate check.
  start_ = index >= 0 && index < static_cast<int>(listed.size()) ? listed[static_cast<size_t>(index)] : std::string();
  Field().SetText(start_);
  SetActiveControl(&Field());
  // Selecting all of the starting text lets the first keystroke replace it.
  Field().SetSel(0, Field().TextLength());
  if (ShowModal() != IDOK) return std::string();
  return DottedExtension(Field().Text());
}

std::string ShowEditFileExtLine(ui::TWindow* owner, const std::vector<std::string>& listed, int index) {
  TEditFileExtLine dialog(owner);
  return dialog.Execute(listed, index);
}

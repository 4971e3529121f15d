/*
 * Runs the modal dialog that edits a list of extensions in a sorted list box, with add, edit,
 * delete and close actions tied to buttons and keys. Add and edit open the single-extension dialog
 * with the box's current lines, so each answer is checked against every listed entry; delete
 * removes the selected line. Every change sets changed_. Execute clears changed_ after loading the
 * list and returns it after copying the box's lines back into the caller's list.
 */
#include "editor/settings/ExtensionListDialog.h"

#include "core/hotkeys/HotKeyUtils.h"
#include "core/text/StringList.h"
#include "editor/settings/ExtensionDialog.h"
#include "editor/settings/ExtensionRules.h"
#include "ui/base/WindowPlacement.h"
#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"

namespace {

using ui::Kind;

// clang-format off
const ui::TLayoutRow kRows[] = {
  {Kind<ui::TListBox>, "ListBox1",     "", "",                                          8,   8, 140, 184, LBS_SORT},
  {Kind<ui::TLabel>,   "Label1",       "", "実行ファイルと\r\nみなすファイル\r\nの種類を設定", 158, 8, 96, 42},
  {Kind<ui::TButton>,  "AddButton",    "", "追加(&A)",                                 158,  60, 90, 25},
  {Kind<ui::TButton>,  "EditButton",   "", "編集(&E)",                                 158,  90, 90, 25},
  {Kind<ui::TButton>,  "DeleteButton", "", "削除(&D)",                                 158, 120, 90, 25},
};
// clang-format on

ui::TFormParams FormParams() {
  ui::TFormParams p;
  p.Caption = "拡張子の設定";
  p.BorderStyle = ui::TBorderStyle::Dialog;
  p.BorderIcons = ui::biSystemMenu;
  p.Position = ui::TPosition::OwnerCenter;
  p.ClientWidth = 256;
  p.ClientHeight = 200;
  return p;
}

}  // namespace

TEditFileExt::TEditFileExt(ui::TWindow* owner)
    : TDropFormLite(FormOfOwner(owner)), actions_(*this) {
  if (!Create(FormParams())) return;
  BuildLayout(kRows);
  // Ctrl+N adds, and Alt+Enter or F2 edits. close_ has no button: it takes Escape and Enter, and
  // both end the dialog with IDOK.
  add_.SetShortCut(HotKeyToShortCut(kModCtrl, 'N'));
  edit_.SetShortCut(HotKeyToShortCut(kModAlt, VK_RETURN));
  edit_.SetSecondaryShortCuts({VK_F2});
  close_.SetShortCut(VK_ESCAPE);
  close_.SetSecondaryShortCuts({VK_RETURN});
  for (ui::TAction* a : {&add_, &edit_, &delete_, &close_}) actions_.Add(a);
  add_.LinkControl(Control("AddButton").Handle());
  edit_.LinkControl(Control("EditButton").Handle());
  delete_.LinkControl(Control("DeleteButton").Handle());
  // A negative ItemIndex means nothing is selected, and then edit and delete are disabled.
  auto selected = [this] { return List().ItemIndex() >= 0; };
  edit_.OnUpdate = [this, selected] { edit_.SetEnabled(selected()); };
  delete_.OnUpdate = [this, selected] { delete_.SetEnabled(selected()); };
  add_.OnExecute = [this] { AddExtension(); };
  edit_.OnExecute = [this] { EditExtension(); };
  delete_.OnExecute = [this] { DeleteExtension(); };
  close_.OnExecute = [this] { SetModalResult(IDOK); };
}

ui::TListBox& TEditFileExt::List() const { return Control<ui::TListBox>("ListBox1"); }

void TEditFileExt::AddExtension() {
  std::string answer = ShowEditFileExtLine(this, List().Items(), -1);
  if (answer.empty()) return;
  // The box is built with LBS_SORT, so the new line may land anywhere; the index that Add returns
  // is the one selected.
  List().SetItemIndex(List().Add(answer));
  changed_ = true;
}

void TEditFileExt::EditExtension() {
  int index = List().ItemIndex();
  if (index < 0) return;
  std::string answer = ShowEditFileExtLine(this, List().Items(), index);
  if (answer.empty()) return;
  // The index SetItem returns is selected, because the changed line can move under sorting.
  List().SetItemIndex(List().SetItem(index, answer));
  changed_ = true;
}

void TEditFileExt::DeleteExtension() {
  int index = List().ItemIndex();
  if (index < 0) return;
  List().Delete(index);
  changed_ = true;
}

bool TEditFileExt::Execute(TStringList& list) {
  if (!Handle()) return false;
  SortUniqueExtensions(list);
  List().SetItems(list.Items());
  changed_ = false;
  ShowModal();
  // changed_ records actions, not the net result: adding a line and then deleting it still returns
  // true.
  list = TStringList(List().Items());
  return changed_;
}

bool ShowEditFileExt(ui::TWindow* owner, TStringList& list) {
  TEditFileExt dialog(owner);
  return dialog.Execute(list);
}

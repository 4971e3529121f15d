/*
 * Runs a modal list in which the user picks where a new keyword goes among the keywords of its
 * folder, with a lowest-priority marker at the end and the keyword's own name left out. Execute
 * centres the form and turns stay-on-top off for the duration. It preselects an index from the
 * dialog options, shows the form and returns whether OK was pressed. The list index at close is
 * kept in chosen_, whether the dialog was confirmed or not.
 */
#include "editor/commands/PriorityDialog.h"

#include <algorithm>

#include "core/keywords/KeyWordX.h"
#include "core/settings/SettingKeys.h"
#include "core/system/ScopeGuard.h"
#include "core/text/StringIni.h"
#include "core/system/WindowUtils.h"
#include "editor/shared/EditorState.h"
#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListBox.h"

namespace {

constexpr char kCaption[] = "優先度の設定";

const ui::TLayoutRow kRows[] = {
    {ui::Kind<ui::TLabel>, "Label1", "", "", 8, 8, 240, 28},
    {ui::Kind<ui::TListBox>, "ListBox1", "", "", 8, 40, 240, 204},
    {ui::Kind<ui::TButton>, "OKButton", "", "", 44, 252, 75, 25},
    {ui::Kind<ui::TButton>, "CancelButton", "", "", 137, 252, 75, 25},
};

}  // namespace

TSelectPriority::TSelectPriority(ui::TForm* owner) : ui::TForm(owner) {
  ui::TFormParams p;
  p.ClassName = "TSelectPriority";
  p.Caption = kCaption;
  p.BorderStyle = ui::TBorderStyle::Single;
  p.BorderIcons = ui::biSystemMenu;
  p.ClientWidth = 256;
  p.ClientHeight = 283;
  p.Position = ui::TPosition::ScreenCenter;
  Create(p);
  BuildLayout(kRows);
  FormCreate();
}

TSelectPriority::~TSelectPriority() = default;

ui::TListBox& TSelectPriority::List() const { return Control<ui::TListBox>("ListBox1"); }

void TSelectPriority::FormCreate() {
  Control<ui::TLabel>("Label1").SetCaption("作成されたキーワードを\r\nどこに挿入する選択して下さい。");
  okAction_.SetShortCut(VK_RETURN);
  okAction_.OnExecute = [this] {
    confirmed_ = true;
    SetModalResult(IDOK);
  };
  cancelAction_.OnExecute = [this] { SetModalResult(IDCANCEL); };
  actions_.Add(&okAction_);
  actions_.Add(&cancelAction_);
  okAction_.LinkControl(Control("OKButton").Handle());
  cancelAction_.LinkControl(Control("CancelButton").Handle());
  SetDefaultButton(&Control("OKButton"));
  SetCancelButton(&Control("CancelButton"));
}

void TSelectPriority::FillList(TKeyWordX& keyword, TKeyWordManager& store) {
  std::vector<std::string> names = store.GetNames(keyword.Folder).Items();
  names.push_back(kLowestPriorityMarker);
  // The keyword itself is no place to put it before.
  if (auto own = std::find(names.begin(), names.end(), keyword.Name); own != names.end()) names.erase(own);
  List().SetItems(names);
}

bool TSelectPriority::Execute(ui::TAction* stayOnTop, TKeyWordX& keyword, TKeyWordManager& store) {
  // Centred over the active form when another one is active, otherwise on the screen.
  if (ui::TForm* active = ui::TForm::ActiveForm(); active && active != this)
    CenterWindow(Handle(), active->Handle());
  else
    CenterWindowOnScreen(Handle());
  Position = ui::TPosition::Designed;

  // Stay-on-top is turned off while the dialog runs, and the guard turns it back on at any exit if
  // it is still off.
  const bool wasOnTop = stayOnTop && stayOnTop->Checked();
  if (wasOnTop) stayOnTop->Execute();
  core::TScopeGuard restoreOnTop([&] {
    if (wasOnTop && !stayOnTop->Checked()) stayOnTop->Execute();
  });

  // Only the OK action sets this flag, so closing any other way returns false.
  confirmed_ = false;
  SetCaption(keyword.Folder.empty() ? std::string(kCaption) : keyword.Folder + " - " + kCaption);
  FillList(keyword, store);
  const int last = List().Count() - 1;
  const TStringIni& options = DialogOptions ? *DialogOptions : EditorState().Dialogs;
  const int preset = dialog_options::DefaultPriority.From(options);
  // The preset is clamped between -1, meaning no selection, and the last row. For example, a
  // folder holding A, B and the keyword itself lists A, B and the marker, so last is 2 and a
  // preset of 5 selects the marker.
  List().SetItemIndex(std::clamp(preset, -1, last));

  ShowModal();
  chosen_ = List().ItemIndex();
  return confirmed_;
}

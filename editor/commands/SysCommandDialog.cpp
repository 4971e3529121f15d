/*
 * Adds the system-command page to the base command dialog: the controls come from the kSysRows
 * layout, the kind box lists SysCommands by table position, and the edited keyword's Data store
 * follows the choice. ReadItem loads the base fields, selects the entry whose action number is
 * stored under CommandIndex, fills the parameter box with keyword IDs decoded, then runs
 * ComboBox1Change. That call shows the description and writes CommandIndex and IsDir back. While
 * ReadItem sets the parameter text, filling_ keeps Edit3Change from writing it back to the
 * keyword.
 */
#include "editor/commands/SysCommandDialog.h"

#include "core/keywords/KeyWordX.h"
#include "editor/commands/SysCommandTable.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Label.h"
#include "ui/controls/Memo.h"
#include "ui/controls/PageControl.h"

namespace {

using ui::Kind;

// clang-format off
const ui::TLayoutRow kSysRows[] = {
  {Kind<ui::TLabel>,    "KindLabel",     "BasicSheet", "コマンドの種類(&T)",   8, 104, 190,  16},
  {Kind<ui::TComboBox>, "ComboBox1",     "BasicSheet", "",                    8, 120, 190, 300, CBS_DROPDOWNLIST | WS_VSCROLL},
  {Kind<ui::TLabel>,    "ParamLabel",    "BasicSheet", "パラメータ",          206, 104, 186,  16},
  {Kind<ui::TEdit>,     "Edit3",         "BasicSheet", "",                  206, 120, 186,  21, WS_BORDER | ES_AUTOHSCROLL},
  {Kind<ui::TLabel>,    "DescLabel",     "BasicSheet", "説明:",                8, 148, 190,  16},
  {Kind<ui::TMemo>,     "Memo1",         "BasicSheet", "",                    8, 164, 384,  90},
  {Kind<ui::TTabSheet>, "InfoSheet",     "Pages",      "コマンド情報",         0,   0,   0,   0},
  {Kind<ui::TLabel>,    "InfoName",      "InfoSheet",  "コマンド名 : システムコマンド", 8, 10, 384, 16},
  {Kind<ui::TMemo>,     "InfoMemo",      "InfoSheet",  "",                    8,  30, 384, 224},
};
// clang-format on

}  // namespace

TEditSysCommand::TEditSysCommand(ui::TForm* owner) : TEditCommand(owner) {
  SetCaption(kCaption);
  FormCreate();
}

TEditSysCommand::~TEditSysCommand() = default;

void TEditSysCommand::FormCreate() {
  TypeName = "System";
  HelpPage = "SystemCommand.html";
  // Every later Control call finds its control by a name given in kSysRows, so a renamed row must
  // be renamed at each of those calls as well.
  BuildLayout(kSysRows);
  Control<ui::TLabel>("KindLabel").SetFocusControl(Control("ComboBox1").Handle());
  Control<ui::TLabel>("ParamLabel").SetFocusControl(Control("Edit3").Handle());
  Control<ui::TMemo>("Memo1").SetReadOnly(true);
  auto& info = Control<ui::TMemo>("InfoMemo");
  info.SetReadOnly(true);
  info.SetText(kSysCommandOverview);

  std::vector<std::string> names;
  // The names go in table order, so a box index is a table position; ComboBox1Change and the
  // FindSysCommand result in ReadItem both rely on that.
  for (const TSysCommandInfo& entry : SysCommands) names.emplace_back(entry.Name);
  auto& kinds = Control<ui::TComboBox>("ComboBox1");
  kinds.SetItems(names);
  kinds.OnChange = [this] { ComboBox1Change(); };
  kinds.OnClick = [this] { ComboBox1Change(); };
  Control<ui::TEdit>("Edit3").OnChange = [this] { Edit3Change(); };
}

void TEditSysCommand::ReadItem(TKeyWordX& item) {
  TEditCommand::ReadItem(item);
  const TStringIni* data = item.Data();
  auto& kinds = Control<ui::TComboBox>("ComboBox1");
  // Index 0 is set first, so a missing Data store or an action number no entry has (FindSysCommand
  // gives -1) leaves the first entry chosen.
  kinds.SetItemIndex(0);
  const int entry = FindSysCommand(data ? data->ReadInteger("CommandIndex", 0) : 0);
  if (entry >= 0) kinds.SetItemIndex(entry);
  {
    filling_ = true;
    // The dialog's own store is preferred; the item's is the fallback. With neither, the stored
    // text is shown undecoded.
    TKeyWordManager* m = Manager() ? Manager() : item.Manager;
    const std::string stored = data ? data->ReadString("Param", "") : "";
    Control<ui::TEdit>("Edit3").SetText(m ? m->DecodeKeyWordIDs(stored) : stored);
    filling_ = false;
  }
  // Writes the chosen action back, so a keyword whose stored number no entry has is saved with the
  // first entry's number.
  ComboBox1Change();
}

void TEditSysCommand::ComboBox1Change() {
  const int entry = Control<ui::TComboBox>("ComboBox1").ItemIndex();
  // Nothing is selected (-1) or the index is past the table: the memo and the keyword stay as they
  // are.
  if (entry < 0 || entry >= static_cast<int>(SysCommands.size())) return;
  const TSysCommandInfo& info = SysCommands[static_cast<size_t>(entry)];
  Control<ui::TMemo>("Memo1").SetText(info.Description);
  TKeyWordX* item = Item();
  // The description is shown even without an item; Data is written only when the item and its
  // store exist.
  if (!item || !item->Data()) return;
  item->Data()->WriteInteger("CommandIndex", info.CommandIndex);
  // IsDir=1 for the two folder actions; for any other action the key is removed, so switching away
  // clears it.
  if (SysCommandOpensFolder(info.CommandIndex)) item->Data()->WriteInteger("IsDir", 1);
  else item->Data()->DeleteKey("IsDir");
}

void TEditSysCommand::Edit3Change() {
  if (filling_ || !Item()) return;
  Item()->SetParam(Control<ui::TEdit>("Edit3").Text());
}

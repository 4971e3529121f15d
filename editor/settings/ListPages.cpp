/*
 * Builds three settings pages and their handlers: the extension-list button on 実行, the font face
 * and size combos on 表示, and the check list of candidate sources on カスタマイズ. Handlers write
 * straight into settings_ and call EnableApply. The change handlers return early while filling_ is
 * raised (SetUpFonts raises it while filling the combos) or once closed_ is set. StoreListOrder
 * reads the whole check list back into the ListOrder and CheckedLists strings.
 */
#include "editor/settings/SettingsWindow.h"

#include <algorithm>
#include <charconv>

#include "core/system/ScopeGuard.h"
#include "core/log/Debug_Unit.h"
#include "core/text/Sjis.h"
#include "editor/settings/ExtensionListDialog.h"
#include "editor/hotkeys/HotKeyBox.h"
#include "ui/base/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListView.h"

using core::TScopedCount;

// ---- 実行: the extensions of executable files ----

void TRZSettingMain::Button25Click() {
  // ShowEditFileExt edits the list in place and reports whether anything changed, so Apply is
  // enabled only when something did.
  if (ShowEditFileExt(this, settings_->ExecutableFileList)) EnableApply();
}

// ---- 表示: the list's font ----

void TRZSettingMain::BuildDisplayPage() {
  static constexpr char kPage[] = "表示";
  const ui::TLayoutRow rows[] = {
      {ui::Kind<ui::TLabel>, "FontLabel", kPage, "フォント(&F):", 12, 14, 80, 14},
      {ui::Kind<ui::TComboBox>, "ComboBox2", kPage, "", 96, 10, 180, 200, WS_TABSTOP},
      {ui::Kind<ui::TComboBox>, "ComboBox3", kPage, "", 284, 10, 56, 200, WS_TABSTOP},
      // The stored face: the list cannot show one that is not installed.
      {ui::Kind<ui::TLabel>, "FontFaceLabel", kPage, "", 96, 36, 244, 14},
      {ui::Kind<ui::TLabel>, "DisplayNote", kPage, "※本体再起動後に有効", 12, 300, 300, 14},
  };
  BuildLayout(rows);
  auto& face = Control<ui::TComboBox>("ComboBox2");
  Control<ui::TLabel>("FontLabel").SetFocusControl(face.Handle());
  Control<ui::TLabel>("FontFaceLabel").SetShowAccelChar(false);  // a face name is no mnemonic
  face.OnChange = [this] { Combobox2Change(); };
  auto& size = Control<ui::TComboBox>("ComboBox3");
  // Sizes are offered as text, and ComboBox3Change turns the chosen or typed text into an integer
  // with FontSizeOfText, so "10.5" is stored as 10.
  size.SetItems({"8", "9", "10", "10.5", "11", "12", "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "78"});
  size.OnChange = [this] { ComboBox3Change(); };
}

// 表示's first visit. With no Shift-JIS face the list stays empty and shows
// the stored face, which stays as it is.
void TRZSettingMain::SetUpFonts() {
  // TScopedCount raises filling_ for this scope, so any OnChange fired while the combos are filled
  // returns without touching settings_.
  TScopedCount filling(filling_);
  auto& face = Control<ui::TComboBox>("ComboBox2");
  face.SetItems(services_.ShiftJisFaces());
  const int at = face.IndexOf(settings_->Font);
  // A stored face missing from the list selects the first listed face instead, but settings_->Font
  // itself is not changed here.
  if (at >= 0) face.SetItemIndex(at);
  else if (face.Count() > 0) face.SetItemIndex(0);
  else face.SetText(settings_->Font);
  Control<ui::TLabel>("FontFaceLabel").SetCaption(settings_->Font);
  Control<ui::TComboBox>("ComboBox3").SetText(std::to_string(settings_->FontSize));
}

void TRZSettingMain::Combobox2Change() {
  if (filling_ || closed_) return;
  auto& face = Control<ui::TComboBox>("ComboBox2");
  const int i = face.ItemIndex();
  // A listed face is taken by its index; a face typed into the box is taken from the edit text.
  settings_->Font = i >= 0 ? face.Item(i) : face.Text();
  Control<ui::TLabel>("FontFaceLabel").SetCaption(settings_->Font);
  // ComboBox4Change runs with the new face already stored.
  ComboBox4Change();
  EnableApply();
}

void TRZSettingMain::ComboBox3Change() {
  if (filling_ || closed_) return;
  auto& size = Control<ui::TComboBox>("ComboBox3");
  const int i = size.ItemIndex();
  settings_->FontSize = FontSizeOfText(i >= 0 ? size.Item(i) : size.Text());
  ComboBox4Change();
  EnableApply();
}

// ---- カスタマイズ: the candidates shown and their order ----

void TRZSettingMain::BuildCustomizePage() {
  static constexpr char kPage[] = "カスタマイズ";
  const ui::TLayoutRow rows[] = {
      {ui::Kind<ui::TLabel>, "CheckListBox1Label", kPage, "表示する候補とその並び順(&D)", 12, 10, 300, 14},
      {ui::Kind<ui::TCheckListBox>, "CheckListBox1", kPage, "", 12, 28, 300, 110, WS_TABSTOP},
      {ui::Kind<ui::TButton>, "UpButton2", kPage, "↑", 320, 28, 25, 25, WS_TABSTOP},
      {ui::Kind<ui::TButton>, "DownButton2", kPage, "↓", 320, 58, 25, 25, WS_TABSTOP},
  };
  BuildLayout(rows);
  auto& list = Control<ui::TCheckListBox>("CheckListBox1");
  Control<ui::TLabel>("CheckListBox1Label").SetFocusControl(list.Handle());
  list.OnClick = [this] { CheckListBox1Click(); };
  list.OnClickCheck = [this](int) { CheckListBox1ClickCheck(); };
  Control<ui::TButton>("UpButton2").OnClick = [this] { UpAction2Execute(-1); };
  Control<ui::TButton>("DownButton2").OnClick = [this] { UpAction2Execute(1); };
  // Alt+Up and Alt+Down move a source only while the list has the focus.
  constexpr WORD kAlt = 0x8000;
  upAction2_.SetShortCut(static_cast<WORD>(VK_UP | kAlt));
  downAction2_.SetShortCut(static_cast<WORD>(VK_DOWN | kAlt));
  // The keyword hotkey list shares them.
  auto move = [this, &list](int step) {
    if (GetFocus() == list.Handle()) UpAction2Execute(step);
    else if (GetFocus() == Control("ListView1").Handle()) UpAction1Execute(step);
  };
  upAction2_.OnExecute = [move] { move(-1); };
  downAction2_.OnExecute = [move] { move(1); };
  actions_.Add(&upAction2_);
  actions_.Add(&downAction2_);
}

void TRZSettingMain::SetListOrder() {
  auto& list = Control<ui::TCheckListBox>("CheckListBox1");
  list.Clear();
  for (const TCandidateRow& r : CandidateRows(settings_->ListOrder, settings_->CheckedLists))
    list.Add(CandidateSourceName(r.Source), r.Checked);
  UpdateListButtons();
}

void TRZSettingMain::UpdateListButtons() {
  auto& list = Control<ui::TCheckListBox>("CheckListBox1");
  const int i = list.ItemIndex();
  Control("UpButton2").SetEnabled(i > 0);
  Control("DownButton2").SetEnabled(i >= 0 && i < list.Count() - 1);
}

void TRZSettingMain::StoreListOrder() {
  if (filling_ || closed_) return;
  auto& list = Control<ui::TCheckListBox>("CheckListBox1");
  std::vector<TCandidateRow> rows;
  for (int i = 0; i < list.Count(); ++i) {
    int source = 0;
    while (source < kCandidateSourceCount && list.Item(i) != CandidateSourceName(source)) ++source;
    rows.push_back({source, list.Checked(i)});
  }
  const std::string order = ListOrderOf(rows), checked = CheckedListsOf(rows);
  // The settings are overwritten either way, but the comparison ignores case and Apply is enabled
  // only when something differs.
  const bool changed = !sjis::EqualsIgnoreCase(order, settings_->ListOrder) ||
                       !sjis::EqualsIgnoreCase(checked, settings_->CheckedLists);
  settings_->ListOrder = order;
  settings_->CheckedLists = checked;
  if (changed) EnableApply();
}

void TRZSettingMain::CheckListBox1Click() {
  UpdateListButtons();
  StoreListOrder();
}

void TRZSettingMain::CheckListBox1ClickCheck() { StoreListOrder(); }

void TRZSettingMain::UpAction2Execute(int step) {
  auto& list = Control<ui::TCheckListBox>("CheckListBox1");
  // step is -1 for up and 1 for down; the range check refuses to move the first line up or the
  // last line down.
  const int i = list.ItemIndex(), j = i + step;
  if (i < 0 || j < 0 || j >= list.Count()) return;
  list.Exchange(i, j);
  // The moved line keeps the selection, and the new order is stored straight away.
  list.SetItemIndex(j);
  UpdateListButtons();
  StoreListOrder();
}

/*
 * Builds and drives the settings page for keyword hotkeys: a three-column list view that mirrors
 * settings_->GetKeyWordHotKeys() row for row, with add, change, delete and move buttons. A view
 * row's index is the index of the item in the stored list. FillHotKeyList builds the view, and
 * each handler then changes the list and the view at the same index, redraws the affected rows
 * with SetHotKeyListItem, updates the buttons and calls EnableApply.
 */
#include "editor/settings/SettingsWindow.h"

#include <algorithm>
#include <charconv>

#include "core/log/Debug_Unit.h"
#include "editor/hotkeys/HotKeyFrameDialog.h"
#include "editor/settings/ExtensionListDialog.h"
#include "editor/hotkeys/HotKeyBox.h"
#include "editor/hotkeys/HotKeyEntryDialog.h"
#include "core/hotkeys/HotKey_Factory.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListView.h"

// ---- キー割り当て: the keyword hotkeys ----

void TRZSettingMain::BuildKeyAssignPage() {
  static constexpr char kPage[] = "キー割り当て";
  const ui::TLayoutRow rows[] = {
      {ui::Kind<ui::TListView>, "ListView1", kPage, "", 12, 10, 300, 240, WS_TABSTOP},
      {ui::Kind<ui::TButton>, "Button8", kPage, "追加(&D)", 320, 10, 64, 25, WS_TABSTOP},
      {ui::Kind<ui::TButton>, "Button9", kPage, "変更(&N)", 320, 40, 64, 25, WS_TABSTOP},
      {ui::Kind<ui::TButton>, "Button10", kPage, "削除(&X)", 320, 70, 64, 25, WS_TABSTOP},
      {ui::Kind<ui::TButton>, "UpButton1", kPage, "↑", 320, 110, 25, 25, WS_TABSTOP},
      {ui::Kind<ui::TButton>, "DownButton1", kPage, "↓", 320, 140, 25, 25, WS_TABSTOP},
      {ui::Kind<ui::TLabel>, "KeyAssignNote", kPage, "※ショートカットは上にあるものが優先されます。", 12, 258, 372, 14},
  };
  BuildLayout(rows);
  auto& view = Control<ui::TListView>("ListView1");
  view.AddColumn("キーワード", 110);
  view.AddColumn("ショートカット", 80);
  view.AddColumn("有効範囲", 106);
  // Each button's state depends on the selected index, so every selection change updates them.
  view.OnSelectItem = [this](int, bool) { UpdateHotKeyButtons(); };
  view.OnKeyDown = [this](ui::TKeyEvent& key) { ListView1KeyDown(key); };
  Control<ui::TButton>("Button8").OnClick = [this] { Button8Click(); };
  Control<ui::TButton>("Button9").OnClick = [this] { Button9Click(); };
  Control<ui::TButton>("Button10").OnClick = [this] { Button10Click(); };
  Control<ui::TButton>("UpButton1").OnClick = [this] { UpAction1Execute(-1); };
  Control<ui::TButton>("DownButton1").OnClick = [this] { UpAction1Execute(1); };
  UpdateHotKeyButtons();
}

void TRZSettingMain::FillHotKeyList() {
  auto& view = Control<ui::TListView>("ListView1");
  view.Clear();
  const THotKeyList& list = settings_->GetKeyWordHotKeys();
  for (int i = 0; i < list.GetCount(); ++i) {
    // An empty row is added first, so SetHotKeyListItem has an item at i to fill.
    view.AddItem("");
    SetHotKeyListItem(i);
  }
  UpdateHotKeyButtons();
}

void TRZSettingMain::SetHotKeyListItem(int index) {
  auto& view = Control<ui::TListView>("ListView1");
  const THotKeyItem& item = settings_->GetKeyWordHotKeys().GetItem(index);
  view.SetCaption(index, KeyWordsNow()->DecodeKeyWordIDs(item.GetName()));
  view.SetSubItem(index, 1, item.GetHotKeyText());
  view.SetSubItem(index, 2, item.GetHotKeyClassInfo().Caption);
}

void TRZSettingMain::UpdateHotKeyButtons() {
  auto& view = Control<ui::TListView>("ListView1");
  const int i = view.ItemIndex();
  // Change needs a selection and an enabled Add button; Up needs a row above and Down a row below.
  // For example, with 3 rows and row 2 selected, Down is disabled.
  Control("Button9").SetEnabled(Control("Button8").Enabled() && i >= 0);
  Control("Button10").SetEnabled(i >= 0);
  Control("UpButton1").SetEnabled(i > 0);
  Control("DownButton1").SetEnabled(i >= 0 && i < view.Count() - 1);
}

void TRZSettingMain::Button8Click() {
  std::unique_ptr<THotKeyItem> item = HotKeyFactory().CreateDefault();
  {
    TKW_HotKeyDialog dialog(this);
    if (!dialog.Execute(item, *KeyWordsNow())) return;  // the fresh item goes with the unique_ptr
  }
  auto& view = Control<ui::TListView>("ListView1");
  // With no selection (a negative index) the new item goes to the top; otherwise it goes before
  // the selected row, which moves down one.
  const int at = std::max(view.ItemIndex(), 0);
  settings_->GetKeyWordHotKeys().Insert(at, std::move(item));
  view.InsertItem(at, "");
  SetHotKeyListItem(at);
  view.SetItemIndex(at);
  UpdateHotKeyButtons();
  EnableApply();
}

void TRZSettingMain::Button9Click() {
  auto& view = Control<ui::TListView>("ListView1");
  const int i = view.ItemIndex();
  THotKeyList& list = settings_->GetKeyWordHotKeys();
  if (i < 0 || i >= list.GetCount()) return;
  // The dialog frees the item it is given on OK: out of the list it goes
  // first, a stand-in holds its place meanwhile.
  std::unique_ptr<THotKeyItem> item = list.PutItem(i, HotKeyFactory().CreateDefault());
  bool ok;
  {
    TKW_HotKeyDialog dialog(this);
    ok = dialog.Execute(item, *KeyWordsNow());
  }
  // The edited item is put back whether or not the dialog was confirmed, so the default item never
  // stays in the list.
  list.PutItem(i, std::move(item));
  if (!ok) return;
  SetHotKeyListItem(i);
  EnableApply();
}

void TRZSettingMain::Button10Click() {
  auto& view = Control<ui::TListView>("ListView1");
  const int i = view.ItemIndex();
  // The view row is removed only when the list reports the deletion, so the two keep the same
  // length.
  if (i < 0 || !settings_->GetKeyWordHotKeys().Delete(i)) return;
  view.Delete(i);
  UpdateHotKeyButtons();
  EnableApply();
}

void TRZSettingMain::ListView1KeyDown(ui::TKeyEvent& key) {
  if (key.Key != VK_DELETE || key.Shift != 0 || !Control("Button10").Enabled()) return;
  Button10Click();
  // Zeroing Key marks the key as consumed once the row has been deleted.
  key.Key = 0;
}

void TRZSettingMain::UpAction1Execute(int step) {
  auto& view = Control<ui::TListView>("ListView1");
  THotKeyList& list = settings_->GetKeyWordHotKeys();
  const int i = view.ItemIndex(), j = i + step;
  // Both the view count and the list count bound j, so a move past the end of either does nothing.
  if (i < 0 || j < 0 || j >= view.Count() || j >= list.GetCount()) return;
  if (step < 0) list.MoveUp(i);
  else list.MoveDown(i);
  // After the swap, both rows are redrawn from the list and the selection follows the moved item
  // to j.
  SetHotKeyListItem(i);
  SetHotKeyListItem(j);
  view.SetItemIndex(j);
  UpdateHotKeyButtons();
  EnableApply();
}

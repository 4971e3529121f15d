/*
 * Edits one keyword item in place. BuildBase builds the tabbed form from the layout table and
 * wires each control to a handler that writes straight into the item: name, comment, use-keyword
 * bits, quoting, wildcard expansion and icon. Execute centres the dialog and loads the kind's
 * defaults file. It reads the item's hotkey line, snapshots the item's data and takes an undo mark
 * in the manager, then fills the controls and runs modally. On OK the hotkey line is rewritten; on
 * cancel the item is renamed back, the manager is undone to the mark and the data snapshot is put
 * back. Hotkey lines are TAB-separated: encoded keyword path, modifiers, key and an optional
 * scope.
 */
#include "editor/commands/CommandDialog.h"

#include <algorithm>

#include "core/files/FileIO.h"
#include "core/hotkeys/HotKeyUtils.h"
#include "core/keywords/KeyWordX.h"
#include "core/text/Sjis.h"
#include "core/text/StringUtils.h"
#include "ui/controls/ThemedTabSheet.h"
#include "editor/hotkeys/HotKeyFrameDialog.h"
#include "editor/hotkeys/HotKeyBox.h"
#include "editor/hotkeys/SelectButton.h"
#include "ui/controls/ThemedGroupBox.h"
#include "editor/commands/IconChooser.h"
#include "editor/shared/EditorState.h"
#include "ui/base/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/controls/PageControl.h"

namespace {

using ui::Kind;

constexpr char kNameEmpty[] = "キーワード(必ず何か入力してください)(&K)";
constexpr char kNameInvalid[] = "キーワード(使用できない文字列です)(&K)";
constexpr char kNameTaken[] = "キーワード(すでに使用されています)(&K)";
constexpr char kNameTooLong[] = "キーワード(名前が長すぎます)(&K)";
constexpr char kNameOk[] = "キーワード(&K)";
constexpr char kAskDefaults[] = "現在の設定をデフォルトに設定してもよいですか?";
constexpr char kHelpMissing[] = "ヘルプが見つかりません ";
constexpr char kBoxCaption[] = "quorvane";
constexpr char kDefaultsFolder[] = "Dialog_Default_info\\";

// clang-format off
const ui::TLayoutRow kRows[] = {
  {Kind<ui::TPageControl>, "Pages",          "", "",                                    6,   6, 428, 292, 0, ui::akLeft | ui::akTop | ui::akRight | ui::akBottom},
  {Kind<TXPTabSheet>,      "BasicSheet",     "Pages", "基本(&B)",                        0,   0,   0,   0},
  {Kind<TXPTabSheet>,      "DetailSheet",    "Pages", "詳細(&S)",                        0,   0,   0,   0},
  {Kind<TXPTabSheet>,      "AdvancedSheet",  "Pages", "高度な設定(&H)",                  0,   0,   0,   0},
  {Kind<ui::TLabel>,       "NameLabel",      "BasicSheet", kNameOk,                      8,  10, 320,  16},
  {Kind<ui::TEdit>,        "NameEdit",       "BasicSheet", "",                           8,  28, 330,  21, WS_BORDER | ES_AUTOHSCROLL},
  {Kind<ui::TButton>,      "IconButton",     "BasicSheet", "アイコンの変更",             350,  10,  42,  42, BS_BITMAP},
  {Kind<ui::TLabel>,       "CommentLabel",   "BasicSheet", "コメント(&C)",                 8,  56, 320,  16},
  {Kind<ui::TEdit>,        "CommentEdit",    "BasicSheet", "",                           8,  74, 384,  21, WS_BORDER | ES_AUTOHSCROLL},
  {Kind<ui::TButton>,      "AdvancedSwitch", "DetailSheet", TEditCommand::kShowAdvanced,               8, 232, 190,  25},
  {Kind<ui::TLabel>,       "HotKeyLabel",    "AdvancedSheet", "ショートカット(&K)",        8,  10, 160,  16},
  {Kind<THotKeyEdit>,      "HotKeyEdit",     "AdvancedSheet", "",                          8,  28, 190,  21},
  {Kind<ui::TButton>,      "HotKeyDialog",   "AdvancedSheet", "...",                     202,  27,  26,  23},
  {Kind<TSelectButton>,    "ScopeButton",    "AdvancedSheet", "範囲(&C)",                236,  27,  88,  23},
  {Kind<TXPGroupBox>,      "UseKeyword",     "AdvancedSheet", "キーワードの使用(&U)",      8,  58, 404, 124},
  {Kind<ui::TCheckBox>,    "UseInputParam",  "UseKeyword", "入力時のパラメータにキーワードを使う(&P)", 10, 18, 386, 18},
  {Kind<ui::TCheckBox>,    "UseIcon",        "UseKeyword", "アイコンの指定にキーワードを使う(&I)",     10, 38, 386, 18},
  {Kind<ui::TCheckBox>,    "UseSetParam",    "UseKeyword", "設定時のパラメータにキーワードを使う(&W)", 10, 58, 386, 18},
  {Kind<ui::TLabel>,       "UseKeywordNote", "UseKeyword", "※チェックした項目では、キーワードが\r\n   リンク先に置換されるようになります。", 10, 82, 366, 32},
  {Kind<ui::TCheckBox>,    "QuoteParam",     "AdvancedSheet", "空白を含むファイル・フォルダ名を\"で囲う(&Q)", 8, 188, 384, 18},
  {Kind<ui::TCheckBox>,    "ExpandWildCard", "AdvancedSheet", "ワイルドカードを展開して渡す(&E)", 8, 210, 384, 18},
  {Kind<ui::TButton>,      "DefaultsButton", "AdvancedSheet", "現在の設定をデフォルトとする(&D)", 8, 234, 230, 25},
  {Kind<ui::TButton>,      "OKButton",       "", "OK",                                   6, 306,  80,  26, BS_DEFPUSHBUTTON, ui::akLeft | ui::akBottom},
  {Kind<ui::TButton>,      "CancelButton",   "", "キャンセル",                          92, 306,  80,  26, 0, ui::akLeft | ui::akBottom},
  {Kind<ui::TButton>,      "DeleteButton",   "", "削除(&X)",                           178, 306,  80,  26, 0, ui::akLeft | ui::akBottom},
  {Kind<ui::TButton>,      "HelpButton",     "", "?",                                  346, 306,  26,  26, 0, ui::akRight | ui::akBottom},
  {Kind<ui::TCheckBox>,    "TopMostButton",  "", "最前面",                             376, 306,  58,  26, BS_PUSHLIKE, ui::akRight | ui::akBottom},
};
// clang-format on

// The fields of a hotkey line; TAB is the only separator, so keyword names
// with blanks stay whole.
std::vector<std::string> HotKeyFields(const std::string& line) { return SplitString(line, "\t").Items(); }

// Paths are compared without regard to case, through the Shift-JIS aware helper.
bool SamePath(const std::string& a, const std::string& b) { return sjis::EqualsIgnoreCase(a, b); }

// Returns the index of the first line that has at least three fields and whose decoded first field
// names the path, or -1. For example, "ID\t6\t65" can match, while "ID\t6" is skipped as too
// short.
int FirstHotKeyLine(const std::string& path, TKeyWordManager& manager, const TStringList& lines) {
  for (int i = 0; i < lines.Count(); ++i) {
    const std::vector<std::string> f = HotKeyFields(lines[i]);
    if (f.size() >= 3 && SamePath(manager.DecodeKeyWordIDs(f[0]), path)) return i;
  }
  return -1;
}

// Gives def when s is not a number.
int ToInt(const std::string& s, int def) { return sjis::StrToIntDef(s, def); }

// The keywords a group's icon is stored on: its first member, and down the
// groups the first member of each (SetIcon follows SyncIcon there). Every
// level is taken, whatever its SyncIcon, as the dialog may switch it on.
std::vector<std::string> IconFollowers(TKeyWordX& item, TKeyWordManager& manager) {
  std::vector<std::string> paths;
  // Only a named group collects anything; an unnamed new item or any other kind gives an empty
  // list.
  if (item.Name.empty() || item.GetType() != kTypeGroup) return paths;
  try {
    // Takes the group's first member, then, while that member is itself a group, that group's
    // first member. For example, group A whose first member is group B, whose first member is item
    // C, gives B's path and then C's.
    for (std::unique_ptr<TKeyWordX> first = manager.GetFirstKeyWord(item.GetKeyWord()); first;
         first = first->GetType() == kTypeGroup ? manager.GetFirstKeyWord(first->GetKeyWord()) : nullptr)
      paths.push_back(first->GetKeyWord());
  } catch (const EKeyWordStoreError&) {
    // A group that cannot be read takes no icon either.
  }
  return paths;
}

}  // namespace

// Makes a sizeable 440x338 client window with dialog key navigation, then builds its controls from
// the layout table.
TEditCommand::TEditCommand(ui::TForm* owner) : TDropFormLite(owner) {
  ui::TFormParams p;
  p.ClassName = "TEditCommand";
  p.BorderStyle = ui::TBorderStyle::Sizeable;
  p.BorderIcons = ui::biSystemMenu;
  p.ClientWidth = 440;
  p.ClientHeight = 338;
  p.DialogNavigation = true;
  Create(p);
  BuildBase();
}

TEditCommand::~TEditCommand() = default;

ui::TTabSheet& TEditCommand::BasicSheet() const { return Control<ui::TTabSheet>("BasicSheet"); }
ui::TTabSheet& TEditCommand::DetailSheet() const { return Control<ui::TTabSheet>("DetailSheet"); }

void TEditCommand::BuildBase() {
  BuildLayout(kRows);
  auto& scope = Control<TSelectButton>("ScopeButton");
  scope.SetItems({"アクティブ時に有効", "常駐時に有効"});
  // Index 0 is the local scope and index 1 the system-wide one; ScopeChanged switches the hotkey
  // box's kind on that.
  scope.SetSelected(0);
  scope.OnClick = [this] { ScopeChanged(); };
  Control<ui::TButton>("HotKeyDialog").OnClick = [this] { EditHotKeyInDialog(); };
  // The default chooser starts from the given file and index and writes both back only when the
  // user confirms; otherwise it returns false and leaves them unchanged.
  ChooseIcon = [this](std::string& file, int& index, bool) {
    TChangeIconDialog dialog(this);
    dialog.IconFile = file;
    dialog.IconIndex = index;
    dialog.SetManager(manager_, item_);
    if (!dialog.Execute()) return false;
    file = dialog.IconFile;
    index = dialog.IconIndex;
    return true;
  };

  SetDefaultButton(&Control("OKButton"));
  SetCancelButton(&Control("CancelButton"));
  // OK and Cancel end the modal loop with IDOK and IDCANCEL, which Execute then branches on.
  SetModalResultOf(&Control("OKButton"), IDOK);
  SetModalResultOf(&Control("CancelButton"), IDCANCEL);

  Control<ui::TEdit>("NameEdit").OnChange = [this] { NameChanged(); };
  Control<ui::TEdit>("CommentEdit").OnChange = [this] { CommentChanged(); };
  Control<ui::TButton>("IconButton").OnClick = [this] { IconButtonClick(); };
  Control<ui::TButton>("AdvancedSwitch").OnClick = [this] { SwitchAdvanced(); };
  Control<ui::TButton>("DefaultsButton").OnClick = [this] { SaveDefaults(); };
  Control<ui::TButton>("DeleteButton").OnClick = [this] { DeleteClick(); };
  Control<ui::TButton>("HelpButton").OnClick = [this] { ShowHelp(); };
  // Each of the three boxes stands for one bit of the item's UseKeyWord value.
  for (auto [name, bit] : {std::pair{"UseInputParam", kUseKeyWordInTyped}, {"UseIcon", kUseKeyWordInPaths},
                           {"UseSetParam", kUseKeyWordInParam}}) {
    auto& box = Control<ui::TCheckBox>(name);
    box.OnClick = [this, &box, bit = bit] {
      // Only acts while the window is visible, so box changes made while the controls are filled
      // before showing do not write to the item.
      if (IsWindowVisible(Handle())) UseKeywordClicked(box, bit);
    };
  }
  Control<ui::TCheckBox>("QuoteParam").OnClick = [this] {
    if (!item_ || !item_->Data() || !IsWindowVisible(Handle())) return;
    item_->Data()->WriteBool("QuoteParam", Control<ui::TCheckBox>("QuoteParam").Checked());
  };
  Control<ui::TCheckBox>("ExpandWildCard").OnClick = [this] {
    if (!item_ || !item_->Data() || !IsWindowVisible(Handle())) return;
    // Wildcard expansion is stored by absence: a checked box removes the key, which ReadItem reads
    // as true by default, and an unchecked box writes 0.
    if (Control<ui::TCheckBox>("ExpandWildCard").Checked()) item_->Data()->DeleteKey("ExpandWildCard");
    else item_->Data()->WriteInteger("ExpandWildCard", 0);
  };

  actions_ = std::make_unique<ui::TActionList>(*this);
  topMost_.SetCaption("最前面");
  topMost_.SetShortCut(kScAlt | 'Z');
  topMost_.OnExecute = [this] { ToggleTopMost(); };
  topMost_.LinkControl(Control("TopMostButton").Handle());
  actions_->Add(&topMost_);
  // Shift+Enter clicks OK only while it is enabled, that is, while the name is valid.
  okShift_.SetShortCut(kScShift | VK_RETURN);
  okShift_.OnExecute = [this] {
    if (Control("OKButton").Enabled()) Control<ui::TButton>("OKButton").Click();
  };
  actions_->Add(&okShift_);
  iconAction_.SetShortCut(kScCtrl | 'I');
  iconAction_.OnExecute = [this] { IconButtonClick(); };
  actions_->Add(&iconAction_);
  helpAction_.SetShortCut(VK_F1);
  helpAction_.OnExecute = [this] { ShowHelp(); };
  actions_->Add(&helpAction_);
  nextPage_.SetShortCut(kScCtrl | VK_RIGHT);
  // Ctrl+Right and Ctrl+Left move to the next and previous page.
  nextPage_.OnExecute = [this] { Control<ui::TPageControl>("Pages").SelectNextPage(true); };
  actions_->Add(&nextPage_);
  prevPage_.SetShortCut(kScCtrl | VK_LEFT);
  prevPage_.OnExecute = [this] { Control<ui::TPageControl>("Pages").SelectNextPage(false); };
  actions_->Add(&prevPage_);

  OnShow = [this] { SetActiveControl(&Control("NameEdit")); };
}

// ---------------------------------------------------------------------------
// Running the dialog

TKeyWordX* TEditCommand::Execute(TKeyWordX& item, TStringList& hotKeyLines, TKeyWordManager& manager, bool isNew,
                                 const std::string& oldName) {
  TEditorState& state = EditorState();
  if (Owner()) CenterOver(Owner()->Handle());
  else CenterOnScreen();
  manager_ = &manager;
  warningColor_ = static_cast<COLORREF>(state.WarningColor);
  isNew_ = isNew;
  lastName_.clear();
  deleted_ = false;
  // The stored top-most setting can only switch the dialog on here; a dialog that is already
  // top-most stays so.
  if (state.Dialogs.ReadInteger("TopMostChild", 0) == 1 && !topMost_.Checked()) ToggleTopMost();

  item_ = &item;
  oldName_ = oldName;
  path_ = item.GetKeyWord();
  fileio::ForceDirectories(state.UserDir + kDefaultsFolder);
  // Reset first so that, when the file is missing, no earlier run's defaults remain.
  defaults_ = TStringIni();
  defaults_.LoadFromFile(state.UserDir + kDefaultsFolder + TypeName + ".ini");

  // An item with no name yet has no keyword path and so no hotkey line to look up.
  if (!item.Name.empty()) {
    std::string text;
    int scope = 0;
    if (FindHotKey(path_, manager, hotKeyLines, text, scope)) {
      // The scope first: a system-wide double press would not survive the local kind's rules.
      Control<TSelectButton>("ScopeButton").SetSelected(scope);
      ScopeChanged();
      Control<THotKeyEdit>("HotKeyEdit").SetText(text);
    }
  }

  // The data snapshot and the undo mark are taken before ReadItem and before any edit, so a cancel
  // can return to exactly this state.
  TStringIni kept;
  if (item.Data()) kept = *item.Data();
  // The mark also covers the keywords that carry a group's icon, since changing the group's icon
  // writes to them too.
  const TKeyWordManager::TUndoMark mark = manager.MarkForUndo(IconFollowers(item, manager));
  ReadItem(item);
  if (!item.Folder.empty()) SetCaption(Caption() + "    -" + item.Folder);
  ApplyAdvanced();
  // The kind's own rows on 詳細 were made after the switch: it goes last in
  // the order of the keys, as it stands at the page's foot.
  SetWindowPos(Control("AdvancedSwitch").Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  const int result = ShowModal();
  Control("CancelButton").Focus();
  // A deleted item is returned before any undo, because its data is gone.
  if (deleted_) return nullptr;
  if (result == IDOK) {
    StoreHotKey(item.GetKeyWord(), manager, hotKeyLines, Control<THotKeyEdit>("HotKeyEdit").Text(),
                std::max(0, Control<TSelectButton>("ScopeButton").Selected()));
    return &item;
  }
  try {
    // A failed rename back is ignored; the undo to the mark still follows.
    item.SetName(oldName_);  // a copy: the caller may hand in the item's own Name
  } catch (...) {
  }
  manager.UndoToMark(mark);
  // The data lines are put back only for an existing item that had a name and is still in the
  // store.
  if (!isNew && !oldName_.empty() && manager.Exists(path_) && item.Data()) *item.Data() = kept;
  // The view's caches follow the data put back.
  item.TypeCache = -1;
  item.UseKeywordCache = -1;
  return nullptr;
}

bool TEditCommand::FindHotKey(const std::string& keywordPath, TKeyWordManager& manager, const TStringList& hotKeyLines,
                              std::string& text, int& scope) {
  const int at = FirstHotKeyLine(keywordPath, manager, hotKeyLines);
  if (at < 0) return false;
  const std::vector<std::string> f = HotKeyFields(hotKeyLines[at]);
  // Fields 1 and 2 are the modifiers (kept to 8 bits) and the key; unreadable numbers become 0.
  text = HotKeyToText(static_cast<uint8_t>(ToInt(f[1], 0)), ToInt(f[2], 0), true);
  // A fourth field gives the scope, clamped to 0..1; for example "5" becomes 1, and a missing
  // field gives 0.
  scope = f.size() >= 4 ? std::clamp(ToInt(f[3], 0), 0, 1) : 0;
  return true;
}

void TEditCommand::StoreHotKey(const std::string& keywordPath, TKeyWordManager& manager, TStringList& hotKeyLines,
                               const std::string& hotKeyText, int scope) {
  int index = FirstHotKeyLine(keywordPath, manager, hotKeyLines);
  // -1 means no earlier line, or an unreadable number, so such a line never counts as unchanged
  // below.
  int oldMods = -1;
  int oldKey = -1;
  if (index >= 0) {
    const std::vector<std::string> f = HotKeyFields(hotKeyLines[index]);
    oldMods = ToInt(f[1], -1);
    oldKey = ToInt(f[2], -1);
    hotKeyLines.Delete(index);
  }
  const THotKey hk = TextToHotKey(hotKeyText, true);
  // A double press has key 0 and is a hotkey all the same.
  if (!IsValidHotKey(hk.Modifiers, hk.Key)) return;
  // For example, a line at index 4 with modifiers 6 and key 65 goes back to index 4 when both stay
  // the same; if the key becomes 66, the new line goes to index 0.
  if (index < 0 || hk.Modifiers != oldMods || hk.Key != oldKey) index = 0;
  hotKeyLines.Insert(index, manager.EncodeKeyWordIDs(keywordPath) + "\t" + std::to_string(hk.Modifiers) + "\t" +
                                std::to_string(hk.Key) + "\t" + std::to_string(scope));
}

// ---------------------------------------------------------------------------
// Filling the controls

void TEditCommand::ReadItem(TKeyWordX& item) {
  Control<ui::TEdit>("NameEdit").SetText(item.Name);
  Control<ui::TEdit>("CommentEdit").SetText(item.GetComment());
  const int bits = item.GetUseKeyWord();
  Control<ui::TCheckBox>("UseInputParam").SetChecked(bits & kUseKeyWordInTyped);
  Control<ui::TCheckBox>("UseIcon").SetChecked(bits & kUseKeyWordInPaths);
  Control<ui::TCheckBox>("UseSetParam").SetChecked(bits & kUseKeyWordInParam);
  const TStringIni* data = item.Data();
  // With no data, or with the keys absent, both boxes start checked.
  Control<ui::TCheckBox>("QuoteParam").SetChecked(data ? data->ReadBool("QuoteParam", true) : true);
  Control<ui::TCheckBox>("ExpandWildCard").SetChecked(data ? data->ReadBool("ExpandWildCard", true) : true);
  // The icon is freed when this scope ends; SetIcon has already drawn it into a bitmap by then, so
  // the button does not depend on it.
  core::TUniqueIcon icon = item.LoadIcon();
  SetIcon(icon.get());
}

// Draws the icon at 32x32 onto a 34x34 button-face bitmap at (1,1), which leaves a one-pixel
// margin, and gives the bitmap to the button.
void TEditCommand::SetIcon(HICON icon) {
  auto& button = Control<ui::TButton>("IconButton");
  core::TWindowDC screen(nullptr);
  core::TUniqueMemoryDC dc(CreateCompatibleDC(screen.get()));
  core::TUniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 34, 34));
  // If the DC or the bitmap cannot be made, the button keeps its current picture.
  if (!dc || !bitmap) return;
  {
    // The selection is undone when this block ends, before the bitmap goes to the button, because
    // a GDI bitmap can be selected into only one DC at a time.
    core::TSelectObject select(dc.get(), bitmap.get());
    RECT r = {0, 0, 34, 34};
    FillRect(dc.get(), &r, GetSysColorBrush(COLOR_BTNFACE));
    if (icon) DrawIconEx(dc.get(), 1, 1, icon, 32, 32, 0, nullptr, DI_NORMAL);
  }
  button.SetPicture(std::move(bitmap));
}

// ---------------------------------------------------------------------------
// Reactions

void TEditCommand::NameChanged() { CheckName(); }

void TEditCommand::CheckName() {
  if (!item_ || !manager_) return;
  auto& label = Control<ui::TLabel>("NameLabel");
  const std::string name = Control<ui::TEdit>("NameEdit").Text();
  // Names inside a folder are checked as "folder/name".
  const std::string full = item_->Folder.empty() ? name : item_->Folder + "/" + name;
  const char* caption = kNameOk;
  // The first failing check wins, in this order: empty, invalid characters, taken, too long.
  if (name.empty()) caption = kNameEmpty;
  else if (!TKeyWordManager::FindInvalidChars(name).empty()) caption = kNameInvalid;
  else if (manager_->Exists(full) && !SamePath(name, oldName_) && !SamePath(name, lastName_)) caption = kNameTaken;
  else if (!manager_->NameFits(item_->Name.empty() ? std::string() : item_->GetKeyWord(), item_->Folder, name))
    caption = kNameTooLong;
  // Comparing the pointers is enough, because caption is only ever set to one of these constants.
  nameValid_ = caption == kNameOk;
  label.SetCaption(caption);
  label.SetFontColor(LabelColor(nameValid_));
  Control("OKButton").SetEnabled(nameValid_);
  // An invalid name is not applied, and the item keeps the last valid one.
  if (!nameValid_) return;
  SetDefaultButton(&Control("OKButton"));
  // The item is renamed on every valid keystroke. lastName_ remembers the name, so the next check
  // does not report the item's own new name as taken.
  item_->SetName(name);
  lastName_ = item_->Name;
}

void TEditCommand::CommentChanged() {
  if (item_) item_->SetComment(Control<ui::TEdit>("CommentEdit").Text());
}

void TEditCommand::UseKeywordClicked(ui::TCheckBox& box, int bit) {
  if (!item_) return;
  int bits = item_->GetUseKeyWord();
  // Sets or clears only this box's bit and keeps the others.
  if (box.Checked()) bits |= bit;
  else bits &= ~bit;
  item_->SetUseKeyWord(bits);
}

void TEditCommand::IconButtonClick() {
  if (!item_ || !manager_ || !ChooseIcon) return;
  Focus();
  // The stored icon path holds keyword IDs, so it is decoded before the chooser sees it; a missing
  // data block starts from an empty file and index 0.
  std::string file = manager_->DecodeKeyWordIDs(item_->Data() ? item_->Data()->ReadString("Icon", "") : "");
  int index = item_->Data() ? item_->Data()->ReadInteger("IIndex", 0) : 0;
  bool chosen = false;
  // The chooser runs with the dialog out of the top-most band so it can appear above it.
  WithoutTopMost([&] { chosen = ChooseIcon(file, index, Control<ui::TCheckBox>("UseIcon").Checked()); });
  if (!chosen) return;
  item_->SetIconIndex(index);
  item_->SetIcon(file);
  // Reads all controls again so the button shows the new icon.
  ReadItem(*item_);
}

void TEditCommand::ScopeChanged() {
  Control<THotKeyEdit>("HotKeyEdit")
      .SetKind(Control<TSelectButton>("ScopeButton").Selected() == 1 ? kHotKeyKindGlobal : kHotKeyKindLocal);
}

void TEditCommand::EditHotKeyInDialog() {
  auto& box = Control<THotKeyEdit>("HotKeyEdit");
  std::string text;
  WithoutTopMost([&] {
    // Scope 1 opens the system-wide editor and any other value opens the local one; either way the
    // box gets the returned text.
    text = Control<TSelectButton>("ScopeButton").Selected() == 1 ? EditGlobalHotKey(this, box.Text())
                                                                  : EditLocalHotKey(this, box.Text());
  });
  box.SetText(text);
}

void TEditCommand::ApplyAdvanced() {
  // The setting is kept in the shared Dialogs store, so the choice carries over to later dialogs.
  const bool show = EditorState().Dialogs.ReadInteger("ShowAdvanced", 0) == 1;
  Control<ui::TTabSheet>("AdvancedSheet").SetTabVisible(show);
  Control("AdvancedSwitch").SetCaption(show ? kHideAdvanced : kShowAdvanced);
}

void TEditCommand::SwitchAdvanced() {
  const bool visible = Control<ui::TTabSheet>("AdvancedSheet").TabVisible();
  // Flips the stored setting from the tab's current visibility, then applies it.
  EditorState().Dialogs.WriteInteger("ShowAdvanced", visible ? 0 : 1);
  ApplyAdvanced();
}

void TEditCommand::SaveDefaults() {
  if (!item_ || !item_->Data()) return;
  int answer = IDNO;
  WithoutTopMost([&] {
    MessageBeep(MB_ICONQUESTION);
    answer = ui::ShowMessageBox(Handle(), kAskDefaults, kBoxCaption, MB_YESNO | MB_ICONQUESTION);
  });
  if (answer != IDYES) return;
  TStringIni lines = *item_->Data();
  // Removes every occurrence of each kept-out key, since DeleteKey is repeated until it finds
  // none.
  for (const std::string& key : KeptOutKeys)
    while (lines.DeleteKey(key)) {
    }
  const std::string folder = EditorState().UserDir + kDefaultsFolder;
  fileio::ForceDirectories(folder);
  lines.SaveToFile(folder + TypeName + ".ini");
  // The saved lines also become the defaults in memory for the rest of this run.
  defaults_ = lines;
}

void TEditCommand::DeleteClick() {
  TEditorState& state = EditorState();
  if (!item_ || !manager_ || !state.DeleteItem) return;
  if (item_->Name.empty()) {
    // A new item not named yet is in no group: its path would name the group
    // it is to go into. Deleting it is cancelling it.
    SetModalResult(IDCANCEL);
    return;
  }
  // Busy is false only while the delete call runs, and is set back to true right after it.
  state.Busy = false;
  bool removed = false;
  WithoutTopMost([&] { removed = state.DeleteItem(&topMost_, *manager_, item_->GetKeyWord()); });
  state.Busy = true;
  if (!removed) return;
  // deleted_ makes Execute return nullptr before it undoes anything.
  deleted_ = true;
  SetModalResult(IDCANCEL);
}

void TEditCommand::ToggleTopMost() {
  const bool on = !topMost_.Checked();
  topMost_.SetChecked(on);
  // The new state is written to TopMostChild, which Execute reads the next time the dialog runs.
  EditorState().Dialogs.WriteInteger("TopMostChild", on ? 1 : 0);
  SetStayOnTop(on);
}

void TEditCommand::ShowHelp() {
  const std::string file = EditorState().MainDir + "Files\\doc\\window\\" + HelpPage;
  // A missing help file is reported with its full path.
  if (!fileio::FileExists(file)) {
    ui::ShowMessageBox(Handle(), kHelpMissing + file, kBoxCaption, MB_OK);
    return;
  }
  const std::string url = "file:///" + sjis::ReplaceAll(file, "\\", "/") + "#basic";
  SHELLEXECUTEINFOA start = {};
  start.cbSize = sizeof start;
  start.hwnd = Handle();
  start.lpFile = url.c_str();
  start.nShow = SW_SHOWNORMAL;
  // The manager's shell-start service is used when there is one; otherwise ShellExecuteExA is
  // called directly.
  if (manager_ && manager_->RunServices.ShellStart) manager_->RunServices.ShellStart->Start(start);
  else ShellExecuteExA(&start);
}

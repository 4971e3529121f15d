// The keyword manager window of unit URZEditorMain.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/keywords/KeyWordX.h"
#include "core/log/Debug_Unit.h"
#include "core/system/ScopeGuard.h"
#include "editor/manager/ManagerWindow.h"
#include "editor/requests/DeleteItem.h"
#include "editor/requests/KindDialogs.h"
#include "editor/requests/NewItems.h"
#include "editor/requests/RequestBoxes.h"
#include "editor/requests/SaveAndNotify.h"
#include "editor/shared/EditorState.h"
#include "editor/shared/TreePaths.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Image.h"
#include "ui/controls/Label.h"
#include "ui/controls/Panel.h"
#include "ui/controls/ProgressBar.h"
#include "ui/dialogs/MessageBox.h"

namespace {

using ui::Kind;

// The window's starting size. Half of it, scaled, is the least size that ApplyPlacement allows.
constexpr int kDesignWidth = 458;
constexpr int kDesignHeight = 494;

// The pictures of the tree, by image index.
constexpr const char* kImageFiles[] = {"excommand_small.ico", "normalcommand_small.ico", "systemcommand_small.ico",
                                       "groupcommand_small2.ico"};

// clang-format off
const ui::TLayoutRow kRows[] = {
  {Kind<ui::TTreeView>, "TreeView1",     "",       "",               8,   8, 340, 300, 0, ui::akLeft | ui::akTop | ui::akRight | ui::akBottom},
  {Kind<ui::TButton>,   "NewButton",     "",       "新規作成(&N)",  358,   8,  82,  25, 0, ui::akTop | ui::akRight},
  {Kind<ui::TButton>,   "EditButton",    "",       "編集(&E)",      358,  40,  82,  25, 0, ui::akTop | ui::akRight},
  {Kind<ui::TButton>,   "DeleteButton",  "",       "削除(&D)",      358,  72,  82,  25, 0, ui::akTop | ui::akRight},
  {Kind<ui::TPanel>,    "BottomPanel",   "",       "",               0, 314, 450, 153, 0, ui::akLeft | ui::akRight | ui::akBottom},
  {Kind<ui::TImage>,    "ItemIcon",      "BottomPanel", "",         12,   8,  32,  32, SS_NOTIFY},
  {Kind<ui::TLabel>,    "PlaceLabel",    "BottomPanel", "場所",     56,   8,  48,  14},
  {Kind<ui::TLabel>,    "PlaceText",     "BottomPanel", "",        108,   8, 334,  14, 0, ui::akLeft | ui::akTop | ui::akRight},
  {Kind<ui::TLabel>,    "KindLabel",     "BottomPanel", "種類",     56,  28,  48,  14},
  {Kind<ui::TLabel>,    "KindText",      "BottomPanel", "",        108,  28, 334,  14, 0, ui::akLeft | ui::akTop | ui::akRight},
  {Kind<ui::TLabel>,    "CommentLabel",  "BottomPanel", "コメント", 56,  48,  48,  14},
  {Kind<ui::TLabel>,    "CommentText",   "BottomPanel", "",        108,  48, 334,  56, 0, ui::akLeft | ui::akTop | ui::akRight},
  {Kind<ui::TButton>,   "OKButton",      "BottomPanel", "OK",      150, 116,  80,  25},
  {Kind<ui::TButton>,   "CancelButton",  "BottomPanel", "キャンセル", 250, 116, 80, 25},
  {Kind<ui::TButton>,   "ApplyButton",   "BottomPanel", "適用(&A)", 350, 116, 80,  25},
  {Kind<ui::TCheckBox>, "ZOrderCheck",   "BottomPanel", "",        386, 120,  17,  17},
  {Kind<ui::TButton>,   "HelpButton",    "BottomPanel", "?",       410, 116,  25,  25},
  {Kind<ui::TProgressBar>, "LoadProgress", "BottomPanel", "",      108,  28, 200,  14},
};
// clang-format on

}  // namespace

// Makes the window, builds its controls from kRows, wires them in FormCreate and registers the
// window in EditorState. With loadLater the caller loads the tree.
TRZEditorMain::TRZEditorMain(TManagerRequestRunner runRequest, bool loadLater)
    : TDropFormLite(nullptr), runRequest_(std::move(runRequest)) {
  ui::TFormParams p;
  p.ClassName = kManagerClassName;
  p.Caption = kManagerCaption;
  p.BorderStyle = ui::TBorderStyle::Sizeable;
  p.Width = kDesignWidth;
  p.Height = kDesignHeight;
  Create(p);
  BuildLayout(kRows);
  FormCreate();
  EditorState().Window = this;
  if (!loadLater) LoadTree(false);
}

TRZEditorMain::~TRZEditorMain() {
  // Clears the registration only if it still points at this window.
  if (EditorState().Window == this) EditorState().Window = nullptr;
  // The tree lets go of the images before they go.
  if (auto* tree = FindControl<ui::TTreeView>("TreeView1")) tree->SetImages(nullptr);
}

ui::TTreeView& TRZEditorMain::TreeView1() const { return Control<ui::TTreeView>("TreeView1"); }
ui::TLabel& TRZEditorMain::PlaceText() const { return Control<ui::TLabel>("PlaceText"); }
ui::TLabel& TRZEditorMain::KindText() const { return Control<ui::TLabel>("KindText"); }
ui::TLabel& TRZEditorMain::CommentText() const { return Control<ui::TLabel>("CommentText"); }
ui::TImage& TRZEditorMain::ItemIcon() const { return Control<ui::TImage>("ItemIcon"); }

// Maps a kind to its index in kImageFiles and imageSlots_; for example, kTypeGroup gives 3, the
// group picture. Any other kind shows picture 0.
int TRZEditorMain::ImageOfType(int type) {
  switch (type) {
    case kTypeCommand: return 1;
    case kTypeSystem: return 2;
    case kTypeGroup: return 3;
    default: return 0;
  }
}

void TRZEditorMain::FormCreate() {
  TEditorState& state = EditorState();
  // The store is made once and kept for the window's life.
  if (!manager_) manager_ = std::make_unique<TKeyWordManager>(state.ItemsDir, state.MainDir);
  // The tree follows others' saves group by group.
  manager_->NoteChangedGroups = true;

  ui::TTreeView& tree = TreeView1();
  tree.OnChange = [this](ui::TTreeNode* node) { TreeView1Change(node); };
  // The images are loaded before the tree is given the list.
  LoadImages();
  tree.SetImages(&images_);
  Control("LoadProgress").Hide();
  FillPanel(nullptr);
  // A click on the icon runs the keyword, to try it.
  ItemIcon().OnMouseUp = [this](ui::TMouseEvent&) { TestRun(); };

  // What the others saved while the window was in the background.
  OnActivate = [this] {
    // Others' saves are taken in only while the window is free to serve requests.
    if (FreeForRequests()) TakeOthersSaves();
  };
  OnCopyData = [this](ui::TCopyDataEvent& e) {
    // The sender of the WM_COPYDATA message receives TRUE or FALSE from CopyData as its answer.
    e.Answer(CopyData(reinterpret_cast<const COPYDATASTRUCT*>(e.LParam)) ? TRUE : FALSE);
  };

  okAction_.OnExecute = [this] { OKActionExecute(); };
  cancelAction_.OnExecute = [this] { CancelActionExecute(); };
  applyAction_.OnExecute = [this] { ApplyActionExecute(); };
  // Apply is enabled only while unsaved changes exist.
  applyAction_.OnUpdate = [this] { applyAction_.SetEnabled(modified_); };
  zOrderAction_.AutoCheck = true;
  zOrderAction_.SetShortCut(static_cast<WORD>('Z' | 0x8000));  // Alt+Z
  zOrderAction_.OnExecute = [this] { ZOrderChange(); };
  deleteAction_.SetSecondaryShortCuts({static_cast<WORD>(VK_DELETE | 0x2000)});
  deleteAction_.OnUpdate = [this] { deleteAction_.SetEnabled(HasItem()); };
  deleteAction_.OnExecute = [this] { DeleteActionExecute(); };
  upNode_.SetSecondaryShortCuts({static_cast<WORD>(VK_UP | 0x4000)});
  upNode_.OnUpdate = [this] {
    ui::TTreeNode* node = TreeView1().Selected();
    upNode_.SetEnabled(!TreeView1().IsEditing() && node && node->PrevSibling());
  };
  upNode_.OnExecute = [this] { UpNodeExecute(); };
  downNode_.SetSecondaryShortCuts({static_cast<WORD>(VK_DOWN | 0x4000)});
  downNode_.OnUpdate = [this] {
    ui::TTreeNode* node = TreeView1().Selected();
    downNode_.SetEnabled(node && node->NextSibling());
  };
  downNode_.OnExecute = [this] { DownNodeExecute(); };
  reNameAction_.OnUpdate = [this] { reNameAction_.SetEnabled(HasItem()); };
  reNameAction_.OnExecute = [this] { ReNameActionExecute(); };
  helpAction_.OnExecute = [this] { HelpActionExecute(); };
  tree.OnEdited = [this](ui::TTreeNode* node, std::string& text, bool& accept) { TreeView1Edited(node, text, accept); };
  // Only actions in the list get their OnUpdate calls and the shortcut handling of
  // ActionList1Update.
  for (ui::TAction* a : {&okAction_, &cancelAction_, &applyAction_, &zOrderAction_, &deleteAction_, &upNode_, &downNode_,
                         &reNameAction_, &helpAction_})
    actions_.Add(a);
  helpAction_.LinkControl(Control("HelpButton").Handle());
  okAction_.LinkControl(Control("OKButton").Handle());
  cancelAction_.LinkControl(Control("CancelButton").Handle());
  applyAction_.LinkControl(Control("ApplyButton").Handle());
  zOrderAction_.LinkControl(Control("ZOrderCheck").Handle());
  SetUpTreeOperations();

  BindEditActions();
  actions_.OnUpdate = [this](ui::TAction&, bool&) { ActionList1Update(); };
  ActionList1Update();

  OnResize = [this](ui::TSizeEvent&) { FormResize(); };
  OnClose = [this](ui::TCloseAction&) { FormClose(); };

  // Executing the action replays the stored setting: AutoCheck sets the check, and ZOrderChange
  // applies it and writes it back.
  if (state.Dialogs.ReadInteger("TopMost", 0) == 1) zOrderAction_.Execute();
  ApplyPlacement();
  FormResize();
  // Closing during a load is refused, and closeAfterLoad_ remembers the request.
  OnCloseQuery = [this](bool& canClose) {
    if (!loading_) return;
    closeAfterLoad_ = true;
    canClose = false;
  };
}

void TRZEditorMain::LoadImages() {
  // A tree colour of -1 means the default, so the image background becomes the system window
  // colour.
  COLORREF back = TreeView_GetBkColor(TreeView1().Handle());
  images_.SetBkColor(back == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_WINDOW) : back);
  const std::string icons = FilePathsInstance().IconsDir + "\\";
  // Slot i receives the image-list index of kImageFiles[i]. A file that is missing or fails to
  // load leaves its slot unchanged.
  for (size_t i = 0; i < imageSlots_.size(); ++i) {
    const std::string path = icons + kImageFiles[i];
    // A picture that cannot be loaded is left out; its nodes show none.
    if (!fileio::FileExists(path)) continue;
    core::TUniqueIcon icon = LoadKeyWordIcon(path, 0);
    if (icon) imageSlots_[i] = images_.AddIcon(icon.get());
  }
}


ui::TTreeNode* TRZEditorMain::FindNode(const std::string& path) { return FindTreeNode(path, TreeView1(), false); }

// Returns null for no node or a node without text; otherwise looks the node's path up in the
// store, and the caller owns the result.
std::unique_ptr<TKeyWordX> TRZEditorMain::ItemOfNode(ui::TTreeNode* node) {
  if (!node || node->Text().empty()) return nullptr;
  return manager_->FindKeyWord(GetNodeKeywordName(node));
}

void TRZEditorMain::TreeView1Change(ui::TTreeNode* node) {
  ui::TTreeView& tree = TreeView1();
  // When the selected node is the top visible row, the tree scrolls up by one so the row before it
  // stays in view.
  if (node && node == tree.TopItem())
    if (ui::TTreeNode* before = node->PrevVisible()) tree.SetTopItem(before);
  current_.reset();
  current_ = ItemOfNode(node);
  FillPanel(current_.get());
}

void TRZEditorMain::FillPanel(TKeyWordX* item) {
  // With no item, every caption and the icon are cleared.
  if (!item) {
    PlaceText().SetCaption("");
    KindText().SetCaption("");
    CommentText().SetCaption("");
    ItemIcon().SetIcon(core::TUniqueIcon());
    return;
  }
  PlaceText().SetCaption(item->GetKeyWord());
  KindText().SetCaption(KeywordTypeName(item->GetType()));
  CommentText().SetCaption(item->GetComment());
  ItemIcon().SetIcon(item->LoadIcon());
}

void TRZEditorMain::TestRun() {
  if (!current_) return;
  // Without the launcher's host interfaces: system commands and groups do nothing.
  current_->RunCommand();
}

// Keys go to an in-place label edit or to any focused control of class "Edit". While one of these
// is active, the action list is suspended and Esc, Delete, Enter and Ctrl+C, Ctrl+V and Ctrl+X are
// unbound so the edit box receives them.
void TRZEditorMain::ActionList1Update() {
  // While a label or an edit box takes keys, the keys are theirs.
  char className[32] = {};
  HWND focus = GetFocus();
  const bool typing =
      TreeView1().IsEditing() || (focus && GetClassNameA(focus, className, sizeof className) && lstrcmpiA(className, "Edit") == 0);
  actions_.Suspended = typing;
  constexpr WORD ctrl = 0x4000;
  cancelAction_.SetShortCut(typing ? 0 : VK_ESCAPE);
  deleteAction_.SetShortCut(typing ? 0 : VK_DELETE);
  okAction_.SetShortCut(typing ? 0 : VK_RETURN);
  copyNode_.SetShortCut(typing ? 0 : static_cast<WORD>('C' | ctrl));
  pasteNode_.SetShortCut(typing ? 0 : static_cast<WORD>('V' | ctrl));
  cutNode_.SetShortCut(typing ? 0 : static_cast<WORD>('X' | ctrl));
}

void TRZEditorMain::ZOrderChange() {
  // The check both sets the window's stay-on-top state and is stored as TopMost for the next
  // start.
  SetStayOnTop(zOrderAction_.Checked());
  EditorState().Dialogs.WriteInteger("TopMost", zOrderAction_.Checked() ? 1 : 0);
}

// Each side is clamped between the least size (capped at the work area) and the work area, then
// the corner is clamped so the whole rectangle fits. For example, on work area 0,0–1920,1040, a
// 458-wide window wanted at x 1800 gets x 1462, and a 3000-wide one gets width 1920 and x 0.
RECT HeldToWorkArea(const RECT& wanted, const RECT& work, SIZE least) {
  const int workWidth = work.right - work.left;
  const int workHeight = work.bottom - work.top;
  const int w = std::clamp<int>(wanted.right - wanted.left, std::min<int>(least.cx, workWidth), workWidth);
  const int h = std::clamp<int>(wanted.bottom - wanted.top, std::min<int>(least.cy, workHeight), workHeight);
  const int x = std::clamp<int>(wanted.left, work.left, work.right - w);
  const int y = std::clamp<int>(wanted.top, work.top, work.bottom - h);
  return RECT{x, y, x + w, y + h};
}

namespace {

// The work area of the monitor nearest to the window.
RECT WorkAreaOf(HWND window) {
  MONITORINFO info = {};
  info.cbSize = sizeof info;
  if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return info.rcWork;
  // Without monitor information, the primary screen's size, narrowed to its work area where
  // available, is used.
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

// The window's rectangle as it is when neither minimised nor maximised, in
// screen coordinates.
RECT RestoredBounds(HWND window, const RECT& current) {
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  // If the placement cannot be read, the current bounds are used.
  if (!GetWindowPlacement(window, &placement)) return current;
  RECT r = placement.rcNormalPosition;
  // The placement counts from the work area's corner, not the screen's.
  if ((GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) == 0) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info))
      OffsetRect(&r, info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top);
  }
  return r;
}

}  // namespace

void TRZEditorMain::ApplyPlacement() {
  // Centring first makes the defaults a centred window of the current size; stored values override
  // each default.
  CenterOnScreen();
  const RECT r = Bounds();
  const TStringIni& dialogs = EditorState().Dialogs;
  const int x = dialogs.ReadInteger("Manager_X", r.left);
  const int y = dialogs.ReadInteger("Manager_Y", r.top);
  const int w = dialogs.ReadInteger("Manager_Width", r.right - r.left);
  const int h = dialogs.ReadInteger("Manager_Height", r.bottom - r.top);
  // A stored place may be off every screen, or the strip of a minimised
  // window an older version stored: the window stays whole and usable.
  const RECT held = HeldToWorkArea(RECT{x, y, x + w, y + h}, WorkAreaOf(Handle()),
                                   SIZE{Scale(kDesignWidth / 2), Scale(kDesignHeight / 2)});
  SetBounds(held.left, held.top, held.right - held.left, held.bottom - held.top);
}

// Lays out the OK, Cancel and Apply row, pins the check and help button to the panel's right edge,
// fills the tree up to the side buttons and the panel, and keeps the side buttons next to the
// tree.
void TRZEditorMain::FormResize() {
  ui::TWindow* ok = FindControl("OKButton");
  ui::TWindow* cancel = FindControl("CancelButton");
  ui::TWindow* apply = FindControl("ApplyButton");
  ui::TWindow* zOrder = FindControl("ZOrderCheck");
  ui::TWindow* help = FindControl("HelpButton");
  ui::TWindow* panel = FindControl("BottomPanel");
  ui::TWindow* newButton = FindControl("NewButton");
  if (!ok || !cancel || !apply || !zOrder || !help || !panel || !newButton) return;  // still being laid out
  auto width = [](ui::TWindow* w) {
    const RECT r = w->Bounds();
    return static_cast<int>(r.right - r.left);
  };
  auto height = [](ui::TWindow* w) {
    const RECT r = w->Bounds();
    return static_cast<int>(r.bottom - r.top);
  };
  const SIZE client = ClientSize();
  const int cw = client.cx;
  const int smalls = width(zOrder) + width(help);
  // The width starts from the current OK width. With Scale(n)=n, OK, Cancel and Apply at 80,
  // smalls 42 and client width 450: k=(240+42-450+80)/3=-29, the width clamps from 109 to 91, and
  // okLeft=450-273-42-60=75.
  const int k = (width(ok) + width(cancel) + width(apply) + smalls - cw + Scale(80)) / 3;
  const int buttonWidth = std::clamp(width(ok) - k, Scale(70), Scale(91));
  const int top = ok->Bounds().top;
  const int okLeft = cw - 3 * buttonWidth - smalls - Scale(60);
  ok->SetBounds(okLeft, top, buttonWidth, height(ok));
  cancel->SetBounds(okLeft + buttonWidth + Scale(20), top, buttonWidth, height(cancel));
  apply->SetBounds(okLeft + 2 * (buttonWidth + Scale(20)), top, buttonWidth, height(apply));
  const int panelWidth = width(panel);
  help->SetBounds(panelWidth - width(help) - Scale(4), help->Bounds().top, width(help), height(help));
  zOrder->SetBounds(panelWidth - width(help) - width(zOrder) - Scale(8), zOrder->Bounds().top, width(zOrder),
                    height(zOrder));

  ui::TTreeView& tree = TreeView1();
  const RECT treeBounds = tree.Bounds();
  const int treeWidth = cw - width(newButton) - Scale(20) - treeBounds.left;
  const int treeHeight = std::max<int>(0, panel->Bounds().top - treeBounds.top);
  tree.SetBounds(treeBounds.left, treeBounds.top, treeWidth, treeHeight);
  for (const char* name : {"NewButton", "EditButton", "DeleteButton"}) {
    ui::TWindow& b = Control(name);
    b.SetBounds(treeBounds.left + treeWidth + Scale(10), b.Bounds().top, width(&b), height(&b));
  }
}

void TRZEditorMain::DeleteActionExecute() {
  ui::TTreeNode* node = TreeView1().Selected();
  if (!node || !current_) return;
  const std::string path = current_->GetKeyWord();
  TEditorState& state = EditorState();
  // A DeleteItem hook in EditorState replaces the usual confirmation. On success only the node is
  // removed here, and the panel follows the new selection.
  const bool deleted = state.DeleteItem ? state.DeleteItem(&zOrderAction_, *manager_, path)
                                        : DeleteItemConfirm(&zOrderAction_, *manager_, path);
  if (!deleted) return;
  node->Delete();
  modified_ = true;
  TreeView1Change(TreeView1().Selected());
}

void TRZEditorMain::UpNodeExecute() {
  ui::TTreeNode* node = TreeView1().Selected();
  if (!node) return;
  // The store and the tree move together: the node goes before its previous sibling.
  if (current_) current_->MoveUp();
  if (ui::TTreeNode* before = node->PrevSibling()) TreeView1().MoveNode(node, before, ui::TNodeAttachMode::Insert);
  modified_ = true;
}

void TRZEditorMain::DownNodeExecute() {
  ui::TTreeNode* node = TreeView1().Selected();
  if (!node) return;
  // The store moves the keyword down, and the node goes after its next sibling.
  if (current_) current_->MoveDown();
  if (ui::TTreeNode* after = node->NextSibling()) TreeView1().MoveNode(node, after, ui::TNodeAttachMode::InsertAfter);
  modified_ = true;
}

void TRZEditorMain::ReNameActionExecute() {
  // Starts an in-place edit; TreeView1Edited judges the result.
  if (ui::TTreeNode* node = TreeView1().Selected()) node->EditText();
}

namespace {

std::string ForbiddenNameWarning() {
  std::string text;
  // Lists every forbidden character, with a space written out as a word.
  for (char c : TKeyWordManager::ForbiddenChars()) text += c == ' ' ? std::string("半角スペース") : std::string(1, c);
  return text + "  は使用することができません";
}

}  // namespace

void TRZEditorMain::TreeView1Edited(ui::TTreeNode* node, std::string& text, bool& accept) {
  // Rejecting by default keeps the old label.
  accept = false;
  if (!node) return;
  std::unique_ptr<TKeyWordX> item = ItemOfNode(node);
  if (!item) return;
  // Checks run in this order: invalid characters, empty text, then whether a changed name fits
  // within its group path.
  if (!TKeyWordManager::FindInvalidChars(text).empty()) {
    ShowWarning(&zOrderAction_, ForbiddenNameWarning());
    return;
  }
  if (text.empty()) return;
  if (text != item->Name && !manager_->NameFits(item->GetKeyWord(), item->Folder, text)) {
    ShowWarning(&zOrderAction_, TooLongNameWarning(item->Folder.empty() ? text : item->Folder + "/" + text));
    return;
  }
  if (text != item->Name) {
    item->SetName(text);
    modified_ = true;
  }
  // The label takes the name the item holds after SetName.
  text = item->Name;
  accept = true;
  // current_ and the panel are replaced only when the renamed node is the selected one.
  if (node == TreeView1().Selected()) {
    current_ = std::move(item);
    FillPanel(current_.get());
  }
}

void TRZEditorMain::HelpActionExecute() {
  const std::string file = EditorState().MainDir + "Files\\doc\\window\\manager.html";
  if (!fileio::FileExists(file)) {
    ui::ShowMessageBox(Handle(), "ヘルプが見つかりません " + file, "quorvane", MB_OK);
    return;
  }
  SHELLEXECUTEINFOA start = {};
  start.cbSize = sizeof start;
  start.hwnd = Handle();
  start.lpFile = file.c_str();
  start.nShow = SW_SHOWNORMAL;
  (Shell ? Shell : DefaultRunServices().ShellStart)->Start(start);
}

void TRZEditorMain::ApplyActionExecute() {
  // What the others saved comes into the tree before the save merges onto it.
  TakeOthersSaves();
  {
    // The save lets messages through: requests wait for its end, and a change
    // made meanwhile marks the window again.
    saving_ = true;
    auto done = core::ScopeExit([this] { saving_ = false; });
    // modified_ is cleared before the save, so a change made while saving marks the window again;
    // saving_ is reset on every way out.
    modified_ = false;
    // A save that failed wrote nothing: the change stays, for Apply or OK again.
    if (!SaveAndNotify(*manager_)) {
      modified_ = true;
      return;
    }
  }
  // A save of another program that landed while this one waited for the
  // folder: merged into the groups this one wrote, and looked for in the others.
  TakeOthersSaves();
}

void TRZEditorMain::OKActionExecute() {
  // Enter during a label edit only ends the edit.
  if (TreeView1().IsEditing()) {
    TreeView1().EndEditing(false);
    return;
  }
  if (modified_) ApplyActionExecute();
  // The window closes only when nothing is left unsaved, so a failed save keeps it open.
  if (!modified_) Close();
}

void TRZEditorMain::CancelActionExecute() {
  // Confirmation is asked only when there are unsaved changes; any answer but Yes keeps the window
  // open.
  if (modified_) {
    MessageBeep(MB_ICONQUESTION);
    if (ui::ShowMessageBox(Handle(), kDiscardQuestion, kManagerCaption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  Close();
}

void TRZEditorMain::FormClose() {
  // Their senders were told they were taken; from now on nothing is.
  RunWaitingRequestsNow();
  closing_ = true;
  // Minimised or maximised, the place to come back to is the restored one.
  const RECT r = RestoredBounds(Handle(), Bounds());
  TStringIni& dialogs = EditorState().Dialogs;
  // The restored bounds are stored under the same keys ApplyPlacement reads.
  dialogs.WriteInteger("Manager_X", r.left);
  dialogs.WriteInteger("Manager_Y", r.top);
  dialogs.WriteInteger("Manager_Width", r.right - r.left);
  dialogs.WriteInteger("Manager_Height", r.bottom - r.top);
  SendIngMessage(false);
}

// The keyword manager window's creating and editing: new items placed in the
// tree, the kind dialogs run on them, groups made of items, drops, and what
// keyword requests do while the window is open.
#include <windows.h>

#include "core/keywords/KeyWordX.h"
#include "core/settings/SettingKeys.h"
#include "editor/manager/ManagerWindow.h"
#include "editor/requests/KindDialogs.h"
#include "editor/requests/NewItems.h"
#include "editor/requests/RequestBoxes.h"
#include "editor/requests/RequestRunner.h"
#include "editor/shared/EditorState.h"

// Each action calls one execute method, and the three new-item actions differ only in the kind
// they pass to NewItemExecute: ask for the kind, a command, or a group. A double click edits only
// when the selected node holds a keyword.
void TRZEditorMain::BindEditActions() {
  editAction_.OnExecute = [this] { EditActionExecute(); };
  newExAction_.OnExecute = [this] { NewItemExecute(kTypeAskKind); };
  newNormalAction_.OnExecute = [this] { NewItemExecute(kTypeCommand); };
  newFolder_.OnExecute = [this] { NewItemExecute(kTypeGroup); };
  changeToGroup_.OnExecute = [this] { ChangeToGroupExecute(); };
  TreeView1().OnDblClick = [this] {
    if (HasItem()) EditActionExecute();
  };
  // Dropped files and dropped text take the same path: the text becomes the command of a "New"
  // request.
  onFileDrop = [this](POINT, const std::string& files) { FileDropped(files); };
  onTextDrop = [this](POINT, const std::string& text) { FileDropped(text); };
  onURLDrop = [this](POINT, const std::string& address, const std::string& title) { URLDropped(address, title); };
  // The point arrives in screen coordinates and is turned into tree coordinates. The node under it
  // is selected, so a drop goes relative to the node the pointer is over.
  onDragOver = [this](POINT point, DWORD&) {
    ui::TTreeView& t = TreeView1();
    POINT p = point;
    ScreenToClient(t.Handle(), &p);
    if (ui::TTreeNode* node = t.GetNodeAt(p.x, p.y)) node->Select();
    SetFocus(t.Handle());
  };
}


// Puts the item into the tree, runs the kind dialog when asked, and then either removes the node
// or brings its picture, text and selection in line with the item. Returns whether the dialog was
// confirmed, which is always true without a dialog.
bool TRZEditorMain::EditItem(std::unique_ptr<TKeyWordX>& item, ui::TTreeNode* anchor, bool showDialog) {
  if (!item) return false;
  ui::TTreeView& tree = TreeView1();
  bool isNew = false;
  ui::TTreeNode* node = nullptr;
  // Without a dialog nobody names a new item, and a nameless one is in no
  // group: it gets the name a request without the window gives it, made
  // unique in the group it goes into.
  auto nameUnnamed = [&] {
    if (!showDialog && item->Name.empty()) item->SetName(kUnnamedKeyword);
  };
  // Any anchor makes the item new. A group anchor takes it as its first child. Any other keyword
  // moves it into that keyword's group, just before it, and its node is made further down.
  if (anchor) {
    isNew = true;
    std::unique_ptr<TKeyWordX> target = ItemOfNode(anchor);
    if (target && target->GetType() == kTypeGroup) {
      item->SetFolder(target->GetKeyWord());
      nameUnnamed();
      node = tree.AddChildFirst(anchor, item->Name);
    } else if (target) {
      item->SetFolder(target->Folder);
      nameUnnamed();
      item->MoveBefore(target->Name);
    }
  }
  nameUnnamed();
  // With no anchor, an item that already has a name is looked up by its path; a new one finds no
  // node.
  if (!node && !item->Name.empty()) node = FindNode(item->GetKeyWord());
  if (!node) {
    isNew = true;
    // Insert puts the node before the anchor, which matches MoveBefore in the store; without an
    // anchor the node becomes the first top-level node.
    node = anchor ? tree.Insert(anchor, item->Name) : tree.AddChildFirst(nullptr, item->Name);
  }

  bool confirmed = true;
  bool deleted = false;
  if (showDialog) confirmed = EditItemDialog(&zOrderAction_, item, isNew, *manager_, this, &deleted);
  if (confirmed) modified_ = true;

  // A deletion inside the dialog still counts as a change, but only the node is removed here. A
  // cancelled new item is removed from both the store and the tree.
  if (!confirmed && deleted) {
    node->Delete();
    modified_ = true;
    node = nullptr;
  } else if (!confirmed && isNew) {
    item->Delete();
    node->Delete();
    node = nullptr;
  }
  if (node) {
    // The dialog may have changed the kind or the name, so the picture and text are set again. The
    // node's position is then written back into the item.
    const int image = imageSlots_[ImageOfType(item->GetType())];
    node->SetImageIndex(image);
    node->SetSelectedIndex(image);
    if (node->Text() != item->Name) node->SetText(item->Name);
    node->Select();
    item->SetIndex(node->Index());
    if (Visible()) SetFocus(tree.Handle());
  }
  EditorState().Busy = false;
  // Refreshes current_ and the panel from whatever is selected now.
  TreeView1Change(tree.Selected());
  return confirmed;
}

void TRZEditorMain::EditActionExecute() {
  // RunEditAction reads editConfirmed_, so it is cleared before anything can return.
  editConfirmed_ = false;
  if (!current_) return;
  if (EditItem(current_, nullptr, true)) {
    modified_ = true;
    editConfirmed_ = true;
  }
  if (TreeView1().IsEditing()) TreeView1().EndEditing(false);
}

// The item starts with an empty name and empty texts. It is placed relative to the selected node
// only when that node holds a keyword.
void TRZEditorMain::NewItemExecute(int type) {
  TEditorState& state = EditorState();
  std::unique_ptr<TKeyWordX> item = CreateItem(&zOrderAction_, *manager_, std::string(),
                                               dialog_options::AnalyzeShortCut.From(state.Dialogs) != 0, type,
                                               std::string(), std::string());
  // Refused, failed or cancelled in the kind dialog: nothing to place.
  if (!item) return;
  EditItem(item, current_ ? TreeView1().Selected() : nullptr, true);
}

// GroupItem turns the keyword into a group of the same place and comment, and hands back the moved
// keyword. The same node takes the group picture, and a new first child shows the moved keyword.
void TRZEditorMain::ChangeToGroupExecute() {
  ui::TTreeNode* node = TreeView1().Selected();
  if (!node || !current_) return;
  const std::string path = current_->GetKeyWord();
  if (current_->GetType() == kTypeGroup) {
    ShowWarning(&zOrderAction_, "そのキーワードはすでにグループです  " + path);
    return;
  }
  std::unique_ptr<TKeyWordX> moved;
  std::unique_ptr<TKeyWordX> group =
      GroupItem(&zOrderAction_, *manager_, *current_, current_->GetComment(), std::string(), moved);
  if (!group) return;
  const int itemImage = imageSlots_[ImageOfType(moved->GetType())];
  const int groupImage = imageSlots_[ImageOfType(kTypeGroup)];
  node->SetImageIndex(groupImage);
  node->SetSelectedIndex(groupImage);
  ui::TTreeNode* child = TreeView1().AddChildFirst(node, moved->Name);
  child->SetImageIndex(itemImage);
  child->SetSelectedIndex(itemImage);
  current_ = std::move(group);
  FillPanel(current_.get());
  modified_ = true;
}

void TRZEditorMain::FileDropped(const std::string& text) {
  // The store is being read meanwhile.
  if (loading_) return;
  std::string keyword;
  // The target is the selected group itself, or the group of the selected keyword. For example, a
  // keyword in "Tools" gives "Tools/", and nothing selected gives an empty path.
  if (current_) keyword = current_->GetType() == kTypeGroup ? current_->GetKeyWord() : current_->Folder;
  if (!keyword.empty()) keyword += "/";
  TStringIni request;
  request.WriteString("Action", "New");
  request.WriteString("Keyword", keyword);
  request.WriteString("Command", text);
  ExecuteParamAction(request);
}

// The title becomes the name, with invalid characters replaced and shortened by FittingName; the
// title and address also go to CreateItem as the item's two texts.
void TRZEditorMain::URLDropped(const std::string& address, const std::string& title) {
  if (loading_) return;
  TEditorState& state = EditorState();
  // A page's title may be longer than any name can be.
  const std::string name = FittingName(*manager_, "", TKeyWordManager::ReplaceInvalidChars(title));
  std::unique_ptr<TKeyWordX> item = CreateItem(&zOrderAction_, *manager_, name,
                                               dialog_options::AnalyzeShortCut.From(state.Dialogs) != 0, kTypeCommand,
                                               title, address);
  if (!item) return;
  EditItem(item, current_ ? TreeView1().Selected() : nullptr, true);
}

// Returns false when no node has the path.
bool TRZEditorMain::SelectAndShow(const std::string& path) {
  ui::TTreeNode* node = FindNode(path);
  if (!node) return false;
  node->Select();
  node->MakeVisible();
  return true;
}

void TRZEditorMain::ClearSelection() { TreeView1().SetSelected(nullptr); }

bool TRZEditorMain::RunEditAction() {
  EditActionExecute();
  return editConfirmed_;
}

// Returns the new keyword's path, or an empty string when the dialog was cancelled. With nothing
// selected, the node of the item's own group is the anchor, so the item becomes that group's first
// child.
std::string TRZEditorMain::PlaceNewItem(std::unique_ptr<TKeyWordX> item, bool showDialog) {
  ui::TTreeNode* anchor = current_ ? TreeView1().Selected() : nullptr;
  // Without a selection the item stays in its own group.
  if (!anchor && !item->Folder.empty()) anchor = FindNode(item->Folder);
  if (!EditItem(item, anchor, showDialog)) return std::string();
  return item->GetKeyWord();
}

// Empty when no keyword or no node is selected.
std::string TRZEditorMain::SelectedPath() {
  return current_ && TreeView1().Selected() ? current_->GetKeyWord() : std::string();
}

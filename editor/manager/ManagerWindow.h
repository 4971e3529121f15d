// The keyword manager window, over the editor's shared state
// (editor/shared/EditorState.h); the requests it runs are requests/'s.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/system/ProgramWindows.h"
#include "core/text/StringIni.h"
#include "core/text/StringList.h"
#include "editor/shared/DropForm.h"
#include "editor/requests/RequestRunner.h"
#include "editor/shared/EditorState.h"
#include "ui/base/ActionList.h"
#include "ui/base/Event.h"
#include "ui/controls/ImageList.h"
#include "ui/controls/PopupMenu.h"
#include "ui/base/Timer.h"
#include "ui/controls/TreeView.h"

class IShellStarter;
class TFilePaths;
class TKeyWordGroupList;
class TKeyWordManager;
class TKeyWordX;
namespace ui {
class TAction;
class TForm;
class TImage;
class TLabel;
struct TMouseEvent;
struct TContextMenuEvent;
}  // namespace ui

// Makes in `to` (a store over the files as they are now) the changes a
// request made in `from` (the manager window's store): new and changed
// keywords with their data, renames, groups made of items and deletions.
// Keyword references take the ids of `to`. Paths go over as the files have
// them, so a keyword in a group that the window renamed but has not saved
// goes into that group's file. A new or renamed keyword whose name the file
// gives another item there takes, in both stores, the first name free in
// both: name(0), name(1), ... A change whose group was made in `from` and
// has no file yet cannot go over: it stays one of the window's unsaved changes.
struct TReplayResult {
  // A keyword of `from` was renamed to a name free in both.
  bool Renamed = false;
};
TReplayResult ReplayRequestChanges(TKeyWordManager& from, TKeyWordManager& to,
                                   const std::vector<TRequestChange>& changes);

inline constexpr const char* kManagerClassName = program_windows::kManagerClassName;
inline constexpr const char* kManagerCaption = program_windows::kManagerCaption;
// The warning above the keywords whose changes in the window another
// program's removal undid.
inline constexpr char kLostEditsWarning[] = "次のキーワードは他のプログラムが削除したため、変更を保存できません:";
// The question キャンセル asks while the window holds unsaved changes.
inline constexpr char kDiscardQuestion[] = "保存されていない変更があります。保存せずに閉じてもよいですか?";

// wanted moved and sized to lie inside work: no smaller than least (as far as
// work allows), no larger than work.
RECT HeldToWorkArea(const RECT& wanted, const RECT& work, SIZE least);

// Runs one keyword request; true when the window is to come to the front.
using TManagerRequestRunner = std::function<bool(TStringIni& request)>;

// Every keyword as a tree of groups, with the selected keyword's place, kind,
// comment and icon below it. Changes stay in the window's own store until
// Apply or OK.
class TRZEditorMain : public TDropFormLite, private IRequestWindow {
 public:
  // With loadLater the tree stays empty until LoadTree, so that the window
  // can be shown first.
  explicit TRZEditorMain(TManagerRequestRunner runRequest = ExecuteParamAction, bool loadLater = false);
  ~TRZEditorMain() override;

  // Fills the tree from the store (ManagerLoad.cpp). Interactive, it
  // keeps taking messages (what other programs hand over meanwhile waits and
  // runs once the tree is there), shows the window, when the load takes a
  // while with its progress and taking no input until the tree is there.
  void LoadTree(bool interactive);
  bool Loading() const { return loading_; }

  TKeyWordManager& Manager() { return *manager_; }
  TKeyWordX* CurrentItem() const { return current_.get(); }
  bool Modified() const { return modified_; }

  ui::TTreeView& TreeView1() const;
  ui::TLabel& PlaceText() const;
  ui::TLabel& KindText() const;
  ui::TLabel& CommentText() const;
  ui::TImage& ItemIcon() const;
  ui::TAction& ZOrderAction() { return zOrderAction_; }
  ui::TAction& ApplyAction() { return applyAction_; }
  ui::TAction& DeleteAction() { return deleteAction_; }
  ui::TAction& UpNode() { return upNode_; }
  ui::TAction& DownNode() { return downNode_; }
  ui::TAction& ReNameAction() { return reNameAction_; }
  ui::TAction& EditAction() { return editAction_; }
  ui::TAction& NewExAction() { return newExAction_; }
  ui::TAction& NewNormalAction() { return newNormalAction_; }
  ui::TAction& NewFolder() { return newFolder_; }
  ui::TAction& ChangeToGroup() { return changeToGroup_; }
  // Set by the edit action when its dialog was confirmed.
  bool EditConfirmed() const { return editConfirmed_; }
  ui::TAction& CopyNode() { return copyNode_; }
  ui::TAction& CutNode() { return cutNode_; }
  ui::TAction& PasteNode() { return pasteNode_; }
  ui::TAction& SortByName() { return sortByName_; }
  ui::TAction& SortByType() { return sortByType_; }
  ui::TAction& OKAction() { return okAction_; }
  ui::TAction& CancelAction() { return cancelAction_; }
  // The tree's context menu.
  ui::TPopupMenu& TreeMenu() { return treeMenu_; }
  // The node whose keyword Paste copies, or moves; at most one is set.
  ui::TTreeNode* CopiedNode() const { return copied_; }
  ui::TTreeNode* CutNodeMark() const { return cut_; }
  // Help pages are opened through it (the system's shell when none).
  IShellStarter* Shell = nullptr;

  // The node of a keyword path, or none.
  ui::TTreeNode* FindNode(const std::string& path);
  // The image of a node by its keyword's Type.
  static int ImageOfType(int type);

  void TreeView1Change(ui::TTreeNode* node);
  void ApplyActionExecute();
  void DeleteActionExecute();
  void UpNodeExecute();
  void DownNodeExecute();
  void ReNameActionExecute();
  void CopyNodeExecute();
  void CutNodeExecute();
  void PasteNodeExecute();
  void SortByNameExecute();
  void SortByTypeExecute();
  void HelpActionExecute();
  void OKActionExecute();
  void CancelActionExecute();
  void FormResize();

  // Places a new or changed item in the tree and runs its dialog: a new one
  // next to anchor (into it when it is a group), or first at the root
  // without one. False when the dialog was cancelled.
  bool EditItem(std::unique_ptr<TKeyWordX>& item, ui::TTreeNode* anchor, bool showDialog);
  void EditActionExecute();
  void NewItemExecute(int type);
  void ChangeToGroupExecute();
  void FileDropped(const std::string& text);
  void URLDropped(const std::string& address, const std::string& title);

 private:
  // The request routines' view of the window.
  TKeyWordManager& RequestManager() override { return *manager_; }
  ui::TAction* TopMostAction() override { return &zOrderAction_; }
  bool SelectAndShow(const std::string& path) override;
  void ClearSelection() override;
  bool RunEditAction() override;
  void RunDeleteAction() override { DeleteActionExecute(); }
  void RunGroupAction() override { ChangeToGroupExecute(); }
  std::string PlaceNewItem(std::unique_ptr<TKeyWordX> item, bool showDialog) override;
  std::string SelectedPath() override;

  void BindEditActions();
  // The keyword of a node; none for a node without a name (its path would
  // name the group above it).
  std::unique_ptr<TKeyWordX> ItemOfNode(ui::TTreeNode* node);

  void FormCreate();
  void FormClose();
  // The children of node (the root for none) from the group's items, and
  // theirs; pump, when given, runs now and then on the way.
  void BuildSubTree(ui::TTreeNode* node, const std::string& groupPath,
                    const std::function<void(size_t done)>& pump = nullptr);
  void ShowLoadProgress(size_t done, size_t total);
  // The group's items; with pump, a large group file is read aside while the
  // window keeps taking messages.
  TKeyWordGroupList* ReadGroupItems(const std::string& groupPath, const std::function<void(size_t done)>& pump);
  void LoadImages();
  void ApplyPlacement();
  void FillPanel(TKeyWordX* item);
  // What another program hands the window (ManagerHandOver.cpp); false
  // when it is not taken (the window is closing).
  bool CopyData(const COPYDATASTRUCT* data);
  // Runs a handed-over request now, or keeps it until the window is free of
  // the request at hand, a dialog, a box or a save.
  void TakeRequest(const std::string& text);
  bool FreeForRequests() const;
  void RunWaitingRequest();
  // At the close: what was taken and not run yet runs before the window goes.
  void RunWaitingRequestsNow();
  void RunRequest(const std::string& text);
  // A request of another program: run, and what it changed saved at once
  // without the window's own unsaved changes.
  void RunHandedRequest(const std::string& text);
  void SaveHandedChanges(const std::vector<TRequestChange>& changes, bool hadChanges);
  // Takes what other programs saved since the store last looked, the
  // window's unsaved changes on top, into the store and the tree; false when
  // nothing changed or the window cannot take it now.
  bool TakeOthersSaves();
  // Brings the nodes of each group whose items another program's save
  // changed (as the store took it in) to the store's items (ManagerFollow.cpp).
  void FollowChangedGroups();
  // The children of parent (the root for none) made the group's items: nodes
  // that stay keep their state, the others come, move or go.
  void FollowGroup(ui::TTreeNode* parent, const std::string& path);
  // Tells the user which of the window's changes another program's removal
  // of their keyword (or its group) undid.
  void TellLostEdits();
  void ZOrderChange();
  void ActionList1Update();
  void TestRun();
  void TreeView1Edited(ui::TTreeNode* node, std::string& text, bool& accept);
  bool HasItem() const { return TreeView1().Selected() && current_; }

  // Copy, cut, paste, drags, sorts and the tree's menu (ManagerTree.cpp).
  void SetUpTreeOperations();
  void BindButton(const char* name, ui::TAction& action);
  void BuildTreeMenu();
  void TreeMenuPopup();
  void TreeView1MouseDown(ui::TMouseEvent& e);
  void TreeView1ContextPopup(ui::TContextMenuEvent& e);
  void TreeView1StartDrag(ui::TTreeNode* node);
  void TreeView1DragOver(ui::TTreeNode* source, ui::TTreeNode* target);
  void TreeView1DragDrop(ui::TTreeNode* source, ui::TTreeNode* target);
  // Moves the keyword of source to target as a drop does; false when nothing moved.
  bool MoveNodeTo(ui::TTreeNode* source, ui::TTreeNode* target);
  void PasteCopy(ui::TTreeNode* target);
  // Whether the item may go (or a copy of it, with copy) into the group;
  // false after a warning.
  bool Fits(TKeyWordX& item, const std::string& group, bool copy);
  bool CanPaste() const;
  void SortSelected(int mode);
  // Builds the children of node (the whole tree for none) anew from the store,
  // keeping what was expanded, selected, copied or cut.
  void RebuildChildren(ui::TTreeNode* node);
  // A node that goes takes its marks with it.
  void TreeView1Deletion(ui::TTreeNode* node);

  TManagerRequestRunner runRequest_;
  std::deque<std::string> waitingRequests_;
  ui::TTimer waitingTimer_{100};
  bool runningRequest_ = false;
  // From the creation until the tree is filled; a close asked meanwhile
  // waits for the end of it.
  bool loading_ = true;
  bool closeAfterLoad_ = false;
  bool frontAfterLoad_ = false;
  // While a save lets messages through, and from the close on.
  bool saving_ = false;
  bool closing_ = false;
  std::unique_ptr<TKeyWordManager> manager_;
  std::unique_ptr<TKeyWordX> current_;
  bool modified_ = false;
  bool editConfirmed_ = false;
  ui::TImageList images_{16, 16};
  // The list index of each type image, -1 for a file that could not be loaded.
  std::array<int, 4> imageSlots_{-1, -1, -1, -1};
  ui::TActionList actions_{*this};
  ui::TAction okAction_{"OK"};
  ui::TAction cancelAction_{"キャンセル"};
  ui::TAction applyAction_{"適用(&A)"};
  ui::TAction zOrderAction_{""};
  ui::TAction deleteAction_{"削除"};
  ui::TAction upNode_{"↑上へ", static_cast<WORD>(VK_UP | 0x8000)};
  ui::TAction downNode_{"↓下へ", static_cast<WORD>(VK_DOWN | 0x8000)};
  ui::TAction reNameAction_{"名前の変更", VK_F2};
  ui::TAction helpAction_{"?", VK_F1};
  ui::TAction editAction_{"編集", static_cast<WORD>(VK_RETURN | 0x8000)};
  ui::TAction newExAction_{"新規作成", static_cast<WORD>('N' | 0x4000)};
  ui::TAction newNormalAction_{"新規(通常コマンド)"};
  ui::TAction newFolder_{"フォルダ"};
  ui::TAction changeToGroup_{"グループ化"};
  ui::TAction copyNode_{"コピー"};
  ui::TAction cutNode_{"切り取り"};
  ui::TAction pasteNode_{"貼り付け"};
  ui::TAction sortByName_{"ABC順に並び替え"};
  ui::TAction sortByType_{"種類順に並び替え"};
  ui::TTreeNode* copied_ = nullptr;
  ui::TTreeNode* cut_ = nullptr;
  ui::TTreeNode* dragged_ = nullptr;
  ui::TPopupMenu treeMenu_;
  // Each menu entry with the action it runs, for the states at popup.
  std::vector<std::pair<ui::TMenuItem*, ui::TAction*>> menuActions_;
  std::vector<ui::TConnection> buttonLinks_;
};


/*
 * Runs one keyword request read from a TStringIni. TRequestRun first picks a manager: the
 * caller's, the open window's, or one it creates. It then reads Command, Action and Keyword, sends
 * the request to a single action routine, and lets Finish decide whether to save. With a window
 * open, the routines act through IRequestWindow and record each change in state_.RequestChanges
 * for the window to save. Without a window, they run their own dialogs on the manager and set
 * changed_, and Finish saves through SaveAndNotify and fills OldItem and NewItem for the reload
 * notice.
 */
#include "editor/requests/RequestRunner.h"

#include <windows.h>

#include "core/expand/ExpandEnvStrings.h"
#include "core/files/FileIO.h"
#include "core/keywords/KeyWordX.h"
#include "core/log/Debug_Unit.h"
#include "core/settings/SettingKeys.h"
#include "core/text/Sjis.h"
#include "editor/bulk/FileListDialog.h"
#include "editor/bulk/ProgressDialog.h"
#include "editor/commands/PriorityDialog.h"
#include "editor/requests/DeleteItem.h"
#include "editor/requests/KindDialogs.h"
#include "editor/requests/NewItems.h"
#include "editor/requests/RequestBoxes.h"
#include "editor/requests/SaveAndNotify.h"
#include "editor/shared/EditorState.h"

namespace {

// Cuts at most one trailing backslash, so "g\\" becomes "g" and "g\\\\" keeps one backslash.
std::string CutTrailingBackslash(std::string keyword) {
  if (sjis::EndsWithChar(keyword, '\\')) keyword.pop_back();
  return keyword;
}

// Removes only one trailing CRLF: "a\r\n" becomes "a", while "a\r\n\r\n" keeps one CRLF and a lone
// "\n" stays.
std::string CutTrailingLineBreak(std::string text) {
  if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) text.resize(text.size() - 2);
  return text;
}

// GetAsyncKeyState sets its top bit, making the value negative, while the key is down at the
// moment of the call.
bool ShiftHeld() { return GetAsyncKeyState(VK_SHIFT) < 0; }

}  // namespace

namespace {

// The request in hand and what it has done so far.
class TRequestRun {
 public:
  // The manager is chosen in this order: the one passed in, then the open window's, then a new
  // store built from the editor's item and main folders.
  TRequestRun(TStringIni& request, TKeyWordManager* manager) : request_(request), state_(EditorState()) {
    window_ = state_.Window;
    if (manager) {
      manager_ = manager;
    } else if (window_) {
      manager_ = &window_->RequestManager();
    } else {
      // own_ holds the created store alive for this run only; Finish releases it after saving.
      own_ = std::make_unique<TKeyWordManager>(state_.ItemsDir, state_.MainDir);
      manager_ = own_.get();
    }
    // Without a window, topMost_ stays null, so the boxes leave no window's top-most state alone.
    topMost_ = window_ ? window_->TopMostAction() : nullptr;
  }

  bool Run();

 private:
  void ChangeToGroup();
  void Select();
  void Edit();
  void NewBulk();
  void New();
  void Delete();
  bool Finish();
  void NotFound() { ShowWarning(topMost_, "該当するキーワードはありません  " + keyword_); }
  // A change made in the window's store, for the window to save when another
  // program handed the request over.
  void Changed(const std::string& oldPath, const std::string& newPath) {
    std::optional<std::string> onDisk;
    // Only a change whose old path matches the request's keyword (in any case) carries
    // keywordOnDisk_; every other change carries none.
    if (!oldPath.empty() && sjis::EqualsIgnoreCase(oldPath, keyword_)) onDisk = keywordOnDisk_;
    state_.RequestChanges.push_back({oldPath, newPath, onDisk});
  }
  int DialogsValue(const TNumberOption& option) const { return option.From(state_.Dialogs); }

  TStringIni& request_;
  TEditorState& state_;
  IRequestWindow* window_ = nullptr;
  std::unique_ptr<TKeyWordManager> own_;
  TKeyWordManager* manager_ = nullptr;
  ui::TAction* topMost_ = nullptr;
  std::string keyword_;
  // Where the request's keyword is in the files before the request changes it.
  std::optional<std::string> keywordOnDisk_;
  std::string command_;
  // Set by the no-window routines when the store changed; Finish saves only when it is true.
  bool changed_ = false;
  // Finish returns this unless it saves, in which case the Shift key decides instead.
  bool result_ = false;
};

bool TRequestRun::Run() {
  command_ = request_.ReadString("Command", "");
  const std::string action = request_.ReadString("Action", "");
  keyword_ = CutTrailingBackslash(request_.ReadString("Keyword", ""));
  state_.OldItem = state_.NewItem = keyword_;
  // The line break is cut after reading so that a single path ending in CRLF goes to New, not
  // NewBulk: "a\r\n" becomes "a", while "a\r\nb" still holds "\n".
  command_ = CutTrailingLineBreak(command_);
  // keywordOnDisk_ is only taken with a window and for a keyword that names an existing item.
  if (window_ && NamesKeyword(keyword_) && manager_->Exists(keyword_)) keywordOnDisk_ = manager_->PathOnDisk(keyword_);

  std::string act = action;
  // RegistActive turns into New. The command comes from %ActiveExe%, and the comment is written
  // into the request so that New reads it as Comment.
  if (sjis::EqualsIgnoreCase(action, "RegistActive")) {
    command_ = ExpandEnvStringsText("%ActiveExe%");
    request_.WriteString("Comment", ExpandEnvStringsText("%ActiveTitle%"));
    act = "New";
  }
  if (sjis::EqualsIgnoreCase(act, "ChangeToGroup")) {
    ChangeToGroup();
  } else if (sjis::EqualsIgnoreCase(act, "Select")) {
    Select();
  } else if (sjis::EqualsIgnoreCase(act, "Edit")) {
    Edit();
  } else if (sjis::EqualsIgnoreCase(act, "New")) {
    if (sjis::Contains(command_, "\n")) NewBulk();
    else New();
  } else if (sjis::EqualsIgnoreCase(act, "Delete")) {
    Delete();
  }
  return Finish();
}

void TRequestRun::ChangeToGroup() {
  if (window_) {
    // An empty keyword changes nothing but returns true, so the window comes to the front.
    if (keyword_.empty()) {
      result_ = true;
      return;
    }
    if (!window_->SelectAndShow(keyword_)) return NotFound();
    std::unique_ptr<TKeyWordX> before = manager_->FindKeyWord(keyword_);
    // RunGroupAction reports nothing, so a change is recorded only when the item was not a group
    // before and is one afterwards.
    const bool wasGroup = before && before->GetType() == kTypeGroup;
    window_->RunGroupAction();
    std::unique_ptr<TKeyWordX> after = manager_->FindKeyWord(keyword_);
    if (!wasGroup && after && after->GetType() == kTypeGroup) Changed(keyword_, keyword_);
    return;
  }
  std::unique_ptr<TKeyWordX> item = manager_->FindKeyWord(keyword_);
  if (!item) return NotFound();
  if (item->GetType() == kTypeGroup) {
    ShowWarning(topMost_, "そのキーワードはすでにグループです  " + keyword_);
    return;
  }
  // Position, folder and name are kept so that a cancelled dialog can rebuild the item as it was.
  const int position = item->GetIndex();
  const std::string folder = item->Folder;
  const std::string name = item->Name;
  std::unique_ptr<TKeyWordX> moved;
  // A group whatever the request's Type says: anything else would leave the
  // item below a keyword that holds no members.
  std::unique_ptr<TKeyWordX> group =
      GroupItem(topMost_, *manager_, *item, request_.ReadString("Comment", item->GetComment()), command_, moved);
  if (!group) return;
  bool deleted = false;
  // On confirm, NewItem names the moved item inside the new group, not the group itself.
  if (EditItemDialog(topMost_, group, false, *manager_, nullptr, &deleted)) {
    state_.NewItem = moved->GetKeyWord();
    changed_ = true;
    return;
  }
  if (deleted) {
    // The dialog took the group (and the item in it) away itself.
    state_.NewItem.clear();
    changed_ = true;
    return;
  }
  // On cancel, the grouping is undone: the item goes back to its folder and position, the group is
  // deleted, and the name is restored. changed_ stays false, so nothing is saved.
  moved->SetFolder(folder);
  moved->SetIndex(position);
  group->Delete();
  moved->SetName(name);
}

void TRequestRun::Select() {
  if (window_) {
    // With a window, an empty keyword clears the selection; result_ stays false.
    if (keyword_.empty()) {
      window_->ClearSelection();
      return;
    }
    if (!window_->SelectAndShow(keyword_)) NotFound();
    return;
  }
  if (keyword_.empty()) {
    result_ = true;
    return;
  }
  if (!manager_->Exists(keyword_)) return NotFound();
  // Without a window, the keyword is left in state_.SelectKeyword and result_ is true, so the
  // window opens on it.
  state_.SelectKeyword = keyword_;
  result_ = true;
}

void TRequestRun::Edit() {
  if (keyword_.empty()) {
    result_ = true;
    return;
  }
  std::unique_ptr<TKeyWordX> item = manager_->FindKeyWord(keyword_);
  if (!item) return NotFound();
  const bool hasCommand = !command_.empty();
  if (window_) {
    window_->SelectAndShow(keyword_);
    // The item's lines are copied before the request's command is applied, so that a cancelled
    // dialog can put them back.
    TStringList kept;
    if (item->Data()) kept = item->Data()->Lines;
    if (hasCommand) {
      item->SetCommand(command_);
      item->SetIcon(command_);
      // A file command sets dir to its folder, e.g. "C:\x\a.exe" gives "C:\x". A folder command
      // sets dir to itself.
      if (fileio::FileExists(command_))
        item->Data()->WriteString("dir", sjis::ExcludeTrailingPathDelimiter(sjis::ExtractFilePath(command_)));
      else if (fileio::DirectoryExists(command_))
        item->Data()->WriteString("dir", command_);
    }
    if (window_->RunEditAction()) {
      // A confirmed edit records the old keyword and the path the window now selects, which may be
      // a renamed one.
      Changed(item->GetKeyWord(), window_->SelectedPath());
    } else if (std::unique_ptr<TKeyWordX> still = manager_->FindKeyWord(keyword_); still && still->Data()) {
      // The dialog may have deleted the item: only a live one gets its lines back.
      still->Data()->Lines = kept;
    } else if (!still) {
      // The item is gone after a cancelled dialog, so the change is recorded as a deletion.
      Changed(item->GetKeyWord(), std::string());
    }
    window_->SelectAndShow(keyword_);
    return;
  }
  state_.NewItem = item->GetKeyWord();
  // The command a request brings is kept only when the dialog is confirmed.
  TStringList kept;
  if (item->Data()) kept = item->Data()->Lines;
  if (hasCommand) {
    item->SetCommand(command_);
    item->SetIcon(command_);
  }
  bool deleted = false;
  // hasCommand is passed as the dialog's flag, telling it the item carries a command from the
  // request.
  const bool confirmed = EditItemDialog(topMost_, item, hasCommand, *manager_, nullptr, &deleted);
  if (deleted) {
    state_.NewItem.clear();
  } else {
    if (!confirmed && item->Data()) item->Data()->Lines = kept;
    state_.NewItem = item->GetKeyWord();
  }
  // changed_ is set even on cancel, so Finish saves whatever state the dialog left.
  changed_ = true;
}

void TRequestRun::NewBulk() {
  TStringList lines;
  lines.SetText(command_);
  TStringList paths;
  // Empty lines are dropped, so "a\r\n\r\nb" gives two paths.
  for (const std::string& line : lines)
    if (!line.empty()) paths.Add(line);
  bool go = false;
  {
    TFileListDialog list(nullptr, state_.Dialogs);
    try {
      go = list.Execute(paths, request_.Lines) && !paths.Empty();
    } catch (...) {
      // Counted as cancelled; the window's unsaved changes stay.
      LogSwallowed("URZEditorMain.NewBulk");
      go = false;
    }
  }
  if (!go) return;
  // EnableSave is 0 while the progress dialog runs the per-path requests, then 1 again. Finish
  // saves only when it reads 1, and changed_ makes this run's own Finish do the save.
  request_.WriteInteger("EnableSave", 0);
  TProgressDialog progress(nullptr, [](TStringList& lines, TKeyWordManager& manager) {
    TStringIni one;
    one.Lines = lines;
    ExecuteParamActionEx(one, &manager);
  });
  progress.Execute(paths, request_.Lines, *manager_);
  request_.WriteInteger("EnableSave", 1);
  changed_ = true;
}

void TRequestRun::New() {
  // The request's AnalyzeShortCut and Type override the dialog settings. A missing Type asks the
  // user for the kind.
  const bool analyze = request_.ReadBool("AnalyzeShortCut", DialogsValue(dialog_options::AnalyzeShortCut) != 0);
  std::unique_ptr<TKeyWordX> item =
      CreateItem(topMost_, *manager_, keyword_, analyze, request_.ReadInteger("Type", kTypeAskKind),
                 request_.ReadString("Comment", ""), command_);
  if (!item) return;
  // The dialog runs only when both the request's ShowDialog (true by default) and the
  // ShowDialogWhenRegist setting allow it.
  const bool show = request_.ReadBool("ShowDialog", true) && DialogsValue(dialog_options::ShowDialogWhenRegist) != 0;
  if (window_) {
    const std::string placed = window_->PlaceNewItem(std::move(item), show);
    // An empty path means the window's dialog was cancelled, so no change is recorded.
    if (!placed.empty()) Changed(std::string(), placed);
    return;
  }
  if (!show) {
    // Without a dialog, the item is named kUnnamedKeyword if nameless and takes the default
    // priority.
    if (item->Name.empty()) item->SetName(kUnnamedKeyword);
    item->SetIndex(DialogsValue(dialog_options::DefaultPriority));
    state_.NewItem = item->GetKeyWord();
    changed_ = true;
    return;
  }
  bool deleted = false;
  if (!EditItemDialog(topMost_, item, true, *manager_, nullptr, &deleted)) {
    // A cancelled dialog removes the item unless the dialog deleted it itself. Only that deletion
    // counts as a change to save.
    if (!deleted) item->Delete();
    state_.NewItem.clear();
    changed_ = deleted;
    return;
  }
  changed_ = true;
  int position = DialogsValue(dialog_options::DefaultPriority);
  // With SelectPriority set to 1, the user picks the position. Cancelling that removes the item
  // and leaves nothing to save.
  if (DialogsValue(dialog_options::SelectPriority) == 1) {
    TSelectPriority priority(nullptr);
    if (!priority.Execute(topMost_, *item, *manager_)) {
      item->Delete();
      state_.NewItem.clear();
      changed_ = false;
      return;
    }
    position = priority.ChosenIndex();
  }
  item->SetIndex(position);
  state_.NewItem = item->GetKeyWord();
}

void TRequestRun::Delete() {
  if (window_) {
    // The tree finds "g/" as g; a path without a name names no keyword to delete.
    if (!NamesKeyword(keyword_) || !window_->SelectAndShow(keyword_)) return NotFound();
    const std::string path = window_->SelectedPath();
    window_->RunDeleteAction();
    // A change is recorded only when the path is gone afterwards, since the window's delete may
    // have been cancelled.
    if (!path.empty() && !manager_->Exists(path)) Changed(path, std::string());
    state_.NewItem.clear();
    return;
  }
  if (DeleteItemConfirm(topMost_, *manager_, keyword_)) {
    state_.NewItem.clear();
    changed_ = true;
  }
}

bool TRequestRun::Finish() {
  // Saving needs no window, a change, and EnableSave at 1. Otherwise OldItem and NewItem become
  // "%All".
  if (!window_ && changed_ && request_.ReadInteger("EnableSave", 1) == 1) {
    // No window keeps the change: the user may try the save again.
    SaveAndNotify(*manager_, true);
    own_.reset();
    SendIngMessage(false);
    // After a save, the window opens only if Shift is held at that moment.
    result_ = ShiftHeld();
  } else {
    state_.OldItem = state_.NewItem = "%All";
  }
  return result_;
}

}  // namespace

bool ExecuteParamActionEx(TStringIni& request, TKeyWordManager* manager) {
  TRequestRun run(request, manager);
  return run.Run();
}

bool ExecuteParamAction(TStringIni& request) { return ExecuteParamActionEx(request, nullptr); }

bool IsRequestAction(const std::string& action) {
  // Matches the six actions in any case, RegistActive included.
  for (const char* known : {"ChangeToGroup", "Select", "Edit", "New", "Delete", "RegistActive"})
    if (sjis::EqualsIgnoreCase(action, known)) return true;
  return false;
}


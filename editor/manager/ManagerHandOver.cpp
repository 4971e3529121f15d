// The keyword manager window and the other programs: what later starts of
// the editor hand it runs when the window is free for it (never inside a
// save, a dialog or a box of its own, never after the close began), the
// sender learns at once that it was taken, and what such a request changed is
// saved at once, without the window's own unsaved changes.
#include <windows.h>

#include "core/keywords/KeyWordX.h"
#include "core/log/Debug_Unit.h"
#include "core/system/OSUtils.h"
#include "core/system/ScopeGuard.h"
#include "core/text/Sjis.h"
#include "editor/manager/ManagerWindow.h"
#include "editor/requests/DeleteItem.h"
#include "editor/requests/NewItems.h"
#include "editor/requests/RequestBoxes.h"
#include "editor/requests/SaveAndNotify.h"
#include "editor/shared/EditorState.h"
#include "ui/exchange/CopyData.h"

bool TRZEditorMain::CopyData(const COPYDATASTRUCT* data) {
  // A window on its way out takes nothing: the sender waits for this
  // program's end and then runs the request itself.
  if (closing_) return false;
  std::string text;
  if (!ui::CopyDataText(data, text)) {
    // A window shown now would take input on a tree still being filled.
    if (loading_) {
      frontAfterLoad_ = true;
      return true;
    }
    Show();
    ForceForegroundWindow(Handle());
    return true;
  }
  // Another program saved (the window is listed in notify.txt).
  if (text.rfind("/ReLoad", 0) == 0) {
    // Else at the next request or save.
    if (FreeForRequests()) TakeOthersSaves();
    return true;
  }
  TakeRequest(text);
  return true;
}

bool TRZEditorMain::FreeForRequests() const {
  // A box or a dialog over the window disables it; a name being typed into
  // the tree is the user's.
  return !loading_ && !runningRequest_ && !saving_ && !closing_ && !EditorState().Busy && IsWindowEnabled(Handle()) &&
         !TreeView1().IsEditing();
}

void TRZEditorMain::TakeRequest(const std::string& text) {
  if (!FreeForRequests() || !waitingRequests_.empty()) {
    waitingRequests_.push_back(text);
    waitingTimer_.OnTimer = [this] { RunWaitingRequest(); };
    waitingTimer_.SetEnabled(true);
    return;
  }
  // Its dialog may stay open a long time: the sender is told now.
  ReplyMessage(TRUE);
  RunHandedRequest(text);
}

void TRZEditorMain::RunWaitingRequest() {
  if (!FreeForRequests()) return;
  if (waitingRequests_.empty()) {
    waitingTimer_.SetEnabled(false);
    return;
  }
  const std::string text = std::move(waitingRequests_.front());
  waitingRequests_.pop_front();
  RunHandedRequest(text);
}

void TRZEditorMain::RunWaitingRequestsNow() {
  waitingTimer_.SetEnabled(false);
  while (!waitingRequests_.empty()) {
    const std::string text = std::move(waitingRequests_.front());
    waitingRequests_.pop_front();
    RunHandedRequest(text);
  }
}

void TRZEditorMain::RunRequest(const std::string& text) {
  TStringIni request;
  request.Lines.SetText(text);
  bool front = false;
  {
    runningRequest_ = true;
    auto done = core::ScopeExit([this] { runningRequest_ = false; });
    front = runRequest_ && runRequest_(request);
  }
  if (front) {
    Show();
    ForceForegroundWindow(Handle());
  }
}

bool TRZEditorMain::TakeOthersSaves() {
  // A label being typed holds a node the change could take away; what the
  // store took in meanwhile waits in it for the next look.
  if (saving_ || closing_ || TreeView1().IsEditing()) return false;
  const bool changed = manager_->Refresh();
  FollowChangedGroups();
  TellLostEdits();
  return changed;
}

void TRZEditorMain::TellLostEdits() {
  const std::vector<std::string> lost = manager_->TakeLostEdits();
  if (lost.empty()) return;
  std::string text = kLostEditsWarning;
  for (const std::string& path : lost) text += "\r\n    " + path;
  ShowWarning(&zOrderAction_, text);
}

void TRZEditorMain::RunHandedRequest(const std::string& text) {
  TEditorState& state = EditorState();
  // The request names keywords as the files have them now.
  TakeOthersSaves();
  const bool hadChanges = modified_;
  state.RequestChanges.clear();
  RunRequest(text);
  const std::vector<TRequestChange> changes = std::move(state.RequestChanges);
  state.RequestChanges.clear();
  TStringIni request;
  request.Lines.SetText(text);
  // A request that asks not to be saved stays one of the window's changes.
  if (changes.empty() || request.ReadInteger("EnableSave", 1) != 1) return;
  SaveHandedChanges(changes, hadChanges);
  // What another program saved while this save waited for the folder.
  TakeOthersSaves();
  // As after a request run without the window: a visible launcher takes the focus back.
  SendIngMessage(false);
}

void TRZEditorMain::SaveHandedChanges(const std::vector<TRequestChange>& changes, bool hadChanges) {
  saving_ = true;
  auto done = core::ScopeExit([this] { saving_ = false; });
  if (!hadChanges) {
    // Nothing else is unsaved: the store is saved as it is. A change made
    // while the save lets messages through marks the window again; one that
    // could not be saved stays for Apply.
    modified_ = false;
    if (!SaveAndNotify(*manager_)) modified_ = true;
    return;
  }
  // The window's own changes stay unsaved: the request's alone go onto the
  // files as they are now, through a store of their own. Whatever does not
  // get there stays in the window's store, saved with Apply.
  TEditorState& state = EditorState();
  TKeyWordManager store(state.ItemsDir, state.MainDir);
  TReplayResult replayed;
  try {
    replayed = ReplayRequestChanges(*manager_, store, changes);
  } catch (...) {
    // What was written into the store so far is saved below.
    LogSwallowed("URZEditorMain.SaveHandedChanges");
  }
  if (replayed.Renamed) RebuildChildren(nullptr);
  SaveAndNotify(store);
}

namespace {

// The item's data lines; referring values go over as the names they stand
// for and take the ids of the other store.
void CopyItemData(TKeyWordX& from, TKeyWordX& to) {
  if (!from.Data() || !to.Data()) return;
  TStringIni& data = *to.Data();
  data.Lines = from.Data()->Lines;
  to.TypeCache = -1;
  to.UseKeywordCache = -1;
  if (from.GetType() == kTypeTemp) return;
  const int bits = from.GetUseKeyWord();
  const std::pair<const char*, int> referring[] = {{"Command", kUseKeyWordInPaths},
                                                    {"Icon", kUseKeyWordInPaths},
                                                    {"Dir", kUseKeyWordInPaths},
                                                    {"Param", kUseKeyWordInParam}};
  for (const auto& [key, bit] : referring) {
    if (!(bits & bit)) continue;
    const std::string stored = from.Data()->ReadString(key, "");
    if (!stored.empty()) data.WriteString(key, to.Manager->EncodeKeyWordIDs(from.Manager->DecodeKeyWordIDs(stored)));
  }
}

bool GroupExists(TKeyWordManager& store, const std::string& folder) {
  return folder.empty() || store.Exists(folder);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = sjis::FindLastChar(path, '/');
  return slash == sjis::npos ? std::string() : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const size_t slash = sjis::FindLastChar(path, '/');
  return slash == sjis::npos ? path : path.substr(slash + 1);
}

// Whether the files' group gives the name to an item other than the one at mine.
bool TakenThere(TKeyWordManager& to, const std::string& folder, const std::string& name, const std::string& mine) {
  std::unique_ptr<TKeyWordX> there = to.FindKeyWord(JoinPath(folder, name));
  return there && !(!mine.empty() && sjis::EqualsIgnoreCase(there->GetKeyWord(), mine));
}

// The item's name when the files' group (folder in to) leaves it free, else
// the first of name(0), name(1), ... free there and in the item's own group.
std::string NameFreeInBoth(TKeyWordManager& from, TKeyWordX& item, TKeyWordManager& to, const std::string& folder,
                           const std::string& mine) {
  if (!TakenThere(to, folder, item.Name, mine)) return item.Name;
  for (int k = 0;; ++k) {
    const std::string name = item.Name + "(" + sjis::IntToStr(k) + ")";
    if (!TakenThere(to, folder, name, mine) && !from.Exists(JoinPath(item.Folder, name))) return name;
  }
}

}  // namespace

TReplayResult ReplayRequestChanges(TKeyWordManager& from, TKeyWordManager& to,
                                   const std::vector<TRequestChange>& changes) {
  TReplayResult result;
  for (const TRequestChange& c : changes) {
    std::optional<std::string> oldOnDisk;
    if (!c.OldPath.empty()) oldOnDisk = c.OldOnDisk ? c.OldOnDisk : from.PathOnDisk(c.OldPath);
    std::unique_ptr<TKeyWordX> target = oldOnDisk && NamesKeyword(*oldOnDisk) ? to.FindKeyWord(*oldOnDisk) : nullptr;
    if (c.NewPath.empty()) {
      if (target) target->Delete();
      continue;
    }
    std::unique_ptr<TKeyWordX> source = from.FindKeyWord(c.NewPath);
    if (!source) continue;
    const std::optional<std::string> folder = from.GroupOnDisk(source->Folder);
    if (!folder || !GroupExists(to, *folder)) {
      DebugOut().Write("URZEditorMain.ReplayRequestChanges: no group ").Write(source->Folder).WriteLn();
      continue;
    }
    if (target && source->GetType() == kTypeGroup && target->GetType() != kTypeGroup) {
      // Made a group of itself: the same steps here, so that the item's id
      // follows it into the group.
      std::unique_ptr<TKeyWordX> inside = from.FindKeyWord(c.NewPath + "/" + source->Name);
      std::unique_ptr<TKeyWordX> moved;
      target = GroupItem(nullptr, to, *target, source->GetComment(), std::string(), moved);
      if (moved && inside) CopyItemData(*inside, *moved);
    }
    // The files keep their name and group for the item unless the request
    // gave it new ones: the window's unsaved renames and moves stay its own.
    const bool named = !target || NameOf(c.OldPath) != source->Name;
    const bool moved = target && !sjis::EqualsIgnoreCase(FolderOf(c.OldPath), source->Folder);
    if (named) {
      const std::string name = NameFreeInBoth(from, *source, to, *folder, target ? target->GetKeyWord() : "");
      if (name != source->Name) {
        source->SetName(name);
        result.Renamed = true;
      }
    }
    if (!target) {
      target = to.NewKeyWord(source->Name, *folder, source->GetType());
      if (!target) continue;
    } else {
      if (moved && !sjis::EqualsIgnoreCase(target->Folder, *folder)) target->SetFolder(*folder);
      if (named && target->Name != source->Name) target->SetName(source->Name);
    }
    CopyItemData(*source, *target);
    target->SetIndex(source->GetIndex());
  }
  return result;
}

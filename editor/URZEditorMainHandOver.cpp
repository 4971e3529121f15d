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
#include "editor/URZEditorMain.h"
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

void TRZEditorMain::RunHandedRequest(const std::string& text) {
  TEditorState& state = EditorState();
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
  // As after a request run without the window: a visible launcher takes the focus back.
  SendIngMessage(false);
}

void TRZEditorMain::SaveHandedChanges(const std::vector<TRequestChange>& changes, bool hadChanges) {
  saving_ = true;
  auto done = core::ScopeExit([this] { saving_ = false; });
  if (!hadChanges) {
    // Nothing else is unsaved: the store is saved as it is. A change made
    // while the save lets messages through marks the window again.
    modified_ = false;
    SaveAndNotify(*manager_);
    return;
  }
  // The window's own changes stay unsaved: the request's alone go onto the
  // files as they are now, through a store of their own.
  TEditorState& state = EditorState();
  TKeyWordManager store(state.ItemsDir, state.MainDir);
  try {
    ReplayRequestChanges(*manager_, store, changes);
  } catch (...) {
    // What was written into the store so far is saved below.
    LogSwallowed("URZEditorMain.SaveHandedChanges");
  }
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
  const std::pair<const char*, int> referring[] = {{"Command", 1}, {"Icon", 1}, {"Dir", 1}, {"Param", 4}};
  for (const auto& [key, bit] : referring) {
    if (!(bits & bit)) continue;
    const std::string stored = from.Data()->ReadString(key, "");
    if (!stored.empty()) data.WriteString(key, to.Manager->EncodeKeyWordIDs(from.Manager->DecodeKeyWordIDs(stored)));
  }
}

bool GroupExists(TKeyWordManager& store, const std::string& folder) {
  return folder.empty() || store.Exists(folder);
}

}  // namespace

void ReplayRequestChanges(TKeyWordManager& from, TKeyWordManager& to, const std::vector<TRequestChange>& changes) {
  for (const TRequestChange& c : changes) {
    if (c.NewPath.empty()) {
      if (std::unique_ptr<TKeyWordX> gone = NamesKeyword(c.OldPath) ? to.FindKeyWord(c.OldPath) : nullptr) gone->Delete();
      continue;
    }
    std::unique_ptr<TKeyWordX> source = from.FindKeyWord(c.NewPath);
    if (!source) continue;
    std::unique_ptr<TKeyWordX> target = c.OldPath.empty() ? nullptr : to.FindKeyWord(c.OldPath);
    if (target && source->GetType() == kTypeGroup && target->GetType() != kTypeGroup) {
      // Made a group of itself: the same steps here, so that the item's id
      // follows it into the group.
      std::unique_ptr<TKeyWordX> inside = from.FindKeyWord(c.NewPath + "/" + target->Name);
      std::unique_ptr<TKeyWordX> moved;
      target = GroupItem(nullptr, to, *target, source->GetComment(), std::string(), moved);
      if (moved && inside) CopyItemData(*inside, *moved);
    }
    if (!GroupExists(to, source->Folder)) {
      DebugOut().Write("URZEditorMain.ReplayRequestChanges: no group ").Write(source->Folder).WriteLn();
      continue;
    }
    if (!target) {
      target = to.NewKeyWord(source->Name, source->Folder, source->GetType());
      if (!target) continue;
    } else {
      if (!sjis::EqualsIgnoreCase(target->Folder, source->Folder)) target->SetFolder(source->Folder);
      if (target->Name != source->Name) target->SetName(source->Name);
    }
    CopyItemData(*source, *target);
    target->SetIndex(source->GetIndex());
  }
}

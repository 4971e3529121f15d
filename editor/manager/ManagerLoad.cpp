// The keyword manager's tree filled from the store: in one pass with the
// control's drawing held, and on a shown window with its progress and the
// message queue served every few tens of milliseconds, so that the window
// paints and later starts hand their requests over while a large store loads.
#include <windows.h>

#include <atomic>
#include <exception>
#include <string>
#include <thread>

#include "core/keywords/KeyWordFile.h"
#include "core/keywords/KeyWordX.h"
#include "core/log/Debug_Unit.h"
#include "core/system/OSUtils.h"
#include "core/system/ScopeGuard.h"
#include "editor/manager/ManagerWindow.h"
#include "editor/shared/EditorState.h"
#include "ui/base/Application.h"
#include "ui/controls/ProgressBar.h"

namespace {

// How long the load keeps the queue waiting at most.
constexpr DWORD kPumpEveryMs = 40;
// A load that takes longer shows the window with its progress.
constexpr DWORD kShowAfterMs = 150;
// A group file this large is read while the window goes on taking messages.
constexpr unsigned long long kShowAtOnceBytes = 1 << 20;
constexpr char kLoadingText[] = "キーワードを読み込んでいます...";

unsigned long long GroupFileBytes(const std::string& itemsDir, const std::string& groupPath) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExA(kwfile::GroupFileName(itemsDir, groupPath).c_str(), GetFileExInfoStandard, &data))
    return 0;
  return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

TKeyWordGroupList* TRZEditorMain::ReadGroupItems(const std::string& groupPath,
                                                 const std::function<void(size_t)>& pump) {
  ui::TApplication* app = ui::TApplication::Current();
  if (!pump || !app || GroupFileBytes(manager_->ItemsFolder(), groupPath) < kShowAtOnceBytes)
    return manager_->GetFolderList(groupPath);
  // Only the reader touches the store meanwhile: the window takes no input
  // and keeps what is handed over for later (loading_).
  TKeyWordGroupList* items = nullptr;
  std::exception_ptr error;
  std::atomic<bool> done{false};
  std::thread reader([&] {
    try {
      items = manager_->GetFolderList(groupPath);
    } catch (...) {
      error = std::current_exception();
    }
    done = true;
  });
  while (!done) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, kPumpEveryMs, QS_ALLINPUT);
    app->ProcessMessages();
  }
  reader.join();
  if (error) std::rethrow_exception(error);
  return items;
}

void TRZEditorMain::BuildSubTree(ui::TTreeNode* node, const std::string& groupPath,
                                 const std::function<void(size_t done)>& pump) {
  ui::TTreeView& tree = TreeView1();
  tree.BeginUpdate();
  auto redraw = core::ScopeExit([&tree] { tree.EndUpdate(); });
  size_t done = 0;
  // Depth first, each group's members in stored order, read from the group
  // lists themselves: a view object per keyword would double what a large
  // store takes. A stack instead of recursion, since a store may nest deeply.
  struct TLevel {
    ui::TTreeNode* Node;
    std::string Path;
    TKeyWordGroupList* Items;
    size_t Next = 0;
  };
  std::vector<TLevel> levels;
  levels.push_back({node, groupPath, ReadGroupItems(groupPath, pump)});
  while (!levels.empty()) {
    TLevel& level = levels.back();
    if (!level.Items || level.Next >= level.Items->Items.size()) {
      levels.pop_back();
      continue;
    }
    const TKeyWordEntry& item = level.Items->Items[level.Next++];
    const int type = item.Data.Type();
    ui::TTreeNode* child = tree.AddChild(level.Node, item.Name, imageSlots_[ImageOfType(type)]);
    if (pump && ++done % 64 == 0) pump(done);
    if (!child || type != kTypeGroup) continue;
    std::string path = level.Path.empty() ? item.Name : level.Path + "/" + item.Name;
    TKeyWordGroupList* items = ReadGroupItems(path, pump);
    levels.push_back({child, std::move(path), items});
  }
}

void TRZEditorMain::ShowLoadProgress(size_t done, size_t total) {
  auto& bar = Control<ui::TProgressBar>("LoadProgress");
  if (!bar.Visible()) {
    bar.SetRange(0, 1000);
    bar.Show();
  }
  bar.SetPosition(total ? static_cast<int>(done * 1000 / total) : 0);
  PlaceText().SetCaption(std::string(kLoadingText) + " " + std::to_string(done) + " 件");
}

void TRZEditorMain::LoadTree(bool interactive) {
  ui::TApplication* app = interactive ? ui::TApplication::Current() : nullptr;
  loading_ = true;
  bool shown = false;
  auto showLoading = [&] {
    shown = true;
    EnableWindow(Handle(), FALSE);
    Show();
    ShowLoadProgress(0, 1);
    app->ProcessMessages();
  };
  // The root group is read in one piece: when that alone takes a while the
  // window is there before it.
  if (app && GroupFileBytes(manager_->ItemsFolder(), "") >= kShowAtOnceBytes) showLoading();
  const DWORD start = GetTickCount();
  {
    auto loaded = core::ScopeExit([this] { loading_ = false; });
    DWORD last = start;
    // The keywords of all groups are known only at the end: the bar follows
    // the nodes made so far against the root's count, raised as they pass it.
    size_t total = 0;
    std::function<void(size_t)> pump;
    if (app)
      pump = [&](size_t done) {
        const DWORD now = GetTickCount();
        if (now - last < kPumpEveryMs) return;
        last = now;
        // A small store shows its window filled; a large one at once, with
        // its progress and without taking input until the tree is there.
        if (!shown && now - start >= kShowAfterMs) showLoading();
        if (shown) {
          if (!total) total = manager_->GetNames("").Count();
          if (done > total) total = done * 2;
          ShowLoadProgress(done, total);
        }
        app->ProcessMessages();
      };
    // A group that cannot be read ends the program as before: a tree without
    // it could be saved over it.
    BuildSubTree(nullptr, "", pump);
  }
  DebugOut().Write("URZEditorMain.LoadTree: ").Write(std::to_string(TreeView1().Count())).Write(" nodes in ")
      .Write(std::to_string(GetTickCount() - start)).Write(" ms").WriteLn();
  Control("LoadProgress").Hide();
  FillPanel(nullptr);
  if (shown) EnableWindow(Handle(), TRUE);
  if (app) Show();

  TEditorState& state = EditorState();
  if (!state.NewItem.empty())
    if (ui::TTreeNode* node = FindNode(state.NewItem)) node->Select();
  if (!state.SelectKeyword.empty())
    if (ui::TTreeNode* node = FindNode(state.SelectKeyword)) node->Select();
  if (shown) TreeView1().Focus();
  // While the window took no input the front went to another of this
  // program's windows (its hidden application window): it comes back here.
  DWORD frontPid = 0;
  if (HWND front = GetForegroundWindow(); front && front != Handle()) GetWindowThreadProcessId(front, &frontPid);
  if (frontAfterLoad_ || (app && frontPid == GetCurrentProcessId())) ForceForegroundWindow(Handle());
  if (closeAfterLoad_) {
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
    return;
  }
  // What was handed over meanwhile runs now, in the order it came.
  if (!waitingRequests_.empty()) RunWaitingRequest();
}

// The keyword manager's tree brought to what other programs saved: the store
// names the groups whose items another save changed as it takes that save in
// (a look at the folder, or a save of the window's that merged onto it), and
// only those groups' nodes are compared with the store and changed where they
// differ. A node that stays keeps its selection, expansion and cut or copy
// mark; the cost follows the groups changed, not the store.
#include <windows.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/keywords/KeyWordX.h"
#include "core/log/Debug_Unit.h"
#include "core/system/ScopeGuard.h"
#include "core/text/Sjis.h"
#include "editor/manager/ManagerWindow.h"

namespace {

// Which of the entries (indices into at, -1 for none) keep their order: a
// longest increasing run of them, so that the fewest nodes move.
std::vector<bool> LongestInOrder(const std::vector<long>& at) {
  std::vector<size_t> tails;           // per run length, the entry ending the best run
  std::vector<long> before(at.size(), -1);
  for (size_t j = 0; j < at.size(); ++j) {
    if (at[j] < 0) continue;
    auto place = std::lower_bound(tails.begin(), tails.end(), at[j], [&](size_t k, long v) { return at[k] < v; });
    if (place != tails.begin()) before[j] = static_cast<long>(*(place - 1));
    if (place == tails.end()) tails.push_back(j);
    else *place = j;
  }
  std::vector<bool> stays(at.size(), false);
  for (long j = tails.empty() ? -1 : static_cast<long>(tails.back()); j >= 0; j = before[static_cast<size_t>(j)])
    stays[static_cast<size_t>(j)] = true;
  return stays;
}

std::string JoinPath(const std::string& group, const std::string& name) {
  return group.empty() ? name : group + "/" + name;
}

}  // namespace

void TRZEditorMain::FollowChangedGroups() {
  std::vector<std::string> groups = manager_->TakeChangedGroups();
  if (groups.empty()) return;
  // Outer groups first: a group its parent's nodes made anew needs nothing more.
  std::stable_sort(groups.begin(), groups.end(), [](const std::string& a, const std::string& b) {
    return std::count(a.begin(), a.end(), '/') + !a.empty() < std::count(b.begin(), b.end(), '/') + !b.empty();
  });
  ui::TTreeView& tree = TreeView1();
  tree.BeginUpdate();
  auto redraw = core::ScopeExit([&tree] { tree.EndUpdate(); });
  std::vector<std::string> done;
  for (const std::string& path : groups) {
    if (std::any_of(done.begin(), done.end(), [&](const std::string& d) { return sjis::EqualsIgnoreCase(d, path); }))
      continue;
    done.push_back(path);
    ui::TTreeNode* node = nullptr;
    if (!path.empty() && !(node = FindNode(path))) continue;  // gone with its parent's change
    FollowGroup(node, path);
  }
  // The selected keyword's panel shows it as the store has it now.
  TreeView1Change(tree.Selected());
}

void TRZEditorMain::FollowGroup(ui::TTreeNode* parent, const std::string& path) {
  ui::TTreeView& tree = TreeView1();
  TKeyWordGroupList* list = nullptr;
  try {
    list = manager_->GetFolderList(path);
  } catch (const std::exception& e) {
    // Left as it is: the next look takes it once the file can be read.
    DebugOut().Write("URZEditorMain.FollowGroup: ").Write(e.what()).WriteLn();
    return;
  }
  static const std::vector<TKeyWordEntry> none;
  const std::vector<TKeyWordEntry>& items = list ? list->Items : none;
  std::vector<ui::TTreeNode*> nodes;
  std::vector<std::string> texts;
  std::vector<int> images;
  for (ui::TTreeNode* n = parent ? parent->FirstChild() : tree.FirstNode(); n; n = n->NextSibling()) {
    int image = -1;
    texts.push_back(n->Text(image));
    images.push_back(image);
    nodes.push_back(n);
  }
  // The same node for the same name; its picture and members follow the
  // kind. Where the pictures do not tell a group (one could not be loaded),
  // its members do.
  const int groupImage = imageSlots_[ImageOfType(kTypeGroup)];
  const bool picturesTell =
      groupImage >= 0 && std::count(imageSlots_.begin(), imageSlots_.end(), groupImage) == 1;
  auto fit = [&](ui::TTreeNode* node, int image, const TKeyWordEntry& item) {
    const int type = item.Data.Type();
    const int wanted = imageSlots_[ImageOfType(type)];
    if (image == wanted && picturesTell) return;
    if (image != wanted) {
      node->SetImageIndex(wanted);
      node->SetSelectedIndex(wanted);
    }
    const bool wasGroup = picturesTell ? image == groupImage : node->FirstChild() != nullptr;
    if (type == kTypeGroup && !wasGroup) {
      node->DeleteChildren();
      BuildSubTree(node, JoinPath(path, item.Name));
    } else if (type != kTypeGroup && wasGroup) {
      node->DeleteChildren();
    }
  };
  // Mostly the names are all there in their order (a keyword's data changed).
  size_t same = 0;
  while (same < nodes.size() && same < items.size() && texts[same] == items[same].Name) {
    fit(nodes[same], images[same], items[same]);
    ++same;
  }
  if (same == nodes.size() && same == items.size()) return;

  std::unordered_map<std::string, size_t> byName;
  for (size_t k = same; k < nodes.size(); ++k) byName.emplace(texts[k], k);
  std::vector<long> match(items.size(), -1);
  std::vector<bool> used(nodes.size(), false);
  for (size_t j = same; j < items.size(); ++j) {
    auto it = byName.find(items[j].Name);
    if (it == byName.end() || used[it->second]) continue;
    match[j] = static_cast<long>(it->second);
    used[it->second] = true;
  }
  const std::vector<bool> stays = LongestInOrder(match);
  for (size_t k = same; k < nodes.size(); ++k)
    if (!used[k]) tree.Delete(nodes[k]);
  ui::TTreeNode* prev = same ? nodes[same - 1] : nullptr;
  for (size_t j = same; j < items.size(); ++j) {
    ui::TTreeNode* node = nullptr;
    if (match[j] >= 0) {
      const size_t k = static_cast<size_t>(match[j]);
      node = nodes[k];
      if (!stays[j]) {
        if (prev) tree.MoveNode(node, prev, ui::TNodeAttachMode::InsertAfter);
        else tree.MoveNode(node, parent, ui::TNodeAttachMode::AddChildFirst);
      }
      fit(node, images[k], items[j]);
    } else {
      node = prev ? tree.InsertAfter(prev, items[j].Name) : tree.AddChildFirst(parent, items[j].Name);
      if (!node) continue;
      const int type = items[j].Data.Type();
      node->SetImageIndex(imageSlots_[ImageOfType(type)]);
      node->SetSelectedIndex(imageSlots_[ImageOfType(type)]);
      if (type == kTypeGroup) BuildSubTree(node, JoinPath(path, items[j].Name));
    }
    prev = node;
  }
}

/*
 * Keeps a linked tree of TTreeNode objects in step with a tree-view common control, each item's
 * lParam pointing at its node. Nodes live in a TNodeStore of slot blocks, and every pointer read
 * back from the control is checked with Holds before use, so a stale lParam gives null.
 * Insertions, deletions and moves update the control and the node links together. The control's
 * deletion notices reach Notify, which hands them to Forget, the one place a node is destroyed
 * outside the store's own Clear. quiet_ silences the user-facing events during Clear and MoveNode,
 * and while dragNode_ is set WndProc takes the mouse and keys to run the drag.
 */
#include "ui/controls/TreeView.h"

#include <windowsx.h>

#include <algorithm>
#include <vector>

#include "core/text/AnsiText.h"
#include "core/system/ScopeGuard.h"

#include "ui/controls/ImageList.h"
#include "core/text/Sjis.h"

namespace ui {

namespace {
// Buffer length used by CopyItems to read an item's text; a longer label comes back cut to this
// many characters.
constexpr int kTextMax = 1024;

// A null pointer gives an empty string; used for the wide end-of-edit notification.
std::string FromWide(const wchar_t* text) { return text ? WideToAnsi(std::wstring_view(text)) : std::string(); }

// The index the control keeps for "no image": -1 would ask the parent.
int ToItemImage(int index) { return index < 0 ? I_IMAGENONE : index; }
// Any negative index, I_IMAGENONE (-2) included, reads back as -1, so ToItemImage(-5) stored and
// read gives -1.
int FromItemImage(int index) { return index < 0 ? -1 : index; }
}  // namespace

// ---- TTreeNode

TTreeNode* TTreeNode::Relative(UINT relation) const {
  // The four structural relations come from the node's own links without a message; any other
  // relation (the visible order) is asked of the control and mapped back through NodeFromHandle.
  switch (relation) {
    case TVGN_PARENT: return parent_;
    case TVGN_CHILD: return first_;
    case TVGN_NEXT: return next_;
    case TVGN_PREVIOUS: return prev_;
  }
  HWND tree = tree_->Handle();
  // Without a window or an item the node has no place in the control, so there is no relative.
  if (!tree || !item_) return nullptr;
  auto next = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item_)));
  return tree_->NodeFromHandle(next);
}

// The answer is masked, so only the bits asked for come back; 0 when there is no window or item.
UINT TTreeNode::State(UINT mask) const {
  HWND tree = tree_->Handle();
  if (!tree || !item_) return 0;
  return static_cast<UINT>(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item_), mask)) & mask;
}

// Only the bits in mask change: SetState(0, TVIS_CUT) clears the cut look and leaves bold as it
// was.
void TTreeNode::SetState(UINT state, UINT mask) {
  HWND tree = tree_->Handle();
  if (!tree || !item_) return;
  TVITEMA item = {};
  item.mask = TVIF_STATE;
  item.hItem = item_;
  item.state = state;
  item.stateMask = mask;
  SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// Text reads the cached text_, never the control; SetText and InsertItem keep that cache in step.
std::string TTreeNode::Text() const {
  int image = -1;
  return Text(image);
}

// image gets the cached index, -1 meaning none.
std::string TTreeNode::Text(int& image) const {
  image = image_;
  return text_;
}

void TTreeNode::SetText(std::string_view text) {
  HWND tree = tree_->Handle();
  if (!tree || !item_) return;
  std::string s = sjis::MendCutEnd(text);
  TVITEMA item = {};
  item.mask = TVIF_TEXT;
  item.hItem = item_;
  item.pszText = s.data();
  // The cache changes only when the control took the new text, so text_ and the label stay equal.
  if (SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item))) text_ = std::move(s);
}

int TTreeNode::ImageIndex() const { return item_ ? image_ : -1; }

void TTreeNode::SetImageIndex(int index) {
  HWND tree = tree_->Handle();
  if (!tree || !item_) return;
  // The cache keeps the normalised form: -5 goes to I_IMAGENONE and back to -1.
  image_ = FromItemImage(ToItemImage(index));
  TVITEMA item = {};
  item.mask = TVIF_IMAGE;
  item.hItem = item_;
  item.iImage = ToItemImage(index);
  SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// Unlike ImageIndex this asks the control each time; -1 when there is no window, no item, the
// query fails or no image is set.
int TTreeNode::SelectedIndex() const {
  HWND tree = tree_->Handle();
  TVITEMA item = {};
  item.mask = TVIF_SELECTEDIMAGE;
  item.hItem = item_;
  if (!tree || !item_ || !SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item))) return -1;
  return FromItemImage(item.iSelectedImage);
}

void TTreeNode::SetSelectedIndex(int index) {
  HWND tree = tree_->Handle();
  if (!tree || !item_) return;
  TVITEMA item = {};
  item.mask = TVIF_SELECTEDIMAGE;
  item.hItem = item_;
  item.iSelectedImage = ToItemImage(index);
  SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

TTreeNode* TTreeNode::Parent() const { return Relative(TVGN_PARENT); }
TTreeNode* TTreeNode::FirstChild() const { return Relative(TVGN_CHILD); }
TTreeNode* TTreeNode::NextSibling() const { return Relative(TVGN_NEXT); }
TTreeNode* TTreeNode::PrevSibling() const { return Relative(TVGN_PREVIOUS); }
TTreeNode* TTreeNode::NextVisible() const { return Relative(TVGN_NEXTVISIBLE); }
TTreeNode* TTreeNode::PrevVisible() const { return Relative(TVGN_PREVIOUSVISIBLE); }

// Walks the siblings from the first child to the end; null when there are no children.
TTreeNode* TTreeNode::LastChild() const {
  TTreeNode* last = FirstChild();
  while (last)
    if (TTreeNode* next = last->NextSibling()) last = next;
    else break;
  return last;
}

// Pre-order successor: the first child, else the next sibling of this node or of the nearest
// ancestor that has one. With A holding B and C, GetNext(B) is C and GetNext(C) is A's next
// sibling. It runs on past a branch's end to the tree's end, so callers bounding a branch test
// HasAsParent.
TTreeNode* TTreeNode::GetNext() const {
  if (TTreeNode* child = FirstChild()) return child;
  for (const TTreeNode* n = this; n; n = n->Parent())
    if (TTreeNode* next = n->NextSibling()) return next;
  return nullptr;
}

// Zero-based: a first child gives 0.
int TTreeNode::Index() const {
  int i = 0;
  for (TTreeNode* n = PrevSibling(); n; n = n->PrevSibling()) ++i;
  return i;
}

int TTreeNode::Count() const {
  int i = 0;
  for (TTreeNode* n = FirstChild(); n; n = n->NextSibling()) ++i;
  return i;
}

// Nodes at the root give 0, their children 1.
int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* n = Parent(); n; n = n->Parent()) ++level;
  return level;
}

// Strict ancestry only: a node is not its own parent, and a null ancestor gives false.
bool TTreeNode::HasAsParent(const TTreeNode* ancestor) const {
  if (!ancestor) return false;
  for (TTreeNode* n = Parent(); n; n = n->Parent())
    if (n == ancestor) return true;
  return false;
}

bool TTreeNode::Expanded() const { return State(TVIS_EXPANDED) != 0; }

// Expands this node first, then each child's branch, walking the node links.
void TTreeNode::Expand(bool recurse) {
  if (tree_->Handle() && item_) SendMessageA(tree_->Handle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item_));
  if (recurse)
    for (TTreeNode* c = FirstChild(); c; c = c->NextSibling()) c->Expand(true);
}

// Collapses the children's branches before this node, the reverse order of Expand.
void TTreeNode::Collapse(bool recurse) {
  if (recurse)
    for (TTreeNode* c = FirstChild(); c; c = c->NextSibling()) c->Collapse(true);
  if (tree_->Handle() && item_) SendMessageA(tree_->Handle(), TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item_));
}

// Compares with the control's caret item, mapped back through NodeFromHandle.
bool TTreeNode::Selected() const { return tree_->Selected() == this; }
void TTreeNode::Select() { tree_->SetSelected(this); }
bool TTreeNode::Cut() const { return State(TVIS_CUT) != 0; }
void TTreeNode::SetCut(bool on) { SetState(on ? TVIS_CUT : 0, TVIS_CUT); }
bool TTreeNode::Bold() const { return State(TVIS_BOLD) != 0; }
void TTreeNode::SetBold(bool on) { SetState(on ? TVIS_BOLD : 0, TVIS_BOLD); }

void TTreeNode::MakeVisible() {
  if (tree_->Handle() && item_) SendMessageA(tree_->Handle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item_));
}

// The tree gets focus before the edit box opens; the result arrives later as TVN_ENDLABELEDIT in
// Notify.
void TTreeNode::EditText() {
  if (!tree_->Handle() || !item_) return;
  SetFocus(tree_->Handle());
  SendMessageA(tree_->Handle(), TVM_EDITLABELA, 0, reinterpret_cast<LPARAM>(item_));
}

// textOnly asks for the text's rectangle alone, otherwise the whole row; an empty rectangle on any
// failure.
RECT TTreeNode::DisplayRect(bool textOnly) const {
  // The message takes the item in the rectangle's place and answers in it.
  union {
    RECT rect;
    HTREEITEM item;
  } io = {};
  if (!tree_->Handle() || !item_) return RECT{};
  io.item = item_;
  if (!SendMessageA(tree_->Handle(), TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&io.rect)))
    return RECT{};
  return io.rect;
}

void TTreeNode::Delete() { tree_->Delete(this); }

void TTreeNode::DeleteChildren() {
  while (TTreeNode* c = FirstChild()) tree_->Delete(c);
}

void TTreeNode::MoveTo(TTreeNode* target, TNodeAttachMode mode) { tree_->MoveNode(this, target, mode); }

// ---- TTreeView::TNodeStore

TTreeNode* TTreeView::TNodeStore::Make(TTreeView* tree) {
  // A new block is made only when the free list is empty, sized by the live count held to
  // 64..16384: 10 live nodes give 64 slots, 1000 give 1000, 50000 give 16384. Slots are pushed in
  // reverse, so pop_back hands out the lowest address first.
  if (free_.empty()) {
    // Blocks grow with the tree: a dialog's small tree takes one small block.
    const size_t count = std::clamp<size_t>(live_, 64, 16384);
    TBlock block{std::make_unique<TSlot[]>(count), count};
    for (size_t i = count; i-- > 0;) free_.push_back(&block.Slots[i]);
    // Blocks are kept sorted by start address so SlotOf can binary-search them.
    auto at = std::upper_bound(blocks_.begin(), blocks_.end(), block.Slots.get(),
                               [](const TSlot* p, const TBlock& b) { return p < b.Slots.get(); });
    blocks_.insert(at, std::move(block));
  }
  TSlot* slot = free_.back();
  free_.pop_back();
  // The node is built in place in the slot's raw storage; Live marks it as constructed so Remove
  // and All know which slots hold an object.
  auto* node = new (slot->Raw) TTreeNode(tree);
  slot->Live = true;
  ++live_;
  return node;
}

// Finds the last block starting at or below the pointer, then accepts it only inside that block
// and on a whole-slot boundary. For a block at 1000 with 64-byte slots, 1128 gives slot 2 and 1130
// gives null.
TTreeView::TNodeStore::TSlot* TTreeView::TNodeStore::SlotOf(const TTreeNode* node) const {
  const auto* p = reinterpret_cast<const unsigned char*>(node);
  auto after = std::upper_bound(blocks_.begin(), blocks_.end(), p, [](const unsigned char* q, const TBlock& b) {
    return q < reinterpret_cast<const unsigned char*>(b.Slots.get());
  });
  if (after == blocks_.begin()) return nullptr;
  const TBlock& b = *(after - 1);
  const auto* start = reinterpret_cast<const unsigned char*>(b.Slots.get());
  const size_t offset = static_cast<size_t>(p - start);
  if (offset >= b.Count * sizeof(TSlot) || offset % sizeof(TSlot) != 0) return nullptr;
  return &b.Slots[offset / sizeof(TSlot)];
}

// Null, foreign and already-destroyed pointers all give false; only a live slot of this store
// passes.
bool TTreeView::TNodeStore::Holds(const TTreeNode* node) const {
  const TSlot* slot = node ? SlotOf(node) : nullptr;
  return slot && slot->Live;
}

// A second Remove of the same node is ignored through the Live check; the slot goes back to the
// free list for Make.
void TTreeView::TNodeStore::Remove(TTreeNode* node) {
  TSlot* slot = SlotOf(node);
  if (!slot || !slot->Live) return;
  node->~TTreeNode();
  slot->Live = false;
  --live_;
  free_.push_back(slot);
}

// Order is block then slot, that is address order, not tree order.
std::vector<TTreeNode*> TTreeView::TNodeStore::All() const {
  std::vector<TTreeNode*> all;
  all.reserve(live_);
  for (const TBlock& b : blocks_)
    for (size_t i = 0; i < b.Count; ++i)
      if (b.Slots[i].Live) all.push_back(reinterpret_cast<TTreeNode*>(b.Slots[i].Raw));
  return all;
}

// Destroys every live node without telling anyone, then frees the blocks, so every node pointer is
// dangling afterwards and later Holds calls give false.
void TTreeView::TNodeStore::Clear() {
  for (TTreeNode* node : All()) Remove(node);
  blocks_.clear();
  free_.clear();
}

// ---- TTreeView

TTreeView::~TTreeView() {
  // The items go with the window after this object's part is gone: their
  // nodes (and data) go first.
  CancelDrag();
  // The store's Clear raises no OnDeletion; deletion notices from the window afterwards find no
  // block and are ignored.
  nodes_.Clear();
}

// ReadOnly leaves out TVS_EDITLABELS, and a false DragEnabled adds TVS_DISABLEDRAGDROP, so the
// control sends no begin-drag notice.
bool TTreeView::Create(const TTreeViewParams& p) {
  DragEnabled = p.DragEnabled;
  DWORD kind = 0;
  if (p.ShowLines) kind |= TVS_HASLINES;
  if (p.ShowRoot) kind |= TVS_LINESATROOT;
  if (p.ShowButtons) kind |= TVS_HASBUTTONS;
  if (!p.ReadOnly) kind |= TVS_EDITLABELS;
  if (!p.HideSelection) kind |= TVS_SHOWSELALWAYS;
  if (p.RowSelect) kind |= TVS_FULLROWSELECT;
  if (p.HotTrack) kind |= TVS_TRACKSELECT;
  if (!p.DragEnabled) kind |= TVS_DISABLEDRAGDROP;
  return CreateControl(p, WC_TREEVIEWA, kind, p.Border ? WS_EX_CLIENTEDGE : 0);
}

// The lParam set by InsertItem or CopyItems is trusted only when Holds finds it a live node of
// this store.
TTreeNode* TTreeView::NodeFromHandle(HTREEITEM item) const {
  if (!Handle() || !item) return nullptr;
  TVITEMA info = {};
  info.mask = TVIF_PARAM;
  info.hItem = item;
  if (!SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&info))) return nullptr;
  auto* node = reinterpret_cast<TTreeNode*>(info.lParam);
  return nodes_.Holds(node) ? node : nullptr;
}

// Puts a detached node into the child list of parent, or the root list when parent is null: after
// `after`, first when after is null, or at the end when last is set (last overrides after). With
// A, B, Link(X, p, A, false) gives A, X, B. The node's own child list is left as it is.
void TTreeView::Link(TTreeNode* node, TTreeNode* parent, TTreeNode* after, bool last) {
  TTreeNode*& first = parent ? parent->first_ : first_;
  TTreeNode*& end = parent ? parent->last_ : last_;
  if (last) after = end;
  node->parent_ = parent;
  node->prev_ = after;
  node->next_ = after ? after->next_ : first;
  if (node->next_) node->next_->prev_ = node;
  else end = node;
  if (after) after->next_ = node;
  else first = node;
}

// Takes the node out of its sibling list and parent, keeping its first_ and last_ so the branch
// below stays whole.
void TTreeView::Unlink(TTreeNode* node) {
  TTreeNode*& first = node->parent_ ? node->parent_->first_ : first_;
  TTreeNode*& end = node->parent_ ? node->parent_->last_ : last_;
  if (node->prev_) node->prev_->next_ = node->next_;
  else if (first == node) first = node->next_;
  if (node->next_) node->next_->prev_ = node->prev_;
  else if (end == node) end = node->prev_;
  node->parent_ = node->prev_ = node->next_ = nullptr;
}

// Clears every link in the branch, using a stack instead of recursion. After this, Forget, called
// once per node in whatever order the control reports, never follows a link into a node already
// destroyed.
void TTreeView::LoosenBranch(TTreeNode* node) {
  std::vector<TTreeNode*> stack = {node};
  while (!stack.empty()) {
    TTreeNode* n = stack.back();
    stack.pop_back();
    for (TTreeNode* c = n->first_; c; c = c->next_) stack.push_back(c);
    n->parent_ = n->first_ = n->last_ = n->prev_ = n->next_ = nullptr;
  }
}

// Rebuilds the child list of parent, or the root list, in the control's order; items without a
// node of this store are left out. Link touches only sibling and parent links, so each child keeps
// its own branch.
void TTreeView::Relink(TTreeNode* parent) {
  std::vector<TTreeNode*> children;
  auto item = reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT,
                                                       reinterpret_cast<LPARAM>(parent ? parent->item_ : nullptr)));
  for (; item; item = reinterpret_cast<HTREEITEM>(
                   SendMessageA(Handle(), TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item))))
    if (TTreeNode* n = NodeFromHandle(item)) children.push_back(n);
  (parent ? parent->first_ : first_) = (parent ? parent->last_ : last_) = nullptr;
  for (TTreeNode* n : children) Link(n, parent, nullptr, true);
}

// The node is made before the insert because the item's lParam must already point at it; if the
// control refuses, the node goes back to the store and null is returned. A set last puts the item
// at the end; otherwise a null after puts it first.
TTreeNode* TTreeView::InsertItem(TTreeNode* parent, TTreeNode* after, bool last, std::string_view text, int image) {
  if (!Handle()) return nullptr;
  std::string s = sjis::MendCutEnd(text);
  TVINSERTSTRUCTA ins = {};
  ins.hParent = parent ? parent->item_ : TVI_ROOT;
  ins.hInsertAfter = last ? TVI_LAST : after ? after->item_ : TVI_FIRST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  ins.item.pszText = s.data();
  TTreeNode* raw = nodes_.Make(this);
  ins.item.lParam = reinterpret_cast<LPARAM>(raw);
  // The same index serves both the normal and the selected image.
  ins.item.iImage = ins.item.iSelectedImage = ToItemImage(image);
  raw->item_ = reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  if (!raw->item_) {
    nodes_.Remove(raw);
    return nullptr;
  }
  raw->text_ = std::move(s);
  raw->image_ = FromItemImage(ins.item.iImage);
  Link(raw, parent, after, last);
  return raw;
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, std::string_view text) {
  return InsertItem(parent, nullptr, true, text);
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, std::string_view text, int image) {
  return InsertItem(parent, nullptr, true, text, image);
}

// Calls nest: redraw goes off only at the outermost Begin. After Begin, Begin, End it stays off
// until the second End, which turns it back on and repaints the whole client area.
void TTreeView::BeginUpdate() {
  if (updating_++ == 0 && Handle()) SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeView::EndUpdate() {
  // Surplus EndUpdate calls at zero are ignored.
  if (updating_ == 0 || --updating_ > 0 || !Handle()) return;
  SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
  InvalidateRect(Handle(), nullptr, TRUE);
}

TTreeNode* TTreeView::AddChildFirst(TTreeNode* parent, std::string_view text) {
  return InsertItem(parent, nullptr, false, text);
}

// Inserting before a node means inserting after its previous sibling; before the first child that
// is null, which places the item first. A null node appends at the root.
TTreeNode* TTreeView::Insert(TTreeNode* before, std::string_view text) {
  if (!before) return AddChild(nullptr, text);
  return InsertItem(before->Parent(), before->PrevSibling(), false, text);
}

TTreeNode* TTreeView::InsertAfter(TTreeNode* after, std::string_view text) {
  if (!after) return AddChild(nullptr, text);
  return InsertItem(after->Parent(), after, false, text);
}

// Appends as the last sibling of the given node; null appends at the root.
TTreeNode* TTreeView::Add(TTreeNode* sibling, std::string_view text) {
  return AddChild(sibling ? sibling->Parent() : nullptr, text);
}

// OnDeletion sees the node while it is still live and linked; a drag from it is cancelled and a
// drop target on it forgotten before the slot is freed.
void TTreeView::Forget(TTreeNode* node) {
  if (!nodes_.Holds(node)) return;
  if (OnDeletion) OnDeletion(node);
  if (node == dragNode_) CancelDrag();
  if (node == dropTarget_) dropTarget_ = nullptr;
  // The control took the item away by itself: its children went before it.
  Unlink(node);
  // Children still listed get no parent, so none points at the freed slot.
  for (TTreeNode* c = node->first_; c; c = c->next_) c->parent_ = nullptr;
  nodes_.Remove(node);
}

// The branch is gathered in pre-order before the links are loosened, since after LoosenBranch the
// walk methods no longer reach the children. The loop stops at the first node outside the branch.
// Nodes the control's notices already forgot fail Holds in Forget and are skipped.
void TTreeView::Delete(TTreeNode* node) {
  if (!node || !nodes_.Holds(node) || !Handle()) return;
  // The items report their deletion to the parent, which hands it on here;
  // the nodes are forgotten either way, in case the parent does not.
  std::vector<TTreeNode*> gone = {node};
  for (TTreeNode* n = node->FirstChild(); n && n != node; n = n->GetNext()) {
    if (!n->HasAsParent(node)) break;
    gone.push_back(n);
  }
  if (dragNode_ && (dragNode_ == node || dragNode_->HasAsParent(node))) CancelDrag();
  Unlink(node);
  LoosenBranch(node);
  SendMessageA(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(node->item_));
  for (TTreeNode* n : gone) Forget(n);
}

// The deletion notices still run while quiet_ is raised, since Notify handles them before its
// quiet_ check; only the selection and other user events are silenced while everything goes. The
// guard restores quiet_ and redraw when the block ends.
void TTreeView::Clear() {
  CancelDrag();
  dropTarget_ = nullptr;
  if (Handle()) {
    BeginUpdate();
    ++quiet_;
    auto done = core::ScopeExit([this] {
      --quiet_;
      EndUpdate();
    });
    for (TTreeNode* n = first_; n;) {
      TTreeNode* next = n->next_;
      // The next root is taken before its links are loosened.
      LoosenBranch(n);
      n = next;
    }
    first_ = last_ = nullptr;
    SendMessageA(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  }
  // Nodes the parent did not report gone go now, each told as a deletion.
  for (TTreeNode* node : nodes_.All()) Forget(node);
}

// Keeps the flag and the control's style in step; Notify also checks DragEnabled before starting a
// drag.
void TTreeView::SetDragEnabled(bool on) {
  DragEnabled = on;
  if (!Handle()) return;
  LONG_PTR style = GetWindowLongPtrA(Handle(), GWL_STYLE);
  style = on ? (style & ~static_cast<LONG_PTR>(TVS_DISABLEDRAGDROP)) : (style | TVS_DISABLEDRAGDROP);
  SetWindowLongPtrA(Handle(), GWL_STYLE, style);
}

// Copies the items of node and its children to the new place, depth first;
// the new items carry the same node objects.
HTREEITEM TTreeView::CopyItems(TTreeNode* node, HTREEITEM parent, HTREEITEM after, std::map<TTreeNode*, HTREEITEM>& made) {
  std::string text(kTextMax, '\0');
  TVITEMA old = {};
  old.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  old.hItem = node->item_;
  old.pszText = text.data();
  old.cchTextMax = kTextMax;
  old.stateMask = TVIS_CUT | TVIS_BOLD;
  SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&old));
  TVINSERTSTRUCTA ins = {};
  ins.hParent = parent;
  ins.hInsertAfter = after;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE;
  ins.item.pszText = text.data();
  ins.item.iImage = old.iImage;
  ins.item.iSelectedImage = old.iSelectedImage;
  ins.item.state = old.state & (TVIS_CUT | TVIS_BOLD);
  ins.item.stateMask = TVIS_CUT | TVIS_BOLD;
  ins.item.lParam = reinterpret_cast<LPARAM>(node);
  auto fresh = reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  if (!fresh) return nullptr;
  made[node] = fresh;
  for (TTreeNode* c = node->FirstChild(); c; c = c->NextSibling()) CopyItems(c, fresh, TVI_LAST, made);
  return fresh;
}

// A node is never moved onto itself or into its own branch, and both nodes must be live in this
// store.
void TTreeView::MoveNode(TTreeNode* node, TTreeNode* target, TNodeAttachMode mode) {
  if (!Handle() || !node || !nodes_.Holds(node) || node == target) return;
  if (target && (!nodes_.Holds(target) || target->HasAsParent(node))) return;
  // The new place as nodes: under toParent, after toAfter (first without
  // one), or last with toLast.
  TTreeNode* toParent = nullptr;
  TTreeNode* toAfter = nullptr;
  bool toLast = true;
  switch (mode) {
    case TNodeAttachMode::AddChild: toParent = target; break;
    case TNodeAttachMode::AddChildFirst: toParent = target; toLast = false; break;
    case TNodeAttachMode::Add: toParent = target ? target->Parent() : nullptr; break;
    case TNodeAttachMode::AddFirst: toParent = target ? target->Parent() : nullptr; toLast = false; break;
    // When the node sits right before the target, its own previous sibling becomes the anchor, as
    // the node will be unlinked: with A, N, T, inserting N before T gives after = A and leaves the
    // order A, N, T.
    case TNodeAttachMode::Insert: {
      if (!target) break;
      toParent = target->Parent();
      toLast = false;
      TTreeNode* prev = target->PrevSibling();
      toAfter = prev == node ? node->PrevSibling() : prev;
      break;
    }
    case TNodeAttachMode::InsertAfter:
      if (!target) break;
      toParent = target->Parent();
      toLast = false;
      toAfter = target;
      break;
  }
  const HTREEITEM parent = toParent ? toParent->item_ : TVI_ROOT;
  const HTREEITEM after = toLast ? TVI_LAST : toAfter ? toAfter->item_ : TVI_FIRST;
  // The copies are made without TVIS_EXPANDED, so the expanded nodes of the branch are noted now
  // and expanded again at the end; the selection is saved because deleting the old items moves the
  // caret.
  ++quiet_;
  auto loud = core::ScopeExit([this] { --quiet_; });
  bool wasSelected = Selected() == node || (Selected() && Selected()->HasAsParent(node));
  TTreeNode* selected = Selected();
  std::vector<TTreeNode*> expanded;
  for (TTreeNode* n = node; n && (n == node || n->HasAsParent(node)); n = n->GetNext())
    if (n->Expanded()) expanded.push_back(n);
  std::map<TTreeNode*, HTREEITEM> made;
  HTREEITEM oldItem = node->item_;
  if (!CopyItems(node, parent, after, made)) return;
  // The nodes belong to the new items from now on, so the old ones go without them.
  for (auto& [n, item] : made) n->item_ = item;
  Unlink(node);
  // The old place is left before the node is linked at the new one.
  Link(node, toParent, toAfter, toLast);
  SendMessageA(Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(oldItem));
  for (TTreeNode* n : expanded) n->Expand();
  if (wasSelected) SetSelected(selected);
}

TTreeNode* TTreeView::FirstNode() const { return Handle() ? first_ : nullptr; }

// Counts every item in the control, not only the roots.
int TTreeView::Count() const { return Handle() ? static_cast<int>(SendMessageA(Handle(), TVM_GETCOUNT, 0, 0)) : 0; }

TTreeNode* TTreeView::Selected() const {
  if (!Handle()) return nullptr;
  return NodeFromHandle(reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0)));
}

void TTreeView::SetSelected(TTreeNode* node) {
  if (Handle()) SendMessageA(Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(node ? node->item_ : nullptr));
}

TTreeNode* TTreeView::TopItem() const {
  if (!Handle()) return nullptr;
  return NodeFromHandle(reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0)));
}

// Scrolls so the node's item becomes the first visible row.
void TTreeView::SetTopItem(TTreeNode* node) {
  if (Handle() && node) SendMessageA(Handle(), TVM_SELECTITEM, TVGN_FIRSTVISIBLE, reinterpret_cast<LPARAM>(node->item_));
}

TTreeNode* TTreeView::DropTarget() const { return dropTarget_; }

// The highlight is set on the item's state as well: the control does not
// move it when nothing is selected or when the target is the selected item.
void TTreeView::SetDropTarget(TTreeNode* node) {
  if (!Handle()) return;
  TTreeNode* old = dropTarget_;
  dropTarget_ = node;
  SendMessageA(Handle(), TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(node ? node->item_ : nullptr));
  if (old && old != node && nodes_.Holds(old)) old->SetState(0, TVIS_DROPHILITED);
  if (node) node->SetState(TVIS_DROPHILITED, TVIS_DROPHILITED);
}

// Expands each root together with its whole branch.
void TTreeView::FullExpand() {
  for (TTreeNode* n = FirstNode(); n; n = n->NextSibling()) n->Expand(true);
}

void TTreeView::FullCollapse() {
  for (TTreeNode* n = FirstNode(); n; n = n->NextSibling()) n->Collapse(true);
}

// Sorts only the direct children of parent, the root list when it is null. The comparison function
// travels by address in lParam, and the callback gets the two nodes from the items' lParam. Relink
// then puts the node list into the new order.
void TTreeView::SortChildren(TTreeNode* parent, const std::function<int(TTreeNode& a, TTreeNode& b)>& compare) {
  if (!Handle() || !compare) return;
  TVSORTCB sort = {};
  sort.hParent = parent ? parent->item_ : TVI_ROOT;
  sort.lpfnCompare = [](LPARAM a, LPARAM b, LPARAM data) -> int {
    auto& f = *reinterpret_cast<const std::function<int(TTreeNode&, TTreeNode&)>*>(data);
    return f(*reinterpret_cast<TTreeNode*>(a), *reinterpret_cast<TTreeNode*>(b));
  };
  sort.lParam = reinterpret_cast<LPARAM>(&compare);
  SendMessageA(Handle(), TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
  Relink(parent);
}

HWND TTreeView::EditHandle() const {
  return Handle() ? reinterpret_cast<HWND>(SendMessageA(Handle(), TVM_GETEDITCONTROL, 0, 0)) : nullptr;
}

// The control has an edit box only while a label is being edited.
bool TTreeView::IsEditing() const { return EditHandle() != nullptr; }

// TRUE drops the typed text and keeps the old label.
void TTreeView::EndEditing(bool cancel) {
  if (Handle()) SendMessageA(Handle(), TVM_ENDEDITLABELNOW, cancel ? TRUE : FALSE, 0);
}

// Reports true when there is no window.
bool TTreeView::ReadOnly() const { return !Handle() || !(GetWindowLongA(Handle(), GWL_STYLE) & TVS_EDITLABELS); }

void TTreeView::SetReadOnly(bool on) {
  if (!Handle()) return;
  LONG style = GetWindowLongA(Handle(), GWL_STYLE);
  SetWindowLongA(Handle(), GWL_STYLE, on ? style & ~TVS_EDITLABELS : style | TVS_EDITLABELS);
}

// The control's flags are turned into this class's ht bits, any number at once. Where is never 0:
// htNowhere stands in when no flag matched. Node is null where no item is hit.
TTreeHitTest TTreeView::HitTest(int x, int y) const {
  TTreeHitTest r;
  if (!Handle()) return r;
  TVHITTESTINFO info = {};
  info.pt = {x, y};
  auto item = reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  r.Node = NodeFromHandle(item);
  r.Where = 0;
  static const struct { UINT from; unsigned to; } kMap[] = {
      {TVHT_NOWHERE, htNowhere}, {TVHT_ONITEMLABEL, htOnLabel}, {TVHT_ONITEMICON, htOnIcon},
      {TVHT_ONITEMBUTTON, htOnButton}, {TVHT_ONITEMINDENT, htOnIndent}, {TVHT_ONITEMRIGHT, htOnRight},
      {TVHT_ABOVE, htAbove}, {TVHT_BELOW, htBelow}, {TVHT_TOLEFT, htToLeft}, {TVHT_TORIGHT, htToRight},
  };
  for (const auto& m : kMap)
    if (info.flags & m.from) r.Where |= m.to;
  if (!r.Where) r.Where = htNowhere;
  return r;
}

// A hit beside the item, on its indent or to its right, gives null unless htOnItem includes that
// bit.
TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
  TTreeHitTest hit = HitTest(x, y);
  return (hit.Where & htOnItem) ? hit.Node : nullptr;
}

// The list is given to the control as its normal image list; null takes the list away.
void TTreeView::SetImages(TImageList* images) {
  images_ = images;
  if (Handle()) SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images ? images->Handle() : nullptr));
}

// One font per style is built from the current font and cached; WM_SETFONT empties the cache so
// later fonts follow the new one.
HFONT TTreeView::StyleFont(TFontStyle style) {
  auto it = fonts_.find(style);
  if (it == fonts_.end()) it = fonts_.emplace(style, StyledFont(Font(), style)).first;
  return it->second.get();
}

// Without a handler the control draws everything itself. At prepaint only item notices are asked
// for; at each item the handler gets the colours and the state bits, and its changes are written
// back. A chosen style selects a cached font and adds CDRF_NEWFONT; other stages fall to default
// drawing.
bool TTreeView::CustomDraw(NMTVCUSTOMDRAW& cd, LRESULT& result) {
  if (!OnCustomDrawItem) return false;
  if (cd.nmcd.dwDrawStage == CDDS_PREPAINT) {
    result = CDRF_NOTIFYITEMDRAW;
    return true;
  }
  if (cd.nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return false;
  TTreeItemDraw item;
  item.Node = nodes_.Holds(reinterpret_cast<TTreeNode*>(cd.nmcd.lItemlParam))
                  ? reinterpret_cast<TTreeNode*>(cd.nmcd.lItemlParam) : nullptr;
  item.Selected = (cd.nmcd.uItemState & CDIS_SELECTED) != 0;
  item.Focused = (cd.nmcd.uItemState & CDIS_FOCUS) != 0;
  item.Hot = (cd.nmcd.uItemState & CDIS_HOT) != 0;
  item.TextColor = cd.clrText;
  item.BackColor = cd.clrTextBk;
  OnCustomDrawItem(item);
  cd.clrText = item.TextColor;
  cd.clrTextBk = item.BackColor;
  result = CDRF_DODEFAULT;
  if (item.FontStyle) {
    SelectObject(cd.nmcd.hdc, StyleFont(item.FontStyle));
    result |= CDRF_NEWFONT;
  }
  return true;
}

// The A and W forms of each notice are read through the A structures; only the end-of-edit text
// depends on the character width.
bool TTreeView::Notify(NMHDR& header, LRESULT& result) {
  auto nodeOf = [this](const TVITEMA& item) -> TTreeNode* {
    auto* n = reinterpret_cast<TTreeNode*>(item.lParam);
    return nodes_.Holds(n) ? n : nullptr;
  };
  if (header.code == NM_CUSTOMDRAW) return CustomDraw(reinterpret_cast<NMTVCUSTOMDRAW&>(header), result);
  if (header.code == TVN_DELETEITEMA || header.code == TVN_DELETEITEMW) {
    // A moved node's old item goes, the node stays with its new item.
    auto& nm = reinterpret_cast<NMTREEVIEWA&>(header);
    TTreeNode* n = nodeOf(nm.itemOld);
    // Only when the item going is the node's current item; a moved node's old item passes by.
    if (n && n->item_ == nm.itemOld.hItem) Forget(n);
    return true;
  }
  // During Clear and MoveNode the user-facing events below are not raised.
  if (quiet_) return false;
  switch (header.code) {
    case TVN_SELCHANGINGA:
    case TVN_SELCHANGINGW: {
      bool allow = true;
      if (OnChanging) OnChanging(nodeOf(reinterpret_cast<NMTREEVIEWA&>(header).itemNew), allow);
      // A TRUE result stops the selection from changing.
      result = allow ? FALSE : TRUE;
      return true;
    }
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW:
      if (OnChange) OnChange(nodeOf(reinterpret_cast<NMTREEVIEWA&>(header).itemNew));
      return true;
    case TVN_ITEMEXPANDINGA:
    case TVN_ITEMEXPANDINGW: {
      auto& nm = reinterpret_cast<NMTREEVIEWA&>(header);
      bool allow = true;
      // The action's TVE_EXPAND bit chooses the expanding handler, otherwise the collapsing one.
      auto& handler = (nm.action & TVE_EXPAND) ? OnExpanding : OnCollapsing;
      if (handler) handler(nodeOf(nm.itemNew), allow);
      result = allow ? FALSE : TRUE;
      return true;
    }
    case TVN_ITEMEXPANDEDA:
    case TVN_ITEMEXPANDEDW: {
      auto& nm = reinterpret_cast<NMTREEVIEWA&>(header);
      auto& handler = (nm.action & TVE_EXPAND) ? OnExpanded : OnCollapsed;
      if (handler) handler(nodeOf(nm.itemNew));
      return true;
    }
    case TVN_BEGINLABELEDITA:
    case TVN_BEGINLABELEDITW: {
      bool allow = true;
      if (OnEditing) OnEditing(nodeOf(reinterpret_cast<NMTVDISPINFOA&>(header).item), allow);
      result = allow ? FALSE : TRUE;
      return true;
    }
    case TVN_ENDLABELEDITA:
    case TVN_ENDLABELEDITW: {
      auto& nm = reinterpret_cast<NMTVDISPINFOA&>(header);
      TTreeNode* node = nodeOf(nm.item);
      // A null pszText means the edit was cancelled.
      result = FALSE;  // the text is set here, as the handler leaves it
      if (!nm.item.pszText) {
        if (OnCancelEdit) OnCancelEdit(node);
        return true;
      }
      std::string text = header.code == TVN_ENDLABELEDITA ? std::string(nm.item.pszText)
                                                          : FromWide(reinterpret_cast<const wchar_t*>(nm.item.pszText));
      bool accept = true;
      if (OnEdited) OnEdited(node, text, accept);
      // OnEdited may have deleted the node, hence the Holds check; SetText also updates the cached
      // text.
      if (accept && node && nodes_.Holds(node)) node->SetText(text);
      return true;
    }
    case TVN_BEGINDRAGA:
    case TVN_BEGINDRAGW: {
      TTreeNode* node = nodeOf(reinterpret_cast<NMTREEVIEWA&>(header).itemNew);
      // Returning false leaves the notice to default handling.
      if (!DragEnabled || !node) return false;
      bool allow = true;
      if (OnStartDrag) OnStartDrag(node, allow);
      if (!allow) return true;
      dragNode_ = node;
      // The keys (Esc) come to the tree while it drags, as the mouse does.
      if (GetFocus() != Handle()) SetFocus(Handle());
      // Capture brings every mouse message to WndProc while dragNode_ is set.
      SetCapture(Handle());
      return true;
    }
    case NM_DBLCLK:
      if (OnDblClick) OnDblClick();
      // false lets the default handling go on after the handler.
      return false;
    case NM_RCLICK: {
      // The control sends its context menu message only when the parent
      // leaves the click alone, which not every parent does: it is sent here.
      const DWORD at = GetMessagePos();
      // GetMessagePos gives the screen position of the click, the form WM_CONTEXTMENU carries.
      SendMessageA(Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Handle()), static_cast<LPARAM>(at));
      result = TRUE;
      return true;
    }
  }
  return false;
}

void TTreeView::DragMove(POINT pt) {
  TTreeHitTest hit = HitTest(pt.x, pt.y);
  // A target counts over the item, its indent, its button or the space to its right; the drag node
  // itself and its own branch are refused by default, and OnDragOver may change accept.
  TTreeNode* target = (hit.Where & (htOnItem | htOnIndent | htOnRight | htOnButton)) ? hit.Node : nullptr;
  bool accept = target && target != dragNode_ && !target->HasAsParent(dragNode_);
  if (OnDragOver) OnDragOver(dragNode_, target, accept);
  // The handler may have ended the drag (deleting the node, say).
  if (!dragNode_) return;
  SetDropTarget(accept ? target : nullptr);
  SetCursor(LoadCursorA(nullptr, accept ? IDC_ARROW : IDC_NO));
  // Near the top or bottom edge the tree scrolls on.
  RECT client = ClientRect();
  // Within 8 pixels of the top or bottom edge each mouse move scrolls one line.
  if (pt.y < 8) SendMessageA(Handle(), WM_VSCROLL, SB_LINEUP, 0);
  else if (pt.y > client.bottom - 8) SendMessageA(Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
}

// The target is read before it is cleared, and dragNode_ is cleared before ReleaseCapture, whose
// WM_CAPTURECHANGED then finds no drag to cancel. OnEndDrag runs only when OnDragDrop left the
// source alive.
void TTreeView::EndDrag(bool drop) {
  TTreeNode* source = dragNode_;
  if (!source) return;
  TTreeNode* target = drop ? DropTarget() : nullptr;
  dragNode_ = nullptr;
  SetDropTarget(nullptr);
  if (GetCapture() == Handle()) ReleaseCapture();
  if (target && OnDragDrop) OnDragDrop(source, target);
  if (OnEndDrag && nodes_.Holds(source)) OnEndDrag(source, target != nullptr);
}

void TTreeView::CancelDrag() { EndDrag(false); }

// While a drag runs, mouse moves, button up and keys are used here and never reach the control.
LRESULT TTreeView::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (dragNode_) {
    switch (msg) {
      case WM_MOUSEMOVE:
        DragMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
      case WM_LBUTTONUP:
        EndDrag(true);
        return 0;
      case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) CancelDrag();
        return 0;
      case WM_CAPTURECHANGED:
        // lParam names the window taking the capture; any other window cancels the drag.
        if (reinterpret_cast<HWND>(lParam) != Handle()) CancelDrag();
        return 0;
      case WM_SETCURSOR:
        return TRUE;  // DragMove chose it
      case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS;  // Esc ends the drag, not the form
    }
  }
  // Cached style fonts were built from the old font, so they go.
  if (msg == WM_SETFONT) fonts_.clear();
  return TControl::WndProc(msg, wParam, lParam);
}

}  // namespace ui

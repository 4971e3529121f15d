/*
 * Keeps a tree of TMenuItem objects and mirrors it into system popup menus. An item gets its own
 * popup menu once it receives a child (MakeMenu in Insert). Each child puts itself into its
 * parent's menu with Attach and takes itself out with Detach, and Update rewrites its entry
 * whenever a field changes. An entry's position is counted over the attached siblings before it,
 * so hidden children leave no gaps. TPopupMenu shows the root's menu through TrackMenu, finds the
 * chosen item by command id across the whole tree and runs its Click.
 */
#include "ui/controls/PopupMenu.h"

#include <algorithm>

#include "ui/base/Application.h"
#include "ui/dialogs/Dialogs.h"
#include "core/text/Sjis.h"

namespace ui {

namespace {
// Command ids of menu items: each item has its own, and an id is not given
// out twice while the program runs (the menus are shown with TPM_RETURNCMD,
// which answers the whole id).
UINT g_lastCommand = 0x1000;

// The caption without its "&" marks ("&&" stands for one "&"; 0x26 is never
// the second byte of a double-byte character).
std::string StripAccel(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    // "&File" gives "File" and "A&&B" gives "A&B"; a trailing lone "&" is dropped.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    else if (caption[i] == '&') continue;
    out += caption[i];
  }
  return out;
}
}  // namespace

TMenuItem::TMenuItem(std::string caption, std::function<void()> onClick)
    : OnClick(std::move(onClick)), caption_(std::move(caption)), command_(++g_lastCommand) {}

// The children leave this menu first (their own menus are not destroyed with
// it), then each frees its own.
TMenuItem::~TMenuItem() {
  if (parent_) Detach();
  for (auto& c : children_) {
    c->Detach();
    // With parent_ cleared, the child's own destructor skips Detach.
    c->parent_ = nullptr;
  }
  children_.clear();
  menu_.reset();
}

void TMenuItem::MakeMenu() {
  if (menu_) return;
  menu_.reset(CreatePopupMenu());
  // If the item is already in its parent's menu, its entry is rewritten with MIIM_SUBMENU so the
  // new menu becomes its submenu.
  Update();
}

int TMenuItem::MenuPosition() const {
  int pos = 0;
  if (!parent_) return 0;
  for (const auto& s : parent_->children_) {
    if (s.get() == this) break;
    // Only attached siblings count: with A, hidden B and C, C sits at position 1.
    if (s->attached_) ++pos;
  }
  return pos;
}

namespace {
struct TMenuInfo {
  MENUITEMINFOA mii = {};
  std::string text;
};

void FillInfo(TMenuInfo& info, const std::string& caption, const std::string& shortCut, bool line, bool radio,
                     bool checked, bool isDefault, bool enabled, UINT command, HMENU submenu) {
  // Each part whole: a cut character would swallow the TAB after it.
  info.text = shortCut.empty() ? sjis::MendCutEnd(caption) : sjis::MendCutEnd(caption) + "\t" + sjis::MendCutEnd(shortCut);
  MENUITEMINFOA& m = info.mii;
  m.cbSize = sizeof m;
  // A separator sets no string. MIIM_SUBMENU is always set, so a null submenu clears any earlier
  // one.
  m.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | (line ? 0 : MIIM_STRING);
  m.fType = line ? MFT_SEPARATOR : (radio ? MFT_RADIOCHECK : MFT_STRING);
  m.fState = (checked ? MFS_CHECKED : 0) | (isDefault ? MFS_DEFAULT : 0) | (enabled ? 0 : MFS_DISABLED);
  m.wID = command;
  m.hSubMenu = submenu;
  // dwTypeData points into info.text, which is kept in TMenuInfo so it lives as long as the
  // structure passed to the menu call.
  m.dwTypeData = line ? nullptr : info.text.data();
}
}  // namespace

void TMenuItem::Attach() {
  // Nothing happens without a parent menu, when the item is already in it, or while the item is
  // hidden; SetVisible(true) calls this again.
  if (!parent_ || !parent_->menu_ || attached_ || !visible_) return;
  TMenuInfo info;
  FillInfo(info, caption_, shortCut_, IsLine(), radio_, checked_, default_, enabled_, command_, menu_.get());
  // attached_ is set only on success, so a failed insert keeps the item out of its siblings'
  // position counts.
  if (InsertMenuItemA(parent_->menu_.get(), static_cast<UINT>(MenuPosition()), TRUE, &info.mii)) attached_ = true;
}

void TMenuItem::Detach() {
  if (!attached_ || !parent_ || !parent_->menu_) return;
  // RemoveMenu takes the entry out without destroying its submenu, which this item still owns.
  RemoveMenu(parent_->menu_.get(), static_cast<UINT>(MenuPosition()), MF_BYPOSITION);
  attached_ = false;
}

void TMenuItem::Update() {
  if (!attached_ || !parent_ || !parent_->menu_) return;
  TMenuInfo info;
  FillInfo(info, caption_, shortCut_, IsLine(), radio_, checked_, default_, enabled_, command_, menu_.get());
  SetMenuItemInfoA(parent_->menu_.get(), static_cast<UINT>(MenuPosition()), TRUE, &info.mii);
}

void TMenuItem::SetCaption(std::string_view caption) {
  caption_ = caption;
  Update();
}

void TMenuItem::SetShortCutText(std::string_view text) {
  shortCut_ = text;
  Update();
}

void TMenuItem::UncheckGroup() {
  if (!parent_) return;
  for (auto& s : parent_->children_)
    if (s.get() != this && s->radio_ && s->group_ == group_ && s->checked_) {
      s->checked_ = false;
      s->Update();
    }
}

void TMenuItem::SetChecked(bool on) {
  checked_ = on;
  if (on && radio_) UncheckGroup();
  Update();
}

void TMenuItem::SetRadioItem(bool on) {
  radio_ = on;
  if (radio_ && checked_) UncheckGroup();
  Update();
}

void TMenuItem::SetDefault(bool on) {
  // Every other sibling loses its default mark before this one takes it.
  if (on && parent_)
    for (auto& s : parent_->children_)
      if (s.get() != this && s->default_) {
        s->default_ = false;
        s->Update();
      }
  default_ = on;
  Update();
}

void TMenuItem::SetEnabled(bool on) {
  enabled_ = on;
  Update();
}

void TMenuItem::SetVisible(bool on) {
  visible_ = on;
  if (on) Attach();
  else Detach();
}

TMenuItem* TMenuItem::Add(std::unique_ptr<TMenuItem> item) { return Insert(Count(), std::move(item)); }

TMenuItem* TMenuItem::Add(std::string caption, std::function<void()> onClick) {
  return Add(std::make_unique<TMenuItem>(std::move(caption), std::move(onClick)));
}

TMenuItem* TMenuItem::Insert(int index, std::unique_ptr<TMenuItem> item) {
  if (!item) return nullptr;
  // The index is clamped: -1 inserts first, and anything past the end appends.
  index = std::clamp(index, 0, Count());
  // The parent needs its own menu before the child can attach into it.
  MakeMenu();
  TMenuItem* raw = item.get();
  raw->parent_ = this;
  children_.insert(children_.begin() + index, std::move(item));
  raw->Attach();
  // A checked radio item that joins a group unchecks the others in it.
  if (raw->checked_ && raw->radio_) raw->UncheckGroup();
  return raw;
}

std::unique_ptr<TMenuItem> TMenuItem::Remove(TMenuItem* item) {
  int index = IndexOf(item);
  if (index < 0) return nullptr;
  // Detached while it is still in children_, so its menu position is counted against the current
  // siblings.
  item->Detach();
  std::unique_ptr<TMenuItem> owned = std::move(children_[static_cast<size_t>(index)]);
  children_.erase(children_.begin() + index);
  owned->parent_ = nullptr;
  return owned;
}

void TMenuItem::Delete(int index) { Remove(Item(index)); }

void TMenuItem::Clear() {
  while (!children_.empty()) Delete(Count() - 1);
}

TMenuItem* TMenuItem::Item(int index) const {
  return index >= 0 && index < Count() ? children_[static_cast<size_t>(index)].get() : nullptr;
}

int TMenuItem::IndexOf(const TMenuItem* item) const {
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == item) return static_cast<int>(i);
  return -1;
}

TMenuItem* TMenuItem::Find(std::string_view caption) const {
  std::string wanted = StripAccel(caption);
  for (const auto& c : children_)
    if (StripAccel(c->caption_) == wanted) return c.get();
  return nullptr;
}

TMenuItem* TMenuItem::FindCommand(UINT command) {
  // Depth-first, this item before its children; since ids are not given out twice, the first match
  // is the item.
  if (command_ == command) return this;
  for (auto& c : children_)
    if (TMenuItem* found = c->FindCommand(command)) return found;
  return nullptr;
}

void TMenuItem::Click() {
  // Click only ever checks a radio item; any other item toggles.
  if (AutoCheck) SetChecked(radio_ ? true : !checked_);
  if (OnClick) {
    auto run = OnClick;  // the handler may free this item
    run();
  }
}

// ---- TPopupMenu

TPopupMenu::TPopupMenu() { root_.MakeMenu(); }

TMenuItem* TPopupMenu::Popup(int x, int y, HWND owner, UINT flags) {
  // OnPopup runs first, so the items it hides or disables are already right in the menu shown.
  if (OnPopup) OnPopup();
  if (!owner) owner = GetActiveWindow();
  if (!owner) {
    TApplication* app = TApplication::Current();
    owner = app ? app->Handle() : nullptr;
  }
  TTrackMenuRequest request;
  request.Menu = root_.Handle();
  request.Owner = owner;
  request.X = x;
  request.Y = y;
  request.Flags = flags;
  UINT command = TrackMenu(request);
  // Zero means the menu closed without a choice.
  TMenuItem* item = command ? root_.FindCommand(command) : nullptr;
  if (item) item->Click();
  return item;
}

}  // namespace ui

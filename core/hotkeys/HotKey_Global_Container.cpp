/*
 * RegisterItem appends one slot per attempt, makes the hidden window through the installed factory
 * when it first needs one, and asks that window to register the combination. HotKey routes a
 * WM_HOTKEY id to its slot: an item with a key fires at once, and one without goes through
 * DoublePress, which pairs presses through lastId_ and lastTime_. Slots hold pointers the
 * container does not own and are cleared on unregister or failure.
 */
#include "core/hotkeys/HotKey_Global_Container.h"

#include <chrono>

#include "core/hotkeys/HotKey_Item.h"

namespace {
// Empty until SetHotKeyWindowFactory installs one.
THotKeyWindowFactory& WindowFactory() {
  static THotKeyWindowFactory factory;
  return factory;
}
}  // namespace

void SetHotKeyWindowFactory(THotKeyWindowFactory factory) { WindowFactory() = std::move(factory); }

TGlobalHotKeyContainer::~TGlobalHotKeyContainer() { ReleaseWindow(); }

int TGlobalHotKeyContainer::RegisterItem(THotKeyItem* item) {
  int id = static_cast<int>(items_.size());
  items_.push_back(item);
  // The window is made on demand at the first registration, and only when a factory is installed;
  // if it is still missing, the registration fails and the next one tries again.
  if (!window_ && WindowFactory()) window_ = WindowFactory()(*this);
  if (item && window_ && window_->Register(id, item->GetModifiers(), item->GetKey())) {
    // Each successful registration cancels a pending first press of a double press.
    lastId_ = -1;
    return id;
  }
  // An empty slot: a WM_HOTKEY for this id must never reach the item, which
  // may be freed while it is inactive.
  items_[static_cast<size_t>(id)] = nullptr;
  return -1;
}

void TGlobalHotKeyContainer::UnregisterItem(int id) {
  // Out-of-range ids and empty slots are ignored, so unregistering twice does nothing.
  if (id < 0 || id >= SlotCount() || !items_[static_cast<size_t>(id)]) return;
  if (window_) window_->Unregister(id);
  items_[static_cast<size_t>(id)] = nullptr;
}

THotKeyItem* TGlobalHotKeyContainer::ItemAt(int id) const {
  return id >= 0 && id < SlotCount() ? items_[static_cast<size_t>(id)] : nullptr;
}

void TGlobalHotKeyContainer::HotKey(int id) {
  THotKeyItem* item = ItemAt(id);
  if (!item) return;
  if (item->GetKey() != 0) {
    // A hotkey with a key also cancels a pending first press.
    lastId_ = -1;
    item->DoHotKey();
  } else {
    DoublePress(id);
  }
}

void TGlobalHotKeyContainer::DoublePress(int id) {
  int64_t now = Now();
  int64_t elapsed = now - lastTime_;
  // Example with 500 ms: a first press at 1000 and a second at 1300 fire; a second at 1600 (600
  // ms) becomes the new first press instead. The absolute value also covers a clock that goes
  // back.
  if (elapsed < 0) elapsed = -elapsed;
  if (id == lastId_ && elapsed < static_cast<int64_t>(DoubleClickTime())) {
    // The first press stays the reference: a third press still within the
    // double-click time of the first fires again.
    items_[static_cast<size_t>(id)]->DoHotKey();
    return;
  }
  lastId_ = id;
  lastTime_ = now;
}

void TGlobalHotKeyContainer::ReleaseWindow() {
  // Each registration is undone while the window still exists; the slots stay, so SlotCount is
  // unchanged and ids are not reused.
  for (int id = 0; id < SlotCount(); ++id) UnregisterItem(id);
  window_.reset();
}

int64_t TGlobalHotKeyContainer::Now() const {
  if (clock_) return clock_();
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

unsigned TGlobalHotKeyContainer::DoubleClickTime() const {
  if (doubleClickTime_ != 0) return doubleClickTime_;
  // With neither an override nor a window, 500 ms is used.
  return window_ ? window_->DoubleClickTime() : 500;
}

TGlobalHotKeyContainer& GlobalHotKeyContainer() {
  static TGlobalHotKeyContainer container;
  return container;
}

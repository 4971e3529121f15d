/*
 * Keeps one process-wide registry for four things: the deactivation subscribers, the application
 * window, the message pump and the queue of texts for the user. RaiseDeactivated takes the
 * subscribers' ids before it calls any of them, and looks each one up again before its call. That
 * lets handlers subscribe or unsubscribe during a round. The pump and each handler are copied
 * before they run, so replacing or removing them meanwhile cannot destroy the code that is
 * running.
 */
#include "core/system/AppEvents.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace app {

namespace {

struct TEntry {
  // The only key that UnsubscribeDeactivated and RaiseDeactivated match on.
  TSubscription id;
  std::function<void()> handler;
};

struct TRegistry {
  std::vector<TEntry> entries;
  // Ids are handed out upward from 1 and never reused, so an old id cannot remove a later
  // subscriber.
  TSubscription next = 1;
  void* applicationWindow = nullptr;
  std::function<void()> pump;
  std::vector<std::string> told;
};

// Never destroyed: objects that unsubscribe in their destructors may be freed
// at program end in any order.
TRegistry& Registry() {
  static TRegistry* registry = new TRegistry;
  return *registry;
}

}  // namespace

TSubscription SubscribeDeactivated(std::function<void()> handler) {
  TRegistry& r = Registry();
  r.entries.push_back({r.next, std::move(handler)});
  // Returns the id, then advances it: the first call returns 1, the second 2.
  return r.next++;
}

void UnsubscribeDeactivated(TSubscription subscription) {
  auto& entries = Registry().entries;
  // Removes every entry with this id; an unknown id erases nothing.
  entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const TEntry& e) { return e.id == subscription; }),
                entries.end());
}

void RaiseDeactivated() {
  // Ids taken before any handler runs: a handler subscribed during the round is not called in it.
  std::vector<TSubscription> round;
  for (const TEntry& e : Registry().entries) round.push_back(e.id);
  for (TSubscription id : round) {
    // Fetched again on each pass, since a handler's subscribe may reallocate the vector and leave
    // older iterators dangling.
    auto& entries = Registry().entries;
    auto it = std::find_if(entries.begin(), entries.end(), [&](const TEntry& e) { return e.id == id; });
    if (it == entries.end()) continue;
    std::function<void()> handler = it->handler;  // the entry may go away while it runs
    handler();
  }
}

void SetApplicationWindow(void* window) { Registry().applicationWindow = window; }
void* ApplicationWindow() { return Registry().applicationWindow; }

void SetMessagePump(std::function<void()> pump) { Registry().pump = std::move(pump); }

bool ProcessMessages() {
  std::function<void()> pump = Registry().pump;  // may be replaced while it runs
  if (!pump) return false;
  pump();
  return true;
}

void TellUser(std::string text) {
  auto& told = Registry().told;
  // A text already queued keeps its first place, and the new copy is dropped.
  if (std::find(told.begin(), told.end(), text) == told.end()) told.push_back(std::move(text));
}

// Hands over the whole queue and leaves it empty, so each text is taken once.
std::vector<std::string> TakeToldUser() { return std::exchange(Registry().told, {}); }

}  // namespace app

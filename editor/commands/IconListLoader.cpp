/*
 * Loads a file's large icons into an image list one at a time. TLoader keeps one worker thread
 * that sleeps on wake_, waits for requests to settle, reads outside the lock, then stores the
 * result and posts a message. requested_, taken_ and done_, guarded by mutex_, let each side tell
 * a current load from an outdated or cancelled one.
 */
#include "editor/commands/IconListLoader.h"

#include <shellapi.h>

#include <chrono>
#include <climits>

namespace icon_list {

TImages LoadImages(const std::string& file, int size, const std::function<bool()>& stop) {
  auto images = std::make_unique<ui::TImageList>(size, size);
  const UINT count = ExtractIconExA(file.c_str(), -1, nullptr, nullptr, 0);
  // A failed count returns the empty list, not null, since null means stopped.
  if (count == UINT_MAX) return images;
  // One icon a call: asked for several at once, Wine fills in the first only.
  for (UINT i = 0; i < count; ++i) {
    if (stop && stop()) return nullptr;
    HICON icon = nullptr;
    if (ExtractIconExA(file.c_str(), static_cast<int>(i), &icon, nullptr, 1) > 0 && icon) {
      images->AddIcon(icon);  // the list keeps a copy
      DestroyIcon(icon);
    }
  }
  return images;
}

TLoader::TLoader(HWND window, UINT message, int size, DWORD settleMs)
    : window_(window), message_(message), size_(size), settleMs_(settleMs), thread_([this] { Run(); }) {}

TLoader::~TLoader() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so the worker's wait condition sees it. The join then waits for the loop
    // to return.
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

unsigned TLoader::Request(const std::string& file) {
  unsigned number;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    file_ = file;
    // Numbers start at 1, so 0 stays free for "none".
    number = ++requested_;
    // An unclaimed older result is dropped at once.
    result_.reset();
  }
  wake_.notify_all();
  return number;
}

void TLoader::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Marks the newest request as taken: Pending turns false, Take returns null, and a running load
  // stops at its next icon.
  taken_ = requested_;
  result_.reset();
}

bool TLoader::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return taken_ != requested_;
}

TImages TLoader::Take(WPARAM number) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Null for an outdated number, an unfinished load, or one already taken or cancelled.
  if (number != requested_ || done_ != requested_ || taken_ == requested_) return nullptr;
  taken_ = requested_;
  return std::move(result_);
}

void TLoader::Run() {
  // A drive without a disk answers quietly, as the window's own look-ups do.
  SetThreadErrorMode(SEM_FAILCRITICALERRORS, nullptr);
  std::unique_lock<std::mutex> lock(mutex_);
  unsigned seen = 0;
  for (;;) {
    wake_.wait(lock, [&] { return quit_ || (requested_ != seen && requested_ != taken_); });
    if (quit_) return;
    // Typing goes on while requests keep coming: begin only once they stop.
    const unsigned number = requested_;
    // True means a newer request came within settleMs_, and the wait starts over. Keys 50 ms apart
    // against 120 ms start no load until the typing stops.
    if (wake_.wait_for(lock, std::chrono::milliseconds(settleMs_), [&] { return quit_ || requested_ != number; }))
      continue;
    seen = number;
    const std::string file = file_;
    // Unlocked while reading, so Request, Cancel and Take do not block the window's thread.
    lock.unlock();
    TImages images = LoadImages(file, size_, [&] {
      std::lock_guard<std::mutex> hold(mutex_);
      return quit_ || requested_ != number || taken_ == number;
    });
    lock.lock();
    if (quit_) return;
    // A load overtaken or cancelled during the read is thrown away.
    if (!images || requested_ != number || taken_ == number) continue;
    result_ = std::move(images);
    done_ = number;
    // The number goes in wParam so that Take can match it against requested_.
    PostMessageA(window_, message_, number, 0);
  }
}

}  // namespace icon_list

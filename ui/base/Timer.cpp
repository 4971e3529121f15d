/*
 * Keeps every running timer on one hidden message window, which is made on first use and made
 * again when its handle is gone, with a map from each timer's id to its object. Update starts or
 * stops the platform timer to match Enabled and Interval. WM_TIMER looks the id up in the map and
 * runs a copy of that timer's OnTimer.
 */
#include "ui/base/Timer.h"

#include <map>
#include <memory>

#include "ui/base/Window.h"

namespace ui {

namespace {

class TTimerWindow : public TMessageWindow {
 public:
  std::map<UINT_PTR, TTimer*> timers;

 protected:
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg != WM_TIMER) return TMessageWindow::WndProc(msg, wParam, lParam);
    auto it = timers.find(wParam);
    if (it != timers.end() && it->second->OnTimer) {
      auto run = it->second->OnTimer;  // the timer may be freed by what it runs
      run();
    }
    return 0;
  }
};

TTimerWindow& TimerWindow() {
  static std::unique_ptr<TTimerWindow> window;
  if (!window || !window->Handle()) {
    window = std::make_unique<TTimerWindow>();
    window->Create("QvTimerWindow");
  }
  return *window;
}

// Ids start at 1 and only grow, so a freed timer's id is never handed out again and a late
// WM_TIMER for it finds nothing in the map.
UINT_PTR NextTimerId() {
  static UINT_PTR next = 0;
  return ++next;
}

}  // namespace

TTimer::TTimer(UINT interval) : id_(NextTimerId()), interval_(interval) {}

TTimer::~TTimer() {
  enabled_ = false;
  Update();
}

void TTimer::SetInterval(UINT ms) {
  if (ms == interval_) return;
  interval_ = ms;
  // A running timer is killed first so that Update sees running_ false and sets it again with the
  // new interval; with ms zero it stays stopped.
  if (running_) {
    running_ = false;
    KillTimer(TimerWindow().Handle(), id_);
  }
  Update();
}

void TTimer::SetEnabled(bool on) {
  enabled_ = on;
  Update();
}

void TTimer::Update() {
  bool run = enabled_ && interval_ > 0;
  if (run == running_) return;
  TTimerWindow& w = TimerWindow();
  if (run) {
    w.timers[id_] = this;
    running_ = SetTimer(w.Handle(), id_, interval_, nullptr) != 0;
    // When SetTimer fails, the entry goes again and running_ stays false, so a later Update tries
    // once more.
    if (!running_) w.timers.erase(id_);
  } else {
    KillTimer(w.Handle(), id_);
    w.timers.erase(id_);
    running_ = false;
  }
}

}  // namespace ui

// The boxes of the request routines: each takes the calling window out of
// the top-most band while it is up, so that the box is not hidden behind it.
#pragma once

#include <windows.h>

#include <string>

#include "ui/base/ActionList.h"

// The application's window, or none.
HWND ApplicationWindow();

// Takes the calling window out of the top-most band for one scope (a box or a
// dialog in front of it) and puts it back, unless the toggle was switched
// meanwhile.
class TOutsideTopMost {
 public:
  explicit TOutsideTopMost(ui::TAction* topMost) : topMost_(topMost && topMost->Checked() ? topMost : nullptr) {
    if (topMost_) topMost_->Execute();
  }
  ~TOutsideTopMost() {
    if (topMost_ && !topMost_->Checked()) topMost_->Execute();
  }
  TOutsideTopMost(const TOutsideTopMost&) = delete;
  TOutsideTopMost& operator=(const TOutsideTopMost&) = delete;

 private:
  ui::TAction* topMost_;
};

// A box while the calling window is out of the top-most band.
int AskOutsideTopMost(ui::TAction* topMost, const std::string& text, UINT flags);

// A beep and a modal warning box with OK. topMost is the calling window's
// top-most action or none: while the box is up that window leaves the
// top-most band, and it comes back unless the action was switched meanwhile.
void ShowWarning(ui::TAction* topMost, const std::string& text);

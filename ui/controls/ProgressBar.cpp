/*
 * Creates the progress bar and keeps its range in min_ and max_. SetPosition clamps to that range
 * before it sends PBM_SETPOS, so StepIt and StepBy stop at Max.
 */
#include "ui/controls/ProgressBar.h"

#include <commctrl.h>

#include <algorithm>

namespace ui {

bool TProgressBar::Create(const TProgressBarParams& p) {
  step_ = p.Step;
  DWORD kind = (p.Smooth ? PBS_SMOOTH : 0) | (p.Vertical ? PBS_VERTICAL : 0);
  TControlParams c = p;
  // WS_TABSTOP is taken out of the style, so the bar is never a tab stop.
  c.Style &= ~WS_TABSTOP;
  if (!CreateControl(c, PROGRESS_CLASSA, kind)) return false;
  SetRange(p.Min, p.Max);
  SetPosition(p.Position);
  return true;
}

void TProgressBar::SetRange(int min, int max) {
  // Swapped bounds are accepted: SetRange(100, 0) stores 0..100.
  min_ = std::min(min, max);
  max_ = std::max(min, max);
  if (!Handle()) return;
  // The position is read before the range changes and set again after it, clamped to the new
  // range. For example, 80 under a new range of 0..50 becomes 50.
  int pos = Position();
  SendMessageA(Handle(), PBM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
  SetPosition(pos);
}

int TProgressBar::Position() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), PBM_GETPOS, 0, 0)) : min_;
}

void TProgressBar::SetPosition(int position) {
  if (Handle()) SendMessageA(Handle(), PBM_SETPOS, static_cast<WPARAM>(std::clamp(position, min_, max_)), 0);
}

}  // namespace ui

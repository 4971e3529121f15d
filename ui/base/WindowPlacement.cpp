/*
 * Moves a window, keeping its size, to the centre of another window, of the nearest windowed
 * object up an owner chain, or of the desktop work area. CenterOverOwner turns the owner chain
 * into a handle and passes it to CenterOverWindow. When there is no handle or its rectangle cannot
 * be read, CenterOverWindow falls back to the work area. Every move goes through PlaceAt.
 */
#include "ui/base/WindowPlacement.h"

#include "core/system/WindowUtils.h"
#include "ui/base/Form.h"

namespace {

// SWP_ASYNCWINDOWPOS posts the move to a window of another thread instead of blocking on it.
// SWP_NOSIZE makes PlaceAt's zero width and height irrelevant.
constexpr UINT kPlaceOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS;

void PlaceAt(HWND window, POINT p) { SetWindowPos(window, nullptr, p.x, p.y, 0, 0, kPlaceOnly); }

}  // namespace

ui::TForm* FormOfOwner(const ui::TWindow* owner) {
  if (!owner) return nullptr;
  if (auto* form = dynamic_cast<const ui::TForm*>(owner)) return const_cast<ui::TForm*>(form);
  return ui::TForm::FormOf(owner->Handle());
}

HWND WindowedOwner(const ui::TWindow* component) {
  while (component) {
    if (component->Handle()) return component->Handle();
    auto* form = dynamic_cast<const ui::TForm*>(component);
    // Only a form has an owner to climb to, so a windowless control that is not a form ends the
    // walk with null.
    component = form ? form->Owner() : nullptr;
  }
  return nullptr;
}

void CenterOverOwner(HWND window, const ui::TWindow* component) { CenterOverWindow(window, WindowedOwner(component)); }

void CenterOverWindow(HWND window, HWND other) {
  RECT o = {}, w = {};
  if (!other || !GetWindowRect(other, &o)) {
    CenterOnWorkArea(window);
    return;
  }
  // If the window's own rectangle cannot be read, it stays where it is, with no work-area
  // fallback.
  if (!GetWindowRect(window, &w)) return;
  PlaceAt(window, CenteredOver(o, w));
}

void CenterOnWorkArea(HWND window) {
  RECT work = {}, w = {};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0) || !GetWindowRect(window, &w)) return;
  PlaceAt(window, CenteredOnDesktop(work, w.right - w.left, w.bottom - w.top));
}

// Three ways to place a window: over the window of its owner, over another
// window, and in the middle of the work area. They move a window without
// resizing, reordering or activating it, and do not wait for its thread.
#pragma once

#include <windows.h>

namespace ui {
class TForm;
class TWindow;
}  // namespace ui

// The form a window of the program stands in (itself for a form), or none.
ui::TForm* FormOfOwner(const ui::TWindow* owner);
// The window of the first windowed object up an owner chain: a control or a
// form with a window, else that form's owner; null when there is none.
HWND WindowedOwner(const ui::TWindow* component);

void CenterOverOwner(HWND window, const ui::TWindow* component);
void CenterOverWindow(HWND window, HWND other);
void CenterOnWorkArea(HWND window);

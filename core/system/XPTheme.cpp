/*
 * Calls InitCommonControls once, through a function-local static initialised on first call.
 */
#include "core/system/XPTheme.h"

#include <windows.h>
#include <commctrl.h>

void InitXPTheme() {
  static const bool done = [] {
    InitCommonControls();
    return true;
  }();
  (void)done;
}

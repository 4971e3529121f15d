// The keys of a window's tab pages, as the platform's property sheets answer
// them: Ctrl+Tab and Ctrl+PgDn show the next page, Ctrl+Shift+Tab and
// Ctrl+PgUp the previous one, and Alt with a tab's mnemonic shows that tab's
// page (unless a button or label of the window has the same mnemonic). The
// application offers each key to the active form's tab controls before the
// dialog keys; a tab control that answers PageKeyMessage takes it.
#pragma once

#include <windows.h>

#include <string_view>

namespace ui {

// wParam: what the key asks (TPageKeyRequest), lParam: for a mnemonic, the
// character in upper case. A tab control that took the key answers nonzero.
UINT PageKeyMessage();
enum TPageKeyRequest : WPARAM { pkNext = 1, pkPrevious = 2, pkMnemonic = 3 };

// The mnemonic of a caption ("詳細(&S)" gives 'S'), in upper case; 0 for none.
char MnemonicOf(std::string_view caption);

// Offers a key message of a window inside root to root's tab controls;
// true when one took it.
bool HandlePageKey(HWND root, const MSG& msg);

}  // namespace ui

/*
 * Turns Ctrl+Tab, Ctrl+PgUp/PgDn and Alt+letter key messages into requests sent to the root
 * window's tab controls through a registered message, and reads mnemonics from Shift-JIS captions.
 * HandlePageKey chooses the request from the key and the modifier states and collects root's
 * visible descendants. It then either sends a next or previous request to the tab control of the
 * focus, or offers the mnemonic to each enabled tab control until one answers nonzero.
 */
#include "ui/base/PageKeys.h"

#include <commctrl.h>

#include <string>
#include <vector>

#include "core/text/Sjis.h"

namespace ui {

namespace {

// GetKeyState sets the high bit while the key is down, as of the message being handled.
bool Down(int key) { return GetKeyState(key) < 0; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ClassOf(HWND w) {
  char name[64] = {};
  GetClassNameA(w, name, sizeof name);
  return name;
}

std::string TextOf(HWND w) {
  char text[512] = {};
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// Visible windows below root, in the order of the dialog keys.
std::vector<HWND> ShownChildren(HWND root) {
  std::vector<HWND> shown;
  EnumChildWindows(
      root,
      [](HWND w, LPARAM p) -> BOOL {
        if (IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  return shown;
}

bool IsTabControl(HWND w) { return lstrcmpiA(ClassOf(w).c_str(), WC_TABCONTROLA) == 0; }

// The tab control that holds the focus (on its strip or on one of its
// pages), else the first one shown.
HWND PagesOfFocus(HWND root, const std::vector<HWND>& shown) {
  for (HWND w = GetFocus(); w && w != root; w = GetParent(w))
    if (IsTabControl(w)) return w;
  for (HWND w : shown)
    if (IsTabControl(w) && IsWindowEnabled(w)) return w;
  return nullptr;
}

// A button or label of the window that the dialog keys would give this
// mnemonic to.
bool ControlHasMnemonic(const std::vector<HWND>& shown, char mnemonic) {
  for (HWND w : shown) {
    const std::string cls = ClassOf(w);
    if (lstrcmpiA(cls.c_str(), "Button") != 0 && lstrcmpiA(cls.c_str(), "Static") != 0) continue;
    if (IsWindowEnabled(w) && MnemonicOf(TextOf(w)) == mnemonic) return true;
  }
  return false;
}

}  // namespace

UINT PageKeyMessage() {
  static const UINT message = RegisterWindowMessageA("QvPageKey");
  return message;
}

char MnemonicOf(std::string_view caption) {
  for (size_t i = 0; i < caption.size(); ++i) {
    // A lead byte and its trail byte are skipped together, so a trail byte equal to '&' is never
    // taken as a marker.
    if (sjis::IsLeadByte(caption[i])) {
      ++i;
      continue;
    }
    if (caption[i] != '&' || i + 1 >= caption.size()) continue;
    // "&&" is a literal ampersand: "A&&B&C" skips the pair and gives 'C'.
    if (caption[i + 1] == '&') {
      ++i;
      continue;
    }
    // A double-byte character after '&' gives no mnemonic.
    return sjis::IsLeadByte(caption[i + 1]) ? 0 : Upper(caption[i + 1]);
  }
  return 0;
}

bool HandlePageKey(HWND root, const MSG& msg) {
  if (!root) return false;
  WPARAM request = 0;
  char mnemonic = 0;
  if (msg.message == WM_KEYDOWN && Down(VK_CONTROL) && !Down(VK_MENU)) {
    if (msg.wParam == VK_TAB) request = Down(VK_SHIFT) ? pkPrevious : pkNext;
    else if (msg.wParam == VK_NEXT) request = pkNext;
    else if (msg.wParam == VK_PRIOR) request = pkPrevious;
  } else if (msg.message == WM_SYSCHAR && Down(VK_MENU) && !Down(VK_CONTROL)) {
    mnemonic = Upper(static_cast<char>(msg.wParam));
    // Only characters from '!' up to 0x7F count; because wParam is cast to char, bytes of 0x80 and
    // up come out negative and are refused.
    if (mnemonic > ' ' && static_cast<unsigned char>(mnemonic) < 0x80) request = pkMnemonic;
  }
  if (!request) return false;
  const std::vector<HWND> shown = ShownChildren(root);
  if (request != pkMnemonic) {
    HWND pages = PagesOfFocus(root, shown);
    return pages && SendMessageA(pages, PageKeyMessage(), request, 0) != 0;
  }
  // A button or label with the same mnemonic keeps the key, so it falls through to the dialog
  // keys.
  if (ControlHasMnemonic(shown, mnemonic)) return false;
  for (HWND w : shown)
    if (IsTabControl(w) && IsWindowEnabled(w) && SendMessageA(w, PageKeyMessage(), pkMnemonic, mnemonic)) return true;
  return false;
}

}  // namespace ui

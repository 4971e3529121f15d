/*
 * Works out the dialog keys' order without a dialog manager. Walk lists every visible child in
 * z-order, descends into enabled WS_EX_CONTROLPARENT containers, and marks the Tab stops. Each
 * call builds that list afresh, so showing, hiding or enabling a control takes effect at once.
 * FocusGroupOfMnemonic gives a group box's mnemonic to the first stop after the box.
 */
#include "ui/base/TabOrder.h"

#include <string>

#include "ui/base/PageKeys.h"

namespace ui {

namespace {

struct TEntry {
  HWND Window;
  bool Stop;
};

LONG StyleOf(HWND w) { return GetWindowLongA(w, GWL_STYLE); }

LRESULT DialogCode(HWND w) { return SendMessageA(w, WM_GETDLGCODE, 0, 0); }

// The windows the walk reaches below parent, in order, with their stops.
void Walk(HWND parent, std::vector<TEntry>& out) {
  std::vector<size_t> run;  // the enabled radio buttons of the current run
  bool runStops = false;
  // closeRun picks one stop for a finished run of radio buttons: the checked one, else the first
  // with WS_TABSTOP, and only when some radio of the run has WS_TABSTOP. For example, with three
  // radios where the second is checked and only the first has WS_TABSTOP, the second becomes the
  // stop.
  auto closeRun = [&] {
    size_t chosen = out.size();
    for (size_t i : run)
      if (SendMessageA(out[i].Window, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        chosen = i;
        break;
      }
    if (chosen == out.size())
      for (size_t i : run)
        if (StyleOf(out[i].Window) & WS_TABSTOP) {
          chosen = i;
          break;
        }
    if (runStops && chosen < out.size()) out[chosen].Stop = true;
    run.clear();
    runStops = false;
  };
  for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    const LONG style = StyleOf(w);
    if (!(style & WS_VISIBLE)) continue;
    const bool enabled = !(style & WS_DISABLED);
    const bool radio = (DialogCode(w) & DLGC_RADIOBUTTON) != 0;
    // A run ends at any non-radio window, or at a radio with WS_GROUP, which then starts the next
    // run.
    if (!radio || (style & WS_GROUP)) closeRun();
    out.push_back({w, !radio && enabled && (style & WS_TABSTOP) != 0});
    if (radio && enabled) {
      run.push_back(out.size() - 1);
      runStops = runStops || (style & WS_TABSTOP);
    }
    // A disabled container is listed, but its children are not walked.
    if (enabled && (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) Walk(w, out);
  }
  closeRun();
}

// The shown, enabled windows below parent (inside anything, not only
// containers), in order: where a mnemonic is looked for.
void ShownEnabled(HWND parent, std::vector<HWND>& out) {
  for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if ((StyleOf(w) & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) continue;
    out.push_back(w);
    ShownEnabled(w, out);
  }
}

bool IsGroupBox(HWND w) {
  char name[16] = {};
  GetClassNameA(w, name, sizeof name);
  return lstrcmpiA(name, "Button") == 0 && (StyleOf(w) & BS_TYPEMASK) == BS_GROUPBOX;
}

std::string TextOf(HWND w) {
  char text[512] = {};
  GetWindowTextA(w, text, sizeof text);
  return text;
}

}  // namespace

std::vector<HWND> TabStops(HWND root) {
  std::vector<TEntry> all;
  if (root) Walk(root, all);
  std::vector<HWND> stops;
  for (const TEntry& e : all)
    if (e.Stop) stops.push_back(e.Window);
  return stops;
}

HWND NextTabStop(HWND root, HWND from, bool backward) {
  if (!root) return nullptr;
  std::vector<TEntry> all;
  Walk(root, all);
  const ptrdiff_t n = static_cast<ptrdiff_t>(all.size());
  if (n == 0) return nullptr;
  ptrdiff_t at = -1;
  // When from itself is not listed, its nearest listed ancestor gives the position.
  for (HWND w = from; w && at < 0 && IsChild(root, w); w = GetParent(w))
    for (ptrdiff_t i = 0; i < n; ++i)
      if (all[static_cast<size_t>(i)].Window == w) {
        at = i;
        break;
      }
  // Without a position, Tab reaches the first stop and Shift+Tab the last.
  if (at < 0) at = backward ? n : -1;
  for (ptrdiff_t step = 1; step <= n; ++step) {
    // The double modulo keeps a negative index in range: with n 5, at 0 and backward, step 1 gives
    // ((-1 % 5) + 5) % 5 = 4.
    const ptrdiff_t i = (((backward ? at - step : at + step) % n) + n) % n;
    if (all[static_cast<size_t>(i)].Stop) return all[static_cast<size_t>(i)].Window;
  }
  return nullptr;
}

void FocusAsByTab(HWND control) {
  if (!control) return;
  // Edit-like controls get all their text selected, as Tab does in a dialog.
  if (DialogCode(control) & DLGC_HASSETSEL) SendMessageA(control, EM_SETSEL, 0, -1);
  SetFocus(control);
}

bool HandleTabKey(HWND root, const MSG& msg) {
  if (!root || msg.message != WM_KEYDOWN || msg.wParam != VK_TAB) return false;
  if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0) return false;
  MSG copy = msg;
  // A control that wants Tab, or every message, keeps the key.
  if (SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy)) &
      (DLGC_WANTTAB | DLGC_WANTMESSAGE))
    return false;
  HWND focus = GetFocus();
  // A focus outside root counts as none, so Tab then starts from the first stop.
  HWND next = NextTabStop(root, focus && IsChild(root, focus) ? focus : nullptr, GetKeyState(VK_SHIFT) < 0);
  if (!next) return false;
  FocusAsByTab(next);
  return true;
}

bool FocusGroupOfMnemonic(HWND root, const MSG& msg) {
  if (!root) return false;
  if (msg.message == WM_SYSCHAR) {
    if (GetKeyState(VK_CONTROL) < 0) return false;
  } else if (msg.message == WM_CHAR) {
    MSG copy = msg;
    if (SendMessageA(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy)) &
        (DLGC_WANTCHARS | DLGC_WANTMESSAGE))
      return false;
  } else {
    return false;
  }
  const char typed = static_cast<char>(msg.wParam);
  if (typed <= ' ' || static_cast<unsigned char>(typed) >= 0x80) return false;
  // Passing the typed character through MnemonicOf upper-cases it as the captions are, so 's'
  // matches "&S".
  const char key = MnemonicOf(std::string("&") + typed);
  std::vector<HWND> shown;
  ShownEnabled(root, shown);
  // As the dialog keys look: from the focused control on, round to it.
  size_t start = 0;
  for (size_t i = 0; i < shown.size(); ++i)
    if (shown[i] == msg.hwnd) start = i;
  for (size_t k = 0; k < shown.size(); ++k) {
    HWND w = shown[(start + k) % shown.size()];
    if (!(DialogCode(w) & (DLGC_BUTTON | DLGC_STATIC)) || MnemonicOf(TextOf(w)) != key) continue;
    if (!IsGroupBox(w)) return false;  // the dialog keys' own
    // A group box does not take the focus itself, so the focus goes to the next stop after it in
    // the walk.
    FocusAsByTab(NextTabStop(root, w, false));
    return true;
  }
  return false;
}

}  // namespace ui

#include "editor/hotkeys/HeldHotKeys.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "editor/hotkeys/HotKeyBoxState.h"
#include "ui/base/ErrorHandler.h"

namespace {

HHOOK g_heldHook = nullptr;
HWND g_heldBox = nullptr;
std::vector<DWORD> g_heldDown;  // keys taken from the system, until released
constexpr int kProbeId = 0xBFF0;
// The keys taken, for the box, in the order of the keys that went on to the
// thread: each is handed over once the thread has had every key that came
// before it (a modifier pressed first), and before those after it.
struct THeldKey {
  int Key;
  bool Down;
  uint8_t Bits;
  unsigned PassedBefore;  // the serial of the next key passed on after it
};
std::vector<THeldKey> g_heldKeys;
// The keys the low-level hook let through, until the thread takes them; the
// thread may first take keys that were under way before the hook came.
struct TPassedKey {
  unsigned Serial;
  DWORD Key;
  bool Down;
};
std::deque<TPassedKey> g_passed;
unsigned g_nextSerial = 0;

// A key as the thread's messages name it (one Ctrl, not left and right).
DWORD PlainKey(DWORD vk) {
  switch (vk) {
    case VK_LSHIFT: case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL: case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU: case VK_RMENU: return VK_MENU;
  }
  return vk;
}

// The thread took a key: it and any passed before it are no longer under way.
void Forget(DWORD key, bool down) {
  for (auto it = g_passed.begin(); it != g_passed.end(); ++it)
    if (PlainKey(it->Key) == PlainKey(key) && it->Down == down) {
      g_passed.erase(g_passed.begin(), it + 1);
      return;
    }
}

bool PassedBefore(unsigned serial) { return !g_passed.empty() && g_passed.front().Serial < serial; }

void Take(int key, bool down, uint8_t bits) {
  g_heldKeys.push_back({key, down, bits, g_nextSerial});
  PostMessageA(g_heldBox, heldkeys::Message(), 0, 0);
}

// The modifiers held, as the low-level hook saw them go down and up: the
// system's key state may already be ahead of the key the hook has now.
struct THeldModifiers {
  bool Shift = false, Ctrl = false, Alt = false, Win = false;
  // false for a key that is no modifier
  bool Take(DWORD vk, bool down) {
    switch (vk) {
      case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: Shift = down; return true;
      case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: Ctrl = down; return true;
      case VK_MENU: case VK_LMENU: case VK_RMENU: Alt = down; return true;
      case VK_LWIN: case VK_RWIN: Win = down; return true;
    }
    return false;
  }
  UINT HotKeyModifiers() const {
    return (Shift ? MOD_SHIFT : 0) | (Ctrl ? MOD_CONTROL : 0) | (Alt ? MOD_ALT : 0) | (Win ? MOD_WIN : 0);
  }
};
THeldModifiers g_heldModifiers;

bool AsyncDown(int vk) { return GetAsyncKeyState(vk) < 0; }

// Whether some program holds the key with these modifiers.
bool HeldElsewhere(HWND box, DWORD vk, UINT mods) {
  if (RegisterHotKey(box, kProbeId, mods, vk)) {
    UnregisterHotKey(box, kProbeId);
    return false;
  }
  return GetLastError() == ERROR_HOTKEY_ALREADY_REGISTERED;
}

LRESULT CALLBACK HeldKeyHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code != HC_ACTION || !g_heldBox) return CallNextHookEx(g_heldHook, code, wParam, lParam);
  return ui::Guarded("THotKeyEdit.HeldKeyHook", [&]() -> LRESULT {
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const bool down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    auto held = std::find(g_heldDown.begin(), g_heldDown.end(), key->vkCode);
    if (!down && held != g_heldDown.end()) {
      g_heldDown.erase(held);
      Take(static_cast<int>(key->vkCode), false, 0);
      return 1;
    }
    const THeldModifiers& m = g_heldModifiers;
    if (!g_heldModifiers.Take(key->vkCode, down) && down &&
        (held != g_heldDown.end() || HeldElsewhere(g_heldBox, key->vkCode, m.HotKeyModifiers()))) {
      if (held == g_heldDown.end()) g_heldDown.push_back(key->vkCode);
      Take(static_cast<int>(key->vkCode), true, HotKeyModifierBits(m.Shift, m.Ctrl, m.Alt, m.Win, 0, false));
      return 1;
    }
    g_passed.push_back({g_nextSerial++, key->vkCode, down});
    if (g_passed.size() > 256) g_passed.pop_front();  // keys another window took
    return CallNextHookEx(g_heldHook, code, wParam, lParam);
  }, LRESULT(0));
}

}  // namespace

namespace heldkeys {

UINT Message() {
  static const UINT message = RegisterWindowMessageA("QvHotKeyBoxHeldKey");
  return message;
}

void Start(HWND box) {
  Stop();
  g_heldModifiers = {AsyncDown(VK_SHIFT), AsyncDown(VK_CONTROL), AsyncDown(VK_MENU), AsyncDown(VK_LWIN) || AsyncDown(VK_RWIN)};
  // The low-level hook runs in this thread and loads nothing elsewhere.
  g_heldHook = SetWindowsHookExA(WH_KEYBOARD_LL, &HeldKeyHook, GetModuleHandleA(nullptr), 0);
  g_heldBox = g_heldHook ? box : nullptr;
}

void Stop() {
  if (g_heldHook) UnhookWindowsHookEx(g_heldHook);
  g_heldHook = nullptr;
  g_heldBox = nullptr;
  g_heldDown.clear();
  g_heldKeys.clear();
  g_passed.clear();
}

void ThreadTook(DWORD key, bool down) { Forget(key, down); }

void HandOver(const std::function<bool(int key, bool down, uint8_t bits)>& apply) {
  // A posted message comes before the input queued earlier: that input goes first.
  while (!g_heldKeys.empty()) {
    const THeldKey k = g_heldKeys.front();
    MSG earlier = {};
    while (PassedBefore(k.PassedBefore) && PeekMessageA(&earlier, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
      TranslateMessage(&earlier);
      DispatchMessageA(&earlier);
    }
    if (g_heldKeys.empty()) return;  // stopped meanwhile
    g_heldKeys.erase(g_heldKeys.begin());
    if (!apply(k.Key, k.Down, k.Bits)) return;
  }
}

}  // namespace heldkeys

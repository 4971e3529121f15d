#include "editor/HotKey_Edit.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "core/log/Debug_Unit.h"
#include "core/hotkeys/HotKeyUtils.h"
#include "ui/base/ErrorHandler.h"

namespace {

// Process-wide: at most one edit holds the hook.
THotKeyEdit* g_hookEdit = nullptr;
HHOOK g_hook = nullptr;
uint8_t g_lastBits = 0;
bool g_suppressNext = false;

bool Down(int vk) { return GetKeyState(vk) < 0; }

uint8_t HeldModifiers(int key, bool down) {
  return HotKeyModifierBits(Down(VK_SHIFT), Down(VK_CONTROL), Down(VK_MENU), Down(VK_LWIN) || Down(VK_RWIN), key, down);
}

// A Shift press and release: the shell takes a Win key released alone for
// its start menu, but not one that went with another key.
void SendShiftTap() {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = VK_SHIFT;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

// The key a key or character message stands for.
int MessageKey(UINT msg, WPARAM wParam) {
  if (msg != WM_CHAR && msg != WM_SYSCHAR && msg != WM_DEADCHAR && msg != WM_SYSDEADCHAR)
    return static_cast<int>(wParam);
  switch (wParam) {
    case '\t': return VK_TAB;
    case 0x1B: return VK_ESCAPE;
    case '\r': return VK_RETURN;
  }
  return 0;
}

// Keys another program holds as a global hotkey never reach the thread: the
// system runs them first. While a box has the focus a low-level hook looks
// at each key before that, and hands the box those that a trial registration
// finds taken, so that the user sees the clash instead of running the other
// program's command.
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
void TakenByThread(DWORD key, bool down) {
  for (auto it = g_passed.begin(); it != g_passed.end(); ++it)
    if (PlainKey(it->Key) == PlainKey(key) && it->Down == down) {
      g_passed.erase(g_passed.begin(), it + 1);
      return;
    }
}

bool PassedBefore(unsigned serial) { return !g_passed.empty() && g_passed.front().Serial < serial; }

UINT HeldKeyMessage() {
  static const UINT message = RegisterWindowMessageA("QvHotKeyBoxHeldKey");
  return message;
}

void HandOver(int key, bool down, uint8_t bits) {
  g_heldKeys.push_back({key, down, bits, g_nextSerial});
  PostMessageA(g_heldBox, HeldKeyMessage(), 0, 0);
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
      HandOver(static_cast<int>(key->vkCode), false, 0);
      return 1;
    }
    const THeldModifiers& m = g_heldModifiers;
    if (!g_heldModifiers.Take(key->vkCode, down) && down &&
        (held != g_heldDown.end() || HeldElsewhere(g_heldBox, key->vkCode, m.HotKeyModifiers()))) {
      if (held == g_heldDown.end()) g_heldDown.push_back(key->vkCode);
      HandOver(static_cast<int>(key->vkCode), true, HotKeyModifierBits(m.Shift, m.Ctrl, m.Alt, m.Win, 0, false));
      return 1;
    }
    g_passed.push_back({g_nextSerial++, key->vkCode, down});
    if (g_passed.size() > 256) g_passed.pop_front();  // keys another window took
    return CallNextHookEx(g_heldHook, code, wParam, lParam);
  }, LRESULT(0));
}

bool IsKeyMessage(UINT msg) {
  switch (msg) {
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP:
    case WM_CHAR: case WM_SYSCHAR: case WM_DEADCHAR: case WM_SYSDEADCHAR:
      return true;
  }
  return false;
}

}  // namespace

THotKeyEdit::~THotKeyEdit() {
  if (g_hookEdit == this) RemoveHook();
}

bool THotKeyEdit::Create(const ui::TEditParams& p) {
  ui::TEditParams c = p;
  if (c.Caption.empty()) c.Caption = kNoHotKeyText;
  state_.Text = c.Caption;
  return ui::TWindow::Create(c);
}

THotKeyEdit* THotKeyEdit::HookEdit() { return g_hookEdit; }

void THotKeyEdit::SetKind(uint8_t kind) { Update([&](auto& s) { s.SetKind(kind); }); }
void THotKeyEdit::SetDefaultModifier(uint8_t modifier) { Update([&](auto& s) { s.SetDefaultModifier(modifier); }); }
void THotKeyEdit::SetEnableWinKey(bool on) { Update([&](auto& s) { s.SetEnableWinKey(on); }); }
void THotKeyEdit::SetEnableDoubleMod(bool on) { Update([&](auto& s) { s.SetEnableDoubleMod(on); }); }
void THotKeyEdit::SetEnableSingleEnter(bool on) { Update([&](auto& s) { s.SetEnableSingleEnter(on); }); }
void THotKeyEdit::ClearText() { SetText(kNoHotKeyText); }

void THotKeyEdit::Change() {
  // Only texts are reported: an emptied box shows "なし" again.
  if (Handle() && Text().empty()) {
    SetText(kNoHotKeyText);
    return;
  }
  ui::TEdit::Change();
}

void THotKeyEdit::InstallHook() {
  if (g_hookEdit == this && g_hook) return;
  RemoveHook();
  // A hook of this thread only: the box needs the keys of its own windows,
  // and a system-wide hook would load the program into every other one.
  g_hook = SetWindowsHookExA(WH_KEYBOARD, &THotKeyEdit::HookProc, nullptr, GetCurrentThreadId());
  if (g_hook) g_hookEdit = this;
  // The low-level hook runs in this thread and loads nothing elsewhere.
  g_heldModifiers = {AsyncDown(VK_SHIFT), AsyncDown(VK_CONTROL), AsyncDown(VK_MENU), AsyncDown(VK_LWIN) || AsyncDown(VK_RWIN)};
  g_heldHook = SetWindowsHookExA(WH_KEYBOARD_LL, &HeldKeyHook, GetModuleHandleA(nullptr), 0);
  g_heldBox = g_heldHook ? Handle() : nullptr;
}

void THotKeyEdit::RemoveHook() {
  if (g_hook) UnhookWindowsHookEx(g_hook);
  g_hook = nullptr;
  g_hookEdit = nullptr;
  g_suppressNext = false;
  if (g_heldHook) UnhookWindowsHookEx(g_heldHook);
  g_heldHook = nullptr;
  g_heldBox = nullptr;
  g_heldDown.clear();
  g_heldKeys.clear();
  g_passed.clear();
}

LRESULT CALLBACK THotKeyEdit::HookProc(int code, WPARAM wParam, LPARAM lParam) {
  // A peek that leaves the key in the queue comes again as HC_ACTION.
  if (code != HC_ACTION || !g_hookEdit) return CallNextHookEx(g_hook, code, wParam, lParam);
  TakenByThread(static_cast<DWORD>(wParam), (lParam & 0x80000000) == 0);
  return ui::Guarded("THotKeyEdit.HookProc", [&]() -> LRESULT {
    int key = static_cast<int>(wParam);
    bool down = (lParam & 0x80000000) == 0;
    g_lastBits = HeldModifiers(key, down);
    THotKeyEdit* edit = g_hookEdit;
    THotKeyHookStep step = HotKeyHookStep(g_suppressNext, key, down, g_lastBits, edit->EnableSingleEnter());
    if (step.SendShiftTap) SendShiftTap();
    if (step.PassOn) return CallNextHookEx(g_hook, code, wParam, lParam);
    if (step.KeyDown) edit->SetKeyState(step.Key, g_lastBits);
    else if (step.KeyUp) edit->KeyUpStep(step.Key);
    return 1;
  }, LRESULT(1));
}

void THotKeyEdit::SetKeyState(int key, uint8_t bits) { Update([&](auto& s) { s.SetKeyState(key, bits); }); }

void THotKeyEdit::KeyUpStep(int key) {
  state_.Text = Text();
  if (!state_.Exited()) InstallHook();
  if (!state_.Captured()) return;
  if (!state_.Exited()) {
    WORD k = static_cast<WORD>(key);
    ui::TEdit::KeyUp(k, ui::KeyboardShiftState());
  }
  Update([](auto& s) { s.KeyUpStep(); });
}

void THotKeyEdit::KeyDown(WORD& key, ui::TShiftState shift) {
  if (key != VK_TAB && Focused()) InstallHook();
  ui::TEdit::KeyDown(key, shift);
}

void THotKeyEdit::KeyPress(char& key) {
  if (Focused()) InstallHook();
  key = 0;
}

void THotKeyEdit::DoEnter() {
  ui::TEdit::DoEnter();
  Update([](auto& s) { s.Enter(); });
  filtering_ = true;
  InstallHook();
}

void THotKeyEdit::Leave() {
  if (g_hookEdit == this) RemoveHook();
  filtering_ = false;
  Update([](auto& s) { s.Exit(); });
}

void THotKeyEdit::DoExit() {
  Leave();
  ui::TEdit::DoExit();
}

LRESULT THotKeyEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == HeldKeyMessage()) {
    // Keys the low-level hook took from another program's hotkeys. A posted
    // message comes before the input queued earlier: that input goes first.
    while (!g_heldKeys.empty() && g_hookEdit == this) {
      const THeldKey k = g_heldKeys.front();
      MSG earlier = {};
      while (PassedBefore(k.PassedBefore) && PeekMessageA(&earlier, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        TranslateMessage(&earlier);
        DispatchMessageA(&earlier);
      }
      if (g_heldKeys.empty() || g_hookEdit != this) break;  // the focus left meanwhile
      g_heldKeys.erase(g_heldKeys.begin());
      if (k.Down) SetKeyState(k.Key, k.Bits);
      else KeyUpStep(k.Key);
    }
    return 0;
  }
  if (filtering_) {
    if (msg == WM_ACTIVATEAPP) return 0;
    if (IsKeyMessage(msg)) {
      int key = MessageKey(msg, wParam);
      if (!HotKeyEditPassesKey(key, HeldModifiers(0, false), EnableSingleEnter())) return 0;
      if (msg == WM_KEYDOWN && key == VK_ESCAPE) Leave();
    }
  }
  return ui::TEdit::WndProc(msg, wParam, lParam);
}

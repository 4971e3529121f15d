/*
 * Turns key scripts, characters and screen points into SendInput events. StepKeys reads one step
 * of a script, either a braced name or a single character, into a list of virtual keys with Shift
 * or Control first where needed. Chord, TypeHeld and TypeSeen differ only in how they wait between
 * pressing and releasing that list, and Send presses in order and releases in reverse, so a
 * modifier stays down around its key. PointerTo scales a screen point to the absolute range, and
 * ShownWindow and ToolTipText read back what another process shows.
 */
#include "tests/support/RealInput.h"

#include <cctype>
#include <cstring>

namespace realinput {

namespace {

INPUT Key(WORD vk, bool up) {
  INPUT i = {};
  i.type = INPUT_KEYBOARD;
  i.ki.wVk = vk;
  // The scan code comes from the current layout, so the receiving window's key messages carry it
  // as well as the virtual key.
  i.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return i;
}

struct TCharKey {
  WORD vk;
  bool shift;
};

// The US layout's keys for the printable ASCII characters.
bool KeyOf(char c, TCharKey& out) {
  // Letter and digit virtual keys equal the uppercase ASCII code, so 'a' and 'A' both map to 0x41,
  // the second with Shift.
  if (c >= 'a' && c <= 'z') return out = {static_cast<WORD>(std::toupper(c)), false}, true;
  if (c >= 'A' && c <= 'Z') return out = {static_cast<WORD>(c), true}, true;
  if (c >= '0' && c <= '9') return out = {static_cast<WORD>(c), false}, true;
  static const struct {
    char c;
    WORD vk;
    bool shift;
  } table[] = {
      {' ', VK_SPACE, false},      {'-', VK_OEM_MINUS, false}, {'_', VK_OEM_MINUS, true},
      {'=', VK_OEM_PLUS, false},   {'+', VK_OEM_PLUS, true},   {'.', VK_OEM_PERIOD, false},
      {',', VK_OEM_COMMA, false},  {'/', VK_OEM_2, false},     {'?', VK_OEM_2, true},
      {'\\', VK_OEM_5, false},     {';', VK_OEM_1, false},     {':', VK_OEM_1, true},
      {'\'', VK_OEM_7, false},     {'"', VK_OEM_7, true},      {'!', '1', true},
      {'%', '5', true},            {'*', '8', true},           {'(', '9', true},
      {')', '0', true},
  };
  // Characters missing from the table, such as '#', '@', a tab or any non-ASCII byte, return false
  // and are skipped by every caller.
  for (const auto& e : table)
    if (e.c == c) return out = {e.vk, e.shift}, true;
  return false;
}

WORD NamedKey(const std::string& name) {
  static const struct {
    const char* name;
    WORD vk;
  } table[] = {{"Enter", VK_RETURN}, {"Tab", VK_TAB},   {"Esc", VK_ESCAPE}, {"BS", VK_BACK},
               {"Del", VK_DELETE},   {"Down", VK_DOWN}, {"Up", VK_UP},      {"Left", VK_LEFT},
               {"Right", VK_RIGHT},  {"Home", VK_HOME}, {"End", VK_END},  {"F1", VK_F1}};
  for (const auto& e : table)
    if (name == e.name) return e.vk;
  // No entry has the code 0, so StepKeys can test the result for an unknown name.
  return 0;
}

// The keys of one step of a script starting at pos (empty for an unknown
// one); next is the position after it.
std::vector<WORD> StepKeys(const std::string& script, size_t pos, size_t& next) {
  // For "{Enter}a", close is 6, next becomes 7 and the step is VK_RETURN; 'a' follows as its own
  // step. A '{' with no later '}' is read as a plain character, which KeyOf does not know, so it
  // yields no keys.
  if (script[pos] == '{') {
    const size_t close = script.find('}', pos);
    if (close != std::string::npos) {
      next = close + 1;
      const std::string name = script.substr(pos + 1, close - pos - 1);
      // "{^a}" gives VK_CONTROL then 'A'; the second character is only uppercased, not checked to
      // be a letter.
      if (name.size() == 2 && name[0] == '^') return {VK_CONTROL, static_cast<WORD>(std::toupper(name[1]))};
      if (WORD vk = NamedKey(name)) return {vk};
      // An unknown name still moves next past the closing brace, so the rest of the script is
      // typed.
      return {};
    }
  }
  // Requires pos < script.size(), which every caller's loop condition ensures; each step advances
  // at least one character, so the loops end.
  next = pos + 1;
  TCharKey k;
  if (!KeyOf(script[pos], k)) return {};
  if (k.shift) return {VK_SHIFT, k.vk};
  return {k.vk};
}

void Send(const std::vector<WORD>& keys, bool up) {
  std::vector<INPUT> in;
  if (!up) for (WORD k : keys) in.push_back(Key(k, false));
  else for (auto it = keys.rbegin(); it != keys.rend(); ++it) in.push_back(Key(*it, true));
  // An empty list sends nothing, so an unknown step is a no-op in Type and Chord.
  if (!in.empty()) SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

}  // namespace

void Chord(const std::vector<WORD>& keys) {
  Send(keys, false);
  Send(keys, true);
}

void Char(char c) {
  TCharKey k;
  if (!KeyOf(c, k)) return;
  if (k.shift) Chord({VK_SHIFT, k.vk});
  else Chord({k.vk});
}

void Type(const std::string& script) {
  for (size_t pos = 0, next = 0; pos < script.size(); pos = next) Chord(StepKeys(script, pos, next));
}

void TypeHeld(const std::string& script, const std::function<void()>& settle) {
  for (size_t pos = 0, next = 0; pos < script.size(); pos = next) {
    const std::vector<WORD> keys = StepKeys(script, pos, next);
    // Steps with no keys are not skipped here: settle still runs twice for them.
    Send(keys, false);
    settle();
    Send(keys, true);
    settle();
  }
}

void TypeSeen(const std::string& script, const std::function<void()>& pump) {
  // The thread's key state changes only when it takes the key's message, so
  // it tells that the key got here (the system delivers input late under load).
  auto seen = [&](WORD vk, bool down) {
    // Gives up silently after 250 pumps, so a key that never arrives only delays typing.
    for (int i = 0; i < 250; ++i) {
      pump();
      if (((GetKeyState(vk) & 0x8000) != 0) == down) return;
    }
  };
  for (size_t pos = 0, next = 0; pos < script.size(); pos = next) {
    const std::vector<WORD> keys = StepKeys(script, pos, next);
    if (keys.empty()) continue;
    Send(keys, false);
    // Keys go down in order and up in reverse, so the last key pressed and the first key released
    // are the last events of each half; seeing them means the whole half has arrived.
    seen(keys.back(), true);
    Send(keys, true);
    seen(keys.front(), false);
    pump();
  }
}

void PointerTo(POINT screen) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  // Absolute coordinates run 0 to 65535 across the primary screen; dividing by width minus 1 puts
  // the last pixel at 65535, and +0.5 rounds. On a 1024-wide screen, x 512 gives 32799.53 + 0.5,
  // so 32800.
  in.mi.dx = static_cast<LONG>((screen.x * 65535.0) / (GetSystemMetrics(SM_CXSCREEN) - 1) + 0.5);
  in.mi.dy = static_cast<LONG>((screen.y * 65535.0) / (GetSystemMetrics(SM_CYSCREEN) - 1) + 0.5);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}

void LeftClicks(POINT screen, int count) {
  PointerTo(screen);
  Sleep(50);
  for (int i = 0; i < count; ++i) {
    if (i > 0) Sleep(40);  // well within the double-click time
    for (DWORD flags : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
      INPUT in = {};
      in.type = INPUT_MOUSE;
      in.mi.dwFlags = flags;
      SendInput(1, &in, sizeof in);
      Sleep(20);
    }
  }
}

HWND ShownWindow(DWORD processId, const char* className) {
  struct TFind {
    DWORD pid;
    const char* cls;
    HWND found;
  } find = {processId, className, nullptr};
  // EnumWindows stops as soon as the callback returns FALSE, so the first visible match is kept.
  // Class names longer than the 32-byte buffer are cut and so never match.
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<TFind*>(p);
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        char cls[32] = {};
        GetClassNameA(w, cls, sizeof cls);
        if (pid == f->pid && IsWindowVisible(w) && lstrcmpiA(cls, f->cls) == 0) f->found = w;
        return f->found == nullptr;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

std::string ToolTipText(HWND tip) {
  char text[512] = {};
  DWORD_PTR n = 0;
  // The text is marshalled across processes for WM_GETTEXT; if the tip does not answer within 5 s
  // the zeroed buffer yields an empty string, and longer text is cut to 511 characters.
  SendMessageTimeoutA(tip, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 5000, &n);
  return text;
}

}  // namespace realinput

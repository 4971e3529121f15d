/*
 * Keeps the capture box's text and options as plain state. Each option setter stores its value and
 * calls Reapply, which first enforces the kind's limits and then resets a text those limits
 * forbid. SetKeyState builds a prefix-plus-name text on each key down. KeyUpStep parses that text
 * back and either keeps it or resets it. Enter and Exit bracket a focus period: Enter records the
 * text that Exit restores for an unfinished combination.
 */
#include "editor/hotkeys/HotKeyBoxState.h"

#include "core/log/Debug_Unit.h"
#include "core/hotkeys/HotKeyUtils.h"
#include "core/text/Sjis.h"

namespace {

// Windows virtual-key codes as plain numbers: Back, Tab, Return, the generic Shift/Ctrl/Alt,
// Escape, Delete, both Win keys and the left/right Shift/Ctrl/Alt.
constexpr int kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12,
              kVkEscape = 0x1B, kVkDelete = 0x2E, kVkLWin = 0x5B, kVkRWin = 0x5C, kVkLShift = 0xA0, kVkRShift = 0xA1,
              kVkLControl = 0xA2, kVkRControl = 0xA3, kVkLMenu = 0xA4, kVkRMenu = 0xA5;

bool IsModifierKey(int key) {
  // 0x10 to 0x12 are the generic Shift, Ctrl and Alt, 0xA0 to 0xA5 their left and right forms,
  // plus both Win keys.
  return (key >= kVkShift && key <= kVkMenu) || key == kVkLWin || key == kVkRWin || (key >= kVkLShift && key <= kVkRMenu);
}

const char* DefaultModifierWord(uint8_t modifier) {
  switch (modifier) {
    case kModAlt: return "Alt+";
    case kModCtrl: return "Ctrl+";
    case kModShift: return "Shift+";
  }
  return "";
}

}  // namespace

THotKeyEditState::THotKeyEditState() : Text(kNoHotKeyText) {}

void THotKeyEditState::ApplyKind() {
  switch (kind_) {
    case kHotKeyKindLocal:
      enableWin_ = false;
      enableDouble_ = false;
      break;
    case kHotKeyKindGlobal:
      singleEnter_ = false;
      // The global and shell-link kinds turn the initial default modifier 8 into Ctrl; the local
      // kind keeps 8, which DefaultModifierWord maps to no word.
      if (defaultModifier_ == 8) defaultModifier_ = kModCtrl;
      break;
    case kHotKeyKindShellLink:
      enableDouble_ = false;
      enableWin_ = false;
      singleEnter_ = false;
      if (defaultModifier_ == 8) defaultModifier_ = kModCtrl;
      break;
  }
}

void THotKeyEditState::Reapply() {
  ApplyKind();
  DropForbiddenText();
}

void THotKeyEditState::DropForbiddenText() {
  // The box writes "WIN+", the syntax reads any case: a Win text is one
  // whatever its spelling.
  if (!enableWin_ && sjis::FindIgnoreCase(Text, "Win+") != sjis::npos) Text = kNoHotKeyText;
  if (!enableDouble_ && IsDoubleModText(Text)) Text = kNoHotKeyText;
}

void THotKeyEditState::SetKind(uint8_t kind) {
  kind_ = kind;
  // Only the global kind switches Win and double press on here. ApplyKind then switches them off
  // for the local and shell-link kinds; any other kind value leaves them as they were.
  if (kind == kHotKeyKindGlobal) enableWin_ = enableDouble_ = true;
  Reapply();
}

void THotKeyEditState::SetDefaultModifier(uint8_t modifier) {
  defaultModifier_ = modifier;
  Reapply();
  // With default 8, a text in which TextToHotKey finds no key is reset to the no-hotkey text.
  if (modifier == 8 && TextToHotKey(Text, false).Key == 0) Text = kNoHotKeyText;
}

void THotKeyEditState::SetEnableWinKey(bool on) {
  enableWin_ = on;
  Reapply();
}

void THotKeyEditState::SetEnableDoubleMod(bool on) {
  enableDouble_ = on;
  Reapply();
}

void THotKeyEditState::SetEnableSingleEnter(bool on) {
  singleEnter_ = on;
  Reapply();
}

bool THotKeyEditState::SetKeyState(int key, uint8_t bits) {
  DebugOut().Write("THotKeyEdit.SetKeyState: Code = ").WriteInt(key).WriteLn();
  if (key == kVkTab) return false;
  captured_ = true;
  key_ = 0;
  // A modifier pressed alone is named through key 0, so the text carries only its prefix, an
  // unfinished combination that ends in "+".
  int k = IsModifierKey(key) ? 0 : key;
  TKeyName name = KeyToTextEx(k);
  std::string prefix;
  if (bits & kModShift) prefix += "Shift+";
  // The Win bit is dropped when Win is disabled: Win+X then has an empty prefix and, if X may not
  // stand alone, takes the default modifier's word instead.
  if ((bits & kModWin) && enableWin_) prefix += "WIN+";
  if (bits & kModAlt) prefix += "Alt+";
  if (bits & kModCtrl) prefix += "Ctrl+";
  if (!name.AllowedAlone && prefix.empty()) prefix = DefaultModifierWord(defaultModifier_);
  Text = prefix + name.Name;
  // Back or Delete with no modifier bits clears the box rather than naming the key.
  if ((key == kVkBack || key == kVkDelete) && bits == 0) Text = kNoHotKeyText;
  return true;
}

bool THotKeyEditState::KeyUpStep() {
  if (!captured_) return false;
  THotKey hk = TextToHotKey(Text, defaultModifier_ == 8);
  modifiers_ = hk.Modifiers;
  key_ = hk.Key;
  // A double press comes from the dialog, never from keys; passing through
  // the box must not wipe it.
  bool doublePress = enableDouble_ && IsDoubleModText(Text) && IsDoubleMod(hk.Modifiers, hk.Key);
  // Both a text with no key and a double-press text that fails the checks become the no-hotkey
  // text; only a kept text updates acceptedText_.
  if (hk.Key == 0 && !doublePress) Text = kNoHotKeyText;
  else acceptedText_ = Text;
  savedText_ = Text;
  return true;
}

void THotKeyEditState::Enter() {
  exited_ = false;
  captured_ = false;
  savedText_ = Text;
}

void THotKeyEditState::Exit() {
  exited_ = true;
  // captured_ is forced on so that the final KeyUpStep runs even when no key was pressed during
  // this focus period.
  captured_ = true;
  if (sjis::EndsWithChar(Text, '+')) Text = savedText_;
  KeyUpStep();
}

bool HotKeyEditPassesKey(int key, uint8_t bits, bool singleEnter) {
  if (key == kVkTab || key == kVkEscape) return true;
  return key == kVkReturn && bits == 0 && !singleEnter;
}

uint8_t HotKeyModifierBits(bool shift, bool ctrl, bool alt, bool win, int key, bool down) {
  // The event's own modifier key counts as held when it goes down and not held when it goes up: a
  // Ctrl down with ctrl=false gives the Ctrl bit, a Ctrl up with ctrl=true clears it.
  auto held = [&](bool before, bool isThisKey) { return isThisKey ? down : before; };
  uint8_t bits = 0;
  if (held(shift, key == kVkShift || key == kVkLShift || key == kVkRShift)) bits |= kModShift;
  if (held(ctrl, key == kVkControl || key == kVkLControl || key == kVkRControl)) bits |= kModCtrl;
  if (held(alt, key == kVkMenu || key == kVkLMenu || key == kVkRMenu)) bits |= kModAlt;
  if (held(win, key == kVkLWin || key == kVkRWin)) bits |= kModWin;
  return bits;
}

THotKeyHookStep HotKeyHookStep(bool& suppressNext, int key, bool down, uint8_t bits, bool singleEnter) {
  THotKeyHookStep step;
  if (suppressNext) {
    // Every event passes on untouched while the flag is set; the first key-up clears it.
    if (!down) suppressNext = false;
    return step;
  }
  if (key == kVkTab || key == kVkEscape) return step;
  step.Key = key;
  if (key == kVkLWin || key == kVkRWin) {
    // A Win press without Shift sends a Shift tap and then lets that tap's own events through; a
    // Win release reaches the key-up step as key 0.
    if (down && !(bits & kModShift)) {
      suppressNext = true;
      step.SendShiftTap = true;
    }
    if (!down) step.Key = 0;
  }
  // Esc and a plain Enter, when Enter alone may not be captured, pass on with Key set but trigger
  // neither step.
  if (HotKeyEditPassesKey(key, bits, singleEnter)) return step;
  step.PassOn = false;
  (down ? step.KeyDown : step.KeyUp) = true;
  return step;
}

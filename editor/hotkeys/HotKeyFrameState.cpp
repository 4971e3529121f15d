/*
 * Holds the hotkey frame's rules over a THotKeyFrameView without touching windows. The key list
 * starts from BaseKeyList. Reapply combines the kind, the Win and double-press switches and the
 * default modifier: it adds or removes the double-press entry, hides Win and normalises. Normalize
 * gives a lone ordinary key a modifier and drops combinations the switches forbid. Texts come in
 * through SetHotKeyText and go out through GetHotKeyText. The number entry, kept last, is answered
 * through AnswerNumberEntry, with NoteSelection's remembered entry as the fallback.
 */
#include "editor/hotkeys/HotKeyFrameState.h"

#include "core/hotkeys/HotKeyUtils.h"
#include "core/log/Debug_Unit.h"
#include "core/text/Sjis.h"
#include "editor/hotkeys/HotKeyBoxState.h"

namespace hotkeyframe {

std::vector<std::string> BaseKeyList() {
  std::vector<std::string> items{kNoHotKeyText};
  for (char c = 'A'; c <= 'Z'; ++c) items.emplace_back(1, c);
  for (char c = '1'; c <= '9'; ++c) items.emplace_back(1, c);
  items.emplace_back("0");
  for (auto& name : NamedKeyNames()) items.push_back(std::move(name));
  for (auto& name : AloneKeyNames()) items.push_back(std::move(name));
  // The number entry must stay last, because NumberEntrySelected looks for it only there.
  items.emplace_back(kNumberEntry);
  return items;
}

}  // namespace hotkeyframe

using namespace hotkeyframe;

// Accepts "#12" but rejects "#", "#0" and "#-3".
bool IsKeyCodeText(std::string_view text) {
  int code = 0;
  return text.size() >= 2 && text[0] == '#' && sjis::TryStrToInt(text.substr(1), code) && code > 0;
}

// Win and double press are switched on first, so the double-press entry, when supported, is
// already inserted before index 1 is selected. The kind's rules are applied after that, and the
// starting entry is noted as the one to return to.
THotKeyFrameState::THotKeyFrameState(bool doubleModSupported) : doubleSupported_(doubleModSupported) {
  View.Items = BaseKeyList();
  defaultModifier_ = 8;
  SetEnableWinKey(true);
  SetEnableDoubleMod(true);
  Select(1);
  updating_ = false;
  SetKind(kHotKeyKindLocal);
  View.Shift = true;
  NoteSelection();
}

int THotKeyFrameState::IndexOf(std::string_view text) const {
  for (size_t i = 0; i < View.Items.size(); ++i)
    if (sjis::EqualsIgnoreCase(View.Items[i], text)) return static_cast<int>(i);
  return -1;
}

int THotKeyFrameState::ListPosition(std::string_view keyText) const {
  // The double-press key text is looked up through its list entry's text. A match at index 0
  // counts as no position.
  int i = IndexOf(keyText == kDoubleKeyText ? std::string_view(kDoubleEntry) : keyText);
  return i > 0 ? i : -1;
}

std::string THotKeyFrameState::GetKeyText() const {
  std::string text = View.Text;
  // A typed text takes precedence; the selected entry is used only when the box is empty.
  if (text.empty() && View.ItemIndex >= 0 && View.ItemIndex < static_cast<int>(View.Items.size()))
    text = View.Items[static_cast<size_t>(View.ItemIndex)];
  if (text == kDoubleEntry) return kDoubleKeyText;
  return text;
}

bool THotKeyFrameState::DoubleSelected() const { return GetKeyText() == kDoubleKeyText; }

std::string THotKeyFrameState::GetHotKeyText() const {
  std::string key = GetKeyText();
  int pos = ListPosition(key);
  // A code typed as "#" and a number is as good as one chosen from the list:
  // the dialog accepts it, so it must not come back empty.
  if (pos < 0 && !IsKeyCodeText(key)) return std::string();
  // Example: Shift and Ctrl checked with "a" typed gives "Shift+Ctrl+A". The prefixes always come
  // in this fixed order, whatever order the boxes were checked in.
  std::string prefix;
  if (View.Shift) prefix += "Shift+";
  if (View.Alt) prefix += "Alt+";
  if (View.Ctrl) prefix += "Ctrl+";
  if (View.Win) prefix += "Win+";
  // Ctrl checked with "*2" gives "Ctrl*2" because the last "+" is dropped. With no box checked the
  // result is "*2" alone.
  if (key == kDoubleKeyText) {
    if (!prefix.empty()) prefix.pop_back();
    return prefix + kDoubleKeyText;
  }
  // The list's own spelling: a key typed in lower case is still the key.
  return prefix + (pos > 0 ? View.Items[static_cast<size_t>(pos)] : key);
}

int THotKeyFrameState::GetHotKeyPart(int part) const {
  std::string text = GetHotKeyText();
  DebugOut().Write("KeyString:").Write(text).WriteLn();
  THotKey hk = TextToHotKey(text, true);
  // Any part other than 0 returns the key.
  return part == 0 ? hk.Modifiers : hk.Key;
}

void THotKeyFrameState::Select(int index) {
  // An out-of-range index, including -1, clears both the selection and the text.
  if (index < 0 || index >= static_cast<int>(View.Items.size())) {
    View.ItemIndex = -1;
    View.Text.clear();
    return;
  }
  View.ItemIndex = index;
  View.Text = View.Items[static_cast<size_t>(index)];
}

void THotKeyFrameState::Insert(int index, std::string_view text) {
  View.Items.insert(View.Items.begin() + index, std::string(text));
  // Keeps ItemIndex on the same entry: inserting at 1 moves a selection at 1 or after up by one.
  if (View.ItemIndex >= index) ++View.ItemIndex;
}

void THotKeyFrameState::Remove(int index) {
  View.Items.erase(View.Items.begin() + index);
  // The text box keeps the text of a removed selection, as the list does.
  if (View.ItemIndex == index) View.ItemIndex = -1;
  else if (View.ItemIndex > index) --View.ItemIndex;
}

void THotKeyFrameState::Clear() {
  View.Shift = View.Alt = View.Ctrl = View.Win = false;
  Select(0);
}

void THotKeyFrameState::SetHotKeyText(std::string_view text) {
  if (text.empty() || text == kNoHotKeyText) {
    Clear();
    return;
  }
  THotKey hk = TextToHotKey(text, true);
  // updating_ holds off Normalize while modifiers and key are set one after the other. Otherwise
  // SetModifiers(0) would normalise against the old key and could add the default modifier to a
  // combination that has none.
  updating_ = true;
  SetModifiers(hk.Modifiers);
  SetKey(hk.Key);
  updating_ = false;
}

void THotKeyFrameState::SetModifiers(uint8_t bits) {
  View.Shift = (bits & kModShift) != 0;
  View.Alt = (bits & kModAlt) != 0;
  View.Ctrl = (bits & kModCtrl) != 0;
  // A hidden box is never checked, also while a text is applied.
  View.Win = (bits & kModWin) != 0 && enableWin_;
  Normalize();
}

void THotKeyFrameState::SetKey(int code) {
  if (code < 0) return;
  std::string keyText;
  // Code 0 stands for the double press. It needs a modifier in the combination shown now; without
  // one, everything is cleared.
  if (code == 0) {
    if (GetHotKeyPart(0) == 0) {
      Clear();
      return;
    }
    keyText = kDoubleEntry;
  } else {
    keyText = KeyToText(code);
  }
  // A "#" code not yet listed is added at 1, just after the first entry, so that it can be
  // selected. A name that is not found gives Select(-1), which clears.
  if (IsKeyCodeText(keyText) && IndexOf(keyText) < 0) Insert(1, keyText);
  Select(IndexOf(keyText));
  Normalize();
}

void THotKeyFrameState::ApplyKind() {
  // Kinds other than 0, 1 and 3 change nothing here. For 1 and 3, a default modifier of 8 becomes
  // Ctrl.
  switch (kind_) {
    case 0:
      enableWin_ = false;
      break;
    case 1:
      if (defaultModifier_ == 8) defaultModifier_ = kModCtrl;
      break;
    case 3:
      enableDouble_ = false;
      enableWin_ = false;
      if (defaultModifier_ == 8) defaultModifier_ = kModCtrl;
      break;
  }
}

void THotKeyFrameState::ShowWinBox() {
  View.WinVisible = enableWin_;
  if (!enableWin_) View.Win = false;
}

void THotKeyFrameState::ShowDoubleEntry() {
  int pos = -1;
  for (size_t i = 0; i < View.Items.size(); ++i)
    if (View.Items[i] == kDoubleEntry) pos = static_cast<int>(i);
  // The double-press entry always goes in at index 1. Removing it keeps the box text, as Remove
  // does.
  if (enableDouble_ && pos < 0) Insert(1, kDoubleEntry);
  if (!enableDouble_ && pos >= 0) Remove(pos);
}

void THotKeyFrameState::Reapply(uint8_t defaultModifier) {
  ApplyKind();
  ShowWinBox();
  ShowDoubleEntry();
  Normalize(defaultModifier);
}

void THotKeyFrameState::SetEnableWinKey(bool on) {
  enableWin_ = on;
  Reapply(defaultModifier_);
}

void THotKeyFrameState::SetEnableDoubleMod(bool on) {
  // Double press cannot be switched on where it is unsupported.
  enableDouble_ = on && doubleSupported_;
  Reapply(defaultModifier_);
}

void THotKeyFrameState::SetKind(uint8_t kind) {
  kind_ = kind;
  // Only the global kind switches Win and double press back on. For other kinds, ApplyKind can
  // only turn them off.
  if (kind == kHotKeyKindGlobal) {
    enableWin_ = true;
    enableDouble_ = doubleSupported_;
  }
  Reapply(defaultModifier_);
}

void THotKeyFrameState::SetDefaultModifier(uint8_t modifier) {
  defaultModifier_ = modifier;
  // Normalised with the modifier given, not the one the kind may make of it.
  Reapply(modifier);
}

void THotKeyFrameState::Normalize(uint8_t defaultModifier) {
  // While SetHotKeyText is applying a text, nothing is adjusted.
  if (updating_) return;
  if (!enableWin_) View.Win = false;
  // A double press falls back to the first entry when it is not allowed or when Win is checked.
  if (DoubleSelected() && (!enableDouble_ || View.Win)) Select(0);
  if (View.Shift || View.Alt || View.Ctrl || View.Win) return;
  std::string key = GetKeyText();
  for (const auto& name : AloneKeyNames())
    if (sjis::EqualsIgnoreCase(key, name)) return;
  if (sjis::EqualsIgnoreCase(key, kNoHotKeyText)) return;
  // Example: no box checked, key "A", default Ctrl: Ctrl becomes checked and the text reads
  // "Ctrl+A". With 8, only a double press gets Shift; a plain key stays without a modifier.
  switch (defaultModifier) {
    case kModAlt: View.Alt = true; break;
    case kModCtrl: View.Ctrl = true; break;
    case kModShift: View.Shift = true; break;
    case 8:
      if (DoubleSelected()) View.Shift = true;
      break;
  }
}

bool THotKeyFrameState::IsValid() const {
  std::string key = GetKeyText();
  // An empty key counts as valid, as do any listed key, the first entry's text and a "#" code.
  return key.empty() || ListPosition(key) > 0 || sjis::EqualsIgnoreCase(key, kNoHotKeyText) || IsKeyCodeText(key);
}

std::string THotKeyFrameState::KeyLabel() const { return IsValid() ? "キー(&K)" : "キー(&K)(不正な値)"; }

bool THotKeyFrameState::NumberEntrySelected() const {
  return !View.Items.empty() && View.ItemIndex == static_cast<int>(View.Items.size()) - 1 &&
         View.Items.back() == kNumberEntry;
}

void THotKeyFrameState::NoteSelection() {
  // Choosing the number entry does not overwrite the remembered entry, so an unanswered number can
  // return to it.
  if (NumberEntrySelected()) return;
  noted_ = View.ItemIndex >= 0 ? View.Items[static_cast<size_t>(View.ItemIndex)] : std::string();
}

void THotKeyFrameState::AnswerNumberEntry(int code) {
  // A negative code restores the remembered entry, or the first entry when none was noted. If that
  // leaves no selection, or the number entry again, the first entry is selected.
  if (code >= 0) SetKey(code);
  else Select(noted_.empty() ? 0 : IndexOf(noted_));
  if (View.ItemIndex < 0 || NumberEntrySelected()) Select(0);
}

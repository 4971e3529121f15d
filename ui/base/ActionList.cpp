/*
 * Keeps an action's caption, shortcuts and state. On each real change it pushes them into the
 * linked controls and menu items and raises OnChange, and it also turns shortcut values into menu
 * text and back. Actions and lists point at each other without owning: each destructor takes
 * itself out of the other side. A list runs an action for a shortcut, a control or a menu id, and
 * updates all its actions at idle while its form is visible. Loops that run callbacks walk a copy
 * and recheck the alive flag and Holds, because a callback may free the list or remove actions.
 */
#include "ui/base/ActionList.h"

#include <algorithm>

#include "core/text/Sjis.h"
#include "ui/base/Application.h"
#include "ui/base/Form.h"

namespace ui {

namespace {

// The same modifier bits that ShortCutFromKey sets; the low byte is the virtual key.
constexpr WORD kShift = 0x2000, kCtrl = 0x4000, kAlt = 0x8000;

struct TKeyName {
  WORD Key;
  const char* Name;
};
// The names menus show for keys that are no letter, digit or function key.
constexpr TKeyName kKeyNames[] = {
    {VK_BACK, "BkSp"},  {VK_TAB, "Tab"},    {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},   {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"}, {VK_NEXT, "PgDn"},  {VK_END, "End"},      {VK_HOME, "Home"},    {VK_LEFT, "Left"},
    {VK_UP, "Up"},      {VK_RIGHT, "Right"}, {VK_DOWN, "Down"},   {VK_INSERT, "Ins"},   {VK_DELETE, "Del"},
};

// Letters and digits are named by their own code, which equals the character. F1 to F24 are
// numbered from VK_F1, so VK_F2 gives "F2". An empty name means the key has no text.
std::string KeyName(WORD key) {
  for (const TKeyName& k : kKeyNames)
    if (k.Key == key) return k.Name;
  if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::string(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
  return std::string();
}

bool IsCheckButton(HWND control) {
  char cls[16] = {};
  GetClassNameA(control, cls, sizeof cls);
  if (lstrcmpiA(cls, "Button") != 0) return false;
  // Only check-box and radio-button styles carry a checked state; other buttons are left out.
  switch (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_3STATE: case BS_AUTO3STATE:
    case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON:
      return true;
  }
  return false;
}

}  // namespace

// Modifiers are always written as Shift, Ctrl, Alt in that order, so 0x6000 | VK_DELETE gives
// "Shift+Ctrl+Del". A key without a name gives an empty text, whatever the modifiers.
std::string ShortCutToText(WORD shortCut) {
  std::string key = KeyName(shortCut & 0xFF);
  if (key.empty()) return std::string();
  std::string text;
  if (shortCut & kShift) text += "Shift+";
  if (shortCut & kCtrl) text += "Ctrl+";
  if (shortCut & kAlt) text += "Alt+";
  return text + key;
}

// Takes one modifier name before each '+', ignoring case, then finds the key by trying codes 1 to
// 255 until KeyName matches. "shift+ctrl+del" gives kShift | kCtrl | VK_DELETE. Any other word
// before a '+' gives 0.
WORD TextToShortCut(std::string_view text) {
  WORD modifiers = 0;
  for (;;) {
    auto plus = text.find('+');
    if (plus == std::string_view::npos || plus + 1 >= text.size()) break;  // "Ctrl++" is no shortcut; a lone "+" is the key
    std::string_view part = text.substr(0, plus);
    if (sjis::EqualsIgnoreCase(part, "Shift")) modifiers |= kShift;
    else if (sjis::EqualsIgnoreCase(part, "Ctrl")) modifiers |= kCtrl;
    else if (sjis::EqualsIgnoreCase(part, "Alt")) modifiers |= kAlt;
    else return 0;
    text.remove_prefix(plus + 1);
  }
  for (WORD key = 1; key < 0x100; ++key) {
    std::string name = KeyName(key);
    if (!name.empty() && sjis::EqualsIgnoreCase(name, text)) return modifiers | key;
  }
  return 0;
}

// ---- TAction ---------------------------------------------------------------

TAction::~TAction() {
  // Taken out of every list that holds it, so no list keeps a pointer to the freed action.
  for (TActionList* list : lists_) std::erase(list->actions_, this);
}

void TAction::SetCaption(std::string_view caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  Changed();
}

void TAction::SetShortCut(WORD shortCut) {
  if (shortCut_ == shortCut) return;
  shortCut_ = shortCut;
  Changed();
}

// No Changed here: links show only the primary shortcut.
void TAction::SetSecondaryShortCuts(std::vector<WORD> shortCuts) { secondary_ = std::move(shortCuts); }

bool TAction::HasShortCut(WORD shortCut) const {
  // 0 never matches, even when a 0 is among the secondary shortcuts.
  if (shortCut == 0) return false;
  return shortCut_ == shortCut || std::find(secondary_.begin(), secondary_.end(), shortCut) != secondary_.end();
}

void TAction::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Changed();
}

void TAction::SetChecked(bool on) {
  if (checked_ == on) return;
  checked_ = on;
  Changed();
}

void TAction::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  Changed();
}

void TAction::SetHint(std::string_view hint) {
  if (hint_ == hint) return;
  hint_ = hint;
  Changed();
}

void TAction::Changed() {
  // Destroyed controls and menus are dropped first, so ShowIn reaches only live handles.
  std::erase_if(controls_, [](HWND c) { return !IsWindow(c); });
  for (HWND c : controls_) ShowIn(c);
  std::erase_if(items_, [](const TMenuLink& l) { return !IsMenu(l.Menu); });
  for (const TMenuLink& l : items_) ShowIn(l.Menu, l.Id);
  OnChange();
}

void TAction::ShowIn(HWND control) const {
  // The text is set only when it differs from the caption, compared first by length and then by
  // content.
  if (GetWindowTextLengthA(control) != static_cast<int>(caption_.size()) || [&] {
        std::string text(caption_.size() + 1, '\0');
        GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
        return text.c_str() != caption_;
      }())
    SetWindowTextA(control, sjis::MendCutEnd(caption_).c_str());
  if ((IsWindowEnabled(control) != FALSE) != enabled_) EnableWindow(control, enabled_ ? TRUE : FALSE);
  bool shown = (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
  if (shown != visible_) ShowWindow(control, visible_ ? SW_SHOWNA : SW_HIDE);
  if (IsCheckButton(control)) SendMessageA(control, BM_SETCHECK, checked_ ? BST_CHECKED : BST_UNCHECKED, 0);
}

void TAction::ShowIn(HMENU menu, UINT id) const {
  MENUITEMINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE;
  // An id the menu no longer has is left alone; reading the state first is what keeps the default
  // mark.
  if (!GetMenuItemInfoA(menu, id, FALSE, &info)) return;
  // Whole before the TAB: a cut character would swallow it.
  std::string text = sjis::MendCutEnd(caption_);
  // A caption "Save" with Ctrl+S shows as "Save\tCtrl+S".
  if (std::string keys = ShortCutToText(shortCut_); !keys.empty()) text += "\t" + keys;
  info.fMask = MIIM_STATE | MIIM_STRING;
  // The item's default mark stays as it is.
  info.fState = (info.fState & MFS_DEFAULT) | (enabled_ ? MFS_ENABLED : MFS_GRAYED) | (checked_ ? MFS_CHECKED : MFS_UNCHECKED);
  info.dwTypeData = text.data();
  SetMenuItemInfoA(menu, id, FALSE, &info);
}

void TAction::LinkControl(HWND control) {
  if (!control || IsLinkedTo(control)) return;
  controls_.push_back(control);
  ShowIn(control);
}

void TAction::LinkMenuItem(HMENU menu, UINT id) {
  if (!menu) return;
  for (const TMenuLink& l : items_)
    if (l.Menu == menu && l.Id == id) return;
  items_.push_back({menu, id});
  ShowIn(menu, id);
}

void TAction::Unlink(HWND control) { std::erase(controls_, control); }
void TAction::UnlinkMenu(HMENU menu) { std::erase_if(items_, [&](const TMenuLink& l) { return l.Menu == menu; }); }

bool TAction::IsLinkedTo(HWND control) const {
  return std::find(controls_.begin(), controls_.end(), control) != controls_.end();
}

bool TAction::IsLinkedToItem(UINT id) const {
  return std::any_of(items_.begin(), items_.end(), [&](const TMenuLink& l) { return l.Id == id; });
}

void TAction::Update() {
  if (OnUpdate) {
    // Runs from a copy, so the callable stays alive while it runs even if it reassigns OnUpdate or
    // frees the action.
    auto update = OnUpdate;
    update();
  }
}

bool TAction::Execute() {
  Update();
  // Update comes first, so OnUpdate can disable the action just before it runs. A disabled action,
  // or one with nothing to do, gives false.
  if (!enabled_ || (!OnExecute && !AutoCheck)) return false;
  // Toggles before OnExecute, so the handler sees the new Checked; with AutoCheck alone the run
  // ends here as true.
  if (AutoCheck) SetChecked(!checked_);
  if (!OnExecute) return true;
  auto run = OnExecute;  // what it runs may free the action
  run();
  return true;
}

// ---- TActionList -------------------------------------------------------------

TActionList::TActionList(TForm& form) : form_(&form) {
  form.AddActionList(this);
  // Without a current application the list never updates at idle. form_ is checked because it is
  // cleared when the form goes first.
  if (TApplication* app = TApplication::Current())
    idle_ = app->OnIdle.Add([this](bool&) {
      if (form_ && form_->Visible()) UpdateActions();
    });
}

// alive_ turns false first, so a loop of this list whose callback freed it stops before touching
// members. Then each action forgets this list.
TActionList::~TActionList() {
  *alive_ = false;
  for (TAction* a : actions_) std::erase(a->lists_, this);
  if (form_) form_->RemoveActionList(this);
}

bool TActionList::Holds(const TAction* action) const {
  return std::find(actions_.begin(), actions_.end(), action) != actions_.end();
}

void TActionList::Add(TAction* action) {
  if (!action || Holds(action)) return;
  actions_.push_back(action);
  action->lists_.push_back(this);
}

void TActionList::Remove(TAction* action) {
  if (!Holds(action)) return;
  std::erase(actions_, action);
  std::erase(action->lists_, this);
}

bool TActionList::IsShortCut(WORD shortCut) {
  if (Suspended || shortCut == 0) return false;
  // Keeps the flag and a copy of the actions, because an action's Update or Execute may free this
  // list or change its actions. A matching action that is disabled or has nothing to run is passed
  // over for the next.
  auto alive = alive_;
  auto snapshot = actions_;
  for (TAction* a : snapshot) {
    if (!*alive) return false;
    if (!Holds(a) || !a->HasShortCut(shortCut)) continue;
    a->Update();
    if (!*alive || !Holds(a)) continue;
    if (a->Enabled() && (a->OnExecute || a->AutoCheck)) return a->Execute();
  }
  return false;
}

bool TActionList::ExecuteControl(HWND control) {
  // Returns right after the run, so actions_, which the run may change, is not walked again.
  for (TAction* a : actions_)
    if (a->IsLinkedTo(control)) {
      a->Execute();
      return true;  // the action owns the control's click, enabled or not
    }
  return false;
}

bool TActionList::ExecuteCommand(UINT id) {
  for (TAction* a : actions_)
    if (a->IsLinkedToItem(id)) {
      a->Execute();
      return true;
    }
  return false;
}

void TActionList::UpdateActions() {
  auto alive = alive_;
  auto snapshot = actions_;
  for (TAction* a : snapshot) {
    if (!*alive) return;
    if (!Holds(a)) continue;
    bool handled = false;
    if (OnUpdate) {
      auto update = OnUpdate;
      update(*a, handled);
    }
    // The action's own update runs only when the list's OnUpdate left handled false, freed nothing
    // and kept the action in the list.
    if (*alive && !handled && Holds(a)) a->Update();
  }
}

}  // namespace ui

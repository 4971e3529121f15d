/*
 * Wraps a system combo box in drop-down or drop-down-list style and turns its notifications and
 * keys into the On... callbacks. In drop-down style, typing reaches the inner edit rather than the
 * combo window, so the edit is subclassed with this object as its reference data. Both EditProc
 * and WndProc route keys through KeyDown and KeyPress, which may swallow a key or replace it. The
 * subclass is removed when the edit is destroyed, or by the destructor if the edit still exists.
 */
#include "ui/controls/ComboBox.h"

#include <commctrl.h>

#include "ui/base/ErrorHandler.h"
#include "core/text/Sjis.h"

namespace ui {

namespace {
// This id is used in every SetWindowSubclass and RemoveWindowSubclass call; together with EditProc
// it names this subclass.
constexpr UINT_PTR kEditSubclass = 1;
}

TComboBox::~TComboBox() {
  // Removing the subclass here keeps EditProc from receiving a pointer to a destroyed object.
  if (edit_ && IsWindow(edit_)) RemoveWindowSubclass(edit_, &TComboBox::EditProc, kEditSubclass);
}

bool TComboBox::Create(const TComboBoxParams& p) {
  style_ = p.ComboStyle;
  AutoDropDown = p.AutoDropDown;
  DWORD kind = WS_VSCROLL | CBS_AUTOHSCROLL | (style_ == TComboBoxStyle::DropDown ? CBS_DROPDOWN : CBS_DROPDOWNLIST);
  if (p.Sorted) kind |= CBS_SORT;
  if (!CreateControl(p, "COMBOBOX", kind)) return false;
  // The window's own style decides (a layout row may have given the list style).
  if ((GetWindowLongA(Handle(), GWL_STYLE) & 3) == CBS_DROPDOWNLIST) style_ = TComboBoxStyle::DropDownList;
  // A DropDownCount of zero or less gives 8 visible items.
  SendMessageA(Handle(), CB_SETMINVISIBLE, static_cast<WPARAM>(p.DropDownCount > 0 ? p.DropDownCount : 8), 0);
  if (style_ == TComboBoxStyle::DropDown) {
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    // If the info cannot be read, edit_ stays null and no subclass is installed.
    if (GetComboBoxInfo(Handle(), &info)) edit_ = info.hwndItem;
    if (edit_) SetWindowSubclass(edit_, &TComboBox::EditProc, kEditSubclass, reinterpret_cast<DWORD_PTR>(this));
  }
  for (const auto& item : p.Items) Add(item);
  // The items go in first, so the index refers to the filled list, which is sorted when Sorted is
  // set.
  if (p.ItemIndex >= 0) SetItemIndex(p.ItemIndex);
  return true;
}

int TComboBox::ItemIndex() const { return Handle() ? static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0)) : -1; }

void TComboBox::SetItemIndex(int index) {
  if (!Handle()) return;
  if (index < 0 && style_ == TComboBoxStyle::DropDown) {
    // CB_SETCURSEL -1 empties the text box too; the text stays.
    std::string text = Text();
    // Example: with the text "abc" and no match, -1 clears the box and SetWindowTextA puts "abc"
    // back.
    SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    SetWindowTextA(Handle(), text.c_str());
    return;
  }
  SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int TComboBox::Count() const { return Handle() ? static_cast<int>(SendMessageA(Handle(), CB_GETCOUNT, 0, 0)) : 0; }

std::string TComboBox::Item(int index) const {
  if (!Handle()) return std::string();
  LRESULT n = SendMessageA(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == CB_ERR) return std::string();
  // One extra byte holds the terminating zero that CB_GETLBTEXT writes; the resize then drops it.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  n = SendMessageA(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(n == CB_ERR ? 0 : static_cast<size_t>(n));
  return text;
}

std::vector<std::string> TComboBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0, n = Count(); i < n; ++i) items.push_back(Item(i));
  return items;
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
  // Clearing first means the list is replaced, not extended.
  Clear();
  for (const auto& item : items) Add(item);
}

int TComboBox::Add(std::string_view text) {
  if (!Handle()) return -1;
  std::string s = sjis::MendCutEnd(text);
  // The result is the new item's position, which with CBS_SORT is its sorted place, or a negative
  // error code.
  return static_cast<int>(SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str())));
}

int TComboBox::Insert(int index, std::string_view text) {
  if (!Handle()) return -1;
  std::string s = sjis::MendCutEnd(text);
  return static_cast<int>(SendMessageA(Handle(), CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str())));
}

void TComboBox::Delete(int index) { if (Handle()) SendMessageA(Handle(), CB_DELETESTRING, static_cast<WPARAM>(index), 0); }

void TComboBox::Clear() { if (Handle()) SendMessageA(Handle(), CB_RESETCONTENT, 0, 0); }

int TComboBox::IndexOf(std::string_view text) const {
  if (!Handle()) return -1;
  std::string s = sjis::MendCutEnd(text);
  // Searching from -1 covers the whole list, and the match ignores case.
  LRESULT r = SendMessageA(Handle(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.c_str()));
  return r == CB_ERR ? -1 : static_cast<int>(r);
}

bool TComboBox::DroppedDown() const { return Handle() && SendMessageA(Handle(), CB_GETDROPPEDSTATE, 0, 0); }
void TComboBox::SetDroppedDown(bool on) { if (Handle()) SendMessageA(Handle(), CB_SHOWDROPDOWN, on ? TRUE : FALSE, 0); }

void TComboBox::CommandNotify(WORD code) {
  switch (code) {
    case CBN_EDITCHANGE: Change(); break;
    // A selection from the list fires Click, then Select, then Change. Typing in the edit fires
    // only Change.
    case CBN_SELCHANGE:
      Click();
      Select();
      Change();
      break;
    case CBN_DROPDOWN: if (OnDropDown) OnDropDown(); break;
    case CBN_CLOSEUP: if (OnCloseUp) OnCloseUp(); break;
  }
}

void TComboBox::Change() { if (OnChange) OnChange(); }
void TComboBox::Click() { if (OnClick) OnClick(); }
void TComboBox::Select() { if (OnSelect) OnSelect(); }

bool TComboBox::KeyDown(WORD& key) {
  if (!OnKeyDown) return false;
  TKeyEvent e;
  e.Msg = WM_KEYDOWN;
  e.WParam = key;
  e.Key = key;
  e.Shift = KeyboardShiftState();
  OnKeyDown(e);
  // A handled key becomes 0; otherwise the handler may have replaced it. A result of 0 tells the
  // caller to drop the message.
  key = e.Handled ? 0 : e.Key;
  return key == 0;
}

bool TComboBox::KeyPress(char& key) {
  if (OnKeyPress) {
    TKeyPressEvent e;
    e.Msg = WM_CHAR;
    e.WParam = static_cast<unsigned char>(key);
    e.Key = key;
    OnKeyPress(e);
    key = e.Handled ? 0 : e.Key;
  }
  // A key zeroed by OnKeyPress, or given as zero, is dropped before the drop-down check.
  if (key == 0) return true;
  // A character typed (not a control key) opens the list.
  if (AutoDropDown && static_cast<unsigned char>(key) >= 0x20 && !DroppedDown()) SetDroppedDown(true);
  return false;
}

LRESULT TComboBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Keys sent to the combo window itself, as in the list style, which has no edit, pass the same
  // filter. A surviving key, possibly replaced, then goes to DefaultProc.
  if (msg == WM_KEYDOWN || msg == WM_CHAR) {
    if (msg == WM_KEYDOWN) {
      WORD key = static_cast<WORD>(wParam);
      if (KeyDown(key)) return 0;
      wParam = key;
    } else {
      char key = static_cast<char>(wParam);
      if (KeyPress(key)) return 0;
      wParam = static_cast<unsigned char>(key);
    }
    return DefaultProc(msg, wParam, lParam);
  }
  return TControl::WndProc(msg, wParam, lParam);
}

LRESULT CALLBACK TComboBox::EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data) {
  auto* self = reinterpret_cast<TComboBox*>(data);
  // On the edit's last message, the subclass removes itself and clears edit_, so the destructor
  // never touches a dead handle.
  if (msg == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, &TComboBox::EditProc, id);
    if (self->edit_ == hwnd) self->edit_ = nullptr;
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  // Only keys are filtered; every other message passes straight to the edit.
  if (msg != WM_KEYDOWN && msg != WM_CHAR) return DefSubclassProc(hwnd, msg, wParam, lParam);
  // Key handling runs inside Guarded, with LRESULT(0) given as its fallback value.
  return Guarded("TComboBox.EditProc", [&]() -> LRESULT {
    if (msg == WM_KEYDOWN) {
      WORD key = static_cast<WORD>(wParam);
      if (self->KeyDown(key)) return 0;
      wParam = key;
    } else {
      char key = static_cast<char>(wParam);
      if (self->KeyPress(key)) return 0;
      wParam = static_cast<unsigned char>(key);
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }, LRESULT(0));
}

}  // namespace ui

/*
 * Drives a system list box entirely through messages on its handle. Before the window exists, each
 * call does nothing or answers empty: 0, -1, an empty string or an empty rectangle. Texts pass
 * through sjis::MendCutEnd before they reach the box, for adding and for searching alike. The
 * items given at creation go through Add, so a sorted list sorts them too. The selection and
 * double-click notices that arrive in CommandNotify become OnClick and OnDblClick.
 */
#include "ui/controls/ListBox.h"
#include "core/text/Sjis.h"

namespace ui {

bool TListBox::Create(const TListBoxParams& p) {
  // LBS_NOTIFY makes the box send the LBN_SELCHANGE and LBN_DBLCLK notices that CommandNotify
  // handles. LBS_NOINTEGRALHEIGHT keeps the given height instead of rounding it to whole items.
  DWORD kind = LBS_NOTIFY | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL;
  if (p.Sorted) kind |= LBS_SORT;
  if (!CreateControl(p, "LISTBOX", kind, p.Border ? WS_EX_CLIENTEDGE : 0)) return false;
  for (const auto& item : p.Items) Add(item);
  return true;
}

bool TListBox::Sorted() const { return Handle() && (GetWindowLongA(Handle(), GWL_STYLE) & LBS_SORT); }
int TListBox::Count() const { return Handle() ? static_cast<int>(SendMessageA(Handle(), LB_GETCOUNT, 0, 0)) : 0; }

std::string TListBox::Item(int index) const {
  if (!Handle()) return std::string();
  LRESULT n = SendMessageA(Handle(), LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (n == LB_ERR) return std::string();
  // One extra byte holds the terminating zero that LB_GETTEXT writes. The string is then cut to
  // the length LB_GETTEXT reports.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  n = SendMessageA(Handle(), LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(n == LB_ERR ? 0 : static_cast<size_t>(n));
  return text;
}

std::vector<std::string> TListBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0, n = Count(); i < n; ++i) items.push_back(Item(i));
  return items;
}

void TListBox::SetItems(const std::vector<std::string>& items) {
  if (!Handle()) return;
  // Redraw is off while the items are replaced, so the box does not repaint for each item.
  // Invalidate paints it once at the end.
  SendMessageA(Handle(), WM_SETREDRAW, FALSE, 0);
  Clear();
  for (const auto& item : items) Add(item);
  SendMessageA(Handle(), WM_SETREDRAW, TRUE, 0);
  Invalidate();
}

int TListBox::Add(std::string_view text) {
  if (!Handle()) return -1;
  std::string s = sjis::MendCutEnd(text);
  LRESULT r = SendMessageA(Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  // LB_ERR and LB_ERRSPACE are both negative, and both become -1.
  return r < 0 ? -1 : static_cast<int>(r);
}

int TListBox::Insert(int index, std::string_view text) {
  if (!Handle()) return -1;
  // A sorted list ignores the index, because LB_INSERTSTRING would place the item out of order.
  if (Sorted()) return Add(text);
  std::string s = sjis::MendCutEnd(text);
  LRESULT r = SendMessageA(Handle(), LB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(s.c_str()));
  return r < 0 ? -1 : static_cast<int>(r);
}

int TListBox::SetItem(int index, std::string_view text) {
  if (index < 0 || index >= Count()) return -1;
  // Only the selection of the replaced item is kept, at the index it comes back to. For example,
  // if item 2 is selected and its new text sorts first, it is inserted at 0 and item 0 is
  // selected.
  bool selected = ItemIndex() == index;
  Delete(index);
  int at = Insert(index, text);
  if (selected) SetItemIndex(at);
  return at;
}

void TListBox::Delete(int index) { if (Handle()) SendMessageA(Handle(), LB_DELETESTRING, static_cast<WPARAM>(index), 0); }
void TListBox::Clear() { if (Handle()) SendMessageA(Handle(), LB_RESETCONTENT, 0, 0); }

int TListBox::IndexOf(std::string_view text) const {
  if (!Handle()) return -1;
  std::string s = sjis::MendCutEnd(text);
  // A start of -1 searches from the first item. LB_FINDSTRINGEXACT ignores letter case.
  LRESULT r = SendMessageA(Handle(), LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(s.c_str()));
  return r == LB_ERR ? -1 : static_cast<int>(r);
}

int TListBox::ItemIndex() const { return Handle() ? static_cast<int>(SendMessageA(Handle(), LB_GETCURSEL, 0, 0)) : -1; }
void TListBox::SetItemIndex(int index) { if (Handle()) SendMessageA(Handle(), LB_SETCURSEL, static_cast<WPARAM>(index), 0); }
int TListBox::TopIndex() const { return Handle() ? static_cast<int>(SendMessageA(Handle(), LB_GETTOPINDEX, 0, 0)) : 0; }
void TListBox::SetTopIndex(int index) { if (Handle()) SendMessageA(Handle(), LB_SETTOPINDEX, static_cast<WPARAM>(index), 0); }

int TListBox::ItemAtPos(int x, int y) const {
  if (!Handle()) return -1;
  LRESULT r = SendMessageA(Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
  if (HIWORD(r)) return -1;  // outside the client area
  // The answer is the nearest item: below the last one it is the last.
  int index = LOWORD(r);
  RECT item = ItemRect(index);
  POINT pt = {x, y};
  // The nearest-item answer is checked against that item's rectangle. For example, with three
  // items 16 high and the list scrolled to the top, y = 60 gets the answer 2. Item 2's rectangle
  // ends at 48, so the result is -1.
  return index < Count() && PtInRect(&item, pt) ? index : -1;
}

RECT TListBox::ItemRect(int index) const {
  RECT r = {};
  if (Handle()) SendMessageA(Handle(), LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

void TListBox::CommandNotify(WORD code) {
  // LB_SETCURSEL sends no LBN_SELCHANGE, so SetItemIndex does not fire OnClick.
  if (code == LBN_SELCHANGE) Click();
  else if (code == LBN_DBLCLK) DblClick();
}

void TListBox::Click() { if (OnClick) OnClick(); }
void TListBox::DblClick() { if (OnDblClick) OnDblClick(); }

}  // namespace ui

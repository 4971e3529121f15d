/*
 * Builds a checked list on a report-style list view with one headerless column, kept as wide as
 * the client area, and maps list-box calls onto list-view messages. A check lives in the item's
 * state image: 1 unchecked, 2 checked, 0 no box yet. Item insertion and deletion, check and
 * selection changes made through these methods run while the updating_ counter is up. Notify
 * ignores LVN_ITEMCHANGED during that time, so those changes fire neither OnClickCheck nor
 * OnClick.
 */
#include "ui/controls/CheckListBox.h"

#include <commctrl.h>

#include "core/system/ScopeGuard.h"
#include "core/text/Sjis.h"

namespace ui {

namespace {
// Changes made from code fire nothing while the counter is up.
auto Updating(int& counter) {
  // Nesting stacks: Insert raises the counter to 1, its SetChecked raises it to 2, and both fall
  // back as their guards leave scope.
  ++counter;
  return core::ScopeExit([&counter] { --counter; });
}
}  // namespace

bool TCheckListBox::Create(const TCheckListBoxParams& p) {
  DWORD kind = LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS;
  if (!CreateControl(p, WC_LISTVIEWA, kind, p.Border ? WS_EX_CLIENTEDGE : 0)) return false;
  SendMessageA(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
               LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  LVCOLUMNA col = {};
  col.mask = LVCF_WIDTH;
  // This width is provisional; FitColumn replaces it at once with the client width.
  col.cx = 100;
  SendMessageA(Handle(), LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&col));
  FitColumn();
  for (const auto& item : p.Items) Add(item, p.Checked);
  return true;
}

void TCheckListBox::FitColumn() {
  if (Handle()) SendMessageA(Handle(), LVM_SETCOLUMNWIDTH, 0, ClientRect().right);
}

int TCheckListBox::Count() const { return Handle() ? static_cast<int>(SendMessageA(Handle(), LVM_GETITEMCOUNT, 0, 0)) : 0; }

std::string TCheckListBox::Item(int index) const {
  if (!Handle() || index < 0 || index >= Count()) return std::string();
  // Text is read into a buffer of 1024 bytes, so longer items come back cut. The returned count
  // then trims the unused zeros.
  std::string text(1024, '\0');
  LVITEMA item = {};
  item.iSubItem = 0;
  item.pszText = text.data();
  item.cchTextMax = static_cast<int>(text.size());
  LRESULT n = SendMessageA(Handle(), LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

std::vector<std::string> TCheckListBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0, n = Count(); i < n; ++i) items.push_back(Item(i));
  return items;
}

void TCheckListBox::SetItem(int index, std::string_view text) {
  if (!Handle()) return;
  std::string s = sjis::MendCutEnd(text);
  LVITEMA item = {};
  item.iSubItem = 0;
  item.pszText = s.data();
  SendMessageA(Handle(), LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

int TCheckListBox::Add(std::string_view text, bool checked) { return Insert(Count(), text, checked); }

int TCheckListBox::Insert(int index, std::string_view text, bool checked) {
  if (!Handle()) return -1;
  auto updating = Updating(updating_);
  std::string s = sjis::MendCutEnd(text);
  LVITEMA item = {};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = s.data();
  int at = static_cast<int>(SendMessageA(Handle(), LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
  // A failed insert (-1) skips the check. The index the control actually used is returned, and it
  // may differ from index when index lies past the end.
  if (at >= 0) SetChecked(at, checked);
  return at;
}

void TCheckListBox::Delete(int index) {
  auto updating = Updating(updating_);
  if (Handle()) SendMessageA(Handle(), LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
}

void TCheckListBox::Clear() {
  auto updating = Updating(updating_);
  if (Handle()) SendMessageA(Handle(), LVM_DELETEALLITEMS, 0, 0);
}

void TCheckListBox::Exchange(int a, int b) {
  // Out-of-range or equal indices do nothing. Both texts and both checks are read before any
  // write, so nothing is lost by overwriting.
  if (a < 0 || b < 0 || a >= Count() || b >= Count() || a == b) return;
  std::string ta = Item(a), tb = Item(b);
  bool ca = Checked(a), cb = Checked(b);
  SetItem(a, tb);
  SetItem(b, ta);
  SetChecked(a, cb);
  SetChecked(b, ca);
}

bool TCheckListBox::Checked(int index) const {
  if (!Handle()) return false;
  UINT state = static_cast<UINT>(SendMessageA(Handle(), LVM_GETITEMSTATE, static_cast<WPARAM>(index), LVIS_STATEIMAGEMASK));
  // The state image index sits in bits 12 and up, and only image 2 counts as checked.
  return (state >> 12) == 2;
}

void TCheckListBox::SetChecked(int index, bool on) {
  if (!Handle()) return;
  auto updating = Updating(updating_);
  LVITEMA item = {};
  item.stateMask = LVIS_STATEIMAGEMASK;
  item.state = INDEXTOSTATEIMAGEMASK(on ? 2 : 1);
  SendMessageA(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

int TCheckListBox::ItemIndex() const {
  return Handle() ? static_cast<int>(SendMessageA(Handle(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1;
}

void TCheckListBox::SetItemIndex(int index) {
  if (!Handle()) return;
  auto updating = Updating(updating_);
  LVITEMA item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = 0;
  // Index -1 applies the state to every item, so all selection and focus are cleared first. A
  // negative or out-of-range index then leaves no item selected.
  SendMessageA(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&item));
  if (index < 0 || index >= Count()) return;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(Handle(), LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  SendMessageA(Handle(), LVM_ENSUREVISIBLE, static_cast<WPARAM>(index), FALSE);
}

RECT TCheckListBox::ItemRect(int index) const {
  RECT r = {};
  r.left = LVIR_BOUNDS;
  if (Handle()) SendMessageA(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
  return r;
}

RECT TCheckListBox::CheckRect(int index) const {
  RECT label = {};
  label.left = LVIR_ICON;  // the check box stands left of the (empty) icon place
  if (Handle()) SendMessageA(Handle(), LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&label));
  RECT bounds = ItemRect(index);
  // The box runs from the row's left edge to the left edge of the icon rectangle.
  RECT r = {bounds.left, bounds.top, label.left, bounds.bottom};
  // When that leaves no width, the box is taken to be one small icon wide.
  if (r.right <= r.left) r.right = r.left + GetSystemMetrics(SM_CXSMICON);
  return r;
}

bool TCheckListBox::Notify(NMHDR& header, LRESULT& result) {
  if (header.code != LVN_ITEMCHANGED || updating_) return false;
  auto& nm = reinterpret_cast<NMLISTVIEW&>(header);
  // Only state changes of a real item count; a change reported for item -1 is ignored.
  if (!(nm.uChanged & LVIF_STATE) || nm.iItem < 0) return false;
  // A new item gets its box from the control itself (state image 0 to 1).
  UINT oldCheck = (nm.uOldState & LVIS_STATEIMAGEMASK) >> 12, newCheck = (nm.uNewState & LVIS_STATEIMAGEMASK) >> 12;
  // Example: an item going from image 1 to image 2 fires OnClickCheck, while an insert's change
  // from 0 to 1 does not.
  if (oldCheck != newCheck && oldCheck != 0) ClickCheck(nm.iItem);
  // Gaining the selection fires OnClick; losing it does not.
  if ((nm.uNewState & LVIS_SELECTED) && !(nm.uOldState & LVIS_SELECTED)) Click();
  result = 0;
  return true;
}

LRESULT TCheckListBox::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SIZE) {
    // The base handles the resize first, so ClientRect already has the new width when the column
    // is fitted.
    LRESULT r = TControl::WndProc(msg, wParam, lParam);
    FitColumn();
    return r;
  }
  return TControl::WndProc(msg, wParam, lParam);
}

void TCheckListBox::ClickCheck(int index) { if (OnClickCheck) OnClickCheck(index); }
void TCheckListBox::Click() { if (OnClick) OnClick(); }

}  // namespace ui

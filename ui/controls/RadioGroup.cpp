/*
 * Builds one radio button per item inside the group box and places them in columns, top to bottom.
 * MakeButtons drops and remakes every button whenever the items change. Arrange runs after each
 * rebuild and after each change of size, font or columns. The checked item is read back from the
 * buttons themselves. checked_ records only the item last checked through a click or SetItemIndex,
 * so that OnClick fires once per change.
 */
#include "ui/controls/RadioGroup.h"

namespace ui {

bool TRadioGroup::Create(const TRadioGroupParams& p) {
  items_ = p.Items;
  // A column count of 0 or less becomes 1.
  columns_ = p.Columns > 0 ? p.Columns : 1;
  font_ = p.Font;
  TGroupBoxParams g = p;
  g.Font = nullptr;  // given to the buttons below, with the group box's own
  if (!TGroupBox::Create(g)) return false;
  // This goes through WM_SETFONT, which stores font_ before MakeButtons passes it to each new
  // button.
  if (p.Font) SetFont(p.Font);
  MakeButtons();
  SetItemIndex(p.ItemIndex);
  return true;
}

void TRadioGroup::SetItems(std::vector<std::string> items) {
  // The index is read from the old buttons before they go. It is kept only while it stays in
  // range: index 3 with two new items becomes -1, and every button is left unchecked.
  int keep = ItemIndex();
  items_ = std::move(items);
  MakeButtons();
  SetItemIndex(keep < Count() ? keep : -1);
}

void TRadioGroup::MakeButtons() {
  buttons_.clear();
  if (!Handle()) return;
  for (size_t i = 0; i < items_.size(); ++i) {
    auto b = std::make_unique<TRadioButton>();
    TRadioButtonParams p(Handle(), items_[i], 0, 0, 10, 10);
    // Only the first button starts a group, so all items form one group and checking one unchecks
    // the rest. A disabled group box makes its buttons disabled.
    p.Style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) | (IsWindowEnabled(Handle()) ? 0 : WS_DISABLED);
    p.Font = font_;
    // A button that fails to be created is left out of buttons_.
    if (!b->Create(p)) continue;
    int index = static_cast<int>(i);
    // OnClick fires only when this button is now checked and is not already the recorded item.
    b->OnClick = [this, index] {
      // A click on the item already checked changes nothing.
      if (!Button(index) || !Button(index)->Checked() || index == checked_) return;
      checked_ = index;
      Click();
    };
    buttons_.push_back(std::move(b));
  }
  Arrange();
}

// Below the caption the height is shared evenly by the rows, the width by the
// columns, as the toolkit's radio groups do it.
void TRadioGroup::Arrange() {
  if (!Handle() || buttons_.empty()) return;
  RECT r = ClientRect();
  int n = static_cast<int>(buttons_.size());
  // Items per column, rounded up. For example, 5 items in 2 columns give 3 per column: items 0 to
  // 2 go in column 0, items 3 and 4 in column 1.
  int perColumn = (n + columns_ - 1) / columns_;
  int lineHeight = LineHeight(font_);
  int width = (r.right - 10) / columns_;
  int space = r.bottom - lineHeight - 5;
  // Worked example: with a client bottom of 100, a line height of 15 and 3 per column, space is 80
  // and height is 26. The remainder of 2 is split, so top is 15 + 1 + 1 = 17.
  int height = space / perColumn;
  int top = lineHeight + 1 + (space % perColumn) / 2;
  for (int i = 0; i < n; ++i)
    MoveWindow(buttons_[i]->Handle(), (i / perColumn) * width + 8, (i % perColumn) * height + top, width, height, TRUE);
}

int TRadioGroup::ItemIndex() const {
  // Returns the first checked button, or -1 when none is checked.
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (buttons_[i]->Checked()) return static_cast<int>(i);
  return -1;
}

void TRadioGroup::SetItemIndex(int index) {
  // An index out of range, -1 included, unchecks every button. An index in range checks its
  // button, and SetChecked clears the others of the group.
  if (index >= 0 && index < static_cast<int>(buttons_.size())) {
    buttons_[index]->SetChecked(true);
    // Recording the index means a later click on this same item fires no OnClick.
    checked_ = index;
    return;
  }
  for (auto& b : buttons_) b->SetChecked(false);
  checked_ = -1;
}

void TRadioGroup::SetColumns(int columns) {
  columns_ = columns > 0 ? columns : 1;
  Arrange();
}

TRadioButton* TRadioGroup::Button(int i) const {
  return i >= 0 && i < static_cast<int>(buttons_.size()) ? buttons_[i].get() : nullptr;
}

void TRadioGroup::Click() {
  if (OnClick) OnClick();
}

LRESULT TRadioGroup::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE: {
      // The base handles the size change first, then the buttons are laid out in the new client
      // area.
      LRESULT r = TGroupBox::WndProc(msg, wParam, lParam);
      Arrange();
      return r;
    }
    case WM_SETFONT: {
      // font_ is stored before Arrange because LineHeight(font_) sets the rows.
      font_ = reinterpret_cast<HFONT>(wParam);
      for (auto& b : buttons_) b->SetFont(font_);
      LRESULT r = TGroupBox::WndProc(msg, wParam, lParam);
      Arrange();
      return r;
    }
    case WM_ENABLE:
      // The buttons show that they cannot be used.
      for (auto& b : buttons_) EnableWindow(b->Handle(), static_cast<BOOL>(wParam));
      break;
  }
  return TGroupBox::WndProc(msg, wParam, lParam);
}

}  // namespace ui

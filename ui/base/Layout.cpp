/*
 * Builds a form's controls from a table of rows, keeps them by name, and moves anchored ones when
 * their parents are resized. Build first checks the whole table, then makes each row through its
 * kind's factory with a scaled TLayoutPlace. For each control it records the bounds and the
 * parent's client size at that moment, and Realign later compares the parent's present size with
 * that record. Entries stay in row order, and Clear removes them from the back.
 */
#include "ui/base/Layout.h"

#include <algorithm>
#include <stdexcept>

#include "ui/base/Form.h"

namespace ui {

namespace {
std::string NameText(const char* name) { return name ? name : ""; }
}  // namespace

void FillCreateParams(TCreateParams& p, const TLayoutRow& row, const TLayoutPlace& place) {
  p.Caption = row.Caption ? row.Caption : "";
  p.X = place.X;
  p.Y = place.Y;
  p.Width = place.Width;
  p.Height = place.Height;
  p.Parent = place.Parent;
  p.Id = place.Id;
  p.Font = place.Font;
  // WS_POPUP is dropped because a layout control is always a child of the form or of a parent row;
  // the row's style is OR-ed onto the kind's default style.
  p.Style = (p.Style & ~WS_POPUP) | WS_CHILD | row.Style;
  p.ExStyle |= row.ExStyle;
}

TLayout::~TLayout() { Clear(); }

void TLayout::Clear() {
  // The last made first: children before their containers.
  while (!entries_.empty()) entries_.pop_back();
}

void TLayout::MissingControl(std::string_view name) {
  throw std::logic_error("layout: no control named " + std::string(name) + " of that kind");
}

void TLayout::Build(TForm& form, std::span<const TLayoutRow> rows) {
  // The table is checked whole before anything is made.
  std::vector<std::string> names;
  // Names from earlier Build calls count as known, so a later table may use them as parents but
  // may not reuse them.
  for (const TEntry& e : entries_) names.push_back(e.Name);
  auto known = [&](const std::string& n) { return std::find(names.begin(), names.end(), n) != names.end(); };
  for (const TLayoutRow& row : rows) {
    std::string name = NameText(row.Name), parent = NameText(row.Parent);
    if (!row.Kind) throw std::logic_error("layout: the row " + name + " has no kind");
    if (name.empty()) throw std::logic_error("layout: a row without a name");
    if (known(name)) throw std::logic_error("layout: the name " + name + " is used twice");
    if (!parent.empty() && !known(parent))
      throw std::logic_error("layout: the row " + name + " names the parent " + parent + ", which no row above makes");
    names.push_back(name);
  }
  for (const TLayoutRow& row : rows) {
    std::string parentName = NameText(row.Parent);
    TWindow* parentControl = parentName.empty() ? nullptr : Find(parentName);
    TLayoutPlace place;
    place.Form = &form;
    place.ParentControl = parentControl;
    place.Parent = parentControl ? parentControl->Handle() : form.Handle();
    // Ids keep counting across Build calls, so a later table never repeats an id of an earlier
    // one.
    place.Id = nextId_++;
    place.X = form.Scale(row.X);
    place.Y = form.Scale(row.Y);
    // The far edges are scaled too, not the sizes: controls that meet at 96
    // DPI, or end at the edge of the client area, still do at any other.
    place.Width = form.Scale(row.X + row.Width) - place.X;
    // For example, a row at X 8 with width 75 and a row at X 83 still meet, since the first ends
    // at Scale(83), exactly where the second begins.
    place.Height = form.Scale(row.Y + row.Height) - place.Y;
    place.Font = form.Font();
    std::unique_ptr<TWindow> control = row.Kind(row, place);
    // A factory gives nullptr when Create fails; a control object without a window is refused the
    // same way.
    if (!control || !control->Handle())
      throw std::runtime_error("layout: the control " + NameText(row.Name) + " could not be made");
    TEntry e;
    e.Name = NameText(row.Name);
    e.Parent = place.Parent;
    e.Anchors = row.Anchors;
    // The record is taken now, so Realign can move the control by how much its parent has grown
    // since creation.
    e.Bounds = control->Bounds();
    RECT client = {};
    GetClientRect(place.Parent, &client);
    e.ParentSize = {client.right, client.bottom};
    e.Control = std::move(control);
    entries_.push_back(std::move(e));
  }
}

TWindow* TLayout::Find(std::string_view name) const {
  for (const TEntry& e : entries_)
    if (e.Name == name) return e.Control.get();
  return nullptr;
}

std::string_view TLayout::NameOf(const TWindow* control) const {
  for (const TEntry& e : entries_)
    if (e.Control.get() == control) return e.Name;
  return {};
}

void TLayout::Realign() {
  for (const TEntry& e : entries_) {
    // Controls anchored only left and top never move.
    if (e.Anchors == (akLeft | akTop)) continue;
    HWND hwnd = e.Control->Handle();
    RECT client = {};
    if (!hwnd || !GetClientRect(e.Parent, &client)) continue;
    // The delta is measured from creation and not from the last call, because Bounds is never
    // updated; repeated calls therefore do not add up.
    int dx = client.right - e.ParentSize.cx, dy = client.bottom - e.ParentSize.cy;
    int x = e.Bounds.left, y = e.Bounds.top;
    int w = e.Bounds.right - e.Bounds.left, h = e.Bounds.bottom - e.Bounds.top;
    // For each axis, both edges stretch the size, the far edge alone moves the position, the near
    // edge alone changes nothing, and neither moves the control by half the delta: a parent 100
    // wider shifts such a control 50 right. The clamp keeps a shrinking parent from giving a
    // negative size.
    auto follow = [](int& pos, int& size, int delta, bool nearEdge, bool farEdge) {
      if (nearEdge && farEdge) size += delta;
      else if (farEdge) pos += delta;
      else if (!nearEdge) pos += delta / 2;
      if (size < 0) size = 0;
    };
    follow(x, w, dx, e.Anchors & akLeft, e.Anchors & akRight);
    follow(y, h, dy, e.Anchors & akTop, e.Anchors & akBottom);
    SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace ui

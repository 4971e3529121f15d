/*
 * Draws a panel container: up to two bevels in the button highlight and shadow colours, then a
 * single-line caption inside them, aligned as set. The setters only store values and invalidate,
 * and all drawing happens in Paint.
 */
#include "ui/controls/Panel.h"

namespace ui {

void Frame3D(HDC dc, RECT& r, COLORREF topLeft, COLORREF bottomRight, int width) {
  // Stops early once the rectangle is one pixel or less wide or high, so a wide bevel on a tiny
  // panel does not draw past itself.
  for (int i = 0; i < width && r.right - r.left > 1 && r.bottom - r.top > 1; ++i) {
    auto line = [&](int x, int y, int w, int h, COLORREF c) {
      RECT l = {x, y, x + w, y + h};
      SetBkColor(dc, c);
      // ExtTextOutA with ETO_OPAQUE and no text fills the rectangle with the background colour,
      // without needing a brush.
      ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &l, nullptr, 0, nullptr);
    };
    // The top and left lines stop one pixel short, so the far corners take the bottom-right
    // colour.
    line(r.left, r.top, r.right - r.left - 1, 1, topLeft);
    line(r.left, r.top, 1, r.bottom - r.top - 1, topLeft);
    line(r.left, r.bottom - 1, r.right - r.left, 1, bottomRight);
    line(r.right - 1, r.top, 1, r.bottom - r.top, bottomRight);
    InflateRect(&r, -1, -1);
  }
}

namespace {
void DrawCut(HDC dc, RECT& r, TBevelCut cut, int width) {
  if (cut == TBevelCut::None) return;
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  // Raised puts the light colour top-left; any other cut swaps the colours.
  if (cut == TBevelCut::Raised) Frame3D(dc, r, light, dark, width);
  else Frame3D(dc, r, dark, light, width);
}
}  // namespace

bool TPanel::Create(const TPanelParams& p) {
  outer_ = p.BevelOuter;
  inner_ = p.BevelInner;
  // A width of zero or less becomes 1.
  width_ = p.BevelWidth > 0 ? p.BevelWidth : 1;
  alignment_ = p.Alignment;
  fontColor_ = p.FontColor;
  TFrameParams c = p;
  if (p.SingleBorder) c.Style |= WS_BORDER;
  // Redrawn on every resize, since the bevels and the aligned caption depend on the size.
  return CreateContainer(c, "QvPanel", CS_HREDRAW | CS_VREDRAW);
}

void TPanel::SetBevel(TBevelCut outer, TBevelCut inner, int width) {
  outer_ = outer;
  inner_ = inner;
  width_ = width > 0 ? width : 1;
  Invalidate();
}

void TPanel::SetSingleBorder(bool on) {
  if (!Handle()) return;
  LONG style = GetWindowLongA(Handle(), GWL_STYLE);
  SetWindowLongA(Handle(), GWL_STYLE, on ? style | WS_BORDER : style & ~WS_BORDER);
  // SWP_FRAMECHANGED makes the window recompute its non-client area so the changed border shows.
  SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  Invalidate();
}

void TPanel::SetFontColor(COLORREF color) {
  fontColor_ = color;
  Invalidate();
}

RECT TPanel::InnerRect() const {
  RECT r = ClientRect();
  // Each drawn bevel takes width_ pixels from every side: an outer and an inner bevel of width 2
  // inset the area by 4.
  int inset = (outer_ != TBevelCut::None ? width_ : 0) + (inner_ != TBevelCut::None ? width_ : 0);
  InflateRect(&r, -inset, -inset);
  return r;
}

void TPanel::Paint(HDC dc) {
  RECT r = ClientRect();
  // Outer first, then inner: each call shrinks r, so the inner bevel and the caption sit inside
  // the outer one.
  DrawCut(dc, r, outer_, width_);
  DrawCut(dc, r, inner_, width_);
  std::string text = WindowText(Handle());
  if (text.empty()) return;
  ParentBackground(Handle(), dc);  // the parent's text colour
  // CLR_INVALID keeps the colour that the parent set.
  if (fontColor_ != CLR_INVALID) SetTextColor(dc, fontColor_);
  SetBkMode(dc, TRANSPARENT);
  core::TSelectObject font(dc, font_ ? font_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  UINT align = alignment_ == TAlignment::Center ? DT_CENTER : alignment_ == TAlignment::Right ? DT_RIGHT : DT_LEFT;
  // DT_VCENTER works only with DT_SINGLELINE; r is already inside the bevels.
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, align | DT_VCENTER | DT_SINGLELINE);
}

LRESULT TPanel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETTEXT) {
    LRESULT r = TFrame::WndProc(msg, wParam, lParam);
    // Paint draws the caption, so new text needs a repaint.
    Invalidate();
    return r;
  }
  return TFrame::WndProc(msg, wParam, lParam);
}

}  // namespace ui

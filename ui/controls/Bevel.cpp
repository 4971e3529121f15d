/*
 * Creates and paints a bevel whose window region is cut down to its edges, so the controls beneath
 * show through its hollow middle. Create stores the shape and style, creates the window without a
 * background brush and with redraw-on-resize class styles, sinks it to the bottom of the Z order
 * and builds the region. WM_SIZE and SetShape rebuild the region. Paint fills with the parent's
 * background and then draws the edge for the shape.
 */
#include "ui/controls/Bevel.h"

#include "core/system/Handles.h"

namespace ui {

namespace {
// The width of the edges: a box is one pixel of each colour, the etched
// frame and lines two.
constexpr int kEdge = 2;
}  // namespace

bool TBevel::Create(const TBevelParams& p) {
  shape_ = p.Shape;
  style_ = p.BevelStyle;
  TControlParams c = p;
  // Paint fills the whole client area itself, so no background brush is wanted.
  c.Background = nullptr;
  c.ClassStyle = CS_HREDRAW | CS_VREDRAW;
  if (!CreateControl(c, "QvBevel", WS_CLIPSIBLINGS)) return false;
  // Beneath its siblings, so that it never paints over them.
  SetWindowPos(Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  UpdateRegion();
  return true;
}

void TBevel::SetShape(TBevelShape shape, TBevelStyle style) {
  shape_ = shape;
  style_ = style;
  UpdateRegion();
  Invalidate();
}

void TBevel::UpdateRegion() {
  if (!Handle()) return;
  RECT r = ClientRect();
  // Line shapes get a null region, which restores the full rectangular window; only Box, Frame and
  // Spacer are clipped.
  if (shape_ != TBevelShape::Box && shape_ != TBevelShape::Frame && shape_ != TBevelShape::Spacer) {
    SetWindowRgn(Handle(), nullptr, TRUE);
    return;
  }
  HRGN outer = CreateRectRgn(0, 0, r.right, r.bottom);
  // The hole is cut only when it has room. For example, a 20x10 bevel loses (2,2)-(18,8) and keeps
  // a 2-pixel ring, while a bevel 4 pixels tall fails 4 > 4 and stays solid.
  if (r.right > 2 * kEdge && r.bottom > 2 * kEdge) {
    HRGN inner = CreateRectRgn(kEdge, kEdge, r.right - kEdge, r.bottom - kEdge);
    CombineRgn(outer, outer, inner, RGN_DIFF);
    DeleteObject(inner);
  }
  // A spacer gets an empty region, so no part of it is shown.
  if (shape_ == TBevelShape::Spacer) SetRectRgn(outer, 0, 0, 0, 0);
  SetWindowRgn(Handle(), outer, TRUE);  // the window owns the region now
}

void TBevel::Paint(HDC dc) {
  RECT r = ClientRect();
  FillRect(dc, &r, ParentBackground(Handle(), dc));
  bool lowered = style_ == TBevelStyle::Lowered;
  switch (shape_) {
    case TBevelShape::Box:
      DrawEdge(dc, &r, lowered ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT);
      break;
    case TBevelShape::Frame:
      DrawEdge(dc, &r, lowered ? EDGE_ETCHED : EDGE_BUMP, BF_RECT);
      break;
    case TBevelShape::TopLine:
      DrawEdge(dc, &r, lowered ? EDGE_ETCHED : EDGE_BUMP, BF_TOP);
      break;
    case TBevelShape::BottomLine: {
      // The bottom line is the top edge of a strip kEdge tall at the bottom of the client area. It
      // therefore draws the same pair of lines as TopLine, only lower.
      RECT l = {r.left, r.bottom - kEdge, r.right, r.bottom};
      DrawEdge(dc, &l, lowered ? EDGE_ETCHED : EDGE_BUMP, BF_TOP);
      break;
    }
    case TBevelShape::LeftLine:
      DrawEdge(dc, &r, lowered ? EDGE_ETCHED : EDGE_BUMP, BF_LEFT);
      break;
    case TBevelShape::RightLine: {
      // Likewise, the right line is the left edge of a strip kEdge wide at the right.
      RECT l = {r.right - kEdge, r.top, r.right, r.bottom};
      DrawEdge(dc, &l, lowered ? EDGE_ETCHED : EDGE_BUMP, BF_LEFT);
      break;
    }
    case TBevelShape::Spacer:
      break;
  }
}

LRESULT TBevel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCHITTEST:
      // Mouse hit tests pass to the window beneath the bevel.
      return HTTRANSPARENT;
    case WM_SIZE:
      // The region follows the new size; the break still hands WM_SIZE on to the base.
      UpdateRegion();
      break;
  }
  return TDrawnControl::WndProc(msg, wParam, lParam);
}

}  // namespace ui

/*
 * Draws a label itself. Paint fills the client area with the label's own brush or the parent's
 * background, then draws the window text with DrawTextA in a font made from the base font (from
 * WM_SETFONT) plus style bits. The setters store a field, then rebuild the font, resize when
 * AutoSize is on and repaint as that field needs. RebuildFont must come before AdjustSize, because
 * the size is measured with DrawFont. The window procedure turns mnemonics, Enter or Space on a
 * link, and mouse clicks into Click, and it tracks the mouse entering and leaving.
 */
#include "ui/controls/Label.h"

#include <windowsx.h>

#include <utility>

#include "ui/base/TabOrder.h"

namespace ui {

namespace {
// Links are blue (the system's hot-light colour is grey under Wine).
constexpr COLORREF kLinkColor = RGB(0, 0, 255);
}  // namespace

// Reads the LOGFONT of the base font, or of the stock GUI font when base is null, sets only the
// bits asked for, and creates a new font that the caller then owns. Bits that are not asked for
// keep the base's values, so a bold base stays bold. If the base cannot be read, an empty font
// comes back.
core::TUniqueFont StyledFont(HFONT base, TFontStyle style) {
  LOGFONTA lf = {};
  if (!GetObjectA(base ? base : GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf)) return core::TUniqueFont();
  if (style & fsBold) lf.lfWeight = FW_BOLD;
  if (style & fsItalic) lf.lfItalic = TRUE;
  if (style & fsUnderline) lf.lfUnderline = TRUE;
  return core::TUniqueFont(CreateFontIndirectA(&lf));
}

bool TLabel::Create(const TLabelParams& p) {
  alignment_ = p.Alignment;
  layout_ = p.Layout;
  wordWrap_ = p.WordWrap;
  showAccel_ = p.ShowAccelChar;
  autoSize_ = p.AutoSize;
  link_ = p.Link;
  fontStyle_ = p.FontStyle;
  fontColor_ = p.FontColor;
  // Goes through SetColor rather than a plain store, so the brush for Color is made here.
  SetColor(p.Color);
  TControlParams c = p;
  c.Background = nullptr;  // the label paints all of itself
  // The whole label is repainted on any resize, because alignment, centring and wrapping depend on
  // its size.
  c.ClassStyle = CS_HREDRAW | CS_VREDRAW;
  if (!CreateControl(c, "QvLabel", 0)) return false;
  // The font is built and the size measured only after CreateControl, because AdjustSize needs the
  // window handle.
  RebuildFont();
  if (autoSize_) AdjustSize();
  return true;
}

void TLabel::SetFontColor(COLORREF color) {
  fontColor_ = color;
  Invalidate();
}

void TLabel::SetColor(COLORREF color) {
  color_ = color;
  // With CLR_INVALID there is no brush, and Paint then uses the parent's background brush. reset
  // frees the previous brush.
  colorBrush_.reset(color == CLR_INVALID ? nullptr : CreateSolidBrush(color));
  Invalidate();
}

void TLabel::SetFontStyle(TFontStyle style) {
  fontStyle_ = style;
  RebuildFont();
  // A bold or italic font changes the text's extent, so an auto-sized label is measured again
  // after the font is rebuilt.
  if (autoSize_) AdjustSize();
  Invalidate();
}

void TLabel::SetAlignment(TAlignment a) {
  alignment_ = a;
  Invalidate();
}

void TLabel::SetLayout(TTextLayout layout) {
  layout_ = layout;
  Invalidate();
}

void TLabel::SetWordWrap(bool on) {
  wordWrap_ = on;
  if (autoSize_) AdjustSize();
  Invalidate();
}

void TLabel::SetShowAccelChar(bool on) {
  showAccel_ = on;
  Invalidate();
}

void TLabel::SetAutoSize(bool on) {
  // Turning AutoSize off keeps the current size.
  autoSize_ = on;
  if (on) AdjustSize();
}

void TLabel::SetLink(bool on) {
  link_ = on;
  RebuildFont();
  Invalidate();
}

// Follows the same order as Paint: an explicit colour, then the link colour, then the parent's
// text colour that ParentBackground leaves in a DC of the window. Before the window exists, the
// answer is the system window-text colour. The grey that Paint uses for a disabled label is not
// reflected here.
COLORREF TLabel::TextColor() const {
  if (fontColor_ != CLR_INVALID) return fontColor_;
  if (link_) return kLinkColor;
  if (!Handle()) return GetSysColor(COLOR_WINDOWTEXT);
  core::TWindowDC dc(Handle());
  ParentBackground(Handle(), dc.get());
  return GetTextColor(dc.get());
}

void TLabel::RebuildFont() {
  // A link always adds underline. With no bits at all, styledFont_ is emptied and DrawFont uses
  // the base font itself.
  TFontStyle style = fontStyle_ | (link_ ? TFontStyle(fsUnderline) : 0u);
  styledFont_ = style ? StyledFont(baseFont_, style) : core::TUniqueFont();
}

HFONT TLabel::DrawFont() const {
  if (styledFont_) return styledFont_.get();
  // Without WM_SETFONT, the stock GUI font is used, the same font StyledFont starts from.
  return baseFont_ ? baseFont_ : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

UINT TLabel::TextFlags() const {
  UINT f = alignment_ == TAlignment::Center ? DT_CENTER : alignment_ == TAlignment::Right ? DT_RIGHT : DT_LEFT;
  std::string text = WindowText(Handle());
  // Text with a line break is never drawn as one line. For example, "a\r\nb" without wrapping gets
  // neither DT_SINGLELINE nor DT_VCENTER, so TTextLayout::Center has effect only on single-line
  // text.
  bool oneLine = !wordWrap_ && text.find_first_of("\r\n") == std::string::npos;
  if (wordWrap_) f |= DT_WORDBREAK;
  if (oneLine) f |= DT_SINGLELINE;
  if (oneLine && layout_ == TTextLayout::Center) f |= DT_VCENTER;
  if (!showAccel_) f |= DT_NOPREFIX;
  return f | DT_EXPANDTABS;
}

void TLabel::AdjustSize() {
  if (!Handle()) return;
  std::string text = WindowText(Handle());
  if (text.empty()) text.push_back(' ');  // the height of one line
  RECT r = ClientRect();
  // Without wrapping, the width is left open up to 32767, so DT_CALCRECT answers the text's own
  // width. With wrapping, the current width stays and only the height is computed.
  if (!wordWrap_) r.right = r.left + 32767;
  {
    core::TWindowDC dc(Handle());
    core::TSelectObject font(dc.get(), DrawFont());
    // DT_CALCRECT only measures, and it changes r. DT_VCENTER is dropped so the measured rectangle
    // starts at the top. The block releases the DC and the font before the resize below.
    DrawTextA(dc.get(), text.c_str(), static_cast<int>(text.size()), &r, (TextFlags() & ~DT_VCENTER) | DT_CALCRECT);
  }
  // The new size is the measured rectangle. The position and z-order stay as they are.
  SetWindowPos(Handle(), nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TLabel::Paint(HDC dc) {
  RECT r = ClientRect();
  HBRUSH parentBrush = ParentBackground(Handle(), dc);  // also the parent's text colour
  FillRect(dc, &r, colorBrush_ ? colorBrush_.get() : parentBrush);
  SetBkMode(dc, TRANSPARENT);
  // With no colour set and no link, the parent's text colour that ParentBackground left in the DC
  // stays in use.
  if (fontColor_ != CLR_INVALID) SetTextColor(dc, fontColor_);
  else if (link_) SetTextColor(dc, kLinkColor);
  // A disabled label is grey, whatever its colours.
  if (!IsWindowEnabled(Handle())) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  core::TSelectObject font(dc, DrawFont());
  std::string text = WindowText(Handle());
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, TextFlags());
  // The focus rectangle goes around the whole client area.
  if (GetFocus() == Handle()) DrawFocusRect(dc, &r);
}

// After the window's OnSetCursor: a link shows the hand.
bool TLabel::Unhandled(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The hand shows only over the client area. On other hit-test areas, the base class decides.
  if (msg == WM_SETCURSOR && link_ && LOWORD(lParam) == HTCLIENT) {
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    // TRUE tells the system the cursor is already set.
    result = TRUE;
    return true;
  }
  return TDrawnControl::Unhandled(msg, wParam, lParam, result);
}

void TLabel::Click() {
  if (OnClick) OnClick();
}

LRESULT TLabel::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETFONT:
      baseFont_ = reinterpret_cast<HFONT>(wParam);
      RebuildFont();
      if (autoSize_) AdjustSize();
      // The low word of lParam is WM_SETFONT's redraw flag.
      if (LOWORD(lParam)) Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(baseFont_);
    case WM_SETTEXT: {
      // The base class stores the text first, so AdjustSize measures the new text.
      LRESULT r = TDrawnControl::WndProc(msg, wParam, lParam);
      if (autoSize_) AdjustSize();
      Invalidate();
      return r;
    }
    // Focus and enabled state change the look (focus rectangle, grey text). The default handling
    // still runs afterwards.
    case WM_ENABLE:
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      Invalidate();
      break;
    case WM_GETDLGCODE: {
      // The label answers as a button, so that the dialog manager sends it
      // BM_CLICK for its mnemonic: a form is no dialog box and would not move
      // the focus on for a static text.
      LRESULT code = DLGC_BUTTON;
      auto* m = reinterpret_cast<const MSG*>(lParam);
      // A link also asks for Enter, so the key reaches the WM_KEYDOWN case below instead of being
      // acted on by the dialog manager.
      if (link_ && m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case BM_CLICK: {
      // A link with no focus control treats its mnemonic as a click. With a focus control, the
      // mnemonic moves the focus like any label.
      if (link_ && !focusControl_) {
        Click();
        return 0;
      }
      // A FocusControl that is no longer a window falls back to the next tab stop after the label
      // within its top-level window.
      HWND target = focusControl_ && IsWindow(focusControl_)
                        ? focusControl_
                        : NextTabStop(GetAncestor(Handle(), GA_ROOT), Handle(), false);
      // If there is nothing to focus, or only the label itself, nothing happens.
      if (!target || target == Handle()) return 0;
      // As a dialog box does: the text of an edit box is selected.
      FocusAsByTab(target);
      return 0;
    }
    case WM_KEYDOWN:
      if (link_ && (wParam == VK_RETURN || wParam == VK_SPACE)) {
        Click();
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
      pressed_ = true;
      break;
    case WM_LBUTTONUP: {
      RECT rc = ClientRect();
      POINT pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The rectangle and point are taken before the base class runs. A click counts only if the
      // button went down on the label and comes up inside it. std::exchange clears pressed_ either
      // way.
      LRESULT r = TDrawnControl::WndProc(msg, wParam, lParam);
      if (std::exchange(pressed_, false) && PtInRect(&rc, pt)) Click();
      return r;
    }
    case WM_MOUSEMOVE:
      if (!mouseInside_) {
        mouseInside_ = true;
        // TME_LEAVE asks for one WM_MOUSELEAVE. mouseInside_ keeps the request from being repeated
        // on each move, and it is cleared on leaving so that the next entry asks again.
        TRACKMOUSEEVENT t = {sizeof t, TME_LEAVE, Handle(), 0};
        TrackMouseEvent(&t);
        if (OnMouseEnter) OnMouseEnter();
      }
      break;
    case WM_MOUSELEAVE:
      mouseInside_ = false;
      // A press is cancelled when the mouse leaves, so coming back and releasing does not click.
      pressed_ = false;
      if (OnMouseLeave) OnMouseLeave();
      return 0;
  }
  return TDrawnControl::WndProc(msg, wParam, lParam);
}

}  // namespace ui

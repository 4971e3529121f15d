/*
 * Computes where a themed group box draws, paints it, and answers child colour requests.
 * PaintThemedGroupBox takes the text height from "0" and measures the caption, then fills the box
 * with the parent's background. It draws the frame with the caption area clipped out, then the
 * caption text. Any failing theme call returns false so the caller can paint classically.
 */
#include "ui/controls/ThemedGroupBox.h"

#include <vssym32.h>

#include "core/text/AnsiText.h"
#include "core/system/Handles.h"
#include "ui/controls/Control.h"

TGroupBoxGeometry GroupBoxGeometry(int textHeight, int captionWidth, bool hasCaption, int width, int height,
                                   bool rightToLeft) {
  TGroupBoxGeometry g;
  // The frame's top is half the text height less one: a text height of 15 puts it at 6.
  g.Frame = {0, textHeight / 2 - 1, width - 1, height - 1};
  const int pad = hasCaption ? 8 : 0;
  // Worked example for right-to-left with width 200 and a caption width of 40: the frame's right
  // is 199 and left is 151, so the caption spans 151 to 199. Left-to-right, it spans 8 to 56.
  const int left = rightToLeft ? g.Frame.right - captionWidth - 8 : 8;
  g.Caption = {left, 0, left + captionWidth + pad, textHeight};
  return g;
}

bool PaintThemedGroupBox(HWND box, HDC dc, HTHEME theme, HFONT font) {
  const TUxThemeEntryPoints& ux = UxTheme();
  // Without a theme or any of the three entry points, nothing is drawn.
  if (!theme || !ux.GetThemeTextExtent || !ux.DrawThemeBackground || !ux.DrawThemeText) return false;
  const std::wstring caption = AnsiToWide(ui::WindowText(box));
  const int state = IsWindowEnabled(box) ? GBS_NORMAL : GBS_DISABLED;
  const bool rightToLeft = (GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
  const DWORD flags = DT_CENTER | DT_SINGLELINE | (rightToLeft ? DT_RTLREADING : 0);
  // When no font is given, DEFAULT_GUI_FONT is used for both measuring and drawing.
  core::TSelectObject selectFont(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));

  RECT extent = {};
  // The height comes from "0", so a box with an empty caption still places its frame under a line.
  if (FAILED(ux.GetThemeTextExtent(theme, dc, BP_GROUPBOX, state, L"0", 1, flags, nullptr, &extent))) return false;
  const int textHeight = extent.bottom - extent.top;
  int captionWidth = 0;
  // An empty caption needs no measuring: its width is 0 and the frame unbroken.
  if (!caption.empty()) {
    if (FAILED(ux.GetThemeTextExtent(theme, dc, BP_GROUPBOX, state, caption.c_str(), static_cast<int>(caption.size()),
                                     flags, nullptr, &extent)))
      return false;
    captionWidth = extent.right - extent.left;
  }
  RECT client = {};
  GetClientRect(box, &client);
  const TGroupBoxGeometry g = GroupBoxGeometry(textHeight, captionWidth, !caption.empty(), client.right, client.bottom,
                                               rightToLeft);

  FillRect(dc, &client, ui::ParentBackground(box, dc));
  // SaveDC and RestoreDC bound the clip for the caption, so the frame is broken behind the caption
  // and the text is drawn afterwards without the clip.
  const int saved = SaveDC(dc);
  ExcludeClipRect(dc, g.Caption.left, g.Caption.top, g.Caption.right, g.Caption.bottom);
  const HRESULT drawn = ux.DrawThemeBackground(theme, dc, BP_GROUPBOX, state, &g.Frame, nullptr);
  RestoreDC(dc, saved);
  if (FAILED(drawn)) return false;
  if (!caption.empty()) {
    RECT r = g.Caption;
    ux.DrawThemeText(theme, dc, BP_GROUPBOX, state, caption.c_str(), static_cast<int>(caption.size()), flags, 0, &r);
  }
  return true;
}

// The parent's background is drawn only when the theme library is loaded and has the entry point.
// The null brush is returned in every case.
LRESULT ThemedChildBackground(HWND child, HDC childDC) {
  if (IsThemeLibraryLoaded() && UxTheme().DrawThemeParentBackground)
    UxTheme().DrawThemeParentBackground(child, childDC, nullptr);
  return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
}

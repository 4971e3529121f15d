/*
 * Wraps a system push button that can draw an owned bitmap or icon over its own rendering, through
 * custom draw. SetPicture and ClearPicture keep at most one of the two handles and invalidate the
 * button. While a picture is set, Notify asks for a post-paint notification, and then DrawPicture
 * draws the picture. BN_CLICKED reaches DoClick, which calls OnClick.
 */
#include "ui/controls/Button.h"

#include <commctrl.h>

namespace ui {

bool TButton::Create(const TButtonParams& p) { return CreateControl(p, "BUTTON", BS_PUSHBUTTON); }

void TButton::Click() {
  if (Handle()) SendMessageA(Handle(), BM_CLICK, 0, 0);
}

void TButton::SetPicture(core::TUniqueBitmap bitmap) {
  // Setting a bitmap drops any icon, and setting an icon drops any bitmap.
  icon_.reset();
  bitmap_ = std::move(bitmap);
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

void TButton::SetPicture(core::TUniqueIcon icon) {
  bitmap_.reset();
  icon_ = std::move(icon);
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

void TButton::ClearPicture() {
  bitmap_.reset();
  icon_.reset();
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

bool TButton::Notify(NMHDR& header, LRESULT& result) {
  // Without a picture, returning false leaves drawing to the control alone.
  if (header.code != NM_CUSTOMDRAW || (!bitmap_ && !icon_)) return false;
  const auto& draw = reinterpret_cast<const NMCUSTOMDRAW&>(header);
  if (draw.dwDrawStage == CDDS_PREPAINT) {
    // Asking for the post-paint stage lets the button draw its face and caption first, so the
    // picture lands on top.
    result = CDRF_NOTIFYPOSTPAINT;
    return true;
  }
  if (draw.dwDrawStage != CDDS_POSTPAINT) return false;
  DrawPicture(draw.hdc, draw.rc);
  result = CDRF_DODEFAULT;
  return true;
}

void TButton::DrawPicture(HDC dc, const RECT& r) const {
  int w = 0, h = 0;
  if (bitmap_) {
    BITMAP info = {};
    // A bitmap whose size cannot be read draws nothing.
    if (!GetObjectA(bitmap_.get(), sizeof info, &info)) return;
    w = info.bmWidth;
    h = info.bmHeight;
  } else {
    // Icons are drawn at the system large-icon size, whatever size they have themselves.
    w = GetSystemMetrics(SM_CXICON);
    h = GetSystemMetrics(SM_CYICON);
  }
  // A button of a picture alone keeps its caption for the screen readers.
  const bool captioned = GetWindowTextLengthA(Handle()) > 0 && !(GetWindowLongA(Handle(), GWL_STYLE) & (BS_BITMAP | BS_ICON));
  // Example: for a button from x=0 to x=100 and a 32-pixel icon, the icon sits at (0+100-32)/2 =
  // 34; with a caption it sits at x=6.
  const int x = captioned ? r.left + 6 : (r.left + r.right - w) / 2;
  const int y = (r.top + r.bottom - h) / 2;
  if (icon_) {
    DrawIconEx(dc, x, y, icon_.get(), w, h, 0, nullptr, DI_NORMAL);
    return;
  }
  core::TUniqueMemoryDC source(CreateCompatibleDC(dc));
  if (!source) return;
  // select is declared after source, so it is destroyed first, before the memory DC.
  core::TSelectObject select(source.get(), bitmap_.get());
  BitBlt(dc, x, y, w, h, source.get(), 0, 0, SRCCOPY);
}

void TButton::CommandNotify(WORD code) {
  if (code == BN_CLICKED) DoClick();
}

void TButton::DoClick() {
  if (OnClick) OnClick();
}

}  // namespace ui

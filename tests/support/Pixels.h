// Pixels a person sees, read back without a screenshot: the centre of an icon
// drawn over a background, and an area of the screen as it is drawn now.
#pragma once

#include <windows.h>

#include <vector>

// The centre of an icon drawn 32 pixels wide over a background colour.
inline COLORREF IconCentre(HICON icon, COLORREF back) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(back);
  RECT r = {0, 0, 32, 32};
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  DrawIconEx(dc, 0, 0, icon, 32, 32, 0, nullptr, DI_NORMAL);
  const COLORREF c = GetPixel(dc, 16, 16);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return c;
}

// A 32-bit bitmap whose rows run from the top, as the pixels are read
// (0x00RRGGBB each, at *bits).
inline HBITMAP TopDownBitmap(HDC dc, int w, int h, void** bits) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// The screen's pixels in an area, row by row (0x00RRGGBB each); empty for an
// empty area.
inline std::vector<DWORD> ScreenPixels(const RECT& area) {
  const int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return {};
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  void* bits = nullptr;
  HBITMAP bitmap = TopDownBitmap(dc, w, h, &bits);
  std::vector<DWORD> pixels;
  if (bitmap) {
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, w, h, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    const DWORD* p = static_cast<const DWORD*>(bits);
    pixels.assign(p, p + static_cast<size_t>(w) * h);
    SelectObject(dc, old);
    DeleteObject(bitmap);
  }
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// The icons built into the two programs show the pictures they were made
// from: the program's own icon and the window picker's drag cursor. Icons from
// two resource scripts once shared image numbers, and the cursor showed the
// program's icon.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The icon's pixels drawn at the size over white; empty when it cannot be loaded.
std::vector<COLORREF> Picture(HMODULE module, const char* name, int size) {
  HICON icon = static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, size, size, module ? 0 : LR_LOADFROMFILE));
  if (!icon) return {};
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, size, size);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, size, size};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  DestroyIcon(icon);
  return pixels;
}

struct IconCase {
  const char* Program;
  const char* Resource;
  const char* File;
  int Size;
};

const IconCase kCases[] = {
    {QV_LAUNCHER_EXE, "MAINICON", QV_LAUNCHER_ICON, 16},
    {QV_LAUNCHER_EXE, "MAINICON", QV_LAUNCHER_ICON, 32},
    {QV_LAUNCHER_EXE, "TARGETICON", QV_TARGET_ICON, 32},
    {QV_EDITOR_EXE, "MAINICON", QV_EDITOR_ICON, 16},
    {QV_EDITOR_EXE, "MAINICON", QV_EDITOR_ICON, 32},
    {QV_EDITOR_EXE, "TARGETICON", QV_TARGET_ICON, 32},
};

TEST(ProgramIcons, ShowThePicturesTheyWereMadeFrom) {
  for (const IconCase& c : kCases) {
    SCOPED_TRACE(std::string(c.Program) + " " + c.Resource + " " + std::to_string(c.Size));
    HMODULE exe = LoadLibraryExA(c.Program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(exe, nullptr) << GetLastError();
    const std::vector<COLORREF> built = Picture(exe, c.Resource, c.Size);
    FreeLibrary(exe);
    const std::vector<COLORREF> source = Picture(nullptr, c.File, c.Size);
    ASSERT_FALSE(source.empty());
    EXPECT_FALSE(built.empty());
    EXPECT_TRUE(built == source);
  }
}

}  // namespace

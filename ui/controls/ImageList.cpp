/*
 * Wraps one image list handle that the constructor creates and the destructor destroys. Each call
 * that reaches the list checks the handle first, so a list whose creation failed acts as empty:
 * Count is 0, the adds return -1 and the rest do nothing. Indexes are checked against Count before
 * they reach the list.
 */
#include "ui/controls/ImageList.h"

#include <utility>

namespace ui {

TImageList::TImageList(int width, int height) : width_(width), height_(height) {
  // The list has room for 4 images at first and grows by 4 at a time. If creation fails, list_
  // stays null, and each method below tests for that.
  list_ = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 4, 4);
}

TImageList::~TImageList() {
  if (list_) ImageList_Destroy(list_);
}

int TImageList::Count() const { return list_ ? ImageList_GetImageCount(list_) : 0; }

int TImageList::AddIcon(HICON icon) { return list_ && icon ? ImageList_AddIcon(list_, icon) : -1; }

int TImageList::Add(HBITMAP image, HBITMAP mask) { return list_ && image ? ImageList_Add(list_, image, mask) : -1; }

int TImageList::AddMasked(HBITMAP image, COLORREF maskColor) {
  return list_ && image ? ImageList_AddMasked(list_, image, maskColor) : -1;
}

bool TImageList::ReplaceIcon(int index, HICON icon) {
  // ImageList_ReplaceIcon answers the index it replaced, so success means that index comes back.
  // Negative indexes are refused before the call.
  return list_ && icon && index >= 0 && index < Count() && ImageList_ReplaceIcon(list_, index, icon) == index;
}

void TImageList::Delete(int index) {
  if (list_ && index >= 0 && index < Count()) ImageList_Remove(list_, index);
}

void TImageList::Clear() {
  // An index of -1 removes all images at once.
  if (list_) ImageList_Remove(list_, -1);
}

core::TUniqueIcon TImageList::GetIcon(int index) const {
  if (!list_ || index < 0 || index >= Count()) return core::TUniqueIcon();
  return core::TUniqueIcon(ImageList_GetIcon(list_, index, ILD_NORMAL));
}

void TImageList::Draw(HDC dc, int x, int y, int index) const {
  if (list_ && index >= 0 && index < Count()) ImageList_Draw(list_, index, dc, x, y, ILD_NORMAL);
}

void TImageList::SetBkColor(COLORREF color) {
  if (list_) ImageList_SetBkColor(list_, color);
}

void TImageList::Swap(TImageList& other) noexcept {
  // The size goes with the handle, so each object's width and height keep describing the images it
  // holds.
  std::swap(list_, other.list_);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
}

}  // namespace ui

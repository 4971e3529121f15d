/*
 * Drop source for drags out of the launcher. Execute holds a reference to the data, sets up the
 * shell drag image from the bitmap or, failing that, from the window, then runs the modal loop
 * through RunDragLoop. A counted start and end initialise and uninitialise OLE around its use.
 */
#include "launcher/dragdrop/Drop_Source.h"

#include <shlobj.h>
#include <shobjidl.h>


#include "core/system/Handles.h"
#include "ui/exchange/OleStart.h"

TDropSource::TDropSource() : TransparentColor(GetSysColor(COLOR_WINDOW)) {}

TDropSource::~TDropSource() {
  if (data_) data_->Release();
}

STDMETHODIMP TDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  // Example: escape pressed with the left button held cancels the drag. Once both buttons are up
  // the result is a drop, even with escape pressed.
  if (keyState & (MK_LBUTTON | MK_RBUTTON)) return escapePressed ? DRAGDROP_S_CANCEL : S_OK;
  return DRAGDROP_S_DROP;
}

STDMETHODIMP TDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

namespace {
// Returns an empty pointer when the shell helper cannot be created, and both image set-ups then
// give up.
core::TComPtr<IDragSourceHelper> NewDragSourceHelper() {
  core::TComPtr<IDragSourceHelper> helper;
  if (FAILED(CoCreateInstance(CLSID_DragDropHelper, nullptr, CLSCTX_INPROC_SERVER, IID_IDragSourceHelper,
                              helper.put_void())))
    return {};
  return helper;
}
}  // namespace

bool TDropSource::ImageFromBitmap() {
  if (!DragImage || !data_) return false;
  BITMAP info = {};
  // The bitmap size comes from GetObjectA; a handle that is not a bitmap fails here.
  if (!GetObjectA(DragImage, sizeof info, &info)) return false;
  core::TComPtr<IDragSourceHelper> helper = NewDragSourceHelper();
  if (!helper) return false;
  SHDRAGIMAGE image = {};
  image.sizeDragImage = {info.bmWidth, info.bmHeight};
  // The cursor sits at the centre of the image: a 64 by 32 bitmap gives the offset (32, 16).
  image.ptOffset = {info.bmWidth / 2, info.bmHeight / 2};
  image.hbmpDragImage =
      static_cast<HBITMAP>(CopyImage(DragImage, IMAGE_BITMAP, info.bmWidth, info.bmHeight, 0));
  image.crColorKey = TransparentColor;
  bool ok = image.hbmpDragImage && SUCCEEDED(helper->InitializeFromBitmap(&image, data_));
  // On success the helper owns the copy.
  if (!ok && image.hbmpDragImage) DeleteObject(image.hbmpDragImage);
  return ok;
}

bool TDropSource::ImageFromWindow() {
  if (!DragWindow || !data_) return false;
  core::TComPtr<IDragSourceHelper> helper = NewDragSourceHelper();
  if (!helper) return false;
  POINT origin = {0, 0};
  return SUCCEEDED(helper->InitializeFromWindow(DragWindow, &origin, data_));
}

void TDropSource::Execute(IDataObject* data) {
  if (!data) return;
  // The new data gets its reference before the old one is released, so passing the same object
  // again cannot free it.
  data->AddRef();
  if (data_) data_->Release();
  data_ = data;
  // The window image is tried only when the bitmap image could not be set up.
  if (!ImageFromBitmap()) ImageFromWindow();
  DWORD effect = DROPEFFECT_NONE;
  RunDragLoop(data_, &effect);
}

HRESULT TDropSource::RunDragLoop(IDataObject* data, DWORD* effect) {
  return DoDragDrop(data, this, AllowedEffects, effect);
}

namespace {
int g_unitUsers = 0;
}  // namespace

void InitDropSourceUnit() {
  if (g_unitUsers++ == 0) ui::InitOle();
}

void FinalizeDropSourceUnit() {
  // Only the end that brings the count to zero uninitialises OLE; unbalanced ends are ignored.
  if (g_unitUsers > 0 && --g_unitUsers == 0) ui::FinalizeOle();
}

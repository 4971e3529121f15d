/*
 * Runs a drag out of the launcher. Execute builds a fresh data object from the collected lines and
 * a drop source carrying the allowed effects and image settings. It runs the drag through RunDrag,
 * then drops its own references.
 */
#include "launcher/dragdrop/DragOut.h"

#include "launcher/dragdrop/Drop_Source.h"
#include "launcher/dragdrop/DragOutData.h"

TMultiDropSource::TMultiDropSource()
    : AllowedEffects(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK),
      TransparentColor(GetSysColor(COLOR_WINDOW)) {}

TMultiDropSource::~TMultiDropSource() = default;

TStringList& TMultiDropSource::Contents() {
  // The line list is created on first use; until then ContentsText gives empty text.
  if (!contents_) contents_ = std::make_unique<TStringList>();
  return *contents_;
}

std::string TMultiDropSource::ContentsText() const { return contents_ ? contents_->GetText() : std::string(); }

void TMultiDropSource::Execute() {
  auto* data = new TMultiDataObject;
  data->SetContents(ContentsText());
  auto* source = new TDropSource;
  source->AllowedEffects = AllowedEffects;
  source->DragImage = DragImage;
  source->TransparentColor = TransparentColor;
  // RunDrag returns only when the drag has ended, so both objects are still held here throughout.
  RunDrag(*source, *data);
  // The platform holds its own references for as long as it needs them.
  source->Release();
  data->Release();
}

void TMultiDropSource::RunDrag(TDropSource& source, TMultiDataObject& data) { source.Execute(&data); }

// A push button of the system class "BUTTON", with an optional picture (a
// bitmap or an icon that the button owns) beside or instead of its caption.
// Which button is the default or the cancel button of its form, and which
// modal result a button gives, the form decides.
#pragma once

#include "ui/controls/Control.h"
#include "core/system/Handles.h"

#include <functional>

namespace ui {

struct TButtonParams : TControlParams {
  using TControlParams::TControlParams;
};

class TButton : public TControl {
 public:
  using TParams = TButtonParams;
  bool Create(const TButtonParams& p);

  std::function<void()> OnClick;

  // Presses the button as a click does (its OnClick runs).
  void Click();

  // The button shows the picture and keeps it until another one replaces it:
  // centred, or left of a caption. It draws it itself after the control has
  // drawn (the control's custom draw); handed to the control, a picture is
  // copied by it, and Wine's buttons keep each replaced copy for good.
  void SetPicture(core::TUniqueBitmap bitmap);
  void SetPicture(core::TUniqueIcon icon);
  void ClearPicture();
  HBITMAP PictureBitmap() const { return bitmap_.get(); }
  HICON PictureIcon() const { return icon_.get(); }

 protected:
  void CommandNotify(WORD code) override;
  bool Notify(NMHDR& header, LRESULT& result) override;
  virtual void DoClick();

 private:
  void DrawPicture(HDC dc, const RECT& r) const;

  core::TUniqueBitmap bitmap_;
  core::TUniqueIcon icon_;
};

}  // namespace ui

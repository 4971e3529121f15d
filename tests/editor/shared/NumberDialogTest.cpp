// The number dialog, typed into for real while its modal loop runs.
#include "editor/shared/NumberDialog.h"

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/RealInput.h"
#include "tests/support/Screenshot.h"
#include "tests/ui/ControlsFixture.h"
#include "ui/controls/Button.h"
#include "ui/controls/SpinEdit.h"

namespace {

using IntInputTest = ControlsTest;

RECT WindowRect(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  return r;
}
POINT Middle(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// Each case types its keys into the running dialog. 20000 is clamped to the field's maximum of
// 10000. A dialog still open after its keys is closed with WM_CLOSE, and InputInteger then gives
// -1, not the typed value.
TEST_F(IntInputTest, OnlyOKGivesTheNumberAndTheFieldHoldsItsRange) {
  struct TCase {
    const char* name;
    const char* keys;  // typed once the dialog runs
    bool openAfterKeys;  // then closed by the system's close
    int expected;
  };
  const TCase cases[] = {
      {"a number and Enter", "{End}{BS}42{Enter}", false, 42},
      {"above the range", "{End}{BS}20000{Enter}", false, 10000},
      {"the start value", "{Enter}", false, 0},
      {"Esc does nothing (there is no cancel button)", "{Esc}", true, -1},
      {"a number typed, then closed", "{End}{BS}7", true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string caption;
    DWORD style = 0;
    RECT dialogRect = {};
    bool open = false;
    // The OnModal hook runs inside the modal loop, so typed keys reach the live dialog. A
    // ModalResult still 0 after Drain means the keys did not end it. The posted WM_CLOSE then lets
    // InputInteger return.
    auto modal = app->OnModal.Add([&](ui::TForm& dialog) {
      caption = dialog.Caption();
      style = static_cast<DWORD>(GetWindowLongA(dialog.Handle(), GWL_STYLE));
      dialogRect = WindowRect(dialog.Handle());
      realinput::Type(c.keys);
      Drain();
      open = dialog.ModalResult() == 0;
      if (open) PostMessageA(dialog.Handle(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(InputInteger(&form, "キーコードの入力"), c.expected);
    EXPECT_EQ(open, c.openAfterKeys);
    EXPECT_EQ(caption, "キーコードの入力");
    EXPECT_EQ(style & WS_SYSMENU, 0u) << "no buttons in the caption";
    EXPECT_EQ(style & WS_THICKFRAME, 0u);
    // Centred over its owner.
    POINT mine = Middle(dialogRect), owner = Middle(WindowRect(Form()));
    // A tolerance of one pixel covers the integer halving of window sizes with different parity.
    EXPECT_LE(std::abs(mine.x - owner.x), 1);
    EXPECT_LE(std::abs(mine.y - owner.y), 1);
  }
}

TEST_F(IntInputTest, TheDialogStartsWithItsResourceCaptionAndFocusedField) {
  TIntInput dialog(&form);
  EXPECT_EQ(dialog.Caption(), "数値の入力");
  EXPECT_EQ(dialog.Field().Min(), 0);
  EXPECT_EQ(dialog.Field().Max(), 10000);
  EXPECT_EQ(dialog.Field().Value(), 0);
  EXPECT_EQ(dialog.FindControl<ui::TButton>("CancelButton"), nullptr);
  bool fieldFocused = false;
  auto modal = app->OnModal.Add([&](ui::TForm&) {
    fieldFocused = dialog.Field().Focused();
    realinput::Type("{Enter}");
  });
  // Enter alone ends the loop with the field's start value 0.
  EXPECT_EQ(dialog.Execute(), 0);
  EXPECT_TRUE(fieldFocused);
}

// The picture: the dialog as the key list asks, a code typed.
TEST_F(IntInputTest, ScreenshotTheNumberDialog) {
  auto modal = app->OnModal.Add([&](ui::TForm& dialog) {
    // {End}{BS} deletes the start value 0 first, so the field reads 226 rather than 0226.
    realinput::Type("{End}{BS}226");
    Drain();
    OfferScreenshot(dialog.Handle(), "editor-number-dialog");
    realinput::Type("{Enter}");
  });
  EXPECT_EQ(InputInteger(&form, "キーコードの入力"), 226);
}

}  // namespace

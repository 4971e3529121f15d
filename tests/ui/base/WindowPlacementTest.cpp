// The routines that place a window over its owner, over another window or on
// the work area: they move it without resizing, reordering or activating it.
#include "ui/base/WindowPlacement.h"

#include <windows.h>

#include <functional>
#include <memory>

#include "tests/ui/ControlsFixture.h"
#include "ui/controls/Button.h"

namespace {

// Screen coordinates including the frame; if the call fails the zeroed rect is returned.
RECT WindowRect(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  return r;
}

class PlacingTest : public ControlsTest {
 protected:
  // Form() is made foreground so the check that placing never activates moved has a known active
  // window to compare with.
  void SetUp() override {
    ControlsTest::SetUp();
    ui::TFormParams p;
    p.Caption = "動かす窓";
    p.X = 10;
    p.Y = 20;
    p.Width = 151;
    p.Height = 77;
    p.BorderStyle = ui::TBorderStyle::Single;
    ASSERT_TRUE(moved.Create(p));
    moved.Show();
    SetForegroundWindow(Form());
    Drain();
  }
  void TearDown() override {
    // moved is destroyed before the base fixture tears down the form it is centred over.
    moved.Destroy();
    ControlsTest::TearDown();
  }
  // Waits for the asynchronous move.
  RECT MovedTo(POINT expected) {
    // The result of PumpUntil is ignored on purpose: if the window never arrives, the rect
    // returned makes the EXPECTs fail with its real position.
    PumpUntil([&] {
      RECT r = WindowRect(moved.Handle());
      return r.left == expected.x && r.top == expected.y;
    });
    return WindowRect(moved.Handle());
  }
  ui::TForm moved;
};

TEST_F(PlacingTest, EachRoutinePutsTheWindowWhereItsRuleSays) {
  RECT work = {};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  RECT before = WindowRect(moved.Handle());
  // Size taken once; every case checks it is unchanged after placing.
  const int w = before.right - before.left, h = before.bottom - before.top;
  auto& button = form.Own(std::make_unique<ui::TButton>());
  ASSERT_TRUE(button.Create(ui::TButtonParams(Form(), "基準", 300, 200, 60, 30)));
  RECT over = WindowRect(button.Handle()), owner = WindowRect(Form());
  // unmade has form as owner but no window, so CenterOverOwner uses form's window; lonely has no
  // owner, so the work area is used.
  ui::TForm unmade(&form);  // a form without a window: its owner's counts
  ui::TForm lonely;         // none up its chain

  struct TCase {
    const char* name;
    std::function<void()> place;
    POINT expected;
  };
  // Each expected left is the target's left plus half the leftover width, with integer division: a
  // target 300 wide at left 100 and moved 151 wide give 100 + (300 - 151) / 2 = 174.
  const TCase cases[] = {
      {"over another window", [&] { CenterOverWindow(moved.Handle(), button.Handle()); },
       {over.left + ((over.right - over.left) - w) / 2, over.top + ((over.bottom - over.top) - h) / 2}},
      {"over no window: the work area", [&] { CenterOverWindow(moved.Handle(), nullptr); },
       {((work.right - work.left) - w) / 2, ((work.bottom - work.top) - h) / 2}},
      {"on the work area", [&] { CenterOnWorkArea(moved.Handle()); },
       {((work.right - work.left) - w) / 2, ((work.bottom - work.top) - h) / 2}},
      {"over a control as owner", [&] { CenterOverOwner(moved.Handle(), &button); },
       {over.left + ((over.right - over.left) - w) / 2, over.top + ((over.bottom - over.top) - h) / 2}},
      {"over the owner of a form without a window", [&] { CenterOverOwner(moved.Handle(), &unmade); },
       {owner.left + ((owner.right - owner.left) - w) / 2, owner.top + ((owner.bottom - owner.top) - h) / 2}},
      {"no owner with a window: the work area", [&] { CenterOverOwner(moved.Handle(), &lonely); },
       {((work.right - work.left) - w) / 2, ((work.bottom - work.top) - h) / 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from 3,4 so a routine that does nothing fails instead of passing on the
    // previous case's position.
    SetWindowPos(moved.Handle(), nullptr, 3, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Drain();
    // The window just above moved in z-order, compared after placing to show that moved was not
    // reordered.
    HWND above = GetWindow(moved.Handle(), GW_HWNDPREV);
    c.place();
    RECT r = MovedTo(c.expected);
    EXPECT_EQ(r.left, c.expected.x);
    EXPECT_EQ(r.top, c.expected.y);
    EXPECT_EQ(r.right - r.left, w) << "not resized";
    EXPECT_EQ(r.bottom - r.top, h);
    EXPECT_EQ(GetActiveWindow(), Form()) << "not activated";
    EXPECT_EQ(GetWindow(moved.Handle(), GW_HWNDPREV), above) << "not reordered";
  }
}

}  // namespace

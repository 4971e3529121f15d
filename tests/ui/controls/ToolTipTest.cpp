// Tooltips shown by resting the mouse on a control: several lines, and a
// text that is asked for each time or changed while the tip shows.
#include "ui/controls/ToolTip.h"

#include <windows.h>

#include <string>

#include "tests/ui/ControlsFixture.h"
#include "ui/controls/Button.h"

namespace {

// Fixture: two buttons one above the other and a tip owned by the form. InitialDelay 50 lets the
// tip appear soon after a hover, and AutoPopDelay 30000 keeps it up while the test reads it.
class ToolTipTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ASSERT_TRUE(first.Create(ui::TButtonParams(Form(), "一つ目", 20, 20, 120, 30)));
    ASSERT_TRUE(second.Create(ui::TButtonParams(Form(), "二つ目", 20, 120, 120, 30)));
    ui::TToolTipParams p;
    p.Owner = Form();
    p.InitialDelay = 50;
    p.AutoPopDelay = 30000;
    ASSERT_TRUE(tip.Create(p));
    // Away from both buttons, so that the first hover is a new one.
    MouseTo(Form(), 400, 300);
    Drain();
  }
  // Rests the mouse on a control until its tip shows.
  bool Hover(HWND control) {
    POINT c = Center(control);
    // A first move two pixels to the left, drained, makes the move onto the centre a real change
    // of position.
    MouseTo(control, c.x - 2, c.y);
    Drain();
    MouseTo(control, c.x, c.y);
    // True only once the tip reports this control as the one showing; false means PumpUntil gave
    // up before it showed.
    return PumpUntil([&] { return tip.ShownTool() == control; });
  }
  bool Leave() {
    MouseTo(Form(), 400, 300);
    // Moving to the empty spot used by SetUp hides the tip, so the next Hover starts a fresh one.
    return PumpUntil([&] { return tip.ShownTool() == nullptr; });
  }
  ui::TButton first, second;
  ui::TToolTip tip;
};

TEST_F(ToolTipTest, HoveringShowsTheTipOnSeveralLines) {
  const std::string text = "ダイアログでキー設定\r\n(通常では入力不可能なキーも設定可能)";
  tip.AddTool(first.Handle(), text);
  tip.AddTool(second.Handle(), std::string("一行だけ"));
  ASSERT_TRUE(Hover(first.Handle()));
  EXPECT_EQ(tip.ShownText(), text);
  RECT twoLines = {};
  GetWindowRect(tip.Handle(), &twoLines);
  ASSERT_TRUE(Leave());
  ASSERT_TRUE(Hover(second.Handle()));
  EXPECT_EQ(tip.ShownText(), "一行だけ");
  RECT oneLine = {};
  GetWindowRect(tip.Handle(), &oneLine);
  // The CR LF in the first text must make its tip window taller than the one-line tip of the
  // second button.
  EXPECT_GT(twoLines.bottom - twoLines.top, oneLine.bottom - oneLine.top) << "the first tip has two lines";
  ASSERT_TRUE(Leave());
  tip.RemoveTool(second.Handle());
  EXPECT_FALSE(tip.HasTool(second.Handle()));
}

TEST_F(ToolTipTest, TheTextIsLive) {
  int calls = 0;
  // The text function counts its calls, so a higher count later shows the tip asked for the text
  // again.
  tip.AddTool(first.Handle(), [&] { return "呼び出し" + std::to_string(++calls) + "回目"; });
  tip.AddTool(second.Handle(), std::string("前の文"));
  ASSERT_TRUE(Hover(first.Handle()));
  EXPECT_EQ(tip.ShownText(), "呼び出し" + std::to_string(calls) + "回目");
  // The call count at the first showing; a later showing must push it higher.
  int shownAt = calls;
  ASSERT_TRUE(Leave());
  ASSERT_TRUE(Hover(first.Handle()));
  EXPECT_GT(calls, shownAt) << "asked again when it shows again";
  EXPECT_EQ(tip.ShownText(), "呼び出し" + std::to_string(calls) + "回目");
  ASSERT_TRUE(Leave());

  ASSERT_TRUE(Hover(second.Handle()));
  // Changed while the second button's tip is still up.
  tip.SetToolText(second.Handle(), "新しい文\r\n二行目");
  // Pumps messages until the shown text matches, so an update carried through the message loop
  // still passes.
  EXPECT_TRUE(PumpUntil([&] { return tip.ShownText() == "新しい文\r\n二行目"; })) << "the tip that shows changes at once";
  EXPECT_EQ(tip.ShownTool(), second.Handle());
  EXPECT_EQ(tip.ToolText(second.Handle()), "新しい文\r\n二行目");
}

}  // namespace

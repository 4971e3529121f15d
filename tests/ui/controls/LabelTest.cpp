// Labels, and the containers (frame, panel, group box) with the bevel: what
// they draw, read back from their pictures, and how input reaches the
// controls inside them.
#include <windows.h>

#include <functional>
#include <memory>

#include "tests/ui/ControlsFixture.h"
#include "ui/controls/Bevel.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Frame.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Label.h"
#include "ui/controls/Panel.h"

namespace {

using LabelTest = ControlsTest;
using ContainerTest = ControlsTest;

// Colours that are easy to tell apart from system colours when pixels are searched in snapshots.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// WS_TABSTOP lets Tab stop on these edits, as the Tab checks below need.
ui::TCreateParams EditParams(HWND parent, int x, int y) {
  ui::TCreateParams p;
  p.ClassName = "EDIT";
  p.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL;
  p.ExStyle = WS_EX_CLIENTEDGE;
  p.Parent = parent;
  p.X = x; p.Y = y; p.Width = 120; p.Height = 22;
  return p;
}

// Each alignment is checked by finding the first and last red columns in a snapshot of the
// 200-wide label.
TEST_F(LabelTest, TextStandsWhereTheAlignmentPutsIt) {
  struct TCase {
    const char* name;
    ui::TAlignment alignment;
  };
  const TCase cases[] = {{"left", ui::TAlignment::Left}, {"centre", ui::TAlignment::Center}, {"right", ui::TAlignment::Right}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TLabel label;
    ui::TLabelParams p(Form(), "表示ソ", 10, 10, 200, 20);
    p.Alignment = c.alignment;
    p.FontColor = kRed;
    p.Font = font;
    ASSERT_TRUE(label.Create(p));
    EXPECT_EQ(label.Caption(), "表示ソ");
    TSnapshot shot(label.Handle());
    int first = shot.FirstColumn(kRed), last = shot.LastColumn(kRed);
    ASSERT_GE(first, 0) << "the text is drawn in its colour";
    // rightGap counts from the last column, index Width-1; left text gives a left gap under 4 and
    // a right gap over 100.
    int leftGap = first, rightGap = shot.Width - 1 - last;
    switch (c.alignment) {
      case ui::TAlignment::Left: EXPECT_LT(leftGap, 4); EXPECT_GT(rightGap, 100); break;
      case ui::TAlignment::Right: EXPECT_LT(rightGap, 4); EXPECT_GT(leftGap, 100); break;
      // Centred text leaves gaps on both sides that differ by 4 pixels at most.
      case ui::TAlignment::Center: EXPECT_LE(std::abs(leftGap - rightGap), 4); break;
    }
  }
}

TEST_F(LabelTest, ColoursComeFromTheLabelOrItsParent) {
  ui::TFrame frame;
  ui::TFrameParams fp(Form(), "", 10, 10, 300, 100);
  fp.Color = kGreen;
  ASSERT_TRUE(frame.Create(fp));
  ui::TLabel onFrame, ownColour;
  ui::TLabelParams p(frame.Handle(), "緑の上", 5, 5, 120, 20);
  ASSERT_TRUE(onFrame.Create(p));
  p.Caption = "赤の上";
  p.Y = 40;
  p.Color = kRed;
  ASSERT_TRUE(ownColour.Create(p));

  TSnapshot shot(onFrame.Handle());
  // The bottom-right corner pixel is taken to be background, past the end of the short text.
  EXPECT_EQ(shot.At(shot.Width - 1, shot.Height - 1), kGreen) << "the label shows the frame's colour through";
  // The count allows a distance of 40 per colour, so smoothed glyph edges still count.
  EXPECT_GT(shot.Count(GetSysColor(COLOR_WINDOWTEXT), 40), 0) << "in the parent's text colour";
  TSnapshot own(ownColour.Handle());
  EXPECT_EQ(own.At(own.Width - 1, own.Height - 1), kRed);

  onFrame.SetLink(true);
  // A link has blue text until a font colour is set, and the set colour then wins.
  EXPECT_EQ(onFrame.TextColor(), RGB(0, 0, 255));
  onFrame.SetFontColor(RGB(0, 0, 128));
  EXPECT_EQ(onFrame.TextColor(), RGB(0, 0, 128));
}

TEST_F(LabelTest, MnemonicFocusesTheNextControlOrTheFocusControl) {
  ui::TEdit first, second, third;
  ui::TLabel plain, linked;
  ASSERT_TRUE(first.Create(EditParams(Form(), 10, 10)));
  ui::TLabelParams lp(Form(), "名前(&N)", 10, 40, 100, 18);
  ASSERT_TRUE(plain.Create(lp));
  ASSERT_TRUE(second.Create(EditParams(Form(), 120, 40)));
  lp.Caption = "キー(&K)";
  lp.Y = 70;
  ASSERT_TRUE(linked.Create(lp));
  ASSERT_TRUE(third.Create(EditParams(Form(), 120, 100)));
  // The focus control overrides the control that follows the label in creation order.
  linked.SetFocusControl(first.Handle());  // not the one after it
  third.SetText("abc");
  second.SetText("候補ソ");

  struct TCase {
    const char* name;
    WORD key;
    HWND expected;
  };
  const TCase cases[] = {
      {"the control after the label", 'N', second.Handle()},
      {"the focus control", 'K', first.Handle()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The focus is first put on the third edit, so each key press has to move it.
    third.Focus();
    Press({VK_MENU, c.key});
    EXPECT_EQ(GetFocus(), c.expected);
  }
  // second was reached by 'N'; its three characters are all selected.
  EXPECT_EQ(second.SelLength(), 3) << "an edit box reached by a mnemonic has its text selected";
}

TEST_F(LabelTest, ClickHandCursorAndMouseOverOfALink) {
  ui::TLabel link;
  ui::TLabelParams p(Form(), "https://example.jp/サポート", 10, 10, 220, 20);
  p.Link = true;
  p.Font = font;
  ASSERT_TRUE(link.Create(p));
  std::vector<std::string> seen;
  link.OnClick = [&] { seen.push_back("click"); };
  link.OnMouseEnter = [&] { seen.push_back("enter"); };
  link.OnMouseLeave = [&] { seen.push_back("leave"); };
  // ClickAt moves the pointer over the label, which is why enter comes before click in the list
  // below.
  ClickAt(link.Handle(), 20, 10);
  EXPECT_TRUE(link.MouseInside());
  SendMessageA(link.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(link.Handle()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorA(nullptr, IDC_HAND));
  MouseTo(Form(), 400, 300);
  // Leaving is seen only when the pump runs, so the test waits until MouseInside turns false.
  EXPECT_TRUE(PumpUntil([&] { return !link.MouseInside(); }));
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "click", "leave"}));
  // A link is drawn blue and underlined: a row of blue under the text.
  TSnapshot shot(link.Handle());
  int longestRun = 0;
  for (int y = 0; y < shot.Height; ++y) {
    int run = 0;
    for (int x = 0; x < shot.Width; ++x) {
      run = TSnapshot::Near(shot.At(x, y), RGB(0, 0, 255), 40) ? run + 1 : 0;
      longestRun = std::max(longestRun, run);
    }
  }
  EXPECT_GT(longestRun, 60);
}

TEST_F(LabelTest, AutoSizeFollowsTheText) {
  ui::TLabel label;
  // The 10x10 start is smaller than any text, so AutoSize must grow the label.
  ui::TLabelParams p(Form(), "短い", 10, 10, 10, 10);
  p.AutoSize = true;
  p.Font = font;
  ASSERT_TRUE(label.Create(p));
  int shortWidth = label.Width();
  EXPECT_GT(shortWidth, 10);
  label.SetCaption("実行ファイルと\r\nみなすファイル\r\nの種類を設定");
  EXPECT_GT(label.Width(), shortWidth);
  // Three lines must take at least three times the font's line height.
  EXPECT_GE(label.Height(), 3 * ui::LineHeight(font));
}

// The three containers behave alike for what lies inside them.
struct TContainerKind {
  const char* name;
  std::function<std::unique_ptr<ui::TControl>(HWND parent)> make;
};

TEST_F(ContainerTest, ControlsInsideGetTheirEventsTabAndGoWithTheContainer) {
  const TContainerKind kinds[] = {
      {"frame", [](HWND parent) {
         auto c = std::make_unique<ui::TFrame>();
         EXPECT_TRUE(c->Create(ui::TFrameParams(parent, "", 10, 60, 300, 120)));
         return std::unique_ptr<ui::TControl>(std::move(c));
       }},
      {"panel", [](HWND parent) {
         auto c = std::make_unique<ui::TPanel>();
         EXPECT_TRUE(c->Create(ui::TPanelParams(parent, "パネル", 10, 60, 300, 120)));
         return std::unique_ptr<ui::TControl>(std::move(c));
       }},
      {"group box", [](HWND parent) {
         auto c = std::make_unique<ui::TGroupBox>();
         EXPECT_TRUE(c->Create(ui::TGroupBoxParams(parent, "修飾キー", 10, 60, 300, 120)));
         return std::unique_ptr<ui::TControl>(std::move(c));
       }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.name);
    ui::TEdit before;
    ASSERT_TRUE(before.Create(EditParams(Form(), 10, 10)));
    auto container = kind.make(Form());
    ui::TButton button;
    ASSERT_TRUE(button.Create(ui::TButtonParams(container->Handle(), "中のボタン", 20, 40, 120, 26)));
    ui::TCheckBox box;
    ASSERT_TRUE(box.Create(ui::TCheckBoxParams(container->Handle(), "中の選択", 20, 75, 120, 20)));
    int clicks = 0, checks = 0, formCommands = 0;
    button.OnClick = [&] { ++clicks; };
    box.OnClick = [&] { ++checks; };
    form.OnCommand = [&](ui::TCommandEvent& e) {
      if (e.Control == button.Handle()) ++formCommands;
    };
    // The result is reset first, so IDOK can only come from the click on the button bound to it.
    form.SetModalResult(0);
    form.SetModalResultOf(&button, IDOK);

    // The button's click has to go through its container to reach the form, which passes the
    // notification back to the button.
    ClickAt(button.Handle(), Center(button.Handle()));
    ClickAt(box.Handle(), 8, 10);
    EXPECT_EQ(clicks, 1) << "the button's notification reaches it once";
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(formCommands, 1) << "by way of the form";
    EXPECT_EQ(form.ModalResult(), IDOK) << "so a button inside gives the form its result";
    // The binding and the handler refer to locals of this iteration, which are gone by the next
    // one.
    form.SetModalResultOf(&button, 0);
    form.OnCommand = nullptr;
    before.Focus();
    Press({VK_TAB});
    EXPECT_EQ(GetFocus(), button.Handle()) << "Tab goes into the container";
    Press({VK_TAB});
    EXPECT_EQ(GetFocus(), box.Handle());

    RECT r1 = {}, r2 = {};
    GetWindowRect(button.Handle(), &r1);
    // The container moves from x 10 to 40, so its children move 30 pixels on the screen.
    container->SetBounds(40, 70, 300, 120);
    GetWindowRect(button.Handle(), &r2);
    EXPECT_EQ(r2.left - r1.left, 30);
    container->Hide();
    EXPECT_FALSE(IsWindowVisible(button.Handle()));
    HWND inside = button.Handle();
    // Destroying the container takes the child windows with it, and the button object drops its
    // handle.
    container.reset();
    EXPECT_FALSE(IsWindow(inside)) << "the controls go with their container";
    EXPECT_EQ(button.Handle(), nullptr);
  }
}

TEST_F(ContainerTest, PanelBevelsAndColourAreDrawn) {
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  struct TCase {
    const char* name;
    ui::TBevelCut outer;
    int width;
    COLORREF topLeft, bottomRight;
  };
  const TCase cases[] = {
      {"raised", ui::TBevelCut::Raised, 1, light, dark},
      {"lowered", ui::TBevelCut::Lowered, 1, dark, light},
      {"raised twice as wide", ui::TBevelCut::Raised, 2, light, dark},
      {"none", ui::TBevelCut::None, 1, kGreen, kGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TPanel panel;
    ui::TPanelParams p(Form(), "", 10, 10, 200, 80);
    p.BevelOuter = c.outer;
    p.BevelWidth = c.width;
    p.Color = kGreen;
    ASSERT_TRUE(panel.Create(p));
    TSnapshot shot(panel.Handle());
    // Along row 10: columns 0 to width-1 hold the top-left colour and the last column the
    // bottom-right one. For width 2, columns 0 and 1 are light and column 4 green.
    EXPECT_EQ(shot.At(0, 10), c.topLeft);
    EXPECT_EQ(shot.At(c.width - 1, 10), c.topLeft);
    EXPECT_EQ(shot.At(shot.Width - 1, 10), c.bottomRight);
    EXPECT_EQ(shot.At(c.width + 2, 10), kGreen) << "inside the bevel the panel's colour";
    RECT inner = panel.InnerRect();
    // The inner rectangle starts after the bevel, at 0 when there is none.
    EXPECT_EQ(inner.left, c.outer == ui::TBevelCut::None ? 0 : c.width);
  }
}

TEST_F(ContainerTest, ChildOfAColouredPanelShowsItsColour) {
  ui::TPanel panel;
  ui::TPanelParams p(Form(), "", 10, 10, 200, 80);
  p.Color = kGreen;
  p.BevelOuter = ui::TBevelCut::None;
  ASSERT_TRUE(panel.Create(p));
  ui::TLabel label;
  ASSERT_TRUE(label.Create(ui::TLabelParams(panel.Handle(), "x", 10, 10, 50, 20)));
  HDC dc = GetDC(label.Handle());
  // WM_CTLCOLORSTATIC is sent to the panel with the label as the control, and the colour of the
  // returned brush is read back with GetObjectA.
  HBRUSH brush = reinterpret_cast<HBRUSH>(SendMessageA(panel.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                       reinterpret_cast<LPARAM>(label.Handle())));
  LOGBRUSH lb = {};
  GetObjectA(brush, sizeof lb, &lb);
  ReleaseDC(label.Handle(), dc);
  EXPECT_EQ(lb.lbColor, kGreen);
  // Without a colour the panel answers what its parent answers.
  panel.SetColor(CLR_INVALID);
  dc = GetDC(label.Handle());
  brush = reinterpret_cast<HBRUSH>(SendMessageA(panel.Handle(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                                                reinterpret_cast<LPARAM>(label.Handle())));
  GetObjectA(brush, sizeof lb, &lb);
  ReleaseDC(label.Handle(), dc);
  EXPECT_EQ(lb.lbColor, GetSysColor(COLOR_BTNFACE));
}

TEST_F(ContainerTest, BevelDrawsAroundControlsWithoutTakingTheirClicks) {
  ui::TButton inside;
  ASSERT_TRUE(inside.Create(ui::TButtonParams(Form(), "枠の中", 30, 30, 100, 30)));
  ui::TBevel bevel;
  ui::TBevelParams bp(Form(), 20, 20, 140, 60);
  bp.Shape = ui::TBevelShape::Frame;
  ASSERT_TRUE(bevel.Create(bp));
  // No window after the bevel in the z-order: it lies beneath its siblings, so the button above it
  // is drawn on top.
  EXPECT_EQ(GetWindow(bevel.Handle(), GW_HWNDNEXT), nullptr) << "beneath its siblings";
  int clicks = 0, formDowns = 0;
  inside.OnClick = [&] { ++clicks; };
  form.OnMouseDown = [&](ui::TMouseEvent&) { ++formDowns; };
  ClickAt(inside.Handle(), Center(inside.Handle()));
  EXPECT_EQ(clicks, 1);
  // A click on the frame's line and one inside it next to the button both reach the form, so the
  // bevel takes no clicks at either point.
  ClickAt(bevel.Handle(), 1, 30);  // on the frame's line
  EXPECT_EQ(formDowns, 1) << "a click on the line goes through to the form";
  ClickAt(bevel.Handle(), 6, 30);  // inside the frame, beside the button
  EXPECT_EQ(formDowns, 2);

  TSnapshot shot(bevel.Handle());
  // An etched frame: its line is shadow-coloured outside and light inside.
  EXPECT_EQ(shot.At(0, 30), GetSysColor(COLOR_BTNSHADOW)) << "an etched frame: shadow outside";
  EXPECT_EQ(shot.At(1, 30), GetSysColor(COLOR_BTNHIGHLIGHT)) << "and light inside";
}

}  // namespace

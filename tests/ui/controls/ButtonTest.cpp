// Push buttons, check boxes, radio buttons and radio groups: driven by the
// mouse and keys, their state read back from the controls.
#include <windows.h>

#include <vector>

#include "tests/support/GdiCount.h"
#include "tests/support/Pixels.h"
#include "tests/ui/ControlsFixture.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/RadioGroup.h"

namespace {

using ButtonTest = ControlsTest;

// Fills a size by size screen-compatible bitmap with color and hands it to the returned wrapper;
// the brush, memory DC and screen DC are released, and the bitmap is deselected first so it can be
// selected elsewhere.
core::TUniqueBitmap SolidBitmap(int size, COLORREF color) {
  HDC screen = GetDC(nullptr);
  HBITMAP bmp = CreateCompatibleBitmap(screen, size, size);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bmp);
  RECT r = {0, 0, size, size};
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return core::TUniqueBitmap(bmp);
}

TEST_F(ButtonTest, ClickSpaceAndTheFormsEnterPressTheButton) {
  ui::TButton ok, other;
  // The ampersand marks O as mnemonic; Caption returns the text with the ampersand kept.
  ui::TButtonParams p(Form(), "了解(&O)", 10, 10, 90, 26);
  p.Font = font;
  ASSERT_TRUE(ok.Create(p));
  ASSERT_TRUE(other.Create(ui::TButtonParams(Form(), kJapanese, 110, 10, 120, 26)));
  ui::TEdit edit;
  ui::TEditParams ep;
  ep.Parent = Form();
  ep.X = 10; ep.Y = 50; ep.Width = 100; ep.Height = 22;
  ASSERT_TRUE(edit.Create(ep));
  form.SetDefaultButton(&ok);
  EXPECT_EQ(ok.Caption(), "了解(&O)");
  EXPECT_EQ(other.Caption(), kJapanese);
  int clicks = 0, otherClicks = 0;
  ok.OnClick = [&] { ++clicks; };
  other.OnClick = [&] { ++otherClicks; };

  ClickAt(ok.Handle(), Center(ok.Handle()));
  EXPECT_EQ(clicks, 1);
  other.Focus();
  Press({VK_SPACE});
  EXPECT_EQ(otherClicks, 1);
  // Enter goes to the focused button, not to the form's default one.
  Press({VK_RETURN});
  EXPECT_EQ(otherClicks, 2) << "Enter presses the focused button";
  edit.Focus();
  // With an edit focused, Enter falls to the form's default button ok.
  Press({VK_RETURN});
  EXPECT_EQ(clicks, 2) << "and else the form's default button";
  EXPECT_EQ(otherClicks, 2);
  // Click from code runs OnClick like a user click.
  ok.Click();
  EXPECT_EQ(clicks, 3);
}

// The colour at the centre of the button as the screen shows it.
DWORD CentreColour(HWND button) {
  RECT r = {};
  GetWindowRect(button, &r);
  const LONG x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
  const std::vector<DWORD> pixels = ScreenPixels({x, y, x + 1, y + 1});
  // Only the low 24 bits are kept, as 0xRRGGBB; with no pixel read, 0xFFFFFFFF is returned, which
  // no masked colour equals.
  return pixels.empty() ? 0xFFFFFFFF : pixels[0] & 0xFFFFFF;
}

// The centre once it shows the colour wanted, or what it shows after a
// while: Wine puts a window's drawing on the screen a little later.
DWORD CentreColourOnceDrawn(HWND button, DWORD wanted) {
  RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // Up to 100 tries 10 ms apart, about a second, dispatching messages between tries so pending
  // paints run.
  for (int i = 0; i < 100 && CentreColour(button) != wanted; ++i) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  }
  return CentreColour(button);
}

// Each picture shows and the one it replaced is freed, and a button whose
// picture is replaced many times holds no more GDI objects than with one.
// Before, each replacement left the copy that Wine's button makes of a
// bitmap it is handed: one bitmap a command dialog.
TEST_F(ButtonTest, PictureIsShownAndTheReplacedOneFreedWithNothingLeftBehind) {
  ui::TButton b;
  ASSERT_TRUE(b.Create(ui::TButtonParams(Form(), "", 10, 10, 40, 40)));
  core::TUniqueBitmap first = SolidBitmap(34, RGB(255, 0, 0));
  HBITMAP firstHandle = first.get();
  b.SetPicture(std::move(first));
  EXPECT_EQ(b.PictureBitmap(), firstHandle);
  EXPECT_EQ(CentreColourOnceDrawn(b.Handle(), 0xFF0000u), 0xFF0000u);

  b.SetPicture(SolidBitmap(34, RGB(0, 0, 255)));
  // Replacing the picture freed the first bitmap handle.
  EXPECT_EQ(GetObjectType(firstHandle), 0u) << "the bitmap the button no longer shows is freed";
  EXPECT_EQ(CentreColourOnceDrawn(b.Handle(), 0x0000FFu), 0x0000FFu);

  // Counted after two replacements, so the 50 below must not raise the process's total GDI
  // objects.
  const gdicount::TCounts before = gdicount::Count(GetCurrentProcess());
  ASSERT_GT(before.Total, 0);
  for (int i = 0; i < 50; ++i) {
    b.SetPicture(SolidBitmap(34, RGB(0, i, 255)));
    RedrawWindow(b.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  }
  const gdicount::TCounts after = gdicount::Count(GetCurrentProcess());
  EXPECT_LE(after.Total, before.Total) << before.Describe() << " -> " << after.Describe();

  // The last loop pass, i = 49, set RGB(0, 49, 255), which reads back as 0x0031FF since 49 is
  // 0x31.
  EXPECT_EQ(CentreColourOnceDrawn(b.Handle(), 0x0031FFu), 0x0031FFu) << "the last bitmap";

  // CopyImage makes an owned 32 by 32 copy of the shared system icon, so the wrapper may free it.
  core::TUniqueIcon icon(static_cast<HICON>(CopyImage(LoadIconA(nullptr, IDI_INFORMATION), IMAGE_ICON, 32, 32, 0)));
  HICON iconHandle = icon.get();
  const COLORREF iconColour = IconCentre(iconHandle, GetSysColor(COLOR_BTNFACE));
  // IconCentre yields a COLORREF laid out as 0x00BBGGRR; the bytes are reordered into 0xRRGGBB to
  // compare with the screen pixel.
  const DWORD rgb = (GetRValue(iconColour) << 16) | (GetGValue(iconColour) << 8) | GetBValue(iconColour);
  b.SetPicture(std::move(icon));
  EXPECT_EQ(b.PictureIcon(), iconHandle);
  // Setting an icon drops the bitmap picture.
  EXPECT_EQ(b.PictureBitmap(), nullptr);
  EXPECT_EQ(CentreColourOnceDrawn(b.Handle(), rgb), rgb) << "the icon";

  b.ClearPicture();
  EXPECT_EQ(b.PictureIcon(), nullptr);
  ui::TButton plain;
  ASSERT_TRUE(plain.Create(ui::TButtonParams(Form(), "", 60, 10, 40, 40)));
  // 0 is asked for only to wait out the drawing; the result is whatever a plain button shows at
  // its centre.
  const DWORD face = CentreColourOnceDrawn(plain.Handle(), 0);
  EXPECT_EQ(CentreColourOnceDrawn(b.Handle(), face), face) << "a cleared button is a plain one";
}

TEST_F(ButtonTest, CheckBoxClicksGoRoundItsStates) {
  using S = ui::TCheckBoxState;
  struct TCase {
    const char* name;
    bool allowGrayed;
    std::vector<S> afterClicks;
  };
  const TCase cases[] = {
      {"two states", false, {S::Checked, S::Unchecked, S::Checked}},
      {"three states", true, {S::Checked, S::Grayed, S::Unchecked}},
  };
  int y = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui::TCheckBox box;
    ui::TCheckBoxParams p(Form(), "選択する(&C)", 10, y, 200, 20);
    p.AllowGrayed = c.allowGrayed;
    p.Font = font;
    ASSERT_TRUE(box.Create(p));
    y += 30;
    int clicks = 0;
    box.OnClick = [&] { ++clicks; };
    for (size_t i = 0; i < c.afterClicks.size(); ++i) {
      // 8,10 lands on the box's square at the left, halfway down the 20 pixel height.
      ClickAt(box.Handle(), 8, 10);
      EXPECT_EQ(box.State(), c.afterClicks[i]) << "after click " << i + 1;
      EXPECT_EQ(clicks, static_cast<int>(i + 1));
    }
    // Setting the state from code must not run OnClick.
    box.SetChecked(true);
    box.SetState(S::Unchecked);
    EXPECT_EQ(clicks, static_cast<int>(c.afterClicks.size())) << "setting the state from code is no click";
  }
}

TEST_F(ButtonTest, CheckBoxWithALineBreakWraps) {
  ui::TCheckBox box;
  ASSERT_TRUE(box.Create(ui::TCheckBoxParams(Form(), "このグループ内のキーワード実行時\r\nにその順位を上げる", 10, 10, 260, 34)));
  // A caption with a line break gets BS_MULTILINE so it wraps onto a second line.
  EXPECT_TRUE(GetWindowLongA(box.Handle(), GWL_STYLE) & BS_MULTILINE);
  EXPECT_EQ(box.Caption(), "このグループ内のキーワード実行時\r\nにその順位を上げる");
}

TEST_F(ButtonTest, RadioButtonsOfAGroupUncheckEachOther) {
  ui::TRadioButton a, b, c, other;
  ui::TRadioButtonParams pa(Form(), "常駐モード", 10, 10, 150, 20);
  // WS_GROUP on a starts the group a, b, c; other's own WS_GROUP starts a second group whose check
  // is never touched.
  pa.Style |= WS_GROUP;
  pa.Checked = true;
  ASSERT_TRUE(a.Create(pa));
  ASSERT_TRUE(b.Create(ui::TRadioButtonParams(Form(), "非常駐モード", 10, 35, 150, 20)));
  ASSERT_TRUE(c.Create(ui::TRadioButtonParams(Form(), "カスタム", 10, 60, 150, 20)));
  ui::TRadioButtonParams po(Form(), "別のグループ", 10, 100, 150, 20);
  po.Style |= WS_GROUP;
  po.Checked = true;
  ASSERT_TRUE(other.Create(po));
  std::vector<std::string> clicked;
  a.OnClick = [&] { clicked.push_back("a"); };
  b.OnClick = [&] { clicked.push_back("b"); };
  c.OnClick = [&] { clicked.push_back("c"); };
  auto states = [&] { return std::vector<bool>{a.Checked(), b.Checked(), c.Checked(), other.Checked()}; };

  ClickAt(b.Handle(), 8, 10);
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false, true}));
  // SetChecked from code unchecks the rest of the group without running OnClick.
  c.SetChecked(true);  // from code: the others of the group go too
  EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(clicked, (std::vector<std::string>{"b"}));
  // Only the checked button of the group is a tab stop.
  EXPECT_FALSE(GetWindowLongA(b.Handle(), GWL_STYLE) & WS_TABSTOP);
  EXPECT_TRUE(GetWindowLongA(c.Handle(), GWL_STYLE) & WS_TABSTOP);

  // The arrow keys of the form move the check within the group.
  c.Focus();
  // Up from c moves focus and check to b, and this counts as a click on b.
  Press({VK_UP});
  EXPECT_EQ(states(), (std::vector<bool>{false, true, false, true}));
  EXPECT_EQ(clicked, (std::vector<std::string>{"b", "b"}));
  EXPECT_EQ(GetFocus(), b.Handle());
}

TEST_F(ButtonTest, RadioGroupHoldsItsButtonsAndReportsTheUsersChoice) {
  ui::TRadioGroup group;
  ui::TRadioGroupParams p(Form(), "動作モード(&M)", 10, 10, 300, 110);
  p.Items = {"常駐モード", "非常駐モード", "カスタム", "表示ソ"};
  // With four items in two columns, each column holds two buttons.
  p.Columns = 2;
  p.ItemIndex = 0;
  p.Font = font;
  ASSERT_TRUE(group.Create(p));
  int clicks = 0;
  group.OnClick = [&] { ++clicks; };
  ASSERT_EQ(group.Count(), 4);
  for (int i = 0; i < 4; ++i) {
    // The buttons are children of the group box, so moving or disabling it reaches them.
    EXPECT_EQ(GetParent(group.Button(i)->Handle()), group.Handle()) << "the buttons live inside the group box";
    EXPECT_EQ(group.Button(i)->Caption(), p.Items[static_cast<size_t>(i)]);
  }
  // Two columns: items 0 and 1 in the first, 2 and 3 in the second.
  EXPECT_EQ(group.Button(0)->Left(), group.Button(1)->Left());
  EXPECT_GT(group.Button(2)->Left(), group.Button(0)->Left());
  EXPECT_GT(group.Button(1)->Top(), group.Button(0)->Top());
  // The first button sits below the top edge, leaving room for the caption.
  EXPECT_GT(group.Button(0)->Top(), 0);

  ClickAt(group.Button(3)->Handle(), 8, group.Button(3)->Height() / 2);
  EXPECT_EQ(group.ItemIndex(), 3);
  EXPECT_EQ(clicks, 1);
  ClickAt(group.Button(3)->Handle(), 8, group.Button(3)->Height() / 2);
  // Clicking the item already checked runs no OnClick.
  EXPECT_EQ(clicks, 1) << "the item already checked is no new choice";
  group.SetItemIndex(1);
  EXPECT_EQ(group.ItemIndex(), 1);
  EXPECT_FALSE(group.Button(3)->Checked());
  EXPECT_EQ(clicks, 1);
  // -1 leaves no item checked.
  group.SetItemIndex(-1);
  EXPECT_EQ(group.ItemIndex(), -1);

  group.SetEnabled(false);
  // Disabling the group disables its buttons too.
  EXPECT_FALSE(IsWindowEnabled(group.Button(0)->Handle()));
  group.SetEnabled(true);
  EXPECT_TRUE(IsWindowEnabled(group.Button(0)->Handle()));

  // Moving the group box moves its buttons with it.
  RECT before = {};
  GetWindowRect(group.Button(0)->Handle(), &before);
  group.SetBounds(30, 40, 300, 110);
  RECT after = {};
  GetWindowRect(group.Button(0)->Handle(), &after);
  // The box moved from 10,10 to 30,40, so its child buttons move by the same 20 and 30 on screen.
  EXPECT_EQ(after.left - before.left, 20);
  EXPECT_EQ(after.top - before.top, 30);
}

}  // namespace

// Controls of system classes, subclassed by the window base.
#include <windows.h>

#include <commctrl.h>

#include <stdexcept>

#include "tests/ui/UiFixture.h"
#include "ui/base/Window.h"

namespace {

// Fixture that creates a plain top-level window of a test class before each test to parent the
// edit controls; SetUp asserts the creation, so a test stops there if the form cannot be made.
class ControlTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::TCreateParams p;
    p.ClassName = "QvTestForm";
    p.Style = WS_OVERLAPPEDWINDOW;
    p.X = 60; p.Y = 60; p.Width = 300; p.Height = 200;
    ASSERT_TRUE(form.Create(p));
  }
  // Creation parameters for a visible child edit of form at a fixed place; id becomes the
  // control's dialog ID, which the first test reads back with GetDlgCtrlID.
  ui::TCreateParams Edit(int id) {
    ui::TCreateParams p;
    p.ClassName = "EDIT";
    p.Style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    p.Parent = form.Handle();
    p.Id = id;
    p.X = 4; p.Y = 4; p.Width = 200; p.Height = 24;
    return p;
  }
  ui::TWindow form;
};

TEST_F(ControlTest, EditIsSubclassedAndItsEventsRunFirst) {
  ui::TWindow edit;
  bool created = false;
  // For a control of a system class, OnCreate has already run by the time Create returns, as the
  // check right after Create requires.
  edit.OnCreate = [&] { created = true; };
  std::string typed;
  // The handler sees each character before the edit does: a Key of 0 drops it, and another value
  // is passed on instead. Trace: 'a' becomes 'b', 'x' is dropped and 'c' passes, so typed holds
  // all three while the edit holds "bc".
  edit.OnKeyPress = [&](ui::TKeyPressEvent& e) {
    typed += e.Key;
    if (e.Key == 'x') e.Key = 0;        // swallowed
    else if (e.Key == 'a') e.Key = 'b';  // replaced
  };
  ASSERT_TRUE(edit.Create(Edit(101)));
  EXPECT_TRUE(created);
  EXPECT_EQ(ui::TWindow::FromHandle(edit.Handle()), &edit);
  EXPECT_EQ(GetDlgCtrlID(edit.Handle()), 101);
  // Sent straight to the window, so no focus or activation is needed; the unsigned char cast keeps
  // bytes above 127 from sign-extending into WPARAM.
  for (char c : {'a', 'x', 'c'}) SendMessageA(edit.Handle(), WM_CHAR, static_cast<unsigned char>(c), 0);
  EXPECT_EQ(typed, "axc");
  EXPECT_EQ(edit.Caption(), "bc");  // the control's own procedure did the rest

  WORD seenKey = 0;
  edit.OnKeyDown = [&](ui::TKeyEvent& e) {
    seenKey = e.Key;
    // Zeroing Key on key-down keeps the control's procedure from acting on it: the caret placed at
    // 2 by EM_SETSEL stays there instead of moving to 0.
    if (e.Key == VK_HOME) e.Key = 0;
  };
  SendMessageA(edit.Handle(), EM_SETSEL, 2, 2);
  SendMessageA(edit.Handle(), WM_KEYDOWN, VK_HOME, 0);
  EXPECT_EQ(seenKey, VK_HOME);
  DWORD start = 0;
  // EM_GETSEL stores the selection start through WPARAM; the end pointer is left null.
  SendMessageA(edit.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  EXPECT_EQ(start, 2u);  // Home never reached the edit
}

TEST_F(ControlTest, ParentHandsNotificationsToTheControl) {
  ui::TWindow edit;
  std::vector<WORD> codes;
  // The edit's notification reaches the form as WM_COMMAND and is handed to this control's
  // OnControlCommand; setting an edit's text raises EN_CHANGE.
  edit.OnControlCommand = [&](ui::TCommandEvent& e) { codes.push_back(e.Code); };
  ASSERT_TRUE(edit.Create(Edit(102)));
  edit.SetCaption("表示");
  EXPECT_NE(std::find(codes.begin(), codes.end(), WORD(EN_CHANGE)), codes.end());

  ui::TWindow tree;
  ui::TCreateParams p;
  p.ClassName = WC_TREEVIEWA;
  p.Style = WS_CHILD | WS_VISIBLE;
  p.Parent = form.Handle();
  p.Y = 40; p.Width = 200; p.Height = 100;
  ASSERT_TRUE(tree.Create(p));
  UINT notified = 0;
  tree.OnControlNotify = [&](ui::TNotifyMessageEvent& e) {
    notified = e.Header->code;
    // Answer sets what the form's WM_NOTIFY returns, so the SendMessage below yields 5.
    e.Answer(5);
  };
  // A hand-built header with the tree as sender, so the routing from the form to the control by
  // hwndFrom is tested without a real click.
  NMHDR h = {tree.Handle(), 0, NM_CLICK};
  EXPECT_EQ(SendMessageA(form.Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&h)), 5);
  EXPECT_EQ(notified, UINT(NM_CLICK));
}

TEST_F(ControlTest, ExceptionInAControlsEventIsShown) {
  ui::TWindow edit;
  // The exception does not leave the window procedure: it is shown as a message box, captured by
  // the fixture in boxes, and the character never reaches the edit, which stays empty.
  edit.OnKeyPress = [](ui::TKeyPressEvent&) { throw std::runtime_error("入力エラー"); };
  ASSERT_TRUE(edit.Create(Edit(103)));
  SendMessageA(edit.Handle(), WM_CHAR, 'q', 0);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "入力エラー");
  EXPECT_EQ(edit.Caption(), "");
}

TEST_F(ControlTest, DestroyingTheObjectRemovesTheSubclassThenTheControl) {
  HWND hwnd;
  WNDPROC classProc;
  {
    ui::TWindow edit;
    ASSERT_TRUE(edit.Create(Edit(104)));
    hwnd = edit.Handle();
    classProc = reinterpret_cast<WNDPROC>(GetClassLongPtrA(hwnd, GCLP_WNDPROC));
    // While our subclass is installed, the window's procedure differs from its class procedure.
    EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC)), classProc);
  }
  // Leaving the scope destroys the TWindow, and the control goes with it.
  EXPECT_FALSE(IsWindow(hwnd));

  // Subclassed by someone else on top of ours: ours stays, forwarding only.
  ui::TWindow edit;
  ASSERT_TRUE(edit.Create(Edit(105)));
  hwnd = edit.Handle();
  // Static so the capture-free lambda below can reach it; only a lambda without captures converts
  // to a WNDPROC.
  static WNDPROC below;
  below = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(hwnd, GWLP_WNDPROC));
  WNDPROC top = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT { return CallWindowProcA(below, h, m, w, l); };
  // Another procedure is now above ours, so ours cannot be taken out of the chain; events still
  // run through it, and Destroy must still end the window.
  SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(top));
  int pressed = 0;
  edit.OnKeyPress = [&](ui::TKeyPressEvent&) { ++pressed; };
  SendMessageA(hwnd, WM_CHAR, 'a', 0);
  EXPECT_EQ(pressed, 1);
  edit.Destroy();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(edit.Handle(), nullptr);
}

// Destroying the parent takes the child window with it, and the edit object must then drop both
// its handle and its handle-to-object mapping.
TEST_F(ControlTest, ParentDestroysItsControls) {
  ui::TWindow edit;
  ASSERT_TRUE(edit.Create(Edit(106)));
  HWND hwnd = edit.Handle();
  form.Destroy();
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(edit.Handle(), nullptr);
  EXPECT_EQ(ui::TWindow::FromHandle(hwnd), nullptr);
}

}  // namespace

/*
 * Tests the notification-area icon with a fake shell that records each Notify message, fails calls
 * from a scripted list of error codes, and counts waits instead of sleeping. The TTaskTrayIcon
 * tests cover retries on timeouts, error messages, adding again after a taskbar restart or a
 * modify failure, tip length by shell version, and click timing through the callback message. The
 * TTrayIcon tests cover event callbacks, menus, and the double click that arrives while a menu is
 * open, driven through the menu message filter. The last test uses the real shell.
 */
#include "launcher/tray/TrayIcon.h"
#include "launcher/tray/NotifyAreaIcon.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TestWindow.h"

namespace {

// Records every shell call; fails the first calls as scripted.
struct FakeShell : INotifyIconShell {
  std::vector<DWORD> calls;
  std::deque<DWORD> failures;  // error of each failing call, oldest first
  DWORD error = 0;
  int waits = 0;
  std::string lastTip;
  DWORD lastSize = 0;
  bool Notify(DWORD message, NOTIFYICONDATAA* data) override {
    calls.push_back(message);
    // The tip and size are copied on every call, so a test sees what the last call sent.
    lastTip = data->szTip;
    lastSize = data->cbSize;
    if (!failures.empty()) {
      error = failures.front();
      failures.pop_front();
      return false;
    }
    return true;
  }
  DWORD LastError() override { return error; }
  void Wait(DWORD) override { ++waits; }
};

HICON SomeIcon() { return LoadIconA(nullptr, IDI_APPLICATION); }

TEST(TaskTrayIcon, AddRetriesWhileTheShellTimesOut) {
  FakeShell shell;
  TTaskTrayIcon icon(&shell);
  icon.SetIconHandle(SomeIcon());
  // The first three calls fail with timeouts and the fourth, a modify, succeeds; two waits are
  // expected.
  shell.failures = {ERROR_TIMEOUT, ERROR_TIMEOUT, ERROR_TIMEOUT};  // add, then modify and add fail once
  EXPECT_TRUE(icon.AddIcon());
  EXPECT_EQ(shell.calls, (std::vector<DWORD>{NIM_ADD, NIM_MODIFY, NIM_ADD, NIM_MODIFY}));
  EXPECT_EQ(shell.waits, 2);
  // cbSize is the V2 structure size.
  EXPECT_EQ(shell.lastSize, static_cast<DWORD>(NOTIFYICONDATAA_V2_SIZE));
}

TEST(TaskTrayIcon, AddFailuresRaiseTheirMessages) {
  {
    FakeShell shell;
    TTaskTrayIcon icon(&shell);
    icon.SetIconHandle(SomeIcon());
    // An error other than a timeout on add raises at once, with the add message.
    shell.failures = {ERROR_ACCESS_DENIED};
    try {
      icon.AddIcon();
      FAIL();
    } catch (const ENotifyIconError& e) {
      EXPECT_STREQ(e.what(), "タスクトレイにアイコンを登録できません。");
    }
  }
  {
    FakeShell shell;
    TTaskTrayIcon icon(&shell);
    icon.SetIconHandle(SomeIcon());
    // Twenty timeouts outlast the retries. The error raised carries the modify message after 6
    // waits, and the icon counts as not added.
    shell.failures.assign(20, ERROR_TIMEOUT);
    try {
      icon.AddIcon();
      FAIL();
    } catch (const ENotifyIconError& e) {
      EXPECT_STREQ(e.what(), "タスクトレイのアイコンを変更できません。");
    }
    EXPECT_EQ(shell.waits, 6);
    EXPECT_FALSE(icon.Added());
  }
}

TEST(TaskTrayIcon, NoIconHandleAddsNothing) {
  FakeShell shell;
  TTaskTrayIcon icon(&shell);
  // Without an icon handle there is nothing to add, and the shell is not called.
  EXPECT_FALSE(icon.AddIcon());
  EXPECT_TRUE(shell.calls.empty());
}

TEST(TaskTrayIcon, TaskbarRestartAddsTheIconAgain) {
  FakeShell shell;
  TTaskTrayIcon icon(&shell);
  icon.SetIconHandle(SomeIcon());
  ASSERT_TRUE(icon.AddIcon());
  shell.calls.clear();
  // The registered "TaskbarCreated" message sent to the icon's window makes one add.
  SendMessageA(icon.Handle(), RegisterWindowMessageA("TaskbarCreated"), 0, 0);
  EXPECT_EQ(shell.calls, std::vector<DWORD>{NIM_ADD});
  EXPECT_TRUE(icon.Added());
}

TEST(TaskTrayIcon, ModifyFailureOtherThanTimeOutAddsAgain) {
  FakeShell shell;
  TTaskTrayIcon icon(&shell);
  icon.SetIconHandle(SomeIcon());
  ASSERT_TRUE(icon.AddIcon());
  shell.calls.clear();
  // A timed-out modify still reports true and adds nothing. Any other error is followed by an add.
  shell.failures = {ERROR_TIMEOUT};
  EXPECT_TRUE(icon.ModifyIcon());
  shell.failures = {ERROR_INVALID_WINDOW_HANDLE};
  EXPECT_TRUE(icon.ModifyIcon());
  EXPECT_EQ(shell.calls, (std::vector<DWORD>{NIM_MODIFY, NIM_MODIFY, NIM_ADD}));
  // Once locked, ModifyIcon reports true without calling the shell.
  icon.Lock();
  EXPECT_TRUE(icon.ModifyIcon());
  EXPECT_EQ(shell.calls.size(), 3u);
}

TEST(TaskTrayIcon, TipLengthFollowsTheShellVersion) {
  FakeShell shell;
  TTaskTrayIcon icon(&shell);
  std::string tip = "a\r\nb" + std::string(196, 'x');
  // The version is major times 65536. With major 5 the tip keeps 127 bytes, CR LF included.
  icon.SetShellVersion(5 * 65536);
  icon.SetTip(tip);
  EXPECT_EQ(icon.GetTip(), tip.substr(0, 127));
  // With version 4.71 the tip is cut to 63 bytes, and CR LF becomes a single blank: "a\r\nb" reads
  // "a b".
  icon.SetShellVersion(4 * 65536 + 71);
  icon.SetTip(tip);
  EXPECT_EQ(icon.GetTip(), ("a b" + std::string(196, 'x')).substr(0, 63));
  // 64 double-byte characters: the cut never splits one.
  std::string kana;
  for (int i = 0; i < 64; ++i) kana += "あ";
  icon.SetShellVersion(6 * 65536);
  icon.SetTip(kana);
  // With version 6, 64 two-byte characters are cut to 126 bytes, that is 63 whole characters,
  // because a cut at 127 would split the last one.
  EXPECT_EQ(icon.GetTip().size(), 126u);
}

// Sends the callback message with the mouse message in lParam, as the shell does.
LPARAM Send(TTaskTrayIcon& icon, LPARAM mouse) {
  return SendMessageA(icon.Handle(), TTaskTrayIcon::kCallbackMessage, 0, mouse);
}

TEST(TaskTrayIcon, SingleClickIsReportedAfterTheDoubleClickTimeButADoubleClickIsNot) {
  FakeShell shell;
  TTaskTrayIcon icon(&shell);
  std::vector<WPARAM> clicks;
  // Returning false leaves the message to the icon's own handling. A single click is reported as
  // kMouseClick with the button number in wParam.
  icon.Callback = [&](UINT msg, WPARAM wParam, LPARAM lParam, LRESULT&) {
    if (msg == TTaskTrayIcon::kCallbackMessage && lParam == TTaskTrayIcon::kMouseClick) clicks.push_back(wParam);
    return false;
  };
  Send(icon, WM_RBUTTONDOWN);
  Send(icon, WM_RBUTTONUP);
  EXPECT_TRUE(clicks.empty());
  // The click comes only after the double-click time, so the pump waits for up to that time plus 2
  // s.
  ASSERT_TRUE(PumpUntil([&] { return !clicks.empty(); }, GetDoubleClickTime() + 2000));
  EXPECT_EQ(clicks, std::vector<WPARAM>{1});

  clicks.clear();
  // Down, up, double click and up form a double click, which yields no single-click report.
  Send(icon, WM_LBUTTONDOWN);
  Send(icon, WM_LBUTTONUP);
  Send(icon, WM_LBUTTONDBLCLK);
  Send(icon, WM_LBUTTONUP);
  PumpFor(GetDoubleClickTime() + 300);
  EXPECT_TRUE(clicks.empty());
}

TEST(TrayIcon, EventsAndMenusFromTheCallbackMessage) {
  FakeShell shell;
  // false creates the tray hidden, with no shell call.
  TTrayIcon tray(&shell, false);
  EXPECT_TRUE(shell.calls.empty());  // created hidden
  int moves = 0, doubles = 0;
  std::vector<HMENU> menus;
  tray.OnMouseMove = [&](int, int) { ++moves; };
  tray.OnDblClick = [&] { ++doubles; };
  tray.OnTrackMenu = [&](HMENU m, POINT) { menus.push_back(m); };
  HMENU menu = CreatePopupMenu();
  tray.LButtonPopupMenu = menu;
  tray.RButtonPopupMenu = menu;

  tray.SetVisible(true);
  EXPECT_EQ(shell.calls, std::vector<DWORD>{NIM_ADD});
  TTaskTrayIcon& icon = tray.TaskTray();
  Send(icon, WM_MOUSEMOVE);
  Send(icon, WM_RBUTTONDOWN);
  Send(icon, WM_LBUTTONDBLCLK);
  // A right press opens a menu at once, and the double click raises OnDblClick.
  PumpFor(50);  // the down posted after a double click opens no menu
  EXPECT_EQ(moves, 1);
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(menus, std::vector<HMENU>{menu});

  // An empty tip is still sent to the shell, as a modify.
  tray.SetTipHelp("");
  EXPECT_EQ(shell.calls.back(), static_cast<DWORD>(NIM_MODIFY));
  EXPECT_EQ(shell.lastTip, "");
  tray.SetVisible(false);
  EXPECT_EQ(shell.calls.back(), static_cast<DWORD>(NIM_DELETE));
  DestroyMenu(menu);
}

// A double click of the left button opens the menu with its first press; the
// second press ends the menu and shows or hides instead, whether the tray
// reports it (a double click) or the menu's loop takes it (a press next to
// the first within the double-click time).
TEST(TrayIcon, DoubleClickWhileTheFirstPressOpensTheMenu) {
  FakeShell shell;
  // true creates the tray visible.
  TTrayIcon tray(&shell, true);
  HMENU menu = CreatePopupMenu();
  tray.LButtonPopupMenu = menu;
  std::vector<std::string> events;
  tray.OnDblClick = [&] { events.push_back("double"); };
  TTaskTrayIcon& icon = tray.TaskTray();
  // Builds a left press at the given place and time and runs it through the menu message filter,
  // as the menu's loop does.
  auto pressAt = [](POINT p, DWORD time) {
    MSG m = {};
    m.message = WM_LBUTTONDOWN;
    m.pt = p;
    m.time = time;
    return CallMsgFilterA(&m, MSGF_MENU) != FALSE;  // true: the press is taken from the menu
  };
  const struct {
    const char* name;
    std::function<void(POINT at)> duringMenu;
    std::vector<std::string> events;
  } cases[] = {
      {"the tray reports the double click",
       [&](POINT) { Send(icon, WM_LBUTTONDBLCLK); }, {"menu", "double"}},
      {"the menu's loop gets the second press",
       [&](POINT at) { EXPECT_TRUE(pressAt(at, GetTickCount())); }, {"menu", "double"}},
      {"a press elsewhere belongs to the menu",
       [&](POINT at) { EXPECT_FALSE(pressAt({at.x + 40, at.y + 40}, GetTickCount())); }, {"menu"}},
      {"a press after the double-click time belongs to the menu",
       [&](POINT at) { EXPECT_FALSE(pressAt(at, GetTickCount() + GetDoubleClickTime() + 50)); }, {"menu"}},
      {"a second press reported by the tray opens no second menu",
       [&](POINT) { Send(icon, WM_LBUTTONDOWN); }, {"menu"}},
  };
  for (const auto& c : cases) {
    events.clear();
    // OnTrackMenu stands in for the open menu. Each case acts from inside it before the menu
    // returns.
    tray.OnTrackMenu = [&](HMENU, POINT at) {
      events.push_back("menu");
      c.duringMenu(at);
    };
    Send(icon, WM_LBUTTONDOWN);
    EXPECT_EQ(events, c.events) << c.name;
  }
  // Without a menu up the press is the menu's alone.
  MSG m = {};
  m.message = WM_LBUTTONDOWN;
  EXPECT_FALSE(CallMsgFilterA(&m, MSGF_MENU));
  DestroyMenu(menu);
}

TEST(TrayIcon, SecondPressIsCloseInPlaceAndTime) {
  // Half the double-click rectangle on each side of the first press.
  const int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
  const DWORD limit = GetDoubleClickTime();
  const struct {
    POINT second;
    DWORD later;
    bool expected;
  } cases[] = {
      {{100, 100}, 0, true},
      {{100 + dx, 100 - dy}, limit, true},
      {{100 + dx + 1, 100}, 10, false},
      {{100, 100 + dy + 1}, 10, false},
      {{100, 100}, limit + 1, false},
      {{100, 100}, static_cast<DWORD>(-30), true},  // stamped before the first press was reported
  };
  // Distance and time limits are inclusive, and one pixel or one millisecond beyond fails. A stamp
  // 30 ms before the first press wraps to a large DWORD, yet it still counts as a second press.
  for (const auto& c : cases)
    EXPECT_EQ(TTrayIcon::IsSecondPress({100, 100}, 5000, c.second, 5000 + c.later), c.expected)
        << c.second.x << "," << c.second.y << " +" << static_cast<LONG>(c.later);
}

// Uses the default shell to add and modify a real icon with a non-ASCII tip.
TEST(TrayIcon, RealShellTakesAndGivesBackTheIcon) {
  TTaskTrayIcon icon;
  icon.SetIconHandle(SomeIcon());
  icon.SetTip("quorvane テスト");
  ASSERT_TRUE(icon.AddIcon());
  EXPECT_TRUE(icon.ModifyIcon());
  EXPECT_FALSE(icon.DeleteIcon());
  // The icon window answers WM_QUERYENDSESSION with 1, which lets the session end.
  EXPECT_EQ(SendMessageA(icon.Handle(), WM_QUERYENDSESSION, 0, 0), 1);
}

}  // namespace

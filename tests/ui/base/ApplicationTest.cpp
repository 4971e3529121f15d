/*
 * Tests the application object that the fixture creates: its hidden titled window, its
 * single-instance rule and closing through the main form's close query. They also cover the
 * per-message filters that run before dispatch, the idle loop of Run until Terminate, and
 * activation events. Exceptions raised in the loop's callbacks go to the message box handler,
 * which the fixture records in boxes instead of showing.
 */
#include "ui/base/Application.h"

#include <stdexcept>

#include "core/system/AppFlags.h"
#include "tests/ui/UiFixture.h"
#include "ui/base/Form.h"

namespace {

// A private message above WM_APP, so no system message shares its id.
constexpr UINT kPing = WM_APP + 9;

ui::TCreateParams Params() {
  ui::TCreateParams p;
  p.ClassName = "QvTestAppWindow";
  p.Style = WS_OVERLAPPEDWINDOW;
  p.X = 20; p.Y = 20; p.Width = 200; p.Height = 100;
  return p;
}

using ApplicationTest = UiTest;

TEST_F(ApplicationTest, HiddenApplicationWindowCarriesTheTitle) {
  ASSERT_TRUE(IsWindow(app->Handle()));
  EXPECT_FALSE(IsWindowVisible(app->Handle()));
  char caption[64] = {};
  GetWindowTextA(app->Handle(), caption, sizeof caption);
  EXPECT_STREQ(caption, "quorvane");
  EXPECT_EQ(ui::TApplication::Current(), app.get());
  // A second TApplication must throw std::logic_error while one exists.
  EXPECT_THROW(ui::TApplication second, std::logic_error);
}

// WM_CLOSE on the application window asks the main form's OnCloseQuery first. A refusal keeps the
// application running; without a main form the close terminates it.
TEST_F(ApplicationTest, ClosingTheApplicationWindowClosesTheMainWindow) {
  ui::TForm main;
  bool asked = false;
  main.OnCloseQuery = [&](bool& canClose) { asked = true; canClose = false; };
  ASSERT_TRUE(main.Create(Params()));
  app->SetMainForm(&main);
  SendMessageA(app->Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(asked);
  app->ProcessMessages();
  EXPECT_FALSE(app->Terminated());
  app->SetMainForm(nullptr);
  SendMessageA(app->Handle(), WM_CLOSE, 0, 0);
  app->ProcessMessages();
  EXPECT_TRUE(app->Terminated());
}

// The filter sees each posted message before dispatch, and setting handled keeps that message from
// the window. After Disconnect the filter no longer runs, so the same message reaches the window.
TEST_F(ApplicationTest, MessageFilterCanKeepAMessageFromItsWindow) {
  ui::TWindow w;
  std::vector<WPARAM> reached;
  w.OnMessage = [&](ui::TMessageEvent& e) {
    if (e.Msg != kPing) return;
    reached.push_back(e.WParam);
    e.Answer(0);
  };
  ASSERT_TRUE(w.Create(Params()));
  std::vector<WPARAM> filtered;
  auto filter = app->OnMessage.Add([&](MSG& msg, bool& handled) {
    if (msg.message != kPing) return;
    filtered.push_back(msg.wParam);
    handled = msg.wParam == 1;
  });
  PostMessageA(w.Handle(), kPing, 1, 0);
  PostMessageA(w.Handle(), kPing, 2, 0);
  app->ProcessMessages();
  EXPECT_EQ(filtered, (std::vector<WPARAM>{1, 2}));
  EXPECT_EQ(reached, std::vector<WPARAM>{2});

  filter.Disconnect();
  PostMessageA(w.Handle(), kPing, 1, 0);
  app->ProcessMessages();
  EXPECT_EQ(reached, (std::vector<WPARAM>{2, 1}));
}

// Run handles the queued ping before the first idle call. It then calls idle again without waiting
// for as long as done is false, and returns once Terminate is called. Terminate sets both the
// object's flag and the core flag, which the fixture clears in TearDown.
TEST_F(ApplicationTest, IdleRunsWhenTheQueueIsEmptyUntilTerminated) {
  int idles = 0;
  bool pinged = false;
  ui::TWindow w;
  w.OnMessage = [&](ui::TMessageEvent& e) {
    if (e.Msg == kPing) pinged = idles == 0;
  };
  ASSERT_TRUE(w.Create(Params()));
  PostMessageA(w.Handle(), kPing, 0, 0);
  auto idle = app->OnIdle.Add([&](bool& done) {
    ++idles;
    done = idles >= 3;  // asks for more idle time twice, without waiting
    if (idles == 3) app->Terminate();
  });
  app->Run();
  EXPECT_TRUE(pinged);  // the queue first
  EXPECT_EQ(idles, 3);
  EXPECT_TRUE(app->Terminated());
  EXPECT_TRUE(app::Terminated());
}

// The first idle call throws. Its message becomes exactly one recorded box, and Run keeps looping
// until the second call terminates it.
TEST_F(ApplicationTest, ExceptionInALoopCallbackIsShownAndTheLoopGoesOn) {
  int idles = 0;
  auto idle = app->OnIdle.Add([&](bool& done) {
    ++idles;
    done = false;
    if (idles == 1) throw std::runtime_error("アイドル失敗");
    app->Terminate();
  });
  app->Run();
  EXPECT_GE(idles, 2);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "アイドル失敗");
}

// Each exception from a filter is reported inside ProcessMessages without ending it, so both
// posted pings produce a box.
TEST_F(ApplicationTest, ExceptionInAMessageFilterStaysInProcessMessages) {
  ui::TWindow w;
  ASSERT_TRUE(w.Create(Params()));
  auto filter = app->OnMessage.Add([&](MSG& msg, bool&) {
    if (msg.message == kPing) throw std::runtime_error("フィルター失敗");
  });
  PostMessageA(w.Handle(), kPing, 0, 0);
  PostMessageA(w.Handle(), kPing, 0, 0);
  app->ProcessMessages();
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].Text, "フィルター失敗");
}

TEST_F(ApplicationTest, ActivationEventsOncePerChange) {
  std::vector<std::string> events;
  auto a = app->OnActivate.Add([&] { events.push_back("activate"); });
  auto d = app->OnDeactivate.Add([&] { events.push_back("deactivate"); });
  ui::TWindow w1, w2;
  ASSERT_TRUE(w1.Create(Params()));
  ASSERT_TRUE(w2.Create(Params()));
  events.clear();
  // ActivateApp(false) sets a known state first. Three windows then get the same activation
  // change, and each event must fire once per change rather than once per window.
  app->ActivateApp(false);
  for (HWND h : {app->Handle(), w1.Handle(), w2.Handle()}) SendMessageA(h, WM_ACTIVATEAPP, TRUE, 0);
  for (HWND h : {app->Handle(), w1.Handle(), w2.Handle()}) SendMessageA(h, WM_ACTIVATEAPP, FALSE, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"activate", "deactivate"}));
}

}  // namespace

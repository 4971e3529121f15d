/*
 * Checks a delay timer bound to a window. Start(client, ms) gives a client a slot whose number is
 * the id OnTimer reports once the delay runs out. SlotCount tells how many slots remain. Each test
 * pumps the test window's messages so the timer can fire.
 */
#include "launcher/platform/Delay_Timer.h"

#include <gtest/gtest.h>

#include "tests/support/TestWindow.h"

namespace {

struct Fired {
  void* client;
  int id;
  DWORD at;
};

// Restarting a client before it fires must push the firing back. Started at 0 and again at about
// 100 ms, it fires once, and its slot is gone afterwards.
TEST(DelayTimer, RestartedTimerFiresOnceAfterTheSecondStart) {
  TestWindow w;
  TDelayTimer timer(w.hwnd);
  std::vector<Fired> fired;
  timer.OnTimer = [&](TDelayTimer*, void* c, int id) { fired.push_back({c, id, GetTickCount()}); };
  int client = 0;
  timer.Start(&client, 150);
  PumpFor(100);
  DWORD second = GetTickCount();
  timer.Start(&client, 150);
  ASSERT_TRUE(PumpUntil([&] { return !fired.empty(); }, 2000));
  PumpFor(200);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(fired[0].client, &client);
  EXPECT_EQ(fired[0].id, 0);
  // Had the first start held, the call would come about 50 ms after the restart. 140 rather than
  // 150 leaves room for the tick count's coarse steps.
  EXPECT_GE(fired[0].at - second, 140u);
  EXPECT_EQ(timer.SlotCount(), 0);
}

// a takes slot 0 and b slot 1. After slot 0 fires, slot 1 still counts behind it, and restarting a
// reuses slot 0.
TEST(DelayTimer, ClientsGetTheirOwnIdsAndMiddleSlotsAreKept) {
  TestWindow w;
  TDelayTimer timer(w.hwnd);
  std::vector<int> ids;
  timer.OnTimer = [&](TDelayTimer*, void*, int id) { ids.push_back(id); };
  int a = 0, b = 0;
  timer.Start(&a, 20);
  timer.Start(&b, 5000);
  ASSERT_TRUE(PumpUntil([&] { return !ids.empty(); }, 2000));
  EXPECT_EQ(ids, std::vector<int>{0});
  EXPECT_EQ(timer.SlotCount(), 2);  // slot 0 keeps its client
  timer.Stop(1);
  EXPECT_EQ(timer.SlotCount(), 1);  // the last slot goes; slot 0 keeps its client for reuse
  timer.Start(&a, 5000);
  EXPECT_EQ(timer.SlotCount(), 1);
}

// A WM_TIMER that the window sets for itself, even with id 0, must not reach OnTimer.
TEST(DelayTimer, OtherTimersOfTheWindowAreLeftAlone) {
  TestWindow w;
  TDelayTimer timer(w.hwnd);
  int calls = 0;
  timer.OnTimer = [&](TDelayTimer*, void*, int) { ++calls; };
  int a = 0;
  timer.Start(&a, 5000);
  SetTimer(w.hwnd, 0, 10, nullptr);  // the window's own timer with id 0
  ASSERT_TRUE(PumpUntil([&] { return w.OwnCount(WM_TIMER) >= 2; }, 2000));
  KillTimer(w.hwnd, 0);
  EXPECT_EQ(calls, 0);
}

// Once its window is gone, the timer drops every slot.
TEST(DelayTimer, SurvivesItsWindowBeingDestroyed) {
  auto w = std::make_unique<TestWindow>();
  TDelayTimer timer(w->hwnd);
  int a = 0;
  timer.Start(&a, 5000);
  w.reset();
  EXPECT_EQ(timer.SlotCount(), 0);
  timer.Start(&a, 10);  // a dead window: nothing fires, nothing crashes
  PumpFor(50);
}

}  // namespace

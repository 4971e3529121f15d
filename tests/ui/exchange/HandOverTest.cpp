/*
 * Checks ui::HandOver, which hands a request to a running copy of the program through
 * ui::IHandOverSteps and answers Delivered, NotTaken or RunHere within a patience. It is driven by
 * TScriptedSteps, a script whose clock moves only when a send or a pause moves it. The file also
 * checks NotTakenText and, against a real receiver window on another thread,
 * ui::SendCopyDataAndWait. Those cases cover a busy receiver that is waited for, a timed-out send
 * that is never delivered late, and a window destroyed unread that refuses.
 */
#include "ui/exchange/HandOver.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Marks a time the script never reaches; Send checks for it so that adding a delay to it cannot
// wrap.
constexpr DWORD kNever = 0xFFFFFFFF;
HWND const kWindow = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x4711));

// A running program on a clock of its own: its window lives from WindowFrom
// to WindowUntil, a send is answered AnswerAfter ms after it starts (unless
// the window goes first), and the program has gone from GoneFrom on.
struct TScript {
  DWORD WindowFrom = 0;
  DWORD WindowUntil = kNever;
  DWORD AnswerAfter = 10;
  ui::TSendResult Answer = ui::TSendResult::Taken;
  DWORD GoneFrom = kNever;
};

class TScriptedSteps : public ui::IHandOverSteps {
 public:
  explicit TScriptedSteps(const TScript& s) : s_(s) {}
  // The window exists only on the half-open span from WindowFrom up to, but not including,
  // WindowUntil.
  HWND FindReceiver() override { return now_ >= s_.WindowFrom && now_ < s_.WindowUntil ? kWindow : nullptr; }
  ui::TSendResult Send(HWND, unsigned timeoutMs) override {
    ++Sends;
    const DWORD answerAt = s_.AnswerAfter == kNever ? kNever : now_ + s_.AnswerAfter;
    const DWORD giveUpAt = now_ + timeoutMs;
    // A window that goes before both the answer and the time-out decides the result. With
    // WindowUntil 2000 and no answer, a send at 0 whose time-out reaches past 2000 ends Refused
    // with the clock at 2000.
    if (s_.WindowUntil < answerAt && s_.WindowUntil < giveUpAt) {
      now_ = s_.WindowUntil;
      return ui::TSendResult::Refused;
    }
    // An answer due after the time-out is never seen: the clock stops at the give-up time and the
    // send reports NoAnswer.
    if (answerAt > giveUpAt) {
      now_ = giveUpAt;
      return ui::TSendResult::NoAnswer;
    }
    now_ = answerAt;
    return s_.Answer;
  }
  // The program counts as gone from GoneFrom on; a GoneFrom of 0 means it is gone before anything
  // happens.
  bool TakeOver() override { return now_ >= s_.GoneFrom; }
  DWORD Now() override { return now_; }
  void Pause(unsigned ms) override { now_ += ms; }

  int Sends = 0;

 private:
  TScript s_;
  DWORD now_ = 0;
};

TEST(HandOver, TakenBusyHungGoneOrNeverThere) {
  constexpr unsigned patience = 10000;
  const struct {
    const char* Name;
    TScript Script;
    ui::THandOver Outcome;
    int Sends;          // -1: any number
    // Bounds the scripted clock at return. "Its window comes a moment later" shows at 1500 and
    // must be delivered by 1700. A program that never shows a window must be given up by patience
    // plus 100.
    DWORD EndsBy;       // the clock when it returns, at most
  } rows[] = {
      {"taken at once", {}, ui::THandOver::Delivered, 1, 100},
      {"busy for 7 s, then takes it", {0, kNever, 7000}, ui::THandOver::Delivered, 1, 7000},
      {"hung: one send, then the user is told", {0, kNever, kNever}, ui::THandOver::NotTaken, 1, patience},
      {"busy past the patience", {0, kNever, 12000}, ui::THandOver::NotTaken, 1, patience},
      {"its window comes a moment later", {1500}, ui::THandOver::Delivered, 1, 1700},
      {"refused while it ends, then gone: runs here",
       {0, 800, 10, ui::TSendResult::Refused, 1200}, ui::THandOver::RunHere, -1, 1400},
      {"its window goes during the send: runs here",
       {0, 2000, kNever, ui::TSendResult::Taken, 2000}, ui::THandOver::RunHere, 1, 2000},
      {"gone before any window", {kNever, kNever, 10, ui::TSendResult::Taken, 0}, ui::THandOver::RunHere, 0, 0},
      {"running, but never a window", {kNever}, ui::THandOver::NotTaken, 0, patience + 100},
      {"refuses for good", {0, kNever, 10, ui::TSendResult::Refused}, ui::THandOver::NotTaken, -1, patience + 100},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TScriptedSteps steps(row.Script);
    EXPECT_EQ(ui::HandOver(steps, patience), row.Outcome);
    if (row.Sends >= 0) EXPECT_EQ(steps.Sends, row.Sends);
    EXPECT_LE(steps.Now(), row.EndsBy);
  }
}

TEST(HandOver, TheUserIsToldEachLineOfTheRequest) {
  // Each line of the request follows the heading after a CRLF; an empty list leaves the heading
  // alone.
  EXPECT_EQ(ui::NotTakenText("届きませんでした:", TStringList({"Action=New", "KeyWord=新しい"})),
            "届きませんでした:\r\nAction=New\r\nKeyWord=新しい");
  EXPECT_EQ(ui::NotTakenText("届きませんでした:", TStringList()), "届きませんでした:");
}

// The real send, to a window of another thread: read late, read never, or
// destroyed before it was read.
int g_taken = 0;
LRESULT CALLBACK CountingProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Counts every record the procedure reads; the comma expression gives TRUE as the answer.
  if (msg == WM_COPYDATA) return ++g_taken, TRUE;
  return DefWindowProcA(w, msg, wParam, lParam);
}

TEST(SendCopyDataAndWait, WaitsForABusyReceiverAndNeverDeliversLate) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = CountingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QvHandOverReceiver";
  RegisterClassA(&wc);
  enum class TThen { Reads, Destroys };
  const struct {
    const char* Name;
    DWORD BusyMs;
    TThen Then;
    unsigned TimeoutMs;
    ui::TSendResult Result;
    int Taken;
  } rows[] = {
      {"busy, then reads", 600, TThen::Reads, 5000, ui::TSendResult::Taken, 1},
      {"busy past the time-out", 600, TThen::Reads, 200, ui::TSendResult::NoAnswer, 0},
      {"its window destroyed unread", 400, TThen::Destroys, 5000, ui::TSendResult::Refused, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    g_taken = 0;
    HWND target = nullptr;
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread receiver([&] {
      target = CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
      SetEvent(ready);
      // Sleeping without pumping keeps a sent message waiting, as a busy program would.
      Sleep(row.BusyMs);
      if (row.Then == TThen::Destroys) DestroyWindow(target);
      // Reads for a while: a block the sender gave up on must not arrive now.
      const DWORD start = GetTickCount();
      MSG msg;
      // Pumping for 300 ms after the busy spell would dispatch any record that a sender which gave
      // up left queued, and g_taken would count it.
      while (GetTickCount() - start < 300) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
      }
      if (row.Then == TThen::Reads) DestroyWindow(target);
    });
    ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(ui::SendCopyDataAndWait(target, nullptr, 1, "/ReLoad", ui::TCopyDataEnd::Nul, row.TimeoutMs), row.Result);
    // Joined before g_taken is read, since the receiver thread writes it.
    receiver.join();
    CloseHandle(ready);
    EXPECT_EQ(g_taken, row.Taken);
  }
}

}  // namespace

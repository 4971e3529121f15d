/*
 * Tests the WM_COPYDATA channel with real message-only windows, each owning a handler whose
 * OnReceived callback stores the text and the sending window. Malformed blocks are sent from a
 * second thread while the test thread pumps messages, so the handler gets them as a cross-thread
 * sender's would. Guard pages make any read past the stated size fault. The other tests send text
 * between two receivers, check that the handler stops listening once its window is gone, and route
 * a "/getUserDir" request through the parameter parser, whose answer goes back to the asker over
 * the same channel.
 */
#include "launcher/protocol/CopyDataHandler.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "launcher/protocol/ParseParam.h"

namespace {

// A message-only window whose handler keeps what arrives.
struct TReceiver {
  HWND Window = nullptr;
  std::unique_ptr<TEasyCopyDataHandler> Handler;
  std::vector<std::string> Texts;
  std::vector<HWND> Senders;

  TReceiver() {
    // HWND_MESSAGE as parent makes a message-only window: it receives sent messages but is never
    // shown. The predefined "STATIC" class needs no registration.
    Window = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleA(nullptr), nullptr);
    Handler = std::make_unique<TEasyCopyDataHandler>(Window);
    // The lambda captures this, so the receiver has to stay at one address for as long as its
    // window can receive.
    Handler->OnReceived = [this](TEasyCopyDataHandler*, const std::string& text, HWND from) {
      Texts.push_back(text);
      Senders.push_back(from);
    };
  }
  ~TReceiver() {
    // The handler is released while its window still exists, and the window is destroyed only
    // after that.
    Handler.reset();
    DestroyWindow(Window);
  }
};

// Bytes that end exactly at an uncommitted page, so any read past them faults.
class TGuardedBlock {
 public:
  explicit TGuardedBlock(size_t size) {
    const size_t page = 4096;
    // This rounds size up to whole pages. 16 bytes give 4096, and 4 MiB (4194304 bytes) is exactly
    // 1024 pages, so it gets no extra page.
    committed_ = (size + page - 1) / page * page;
    // A size of zero would commit nothing, so at least one page is committed. data_ then points at
    // the page's end.
    if (committed_ == 0) committed_ = page;
    // One extra page is reserved but never committed. Touching it faults.
    base_ = static_cast<char*>(VirtualAlloc(nullptr, committed_ + page, MEM_RESERVE, PAGE_NOACCESS));
    VirtualAlloc(base_, committed_, MEM_COMMIT, PAGE_READWRITE);
    // data_ is placed so the last byte sits at the end of the committed area. With size 16, data_
    // is base_ + 4080 and byte 4096 is inaccessible.
    data_ = base_ + committed_ - size;
  }
  ~TGuardedBlock() { VirtualFree(base_, 0, MEM_RELEASE); }
  char* Data() { return data_; }

 private:
  char* base_ = nullptr;
  char* data_ = nullptr;
  size_t committed_ = 0;
};

// State shared with the sender thread. Result is written by that thread and read only after it has
// ended.
struct TSend {
  HWND Target;
  WPARAM From;
  COPYDATASTRUCT Data;
  bool NullBlock;
  LRESULT Result;
};

DWORD WINAPI SendFromThread(void* p) {
  auto* s = static_cast<TSend*>(p);
  // NullBlock sends an lParam of 0 in place of the COPYDATASTRUCT address. SendMessageA blocks
  // until the test thread, which owns the window, takes the message.
  s->Result = SendMessageA(s->Target, WM_COPYDATA, s->From, s->NullBlock ? 0 : reinterpret_cast<LPARAM>(&s->Data));
  return 0;
}

// Sends from a second thread while this one dispatches, as a foreign sender would.
LRESULT SendAcrossThreads(TSend& send) {
  HANDLE thread = CreateThread(nullptr, 0, SendFromThread, &send, 0, nullptr);
  // Any return other than the thread handle signalling means messages are waiting. Peeking
  // delivers the cross-thread WM_COPYDATA; without this loop, the sender and the waiter would
  // block each other forever.
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
  CloseHandle(thread);
  return send.Result;
}

TEST(EasyCopyDataHandler, GarbageFromAnotherThread_BoundedOrDropped) {
  TReceiver receiver;
  std::mt19937 random(11);
  const size_t big = 4 * 1024 * 1024;
  TGuardedBlock noNul(big), shortSize(16), small(5);
  // `% 255 + 1` gives bytes 1 to 255, so the 4 MiB hold no NUL. The text taken must end at cbData,
  // not at a terminator.
  for (size_t i = 0; i < big; ++i) noNul.Data()[i] = static_cast<char>(random() % 255 + 1);
  // All 16 bytes are written, but that row states cbData 11, so only "/getUserDir" (11 characters)
  // may be taken.
  std::memcpy(shortSize.Data(), "/getUserDir\r\nxyz", 16);
  std::memcpy(small.Data(), "abcde", 5);

  // Expected results per row: dwData 0 or a null block is refused with FALSE and nothing is
  // stored. A null lpData with a nonzero size is accepted as empty text.
  struct TRow {
    const char* Name;
    char* Bytes;
    DWORD Size;
    ULONG_PTR DataWord;
    bool NullBlock;
    LRESULT Result;
    size_t Length;  // of the text taken, when taken
  } rows[] = {
      {"MegabytesNoNul", noNul.Data(), static_cast<DWORD>(big), 1, false, TRUE, big},
      {"ShortCbData", shortSize.Data(), 11, 1, false, TRUE, 11},
      {"DataWordZero", small.Data(), 5, 0, false, FALSE, 0},
      {"NullBlock", nullptr, 0, 1, true, FALSE, 0},
      {"NullPointerWithSize", nullptr, 1000, 3, false, TRUE, 0},
  };
  for (const TRow& row : rows) {
    receiver.Texts.clear();
    // Result starts at -1, so a send that never ran matches neither TRUE nor FALSE.
    TSend send = {receiver.Window, 0, {}, row.NullBlock, -1};
    send.Data.dwData = row.DataWord;
    send.Data.cbData = row.Size;
    send.Data.lpData = row.Bytes;
    EXPECT_EQ(SendAcrossThreads(send), row.Result) << row.Name;
    if (row.Result == TRUE) {
      ASSERT_EQ(receiver.Texts.size(), 1u) << row.Name;
      EXPECT_EQ(receiver.Texts[0].size(), row.Length) << row.Name;
      // The null-pointer row has no bytes to compare. Only its length of 0 is checked.
      if (row.Bytes) {
        EXPECT_EQ(receiver.Texts[0], std::string(row.Bytes, row.Length)) << row.Name;
      }
    } else {
      EXPECT_TRUE(receiver.Texts.empty()) << row.Name;
    }
  }
}

TEST(EasyCopyDataHandler, SendText_CarriesNulAndOwnWindow) {
  TReceiver a, b;
  // The text arrives byte for byte, CR LF and backslashes included. The sender reported to b is
  // a's own window.
  EXPECT_TRUE(a.Handler->SendText(b.Window, "/getUserDir\r\n/ResultFile=C:\\t\\n"));
  ASSERT_EQ(b.Texts.size(), 1u);
  EXPECT_EQ(b.Texts[0], "/getUserDir\r\n/ResultFile=C:\\t\\n");
  EXPECT_EQ(b.Senders[0], a.Window);
  // A null target window gives false.
  EXPECT_FALSE(a.Handler->SendText(nullptr, "x"));
}

TEST(EasyCopyDataHandler, WindowGoneFirst_HandlerForgetsSubclass) {
  TReceiver r;
  EXPECT_TRUE(r.Handler->Listening());
  DestroyWindow(r.Window);
  EXPECT_FALSE(r.Handler->Listening());
  // The window is already destroyed, so the destructor's DestroyWindow gets a null handle instead
  // of a stale one.
  r.Window = nullptr;
}

// The parser's answer to a sender goes back over the same channel.
class TAnsweringHost : public IParamParserHost {
 public:
  // Every host call is inert except UserDir, which returns a non-ASCII path, and SendResult.
  // SendResult turns the sender number back into an HWND and answers through the given channel.
  explicit TAnsweringHost(TEasyCopyDataHandler& channel) : channel_(channel) {}
  bool IsStarting() const override { return false; }
  void ReLoad(bool) override {}
  void ShowOrHide(bool) override {}
  std::string UserDir() const override { return "C:\\users\\データ\\"; }
  std::string CurrentDir() const override { return "C:\\"; }
  void ResetIcon() override {}
  void RunCommand(const std::string&) override {}
  void RunSysCommand(int, const std::string&) override {}
  void ActivateWindow() override {}
  void PasteText(const std::string&, bool) override {}
  void SetConfig(const std::string&, const std::string&) override {}
  bool PathExists(const std::string&) const override { return false; }
  void DropFiles(const std::string&) override {}
  void MoveTo(int, int, bool) override {}
  void CaretPoint(int& x, int& y) const override { x = y = -1; }
  void SetSelStart(int) override {}
  void SetSelLength(int) override {}
  void SetMode(const std::string&) override {}
  void ParseInput() override {}
  void SendResult(uintptr_t sender, const std::string& text) override {
    channel_.SendText(reinterpret_cast<HWND>(sender), text);
  }
  void PutOnClipboard(const std::string&) override {}

 private:
  TEasyCopyDataHandler& channel_;
};

TEST(EasyCopyDataHandler, GetUserDir_AnsweredByCopyDataToSender) {
  TReceiver launcher, asker;
  TAnsweringHost host(*launcher.Handler);
  TParamParser parser(&host);
  // This replaces the recording callback, so the launcher parses each text, split into lines, with
  // the sending window as the sender number.
  launcher.Handler->OnReceived = [&](TEasyCopyDataHandler*, const std::string& text, HWND from) {
    TStringList lines;
    lines.SetText(text);
    parser.Parse(&lines, reinterpret_cast<uintptr_t>(from));
  };
  EXPECT_TRUE(asker.Handler->SendText(launcher.Window, "/getUserDir"));
  // The answer is checked as soon as SendText returns, so the reply has reached the asker within
  // that call.
  ASSERT_EQ(asker.Texts.size(), 1u);
  EXPECT_EQ(asker.Texts[0], "C:\\users\\データ\\");
  EXPECT_EQ(asker.Senders[0], launcher.Window);
}

}  // namespace

/*
 * Checks ui::CopyDataText, which reads a WM_COPYDATA record as text, and ui::SendCopyData, which
 * sends one record to a window and returns its procedure's answer. The reading cases come from a
 * table. The sending cases go to a window whose procedure copies each record into g_received, and
 * each case then compares that copy. A last test sends to a window whose thread never takes
 * messages.
 */
#include "ui/exchange/CopyData.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

// One record and what reading it must give: Taken is the result and Text is the string afterwards.
// Text is empty whenever nothing is taken.
struct TCase {
  const char* Name;
  bool NullBlock;
  ULONG_PTR DataWord;
  const char* Bytes;  // nullptr: no data pointer
  DWORD Size;
  bool Taken;
  const char* Text;
};

// WithNul stops at the NUL at offset 7 although cbData is 12. ShortSize takes only the first 4
// bytes, "/get", with no NUL. A missing block or a dwData of 0 is not taken, but dwData 7 or a
// missing data pointer still is.
const TCase kCases[] = {
    {"NoBlock", true, 1, "a", 2, false, ""},
    {"DataWordZero", false, 0, "a", 2, false, ""},
    {"NoDataPointer", false, 1, nullptr, 10, true, ""},
    {"SizeZero", false, 1, "abc", 0, true, ""},
    {"WithNul", false, 1, "/hide\r\n\0junk", 12, true, "/hide\r\n"},
    {"ShortSize_CutsWithoutNul", false, 1, "/getUserDir", 4, true, "/get"},
    {"NulFirst", false, 7, "\0abc", 4, true, ""},
};

TEST(CopyDataText, BoundedByCbDataAndFirstNul) {
  for (const TCase& c : kCases) {
    COPYDATASTRUCT data = {};
    data.dwData = c.DataWord;
    data.lpData = const_cast<char*>(c.Bytes);
    data.cbData = c.Size;
    // Starts non-empty, so each case shows the text is replaced, also when nothing is taken.
    std::string text = "stale";
    EXPECT_EQ(ui::CopyDataText(c.NullBlock ? nullptr : &data, text), c.Taken) << c.Name;
    EXPECT_EQ(text, c.Text) << c.Name;
  }
}

// What a window was sent: the record as its procedure saw it.
struct TReceived {
  bool HadRecord = false;
  ULONG_PTR DataWord = 0;
  std::string Bytes;  // cbData bytes, NULs included
  WPARAM From = 0;
};
TReceived g_received;

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COPYDATA) {
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    // Cleared on each message, so a send that never arrives cannot pass on the previous case's
    // values.
    g_received = {};
    g_received.HadRecord = data != nullptr;
    g_received.From = wParam;
    if (data) {
      g_received.DataWord = data->dwData;
      // Assigned with cbData, so embedded and trailing NULs are kept and compared.
      if (data->lpData) g_received.Bytes.assign(static_cast<const char*>(data->lpData), data->cbData);
    }
    // SendCopyData hands this answer back; the cases expect it as 1.
    return 1;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

TEST(SendCopyData, SendsOneRecordWithOrWithoutItsNul) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecordingProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "QvCopyDataRecorder";
  RegisterClassA(&wc);
  HWND target = CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(target, nullptr);
  HWND from = reinterpret_cast<HWND>(static_cast<INT_PTR>(0x1234));
  struct TSend {
    const char* name;
    ULONG_PTR word;
    std::string bytes;
    ui::TCopyDataEnd end;
    std::string received;
  };
  // With TCopyDataEnd::Nul the terminator travels too: "/ReLoad" is 7 characters and arrives as 8
  // bytes. An empty send still arrives as a record.
  const TSend sends[] = {
      {"text with its NUL", 1, "/ReLoad", ui::TCopyDataEnd::Nul, std::string("/ReLoad\0", 8)},
      {"bytes as they are", 3, std::string("a\0b", 3), ui::TCopyDataEnd::NoNul, std::string("a\0b", 3)},
      {"no bytes is still a record", 0, "", ui::TCopyDataEnd::NoNul, ""},
  };
  for (const auto& c : sends) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ui::SendCopyData(target, from, c.word, c.bytes, c.end), 1);
    EXPECT_TRUE(g_received.HadRecord);
    EXPECT_EQ(g_received.DataWord, c.word);
    EXPECT_EQ(g_received.Bytes, c.received);
    EXPECT_EQ(g_received.From, reinterpret_cast<WPARAM>(from));
  }
  EXPECT_EQ(ui::SendCopyData(nullptr, from, 1, "x"), 0) << "no window, nothing sent";
  DestroyWindow(target);
}

// A receiver whose thread takes no messages (hung, or busy for good) gives the
// sender 0 once the time-out has passed instead of holding it.
TEST(SendCopyData, AReceiverThatNeverAnswersDoesNotHoldTheSender) {
  HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HWND target = nullptr;
  // The window belongs to this thread, which then blocks on release without pumping, so a sent
  // message is never handled. The window is destroyed on that same thread once the sender has
  // returned.
  std::thread hung([&] {
    // The default procedure: the record is never read after the sender gave up.
    target = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    SetEvent(ready);
    WaitForSingleObject(release, INFINITE);
    DestroyWindow(target);
  });
  ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(ui::SendCopyData(target, nullptr, 1, "/Activate", ui::TCopyDataEnd::NoNul, 200), 0);
  SetEvent(release);
  hung.join();
  CloseHandle(ready);
  CloseHandle(release);
}

}  // namespace

// The long-paste benchmark's driver: starts the launcher, and for each text
// (words and blanks, or one long word, of a given size) puts it on the
// clipboard, empties the box (or leaves a keyword and a blank in it) and
// presses Ctrl+V with SendInput. It prints, per text, the median and worst
// milliseconds from the key until the launcher answers again with the paste
// in its box and its window painted, and the characters the box then holds.
//
// Usage: paste_driver --exe PATH --dir FOLDER [--rounds N] [--keyword NAME]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "tests/support/ClipboardText.h"

namespace {

using bench::NowMs;
using bench::Quantile;
using bench::WaitFor;

LRESULT Ask(HWND w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
  DWORD_PTR r = 0;
  if (!SendMessageTimeoutW(w, msg, wp, lp, SMTO_NORMAL, 60000, &r)) return -2;
  return static_cast<LRESULT>(r);
}

// Waits until the window has handled everything sent to it so far: a corner
// made invalid is painted again only once no input and no message waits.
void WaitHandled(HWND w) {
  RECT corner = {0, 0, 1, 1};
  InvalidateRect(w, &corner, FALSE);
  WaitFor(60000, [&] { return !GetUpdateRect(w, nullptr, FALSE); });
}

// Words that never repeat, so that nothing the launcher looked up for one
// word answers for another.
std::string Text(size_t bytes, bool blanks) {
  std::string s;
  for (size_t i = 0; s.size() < bytes; ++i) {
    s += "word" + std::to_string(i);
    if (blanks) s += ' ';
  }
  s.resize(bytes);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string exe, dir, keyword;
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string k = argv[i], v = argv[i + 1];
    if (k == "--exe") exe = v;
    else if (k == "--dir") dir = v;
    else if (k == "--rounds") rounds = std::atoi(v.c_str());
    else if (k == "--keyword") keyword = v;
  }
  if (exe.empty()) {
    std::fprintf(stderr, "usage: paste_driver --exe PATH --dir FOLDER [--rounds N] [--keyword NAME]\n");
    return 2;
  }
  std::string line = "\"" + exe + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.empty() ? nullptr : dir.c_str(),
                      &si, &pi)) {
    std::fprintf(stderr, "cannot start %s (%lu)\n", exe.c_str(), GetLastError());
    return 1;
  }
  CloseHandle(pi.hThread);
  HWND main = nullptr, edit = nullptr;
  if (!WaitFor(60000, [&] {
        main = FindWindowA("TZMRTMain", nullptr);
        return main && IsWindowVisible(main);
      })) {
    std::fprintf(stderr, "no launcher window\n");
    TerminateProcess(pi.hProcess, 1);
    return 1;
  }
  edit = FindWindowExA(main, nullptr, "Edit", nullptr);
  char request[] = "/Activate\0";
  COPYDATASTRUCT data = {1, sizeof(request), request};
  DWORD_PTR r = 0;
  SendMessageTimeoutA(main, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 60000, &r);
  const DWORD tid = GetWindowThreadProcessId(main, nullptr);
  WaitFor(10000, [&] {
    GUITHREADINFO gi = {};
    gi.cbSize = sizeof(gi);
    return GetGUIThreadInfo(tid, &gi) && gi.hwndFocus == edit && GetForegroundWindow() == main;
  });

  std::printf("%-22s %5s %9s %9s %9s\n", "paste", "n", "median", "worst", "chars");
  for (const bool blanks : {true, false})
    for (const size_t size : {10000u, 30000u, 100000u}) {
      const std::string text = Text(size, blanks);
      std::vector<double> ms;
      LRESULT held = 0;
      for (int round = 0; round < rounds; ++round) {
        // The box emptied, with the keyword and a blank when one is given.
        Ask(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
        WaitHandled(main);
        if (!keyword.empty()) {
          std::wstring typed(keyword.begin(), keyword.end());
          typed += L' ';
          Ask(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
          Ask(edit, EM_SETSEL, typed.size(), typed.size());
          WaitHandled(main);
        }
        PutClipboardText(text);
        const LRESULT before = Ask(edit, WM_GETTEXTLENGTH);
        const double t0 = NowMs();
        bench::SendKeys({VK_CONTROL, 'V'});
        WaitFor(60000, [&] { return Ask(edit, WM_GETTEXTLENGTH) != before; });
        WaitHandled(main);
        ms.push_back(NowMs() - t0);
        held = Ask(edit, WM_GETTEXTLENGTH);
      }
      char label[64];
      std::snprintf(label, sizeof label, "%zu KB %s", size / 1000, blanks ? "words" : "one word");
      std::printf("%-22s %5zu %9.1f %9.1f %9ld\n", label, ms.size(), Quantile(ms, 0.5),
                  *std::max_element(ms.begin(), ms.end()), static_cast<long>(held));
      std::fflush(stdout);
    }
  PostMessageA(main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  return 0;
}

// The icon chooser benchmark's driver: starts the editor on an Edit request,
// types a path key by key into the command dialog's comment box (a plain edit)
// and then into the icon chooser's file box, and prints per key the time from
// the key until the editor has taken it and is ready for the next one (the box
// is painted again, which happens only once no input waits). After the last
// key into the chooser, the time until its icon list shows the file's icons.
//
// Usage: icon_chooser_driver --exe QVEditor.exe --dir INSTALL_FOLDER
//                            --keyword NAME --path TEXT [--rounds N]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"

namespace {

using bench::NowMs;
using bench::Quantile;
using bench::WaitFor;

constexpr UINT kBoundMs = 120000;

bool Ask(HWND w, UINT msg, WPARAM wp, LPARAM lp, DWORD_PTR* result = nullptr) {
  DWORD_PTR r = 0;
  const bool ok = SendMessageTimeoutW(w, msg, wp, lp, SMTO_NORMAL, kBoundMs, &r) != 0;
  if (result) *result = r;
  return ok;
}

std::vector<WORD> KeysOf(char c) {
  const SHORT scan = VkKeyScanA(c);
  std::vector<WORD> keys;
  if (scan & 0x100) keys.push_back(VK_SHIFT);
  keys.push_back(static_cast<WORD>(scan & 0xFF));
  return keys;
}

// Returns once the thread of w has handled every input sent so far: a window
// is painted only when neither input nor a posted message waits, so a corner
// made invalid now is valid again once the keys sent before are handled.
void Settle(HWND w) {
  const double t0 = NowMs();
  RECT corner = {0, 0, 1, 1};
  InvalidateRect(w, &corner, FALSE);
  while (GetUpdateRect(w, nullptr, FALSE) && NowMs() - t0 < kBoundMs) {
    Ask(w, WM_NULL, 0, 0);
    Sleep(0);
  }
}

// One key: the milliseconds until the editor has taken it and may take the next.
double TypeOne(HWND edit, char c) {
  const double t0 = NowMs();
  bench::SendKeys(KeysOf(c));
  Settle(edit);
  return NowMs() - t0;
}

std::vector<double> TypeAll(HWND edit, const std::string& path) {
  std::vector<double> ms;
  for (char c : path) ms.push_back(TypeOne(edit, c));
  return ms;
}

HWND FocusOf(HWND w) {
  GUITHREADINFO gi = {};
  gi.cbSize = sizeof gi;
  return GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gi) ? gi.hwndFocus : nullptr;
}

HWND FrontWindow(const char* caption) {
  HWND w = nullptr;
  WaitFor(60000, [&] {
    w = FindWindowA(nullptr, caption);
    return w && IsWindowVisible(w) && GetForegroundWindow() == w;
  });
  return w;
}

// The edit of w that has the focus, once one has it.
HWND FocusedEdit(HWND w) {
  HWND edit = nullptr;
  WaitFor(10000, [&] {
    edit = FocusOf(w);
    char cls[32] = {};
    return edit && IsChild(w, edit) && GetClassNameA(edit, cls, sizeof cls) && lstrcmpiA(cls, "Edit") == 0;
  });
  return edit;
}

// Empties the focused box: End, Shift+Home, Delete, each taken before the next.
void Empty(HWND edit) {
  for (const std::vector<WORD>& keys : {std::vector<WORD>{VK_END}, {VK_SHIFT, VK_HOME}, {VK_DELETE}}) {
    bench::SendKeys(keys);
    Settle(edit);
  }
}

double Sum(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::string exe, dir, keyword = "memo", path = "C:\\windows\\system32\\shell32.dll";
  int rounds = 1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--exe") exe = v;
    else if (k == "--dir") dir = v;
    else if (k == "--keyword") keyword = v;
    else if (k == "--path") path = v;
    else if (k == "--rounds") rounds = std::max(1, std::atoi(v.c_str()));
  }
  if (exe.empty() || dir.empty()) {
    std::fprintf(stderr, "usage: icon_chooser_driver --exe QVEditor.exe --dir FOLDER [--keyword NAME] [--path TEXT]\n");
    return 2;
  }
  std::string line = "\"" + exe + "\" Action=Edit KeyWord=" + keyword;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) {
    std::fprintf(stderr, "cannot start %s (%lu)\n", exe.c_str(), GetLastError());
    return 1;
  }
  CloseHandle(pi.hThread);
  auto fail = [&](const char* what) {
    std::fprintf(stderr, "icon chooser bench: %s\n", what);
    TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    return 1;
  };
  HWND dialog = FrontWindow("通常コマンド設定");
  if (!dialog) return fail("the command dialog did not come up");

  std::vector<std::vector<double>> plain, chooser;
  std::vector<double> listed;
  for (int r = 0; r < rounds; ++r) {
    // The comment box, by its label's access key.
    bench::SendKeys({VK_MENU, 'C'});
    HWND comment = FocusedEdit(dialog);
    if (!comment) return fail("the comment box did not take the focus");
    Empty(comment);
    plain.push_back(TypeAll(comment, path));
    Empty(comment);

    bench::SendKeys({VK_CONTROL, 'I'});
    HWND icons = FrontWindow("アイコンの変更");
    if (!icons) return fail("the icon chooser did not come up");
    HWND box = FocusedEdit(icons);
    HWND view = FindWindowExA(icons, nullptr, WC_LISTVIEWA, nullptr);
    if (!box || !view) return fail("the chooser's file box or icon view is missing");
    Empty(box);
    chooser.push_back(TypeAll(box, path));
    wchar_t typed[1024] = {};
    Ask(box, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(typed));
    const double t0 = NowMs();
    // Listed: the count of icons shown, once it has stayed for a second.
    DWORD_PTR count = 0, last = 0;
    double changed = t0;
    while (NowMs() - t0 < kBoundMs && (count == 0 || NowMs() - changed < 1000)) {
      Ask(view, LVM_GETITEMCOUNT, 0, 0, &count);
      if (count != last) {
        last = count;
        changed = NowMs();
      }
      Sleep(1);
    }
    listed.push_back(changed - t0);
    std::printf("round %d: the box reads %ls; %lu icons listed %.0f ms after the last key\n", r + 1, typed,
                static_cast<unsigned long>(count), listed.back());
    bench::SendKeys({VK_ESCAPE});
    WaitFor(kBoundMs, [&] { return !IsWindowVisible(icons) || !IsWindow(icons); });
    if (FrontWindow("通常コマンド設定") != dialog) return fail("the command dialog did not come back");
  }

  std::printf("milliseconds from the key until the editor takes the next one (median of %d rounds)\n", rounds);
  std::printf("%-6s %10s %10s\n", "key", "plain", "chooser");
  auto median = [&](const std::vector<std::vector<double>>& runs, size_t i) {
    std::vector<double> v;
    for (const auto& run : runs) v.push_back(run[i]);
    return Quantile(v, 0.5);
  };
  std::vector<double> plainAll, chooserAll;
  for (size_t i = 0; i < path.size(); ++i) {
    const double p = median(plain, i), c = median(chooser, i);
    plainAll.push_back(p);
    chooserAll.push_back(c);
    std::printf("%-6c %10.1f %10.1f\n", path[i], p, c);
  }
  std::printf("%-6s %10.1f %10.1f\n", "median", Quantile(plainAll, 0.5), Quantile(chooserAll, 0.5));
  std::printf("%-6s %10.1f %10.1f\n", "worst", *std::max_element(plainAll.begin(), plainAll.end()),
              *std::max_element(chooserAll.begin(), chooserAll.end()));
  std::printf("%-6s %10.1f %10.1f\n", "total", Sum(plainAll), Sum(chooserAll));
  std::printf("icons listed after the last key: median %.0f ms\n", Quantile(listed, 0.5));
  std::fflush(stdout);

  bench::SendKeys({VK_ESCAPE});
  if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_TIMEOUT) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  return 0;
}

// The manager-open benchmark's driver: starts a program whose main window
// holds a tree view (the keyword manager, or the bare stand-in) and measures
// from the start to its window on screen and to a usable tree: the window
// visible, taking input, its tree holding nodes, and the program answering.
// Then closes it and waits for its end. Prints the median and the worst of
// the rounds, and the program's largest working set. With --during, a second
// start of the program with those arguments comes that many milliseconds
// after the first, and a start without arguments just after it: the driver
// tells how long each took to end, whether one showed a box (closed then),
// and which window was in front once the tree was usable.
// Usage: manager_open_driver --exe PATH [--args TEXT] [--dir FOLDER] --class WINDOWCLASS --label TEXT [--rounds N]
//                            [--during MS --request TEXT]
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"

namespace {

using bench::NowMs;
using bench::WaitFor;

HWND WindowOf(DWORD pid, const char* cls) { return bench::WindowOf(pid, cls, true); }

HWND TreeOf(HWND w) {
  struct TTree {
    HWND Found = nullptr;
  } t;
  EnumChildWindows(
      w,
      [](HWND c, LPARAM p) -> BOOL {
        char name[64] = {};
        GetClassNameA(c, name, sizeof name);
        if (lstrcmpA(name, WC_TREEVIEWA) != 0) return TRUE;
        reinterpret_cast<TTree*>(p)->Found = c;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&t));
  return t.Found;
}

struct TRound {
  double Window = 0, Usable = 0;
  LRESULT Nodes = 0;
  SIZE_T PeakBytes = 0;
  // The later starts: how long each took to end, and whether one showed a box.
  double Later[2] = {0, 0};
  bool Box = false;
  std::string Front;
};

// A later start of the program: the process, when it was started, and when it ended.
struct TLater {
  PROCESS_INFORMATION Pi = {};
  double Start = 0, End = -1;
};

bool Start(const std::string& exe, const std::string& args, const std::string& dir, PROCESS_INFORMATION& pi) {
  std::string line = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.empty() ? nullptr : dir.c_str(),
                     &si, &pi))
    return true;
  std::fprintf(stderr, "cannot start %s (%lu)\n", exe.c_str(), GetLastError());
  return false;
}

// Follows the later starts: notes their ends, and closes a box one shows.
void FollowLater(std::vector<TLater>& later, TRound& r, double start) {
  for (TLater& l : later) {
    if (l.End >= 0) continue;
    if (WaitForSingleObject(l.Pi.hProcess, 0) == WAIT_OBJECT_0) {
      l.End = NowMs() - start;
      continue;
    }
    if (HWND box = WindowOf(l.Pi.dwProcessId, "#32770")) {
      r.Box = true;
      PostMessageA(box, WM_CLOSE, 0, 0);
    }
  }
}

bool RunOnce(const std::string& exe, const std::string& args, const std::string& dir, const std::string& cls,
             int duringMs, const std::string& request, TRound& r) {
  PROCESS_INFORMATION pi = {};
  const double start = NowMs();
  if (!Start(exe, args, dir, pi)) return false;
  CloseHandle(pi.hThread);
  std::vector<TLater> later;
  // The request first; the plain start once the request's start has handed
  // it over and ended (or a second later), so that it comes after it.
  auto startLater = [&] {
    if (duringMs < 0 || later.size() >= 2 || NowMs() - start < duringMs) return;
    if (later.size() == 1 && later[0].End < 0 && NowMs() - start - later[0].Start < 1000) return;
    TLater l;
    l.Start = NowMs() - start;
    if (Start(exe, later.empty() ? request : std::string(), dir, l.Pi)) later.push_back(l);
  };
  HWND main = nullptr;
  bool ok = WaitFor(600000, [&] {
    startLater();
    return (main = WindowOf(pi.dwProcessId, cls.c_str())) != nullptr;
  });
  r.Window = NowMs() - start;
  HWND tree = ok ? TreeOf(main) : nullptr;
  ok = ok && tree && WaitFor(600000, [&] {
         FollowLater(later, r, start);
         startLater();
         DWORD_PTR nodes = 0, answer = 0;
         // A program busy filling answers late; the wait counts as its time.
         if (!SendMessageTimeoutA(tree, TVM_GETCOUNT, 0, 0, SMTO_NORMAL, 600000, &nodes) || nodes == 0) return false;
         if (!IsWindowEnabled(main) || !SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &answer))
           return false;
         r.Nodes = static_cast<LRESULT>(nodes);
         return true;
       });
  r.Usable = NowMs() - start;
  if (duringMs >= 0) {
    // The later starts end, and what they brought is done: the program is
    // idle a while with its window in front.
    WaitFor(60000, [&] {
      FollowLater(later, r, start);
      startLater();
      return later.size() == 2 && std::all_of(later.begin(), later.end(), [](const TLater& l) { return l.End >= 0; });
    });
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer);
    Sleep(500);
    char name[64] = "none";
    if (HWND front = GetForegroundWindow()) GetClassNameA(front, name, sizeof name);
    r.Front = name;
    for (size_t i = 0; i < later.size() && i < 2; ++i) {
      r.Later[i] = later[i].End >= 0 ? later[i].End - later[i].Start : -1;
      if (later[i].End < 0) TerminateProcess(later[i].Pi.hProcess, 1);
      CloseHandle(later[i].Pi.hProcess);
      CloseHandle(later[i].Pi.hThread);
    }
  }
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  if (GetProcessMemoryInfo(pi.hProcess, &pmc, sizeof pmc)) r.PeakBytes = pmc.PeakWorkingSetSize;
  if (main) PostMessageA(main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  if (!ok) std::fprintf(stderr, "%s: no usable tree\n", exe.c_str());
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::string exe, args, dir, cls, label, request;
  int rounds = 3, duringMs = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--exe") exe = v;
    else if (k == "--args") args = v;
    else if (k == "--dir") dir = v;
    else if (k == "--class") cls = v;
    else if (k == "--label") label = v;
    else if (k == "--rounds") rounds = std::atoi(v.c_str());
    else if (k == "--during") duringMs = std::atoi(v.c_str());
    else if (k == "--request") request = v;
  }
  if (exe.empty() || cls.empty()) {
    std::fprintf(stderr, "usage: manager_open_driver --exe PATH [--args TEXT] [--dir FOLDER] --class CLASS --label TEXT\n");
    return 2;
  }
  std::vector<double> window, usable, later[2];
  LRESULT nodes = 0;
  SIZE_T peak = 0;
  int boxes = 0;
  std::string fronts;
  for (int i = 0; i < rounds; ++i) {
    TRound r;
    if (!RunOnce(exe, args, dir, cls, duringMs, request, r)) return 1;
    window.push_back(r.Window);
    usable.push_back(r.Usable);
    nodes = r.Nodes;
    peak = std::max(peak, r.PeakBytes);
    for (int k = 0; k < 2; ++k) later[k].push_back(r.Later[k]);
    boxes += r.Box ? 1 : 0;
    if (duringMs >= 0) fronts += (fronts.empty() ? "" : " ") + r.Front;
  }
  std::printf("%-14s %7ld nodes: window %6.0f ms, usable tree %7.0f ms median, %7.0f ms worst, peak %4zu MB\n",
              label.c_str(), static_cast<long>(nodes), bench::Quantile(window, 0.5), bench::Quantile(usable, 0.5),
              bench::Quantile(usable, 1.0), peak >> 20);
  if (duringMs >= 0)
    std::printf("%-14s later starts at %d ms: the request ended after %.0f ms (worst %.0f), the plain start after "
                "%.0f ms (worst %.0f); boxes %d of %d rounds; in front: %s\n",
                label.c_str(), duringMs, bench::Quantile(later[0], 0.5), bench::Quantile(later[0], 1.0),
                bench::Quantile(later[1], 0.5), bench::Quantile(later[1], 1.0), boxes, rounds, fronts.c_str());
  return 0;
}

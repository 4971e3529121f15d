// The manager-open benchmark's driver: starts a program whose main window
// holds a tree view (the keyword manager, or the bare stand-in) and measures
// from the start to its window on screen and to a usable tree: the window
// visible, taking input, its tree holding nodes, and the program answering.
// Then closes it and waits for its end. Prints the median and the worst of
// the rounds, and the program's largest working set.
// Usage: manager_open_driver --exe PATH [--args TEXT] [--dir FOLDER] --class WINDOWCLASS --label TEXT [--rounds N]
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

struct TFind {
  DWORD Pid;
  const char* Class;
  HWND Found = nullptr;
};

HWND WindowOf(DWORD pid, const char* cls) {
  TFind f{pid, cls};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<TFind*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        char name[64] = {};
        GetClassNameA(w, name, sizeof name);
        if (owner != f->Pid || lstrcmpA(name, f->Class) != 0 || !IsWindowVisible(w)) return TRUE;
        f->Found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.Found;
}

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
};

bool RunOnce(const std::string& exe, const std::string& args, const std::string& dir, const std::string& cls,
             TRound& r) {
  std::string line = "\"" + exe + "\"" + (args.empty() ? "" : " " + args);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  const double start = NowMs();
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.empty() ? nullptr : dir.c_str(),
                      &si, &pi)) {
    std::fprintf(stderr, "cannot start %s (%lu)\n", exe.c_str(), GetLastError());
    return false;
  }
  CloseHandle(pi.hThread);
  HWND main = nullptr;
  bool ok = WaitFor(600000, [&] { return (main = WindowOf(pi.dwProcessId, cls.c_str())) != nullptr; });
  r.Window = NowMs() - start;
  HWND tree = ok ? TreeOf(main) : nullptr;
  ok = ok && tree && WaitFor(600000, [&] {
         DWORD_PTR nodes = 0, answer = 0;
         // A program busy filling answers late; the wait counts as its time.
         if (!SendMessageTimeoutA(tree, TVM_GETCOUNT, 0, 0, SMTO_NORMAL, 600000, &nodes) || nodes == 0) return false;
         if (!IsWindowEnabled(main) || !SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &answer))
           return false;
         r.Nodes = static_cast<LRESULT>(nodes);
         return true;
       });
  r.Usable = NowMs() - start;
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
  std::string exe, args, dir, cls, label;
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--exe") exe = v;
    else if (k == "--args") args = v;
    else if (k == "--dir") dir = v;
    else if (k == "--class") cls = v;
    else if (k == "--label") label = v;
    else if (k == "--rounds") rounds = std::atoi(v.c_str());
  }
  if (exe.empty() || cls.empty()) {
    std::fprintf(stderr, "usage: manager_open_driver --exe PATH [--args TEXT] [--dir FOLDER] --class CLASS --label TEXT\n");
    return 2;
  }
  std::vector<double> window, usable;
  LRESULT nodes = 0;
  SIZE_T peak = 0;
  for (int i = 0; i < rounds; ++i) {
    TRound r;
    if (!RunOnce(exe, args, dir, cls, r)) return 1;
    window.push_back(r.Window);
    usable.push_back(r.Usable);
    nodes = r.Nodes;
    peak = std::max(peak, r.PeakBytes);
  }
  std::printf("%-14s %7ld nodes: window %6.0f ms, usable tree %7.0f ms median, %7.0f ms worst, peak %4zu MB\n",
              label.c_str(), static_cast<long>(nodes), bench::Quantile(window, 0.5), bench::Quantile(usable, 0.5),
              bench::Quantile(usable, 1.0), peak >> 20);
  return 0;
}

// The manager-follow benchmark's driver: the keyword manager and the launcher
// open on one store, as a person keeps them. Each launcher run (the keyword
// typed into the launcher and Enter: the launcher raises its priority, saves
// the root group and hides) and each dialog-less request start is timed from
// the key, or the start, until the manager answers again; the manager is
// asked WM_NULL all the while, and its longest silence is its freeze. After
// each round the tree's node count is compared with the keywords of the
// group files.
// Usage: manager_follow_driver --folder MAINFOLDER --keyword NAME --label TEXT [--rounds N]
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"

namespace {

using bench::NowMs;
using bench::Quantile;
using bench::WaitFor;
using bench::WindowOf;
using bench::ReadWhole;

HANDLE Start(const std::string& line, const std::string& dir) {
  std::string text = line;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi)) {
    std::fprintf(stderr, "cannot start %s (%lu)\n", line.c_str(), GetLastError());
    return nullptr;
  }
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

unsigned long long StampOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA d = {};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &d)) return 0;
  return (static_cast<unsigned long long>(d.ftLastWriteTime.dwHighDateTime) << 32 | d.ftLastWriteTime.dwLowDateTime) ^
         d.nFileSizeLow;
}

// The keywords of every group file: one node each in the manager's tree.
long KeywordsInFiles(const std::string& items) {
  long n = 0;
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((items + "%*.vane").c_str(), &fd);
  if (find == INVALID_HANDLE_VALUE) return 0;
  do {
    const std::string text = ReadWhole(items + fd.cFileName);
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      if (end > at + 1) ++n;
      at = end + 1;
    }
  } while (FindNextFileA(find, &fd));
  FindClose(find);
  return n;
}

void SendKey(WORD vk, bool shift = false) {
  std::vector<INPUT> in;
  auto add = [&](WORD key, DWORD flags) {
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = key;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = flags;
    in.push_back(i);
  };
  if (shift) add(VK_SHIFT, 0);
  add(vk, 0);
  add(vk, KEYEVENTF_KEYUP);
  if (shift) add(VK_SHIFT, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// Asks the window WM_NULL until done() holds (checked between answers) and
// the window has answered within 50 ms for quietMs since; the time from t0 to
// the end of its last silence of more than 50 ms (or to its first answer once
// done), and its longest silence.
struct TFollow {
  double Answering = 0, LongestSilence = 0;
  bool Done = false;
};
template <class F>
TFollow Follow(HWND w, double t0, F done, double quietMs = 1500, double boundMs = 120000) {
  TFollow r;
  double doneAt = -1, lastSilenceEnd = -1;
  while (NowMs() - t0 < boundMs) {
    const double asked = NowMs();
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_NORMAL, 900000, &answer)) break;
    const double now = NowMs();
    const double silence = now - asked;
    if (silence > r.LongestSilence) r.LongestSilence = silence;
    if (silence > 50) lastSilenceEnd = now;
    if (doneAt < 0 && done()) doneAt = now;
    if (doneAt >= 0 && now - std::max(doneAt, lastSilenceEnd) >= quietMs) {
      r.Done = true;
      break;
    }
    Sleep(5);
  }
  r.Answering = std::max(doneAt, lastSilenceEnd) - t0;
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder, keyword, label = "manager";
  int rounds = 3;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--folder") folder = v;
    else if (k == "--keyword") keyword = v;
    else if (k == "--label") label = v;
    else if (k == "--rounds") rounds = std::atoi(v.c_str());
  }
  if (folder.empty() || keyword.empty()) {
    std::fprintf(stderr, "usage: manager_follow_driver --folder MAINFOLDER --keyword NAME --label TEXT [--rounds N]\n");
    return 2;
  }
  if (folder.back() != '\\') folder += '\\';
  const std::string items = folder + "Users\\All Users\\Items\\";
  const std::string root = items + "%.vane";
  const std::string editorExe = "\"" + folder + "Files\\QVEditor.exe\"";

  HANDLE editor = Start(editorExe, folder + "Files");
  if (!editor) return 1;
  HWND manager = nullptr, tree = nullptr;
  const bool opened = WaitFor(600000, [&] {
    manager = WindowOf(GetProcessId(editor), "TRZEditorMain");
    tree = manager ? FindWindowExA(manager, nullptr, WC_TREEVIEWA, nullptr) : nullptr;
    DWORD_PTR nodes = 0;
    return tree && IsWindowVisible(manager) && IsWindowEnabled(manager) &&
           SendMessageTimeoutA(tree, TVM_GETCOUNT, 0, 0, SMTO_NORMAL, 600000, &nodes) && nodes > 0;
  });
  if (!opened) {
    std::fprintf(stderr, "%s: the manager did not open\n", label.c_str());
    TerminateProcess(editor, 1);
    return 1;
  }
  const bool trace = std::getenv("QV_FOLLOW_TRACE") != nullptr;
  if (trace) std::fprintf(stderr, "manager open\n");
  HANDLE launcherProcess = Start("\"" + folder + "quorvane.exe\"", folder);
  HWND launcher = nullptr;
  if (!launcherProcess || !WaitFor(60000, [&] { return (launcher = WindowOf(GetProcessId(launcherProcess), "TZMRTMain")) != nullptr; })) {
    std::fprintf(stderr, "%s: no launcher window\n", label.c_str());
    TerminateProcess(editor, 1);
    return 1;
  }
  HWND edit = FindWindowExA(launcher, nullptr, "Edit", nullptr);
  auto nodesNow = [&] {
    DWORD_PTR nodes = 0;
    SendMessageTimeoutA(tree, TVM_GETCOUNT, 0, 0, SMTO_NORMAL, 600000, &nodes);
    return static_cast<long>(nodes);
  };
  int mismatches = 0;
  auto checkTree = [&](const char* what) {
    const long files = KeywordsInFiles(items), nodes = nodesNow();
    if (files == nodes) return;
    ++mismatches;
    std::fprintf(stderr, "%s %s: the tree holds %ld nodes, the files %ld keywords\n", label.c_str(), what, nodes, files);
  };

  std::vector<double> runAnswering, runSilence, runLate, requestAnswering, requestSilence;
  for (int r = 0; r < rounds; ++r) {
    // The launcher called up as other programs call it, the keyword typed, Enter.
    char request[] = "/Activate\0";
    COPYDATASTRUCT data = {1, sizeof(request), request};
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(launcher, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 60000, &answer);
    const DWORD tid = GetWindowThreadProcessId(launcher, nullptr);
    WaitFor(10000, [&] {
      GUITHREADINFO gi = {};
      gi.cbSize = sizeof gi;
      return GetGUIThreadInfo(tid, &gi) && gi.hwndFocus == edit && GetForegroundWindow() == launcher;
    });
    if (trace) std::fprintf(stderr, "launcher focused %d\n", GetForegroundWindow() == launcher);
    for (char c : keyword) {
      const SHORT vk = VkKeyScanA(c);
      SendKey(static_cast<WORD>(vk & 0xFF), (vk & 0x100) != 0);
      Sleep(30);
    }
    Sleep(200);
    const unsigned long long before = StampOf(root);
    const double t0 = NowMs();
    SendKey(VK_RETURN);
    TFollow f = Follow(manager, t0, [&] { return StampOf(root) != before && !IsWindowVisible(launcher); });
    // The save told once more, as a saving program tells the open windows:
    // a manager that had not taken it yet does it now, and it counts.
    const double told = NowMs();
    char reload[] = "/ReLoad\0";
    COPYDATASTRUCT notice = {1, sizeof(reload), reload};
    SendMessageTimeoutA(manager, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&notice), SMTO_NORMAL, 600000, &answer);
    const double late = NowMs() - told;
    runLate.push_back(late);
    if (late > 50) f.Answering += late;
    if (trace) std::fprintf(stderr, "run: %.0f ms, launcher visible %d\n", f.Answering, IsWindowVisible(launcher));
    if (!f.Done) std::fprintf(stderr, "%s run %d: the launcher's save was not seen\n", label.c_str(), r + 1);
    runAnswering.push_back(f.Answering);
    runSilence.push_back(f.LongestSilence);
    checkTree("after a launcher run");
  }
  // A keyword of the root group selected: a new one goes beside it.
  if (HANDLE select = Start(editorExe + " Action=Select Keyword=" + keyword, folder + "Files")) {
    WaitForSingleObject(select, 60000);
    CloseHandle(select);
    Follow(manager, NowMs(), [] { return true; }, 500);
  }
  for (int r = 0; r < rounds; ++r) {
    const std::string name = "q5_" + std::to_string(r + 1);
    const double t0 = NowMs();
    HANDLE start = Start(editorExe + " Action=New Keyword=" + name + " Command=notepad.exe ShowDialog=0", folder + "Files");
    if (!start) return 1;
    unsigned long long seen = 0;
    bool stored = false;
    const TFollow f = Follow(manager, t0, [&] {
      const unsigned long long now = StampOf(root);
      if (now != seen) {
        seen = now;
        const std::string text = "\n" + ReadWhole(root);
        stored = text.find("\n" + name + "\t") != std::string::npos;
      }
      return stored;
    }, 1000);
    WaitForSingleObject(start, 60000);
    CloseHandle(start);
    if (!f.Done) std::fprintf(stderr, "%s request %d: the keyword did not reach the file\n", label.c_str(), r + 1);
    requestAnswering.push_back(f.Answering);
    requestSilence.push_back(f.LongestSilence);
    checkTree("after a request");
  }
  std::printf("%-14s %7ld nodes: launcher run answering again %6.0f ms median, %6.0f ms worst (longest silence %6.0f ms,"
              " the save told again %4.0f ms)\n",
              label.c_str(), nodesNow(), Quantile(runAnswering, 0.5), Quantile(runAnswering, 1.0),
              Quantile(runSilence, 1.0), Quantile(runLate, 1.0));
  std::printf("%-14s %7s        request on disk and answering %6.0f ms median, %6.0f ms worst (longest silence %6.0f ms)\n",
              label.c_str(), "", Quantile(requestAnswering, 0.5), Quantile(requestAnswering, 1.0),
              Quantile(requestSilence, 1.0));
  std::printf("%-14s tree %s the files after every round\n", label.c_str(), mismatches ? "did NOT match" : "matched");
  std::fflush(stdout);
  PostMessageA(manager, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(editor, 30000) != WAIT_OBJECT_0) TerminateProcess(editor, 1);
  PostMessageA(launcher, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(launcherProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(launcherProcess, 1);
  CloseHandle(editor);
  CloseHandle(launcherProcess);
  return mismatches ? 1 : 0;
}

// Clock, waiting, files, windows and keys of the benchmark drivers that drive a program from outside.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench {

// Milliseconds on the performance counter.
inline double NowMs() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return static_cast<double>(f.QuadPart);
  }();
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  return static_cast<double>(c.QuadPart) * 1000.0 / frequency;
}

// Polls done every 5 ms until it holds or boundMs have passed.
template <class F>
bool WaitFor(DWORD boundMs, F done) {
  for (DWORD waited = 0; waited < boundMs; waited += 5) {
    if (done()) return true;
    Sleep(5);
  }
  return done();
}

// The q-quantile (0 to 1) of the values, the nearest one; 0 for none.
inline double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// A file's whole text, read while other programs may write or replace it;
// empty when it cannot be read.
inline std::string ReadWhole(const std::string& path) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return std::string();
  std::string text(GetFileSize(f, nullptr), '\0');
  DWORD read = 0;
  ReadFile(f, text.data(), static_cast<DWORD>(text.size()), &read, nullptr);
  CloseHandle(f);
  text.resize(read);
  return text;
}

// The first top-level window of class cls that process pid owns (only a
// visible one with visibleOnly); null when none.
inline HWND WindowOf(DWORD pid, const char* cls, bool visibleOnly = false) {
  struct TFind {
    DWORD Pid;
    const char* Class;
    bool VisibleOnly;
    HWND Found = nullptr;
  } f{pid, cls, visibleOnly};
  EnumWindows(
      [](HWND w, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<TFind*>(p);
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        char name[64] = {};
        GetClassNameA(w, name, sizeof name);
        if (owner != f->Pid || lstrcmpA(name, f->Class) != 0 || (f->VisibleOnly && !IsWindowVisible(w))) return TRUE;
        f->Found = w;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&f));
  return f.Found;
}

// Presses the keys in order and releases them in reverse order (a chord).
inline void SendKeys(const std::vector<WORD>& keys) {
  std::vector<INPUT> in;
  for (WORD vk : keys) {
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.push_back(i);
  }
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = *it;
    i.ki.wScan = static_cast<WORD>(MapVirtualKeyW(*it, MAPVK_VK_TO_VSC));
    i.ki.dwFlags = KEYEVENTF_KEYUP;
    in.push_back(i);
  }
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

}  // namespace bench

// A second spelling of a folder under Wine: through the drive letter that
// maps the root of the Unix file system (Z:). Programs that reach one folder
// by two names meet different named mutexes, and only the folder's lock file.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>

// The Unix name of a path of this prefix; empty when the system cannot tell
// it (not under Wine).
inline std::string UnixName(const std::string& path) {
  using TGetUnix = char*(__cdecl*)(const wchar_t*);
  auto get = reinterpret_cast<TGetUnix>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
  if (!get) return std::string();
  wchar_t wide[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
  char* unix = get(wide);
  if (!unix) return std::string();
  std::string name = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return name;
}

// Empty when the system cannot tell it (not under Wine).
inline std::string UnixSpelling(const std::string& path) {
  const std::string unix = UnixName(path);
  if (unix.empty()) return std::string();
  std::string z = "Z:" + unix;
  std::replace(z.begin(), z.end(), '/', '\\');
  return z;
}

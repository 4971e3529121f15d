/*
 * Carries out the OSUtils system calls with the ANSI Win32 functions: the real version, the login
 * name, a file's version-resource strings, a silent shell copy, forcing a window to the front and
 * finding an icon for a path. The version comes from ntdll's RtlGetVersion first, with
 * GetVersionExA as the fallback. The icon search tries the file's own icons, then the shell's icon
 * for the existing path, and last the shell's icon for the name's type alone.
 */
#include <windows.h>
#include <shellapi.h>

#include "core/system/OSUtils.h"
#include "core/text/WebAddress.h"

#include <cstdio>
#include <string>
#include <vector>

#include "core/system/AttachedInput.h"
#include "core/files/FileIO.h"
#include "core/text/Sjis.h"

TOSVersion SystemVersion() {
  TOSVersion v;
  // RtlGetVersion reports the real version; GetVersionExA answers what the
  // program's manifest allows it to see.
  using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
  // GetModuleHandleA takes no reference, so nothing here frees ntdll.
  if (HMODULE ntdll = GetModuleHandleA("ntdll.dll")) {
    auto fn = reinterpret_cast<RtlGetVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // RtlGetVersion returns 0 on success; any other result falls through to GetVersionExA.
    if (fn && fn(&info) == 0) {
      v.platformId = info.dwPlatformId;
      v.major = info.dwMajorVersion;
      v.minor = info.dwMinorVersion;
      v.build = info.dwBuildNumber;
      return v;
    }
  }
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  // If this fails too, v keeps its defaults, platform 2 at version 0.0, which PlatformFlagsFor
  // reads as NT but neither XP nor 2000.
  if (GetVersionExA(&info)) {
#pragma GCC diagnostic pop
    v.platformId = info.dwPlatformId;
    v.major = info.dwMajorVersion;
    v.minor = info.dwMinorVersion;
    v.build = info.dwBuildNumber;
  }
  return v;
}

namespace {

// SHFileOperationA reads pFrom and pTo as nul-separated lists ended by an empty name; this turns
// one path into such a list.
std::string DoubleNulList(const std::string& s) { return s + std::string(2, '\0'); }

std::vector<char> ReadVersionInfo(const std::string& fileName) {
  DWORD dummy = 0;
  DWORD size = GetFileVersionInfoSizeA(fileName.c_str(), &dummy);
  // Size 0 covers both a file without a version resource and one that cannot be read; either way
  // the caller gets an empty buffer.
  if (size == 0) return {};
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(fileName.c_str(), 0, size, data.data())) return {};
  return data;
}

HICON IconByName(const std::string& path, bool small, bool nameOnly) {
  SHFILEINFOA info{};
  UINT flags = SHGFI_ICON | SHGFI_DISPLAYNAME | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON);
  // SHGFI_USEFILEATTRIBUTES makes the shell judge the name alone, as a normal file, without
  // touching the disk; this is what lets a pattern like '*.url' give the icon of its type.
  if (nameOnly) flags |= SHGFI_USEFILEATTRIBUTES;
  if (!SHGetFileInfoA(path.c_str(), nameOnly ? FILE_ATTRIBUTE_NORMAL : 0, &info, sizeof info, flags)) return nullptr;
  return info.hIcon;
}

}  // namespace

void ForceForegroundWindow(HWND window) {
  HWND foreground = GetForegroundWindow();
  // With no foreground window its thread is taken as 0.
  DWORD foregroundThread = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
  DWORD windowThread = GetWindowThreadProcessId(window, nullptr);
  // On the same thread only BringWindowToTop is used; SetForegroundWindow is left out.
  if (foregroundThread == windowThread) {
    BringWindowToTop(window);
    return;
  }
  {
    core::AttachedInput attach(windowThread, foregroundThread);
    BringWindowToTop(window);
    SetForegroundWindow(window);
  }
  // Wine drops the foreground when the input states part again; the window may
  // take it back now that no other thread holds it.
  if (GetForegroundWindow() != window) SetForegroundWindow(window);
}

bool ShellCopyFiles(HWND owner, const std::string& source, const std::string& destination) {
  const std::string from = DoubleNulList(source), to = DoubleNulList(destination);
  SHFILEOPSTRUCTA op{};
  op.hwnd = owner;
  op.wFunc = FO_COPY;
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  op.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR;
  // Succeeds only when the call returns 0 and the shell aborted nothing, so a copy the shell
  // cancels part-way counts as failure.
  return SHFileOperationA(&op) == 0 && !op.fAnyOperationsAborted;
}

std::string GetLoginUserName() {
  if (IsWin95()) return "All Users";
  char name[256];
  DWORD size = sizeof name;
  if (!GetUserNameA(name, &size) || size == 0) return "All Users";
  // strnlen keeps the length within the buffer even if the returned name has no terminator.
  return std::string(name, strnlen(name, sizeof name));
}

std::string GetVersionInfoString(const std::string& fileName, const std::string& name) {
  std::vector<char> data = ReadVersionInfo(fileName);
  if (data.empty()) return std::string();
  struct Translation { WORD language, codePage; };
  Translation* tr = nullptr;
  UINT len = 0;
  // Only the first translation is used; a buffer shorter than one entry means there is none.
  if (!VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&tr), &len) ||
      len < sizeof(Translation) || !tr)
    return std::string();
  char block[64];
  // Language 0x0411 with code page 0x04b0 gives '\StringFileInfo\041104b0\', and the string's name
  // follows it.
  std::snprintf(block, sizeof block, "\\StringFileInfo\\%04x%04x\\", tr->language, tr->codePage);
  char* value = nullptr;
  if (!VerQueryValueA(data.data(), (block + name).c_str(), reinterpret_cast<void**>(&value), &len) || !value ||
      len == 0)
    return std::string();
  // The length returned may include the terminator; strnlen stops at the first nul within it.
  return std::string(value, strnlen(value, len));
}

HICON GetFileIcon(const std::string& rawPath, int index, bool small) {
  std::string path = rawPath;
  if (sjis::EndsWithChar(path, '\\')) path.pop_back();
  // A bare drive gets its backslash back: 'C:\' becomes 'C:' and then 'C:\' again, while 'C:\dir\'
  // becomes 'C:\dir'.
  if (path.size() == 2 && path[1] == ':') path += '\\';
  if (IsWebAddress(path) || sjis::StartsWithIgnoreCase(path, "www."))
    return IconByName(IsWinXP() ? "*.url" : "*.html", small, true);
  if (sjis::StartsWithIgnoreCase(path, "mailto:")) return IconByName("*.eml", small, true);
  HICON icon = nullptr;
  if (fileio::FileExists(path) || fileio::DirectoryExists(path)) {
    const std::string ext = sjis::ToLowerAscii(sjis::ExtractFileExt(path));
    // Only these file kinds are asked for an icon resource by index; any other existing file or
    // folder goes straight to the shell.
    if (ext == ".exe" || ext == ".dll" || ext == ".cpl" || ext == ".icl") {
      HICON got = nullptr;
      // One icon is asked for, in the size that small selects; a count of 0 or a null handle
      // leaves icon null.
      if (ExtractIconExA(path.c_str(), index, small ? nullptr : &got, small ? &got : nullptr, 1) > 0 && got) icon = got;
    }
    if (!icon) icon = IconByName(path, small, false);
  }
  // The last resort, also for a path that does not exist: the icon for the name's type alone.
  if (!icon) icon = IconByName(path, small, true);
  return icon;
}

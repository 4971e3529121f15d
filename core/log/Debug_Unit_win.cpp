// The log's platform half on Windows: console, clock, version facts.
#include <windows.h>

#include "core/log/Debug_Unit.h"

#include <algorithm>
#include <vector>

#include "core/system/OSUtils.h"
#include "core/files/ProgramPath.h"

namespace debugsys {

void OpenConsole() {
  // Output that already goes somewhere (a console, a pipe, a file) stays there;
  // a program started without one gets a console window of its own.
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  // A usable standard output handle that is not of unknown type is kept; otherwise a new console
  // is allocated.
  if (out != nullptr && out != INVALID_HANDLE_VALUE && GetFileType(out) != FILE_TYPE_UNKNOWN) return;
  AllocConsole();
}

void ConsoleWrite(std::string_view text) {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  size_t done = 0;
  while (done < text.size()) {
    DWORD written = 0;
    // WriteFile takes a DWORD length, so the text goes out in chunks of at most 1 << 20 bytes.
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
    // Stops on an error or a zero-byte write; without the zero check the loop could spin forever.
    if (!WriteFile(out, text.data() + done, chunk, &written, nullptr) || written == 0) return;
    done += written;
  }
  // Flushing pushes the text out before the next log step.
  FlushFileBuffers(out);
}

std::string LogFileName() { return ProgramDir() + "\\Debug.txt"; }

}  // namespace debugsys

TDateTimeParts LocalNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  // GetLocalTime gives local wall-clock time with milliseconds, the same fields the host builds
  // from gettimeofday.
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

std::string GetFileVersionText(const std::string& fileName) {
  DWORD dummy = 0;
  DWORD size = GetFileVersionInfoSizeA(fileName.c_str(), &dummy);
  // A size of 0 means the file has no version resource or could not be read; the text is then
  // empty.
  if (size == 0) return std::string();
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(fileName.c_str(), 0, size, data.data())) return std::string();
  VS_FIXEDFILEINFO* info = nullptr;
  UINT len = 0;
  // The root block "\\" holds the VS_FIXEDFILEINFO. A missing or too-short block gives empty text
  // instead of a read past the buffer.
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&info), &len) || !info || len < sizeof *info)
    return std::string();
  return FormatFileVersionText(info->dwFileVersionMS, info->dwFileVersionLS);
}

std::string GetFileTimeText(const std::string& fileName) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(fileName.c_str(), GetFileExInfoStandard, &data)) return std::string();
  FILETIME local;
  SYSTEMTIME st;
  // The stored last-write time is UTC; it is changed to local time before being split into fields.
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &st))
    return std::string();
  return FormatFileTimeText({st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds});
}

std::string GetOSVersionText() {
  const TOSVersion v = SystemVersion();
  // The platform id picks the tag: NT ids give NT, the 9x id gives Win9x, anything else Other.
  const TOSPlatform p = v.platformId == VER_PLATFORM_WIN32_NT        ? TOSPlatform::NT
                        : v.platformId == VER_PLATFORM_WIN32_WINDOWS ? TOSPlatform::Win9x
                                                                     : TOSPlatform::Other;
  return FormatOSVersionText(p, v.major, v.minor, v.build);
}

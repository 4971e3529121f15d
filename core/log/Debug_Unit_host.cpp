// The log's platform half on the host: standard output, the C library clock.
#include "core/log/Debug_Unit.h"

#include <sys/stat.h>
#include <sys/time.h>

#include <cstdio>
#include <ctime>

#include "core/system/OSUtils.h"
#include "core/files/ProgramPath.h"

namespace debugsys {

// Nothing to open on the host: text goes to the existing standard output.
void OpenConsole() {}

void ConsoleWrite(std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushed on every write, so the echo is already out if the process stops right after.
  std::fflush(stdout);
}

std::string LogFileName() { return ProgramDir() + "/Debug.txt"; }

}  // namespace debugsys

namespace {
// struct tm counts years from 1900 and months from 0, hence the +1900 and +1; localtime_r fills
// the caller's struct rather than a shared one.
TDateTimeParts Parts(time_t t, int ms) {
  struct tm tm {};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
}
}  // namespace

TDateTimeParts LocalNow() {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  // Microseconds become milliseconds by integer division: 123456 µs gives 123.
  return Parts(tv.tv_sec, static_cast<int>(tv.tv_usec / 1000));
}

// The host has no version resource, so the header's Version stays empty.
std::string GetFileVersionText(const std::string&) { return std::string(); }

std::string GetFileTimeText(const std::string& fileName) {
  struct stat st {};
  if (stat(fileName.c_str(), &st) != 0) return std::string();
  // The modification time, with milliseconds set to 0; a failed stat gives empty text.
  return FormatFileTimeText(Parts(st.st_mtime, 0));
}

std::string GetOSVersionText() {
  const TOSVersion v = SystemVersion();
  // The host always reports itself under the NT tag.
  return FormatOSVersionText(TOSPlatform::NT, v.major, v.minor, v.build);
}

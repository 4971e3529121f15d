/*
 * Turns the system's version numbers into platform flags, worked out once and shared by the Is*
 * queries, and rewrites dotted version strings for display.
 */
#include "core/system/OSUtils.h"

#include <vector>

#include "core/text/Sjis.h"

TPlatformFlags PlatformFlagsFor(const TOSVersion& v) {
  TPlatformFlags f;
  f.nt = v.platformId == 2;
  // Any NT from 5.1 up: comparing the minor version alone would call 10.0 not XP.
  f.winXP = f.nt && (v.major > 5 || (v.major == 5 && v.minor >= 1));
  f.win2000 = f.nt && v.major == 5 && v.minor == 0;
  // Only the platform and the minor version are tested here; the major version plays no part.
  f.win95 = v.platformId == 1 && v.minor == 0;
  return f;
}

namespace {
const TPlatformFlags& Flags() {
  // A function-local static: SystemVersion runs on the first Is* call only, and every later call
  // reads the same flags.
  static const TPlatformFlags flags = PlatformFlagsFor(SystemVersion());
  return flags;
}
}  // namespace

bool IsNT() { return Flags().nt; }
bool IsWinXP() { return Flags().winXP; }
bool IsWin2000() { return Flags().win2000; }
bool IsWin95() { return Flags().win95; }

std::string FormatVersionString(std::string_view version) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Splits on every dot and keeps empty pieces, so '1..2' gives '1', '' and '2'.
  for (;;) {
    size_t dot = version.find('.', start);  // "." is never a trail byte
    parts.emplace_back(version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  // With no dot the input comes back unchanged; with two or three parts only 'a.b' is kept.
  if (parts.size() < 2) return std::string(version);
  std::string result = parts[0] + "." + parts[1];
  if (parts.size() < 4) return result;
  const std::string& c = parts[2];
  const char* suffix = c == "0" ? "a" : c == "1" ? "b" : c == "2" ? "rc" : c == "4" ? "r" : nullptr;
  if (!suffix) return result;
  std::string d = parts[3];
  // Cuts the last two characters, counted as Shift_JIS characters so a double-byte one is never
  // split: '312' gives '3' and '1500' gives '15'. A one-character fourth part stays whole.
  if (sjis::CharCount(d) >= 2) d.resize(sjis::PrevPos(d, sjis::PrevPos(d, d.size())));
  if (sjis::EqualsIgnoreCase(d, "0")) d.clear();
  return result + suffix + d;
}

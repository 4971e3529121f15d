// Case-insensitive text in the ANSI code page, as the Japanese locale folds it:
// ASCII letters and the double-byte Latin, Greek and Cyrillic letters. Shared
// by the string matcher and the romaji matcher.
// Pure logic: no Windows header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ansicase {

// The upper-cased character at byte i of s: a single byte, or a double-byte
// character as lead * 256 + trail. len receives its byte length (at least 1).
inline uint16_t UpperCharAt(std::string_view s, size_t i, size_t& len);
bool SameText(std::string_view a, std::string_view b);

}  // namespace ansicase

namespace ansicase {

// Byte-wise equality of two short texts without a library call.
inline bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

inline constexpr bool IsLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

inline uint16_t UpperDoubleByte(uint16_t c) {
  if (c >= 0x8281 && c <= 0x829A) return uint16_t(c - 0x21);  // full-width a-z
  if (c >= 0x83BF && c <= 0x83D6) return uint16_t(c - 0x20);  // Greek
  if (c >= 0x8470 && c <= 0x847E) return uint16_t(c - 0x30);  // Cyrillic а-н
  if (c >= 0x8480 && c <= 0x8491) return uint16_t(c - 0x31);  // Cyrillic о-я (0x847F is no character)
  return c;
}

inline uint16_t UpperCharAt(std::string_view s, size_t i, size_t& len) {
  unsigned char b = static_cast<unsigned char>(s[i]);
  if (IsLead(b) && i + 1 < s.size()) {
    len = 2;
    uint16_t c = uint16_t((b << 8) | static_cast<unsigned char>(s[i + 1]));
    return c >= 0x8281 && c <= 0x8491 ? UpperDoubleByte(c) : c;
  }
  len = 1;
  return (b >= 'a' && b <= 'z') ? uint16_t(b - 32) : b;
}

}  // namespace ansicase

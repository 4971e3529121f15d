/*
 * Compares two ANSI texts case-insensitively, one upper-cased character at a time, so a
 * double-byte character is never split.
 */
#include "completion/AnsiCase.h"

namespace ansicase {

bool SameText(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    size_t la, lb;
    if (UpperCharAt(a, i, la) != UpperCharAt(b, j, lb)) return false;
    i += la;
    j += lb;
  }
  return i == a.size() && j == b.size();
}

}  // namespace ansicase

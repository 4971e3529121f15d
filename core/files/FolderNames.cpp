/*
 * Lists a folder once and keeps its names upper-cased and sorted, so Has and AnyStartsWith answer
 * by binary search instead of a file-system call each. The constructor fills both vectors in one
 * pass, then sorts and de-duplicates them; IsPlainName tells callers which texts these answers
 * cover.
 */
#include "core/files/FolderNames.h"

#include <windows.h>

#include <algorithm>

#include "core/files/ForEachFile.h"
#include "core/text/Sjis.h"

namespace {

void SortUnique(std::vector<std::string>& v) {
  // std::unique only drops neighbouring duplicates, hence the sort first; a short name equal to
  // its long one ("A.TXT") stays once.
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}

}  // namespace

TFolderNames::TFolderNames(const std::string& folder) {
  std::string pattern = folder;
  // An empty folder gives the pattern "*", the current folder.
  if (!pattern.empty() && !sjis::EndsWithChar(pattern, '\\')) pattern += '\\';
  core::ForEachFile(pattern + "*", [&](const WIN32_FIND_DATAA& found) {
    long_.push_back(sjis::ToUpperAscii(found.cFileName));
    names_.push_back(long_.back());
    // The short name is added only when the system reports one, that is, when its first byte is
    // not zero.
    if (found.cAlternateFileName[0]) names_.push_back(sjis::ToUpperAscii(found.cAlternateFileName));
  });
  SortUnique(long_);
  SortUnique(names_);
}

bool TFolderNames::Has(std::string_view name) const {
  return std::binary_search(names_.begin(), names_.end(), sjis::ToUpperAscii(name));
}

bool TFolderNames::AnyStartsWith(std::string_view prefix) const {
  const std::string folded = sjis::ToUpperAscii(prefix);
  // The names starting with the prefix follow it directly in byte order.
  auto at = std::lower_bound(long_.begin(), long_.end(), folded);
  return at != long_.end() && sjis::StartsWith(*at, folded);
}

bool TFolderNames::IsPlainName(std::string_view text) {
  if (text.empty() || text.size() >= MAX_PATH) return false;
  if (sjis::EndsWithChar(text, '.') || sjis::EndsWithChar(text, ' ')) return false;
  for (char c : std::string_view("\\/:*?\"<>|"))
    if (sjis::FindChar(text, c) != sjis::npos) return false;
  return true;
}

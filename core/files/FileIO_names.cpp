// The naming of the temporary files of a safe save; shared by both backends.
#include "core/files/FileIO.h"

#include <cstdio>
#include <cstdlib>

#include "core/text/Sjis.h"

namespace fileio {

namespace {
constexpr char kTemporaryMark[] = ".~tmp";
}

std::string TemporaryName(const std::string& path, unsigned long pid) {
  return path + kTemporaryMark + std::to_string(pid);
}

bool IsTemporaryNameOf(const std::string& name, const std::string& path, unsigned long& pid) {
  const std::string prefix = path + kTemporaryMark;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string digits = name.substr(prefix.size());
  if (digits.size() > 10) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  pid = std::strtoul(digits.c_str(), nullptr, 10);
  return true;
}

}  // namespace fileio

namespace fileio {

std::string FolderLockName(const std::string& folder) {
  std::string key = sjis::ToUpperAscii(folder);
  for (size_t i = 0; i < key.size(); i = sjis::NextPos(key, i))
    if (key[i] == '/') key[i] = '\\';
  while (sjis::EndsWithChar(key, '\\')) key.pop_back();
  // A mutex name may not hold "\\"; a hash of the path keeps it short too.
  return "quorvane.folderlock." + HexFingerprint(key);
}

std::string HexFingerprint(std::string_view text) {
  unsigned long long h = 14695981039346656037ull;  // 64-bit FNV-1a
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", h);
  return hex;
}

std::string FolderLockFile(const std::string& folder) {
  return sjis::ExcludeTrailingPathDelimiter(folder) + "\\" + kFolderLockFileName;
}

}  // namespace fileio

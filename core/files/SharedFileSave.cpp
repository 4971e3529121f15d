#include "core/files/SharedFileSave.h"

#include <vector>

#include "core/files/FileIO.h"
#include "core/text/Sjis.h"

namespace sharedsave {

std::string NameKey(const std::string& line) {
  const size_t eq = line.find('=');
  return eq == std::string::npos ? line : line.substr(0, eq);
}

std::string FirstFieldKey(const std::string& line) { return line.substr(0, line.find('\t')); }

namespace {

std::vector<std::string> LinesOf(const TStringList& lines, const std::string& k, TLineKey key) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (sjis::EqualsIgnoreCase(key(line), k)) found.push_back(line);
  return found;
}

bool Contains(const std::vector<std::string>& keys, const std::string& k) {
  for (const std::string& known : keys)
    if (sjis::EqualsIgnoreCase(known, k)) return true;
  return false;
}

}  // namespace

TStringList MergeChanges(const TStringList& onDisk, const TStringList& loaded, const TStringList& mine, TLineKey key) {
  std::vector<std::string> seen;
  std::vector<std::string> changed;
  for (const TStringList* list : {&loaded, &mine})
    for (const std::string& line : *list) {
      const std::string k = key(line);
      if (Contains(seen, k)) continue;
      seen.push_back(k);
      if (LinesOf(loaded, k, key) != LinesOf(mine, k, key)) changed.push_back(k);
    }
  if (changed.empty()) return onDisk;

  TStringList merged;
  for (const std::string& line : onDisk)
    if (!Contains(changed, key(line))) merged.Add(line);
  // Each changed line goes after the line mine has before it, when the file
  // has that line too; the first ones go first.
  int at = 0;
  for (const std::string& line : mine) {
    if (Contains(changed, key(line))) {
      merged.Insert(at++, line);
      continue;
    }
    for (int i = 0; i < merged.Count(); ++i)
      if (merged[i] == line) {
        at = i + 1;
        break;
      }
  }
  return merged;
}

bool SaveChanges(const std::string& path, const std::string& loaded, const std::string& mine, TLineKey key,
                 std::string& written) {
  return SaveChanges(path, loaded, loaded, mine, key, written);
}

bool SaveChanges(const std::string& path, const std::string& asRead, const std::string& loaded,
                 const std::string& mine, TLineKey key, std::string& written) {
  std::string raw;
  const bool read = fileio::ReadWholeFile(path, raw);
  TStringList now, held, before, after;
  now.SetText(raw);
  held.SetText(asRead);
  // What is there but cannot be read cannot be kept either: the whole text goes.
  if (!read && fileio::FileExists(path)) now = held;
  if (now.GetText() == held.GetText()) {
    written = mine;
  } else {
    before.SetText(loaded);
    after.SetText(mine);
    written = MergeChanges(now, before, after, key).GetText();
  }
  if (read && written == raw) return true;
  return fileio::WriteFileReplacing(path, written);
}

}  // namespace sharedsave

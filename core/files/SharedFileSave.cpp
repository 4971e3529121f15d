#include "core/files/SharedFileSave.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/files/DataFolderHold.h"
#include "core/files/FileIO.h"
#include "core/text/Sjis.h"

namespace sharedsave {

std::string NameKey(const std::string& line) {
  const size_t eq = line.find('=');
  return eq == std::string::npos ? line : line.substr(0, eq);
}

std::string FirstFieldKey(const std::string& line) { return line.substr(0, line.find('\t')); }

std::string WholeLineKey(const std::string& line) { return line; }

namespace {

// Hash tables keep a merge of a long history linear.
using TKeySet = std::unordered_set<std::string>;

std::string Fold(TLineKey key, const std::string& line) { return sjis::ToUpperAscii(key(line)); }

// The lines of a text by key, and the keys in the order they first come.
struct TKeyedLines {
  std::vector<std::string> Keys;
  std::unordered_map<std::string, std::vector<std::string>> Lines;

  TKeyedLines(const TStringList& list, TLineKey key) {
    for (const std::string& line : list) {
      std::vector<std::string>& lines = Lines[Fold(key, line)];
      if (lines.empty()) Keys.push_back(Fold(key, line));
      lines.push_back(line);
    }
  }
  const std::vector<std::string>* Of(const std::string& k) const {
    const auto found = Lines.find(k);
    return found == Lines.end() ? nullptr : &found->second;
  }
};

bool SameLines(const std::vector<std::string>* a, const std::vector<std::string>* b) {
  if (!a || !b) return a == b;
  return *a == *b;
}

// Which of the places (each a key's index in loaded, in mine's order) keep
// their order: a longest increasing run, found by patience sorting. Among
// runs as long, it keeps the later of mine's keys, so that a key brought to
// the top of a list counts as the moved one.
std::vector<bool> InOrder(const std::vector<size_t>& places) {
  std::vector<size_t> tails;  // per run length, the index of the run's last place
  std::vector<size_t> before(places.size(), SIZE_MAX);
  for (size_t i = 0; i < places.size(); ++i) {
    const auto at = std::lower_bound(tails.begin(), tails.end(), places[i],
                                     [&](size_t tail, size_t place) { return places[tail] < place; });
    if (at != tails.begin()) before[i] = *(at - 1);
    if (at == tails.end()) tails.push_back(i);
    else *at = i;
  }
  std::vector<bool> kept(places.size(), false);
  for (size_t i = tails.empty() ? SIZE_MAX : tails.back(); i != SIZE_MAX; i = before[i]) kept[i] = true;
  return kept;
}

}  // namespace

TStringList MergeChanges(const TStringList& onDisk, const TStringList& loaded, const TStringList& mine, TLineKey key,
                         TOrder order) {
  const TKeyedLines was(loaded, key), is(mine, key);
  TKeySet changed, moved;
  for (const TKeyedLines* side : {&was, &is})
    for (const std::string& k : side->Keys)
      if (!SameLines(was.Of(k), is.Of(k))) changed.insert(k);
  if (order == TOrder::Counts) {
    std::unordered_map<std::string, size_t> place;
    for (size_t i = 0; i < was.Keys.size(); ++i) place.emplace(was.Keys[i], i);
    std::vector<std::string> both;
    std::vector<size_t> places;
    for (const std::string& k : is.Keys) {
      const auto found = place.find(k);
      if (found == place.end() || changed.count(k)) continue;
      both.push_back(k);
      places.push_back(found->second);
    }
    const std::vector<bool> kept = InOrder(places);
    for (size_t i = 0; i < both.size(); ++i)
      if (!kept[i]) moved.insert(both[i]);
  }
  if (changed.empty() && moved.empty()) return onDisk;

  // The file's lines that stay where they are, and those of the moved keys.
  std::vector<std::string> stay;
  std::unordered_map<std::string, std::vector<std::string>> movedLines;
  for (const std::string& line : onDisk) {
    const std::string k = Fold(key, line);
    if (changed.count(k)) continue;
    if (moved.count(k)) movedLines[k].push_back(line);
    else stay.push_back(line);
  }
  // Where a line of mine that stays is in the file: the same line, or else
  // the last line of its key (another program changed it).
  std::unordered_map<std::string, size_t> lineAt, keyAt;
  for (size_t i = 0; i < stay.size(); ++i) {
    lineAt.emplace(stay[i], i);
    keyAt[Fold(key, stay[i])] = i;
  }
  // Each changed or moved line goes after the line mine has before it, when
  // the file has that line too; the first ones go first.
  std::vector<std::vector<std::string>> after(stay.size() + 1);  // [0]: at the top
  size_t at = 0;
  for (const std::string& line : mine) {
    const std::string k = Fold(key, line);
    if (changed.count(k)) {
      after[at].push_back(line);
    } else if (moved.count(k)) {
      const auto found = movedLines.find(k);
      if (found == movedLines.end()) continue;  // placed already, or removed by another program
      after[at].insert(after[at].end(), found->second.begin(), found->second.end());
      movedLines.erase(found);
    } else if (const auto same = lineAt.find(line); same != lineAt.end()) {
      at = same->second + 1;
    } else if (const auto ofKey = keyAt.find(k); ofKey != keyAt.end()) {
      at = ofKey->second + 1;
    }
  }
  TStringList merged;
  for (size_t i = 0; i <= stay.size(); ++i) {
    if (i > 0) merged.Add(stay[i - 1]);
    for (const std::string& line : after[i]) merged.Add(line);
  }
  return merged;
}

bool SaveChanges(const std::string& path, const std::string& loaded, const std::string& mine, TLineKey key,
                 std::string& written) {
  return SaveChanges(path, loaded, loaded, mine, key, written);
}

bool SaveChanges(const std::string& path, const std::string& asRead, const std::string& loaded,
                 const std::string& mine, TLineKey key, std::string& written, TOrder order, int maxLines) {
  // Another program's save between this read and this write would be lost.
  fileio::TDataFolderHold hold(sjis::ExtractFilePath(path));
  if (!hold.Held()) return false;
  std::string onDisk;
  return !PlanChanges(path, asRead, loaded, mine, key, written, onDisk, order, maxLines) ||
         fileio::WriteFileReplacing(path, written);
}

bool PlanChanges(const std::string& path, const std::string& asRead, const std::string& loaded,
                 const std::string& mine, TLineKey key, std::string& written, std::string& onDisk, TOrder order,
                 int maxLines) {
  std::string raw;
  const bool read = fileio::ReadWholeFile(path, raw);
  TStringList now, held, before, after;
  now.SetText(raw);
  held.SetText(asRead);
  // What is there but cannot be read cannot be kept either, and a missing
  // file holds nothing to keep: the whole text goes.
  if (!read) now = held;
  TStringList result;
  if (now.GetText() == held.GetText()) {
    result.SetText(mine);
  } else {
    before.SetText(loaded);
    after.SetText(mine);
    result = MergeChanges(now, before, after, key, order);
  }
  while (maxLines >= 0 && result.Count() > maxLines) result.Delete(result.Count() - 1);
  written = result.GetText();
  onDisk = raw;
  return !read || written != raw;
}

}  // namespace sharedsave

#include "core/keywords/KeyWordMerge.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/files/SharedFileSave.h"
#include "core/text/Sjis.h"

namespace kwmerge {

namespace {

// Names are one name whatever their case.
std::string Key(std::string_view name) { return sjis::ToUpperAscii(name); }

// The items of a list by name.
class TNameIndex {
 public:
  explicit TNameIndex(const TKeyWordGroupList* list) {
    if (!list) return;
    at_.reserve(list->Items.size());
    for (size_t i = 0; i < list->Items.size(); ++i) at_.emplace(Key(list->Items[i].Name), static_cast<int>(i));
  }
  int Find(std::string_view name) const {
    auto it = at_.find(Key(name));
    return it == at_.end() ? -1 : it->second;
  }

 private:
  std::unordered_map<std::string, int> at_;
};

const TStringList& LinesOf(const TKeyWordEntry& e) {
  static const TStringList none;
  return e.Data ? e.Data->Lines : none;
}

// What an entry of mine is to the group being merged.
enum class TKind {
  Same,     // an item of the group's file: now's item SameAt
  MovedIn,  // an item of another group's file, moved here
  Made,     // made here
  Gone,     // its item is in no file any more: another program removed it
};

}  // namespace

TStringList MergeLines(const TStringList& theirs, const TStringList& base, const TStringList& mine) {
  if (mine == base) return theirs;
  if (theirs == base) return mine;
  return sharedsave::MergeChanges(theirs, base, mine, sharedsave::NameKey);
}

std::vector<TMergedItem> MergeGroup(const TKeyWordGroupList& mine, const std::optional<std::string>& origin,
                                    const TKeyWordGroupList& now, TGroupFiles& files) {
  const TKeyWordGroupList* base = origin ? files.Base(*origin) : nullptr;
  const TNameIndex nowIndex(&now), baseIndex(base);
  const int n = now.Count();
  const int m = mine.Count();
  auto fromHere = [&](const TKeyWordEntry& e) {
    return e.Origin && origin && sjis::EqualsIgnoreCase(e.Origin->Group, *origin);
  };

  // Which item of the files each entry of mine is.
  std::vector<TKind> kind(static_cast<size_t>(m), TKind::Gone);
  std::vector<int> sameAt(static_cast<size_t>(m), -1);
  std::vector<TStringList> lines(static_cast<size_t>(m));
  std::vector<int> claimedBy(static_cast<size_t>(n), -1);
  std::unordered_set<std::string> kept;  // base names that mine still has here
  // The other groups that items were moved in from: now and base by name.
  struct TSource {
    const TKeyWordGroupList* Now;
    const TKeyWordGroupList* Base;
    TNameIndex NowIndex, BaseIndex;
  };
  std::unordered_map<std::string, TSource> sources;
  for (int i = 0; i < m; ++i) {
    const TKeyWordEntry& e = mine.Items[static_cast<size_t>(i)];
    if (fromHere(e)) kept.insert(Key(e.Origin->Name));
    if (!e.Data) continue;  // never written
    if (fromHere(e)) {
      const int j = nowIndex.Find(e.Origin->Name);
      if (j < 0 || claimedBy[static_cast<size_t>(j)] >= 0) continue;
      claimedBy[static_cast<size_t>(j)] = i;
      kind[static_cast<size_t>(i)] = TKind::Same;
      sameAt[static_cast<size_t>(i)] = j;
      const TKeyWordEntry& theirs = now.Items[static_cast<size_t>(j)];
      const int b = baseIndex.Find(e.Origin->Name);
      lines[static_cast<size_t>(i)] = MergeLines(
          LinesOf(theirs), b < 0 ? LinesOf(theirs) : LinesOf(base->Items[static_cast<size_t>(b)]), LinesOf(e));
    } else if (e.Origin) {
      auto it = sources.find(Key(e.Origin->Group));
      if (it == sources.end()) {
        const TKeyWordGroupList* sourceNow = files.Now(e.Origin->Group);
        const TKeyWordGroupList* sourceBase = files.Base(e.Origin->Group);
        it = sources.emplace(Key(e.Origin->Group),
                             TSource{sourceNow, sourceBase, TNameIndex(sourceNow), TNameIndex(sourceBase)}).first;
      }
      const TSource& source = it->second;
      const int j = source.NowIndex.Find(e.Origin->Name);
      if (j < 0) continue;
      const TKeyWordEntry& theirs = source.Now->Items[static_cast<size_t>(j)];
      const int b = source.BaseIndex.Find(e.Origin->Name);
      kind[static_cast<size_t>(i)] = TKind::MovedIn;
      lines[static_cast<size_t>(i)] = MergeLines(
          LinesOf(theirs), b < 0 ? LinesOf(theirs) : LinesOf(source.Base->Items[static_cast<size_t>(b)]), LinesOf(e));
    } else {
      kind[static_cast<size_t>(i)] = TKind::Made;
      lines[static_cast<size_t>(i)] = LinesOf(e);
    }
  }

  // Items of the file that mine removed (or moved away), and items that an
  // item of mine takes the name of, drop out.
  std::vector<bool> dropped(static_cast<size_t>(n), false);
  if (base)
    for (const TKeyWordEntry& b : base->Items) {
      if (kept.count(Key(b.Name))) continue;
      const int j = nowIndex.Find(b.Name);
      if (j >= 0 && claimedBy[static_cast<size_t>(j)] < 0) dropped[static_cast<size_t>(j)] = true;
    }
  std::vector<std::string> names(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    if (kind[static_cast<size_t>(i)] == TKind::Gone) continue;
    const TKeyWordEntry& e = mine.Items[static_cast<size_t>(i)];
    // A name mine did not change keeps the spelling the file has now.
    const bool renamed = !e.Origin || e.Name != e.Origin->Name;
    names[static_cast<size_t>(i)] =
        kind[static_cast<size_t>(i)] == TKind::Same && !renamed ? now.Items[static_cast<size_t>(sameAt[static_cast<size_t>(i)])].Name
                                                                 : e.Name;
    const int j = nowIndex.Find(names[static_cast<size_t>(i)]);
    if (j >= 0 && claimedBy[static_cast<size_t>(j)] < 0) dropped[static_cast<size_t>(j)] = true;
  }

  // The order: the file's, with every entry that mine placed right after the
  // item it follows in mine (its chain of placed followers after it).
  auto placed = [&](int i) {
    return kind[static_cast<size_t>(i)] != TKind::Same || mine.Items[static_cast<size_t>(i)].Placed;
  };
  const int front = -1;
  auto nodeOfMine = [&](int i) { return placed(i) ? n + i : sameAt[static_cast<size_t>(i)]; };
  std::unordered_map<int, std::vector<int>> followers;
  int previous = front;
  for (int i = 0; i < m; ++i) {
    if (kind[static_cast<size_t>(i)] == TKind::Gone) continue;
    if (placed(i)) followers[previous].push_back(n + i);
    previous = nodeOfMine(i);
  }

  std::vector<TMergedItem> out;
  out.reserve(static_cast<size_t>(n + m));
  auto emitOne = [&](int node) {
    TMergedItem item;
    int i = node >= n ? node - n : claimedBy[static_cast<size_t>(node)];
    if (i >= 0) {
      const TKeyWordEntry& e = mine.Items[static_cast<size_t>(i)];
      item.Name = names[static_cast<size_t>(i)];
      item.Lines = std::move(lines[static_cast<size_t>(i)]);
      item.Mine = i;
      item.Placed = placed(i);
      if (kind[static_cast<size_t>(i)] == TKind::Same)
        item.Origin = TKeyWordOrigin{*origin, now.Items[static_cast<size_t>(sameAt[static_cast<size_t>(i)])].Name};
      else if (kind[static_cast<size_t>(i)] == TKind::MovedIn)
        item.Origin = e.Origin;
    } else {
      const TKeyWordEntry& theirs = now.Items[static_cast<size_t>(node)];
      item.Name = theirs.Name;
      item.Lines = LinesOf(theirs);
      if (origin) item.Origin = TKeyWordOrigin{*origin, theirs.Name};
    }
    out.push_back(std::move(item));
  };
  // Depth first without recursion: a sorted group is one long chain.
  auto emit = [&](int node) {
    std::vector<int> stack{node};
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      if (at != front) emitOne(at);
      auto it = followers.find(at);
      if (it != followers.end()) stack.insert(stack.end(), it->second.rbegin(), it->second.rend());
    }
  };
  emit(front);
  for (int j = 0; j < n; ++j) {
    if (dropped[static_cast<size_t>(j)]) continue;
    const int i = claimedBy[static_cast<size_t>(j)];
    if (i >= 0 && placed(i)) continue;  // it stands where mine put it
    emit(j);
  }
  return out;
}

namespace {

// An entry's key: its identifier (the text before "="), the whole line for a
// line that is no entry.
std::string IdKey(const std::string& line) { return sharedsave::NameKey(line); }

std::unordered_map<std::string, const std::string*> ByKey(const TStringList& lines) {
  std::unordered_map<std::string, const std::string*> map;
  for (const std::string& line : lines) map.emplace(IdKey(line), &line);
  return map;
}

}  // namespace

TStringList MergeIdList(const TStringList& theirs, const TStringList& base, const TStringList& mine, int theirsLast,
                        int mineLast, int& lastId) {
  const auto baseByKey = ByKey(base), mineByKey = ByKey(mine);
  std::unordered_map<std::string, const std::string*> changed;  // key -> mine's line, nullptr when removed
  for (const auto& [key, line] : baseByKey) {
    auto it = mineByKey.find(key);
    if (it == mineByKey.end()) changed.emplace(key, nullptr);
    else if (*it->second != *line) changed.emplace(key, it->second);
  }
  TStringList out;
  std::unordered_set<std::string> present;
  for (const std::string& line : theirs) {
    const std::string key = IdKey(line);
    if (!present.insert(key).second) continue;
    auto it = changed.find(key);
    if (it == changed.end()) out.Add(line);
    else if (it->second) out.Add(*it->second);
  }
  // Entries mine made since base (an identifier issued without the lock).
  for (const std::string& line : mine) {
    const std::string key = IdKey(line);
    if (baseByKey.count(key) || !present.insert(key).second) continue;
    out.Add(line);
  }
  lastId = std::max({theirsLast, mineLast, -1});
  for (const std::string& line : out) {
    int id;
    std::string path;
    if (kwfile::SplitIdEntry(line, id, path)) lastId = std::max(lastId, id);
  }
  return out;
}

}  // namespace kwmerge

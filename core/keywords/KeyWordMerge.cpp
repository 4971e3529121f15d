#include "core/keywords/KeyWordMerge.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/files/SharedFileSave.h"
#include "core/text/Sjis.h"

namespace kwmerge {

namespace {

using kwfile::TGroupText;

const TStringList& LinesOf(const TKeyWordEntry& e) {
  static const TStringList none;
  return e.Data ? e.Data->Lines : none;
}

// What an entry of mine is to the group being merged.
enum class TKind {
  Same,     // an item of the group's file: now's line At
  MovedIn,  // an item of another group's file (Source, its line At), moved here
  Made,     // made here
  Gone,     // its item is in no file any more: another program removed it
};

// Finds the lines of mine's items in now, mostly in order: an item is
// looked for where the one before it was found, then a few lines around,
// and only then among all names.
class TAligner {
 public:
  TAligner(const TGroupText& now, const std::vector<int>& claimedBy) : now_(now), claimedBy_(claimedBy) {}
  int Find(const std::string& name, bool inOrder) {
    const int n = now_.Count();
    while (next_ < n && claimedBy_[static_cast<size_t>(next_)] >= 0) ++next_;
    auto fits = [&](int j) {
      if (j < 0 || j >= n || claimedBy_[static_cast<size_t>(j)] >= 0) return false;
      const std::string_view there = now_.Name(j);
      return there == name || sjis::EqualsIgnoreCase(there, name);
    };
    int found = fits(next_) ? next_ : -1;
    for (int d = 1; found < 0 && d <= kNear; ++d) {
      if (fits(next_ + d)) found = next_ + d;
      else if (fits(next_ - d)) found = next_ - d;
    }
    if (found < 0) {
      const int j = now_.Find(name);
      if (j >= 0 && claimedBy_[static_cast<size_t>(j)] < 0) found = j;
    }
    if (inOrder && found >= next_) next_ = found + 1;
    return found;
  }

 private:
  static constexpr int kNear = 8;
  const TGroupText& now_;
  const std::vector<int>& claimedBy_;
  int next_ = 0;
};

}  // namespace

TStringList MergeLines(const TStringList& theirs, const TStringList& base, const TStringList& mine) {
  if (mine == base) return theirs;
  if (theirs == base) return mine;
  return sharedsave::MergeChanges(theirs, base, mine, sharedsave::NameKey);
}

std::vector<unsigned long long> DataHashes(const TKeyWordGroupList& list) {
  std::vector<unsigned long long> hashes;
  hashes.reserve(list.Items.size());
  for (const TKeyWordEntry& e : list.Items) hashes.push_back(e.Data.Hash());
  return hashes;
}

namespace {

// Where the data of an item of mine that is line j of file comes from: the
// file's line when mine did not change it, mine's when the file's line is
// still the one mine read (sameLine: known to be), else both merged key by key.
void TakeDataFrom(TMergedItem& item, const TKeyWordEntry& e, unsigned long long ours, const TGroupText& file, int j,
                  bool sameLine, TGroupFiles& files) {
  const TKeyWordOrigin& was = *e.Origin;
  item.Text = &file;
  item.Line = j;
  item.FileLine = sameLine ? was.Line : kwfile::LineHash(file.Line(j));
  item.FileData = was.Data;
  const bool mineChanged = ours != was.Data;
  const bool theirsChanged = item.FileLine != was.Line;
  if (theirsChanged) item.FileData = 0;
  if (!mineChanged && !item.MineName) {
    item.Data = TMergedItem::TData::File;
    item.EndData = item.FileData;
  } else if (!mineChanged) {
    item.Data = TMergedItem::TData::Lines;
    item.Lines = file.Data(j);
    item.FileData = item.EndData = kwfile::DataHash(item.Lines);
  } else if (!theirsChanged) {
    item.Data = TMergedItem::TData::Mine;
    item.EndData = ours;
  } else {
    const TStringList theirs = file.Data(j);
    const TGroupText* base = files.Base(was.Group);
    const int b = base ? base->Find(was.Name) : -1;
    item.Data = TMergedItem::TData::Lines;
    item.Lines = MergeLines(theirs, b < 0 ? theirs : base->Data(b), LinesOf(e));
    item.FileData = kwfile::DataHash(theirs);
  }
}

}  // namespace

std::vector<TMergedItem> MergeGroup(const TKeyWordGroupList& mine, const std::optional<std::string>& origin,
                                    const TGroupText& now, TGroupFiles& files,
                                    const std::vector<unsigned long long>* mineData, std::vector<TMergedItem> room) {
  const int n = now.Count();
  const int m = mine.Count();
  std::vector<unsigned long long> ownData;
  if (!mineData) {
    ownData = DataHashes(mine);
    mineData = &ownData;
  }
  auto entry = [&](int i) -> const TKeyWordEntry& { return mine.Items[static_cast<size_t>(i)]; };
  auto ofHere = [&](const TKeyWordEntry& e) {
    const std::string& group = e.Origin->Group;
    return group == *origin || sjis::EqualsIgnoreCase(group, *origin);
  };
  // Nobody else wrote the file: every line is as this program read or wrote it.
  const bool nowIsBase = origin && files.NowIsBase(*origin);
  // A line that is the base's own line at its place is as this program read or wrote it.
  const bool cutOnBase = origin && !nowIsBase && files.NowCutOnBase(*origin);
  auto asBase = [&](int j) { return nowIsBase || (cutOnBase && now.BaseLine(j) == j); };

  // The common case: every entry is the item of the file's line at its own
  // place, under the name it had there, and nothing was removed here (the
  // base holds as many). Each entry then is its line, as the aligner below
  // would find, and the file's order is the order.
  bool inPlace = origin && m == n && files.BaseCount(*origin) == n;
  for (int i = 0; inPlace && i < m; ++i) {
    const TKeyWordEntry& e = entry(i);
    inPlace = e.Data && e.Origin && !e.Placed && e.Name == e.Origin->Name && now.Name(i) == e.Origin->Name && ofHere(e);
  }
  if (inPlace) {
    std::vector<TMergedItem> out = std::move(room);
    out.clear();
    out.resize(static_cast<size_t>(m));
    for (int i = 0; i < m; ++i) {
      TMergedItem& item = out[static_cast<size_t>(i)];
      item.Mine = i;
      TakeDataFrom(item, entry(i), (*mineData)[static_cast<size_t>(i)], now, i, asBase(i), files);
    }
    return out;
  }

  // Which item of the files each entry of mine is.
  std::vector<TKind> kind(static_cast<size_t>(m), TKind::Gone);
  std::vector<int> at(static_cast<size_t>(m), -1);
  std::vector<const TGroupText*> source(static_cast<size_t>(m), nullptr);
  std::vector<int> claimedBy(static_cast<size_t>(n), -1);
  std::vector<char> here(static_cast<size_t>(m), 0);
  int fromHereCount = 0;
  for (int i = 0; i < m; ++i) {
    const TKeyWordEntry& e = entry(i);
    if (!e.Origin || !origin || !ofHere(e)) continue;
    here[static_cast<size_t>(i)] = 1;
    ++fromHereCount;
  }
  auto fromHere = [&](int i) { return here[static_cast<size_t>(i)] != 0; };
  TAligner aligner(now, claimedBy);
  for (int i = 0; i < m; ++i) {
    const TKeyWordEntry& e = entry(i);
    if (!e.Data) continue;  // never written
    if (fromHere(i)) {
      const int j = aligner.Find(e.Origin->Name, !e.Placed);
      if (j < 0) continue;
      claimedBy[static_cast<size_t>(j)] = i;
      kind[static_cast<size_t>(i)] = TKind::Same;
      at[static_cast<size_t>(i)] = j;
      source[static_cast<size_t>(i)] = &now;
    } else if (e.Origin) {
      const TGroupText* from = files.Now(e.Origin->Group);
      const int j = from ? from->Find(e.Origin->Name) : -1;
      if (j < 0) continue;
      kind[static_cast<size_t>(i)] = TKind::MovedIn;
      at[static_cast<size_t>(i)] = j;
      source[static_cast<size_t>(i)] = from;
    } else {
      kind[static_cast<size_t>(i)] = TKind::Made;
    }
  }

  // Items of the file that mine removed (or moved away) drop out. Every
  // origin from here is an item of the base, so equal counts mean none.
  std::vector<bool> dropped(static_cast<size_t>(n), false);
  if (origin && fromHereCount != files.BaseCount(*origin)) {
    std::unordered_set<std::string> kept;
    for (int i = 0; i < m; ++i)
      if (fromHere(i)) kept.insert(sjis::ToUpperAscii(entry(i).Origin->Name));
    if (const TGroupText* base = files.Base(*origin))
      for (int b = 0; b < base->Count(); ++b) {
        if (kept.count(sjis::ToUpperAscii(base->Name(b)))) continue;
        const int j = now.Find(base->Name(b));
        if (j >= 0 && claimedBy[static_cast<size_t>(j)] < 0) dropped[static_cast<size_t>(j)] = true;
      }
  }

  // An item of the file that an item of mine takes the name of drops out. A
  // name mine did not change keeps the spelling the file has now.
  auto kindOf = [&](int i) { return kind[static_cast<size_t>(i)]; };
  auto mineName = [&](int i) {
    const TKeyWordEntry& e = entry(i);
    return kindOf(i) != TKind::Same || e.Name != e.Origin->Name;
  };
  auto placed = [&](int i) { return kindOf(i) != TKind::Same || entry(i).Placed; };
  int extra = 0;
  for (int i = 0; i < m; ++i) {
    if (kindOf(i) == TKind::Gone || !mineName(i)) continue;
    ++extra;
    const int j = now.Find(entry(i).Name);
    if (j >= 0 && claimedBy[static_cast<size_t>(j)] < 0) dropped[static_cast<size_t>(j)] = true;
  }

  // An item of mine: where its data comes from.
  auto describe = [&](int i) {
    const unsigned long long ours = (*mineData)[static_cast<size_t>(i)];
    TMergedItem item;
    item.Mine = i;
    item.Placed = placed(i);
    item.MineName = mineName(i);
    if (kindOf(i) == TKind::Made) {
      item.Data = TMergedItem::TData::Mine;
      item.EndData = ours;
    } else {
      const TGroupText& file = *source[static_cast<size_t>(i)];
      const int j = at[static_cast<size_t>(i)];
      TakeDataFrom(item, entry(i), ours, file, j, &file == &now && asBase(j), files);
    }
    return item;
  };

  // The order: the file's, with every entry that mine placed right after the
  // item it follows in mine (its chain of placed followers after it).
  const int front = -1;
  std::unordered_map<int, std::vector<int>> followers;
  int previous = front;
  for (int i = 0; i < m; ++i) {
    if (kindOf(i) == TKind::Gone) continue;
    if (placed(i)) followers[previous].push_back(n + i);
    previous = placed(i) ? n + i : at[static_cast<size_t>(i)];
  }

  std::vector<TMergedItem> out = std::move(room);
  out.clear();
  out.reserve(static_cast<size_t>(n + extra));
  auto emitOne = [&](int node) {
    const int i = node >= n ? node - n : claimedBy[static_cast<size_t>(node)];
    if (i >= 0) {
      out.push_back(describe(i));
      return;
    }
    TMergedItem item;
    item.Text = &now;
    item.Line = node;
    item.FileLine = kwfile::LineHash(now.Line(node));
    out.push_back(std::move(item));
  };
  // Depth first without recursion: a sorted group is one long chain.
  std::vector<int> stack;
  auto emit = [&](int node) {
    if (followers.empty()) {
      if (node != front) emitOne(node);
      return;
    }
    stack.assign(1, node);
    while (!stack.empty()) {
      const int top = stack.back();
      stack.pop_back();
      if (top != front) emitOne(top);
      auto it = followers.find(top);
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

std::string_view NameOf(const TMergedItem& item, const TKeyWordGroupList& mine) {
  return item.MineName ? std::string_view(mine.Items[static_cast<size_t>(item.Mine)].Name) : item.Text->Name(item.Line);
}

TStringList DataOf(const TMergedItem& item, const TKeyWordGroupList& mine) {
  switch (item.Data) {
    case TMergedItem::TData::Mine: return LinesOf(mine.Items[static_cast<size_t>(item.Mine)]);
    case TMergedItem::TData::Lines: return item.Lines;
    case TMergedItem::TData::File: break;
  }
  return item.Text->Data(item.Line);
}

std::string BuildText(const std::vector<TMergedItem>& items, const TKeyWordGroupList& mine,
                      std::vector<unsigned long long>* lineHashes, std::vector<std::pair<size_t, size_t>>* lines,
                      std::string room, std::vector<std::pair<size_t, size_t>>* names) {
  std::string r = std::move(room);
  r.clear();
  size_t size = 0;
  for (const TMergedItem& item : items) size += (item.Text ? item.Text->Line(item.Line).size() : 64) + 2;
  if (r.capacity() < size) r.reserve(size + size / 8);
  if (lineHashes) lineHashes->clear();
  if (lines) {
    lines->clear();
    lines->reserve(items.size());
  }
  if (names) {
    names->clear();
    names->reserve(items.size());
  }
  for (size_t k = 0; k < items.size();) {
    const TMergedItem& item = items[k];
    const size_t start = r.size();
    switch (item.Data) {
      case TMergedItem::TData::File: {
        // A run of the file's lines that follow one another there goes in one piece.
        const std::string_view line = item.Text->Line(item.Line);
        const char* end = line.data() + line.size();
        size_t last = k;
        while (last + 1 < items.size()) {
          const TMergedItem& next = items[last + 1];
          if (next.Data != TMergedItem::TData::File || next.Text != item.Text || next.Line != items[last].Line + 1)
            break;
          const std::string_view nextLine = item.Text->Line(next.Line);
          if (nextLine.data() != end + 2 || end[0] != '\r' || end[1] != '\n') break;
          end = nextLine.data() + nextLine.size();
          ++last;
        }
        r.append(line.data(), static_cast<size_t>(end - line.data()));
        r += "\r\n";
        if (lineHashes)
          for (size_t h = k; h <= last; ++h) lineHashes->push_back(items[h].FileLine);
        // The file's lines hold no line break, and lie here as they lay there.
        // So do their names, but those a file unquoted.
        if (lines)
          for (size_t h = k; h <= last; ++h) {
            const std::string_view there = item.Text->Line(items[h].Line);
            const size_t at = start + static_cast<size_t>(there.data() - line.data());
            lines->emplace_back(at, there.size());
            if (!names) continue;
            const std::string_view name = item.Text->Name(items[h].Line);
            const bool inLine = name.data() >= there.data() && name.data() + name.size() <= there.data() + there.size();
            names->push_back(inLine ? std::pair{at + static_cast<size_t>(name.data() - there.data()), name.size()}
                                    : kwfile::TGroupText::kNameUnknown);
          }
        k = last + 1;
        continue;
      }
      case TMergedItem::TData::Lines: kwfile::AppendItemLine(r, NameOf(item, mine), item.Lines); break;
      case TMergedItem::TData::Mine:
        kwfile::AppendItemLine(r, NameOf(item, mine), LinesOf(mine.Items[static_cast<size_t>(item.Mine)]));
        break;
    }
    if (lineHashes) lineHashes->push_back(kwfile::LineHash(std::string_view(r).substr(start)));
    // A value with a line break in it reads back as several lines.
    if (lines) {
      const size_t cut = lines->size();
      kwfile::CutLines(r, start, r.size(), *lines);
      if (names) names->resize(names->size() + lines->size() - cut, kwfile::TGroupText::kNameUnknown);
    }
    r += "\r\n";
    ++k;
  }
  return r;
}

void FollowText(TKeyWordGroupList& list, const std::shared_ptr<const TGroupText>& text) {
  if (!text) return;
  // Each item with data is one line of the file, unless a value of it held a
  // line break: from there on the lines do not read the same and stay put.
  int line = 0;
  for (TKeyWordEntry& e : list.Items) {
    if (!e.Data) continue;
    if (!e.Data.Parsed()) e.Data.Follow(text, line);
    ++line;
  }
}

void ReadGroup(const std::shared_ptr<const TGroupText>& text, const std::string& groupPath, TKeyWordGroupList& out) {
  out.Items.reserve(out.Items.size() + static_cast<size_t>(text->Count()));
  for (int i = 0; i < text->Count(); ++i) {
    TKeyWordEntry e;
    e.Name = std::string(text->Name(i));
    e.Data = TItemData(text, i);
    e.Origin = TKeyWordOrigin{groupPath, e.Name, kwfile::LineHash(text->Line(i)), e.Data.Hash()};
    out.Items.push_back(std::move(e));
  }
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

// The keyword store's read side: reading a group and IDList.txt into the
// cache, and what the cache keeps of the files as read (their bases). The
// save side, with everything that meets other programs' saves (their cut
// ones ended, a refresh, the issue of an identifier), is KeyWordSave.cpp.
#include "core/keywords/KeyWordX.h"
#include "core/keywords/KeyWordXParts.h"

#include <algorithm>
#include <utility>

#include "core/files/FileCommit.h"
#include "core/files/FileIO.h"
#include "core/log/Debug_Unit.h"
#include "core/text/Sjis.h"

using namespace keyword_x;

namespace {

// The path after a rename of old to renamed (none: removed) when the rename
// takes it along: it is old or lies below it.
std::optional<std::string> AfterRename(const std::string& path, const std::string& old, const std::string& renamed) {
  if (!sjis::EqualsIgnoreCase(path, old) && !sjis::StartsWithIgnoreCase(path, old + "/")) return path;
  if (renamed.empty()) return std::nullopt;
  return renamed + path.substr(old.size());
}

}  // namespace

namespace keyword_x {

std::string PathKey(std::string_view path) { return sjis::ToUpperAscii(path); }

EKeyWordStoreError ReadError(const std::string& fileName) {
  return EKeyWordStoreError("ファイル:" + fileName + "読み込みに失敗しました。\r\n" +
                            "ファイルが読み取り可能かどうかチェックしてください。");
}

void FollowRenames(TStringList& entries, const TStringList& base, const TStringList& mine,
                   const std::vector<std::pair<std::string, std::string>>& renames) {
  if (renames.empty()) return;
  for (int i = entries.Count() - 1; i >= 0; --i) {
    const std::string key = entries.Name(i);
    if (base.IndexOfName(key) >= 0 || mine.IndexOfName(key) >= 0) continue;
    std::optional<std::string> path = entries.ValueFromIndex(i);
    for (const auto& [old, renamed] : renames)
      if (path) path = AfterRename(*path, old, renamed);
    if (!path) entries.Delete(i);
    else if (*path != entries.ValueFromIndex(i)) entries[i] = key + "=" + *path;
  }
}

}  // namespace keyword_x

std::string TKeyWordManager::DataFolder() const {
  return sjis::ExtractFilePath(WithoutTrailingBackslash(itemsFolder_));
}

std::string TKeyWordManager::GroupFile(const std::string& groupPath) const {
  return kwfile::GroupFileName(itemsFolder_, groupPath);
}

const TKeyWordManager::GroupBase* TKeyWordManager::BaseOf(const std::string& groupPath) const {
  auto it = bases_.find(PathKey(groupPath));
  return it == bases_.end() ? nullptr : &it->second;
}

void TKeyWordManager::Retire(std::unique_ptr<TStringIni> data) {
  if (data) retired_.push_back(std::move(data));
}

void TKeyWordManager::NoteLostEdit(const std::string& groupPath, const TKeyWordEntry& e) {
  if (!e.Data) return;  // never written: nothing of the user's
  const bool edited =
      !e.Origin || e.Placed || e.Name != e.Origin->Name || e.Data.Hash() != e.Origin->Data;
  if (edited) lostEdits_.push_back(groupPath.empty() ? e.Name : groupPath + "/" + e.Name);
}

std::vector<std::string> TKeyWordManager::TakeLostEdits() { return std::exchange(lostEdits_, {}); }

void TKeyWordManager::NoteChangedGroup(const std::string& groupPath) {
  if (NoteChangedGroups) changedGroups_.push_back(groupPath);
}

std::vector<std::string> TKeyWordManager::TakeChangedGroups() { return std::exchange(changedGroups_, {}); }

void TKeyWordManager::RetireGroup(CachedGroup& group) {
  for (TKeyWordEntry& e : group.List->Items) Retire(std::move(e.Data));
  group.List->Items.clear();
}

TKeyWordGroupList* TKeyWordManager::GetFolderList(const std::string& groupPath) {
  if (TKeyWordGroupList* l = CachedList(groupPath)) return l;
  // A group queued for deletion has moved or gone; its old file must not come
  // back as if it were still the group.
  if (deleteList_.IndexOf(groupPath) >= 0) return nullptr;
  std::string fileName = GroupFile(groupPath);
  // A file a cut save makes may stand only beside its name until the save is ended.
  const bool cut = cutWaits_.State == fileio::TCutCommit::Left || (!opened_ && fileio::FileExists(JournalFile()));
  if (!cut && !fileio::FileExists(fileName)) return nullptr;
  if (!watch_) watch_ = std::make_unique<fileio::TFolderWatch>(itemsFolder_);
  OpenFolder();
  // While a cut save waits, its files read as the save has them.
  const std::string readFrom = ReadPathOf(fileName);
  if (readFrom.empty() || !fileio::FileExists(readFrom)) return nullptr;
  folderSeen_ = true;
  DebugOut().Write("TKeyWordManager.LoadingFile... " + fileName).WriteLn();
  GroupBase base;
  base.Stamp = fileio::FileStampOf(fileName);
  std::string raw;
  if (!fileio::ReadWholeFile(readFrom, raw)) throw ReadError(fileName);
  base.Text = std::make_shared<kwfile::TGroupText>(std::move(raw));
  auto list = std::make_unique<TKeyWordGroupList>();
  kwmerge::ReadGroup(base.Text, groupPath, *list);
  base.Count = base.Text->Count();
  bases_[PathKey(groupPath)] = std::move(base);
  cache_.push_back(CachedGroup{groupPath, std::move(list), groupPath});
  return cache_.back().List.get();
}

bool TKeyWordManager::Unchanged(const CachedGroup& group, const std::vector<unsigned long long>& data) const {
  if (!group.Origin || group.Path != *group.Origin) return false;
  const GroupBase* base = BaseOf(*group.Origin);
  if (!base || base->Count != group.List->Count()) return false;
  for (size_t i = 0; i < group.List->Items.size(); ++i) {
    const TKeyWordEntry& e = group.List->Items[i];
    if (!e.Data || !e.Origin || e.Placed || e.Name != e.Origin->Name || data[i] != e.Origin->Data ||
        !sjis::EqualsIgnoreCase(e.Origin->Group, *group.Origin))
      return false;
  }
  return true;
}

void TKeyWordManager::TakeItems(CachedGroup& group, std::vector<kwmerge::TMergedItem>& items,
                                const std::vector<unsigned long long>* written) {
  TKeyWordGroupList& list = *group.List;
  auto take = [&](kwmerge::TMergedItem& item, TKeyWordEntry& e, size_t k) {
    if (!item.MineName && e.Name != item.Text->Name(item.Line)) e.Name = std::string(item.Text->Name(item.Line));
    if (!e.Data) e.Data = std::make_unique<TStringIni>();
    // The file's line is the item's data unless it is still the line this store read.
    const bool fromFile = item.Data == kwmerge::TMergedItem::TData::File &&
                          (item.Mine < 0 || !e.Origin || e.Origin->Line != item.FileLine);
    if (item.Data == kwmerge::TMergedItem::TData::Lines) e.Data->Lines = std::move(item.Lines);
    else if (fromFile) e.Data->Lines = item.Text->Data(item.Line);
    const bool dataKnown = item.Data == kwmerge::TMergedItem::TData::File && !fromFile && e.Origin;
    const unsigned long long data = dataKnown                  ? e.Origin->Data
                                    : item.EndData && !fromFile ? item.EndData
                                                                : e.Data.Hash();
    if (written) {
      if (!e.Origin) e.Origin.emplace();
      if (e.Origin->Group != group.Path) e.Origin->Group = group.Path;
      if (e.Origin->Name != e.Name) e.Origin->Name = e.Name;
      e.Origin->Line = (*written)[k];
      e.Origin->Data = data;
      e.Placed = false;
    } else if (item.Text) {
      // An item moved in keeps the group it came from; the others are of this group's file.
      const bool movedIn = e.Origin && group.Origin && !sjis::EqualsIgnoreCase(e.Origin->Group, *group.Origin);
      if (!e.Origin) e.Origin.emplace();
      if (!movedIn) e.Origin->Group = *group.Origin;
      if (e.Origin->Name != item.Text->Name(item.Line)) e.Origin->Name = std::string(item.Text->Name(item.Line));
      e.Origin->Line = item.FileLine;
      e.Origin->Data = item.Data == kwmerge::TMergedItem::TData::File ? data : item.FileData;
      e.Placed = item.Placed;
    } else {
      e.Placed = item.Placed;
    }
  };
  // Mostly every entry stays where it is: then each is taken in place.
  bool inPlace = items.size() == list.Items.size();
  for (size_t k = 0; inPlace && k < items.size(); ++k) inPlace = items[k].Mine == static_cast<int>(k);
  if (inPlace) {
    for (size_t k = 0; k < items.size(); ++k) take(items[k], list.Items[k], k);
    return;
  }
  std::vector<bool> taken(list.Items.size(), false);
  std::vector<TKeyWordEntry> next;
  next.reserve(items.size());
  for (size_t k = 0; k < items.size(); ++k) {
    TKeyWordEntry e;
    if (items[k].Mine >= 0) {
      // The same entry with the same data object, so that views of the item stay good.
      e = std::move(list.Items[static_cast<size_t>(items[k].Mine)]);
      taken[static_cast<size_t>(items[k].Mine)] = true;
    }
    take(items[k], e, k);
    next.push_back(std::move(e));
  }
  for (size_t i = 0; i < list.Items.size(); ++i)
    if (!taken[i]) {
      NoteLostEdit(group.Path, list.Items[i]);
      Retire(std::move(list.Items[i].Data));
    }
  list.Items = std::move(next);
}

void TKeyWordManager::PruneBases() {
  std::unordered_map<std::string, bool> used;
  for (const CachedGroup& g : cache_) {
    if (g.Origin) used[PathKey(*g.Origin)] = true;
    for (const TKeyWordEntry& e : g.List->Items)
      if (e.Origin && !(g.Origin && e.Origin->Group == *g.Origin)) used[PathKey(e.Origin->Group)] = true;
  }
  std::erase_if(bases_, [&](const auto& entry) { return !used.count(entry.first); });
}

// ---------------------------------------------------------------------------
// IDList.txt

void TKeyWordManager::LoadIDList() {
  idList_.Clear();
  lastId_ = -1;
  const std::string fileName = itemsFolder_ + kIdListName;
  OpenFolder();
  idListBase_ = FileBase{};
  idListBase_.Stamp = fileio::FileStampOf(fileName);
  const std::string readFrom = ReadPathOf(fileName);
  if (!readFrom.empty() && fileio::ReadWholeFile(readFrom, idListBase_.Raw))
    kwfile::ParseIdListText(idListBase_.Raw, lastId_, idList_);
  idListBuilt_ = kwfile::BuildIdListText(lastId_, idList_);
  idListLoaded_ = true;
}

void TKeyWordManager::EnsureIdList() {
  if (!idListLoaded_) LoadIDList();
}

bool TKeyWordManager::RefreshIdList(bool force) {
  if (!idListLoaded_) return true;
  const std::string fileName = itemsFolder_ + kIdListName;
  const fileio::TFileStamp stamp = fileio::FileStampOf(fileName);
  if (!force && stamp == idListBase_.Stamp) return true;
  std::string raw;
  if (!fileio::ReadWholeFile(fileName, raw) && stamp.Exists) return false;
  if (raw != idListBase_.Raw) {
    int theirsLast, baseLast;
    TStringList theirs, base;
    kwfile::ParseIdListText(raw, theirsLast, theirs);
    kwfile::ParseIdListText(idListBase_.Raw, baseLast, base);
    int last = lastId_;
    const TStringList mine = idList_;
    idList_ = kwmerge::MergeIdList(theirs, base, mine, theirsLast, lastId_, last);
    FollowRenames(idList_, base, mine, idRenames_);
    lastId_ = last;
    idListBuilt_ = kwfile::BuildIdListText(theirsLast, theirs);
  }
  idListBase_.Raw = std::move(raw);
  idListBase_.Stamp = stamp;
  return true;
}

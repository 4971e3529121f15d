// The keyword store's save side (KeyWordSave.h): the hold, the plan of each
// group's and IDList.txt's merge onto the files as they are now, the commit
// with its journal, the end of a save another program left cut off, the
// refresh that takes the others' saves, and the issue of an identifier.
#include "core/keywords/KeyWordSave.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "core/files/FileCommit.h"
#include "core/files/FileIO.h"
#include "core/files/ForEachFile.h"
#include "core/keywords/KeyWordX.h"
#include "core/keywords/KeyWordXParts.h"
#include "core/log/Debug_Unit.h"
#include "core/system/AppEvents.h"
#include "core/system/AppFlags.h"
#include "core/text/Sjis.h"

using namespace keyword_x;

namespace {

EKeyWordStoreError WriteError(const std::string& fileName, fileio::TWriteFailure why) {
  const std::string failed = "ファイル:" + fileName + "書き込みに失敗しました。";
  if (why == fileio::TWriteFailure::NoRoom)
    return EKeyWordStoreError(failed + "\r\nディスクの空き領域が足りません。", EStoreFailure::NoRoom);
  return EKeyWordStoreError(failed + "\r\nファイルかフォルダに書き込めません(読み取り専用か、ほかのプログラムが開いています)。",
                            EStoreFailure::CannotWrite);
}

// The whole file; none when there is no file. Raises when it is there but
// cannot be read: what cannot be read cannot be kept.
std::optional<std::string> ReadIfThere(const std::string& fileName) {
  std::string text;
  if (fileio::ReadWholeFile(fileName, text)) return text;
  if (fileio::FileExists(fileName)) throw ReadError(fileName);
  return std::nullopt;
}

int Depth(const std::string& groupPath) {
  return groupPath.empty() ? 0 : 1 + static_cast<int>(std::count(groupPath.begin(), groupPath.end(), '/'));
}

// Rooms of large texts a save let go, for the next save's texts: a large
// text written into fresh memory costs the system a page fault a page. Made
// before the save's files, so that it looks after they let go.
class TSpareRoom {
 public:
  explicit TSpareRoom(std::vector<std::string>& spare) : spare_(spare) {}
  ~TSpareRoom() {
    // A text held twice counts once.
    auto byAddress = [](const auto& a, const auto& b) { return a.get() < b.get(); };
    std::sort(Retired.begin(), Retired.end(), byAddress);
    Retired.erase(std::unique(Retired.begin(), Retired.end()), Retired.end());
    for (std::shared_ptr<kwfile::TGroupText>& text : Retired)
      if (text && text.use_count() == 1) Give(text->TakeText());
  }
  TSpareRoom(const TSpareRoom&) = delete;
  TSpareRoom& operator=(const TSpareRoom&) = delete;
  // The largest room there is (none: an empty string).
  std::string Take() {
    if (spare_.empty()) return std::string();
    std::string room = std::move(spare_.front());
    spare_.erase(spare_.begin());
    return room;
  }
  // Kept when it is among the two largest: a save needs at most a read and a text.
  void Give(std::string room) {
    room.clear();
    spare_.push_back(std::move(room));
    std::sort(spare_.begin(), spare_.end(),
              [](const std::string& a, const std::string& b) { return a.capacity() > b.capacity(); });
    if (spare_.size() > 2) spare_.resize(2);
  }
  // Texts the save no longer needs; those nothing else holds give their room.
  std::vector<std::shared_ptr<kwfile::TGroupText>> Retired;

 private:
  std::vector<std::string>& spare_;
};

}  // namespace

// The group files one save or refresh looks at, each read once: as the files
// hold them now, and as this store last read or wrote them. What it hands out
// lives as long as it does, whatever the store's bases become meanwhile.
class TKeyWordManager::StoreFiles : public kwmerge::TGroupFiles {
 public:
  // With room, the files read are read into its spare rooms and give theirs back.
  explicit StoreFiles(const TKeyWordManager& store, TSpareRoom* room = nullptr) : store_(store), room_(room) {}
  ~StoreFiles() {
    if (room_)
      for (auto& [path, read] : now_) room_->Retired.push_back(std::move(read.Text));
  }
  StoreFiles(const StoreFiles&) = delete;
  StoreFiles& operator=(const StoreFiles&) = delete;

  const kwfile::TGroupText* Base(const std::string& groupPath) override {
    const GroupBase* base = store_.BaseOf(groupPath);
    if (!base || !base->Text) return nullptr;
    held_.push_back(base->Text);
    return base->Text.get();
  }
  int BaseCount(const std::string& groupPath) override {
    const GroupBase* base = store_.BaseOf(groupPath);
    return base ? base->Count : 0;
  }
  const kwfile::TGroupText* Now(const std::string& groupPath) override { return NowText(groupPath).get(); }
  bool NowIsBase(const std::string& groupPath) override {
    const GroupBase* base = store_.BaseOf(groupPath);
    return base && base->Text && NowText(groupPath) == base->Text;
  }
  bool NowCutOnBase(const std::string& groupPath) override { return ReadNow(groupPath).OnBase; }
  // The file as it is now; none when there is no file. A file that still holds
  // its base byte for byte is given as the base itself; one that differs is
  // cut on it.
  const std::shared_ptr<kwfile::TGroupText>& NowText(const std::string& groupPath) {
    return ReadNow(groupPath).Text;
  }
  const fileio::TFileStamp& NowStamp(const std::string& groupPath) { return ReadNow(groupPath).Stamp; }

 private:
  struct TRead {
    fileio::TFileStamp Stamp;
    std::shared_ptr<kwfile::TGroupText> Text;
    bool OnBase = false;
  };
  const TRead& ReadNow(const std::string& groupPath) {
    auto [it, fresh] = now_.try_emplace(PathKey(groupPath));
    if (fresh) {
      const std::string fileName = store_.GroupFile(groupPath);
      try {
        // The stamp before the bytes: a save in between shows as a change later.
        it->second.Stamp = fileio::FileStampOf(fileName);
        const GroupBase* base = store_.BaseOf(groupPath);
        std::string raw = room_ && base && base->Text ? room_->Take() : std::string();
        bool same = false;
        const bool read = base && base->Text ? fileio::ReadWholeFileUnlessSame(fileName, base->Text->Text(), raw, same)
                                             : fileio::ReadWholeFile(fileName, raw);
        if (!read && fileio::FileExists(fileName)) throw ReadError(fileName);
        if (same) {
          it->second.Text = base->Text;
          if (room_) room_->Give(std::move(raw));
        } else if (read && base && base->Text) {
          it->second.Text = std::make_shared<kwfile::TGroupText>(std::move(raw), *base->Text);
          it->second.OnBase = true;
        } else if (read) {
          it->second.Text = std::make_shared<kwfile::TGroupText>(std::move(raw));
        }
      } catch (...) {
        now_.erase(it);
        throw;
      }
    }
    return it->second;
  }

  const TKeyWordManager& store_;
  TSpareRoom* room_;
  std::vector<std::shared_ptr<kwfile::TGroupText>> held_;
  std::unordered_map<std::string, TRead> now_;
};

struct TKeyWordManager::GroupPlan {
  enum TState { Unchanged, Merged, Gone };
  size_t Cache = 0;
  TState State = Unchanged;
  std::vector<kwmerge::TMergedItem> Items;
  // What the group's file gets, cut into its lines while it is at hand.
  std::shared_ptr<kwfile::TGroupText> Text;
  std::vector<unsigned long long> LineHashes;
  bool Write = false;
  // The file is no longer as this store read it: another program saved it.
  bool Theirs = false;
};

struct TKeyWordManager::IdListPlan {
  bool Merged = false;
  TStringList Entries;
  int LastId = -1;
  std::string Text;
};

bool TKeyWordManager::Live(const std::string& groupPath, const std::vector<GroupPlan>& plans, StoreFiles& files) {
  if (groupPath.empty()) return true;
  const size_t slash = sjis::FindLastChar(groupPath, '/');
  const std::string parent = slash == sjis::npos ? std::string() : groupPath.substr(0, slash);
  const std::string name = slash == sjis::npos ? groupPath : groupPath.substr(slash + 1);
  auto isGroup = [](const TStringList& lines) {
    TStringIni data;
    data.Lines = lines;
    return data.ReadInteger("Type", 0) == kTypeGroup;
  };
  bool found = false;
  bool planned = false;
  for (const GroupPlan& plan : plans) {
    if (plan.State != GroupPlan::Merged || !sjis::EqualsIgnoreCase(cache_[plan.Cache].Path, parent)) continue;
    planned = true;
    const TKeyWordGroupList& list = *cache_[plan.Cache].List;
    for (const kwmerge::TMergedItem& item : plan.Items)
      if (sjis::EqualsIgnoreCase(kwmerge::NameOf(item, list), name)) found = isGroup(kwmerge::DataOf(item, list));
  }
  if (!planned) {
    const kwfile::TGroupText* now = files.Now(parent);
    if (!now) return false;
    const int i = now->Find(name);
    found = i >= 0 && isGroup(now->Data(i));
  }
  return found && Live(parent, plans, files);
}

std::string StoreSaveFailureText(const std::exception& failure) {
  std::string text = "キーワードデータ保存失敗";
  if (dynamic_cast<const EKeyWordStoreError*>(&failure)) text += std::string("\r\n\r\n") + failure.what();
  return text;
}

std::string FolderMissingText(const std::string& folder) {
  return "フォルダ:" + folder + "が見つかりません。\r\n移動または削除された可能性があります。";
}

void TKeyWordSave::Save(TKeyWordManager& store) {
  if (app::Terminated() || !store.SaveFindsFolder()) return;
  // Under the hold of the store's own folder: this one, else a hold of its
  // own, awaited only when this one was had (a store that followed a
  // shared-data switch under it) and otherwise only tried.
  const fileio::TDataFolderHold* hold = this;
  std::optional<fileio::TDataFolderHold> own;
  if (!Held() || !IsOf(store.DataFolder()))
    hold = &own.emplace(store.DataFolder(), Held() ? store.LockTimeoutMs : 0);
  if (!hold->Held())
    return store.FailSave(EKeyWordStoreError(hold->BusyText(store.DataFolder()), EStoreFailure::Busy));
  // Looked at again under the hold: it may have gone while the hold was awaited.
  if (!store.SaveFindsFolder()) return;
  store.WriteChanges();
}

std::string TKeyWordSave::SaveKeywords(TKeyWordManager& store, bool* busy) {
  if (busy) *busy = false;
  try {
    Save(store);
    return std::string();
  } catch (const std::exception& e) {
    DebugOut().Write("TKeyWordSave.SaveKeywords:").Write(e.what()).WriteLn();
    const auto* failure = dynamic_cast<const EKeyWordStoreError*>(&e);
    if (busy) *busy = failure && failure->Cause() == EStoreFailure::Busy;
    return StoreSaveFailureText(e);
  }
}

void TKeyWordManager::Save() { SaveHolding(true); }

void TKeyWordManager::SaveHolding(bool held) {
  // Looked at before the hold is awaited: no wait for a save that cannot go ahead.
  if (!app::Terminated() && SaveFindsFolder()) TKeyWordSave(DataFolder(), held ? LockTimeoutMs : 0).Save(*this);
}

bool TKeyWordManager::HasUnsavedChanges() const {
  if (!deleteList_.Empty()) return true;
  if (idListLoaded_ && (kwfile::BuildIdListText(lastId_, idList_) != idListBuilt_ || !idRenames_.empty())) return true;
  return !std::all_of(cache_.begin(), cache_.end(),
                      [&](const CachedGroup& g) { return Unchanged(g, kwmerge::DataHashes(*g.List)); });
}

bool TKeyWordManager::FolderMissing() const {
  if (fileio::DirectoryExists(itemsFolder_)) return false;
  return folderSeen_ || !fileio::DirectoryExists(DataFolder());
}

bool TKeyWordManager::SaveFindsFolder() const {
  // A folder that vanished (deleted, moved away) is not every keyword
  // deleted: what this store holds waits until the folder is back.
  if (!FolderMissing()) return true;
  FailSave(EKeyWordStoreError(FolderMissingText(WithoutTrailingBackslash(itemsFolder_)), EStoreFailure::FolderMissing));
  return false;
}

void TKeyWordManager::FailSave(const EKeyWordStoreError& error) const {
  // With nothing to save nothing is lost: no word of a held or vanished folder then.
  if (HasUnsavedChanges()) throw error;
}

void TKeyWordManager::WriteChanges() {
  if (!EndCutSave()) throw EKeyWordStoreError(cutWaits_.Text, EStoreFailure::CannotWrite);
  TSpareRoom spare(spareTexts_);
  StoreFiles files(*this, &spare);
  static const kwfile::TGroupText none;

  // Each group: left alone when this store did not change it, else merged
  // onto its file as it is now.
  std::vector<GroupPlan> plans(cache_.size());
  for (size_t c = 0; c < cache_.size(); ++c) {
    CachedGroup& g = cache_[c];
    GroupPlan& plan = plans[c];
    plan.Cache = c;
    const std::vector<unsigned long long> data = kwmerge::DataHashes(*g.List);
    if (Unchanged(g, data)) continue;
    const kwfile::TGroupText* now = nullptr;
    if (g.Origin) {
      now = files.Now(*g.Origin);
      // Another program removed the group (and its item in the parent).
      if (!now && !g.Path.empty()) {
        plan.State = GroupPlan::Gone;
        continue;
      }
    } else if (deleteList_.IndexOf(g.Path) < 0) {
      // A group made here: another program may have made one of that name too.
      now = files.Now(g.Path);
    }
    plan.State = GroupPlan::Merged;
    plan.Theirs = g.Origin ? !files.NowIsBase(*g.Origin) : now != nullptr;
    plan.Items = kwmerge::MergeGroup(*g.List, g.Origin, now ? *now : none, files, &data, std::move(spareItems_));
    std::vector<std::pair<size_t, size_t>> lines, names;
    std::string text = kwmerge::BuildText(plan.Items, *g.List, &plan.LineHashes, &lines, spare.Take(), &names);
    plan.Text = std::make_shared<kwfile::TGroupText>(std::move(text), std::move(lines), names);
    const kwfile::TGroupText* atPath = files.Now(g.Path);
    plan.Write = !atPath || atPath->Text() != plan.Text->Text() || (g.Origin && *g.Origin != g.Path);
  }
  // A group is written only where its parent holds it as a group: never a
  // file that nothing reads.
  std::vector<bool> live(plans.size(), true);
  for (const GroupPlan& plan : plans)
    if (plan.State == GroupPlan::Merged) live[plan.Cache] = Live(cache_[plan.Cache].Path, plans, files);

  IdListPlan ids;
  const std::string idFile = itemsFolder_ + kIdListName;
  std::optional<std::string> idNow;
  if (idListLoaded_ && (kwfile::BuildIdListText(lastId_, idList_) != idListBuilt_ || !idRenames_.empty())) {
    ids.Merged = true;
    idNow = ReadIfThere(idFile);
    if (idNow.value_or(std::string()) == idListBase_.Raw) {
      ids.Entries = idList_;
      ids.LastId = lastId_;
    } else {
      int theirsLast, baseLast;
      TStringList theirs, base;
      kwfile::ParseIdListText(idNow.value_or(std::string()), theirsLast, theirs);
      kwfile::ParseIdListText(idListBase_.Raw, baseLast, base);
      ids.Entries = kwmerge::MergeIdList(theirs, base, idList_, theirsLast, lastId_, ids.LastId);
      FollowRenames(ids.Entries, base, idList_, idRenames_);
    }
    ids.Text = kwfile::BuildIdListText(ids.LastId, ids.Entries);
  }

  // Deeper groups first, IDList.txt last: a save cut off half-way by the
  // system leaves at worst a file that nothing points at yet.
  std::vector<fileio::TCommitFile> writes;
  std::vector<size_t> order;
  for (const GroupPlan& plan : plans)
    if (plan.State == GroupPlan::Merged && plan.Write && live[plan.Cache]) order.push_back(plan.Cache);
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return Depth(cache_[a].Path) > Depth(cache_[b].Path); });
  for (size_t c : order) {
    const kwfile::TGroupText* old = files.Now(cache_[c].Path);
    writes.push_back(
        fileio::TCommitFile{GroupFile(cache_[c].Path), &plans[c].Text->Text(), old ? &old->Text() : nullptr, {}});
  }
  if (ids.Merged && ids.Text != idNow)
    writes.push_back(fileio::TCommitFile{idFile, &ids.Text, idNow ? &*idNow : nullptr, {}});
  // The files of groups gone or moved go in the same commit, after the files
  // that no longer point at them.
  for (const std::string& path : deleteList_)
    if (!CachedList(path) && fileio::FileExists(GroupFile(path)))
      writes.push_back(fileio::TCommitFile{GroupFile(path), nullptr, nullptr, {}});
  const std::string failed = fileio::CommitFiles(JournalFile(), writes);
  if (!failed.empty()) throw WriteError(failed, fileio::LastWriteFailure());

  // What was written (or merged) is now what this store holds.
  for (GroupPlan& plan : plans) {
    if (plan.State != GroupPlan::Merged || !live[plan.Cache]) continue;
    CachedGroup& g = cache_[plan.Cache];
    TakeItems(g, plan.Items, &plan.LineHashes);
    kwmerge::FollowText(*g.List, plan.Text);
    if (plan.Theirs) NoteChangedGroup(g.Path);
    g.Origin = g.Path;
    GroupBase& base = bases_[PathKey(g.Path)];
    spare.Retired.push_back(std::move(base.Text));
    base = GroupBase{std::move(plan.Text), g.List->Count(), fileio::FileStampOf(GroupFile(g.Path))};
  }
  for (size_t c = plans.size(); c-- > 0;)
    if (plans[c].State == GroupPlan::Gone) {
      NoteChangedGroup(cache_[c].Path);
      for (const TKeyWordEntry& e : cache_[c].List->Items) NoteLostEdit(cache_[c].Path, e);
      RetireGroup(cache_[c]);
      cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(c));
      CacheReordered();
    }
  // The largest list of items is room for the next save's.
  for (GroupPlan& plan : plans)
    if (plan.Items.capacity() > spareItems_.capacity()) {
      plan.Items.clear();
      spareItems_ = std::move(plan.Items);
    }
  // A file that could not be deleted stays queued: it must not come back as the group.
  for (int k = deleteList_.Count() - 1; k >= 0; --k)
    if (CachedList(deleteList_[k]) || !fileio::FileExists(GroupFile(deleteList_[k]))) deleteList_.Delete(k);
  if (ids.Merged) {
    idList_ = std::move(ids.Entries);
    lastId_ = ids.LastId;
    idListBase_ = FileBase{ids.Text, fileio::FileStampOf(idFile)};
    idListBuilt_ = std::move(ids.Text);
  }
  idRenames_.clear();
  PruneBases();
  folderSeen_ = folderSeen_ || fileio::DirectoryExists(itemsFolder_);
}

std::string TKeyWordManager::JournalFile() const { return itemsFolder_ + fileio::kCommitJournalName; }

namespace {

// Whether name is a temporary of one of the store's own files beside it.
bool IsStoreTemporary(const std::string& name) {
  const size_t mark = name.rfind(".~tmp");
  if (mark == std::string::npos) return false;
  unsigned long pid = 0;
  const std::string file = name.substr(0, mark);
  if (!fileio::IsTemporaryNameOf(name, file, pid)) return false;
  return fileio::IsKeywordStoreFileName(file) || sjis::EqualsIgnoreCase(file, fileio::kCommitJournalName);
}

// How long a cut save that could not be ended rests before it is tried again:
// a held file is seldom let go at once, and each try reads the files it names.
constexpr std::chrono::milliseconds kCutSaveRetry(3000);

// Whether a journal was kept aside here: the temporaries it names stay with it.
bool JournalKeptAside(const std::string& itemsFolder) {
  bool found = false;
  core::ForEachFile(itemsFolder + fileio::kCommitJournalName + ".kept*", [&](const WIN32_FIND_DATAA& fd) {
    found = found || !core::IsDirectory(fd);
  });
  return found;
}

// The temporaries of the store's files in the items folder, by full path.
std::vector<std::string> StoreTemporaries(const std::string& itemsFolder) {
  std::vector<std::string> found;
  core::ForEachFile(itemsFolder + "*.~tmp*", [&](const WIN32_FIND_DATAA& fd) {
    if (!core::IsDirectory(fd) && IsStoreTemporary(fd.cFileName)) found.push_back(itemsFolder + fd.cFileName);
  });
  return found;
}

}  // namespace

bool TKeyWordManager::EndCutSave() {
  // Never waits for a reader: a held file is tried again later, off the keys' path.
  fileio::TCutCommitReport report;
  const fileio::TCutCommit cut =
      fileio::FinishCutCommit(JournalFile(), fileio::IsKeywordStoreFileName, 0, report);
  if (!report.Text.empty() && report.Text != cutTold_) {
    DebugOut().Write("TKeyWordManager: ").Write(report.Text).WriteLn();
    app::TellUser(StoreSaveFailureText(EKeyWordStoreError(report.Text)));
  }
  cutTold_ = report.Text;
  if (cut == fileio::TCutCommit::Left) {
    cutWaits_ = std::move(report);
    cutRetry_ = std::chrono::steady_clock::now() + kCutSaveRetry;
    return false;
  }
  cutWaits_ = fileio::TCutCommitReport{};
  // Every save of these files writes its temporaries holding the lock, and
  // ends before it lets the lock go: what is left now belongs to no save,
  // unless a journal kept aside names it.
  if (!JournalKeptAside(itemsFolder_))
    for (const std::string& file : StoreTemporaries(itemsFolder_))
      if (fileio::DeleteFileAt(file)) DebugOut().Write("TKeyWordManager: removed a leftover ").Write(file).WriteLn();
  if (cut != fileio::TCutCommit::None) lookAgain_ = true;  // the files changed under what was read
  return true;
}

std::string TKeyWordManager::ReadPathOf(const std::string& fileName) const {
  if (cutWaits_.State != fileio::TCutCommit::Left) return fileName;
  for (const std::string& gone : cutWaits_.Gone)
    if (sjis::EqualsIgnoreCase(gone, fileName)) return std::string();
  for (const auto& [path, from] : cutWaits_.ReadFrom)
    if (sjis::EqualsIgnoreCase(path, fileName)) return from;
  return fileName;
}

void TKeyWordManager::OpenFolder() {
  if (opened_) return;
  opened_ = true;
  if (!fileio::FileExists(JournalFile()) && StoreTemporaries(itemsFolder_).empty()) return;
  // A save under way holds the lock and ends soon; one cut off holds nothing.
  const TKeyWordSave hold(DataFolder(), LockTimeoutMs);
  if (!hold.Held() || !EndCutSave()) {
    // Not waited for again at every group read: the refreshes and the next
    // save look at the journal again.
    DebugOut().Write("TKeyWordManager: a cut save could not be ended yet in ").Write(itemsFolder_).WriteLn();
    lookAgain_ = true;
  }
}

bool TKeyWordManager::Refresh() {
  if (!watch_ && !idListLoaded_) return false;  // nothing read yet
  if (watch_ && !watch_->Changed() && !lookAgain_) return false;
  // A folder that vanished is no save of another program: every group would
  // read as emptied. What the store holds stays until the folder is back.
  if (FolderMissing()) {
    lookAgain_ = folderWasGone_ = true;
    return false;
  }
  // A folder made again is another folder: its changes show on a new watch.
  if (folderWasGone_ && watch_) watch_ = std::make_unique<fileio::TFolderWatch>(itemsFolder_);
  folderWasGone_ = lookAgain_ = false;
  // A journal: another program is putting a save in place, or was cut off
  // while it did. Its files are read once it is ended, whole.
  if (fileio::FileExists(JournalFile()) || cutWaits_.State == fileio::TCutCommit::Left) {
    // One that could not be ended rests a few seconds: never a try at every key.
    if (cutWaits_.State == fileio::TCutCommit::Left && std::chrono::steady_clock::now() < cutRetry_) {
      lookAgain_ = true;
      return false;
    }
    const TKeyWordSave hold(DataFolder(), 0);
    if (!hold.Held() || !EndCutSave()) {
      lookAgain_ = true;
      return false;
    }
  }
  StoreFiles files(*this);
  static const kwfile::TGroupText none;
  struct TTaken {
    size_t Cache;
    std::string Origin;
    GroupBase Base;
    enum { Touched, Merged, Gone } State;
    std::vector<kwmerge::TMergedItem> Items;
  };
  std::vector<TTaken> taken;
  for (size_t c = 0; c < cache_.size(); ++c) {
    CachedGroup& g = cache_[c];
    const GroupBase* base = g.Origin ? BaseOf(*g.Origin) : nullptr;
    if (!base || fileio::FileStampOf(GroupFile(*g.Origin)) == base->Stamp) continue;
    try {
      TTaken t{c, *g.Origin, GroupBase{}, TTaken::Touched, {}};
      const kwfile::TGroupText* now = files.Now(*g.Origin);
      t.Base.Text = files.NowText(*g.Origin);
      t.Base.Stamp = files.NowStamp(*g.Origin);
      if (now) t.Base.Count = now->Count();
      // Both there: the read gave the base itself when the bytes were the same.
      // No file reads as no text.
      static const std::string noText;
      const bool same = now && base->Text ? t.Base.Text == base->Text
                                          : (now ? now->Text() : noText) == (base->Text ? base->Text->Text() : noText);
      if (!now && !g.Path.empty()) {
        t.State = TTaken::Gone;
      } else if (!same) {
        t.State = TTaken::Merged;
        t.Items = kwmerge::MergeGroup(*g.List, g.Origin, now ? *now : none, files);
      }
      taken.push_back(std::move(t));
    } catch (const std::exception& e) {
      DebugOut().Write("TKeyWordManager.Refresh:").Write(e.what()).WriteLn();
      lookAgain_ = true;
    }
  }
  // The bases change only after every merge has read the old ones.
  bool changed = false;
  for (TTaken& t : taken) {
    if (t.State != TTaken::Touched) NoteChangedGroup(cache_[t.Cache].Path);
    if (t.State == TTaken::Merged) {
      TakeItems(cache_[t.Cache], t.Items, nullptr);
      kwmerge::FollowText(*cache_[t.Cache].List, t.Base.Text);
    }
    if (t.State == TTaken::Gone) {
      for (const TKeyWordEntry& e : cache_[t.Cache].List->Items) NoteLostEdit(cache_[t.Cache].Path, e);
      RetireGroup(cache_[t.Cache]);
    }
    changed = changed || t.State != TTaken::Touched;
    bases_[PathKey(t.Origin)] = std::move(t.Base);
  }
  for (size_t k = taken.size(); k-- > 0;)
    if (taken[k].State == TTaken::Gone) {
      cache_.erase(cache_.begin() + static_cast<std::ptrdiff_t>(taken[k].Cache));
      CacheReordered();
    }
  if (changed) PruneBases();
  const std::vector<std::string> before = idList_.Items();
  if (!RefreshIdList()) lookAgain_ = true;
  return changed || idList_.Items() != before;
}


int TKeyWordManager::KeyWordID(const std::string& path) {
  EnsureIdList();
  int id = FindKeyWordID(path, idList_);
  if (id >= 0) return id;
  // A new identifier comes from IDList.txt as it is now, under the lock, and is
  // in the file before the lock goes: no two programs give one identifier to
  // two keywords.
  if (FolderMissing()) return -1;
  const TKeyWordSave hold(DataFolder(), LockTimeoutMs);
  // Read whatever the stamp says: a save within one tick of the clock looks unchanged.
  if (!hold.Held() || !EndCutSave() || !RefreshIdList(true)) return -1;
  if ((id = FindKeyWordID(path, idList_)) >= 0) return id;
  int fileLast;
  TStringList entries;
  kwfile::ParseIdListText(idListBase_.Raw, fileLast, entries);
  if (std::max(lastId_, fileLast) == INT_MAX) return -1;
  id = std::max(lastId_, fileLast) + 1;
  const std::string line = sjis::IntToStr(id) + "=" + path;
  entries.Add(line);
  // Only the new entry goes in now; this store's other changes wait for Save.
  const std::string fileName = itemsFolder_ + kIdListName;
  const std::string text = kwfile::BuildIdListText(id, entries);
  if (!fileio::WriteFileReplacing(fileName, text)) return -1;
  idListBase_ = FileBase{text, fileio::FileStampOf(fileName)};
  idListBuilt_ = text;
  idList_.Add(line);
  lastId_ = id;
  return id;
}

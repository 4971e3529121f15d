/*
 * Keeps the keyword groups in a cache of per-group entry lists, resolves slash-separated keyword
 * paths to entries and to TKeyWordX views, and encodes keyword references in command text as
 * numeric identifiers held in an "id=path" list. The cache is a vector of CachedGroup with a
 * case-insensitive index beside it, built lazily by CacheSlot. Appending to the vector keeps that
 * index valid, but any erase or path change must be followed by CacheReordered. Group removals and
 * renames go onto a delete list. Undo marks snapshot the identifier state, the delete list and the
 * lines of chosen items.
 */
#include "core/keywords/KeyWordX.h"
#include "core/keywords/KeyWordXParts.h"

#include "core/text/WebAddress.h"
#include "core/expand/Expand_Env_String.h"
#include <windows.h>
#include <algorithm>
#include <climits>
#include <functional>
#include "core/system/AppEvents.h"
#include "core/system/AppFlags.h"
#include "core/expand/Basic_Env_Handler.h"
#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/files/File_Lists.h"
#include "core/files/File_Utils.h"
#include "core/system/OSUtils.h"
#include "core/text/Sjis.h"
#include "core/text/StringUtils.h"
#include "core/settings/ZMRTData.h"

using namespace keyword_x;

namespace {

// CompareStringA returns 1, 2 or 3 for less, equal or greater, so subtracting 2 yields -1, 0 or 1.
// A failed call returns 0, which gives -2 and sorts as less. The lengths are passed explicitly, so
// embedded NULs are compared too.
int LocaleCompareIgnoreCase(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()), b.data(),
                        static_cast<int>(b.size())) - 2;
}

// Adds a backslash only when one is missing: "C:\Items" becomes "C:\Items\", while "C:\Items\"
// stays as it is.
std::string WithTrailingBackslash(std::string s) {
  if (!sjis::EndsWithChar(s, '\\')) s += '\\';
  return s;
}

// The array has no terminating NUL, so sizeof gives the character count used by ForbiddenChars.
const char kForbiddenChars[] = {'!', '\\', '/', ':', ',', ';', '<', '>', '*', '?', '"', '<', '>', ' ', '|', '%'};

}  // namespace

// ===========================================================================
// TKeyWordManager

TKeyWordManager::TKeyWordManager(std::string itemsFolder, std::string mainFolder, IIconPathHook* iconHook)
    : itemsFolder_(WithTrailingBackslash(std::move(itemsFolder))),
      mainFolder_(WithTrailingBackslash(std::move(mainFolder))),
      iconHook_(iconHook) {
  // The extensions the manager treats as executable start as .exe and .vbs.
  ExecutableExtensions.Add(".exe");
  ExecutableExtensions.Add(".vbs");
  // The trailing backslash is stripped so that ExtractFilePath yields the parent folder:
  // "C:\App\Items\" gives "C:\App\" + "Icons".
  IconFolder = sjis::ExtractFilePath(WithoutTrailingBackslash(itemsFolder_)) + "Icons";
  folderSeen_ = fileio::DirectoryExists(itemsFolder_);
  // The factory calls the handler on its worker thread: nothing may escape it.
  if (iconHook_)
    iconHook_->SetOnGetPath([this](std::string& path) {
      // The handler captures this, so the destructor clears it first. The empty catch keeps any
      // exception from ExpandIconDir on the hook's side.
      try {
        ExpandIconDir(path);
      } catch (...) {
      }
    });
}

void TKeyWordManager::MoveToFolder(std::string itemsFolder) {
  // This is computed before itemsFolder_ changes. An IconFolder still at its default beside the
  // old items folder then follows the move, while one set elsewhere is kept.
  const std::string besideItems = sjis::ExtractFilePath(WithoutTrailingBackslash(itemsFolder_)) + "Icons";
  itemsFolder_ = WithTrailingBackslash(std::move(itemsFolder));
  if (sjis::EqualsIgnoreCase(IconFolder, besideItems))
    IconFolder = sjis::ExtractFilePath(WithoutTrailingBackslash(itemsFolder_)) + "Icons";
  // Watch the new folder, and look at every file there once: they are copies,
  // which may hold saves this store has not seen.
  if (watch_) watch_ = std::make_unique<fileio::TFolderWatch>(itemsFolder_);
  lookAgain_ = true;
  folderSeen_ = fileio::DirectoryExists(itemsFolder_);
  opened_ = false;
}

// The icon hook is unset before the cache is cleared, so the captured this is no longer reachable
// through it.
TKeyWordManager::~TKeyWordManager() {
  if (iconHook_) iconHook_->SetOnGetPath(nullptr);
  ClearCache();
}

// Catches the index up from indexed_ to the end of cache_ under upper-cased paths. With 3 cached
// groups and indexed_ at 1, slots 1 and 2 are added and indexed_ becomes 3. try_emplace keeps the
// first slot when two paths differ only in case. Returns -1 when the path is not cached.
int TKeyWordManager::CacheSlot(const std::string& groupPath) {
  for (; indexed_ < cache_.size(); ++indexed_) cacheIndex_.try_emplace(sjis::ToUpperAscii(cache_[indexed_].Path), indexed_);
  auto it = cacheIndex_.find(sjis::ToUpperAscii(groupPath));
  return it == cacheIndex_.end() ? -1 : static_cast<int>(it->second);
}

// Forgets every slot, because erasing or renaming entries makes the stored indices point at the
// wrong groups; the next CacheSlot rebuilds from slot 0.
void TKeyWordManager::CacheReordered() {
  cacheIndex_.clear();
  indexed_ = 0;
}

// The list lives behind its own pointer, so the result stays valid while cache_ grows, but not
// after its group is erased.
TKeyWordGroupList* TKeyWordManager::CachedList(const std::string& groupPath) {
  const int slot = CacheSlot(groupPath);
  return slot < 0 ? nullptr : cache_[static_cast<size_t>(slot)].List.get();
}

// Returns the cached list for the path when there is one. Otherwise it appends an empty list with
// no Origin, which GroupOnDisk then reports as not on disk.
TKeyWordGroupList& TKeyWordManager::CreateCachedList(const std::string& groupPath) {
  if (TKeyWordGroupList* l = CachedList(groupPath)) return *l;
  cache_.push_back(CachedGroup{groupPath, std::make_unique<TKeyWordGroupList>(), std::nullopt});
  return *cache_.back().List;
}

// A leading "!" opts out and returns the rest as typed. With a backslash, only the head is looked
// up: it must hold no ':' and name a path keyword, so "tools\x.exe" with tools as id 7 gives
// "<7>\x.exe", while "C:\x" stays. A keyword without an identifier leaves the token unchanged.
std::string TKeyWordManager::EncodeKeyWordToken(const std::string& token) {
  EnsureIdList();
  if (sjis::StartsWithChar(token, '!')) return token.substr(1);
  auto reference = [&](TKeyWordX& kw, const std::string& tail) {
    int id = KeyWordID(kw.GetKeyWord());
    return id < 0 ? token : "<" + sjis::IntToStr(id) + ">" + tail;
  };
  size_t slash = sjis::FindChar(token, '\\');
  if (slash != sjis::npos) {
    std::string head = token.substr(0, slash);
    if (sjis::FindChar(head, ':') != sjis::npos) return token;
    std::unique_ptr<TKeyWordX> kw = FindKeyWord(head);
    if (kw && kw->IsPathKeyWord()) return reference(*kw, token.substr(slash));
    return token;
  }
  if (std::unique_ptr<TKeyWordX> kw = FindKeyWord(token)) return reference(*kw, std::string());
  return token;
}

std::string TKeyWordManager::EncodeKeyWordIDs(const std::string& text) {
  EnsureIdList();
  // Literal brackets are doubled first, so "a<b" becomes "a<<b" and DecodeKeyWordIDs cannot read
  // it as a reference.
  std::string s = sjis::ReplaceAll(sjis::ReplaceAll(text, ">", ">>"), "<", "<<");
  // Empty tokens are kept, so runs of blanks survive the single-blank join below.
  std::vector<std::string> tokens = kwfile::SplitKeepEmpty(s, ' ');
  const size_t n = tokens.size();
  std::string out;
  for (size_t i = 0; i < n;) {
    std::string encoded = EncodeKeyWordToken(tokens[i]);
    std::string joined = ResolveKeyWordPath(tokens[i], *this);
    // A run of tokens that together name something on disk ('C:\Program' +
    // 'Files\x.exe') stays one path: the longest such run wins.
    size_t best = 0;
    // Probes each later token: the earlier tokens joined, plus the first non-empty backslash
    // segment of token j (or token j with "*"). For "C:\Program", "Files\x.exe", "-a", the probe
    // at j=1 is "C:\Program Files" and best becomes 1. The scan goes to the end, so a miss does
    // not stop a longer run.
    for (size_t j = i + 1; j < n; ++j) {
      if (j > i + 1) joined += " " + tokens[j - 1];
      std::string part;
      if (sjis::FindChar(tokens[j], '\\') != sjis::npos) {
        for (const std::string& p : kwfile::SplitKeepEmpty(tokens[j], '\\'))
          if (!p.empty()) {
            part = p;
            break;
          }
      } else {
        part = tokens[j] + "*";
      }
      std::string probe = joined + " " + part;
      // A probe ending in a blank, from a token made only of backslashes, is never tried.
      if (!sjis::EndsWithChar(probe, ' ') && ExistsWild(probe)) best = j;
    }
    if (i > 0) out += ' ';
    out += encoded;
    // Only the first token of a run is encoded; the rest are copied raw, and scanning resumes
    // after the run.
    size_t last = best > i ? best : i;
    for (size_t k = i + 1; k <= last; ++k) out += " " + tokens[k];
    i = last + 1;
  }
  return out;
}

std::string TKeyWordManager::DecodeKeyWordIDs(const std::string& stored) {
  EnsureIdList();
  // Escaped "<<" is parked as byte 0x12 so the scan sees only references. It becomes "<" again at
  // the end, after ">>" is undone. "<7>\x.exe" with the line "7=tools" decodes to "tools\x.exe".
  std::string s = sjis::ReplaceAll(stored, "<<", "\x12");
  std::string_view rest = s;
  std::string result;
  for (;;) {
    size_t open = sjis::FindChar(rest, '<');
    if (open == sjis::npos) break;
    result.append(rest.substr(0, open));
    rest.remove_prefix(open + 1);
    size_t close = sjis::FindChar(rest, '>');
    int id;
    // An unclosed or non-numeric reference ends decoding; the text after that '<' is appended
    // unchanged.
    if (close == sjis::npos || !sjis::TryStrToInt(rest.substr(0, close), id)) break;
    // An identifier this store does not know may have been issued since it read the list.
    if (idList_.IndexOfName(rest.substr(0, close)) < 0) RefreshIdList();
    result += idList_.Value(rest.substr(0, close));
    rest.remove_prefix(close + 1);
  }
  result.append(rest);
  result = sjis::ReplaceAll(result, ">>", ">");
  return sjis::ReplaceAll(result, "\x12", "<");
}

void TKeyWordManager::RenameKeyWordID(const std::string& oldPath, const std::string& newPath) {
  EnsureIdList();
  // An empty old path changes nothing and records no rename.
  if (oldPath.empty()) return;
  // The pair is recorded even when no identifier line matches; UndoToMark trims these records back
  // to the mark's count.
  idRenames_.emplace_back(oldPath, newPath);
  // The index advances only when no line was deleted, since Delete moves the next line into slot
  // i.
  for (int i = 0; i < idList_.Count();) {
    std::string& line = idList_[i];
    // Identifiers hold no "=", so the path is everything after the first one.
    size_t eq = line.find('=');
    if (eq != std::string::npos) {
      std::string_view path = std::string_view(line).substr(eq + 1);
      bool same = sjis::EqualsIgnoreCase(path, oldPath);
      // Matches the path itself or anything below it, ignoring case. With old "Tools" and new
      // "Apps", "7=Tools/Edit" becomes "7=Apps/Edit", keeping the stored case of the tail.
      if (same || sjis::StartsWithIgnoreCase(path, oldPath + "/")) {
        if (newPath.empty()) {
          idList_.Delete(i);
          continue;
        }
        // The new line is built in full before the assignment, because path views the old line's
        // buffer.
        line = line.substr(0, eq + 1) + newPath + std::string(path.substr(oldPath.size()));
      }
    }
    ++i;
  }
}

// Mode 0 sorts by name with the user locale, ignoring case. Mode 1 sorts by type, higher first.
// Both sorts are stable, so equal keys keep their order. Any other mode keeps the order but still
// marks every entry placed, and a missing group does nothing.
void TKeyWordManager::SortFolder(const std::string& groupPath, int mode) {
  TKeyWordGroupList* list = GetFolderList(groupPath);
  if (!list) return;
  auto& items = list->Items;
  if (mode == 0) {
    std::stable_sort(items.begin(), items.end(), [](const TKeyWordEntry& a, const TKeyWordEntry& b) {
      return LocaleCompareIgnoreCase(a.Name, b.Name) < 0;
    });
  } else if (mode == 1) {
    // Each item's type read once: reading it parses the item.
    std::vector<std::pair<int, size_t>> order;
    order.reserve(items.size());
    // Each type is paired with its original index, so the sort compares stored ints and entries
    // are moved only once.
    for (size_t i = 0; i < items.size(); ++i) order.emplace_back(items[i].Data.Type(), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<TKeyWordEntry> sorted;
    sorted.reserve(items.size());
    for (const auto& [type, i] : order) sorted.push_back(std::move(items[i]));
    items = std::move(sorted);
  }
  // The new order is this program's over the file's.
  for (TKeyWordEntry& e : items) e.Placed = true;
}

// Pointers from CachedList and views built on cached data do not survive this.
void TKeyWordManager::ClearCache() {
  deleteList_.Clear();
  cache_.clear();
  CacheReordered();
  bases_.clear();
  retired_.clear();
}

// The root and uncached groups are taken to be on disk under their own path. A cached group
// answers with its Origin, which is empty for one made by CreateCachedList.
std::optional<std::string> TKeyWordManager::GroupOnDisk(const std::string& groupPath) {
  if (groupPath.empty()) return groupPath;
  const int slot = CacheSlot(groupPath);
  return slot < 0 ? std::optional<std::string>(groupPath) : cache_[static_cast<size_t>(slot)].Origin;
}

// An entry with an Origin answers with it. Otherwise the entry's stored name is joined to its
// group's disk path: for "A/b", with A's Origin "Old" and an entry named "B", the result is
// "Old/B". Returns nullopt when the group is not on disk.
std::optional<std::string> TKeyWordManager::PathOnDisk(const std::string& path) {
  const size_t slash = sjis::FindLastChar(path, '/');
  const std::string group = slash == sjis::npos ? std::string() : path.substr(0, slash);
  std::string name = slash == sjis::npos ? path : path.substr(slash + 1);
  TKeyWordGroupList* list = nullptr;
  int index = -1;
  if (FindEntry(path, list, index)) {
    const TKeyWordEntry& e = list->Items[static_cast<size_t>(index)];
    if (e.Origin) return e.Origin->Group.empty() ? e.Origin->Name : e.Origin->Group + "/" + e.Origin->Name;
    name = e.Name;
  }
  const std::optional<std::string> folder = GroupOnDisk(group);
  if (!folder) return std::nullopt;
  return folder->empty() ? name : *folder + "/" + name;
}

// Store read errors count as not found. list and index are set even when this returns false: index
// is -1 for an unknown name and is kept for an entry without data.
bool TKeyWordManager::FindEntry(const std::string& path, TKeyWordGroupList*& list, int& index) {
  size_t slash = sjis::FindLastChar(path, '/');
  std::string group = slash == sjis::npos ? std::string() : path.substr(0, slash);
  std::string name = slash == sjis::npos ? path : path.substr(slash + 1);
  try {
    list = GetFolderList(group);
  } catch (const EKeyWordStoreError&) {
    return false;
  }
  if (!list) return false;
  index = list->IndexOf(name);
  return index >= 0 && list->Items[static_cast<size_t>(index)].Data;
}

TStringIni* TKeyWordManager::FindItemData(const std::string& path, bool tag) {
  TKeyWordGroupList* list;
  int index;
  if (!FindEntry(path, list, index)) return nullptr;
  TKeyWordEntry& e = list->Items[static_cast<size_t>(index)];
  // With tag set, the entry's name is written into the item's "Keyword" key before the data is
  // returned.
  if (tag) e.Data->WriteString("Keyword", e.Name);
  return e.Data.get();
}

std::unique_ptr<TKeyWordX> TKeyWordManager::FindKeyWord(const std::string& path) {
  if (path.empty()) return nullptr;
  // Slashes are removed first, so any other forbidden character in any segment rejects the path.
  if (!FindInvalidChars(sjis::ReplaceAll(path, "/", "")).empty()) return nullptr;
  std::string p = path;
  bool demandGroup = false;
  if (sjis::EndsWithChar(p, '/')) {
    p.pop_back();
    demandGroup = true;
  }
  std::vector<std::string> parts = kwfile::SplitKeepEmpty(p, '/');
  std::string soFar;
  TKeyWordGroupList* list;
  int index;
  // Every ancestor must exist and be a group: "A/B/c" checks "A" and then "A/B".
  for (size_t k = 0; k + 1 < parts.size(); ++k) {
    soFar = k == 0 ? parts[0] : soFar + "/" + parts[k];
    if (!FindEntry(soFar, list, index) ||
        list->Items[static_cast<size_t>(index)].Data->ReadInteger("Type", 0) != kTypeGroup)
      return nullptr;
  }
  if (!FindEntry(p, list, index)) return nullptr;
  const TKeyWordEntry& e = list->Items[static_cast<size_t>(index)];
  size_t slash = sjis::FindLastChar(p, '/');
  // The view's data_ points at the entry's data in the cached list.
  auto view = std::make_unique<TKeyWordX>(this, e.Name, slash == sjis::npos ? std::string() : p.substr(0, slash));
  view->data_ = e.Data.get();
  // A trailing slash in the request accepts only a group.
  if (demandGroup && view->GetType() != kTypeGroup) return nullptr;
  return view;
}

bool TKeyWordManager::Exists(const std::string& path) { return FindKeyWord(path) != nullptr; }

std::string_view TKeyWordManager::ForbiddenChars() { return std::string_view(kForbiddenChars, sizeof kForbiddenChars); }

// Returns empty for a clean name, or "\r\n" plus one offending character. Each hit overwrites the
// last, so the latest in array order wins: "a b?" finds '?' and then ' ', giving "\r\n ".
std::string TKeyWordManager::FindInvalidChars(const std::string& name) {
  std::string found;
  for (char c : kForbiddenChars)
    if (sjis::FindChar(name, c) != sjis::npos) found.assign(1, c);
  return found.empty() ? found : "\r\n" + found;
}

std::string TKeyWordManager::ReplaceInvalidChars(const std::string& name) {
  std::string r = name;
  // Each forbidden character becomes "_": "a/b:c" gives "a_b_c".
  for (char c : kForbiddenChars) r = sjis::ReplaceAll(r, std::string(1, c), "_");
  return r;
}

bool TKeyWordManager::IsValidPath(const std::string& path) {
  // Empty segments are refused, while one trailing slash is allowed.
  if (path.empty() || path == "/" || sjis::Contains(path, "//")) return false;
  std::string p = path;
  if (sjis::EndsWithChar(p, '/')) p.pop_back();
  size_t slash = sjis::FindLastChar(p, '/');
  std::string parent = slash == sjis::npos ? std::string() : p.substr(0, slash);
  std::string last = slash == sjis::npos ? p : p.substr(slash + 1);
  // FindKeyWord("") is null, so a top-level name skips this and must only be clean. "A/new" needs
  // A to be a group, and "X/new" with no X fails.
  if (std::unique_ptr<TKeyWordX> kw = FindKeyWord(parent))
    return kw->GetType() == kTypeGroup && FindInvalidChars(last).empty();
  if (slash != sjis::npos) return false;
  return FindInvalidChars(last).empty();
}

// Tests whether the group file for the new location, and each subgroup's, would fit. A clash in
// the target group is first resolved to the unique name the item would get. A copy always counts
// as a clash, and an unreadable target group is treated as empty.
bool TKeyWordManager::NameFits(const std::string& oldPath, const std::string& groupPath, const std::string& name,
                               bool copy) {
  TKeyWordGroupList* list = nullptr;
  try {
    list = GetFolderList(groupPath);
  } catch (const EKeyWordStoreError&) {
  }
  // Within its own group a keyword keeps a name that differs only in case.
  const size_t slash = sjis::FindLastChar(oldPath, '/');
  const std::string oldGroup = slash == sjis::npos ? std::string() : oldPath.substr(0, slash);
  const std::string oldName = slash == sjis::npos ? oldPath : oldPath.substr(slash + 1);
  const bool own = !copy && !oldPath.empty() && sjis::EqualsIgnoreCase(oldGroup, groupPath) &&
                   sjis::EqualsIgnoreCase(name, oldName);
  std::string actual = name;
  if (list && !own && list->IndexOf(name) >= 0) actual = TKeyWordX::UniqueName(*list, name);
  const std::string newPath = JoinPath(groupPath, actual);
  if (!kwfile::GroupFileFits(itemsFolder_, newPath)) return false;
  if (oldPath.empty()) return true;
  for (const std::string& below : GetSubFolders(oldPath))
    if (!kwfile::GroupFileFits(itemsFolder_, newPath + below.substr(oldPath.size()))) return false;
  return true;
}

std::unique_ptr<TKeyWordX> TKeyWordManager::NewKeyWord(const std::string& name, const std::string& groupPath,
                                                       int type) {
  // An empty name is allowed; only a name with forbidden characters gives nullptr.
  if (!name.empty() && !FindInvalidChars(name).empty()) return nullptr;
  if (!GetFolderList(groupPath)) CreateCachedList(groupPath);
  auto view = std::make_unique<TKeyWordX>(this);
  view->EnsureData();
  view->SetType(type);
  view->Folder = groupPath;
  view->SetName(name);
  return view;
}

TStringList TKeyWordManager::GetNames(const std::string& groupPath, bool slashAfterGroups,
                                      bool backslashAfterFolders, bool usableOnly) {
  TStringList names;
  TKeyWordGroupList* list = GetFolderList(groupPath);
  if (!list) return names;
  for (const TKeyWordEntry& e : list->Items) {
    // Without flags, names come back in list order with nothing read from the items.
    if (!slashAfterGroups && !backslashAfterFolders && !usableOnly) {
      names.Add(e.Name);
      continue;
    }
    // Read from the lines without parsing them: the launcher's first key
    // lists every name of a group that may hold 100,000.
    int type = 0;
    bool isDir = false;
    if (e.Data) {
      type = e.Data.ReadInteger("Type", 0);
      if (backslashAfterFolders && type != kTypeGroup) isDir = e.Data.ReadInteger("IsDir", 0) != 0;
      if (usableOnly && !DataIsPathKeyWord(e.Data)) continue;
    }
    std::string name = e.Name;
    // A folder item with IsDir=1 becomes "docs\", and a group becomes "Tools/". Entries without
    // data are kept with no suffix.
    if (backslashAfterFolders && isDir && type != kTypeGroup) name += "\\";
    if (slashAfterGroups && type == kTypeGroup) name += "/";
    names.Add(std::move(name));
  }
  return names;
}

TKeyWordList TKeyWordManager::GetKeyWords(const std::string& groupPath) {
  TKeyWordList views;
  TKeyWordGroupList* list = GetFolderList(groupPath);
  if (!list) return views;
  // One view per entry in list order, each pointing at that entry's data. A missing group gives an
  // empty list.
  for (const TKeyWordEntry& e : list->Items) {
    auto view = std::make_unique<TKeyWordX>(this, e.Name, groupPath);
    view->data_ = e.Data.get();
    views.push_back(std::move(view));
  }
  return views;
}

TStringList TKeyWordManager::GetSubFolders(const std::string& groupPath) {
  TStringList paths;
  if (groupPath.empty()) return paths;
  // "A/B" becomes the pattern "...\%A%B%*.vane", which matches the files of every group below A/B
  // at any depth. The root has no pattern and gets no subfolders.
  std::string pattern = itemsFolder_ + "%" + sjis::ReplaceAll(groupPath, "/", "%") + "%*.vane";
  for (const std::string& name : ListWildMatches(pattern, true, false)) {
    std::string path = kwfile::GroupPathFromFileName(name);
    if (path.empty() || !sjis::StartsWithIgnoreCase(path, groupPath + "/")) continue;
    // A file waiting for deletion (here, or in a cut save) no longer holds a group.
    if (deleteList_.IndexOf(path) >= 0 && !CachedList(path)) continue;
    if (ReadPathOf(GroupFile(path)).empty()) continue;
    if (paths.IndexOf(path) < 0) paths.Add(std::move(path));
  }
  // Cached groups below the path are added when no file listed them.
  for (const CachedGroup& g : cache_)
    if (sjis::StartsWithIgnoreCase(g.Path, groupPath + "/") && paths.IndexOf(g.Path) < 0) paths.Add(g.Path);
  return paths;
}

std::unique_ptr<TKeyWordX> TKeyWordManager::GetFirstKeyWord(const std::string& groupPath) {
  TStringList names = GetNames(groupPath);
  if (names.Empty()) return nullptr;
  return FindKeyWord(JoinPath(groupPath, names[0]));
}

std::unique_ptr<TKeyWordX> TKeyWordManager::GetPrevKeyWord(TKeyWordX* item) {
  if (!item) return nullptr;
  TStringList names = GetNames(item->Folder);
  int index = names.IndexOf(item->Name);
  // Null for an unknown item (-1) and for the first one (0).
  if (index < 1) return nullptr;
  return FindKeyWord(JoinPath(item->Folder, names[index - 1]));
}

void TKeyWordManager::ExpandIconDir(std::string& path) const {
  static constexpr std::string_view kIconDir = "%Icondir";
  // Only a leading "%Icondir", case ignored, is replaced: "%Icondir\a.ico" gives
  // "C:\App\Icons\a.ico".
  if (sjis::StartsWithIgnoreCase(path, kIconDir)) path = IconFolder + path.substr(kIconDir.size());
}

TKeyWordManager::TUndoMark TKeyWordManager::MarkForUndo(const std::vector<std::string>& paths) {
  // The mark holds the identifier state, the delete list, the count of recorded renames, and the
  // current lines of each given item. Paths with no entry are skipped, and the cache itself is not
  // captured.
  TUndoMark mark{idListLoaded_, idList_, lastId_, idListBase_.Raw, idListBase_.Stamp, idListBuilt_, deleteList_, {},
                 idRenames_.size()};
  for (const std::string& path : paths)
    if (TStringIni* data = FindItemData(path, false)) mark.Data.emplace_back(path, data->Lines);
  return mark;
}

void TKeyWordManager::UndoToMark(const TUndoMark& mark) {
  idListLoaded_ = mark.IdListLoaded;
  idList_ = mark.IdList;
  lastId_ = mark.LastId;
  idListBase_ = FileBase{mark.IdListBaseRaw, mark.IdListBaseStamp};
  idListBuilt_ = mark.IdListBuilt;
  deleteList_ = mark.DeleteList;
  // Only renames recorded after the mark are dropped.
  if (idRenames_.size() > mark.IdRenames) idRenames_.resize(mark.IdRenames);
  for (const auto& [path, lines] : mark.Data)
    if (TStringIni* data = FindItemData(path, false)) data->Lines = lines;
}

void TKeyWordManager::AddToDeleteList(const std::string& groupPath) {
  if (deleteList_.IndexOf(groupPath) < 0) deleteList_.Add(groupPath);
}

void TKeyWordManager::DropGroupTree(const std::string& groupPath) {
  // Subgroups are gathered before the cache changes, since GetSubFolders also lists cached groups.
  TStringList paths = GetSubFolders(groupPath);
  paths.Add(groupPath);
  for (const std::string& p : paths) AddToDeleteList(p);
  std::erase_if(cache_, [&](CachedGroup& g) {
    if (!IsAtOrBelow(g.Path, groupPath)) return false;
    RetireGroup(g);
    return true;
  });
  // Erasing shifted the slots, so the index must be rebuilt.
  CacheReordered();
}

void TKeyWordManager::LoadGroupTree(const std::string& groupPath) {
  TStringList paths = GetSubFolders(groupPath);
  paths.Add(groupPath);
  // Loads the group and every subgroup found on disk or in the cache.
  for (const std::string& p : paths) GetFolderList(p);
}

void TKeyWordManager::RenameGroupTree(const std::string& oldPath, const std::string& newPath) {
  for (CachedGroup& g : cache_) {
    if (!IsAtOrBelow(g.Path, oldPath)) continue;
    // Only cached groups are renamed. Each old path goes onto the delete list, and the tail is
    // kept: with old "A" and new "B", "A/x" becomes "B/x".
    AddToDeleteList(g.Path);
    g.Path = newPath + g.Path.substr(oldPath.size());
  }
  CacheReordered();
}

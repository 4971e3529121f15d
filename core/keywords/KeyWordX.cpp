/*
 * Resolves keyword items to the command, icon, folder and parameter they stand for, and edits
 * items inside the manager's cached group lists. A TKeyWordX is a view onto one item's TStringIni
 * data, which a list entry owns or, until inserted, the view itself; Folder and Name together give
 * its path. Resolution runs from GetCommand through ResolveKeyWordPath into the GetCommand of each
 * keyword a token names: GuardEntry pushes each path onto GuardList, StopsAt spots a return or a
 * depth of 64 and records the circle, and TResolutionStop unwinds to CommandOf or to the outermost
 * group so the token stays. Icon lookups count their depth in iconDepth_ instead. Renames, moves,
 * type changes and deletes keep the group cache and the identifier list in step with the path.
 */
#include "core/keywords/KeyWordX.h"
#include "core/keywords/KeyWordXParts.h"
#include "core/text/WebAddress.h"

#include "core/expand/Expand_Env_String.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <utility>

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

namespace {

// %NAME% expansion of resolved paths.
std::string ExpandKeyWordNames(const std::string& text) { return GetExpandEnvString().Expand(text); }

// No store nests references this deep; a resolution that gets there is in a
// circle that no guard saw (a name that reaches its own group, say).
constexpr int kMaxResolutionDepth = 64;

// Thrown when a resolution comes back to a keyword it is resolving already;
// the resolution that named that keyword catches it and keeps its token.
struct TResolutionStop {};

// Holds a keyword path in the manager's GuardList while its command resolves.
class GuardEntry {
 public:
  // StopsAt is asked before the path is added, so a stopped path is never pushed; as the
  // constructor throws then, the destructor does not run and nothing is removed.
  GuardEntry(TKeyWordManager& manager, std::string path) : list_(manager.GuardList), path_(std::move(path)) {
    if (manager.StopsAt(path_)) throw TResolutionStop{};
    list_.Add(path_);
  }
  ~GuardEntry() {
    // Searches from the end, so the innermost matching entry is taken off, the one this guard
    // added.
    for (int i = list_.Count() - 1; i >= 0; --i)
      if (list_[i] == path_) {
        list_.Delete(i);
        break;
      }
  }
  GuardEntry(const GuardEntry&) = delete;
  GuardEntry& operator=(const GuardEntry&) = delete;

 private:
  // A reference into the manager: a guard must not outlive its manager.
  TStringList& list_;
  std::string path_;
};

// One level deeper while an icon comes from a group's index-0 item.
class IconDepth {
 public:
  // The count rises on construction and falls on destruction, so it covers exactly the scope that
  // holds the object.
  explicit IconDepth(int& depth) : depth_(++depth) {}
  ~IconDepth() { --depth_; }
  IconDepth(const IconDepth&) = delete;
  IconDepth& operator=(const IconDepth&) = delete;

 private:
  int& depth_;
};

// The command of a keyword that a token names, unless resolving it comes back
// to a keyword being resolved; false then, and the token stays.
bool CommandOf(TKeyWordX& kw, std::string& command) {
  try {
    // Only TResolutionStop is caught here; any other exception from GetCommand passes on to the
    // caller.
    command = kw.GetCommand();
    return true;
  } catch (const TResolutionStop&) {
    return false;
  }
}

}  // namespace

namespace keyword_x {

// The process's current folder, without a trailing backslash (kept on a root).
std::string CurrentFolder() {
  char buf[MAX_PATH];
  // On success n is the length without the terminator; 0 on failure, or a size of MAX_PATH or more
  // when the buffer is too small, gives an empty string.
  DWORD n = GetCurrentDirectoryA(MAX_PATH, buf);
  return (n > 0 && n < MAX_PATH) ? std::string(buf, n) : std::string();
}

bool ExistsWild(const std::string& path) { return FileUtilsInstance().ExistsWild(path); }

std::string JoinPath(const std::string& group, const std::string& name) {
  // An empty group is the top level: "" + "Calc" gives "Calc", "Tools" + "Calc" gives
  // "Tools/Calc".
  return group.empty() ? name : group + "/" + name;
}

bool IsAtOrBelow(const std::string& path, const std::string& root) {
  // The "/" added to root keeps a mere prefix out: for root "A/B", "a/b" and "A/B/C" match, "A/BC"
  // does not.
  return sjis::EqualsIgnoreCase(path, root) || sjis::StartsWithIgnoreCase(path, root + "/");
}

std::string WithoutTrailingBackslash(std::string s) {
  // One backslash at most is removed: "C:\" becomes "C:".
  if (sjis::EndsWithChar(s, '\\')) s.pop_back();
  return s;
}

namespace {

// Of the system commands, these name a path.
template <class TData>
bool NamesPath(const TData& data) {
  // Every type but the system type names a path; of the system commands only the three folder
  // indices do.
  if (data.ReadInteger("Type", 0) != kTypeSystem) return true;
  int index = data.ReadInteger("CommandIndex", 0);
  return index == kSysWorkFolder || index == kSysMainFolder || index == kSysUserFolder;
}

}  // namespace

bool DataIsPathKeyWord(const TStringIni& data) { return NamesPath(data); }
bool DataIsPathKeyWord(const TItemData& data) { return NamesPath(data); }

}  // namespace keyword_x

using namespace keyword_x;

// ===========================================================================
// Identifiers and resolution

int FindKeyWordID(const std::string& path, const TStringList& idList) {
  // With line "12=Tools/Calc" and path "Tools/Calc" the suffix is "=Tools/Calc" and the id is 12;
  // matching ignores case, and the first line that parses wins.
  const std::string suffix = "=" + path;
  for (const std::string& line : idList) {
    if (line.size() <= suffix.size() || !sjis::EndsWithIgnoreCase(line, suffix)) continue;
    // The identifier is what stands before "=" + path; names may hold "=".
    int id;
    // A line "12=A=Calc" also ends with "=Calc", but for path "Calc" its prefix "12=A" is no
    // number, so it is passed over rather than mistaken.
    if (sjis::TryStrToInt(std::string_view(line).substr(0, line.size() - suffix.size()), id)) return id;
  }
  return -1;
}

// A path listed already keeps its id; otherwise lastId + 1 is issued and appended to idList, and
// at INT_MAX -1 is returned, so lastId never overflows.
int GetKeyWordID(const std::string& path, int& lastId, TStringList& idList) {
  const int id = FindKeyWordID(path, idList);
  if (id >= 0) return id;
  if (lastId == INT_MAX) return -1;
  ++lastId;
  idList.Add(sjis::IntToStr(lastId) + "=" + path);
  return lastId;
}

std::string ResolveKeyWordPath(const std::string& token, TKeyWordManager& manager) {
  // A "!" prefix takes the rest literally: no lookup and no %NAME% expansion.
  if (sjis::StartsWithChar(token, '!')) return token.substr(1);
  // Whether resolving the keyword would come back to one being resolved: the
  // keyword itself, or for a group the item whose command it stands for.
  auto stops = [&](TKeyWordX& kw, bool emptyGroupStops) {
    const std::string path = kw.GetKeyWord();
    if (manager.StopsAt(path)) return true;
    if (kw.GetType() != kTypeGroup) return false;
    std::unique_ptr<TKeyWordX> first = manager.GetFirstKeyWord(path);
    if (!first) return emptyGroupStops;
    // Passing the group as via puts it in the recorded circle between the guarded paths and the
    // item.
    return manager.StopsAt(first->GetKeyWord(), path);
  };
  std::string result = token;
  // Example: "Tools\readme.txt" splits at the first backslash into head "Tools" and tail
  // "\readme.txt"; if Tools resolves to the file "C:\Apps\tool.exe", head becomes "C:\Apps" and
  // the result "C:\Apps\readme.txt".
  size_t slash = sjis::FindChar(token, '\\');
  if (slash != sjis::npos) {
    std::string head = token.substr(0, slash);
    std::string tail = token.substr(slash);
    // A head holding ":" (a drive such as "C:") is left alone, as is a head being resolved
    // already.
    if (sjis::FindChar(head, ':') == sjis::npos && !manager.StopsAt(head)) {
      std::string found;
      if (std::unique_ptr<TKeyWordX> kw = manager.FindKeyWord(head)) {
        // An empty group resolves nothing.
        if (!stops(*kw, true)) CommandOf(*kw, found);
      } else {
        // A head that is no keyword is searched as an executable name.
        found = FileUtilsInstance().FindExecutable(head, std::string());
      }
      if (!found.empty()) {
        // A found folder replaces the head whole, a found file gives its folder; a result that is
        // neither leaves the head as typed.
        if (fileio::DirectoryExists(found)) head = found;
        else if (fileio::FileExists(found)) head = sjis::ExtractFilePath(found);
        head = WithoutTrailingBackslash(head);
        result = head + tail;
      }
    }
  } else if (!manager.StopsAt(token)) {
    if (std::unique_ptr<TKeyWordX> kw = manager.FindKeyWord(token)) {
      std::string command;
      if (!stops(*kw, false) && CommandOf(*kw, command)) result = command;
    } else {
      std::string found = FileUtilsInstance().FindExecutable(token, std::string());
      if (!found.empty()) result = found;
    }
  }
  // Every result but the "!" form has its %NAME% references expanded last.
  return ExpandKeyWordNames(result);
}

// Example with GuardList [A, B, C]: path B gives circle "B → C → B"; path C with via G gives "C →
// G → C"; path C with no via stops without recording; a path not in the list stops only when 64
// paths are held, recorded as "A → … → path".
bool TKeyWordManager::StopsAt(const std::string& path, const std::string& via) {
  const int at = GuardList.IndexOf(path);
  const int innermost = GuardList.Count() - 1;
  if (at < 0) {
    if (GuardList.Count() < kMaxResolutionDepth) return false;
    cycle_ = GuardList[0] + " → … → " + path;
    return true;
  }
  if (at == innermost && via.empty()) return true;
  std::string circle;
  for (int i = at; i <= innermost; ++i) circle += GuardList[i] + " → ";
  if (!via.empty()) circle += via + " → ";
  cycle_ = circle + path;
  return true;
}

// Hands out the recorded circle once; the next call returns empty until StopsAt records another.
std::string TKeyWordManager::TakeCycle() { return std::exchange(cycle_, std::string()); }

// ===========================================================================
// TKeyWordX

TKeyWordX::TKeyWordX(TKeyWordManager* manager) : Manager(manager) {}

TKeyWordX::TKeyWordX(TKeyWordManager* manager, std::string name, std::string groupPath)
    : Folder(std::move(groupPath)), Name(std::move(name)), Manager(manager) {}

TKeyWordX::~TKeyWordX() = default;

TStringIni& TKeyWordX::EnsureData() {
  // A view without data gets data of its own, held in ownData_ until TakeDataForInsert passes it
  // to a list.
  if (!data_) {
    ownData_ = std::make_unique<TStringIni>();
    data_ = ownData_.get();
  }
  return *data_;
}

std::string TKeyWordX::ReadValue(const char* key) { return data_ ? data_->ReadString(key, "") : std::string(); }

bool TKeyWordX::ReadFlag(const char* key, bool def) { return data_ ? data_->ReadBool(key, def) : def; }

std::unique_ptr<TKeyWordX> TKeyWordX::SyncIconSource() {
  // Only a named group with SyncIcon set takes its icon from its index-0 item; past the depth
  // limit null is returned, so the caller falls back to the group's own values.
  if (!data_ || Name.empty() || !ReadFlag("SyncIcon", false) || GetType() != kTypeGroup) return nullptr;
  // A group whose index-0 item leads back to it gives its own icon there.
  if (Manager->iconDepth_ > kMaxResolutionDepth) return nullptr;
  return Manager->GetFirstKeyWord(GetKeyWord());
}

std::string TKeyWordX::GetParam() {
  if (!data_) return std::string();
  int type = GetType();
  // A group in RunMode 1 has no parameter of its own; temporary items keep theirs raw, others have
  // identifiers decoded.
  if (type == kTypeGroup && data_->ReadInteger("RunMode", 0) == 1) return std::string();
  std::string param = ReadValue("Param");
  return type == kTypeTemp ? param : Manager->DecodeKeyWordIDs(param);
}

std::string TKeyWordX::GetCommand() {
  if (!data_) return std::string();
  switch (int type = GetType()) {
    case kTypeCommand:
    case kTypeTemp: {
      std::string command = ReadValue("Command");
      // The value is returned as stored when path lookups are off or when it is a temporary item's
      // existing path.
      if (!(GetUseKeyWord() & kUseKeyWordInPaths) || IsMadePath(command)) return command;
      if (type == kTypeCommand) command = Manager->DecodeKeyWordIDs(command);
      {
        // Only a resolution that comes back here throws, and one is running then.
        GuardEntry guard(*Manager, GetKeyWord());
        command = ResolveKeyWordPath(command, *Manager);
      }
      // An existing path, wildcards allowed, comes back in the full form ExpandPath gives.
      if (ExistsWild(command)) command = FileUtilsInstance().ExpandPath(command);
      return command;
    }
    case kTypeSystem: {
      std::string folder;
      switch (data_->ReadInteger("CommandIndex", 0)) {
        case kSysMainFolder: folder = Manager->MainFolder(); break;
        // The user folder is the one holding the Items folder: its trailing backslash is taken off
        // before ExtractFilePath, so the Items folder's parent is taken.
        case kSysUserFolder: folder = sjis::ExtractFilePath(WithoutTrailingBackslash(Manager->ItemsFolder())); break;
        case kSysWorkFolder: folder = CurrentFolder(); break;
        default: break;
      }
      return WithoutTrailingBackslash(folder);
    }
    case kTypeGroup: {
      if (data_->ReadInteger("RunMode", 0) == 1) {
        // The group stands for its index-0 item, whose command may name the group.
        const bool outermost = Manager->GuardList.Empty();
        try {
          GuardEntry guard(*Manager, GetKeyWord());
          std::unique_ptr<TKeyWordX> first = Manager->GetFirstKeyWord(GetKeyWord());
          return first ? first->GetCommand() : std::string();
        } catch (const TResolutionStop&) {
          if (!outermost) throw;
          return std::string();
        }
      }
      // Other groups return "\x08" followed by the group path.
      return "\x08" + GetKeyWord();
    }
    default: return std::string();
  }
}

std::string TKeyWordX::GetIcon() {
  if (!data_) return std::string();
  // Held for the whole call, so the source's nested GetIcon counts one level deeper.
  IconDepth depth(Manager->iconDepth_);
  std::string icon = ReadValue("Icon");
  if (std::unique_ptr<TKeyWordX> source = SyncIconSource()) icon = source->GetIcon();
  // An icon from the source goes through this item's own keyword resolution as well.
  if ((GetUseKeyWord() & kUseKeyWordInPaths) && !IsMadePath(icon)) {
    if (GetType() != kTypeTemp) icon = Manager->DecodeKeyWordIDs(icon);
    icon = ResolveKeyWordPath(icon, *Manager);
  }
  return icon;
}

std::string TKeyWordX::GetDir() {
  if (!data_) return std::string();
  std::string dir = ReadValue("Dir");
  if ((GetUseKeyWord() & kUseKeyWordInPaths) && !IsMadePath(dir)) {
    if (GetType() != kTypeTemp) dir = Manager->DecodeKeyWordIDs(dir);
    dir = ResolveKeyWordPath(dir, *Manager);
  }
  return dir;
}

bool TKeyWordX::IsMadePath(const std::string& value) {
  // A temporary item is made from text that was expanded already, and the
  // path it names is its value: a file name holding "%" is no %NAME%.
  return GetType() == kTypeTemp && !value.empty() && ExistsWild(value);
}

std::string TKeyWordX::GetComment() { return ReadValue("Comment"); }

int TKeyWordX::GetType() {
  if (!data_) return 0;
  // -1 means not yet read; SetType sets the cache along with the data.
  if (TypeCache == -1) TypeCache = data_->ReadInteger("Type", 0);
  return TypeCache;
}

int TKeyWordX::GetIconIndex() {
  if (!data_) return 0;
  IconDepth depth(Manager->iconDepth_);
  if (std::unique_ptr<TKeyWordX> source = SyncIconSource()) return source->GetIconIndex();
  return data_->ReadInteger("IIndex", 0);
}

int TKeyWordX::GetUseKeyWord() {
  if (!data_) return 0;
  // A cached value from SetUseKeyWord wins; otherwise it is read each time, defaulting to paths
  // only for system items and to paths and typed text for others.
  if (UseKeywordCache != -1) return UseKeywordCache;
  const int fallback = GetType() == kTypeSystem ? kUseKeyWordInPaths : kUseKeyWordInPaths | kUseKeyWordInTyped;
  return data_->ReadInteger("UseKeyword", fallback);
}

std::string TKeyWordX::GetKeyWord() {
  // Folder and Name are normalised in place, one slash each: "Tools/" and "/Calc" give
  // "Tools/Calc".
  if (sjis::EndsWithChar(Folder, '/')) Folder.pop_back();
  if (sjis::StartsWithChar(Name, '/')) Name.erase(0, 1);
  return JoinPath(Folder, Name);
}

int TKeyWordX::GetIndex() {
  // -1 when the group is not cached or does not hold the name.
  TKeyWordGroupList* list = Manager->GetFolderList(Folder);
  return list ? list->IndexOf(Name) : -1;
}

// Without data no item is a path keyword; with data every non-system item is.
bool TKeyWordX::IsPathKeyWord() { return data_ && (GetType() != kTypeSystem || DataIsPathKeyWord(*data_)); }

void TKeyWordX::WriteReferring(const char* key, const std::string& value, int bit) {
  TStringIni& data = EnsureData();
  // Values are stored with identifiers encoded only when the bit is set and the item is not
  // temporary.
  bool encode = (GetUseKeyWord() & bit) && GetType() != kTypeTemp;
  data.WriteString(key, encode ? Manager->EncodeKeyWordIDs(value) : value);
}

void TKeyWordX::SetParam(const std::string& value) { WriteReferring("Param", value, kUseKeyWordInParam); }

void TKeyWordX::SetCommand(const std::string& value) {
  WriteReferring("Command", value, kUseKeyWordInPaths);
  // IsDir is kept only for a command item with a value, and only while the resolved command is a
  // folder; data_ exists here since WriteReferring made it.
  if (data_->ReadInteger("Type", 0) != kTypeCommand || value.empty()) {
    data_->DeleteKey("IsDir");
  } else if (FileUtilsInstance().IsDirectory(GetCommand())) {
    data_->WriteString("IsDir", "1");
  } else {
    data_->DeleteKey("IsDir");
  }
}

void TKeyWordX::SetComment(const std::string& value) { EnsureData().WriteString("Comment", value); }

void TKeyWordX::SetIcon(const std::string& value) {
  EnsureData();
  IconDepth depth(Manager->iconDepth_);
  // A synced group writes the icon onto its index-0 item and leaves its own Icon key as it was.
  if (std::unique_ptr<TKeyWordX> source = SyncIconSource()) {
    source->SetIcon(value);
    return;
  }
  WriteReferring("Icon", value, kUseKeyWordInPaths);
}

void TKeyWordX::SetDir(const std::string& value) { WriteReferring("Dir", value, kUseKeyWordInPaths); }

void TKeyWordX::SetType(int type) {
  TStringIni& data = EnsureData();
  int old = GetType();
  // The group cache is touched only when a named item really changes type.
  if (type != old && !Name.empty()) {
    std::string path = GetKeyWord();
    if (type == kTypeGroup) {
      if (!Manager->GetFolderList(path)) Manager->CreateCachedList(path);
    } else if (old == kTypeGroup) {
      // Out of the cache too, or Save would write the group file right back.
      Manager->DropGroupTree(path);
    }
  }
  data.WriteInteger("Type", type);
  TypeCache = type;
}

void TKeyWordX::SetIconIndex(int index) {
  TStringIni& data = EnsureData();
  IconDepth depth(Manager->iconDepth_);
  // Unlike SetIcon, the index is written to the group's own data as well as the source's.
  if (std::unique_ptr<TKeyWordX> source = SyncIconSource()) source->SetIconIndex(index);
  data.WriteInteger("IIndex", index);
}

void TKeyWordX::SetUseKeyWord(int bits) {
  TStringIni& data = EnsureData();
  // The values are read resolved under the old bits and written back after the new bits are set,
  // so each is stored encoded or decoded by the new bits; a temporary item gets the bits in the
  // cache only.
  if (GetType() != kTypeTemp) {
    std::string command = GetCommand(), icon = GetIcon(), dir = GetDir(), param = GetParam();
    data.WriteInteger("UseKeyword", bits);
    UseKeywordCache = bits;
    SetCommand(command);
    SetIcon(icon);
    SetDir(dir);
    SetParam(param);
  }
  UseKeywordCache = bits;
}

void TKeyWordX::SetIndex(int index) {
  TKeyWordGroupList* list = Manager->GetFolderList(Folder);
  if (!list) return;
  int i = list->IndexOf(Name);
  if (i < 0) return;
  // The item was found, so Count() is at least 1 and the clamp range is valid.
  list->Move(i, std::clamp(index, 0, list->Count() - 1));
}

void TKeyWordX::MoveUp() {
  int i = GetIndex();
  if (i > 0) SetIndex(i - 1);
}

void TKeyWordX::MoveDown() {
  TKeyWordGroupList* list = Manager->GetFolderList(Folder);
  if (!list) return;
  int i = list->IndexOf(Name);
  if (i >= 0 && i < list->Count() - 1) SetIndex(i + 1);
}

void TKeyWordX::MoveBefore(const std::string& siblingName) {
  TKeyWordGroupList* list = Manager->GetFolderList(Folder);
  if (!list) return;
  int own = list->IndexOf(Name);
  if (own < 0) return;
  // A sibling missing or at index 0 gives target 1. Example with [a, b, c, d]: d before b moves d
  // to 1, giving [a, d, b, c]; a before c moves a to 1, giving [b, a, c, d].
  int target = std::max(list->IndexOf(siblingName), 1);
  // Above the item the target slot stays where it is; below it, it moves up
  // by one once the item is out. The item as its own target stays.
  if (target < own) SetIndex(target);
  else if (target > own) SetIndex(target - 1);
}

std::string TKeyWordX::UniqueName(const TKeyWordGroupList& list, const std::string& name) {
  // The bare name is never tried: "Calc" yields "Calc(0)", then "Calc(1)", and so on until one is
  // free.
  for (long long k = 0;; ++k) {
    std::string candidate = name + "(" + sjis::IntToStr(k) + ")";
    if (list.IndexOf(candidate) < 0) return candidate;
  }
}

std::unique_ptr<TStringIni> TKeyWordX::TakeDataForInsert() {
  // The view's own data is handed over whole; data it only points at is copied line for line, so
  // two entries never share one TStringIni.
  if (ownData_ && data_ == ownData_.get()) return std::move(ownData_);
  auto copy = std::make_unique<TStringIni>();
  if (data_) copy->Lines = data_->Lines;
  return copy;
}

void TKeyWordX::SetName(const std::string& newName) {
  // An empty name is ignored; a temporary item is renamed in the view only, with no list or
  // identifier change.
  if (newName.empty()) return;
  if (GetType() == kTypeTemp) {
    Name = newName;
    return;
  }
  if (newName == Name) return;
  TKeyWordGroupList* list = Manager->GetFolderList(Folder);
  if (!list) return;
  const bool group = GetType() == kTypeGroup;
  const bool hadName = !Name.empty();
  const std::string oldPath = hadName ? GetKeyWord() : std::string();
  // Every group at or below the old path is read before anything changes, so
  // that no group file is left behind under the old name.
  if (group && hadName) Manager->LoadGroupTree(oldPath);

  std::string name = newName;
  // A change of case alone keeps the name; a clash with another entry takes UniqueName.
  if (!sjis::EqualsIgnoreCase(name, Name) && list->IndexOf(name) >= 0) name = UniqueName(*list, name);
  int index = hadName ? list->IndexOf(Name) : -1;
  // A listed entry is renamed in place; an unnamed or unlisted view is inserted at the top with
  // its data.
  if (index >= 0) list->Items[static_cast<size_t>(index)].Name = name;
  else data_ = list->Insert(0, name, TakeDataForInsert());
  Name = name;
  const std::string newPath = GetKeyWord();

  if (group) {
    // A renamed cached group takes its cached tree along; a new or uncached one gets a fresh list.
    if (hadName && Manager->CachedList(oldPath)) Manager->RenameGroupTree(oldPath, newPath);
    else Manager->CreateCachedList(newPath);
  }
  if (hadName) Manager->RenameKeyWordID(oldPath, newPath);
}

void TKeyWordX::SetFolder(const std::string& groupPath) {
  // A folder equal but for case is no move.
  if (sjis::EqualsIgnoreCase(groupPath, Folder)) return;
  if (GetType() == kTypeTemp || Name.empty()) {
    Folder = groupPath;
    return;
  }
  const bool group = GetType() == kTypeGroup;
  const std::string oldPath = GetKeyWord();
  // A group cannot go into itself: its whole tree would lose its root.
  if (group && IsAtOrBelow(groupPath, oldPath)) return;
  TKeyWordGroupList* oldList = Manager->GetFolderList(Folder);
  if (!oldList) return;
  // The subtree is loaded before the move, so every group file under it moves too.
  if (group) Manager->LoadGroupTree(oldPath);
  TKeyWordGroupList* target = Manager->GetFolderList(groupPath);
  if (!target) target = &Manager->CreateCachedList(groupPath);

  std::string name = Name;
  if (target->IndexOf(name) >= 0) name = UniqueName(*target, name);
  int oldIndex = oldList->IndexOf(Name);
  // The entry goes whole: where it came from tells a save that it moved.
  TKeyWordEntry entry = oldIndex >= 0 ? oldList->ExtractEntry(oldIndex) : TKeyWordEntry{};
  // With no entry found, the data comes from the view itself.
  if (!entry.Data) entry.Data = TakeDataForInsert();
  entry.Name = name;
  data_ = target->InsertEntry(0, std::move(entry));
  Name = name;
  // Folder still holds the old group here, so the new path is joined directly rather than taken
  // from GetKeyWord.
  const std::string newPath = JoinPath(groupPath, name);
  if (group) Manager->RenameGroupTree(oldPath, newPath);
  Folder = groupPath;
  Manager->RenameKeyWordID(oldPath, newPath);
}

void TKeyWordX::Delete() {
  if (Name.empty()) return;
  TKeyWordGroupList* list = Manager->GetFolderList(Folder);
  if (!list) return;
  int index = list->IndexOf(Name);
  if (index < 0) return;
  const std::string path = GetKeyWord();
  // The group's tree is dropped before its entry is extracted.
  if (GetType() == kTypeGroup) Manager->DropGroupTree(path);
  // Other views of the item may still point at its data.
  Manager->Retire(list->Extract(index));
  // The data went with the entry; the view keeps nothing that points at it.
  data_ = nullptr;
  ownData_.reset();
  // The identifier's path is renamed to an empty string.
  Manager->RenameKeyWordID(path, std::string());
}

std::unique_ptr<TKeyWordX> TKeyWordX::CopyTo(const std::string& groupPath) {
  // The top level (empty path) is always accepted; any other target must be a valid path.
  if (!groupPath.empty() && !Manager->IsValidPath(groupPath)) return nullptr;
  const int type = GetType();
  TKeyWordList children;
  if (type == kTypeGroup && !Name.empty()) {
    // A group copied into itself would copy its own copy without end.
    if (IsAtOrBelow(groupPath, GetKeyWord())) return nullptr;
    // The children are listed before the copy exists, so a copy placed in the same group is not
    // listed among them.
    children = Manager->GetKeyWords(GetKeyWord());
  }
  std::unique_ptr<TKeyWordX> copy = Manager->NewKeyWord(std::string(), groupPath, type);
  if (!copy) return nullptr;
  // The copy is unnamed, so SetName inserts it at the top of its group and a clash gives it
  // "name(0)" or the like.
  copy->SetName(Name);
  if (data_) copy->data_->Lines = data_->Lines;
  copy->TypeCache = type;
  const std::string copyPath = copy->GetKeyWord();
  // Each insert goes to index 0, so copying the children last to first leaves the copies in their
  // original order.
  for (auto it = children.rbegin(); it != children.rend(); ++it) (*it)->CopyTo(copyPath);
  return copy;
}

core::TUniqueIcon TKeyWordX::LoadIcon() {
  try {
    // A command item without an icon gets its resolved command written as its Icon, which then
    // stays in its data; any exception gives an empty icon.
    if (GetType() == kTypeCommand && ReadValue("Icon").empty()) SetIcon(GetCommand());
    return LoadKeyWordIcon(GetIcon(), GetIconIndex());
  } catch (...) {
    return core::TUniqueIcon();
  }
}

core::TUniqueIcon LoadKeyWordIcon(const std::string& file, int index) {
  if (file.empty()) return core::TUniqueIcon();
  try {
    static constexpr std::string_view kIconDir = "%Icondir";
    std::string path = file;
    // The "%Icondir" prefix, in any case, is replaced by IconsDir and the rest is kept.
    if (sjis::StartsWithIgnoreCase(path, kIconDir)) path = FilePathsInstance().IconsDir + path.substr(kIconDir.size());
    return core::TUniqueIcon(GetFileIcon(path, index, false));
  } catch (...) {
    return core::TUniqueIcon();
  }
}

void TKeyWordX::AddParam(const std::string& text) {
  // The list is created on the first parameter added.
  if (!ArrayedParam) ArrayedParam = std::make_unique<TStringList>();
  ArrayedParam->Add(text);
}

// Building the text runs the full GetCommand and GetParam resolution, not just stored values.
std::string TKeyWordX::ToString() {
  std::string r = "TKeyWordX\r\n";
  r += "  Keyword      : " + GetKeyWord() + "\r\n";
  r += "  Command      : " + GetCommand() + "\r\n";
  r += "  Param        : " + GetParam() + "\r\n";
  if (ArrayedParam) {
    r += "  ArrayedParam : \r\n";
    for (const std::string& p : *ArrayedParam) r += "    " + p + "\r\n";
  }
  return r;
}

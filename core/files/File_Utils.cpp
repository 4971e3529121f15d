#include "core/files/File_Utils.h"

#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/log/Debug_Unit.h"
#include "core/files/File_Lists.h"
#include "core/files/ForEachFile.h"
#include "core/keywords/KeyWordFile.h"
#include "core/text/Sjis.h"
#include "core/text/StringList.h"

namespace {

// JKEYB$ appears twice, as in the system's own list of device names.
constexpr const char* kReservedNames[] = {
    "<",        ">",        "con",      "prn",      "nul",      "aux",      "BILING$",  "LPT1",
    "LPT2",     "LPT3",     "LPT4",     "LPT5",     "LPT6",     "LPT7",     "LPT8",     "LPT9",
    "JKEYB$",   "COM1",     "COM2",     "COM3",     "COM4",     "DBLBUFF$", "CLOCK$",   "CONFIG$",
    "EMMXXXX0", "IFS$HLP$", "$IBMADSP", "$IBMAFNT", "JKEYB$",   "KKCFUNC$", "$MMXXXX0", "XMSXXXX0",
    "SETVER",   "SETVERXX", "CD_101",   "MSCD001",  "MS$KANJI", "MSCD$$$$",
};

TPathFlavour g_flavour = TPathFlavour::Editor;

bool IsExistingFolder(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsExistingFile(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Kind of the first match of pattern: none, wildcard-file or wildcard-folder.
int FirstMatchKind(const std::string& pattern) {
  int kind = pkNone;
  core::ForEachFile(pattern, [&](const WIN32_FIND_DATAA& fd) {
    kind = core::IsDirectory(fd) ? pkWildFolder : pkWildFile;
    return false;
  }, core::TDotEntries::Keep);
  return kind;
}

// "C:" of a drive path, "\\server\share" of a network path.
std::string DriveOf(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
  if (!sjis::StartsWith(path, "\\\\")) return "";
  size_t server = sjis::FindChar(path, '\\', 2);
  if (server == sjis::npos) return std::string(path);
  size_t share = sjis::FindChar(path, '\\', server + 1);
  return std::string(path.substr(0, share));
}

struct TFileUtilsSingleton {
  TFileUtilsClass cls = &TFileUtils::Create;
  TFileUtilsClass madeFrom = nullptr;
  // The current object is the last; replaced ones stay until program end.
  std::vector<std::unique_ptr<TFileUtils>> objects;
};

TFileUtilsSingleton& FileUtilsSingleton() {
  static TFileUtilsSingleton s;
  return s;
}

}  // namespace

// The names in the folders of the system's program search (the program's
// folder, the current folder, the system folders and PATH), each folder listed
// once and again when its last-write time changes. A name found in none of
// them is on no folder of the search, which spares the search of every folder
// (under some file systems a case-blind search reads each folder whole).
class TSearchPathNames {
 public:
  // false only when the name is surely in none of the folders; each name must
  // be Plain.
  bool MayHold(const std::vector<std::string>& names) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> folded;
    for (const std::string& n : names) folded.push_back(sjis::ToLowerAscii(n));
    auto holds = [&](const TFolder* f) {
      if (!f) return true;  // unknown: the system's search decides
      for (const std::string& n : folded)
        if (f->Names.count(n)) return true;
      return false;
    };
    if (batchDepth_ > 0 && GetCurrentThreadId() == batchThread_) {
      if (!batch_) {
        batch_.emplace();
        for (const std::string& path : SearchFolders()) {
          const TFolder* f = Current(path);
          batch_->push_back(f ? std::optional<TFolder>(*f) : std::nullopt);
        }
      }
      for (const std::optional<TFolder>& f : *batch_)
        if (holds(f ? &*f : nullptr)) return true;
      return false;
    }
    for (const std::string& path : SearchFolders())
      if (holds(Current(path))) return true;
    return false;
  }

  // While a batch runs on a thread, that thread's searches take the folders
  // and their names as the batch's first search found them.
  void BeginBatch() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (batchDepth_++ == 0) batchThread_ = GetCurrentThreadId();
  }
  void EndBatch() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (--batchDepth_ == 0) batch_.reset();
  }

  // Names whose lookup is a plain comparison of ASCII names without regard to
  // case: no folder part, wildcard, quote, short-name mark, blank, device
  // name, nor a leading or trailing dot (the system drops trailing dots).
  static bool Plain(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.back() == '.') return false;
    for (unsigned char c : name)
      if (c <= ' ' || c >= 0x7F || std::string_view("\\/:*?\"<>|~").find(static_cast<char>(c)) != std::string_view::npos)
        return false;
    return !TFileUtils::IsReservedName(name) && !TFileUtils::IsReservedName(name.substr(0, name.find('.')));
  }

 private:
  struct TFolder {
    FILETIME Stamp = {};
    std::unordered_set<std::string> Names;  // folded
  };

  static std::string WindowsFolder(UINT (WINAPI* get)(LPSTR, UINT)) {
    char buf[MAX_PATH];
    const UINT n = get(buf, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::string(buf, n) : std::string();
  }

  // The program's and the system's folders, the same for the whole run.
  static std::vector<std::string> FixedFolders() {
    std::vector<std::string> raw;
    char module[MAX_PATH];
    const DWORD m = GetModuleFileNameA(nullptr, module, MAX_PATH);
    raw.push_back(m > 0 && m < MAX_PATH ? sjis::ExtractFilePath(std::string_view(module, m)) : std::string());
    raw.push_back(WindowsFolder(GetSystemDirectoryA));
    const std::string windows = WindowsFolder(GetWindowsDirectoryA);
    raw.push_back(windows.empty() ? windows : windows + "\\system");
    raw.push_back(windows);
    return raw;
  }

  // Every folder the search may look in, made absolute; a superset does no
  // harm. A folder that cannot be named here (too long, quoted) is an empty
  // path, which leaves the answer to the system.
  std::vector<std::string> SearchFolders() const {
    std::vector<std::string> raw = fixed_;
    raw.push_back(".");
    const DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    if (size > 0) {
      std::string path(size, '\0');
      const DWORD n = GetEnvironmentVariableA("PATH", path.data(), size);
      path.resize(n < size ? n : 0);
      for (std::string& part : kwfile::SplitKeepEmpty(path, ';'))
        if (!part.empty()) raw.push_back(std::move(part));
    }
    std::vector<std::string> folders;
    for (const std::string& r : raw) {
      if (r.empty() || sjis::FindChar(r, '"') != sjis::npos) {
        folders.emplace_back();
        continue;
      }
      char full[MAX_PATH];
      const DWORD n = GetFullPathNameA(r.c_str(), MAX_PATH, full, nullptr);
      std::string folder = n > 0 && n < MAX_PATH ? std::string(full, n) : std::string();
      // Without its last backslash, but for a drive's root ("C:" is the drive's current folder).
      if (folder.size() > 3 && sjis::EndsWithChar(folder, '\\')) folder.pop_back();
      folders.push_back(std::move(folder));
    }
    return folders;
  }

  // The folder's names as they stand now; nullptr when they cannot be known.
  const TFolder* Current(const std::string& path) {
    if (path.empty()) return nullptr;
    WIN32_FILE_ATTRIBUTE_DATA a = {};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) {
      const DWORD error = GetLastError();
      folders_.erase(path);
      if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return nullptr;
      static const TFolder kNone;  // no folder there now: nothing to find in it
      return &kNone;
    }
    if (!(a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
    auto it = folders_.find(path);
    if (it != folders_.end() && CompareFileTime(&it->second.Stamp, &a.ftLastWriteTime) == 0) return &it->second;
    // A folder changed a moment ago may change again within the same tick of
    // its clock, unseen by its stamp: it is listed only once it has been
    // still for a while, and searched meanwhile.
    FILETIME now = {};
    GetSystemTimeAsFileTime(&now);
    constexpr ULONGLONG kStill = 2ULL * 10000000ULL;  // 2 s in 100 ns units
    if (Ticks(now) < Ticks(a.ftLastWriteTime) + kStill) {
      if (it != folders_.end()) folders_.erase(it);
      return nullptr;
    }
    TFolder f;
    f.Stamp = a.ftLastWriteTime;
    bool any = false;
    core::ForEachFile(sjis::EndsWithChar(path, '\\') ? path + "*" : path + "\\*", [&](const WIN32_FIND_DATAA& found) {
      any = true;
      f.Names.insert(sjis::ToLowerAscii(found.cFileName));
    }, core::TDotEntries::Keep);
    if (!any) return nullptr;  // not even "." and "..": unreadable, or a drive's empty root
    return &(folders_[path] = std::move(f));
  }

  static ULONGLONG Ticks(const FILETIME& t) { return (ULONGLONG(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

  const std::vector<std::string> fixed_ = FixedFolders();
  std::mutex mutex_;
  int batchDepth_ = 0;
  DWORD batchThread_ = 0;
  // The folders' names in search order, as the batch found them (none: unknown).
  std::optional<std::vector<std::optional<TFolder>>> batch_;
  // By the path as the search names it: the same folder under two spellings
  // is only listed twice.
  std::unordered_map<std::string, TFolder> folders_;
};

TFileUtils::TFileUtils() = default;
TFileUtils::~TFileUtils() = default;

// Defined by the cached unit; referring to it here keeps that unit, and with it
// its start-up choice of the caching class, in every program that uses these services.
extern const int kCachedFileUtilsUnit;
[[gnu::used]] static const int* const kKeepCachedUnit = &kCachedFileUtilsUnit;

void SetPathFlavour(TPathFlavour flavour) { g_flavour = flavour; }
TPathFlavour PathFlavour() { return g_flavour; }

TSilentCriticalErrors::TSilentCriticalErrors() {
  old_ = SetErrorMode(SEM_FAILCRITICALERRORS);
  SetErrorMode(old_ | SEM_FAILCRITICALERRORS);
}

TSilentCriticalErrors::~TSilentCriticalErrors() { SetErrorMode(old_); }

bool TFileUtils::IsReservedName(std::string_view path) {
  std::string name = sjis::EndsWithChar(path, '\\') ? std::string(path.substr(0, path.size() - 1)) : std::string(path);
  for (const char* r : kReservedNames)
    if (sjis::EqualsIgnoreCase(name, r)) return true;
  return false;
}

bool TFileUtils::IsBareWildcard(std::string_view path) {
  if (sjis::FindChar(path, '\\') != sjis::npos || sjis::FindChar(path, ':') != sjis::npos) return false;
  if (path == "." || path == "..") return false;
  return sjis::FindChar(path, '*') != sjis::npos || sjis::FindChar(path, '?') != sjis::npos;
}

bool TFileUtils::IsBareComputerName(std::string_view path) {
  if (!sjis::StartsWith(path, "\\\\")) return false;
  std::string_view rest = path.substr(2);
  if (sjis::EndsWithChar(rest, '\\')) rest.remove_suffix(1);
  return sjis::FindChar(rest, '\\') == sjis::npos;
}

bool TFileUtils::IsKnownComputer(std::string_view path, const TStringList& listing) {
  std::string name(path.substr(sjis::StartsWith(path, "\\\\") ? 2 : 0));
  if (!sjis::EndsWithChar(name, '\\')) name += '\\';
  DebugOut().Write("OSUtils.Names:" + name).WriteLn();
  DebugOut().Write("OSUtils.ComputerNames:" + listing.GetText()).WriteLn();
  return listing.IndexOf(name) >= 0;
}

bool TFileUtils::IsAbsolutePath(std::string_view path) {
  return path.size() >= 2 && (sjis::StartsWith(path, "\\\\") || (path[1] == ':' && !sjis::IsLeadByte(path[0])));
}

int TFileUtils::GetPathKind(const std::string& path, bool allowWild) {
  if (path.empty()) return pkNone;
  std::string copy = path;
  bool mayBeFile = true;
  if (sjis::EndsWithChar(copy, '\\')) {
    copy.pop_back();
    mayBeFile = false;
  }
  if (IsBareWildcard(copy) || IsReservedName(path)) return pkNone;

  const bool editor = g_flavour == TPathFlavour::Editor;
  std::unique_ptr<TSilentCriticalErrors> silent;
  if (editor) silent = std::make_unique<TSilentCriticalErrors>();
  int kind = pkNone;
  if (sjis::StartsWith(copy, "\\\\") && IsBareComputerName(path)) {
    if (editor) {
      std::unique_ptr<TStringList> computers = FileListsInstance().GetList("\\\\");
      if (computers && IsKnownComputer(path, *computers)) kind = pkDirectory;
    } else if (!mayBeFile) {
      return pkDirectory;
    }
  }
  if (!silent) silent = std::make_unique<TSilentCriticalErrors>();
  if (kind == pkNone && IsExistingFolder(copy)) kind = pkDirectory;
  if (kind == pkNone && mayBeFile && IsExistingFile(copy)) kind = pkFile;
  if (kind == pkNone && allowWild) kind = FirstMatchKind(path);
  return kind;
}

bool TFileUtils::IsPathKind(const std::string& path, bool acceptFile, bool acceptWild, bool acceptDir) {
  switch (GetPathKind(path, acceptWild)) {
    case pkWildFolder: return acceptWild && acceptDir;
    case pkWildFile: return acceptFile && acceptWild;
    case pkDirectory: return acceptDir;
    case pkFile: return acceptFile;
    default: return false;
  }
}

TSearchPathNames& TFileUtils::SearchNames() {
  if (!searchNames_) searchNames_ = std::make_unique<TSearchPathNames>();
  return *searchNames_;
}

TFileUtils::TSearchBatch::TSearchBatch(TFileUtils& fu) : fu_(fu) { fu_.SearchNames().BeginBatch(); }
TFileUtils::TSearchBatch::~TSearchBatch() { fu_.SearchNames().EndBatch(); }

std::string TFileUtils::FindExecutable(const std::string& name, const std::string& folder) {
  if (name.empty()) return "";
  TSilentCriticalErrors silent;
  auto search = [&](const std::string& file) -> std::string {
    char buf[MAX_PATH];
    char* filePart = nullptr;
    DWORD n = SearchPathA(folder.empty() ? nullptr : folder.c_str(), file.c_str(), nullptr, MAX_PATH, buf, &filePart);
    return (n > 0 && n < MAX_PATH) ? std::string(buf, n) : std::string();
  };
  const bool withExe = sjis::ExtractFileExt(name).empty();
  if (folder.empty() && TSearchPathNames::Plain(name)) {
    std::vector<std::string> names = {name};
    if (withExe) names.push_back(name + ".exe");
    if (!SearchNames().MayHold(names)) return "";
  }
  std::string found = search(name);
  if (found.empty() && withExe) found = search(name + ".exe");
  return found;
}

std::string TFileUtils::GetShortPath(const std::string& path) {
  char buf[MAX_PATH];
  DWORD n = GetShortPathNameA(path.c_str(), buf, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return path;
  return sjis::TrimRight(std::string_view(buf, n));
}

std::string TFileUtils::CurrentDir() {
  char buf[MAX_PATH];
  DWORD n = GetCurrentDirectoryA(MAX_PATH, buf);
  if (n == 0 || n >= MAX_PATH) return "";
  return sjis::ExcludeTrailingPathDelimiter(std::string_view(buf, n));
}

std::string TFileUtils::ParentDir(std::string_view path) {
  return sjis::ExcludeTrailingPathDelimiter(sjis::ExtractFilePath(sjis::ExcludeTrailingPathDelimiter(path)));
}

std::string TFileUtils::ExpandPath(const std::string& path) {
  std::string result;
  std::string_view rest = path;
  if (sjis::StartsWith(rest, "\\\\")) {
    result = "\\";
    rest.remove_prefix(2);
  } else if (sjis::StartsWithChar(rest, '\\')) {
    result = DriveOf(CurrentDir());
    rest.remove_prefix(1);
  }
  bool endedWithSlash = false;
  while (!rest.empty()) {
    size_t p = sjis::FindChar(rest, '\\');
    std::string part(rest.substr(0, p));
    if (p == sjis::npos) {
      rest = {};
      endedWithSlash = false;
    } else {
      rest.remove_prefix(p + 1);
      endedWithSlash = true;
    }
    if (result.empty()) {
      if (part == ".") result = CurrentDir();
      else if (part == "..") result = ParentDir(CurrentDir());
      else if (IsAbsolutePath(part)) result = part;
      else result = CurrentDir() + "\\" + part;
    } else if (part == "..") {
      result = ParentDir(result);
    } else if (part != ".") {
      result += "\\" + part;
    }
  }
  if (endedWithSlash) result += "\\";
  return result;
}

void SetFileUtilsClass(TFileUtilsClass cls) { FileUtilsSingleton().cls = cls ? cls : &TFileUtils::Create; }
TFileUtilsClass FileUtilsClass() { return FileUtilsSingleton().cls; }

TFileUtils& FileUtilsInstance() {
  TFileUtilsSingleton& s = FileUtilsSingleton();
  if (s.objects.empty() || s.madeFrom != s.cls) {
    s.objects.emplace_back(s.cls());
    s.madeFrom = s.cls;
  }
  return *s.objects.back();
}

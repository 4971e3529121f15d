#include "core/files/FileIO.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <memory>
#include <vector>

#include "core/files/ForEachFile.h"
#include "core/log/Debug_Unit.h"
#include "core/text/Sjis.h"

namespace fileio {

namespace {

struct FileHandle {
  HANDLE h = INVALID_HANDLE_VALUE;
  explicit FileHandle(HANDLE handle) : h(handle) {}
  ~FileHandle() { if (h != INVALID_HANDLE_VALUE) CloseHandle(h); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  bool ok() const { return h != INVALID_HANDLE_VALUE; }
  HANDLE release() { HANDLE r = h; h = INVALID_HANDLE_VALUE; return r; }
};

bool WriteAll(HANDLE h, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(h, data.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

thread_local TWriteFailure lastWriteFailure = TWriteFailure::None;

// Notes the cause of the system error and gives false, for a failed write.
bool WriteFailed(DWORD error) {
  lastWriteFailure =
      error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? TWriteFailure::NoRoom : TWriteFailure::CannotWrite;
  return false;
}

}  // namespace

TWriteFailure LastWriteFailure() { return lastWriteFailure; }

namespace {

// Opens the file for reading and gives its size; false when it cannot be read.
bool OpenToRead(const std::string& path, FileHandle& f, size_t& size) {
  f.h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  LARGE_INTEGER s;
  if (!f.ok() || !GetFileSizeEx(f.h, &s) || s.QuadPart < 0 || s.QuadPart > (1LL << 31)) return false;
  size = static_cast<size_t>(s.QuadPart);
  return true;
}

// Fills data from done on with what follows in the file; data ends where the file did.
bool ReadRest(HANDLE h, std::string& data, size_t done) {
  while (done < data.size()) {
    DWORD got = 0;
    if (!ReadFile(h, data.data() + done, static_cast<DWORD>(data.size() - done), &got, nullptr)) return false;
    if (got == 0) break;
    done += got;
  }
  data.resize(done);
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out) {
  FileHandle f(INVALID_HANDLE_VALUE);
  size_t size = 0;
  if (!OpenToRead(path, f, size)) return false;
  std::string data(size, '\0');
  if (!ReadRest(f.h, data, 0)) return false;
  out.swap(data);
  return true;
}

bool ReadWholeFileUnlessSame(const std::string& path, const std::string& known, std::string& out, bool& same) {
  FileHandle f(INVALID_HANDLE_VALUE);
  size_t size = 0;
  if (!OpenToRead(path, f, size)) return false;
  size_t done = 0;
  if (size == known.size()) {
    constexpr DWORD kPiece = 1 << 16;
    const std::unique_ptr<char[]> piece(new char[kPiece]);
    DWORD got = 0;
    while (done < size) {
      if (!ReadFile(f.h, piece.get(), static_cast<DWORD>(std::min<size_t>(size - done, kPiece)), &got, nullptr))
        return false;
      if (got == 0 || std::memcmp(piece.get(), known.data() + done, got) != 0) break;
      done += got;
    }
    if (done == size) {
      same = true;
      return true;
    }
    // What matched is known's; the piece that did not and the rest come from the file.
    std::string data = std::move(out);
    data.assign(known, 0, done);
    data.append(piece.get(), got);
    data.resize(size);
    if (!ReadRest(f.h, data, done + got)) return false;
    same = false;
    out.swap(data);
    return true;
  }
  std::string data = std::move(out);
  data.assign(size, '\0');
  if (!ReadRest(f.h, data, 0)) return false;
  same = false;
  out.swap(data);
  return true;
}

bool WriteTemporary(const std::string& path, const std::string& data, std::string& temporary) {
  std::string folder = sjis::ExtractFilePath(path);
  if (!folder.empty() && !ForceDirectories(sjis::ExcludeTrailingPathDelimiter(folder)))
    return WriteFailed(GetLastError());
  std::string temp = TemporaryName(path, GetCurrentProcessId());
  FileHandle f(CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) return WriteFailed(GetLastError());
  if (!WriteAll(f.h, data) || !FlushFileBuffers(f.h)) {
    const DWORD error = GetLastError();
    CloseHandle(f.release());
    DeleteFileA(temp.c_str());
    return WriteFailed(error);
  }
  temporary = std::move(temp);
  return true;
}

bool ReplaceWithTemporary(const std::string& temporary, const std::string& path) {
  return ReplaceWithTemporary(temporary, path, kReplaceWaitMs);
}

bool ReplaceWithTemporary(const std::string& temporary, const std::string& path, unsigned long waitMs) {
  // A reader holding the file, however it shares it (another program taking
  // a save, a virus scanner), keeps the replace out for a moment: wait for it,
  // a bounded time, before the save counts as failed.
  const DWORD start = GetTickCount();
  while (!MoveFileExA(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const DWORD error = GetLastError();
    if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || GetTickCount() - start >= waitMs)
      return WriteFailed(error);
    Sleep(5);
  }
  return true;
}

bool KeepCopy(const std::string& path, const std::string& copy) {
  if (CreateHardLinkA(copy.c_str(), path.c_str(), nullptr)) return true;
  return CopyFileA(path.c_str(), copy.c_str(), TRUE) || WriteFailed(GetLastError());
}

bool WriteFileReplacing(const std::string& path, const std::string& data) {
  std::string temp;
  if (!WriteTemporary(path, data, temp)) return false;
  if (!ReplaceWithTemporary(temp, path)) {
    DeleteFileA(temp.c_str());
    return false;
  }
  RemoveStaleTemporaries(path);
  return true;
}

namespace {

// Whether process pid may own a file last written at writeTime: it runs and
// was started before then. File times may be coarse (two seconds on some
// file systems), so a process started within that of the write may own it.
bool MayOwn(DWORD pid, const FILETIME& writeTime) {
  if (pid == GetCurrentProcessId()) return true;
  HANDLE p = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!p) return GetLastError() == ERROR_ACCESS_DENIED;  // there, but not ours to open
  bool owns = WaitForSingleObject(p, 0) == WAIT_TIMEOUT;
  FILETIME created, exited, kernel, user;
  if (owns && GetProcessTimes(p, &created, &exited, &kernel, &user)) {
    auto ticks = [](const FILETIME& t) { return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    constexpr unsigned long long kCoarse = 2ull * 10000000ull;
    owns = ticks(created) <= ticks(writeTime) + kCoarse;
  }
  CloseHandle(p);
  return owns;
}

}  // namespace

void RemoveStaleTemporaries(const std::string& path) {
  const std::string folder = sjis::ExtractFilePath(path);
  std::vector<std::string> stale;
  core::ForEachFile(path + ".~tmp*", [&](const WIN32_FIND_DATAA& fd) {
    unsigned long pid = 0;
    if (core::IsDirectory(fd)) return;
    const std::string full = folder + fd.cFileName;
    // The pattern also matches short names: only the project's own long names count.
    if (IsTemporaryNameOf(full, path, pid) && !MayOwn(static_cast<DWORD>(pid), fd.ftLastWriteTime))
      stale.push_back(full);
  });
  for (const std::string& file : stale) DeleteFileA(file.c_str());
}

bool AppendToFile(const std::string& path, const std::string& data) {
  FileHandle f(CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.ok()) return false;
  return WriteAll(f.h, data);
}

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  DWORD a = GetFileAttributesA(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool ForceDirectories(const std::string& path) {
  std::string dir = sjis::ExcludeTrailingPathDelimiter(path);
  if (dir.empty()) return false;
  if (DirectoryExists(dir)) return true;
  std::string parent = sjis::ExcludeTrailingPathDelimiter(sjis::ExtractFilePath(dir));
  // Stop at a drive ("C:") or a share root, whose parent cannot be created.
  if (!parent.empty() && parent != dir && !sjis::EndsWithChar(parent, ':') && !DirectoryExists(parent))
    if (!ForceDirectories(parent)) return false;
  return CreateDirectoryA(dir.c_str(), nullptr) || DirectoryExists(dir);
}

bool DeleteFileAt(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

TFileStamp FileStampOf(const std::string& path) {
  TFileStamp stamp;
  WIN32_FILE_ATTRIBUTE_DATA a;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a) || (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return stamp;
  stamp.Exists = true;
  stamp.Size = (static_cast<unsigned long long>(a.nFileSizeHigh) << 32) | a.nFileSizeLow;
  stamp.WriteTime =
      (static_cast<unsigned long long>(a.ftLastWriteTime.dwHighDateTime) << 32) | a.ftLastWriteTime.dwLowDateTime;
  return stamp;
}

TFolderWatch::TFolderWatch(const std::string& folder) {
  HANDLE h = FindFirstChangeNotificationA(
      sjis::ExcludeTrailingPathDelimiter(folder).c_str(), FALSE,
      FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE);
  if (h != INVALID_HANDLE_VALUE) handle_ = h;
}

TFolderWatch::~TFolderWatch() {
  if (handle_) FindCloseChangeNotification(static_cast<HANDLE>(handle_));
}

bool TFolderWatch::Changed() {
  if (!handle_) return true;
  if (WaitForSingleObject(static_cast<HANDLE>(handle_), 0) != WAIT_OBJECT_0) return false;
  // Armed again before the caller looks, so a change while it looks counts next time.
  if (!FindNextChangeNotification(static_cast<HANDLE>(handle_))) {
    FindCloseChangeNotification(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
  }
  return true;
}

}  // namespace fileio

namespace fileio {

namespace {

// The lock file of each folder this process holds, by lock name: a thread
// that takes the lock again (it is re-entrant) finds the file already held.
struct THeldFile {
  HANDLE File = INVALID_HANDLE_VALUE;
  int Depth = 0;
};
std::mutex heldGuard;
std::map<std::string, THeldFile> heldFiles;

// A byte far past the end of the (empty) lock file: locking it keeps no one
// from reading or copying the file, as a copy of the whole data folder does.
constexpr DWORD kLockOffsetHigh = 0x40000000;

enum class TFileLock { Taken, Busy, MutexOnly, Refused };
struct TLockTry {
  TFileLock Result;
  DWORD Error;
};

// Locks the far byte of an opened lock file; the file is closed when that fails.
TLockTry LockOpened(HANDLE f, HANDLE& out) {
  OVERLAPPED at = {};
  at.OffsetHigh = kLockOffsetHigh;
  if (LockFileEx(f, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    out = f;
    return {TFileLock::Taken, 0};
  }
  const DWORD e = GetLastError();
  CloseHandle(f);
  return {e == ERROR_LOCK_VIOLATION || e == ERROR_IO_PENDING ? TFileLock::Busy : TFileLock::Refused, e};
}

TLockTry TryLockFile(const std::string& folder, const std::string& path, HANDLE& out) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (f != INVALID_HANDLE_VALUE) return LockOpened(f, out);
  const DWORD e = GetLastError();
  const TLockFileOpen outcome = LockFileOpenOutcome(e);
  if (outcome == TLockFileOpen::Busy) return {TFileLock::Busy, e};
  // Trusted only when the folder is really not there: nothing is saved into it then.
  if (outcome == TLockFileOpen::NoFolder && !DirectoryExists(folder)) return {TFileLock::MutexOnly, e};
  // A lock file that may only be read here (on a read-only medium, or
  // another user's) still takes the lock.
  f = CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f != INVALID_HANDLE_VALUE) return LockOpened(f, out);
  if (outcome == TLockFileOpen::ReadOnlyMedium) return {TFileLock::MutexOnly, e};
  return {TFileLock::Refused, e};
}

std::string LockProblemText(const std::string& folder, const TLockTry& got) {
  const std::string name = sjis::ExcludeTrailingPathDelimiter(folder);
  if (got.Result == TFileLock::Refused)
    return "フォルダ:" + name + "のロックファイル" + kFolderLockFileName + "を作れないため、保存できません(エラー " +
           sjis::IntToStr(got.Error) + ")。\r\n同じ名前のフォルダがないか、フォルダに書き込めるかを確かめてください。";
  if (LockFileOpenOutcome(got.Error) == TLockFileOpen::ReadOnlyMedium)
    return "フォルダ:" + name + "は書き込みのできない媒体にあります。";
  return "フォルダ:" + name + "が見つかりません。";
}

// Each problem once per folder in the log: the keys' refreshes try the lock often.
void LogLockProblem(const std::string& lockName, const std::string& problem) {
  static std::set<std::string> told;
  {
    std::lock_guard<std::mutex> hold(heldGuard);
    if (!told.insert(lockName + "\n" + problem).second) return;
  }
  DebugOut().Write("TFolderLock: ").Write(problem).WriteLn();
}

}  // namespace

TLockFileOpen LockFileOpenOutcome(unsigned long error) {
  switch (error) {
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return TLockFileOpen::Busy;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_NOT_READY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return TLockFileOpen::NoFolder;
    case ERROR_WRITE_PROTECT:
      return TLockFileOpen::ReadOnlyMedium;
    default:
      return TLockFileOpen::Refused;
  }
}

TFolderLock::TFolderLock(const std::string& folder, unsigned long timeoutMs) : name_(FolderLockName(folder)) {
  const DWORD start = GetTickCount();
  handle_ = CreateMutexA(nullptr, FALSE, name_.c_str());
  if (!handle_) return;
  // An abandoned mutex belonged to a program that was killed: a save it left
  // half done is ended from its journal by the next one that saves.
  const DWORD r = WaitForSingleObject(static_cast<HANDLE>(handle_), timeoutMs);
  if (r != WAIT_OBJECT_0 && r != WAIT_ABANDONED) return;
  {
    std::lock_guard<std::mutex> hold(heldGuard);
    THeldFile& held = heldFiles[name_];
    if (held.Depth > 0) {
      ++held.Depth;
      held_ = true;
      return;
    }
  }
  // The mutex keeps out the programs of this machine that spell the folder
  // alike; the lock file in the folder every other spelling and machine. The
  // system frees a file lock when its holder ends, however it ends.
  const std::string path = FolderLockFile(folder);
  HANDLE file = INVALID_HANDLE_VALUE;
  for (;;) {
    const TLockTry got = TryLockFile(folder, path, file);
    if (got.Result == TFileLock::Taken) break;
    if (got.Result == TFileLock::MutexOnly) {
      // Nothing can be saved into this folder: the saves say so themselves.
      problem_ = LockProblemText(folder, got);
      LogLockProblem(name_, problem_);
      break;
    }
    // Another spelling or machine may be saving meanwhile: a lock file that
    // cannot be had is waited for like a held one, and never gone without.
    if (timeoutMs != INFINITE && GetTickCount() - start >= timeoutMs) {
      if (got.Result == TFileLock::Refused) {
        problem_ = LockProblemText(folder, got);
        LogLockProblem(name_, problem_);
      }
      ReleaseMutex(static_cast<HANDLE>(handle_));
      return;
    }
    Sleep(2);
  }
  std::lock_guard<std::mutex> hold(heldGuard);
  THeldFile& held = heldFiles[name_];
  held.File = file;
  held.Depth = 1;
  held_ = true;
}

TFolderLock::~TFolderLock() {
  if (!handle_) return;
  if (held_) {
    std::lock_guard<std::mutex> hold(heldGuard);
    auto it = heldFiles.find(name_);
    if (it != heldFiles.end() && --it->second.Depth <= 0) {
      if (it->second.File != INVALID_HANDLE_VALUE) CloseHandle(it->second.File);  // frees the file's lock
      heldFiles.erase(it);
    }
  }
  if (held_) ReleaseMutex(static_cast<HANDLE>(handle_));
  CloseHandle(static_cast<HANDLE>(handle_));
}

}  // namespace fileio

/*
 * Implements the file services over the C library and POSIX for host builds and tests. Reads fill
 * a local string that reaches out only on success. Writes go to a temporary named by this
 * process's id beside the file and are put in place by rename, and WriteFileReplacing then sweeps
 * up temporaries whose process no longer runs. Each failed write records its cause in a
 * thread-local value for LastWriteFailure. The folder watch always reports a change, and the
 * folder lock is a recursive timed mutex per lock name within this one process.
 */
#include "core/files/FileIO.h"

#include <filesystem>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/text/Sjis.h"

namespace fileio {

bool ReadWholeFile(const std::string& path, std::string& out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::string data;
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.append(buf, n);
  bool ok = !std::ferror(f);
  std::fclose(f);
  // On a read error, the partial text in data is thrown away and out keeps what it held.
  if (ok) out.swap(data);
  return ok;
}

bool ReadWholeFileUnlessSame(const std::string& path, const std::string& known, std::string& out, bool& same) {
  std::string data;
  if (!ReadWholeFile(path, data)) return false;
  // The whole file is read before the compare, so a file that is unchanged still costs one full
  // read.
  same = data == known;
  if (!same) out.swap(data);
  return true;
}

namespace {

thread_local TWriteFailure lastWriteFailure = TWriteFailure::None;

// Notes the cause of errno and gives false, for a failed write.
bool WriteFailed(int error) {
  lastWriteFailure = error == ENOSPC ? TWriteFailure::NoRoom : TWriteFailure::CannotWrite;
  return false;
}

}  // namespace

TWriteFailure LastWriteFailure() { return lastWriteFailure; }

bool WriteTemporary(const std::string& path, const std::string& data, std::string& temporary) {
  std::string folder = sjis::ExtractFilePath(path);
  // A bare name has no folder part, so the current folder is used and nothing is created.
  if (!folder.empty() && !ForceDirectories(sjis::ExcludeTrailingPathDelimiter(folder))) return WriteFailed(errno);
  std::string temp = TemporaryName(path, static_cast<unsigned long>(getpid()));
  FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return WriteFailed(errno);
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fflush and fclose run even when fwrite fell short, so the file is always closed, and any one
  // failure leaves ok false.
  ok = (std::fflush(f) == 0) && ok;
  ok = (std::fclose(f) == 0) && ok;
  if (!ok) {
    // errno is saved before remove, which could overwrite it.
    const int error = errno;
    std::remove(temp.c_str());
    return WriteFailed(error);
  }
  temporary = std::move(temp);
  return true;
}

bool ReplaceWithTemporary(const std::string& temporary, const std::string& path) {
  // rename replaces an existing path in one step. When it fails, the temporary stays for the
  // caller to delete.
  return std::rename(temporary.c_str(), path.c_str()) == 0 || WriteFailed(errno);
}

// The wait is ignored because a host rename is not held back by readers.
bool ReplaceWithTemporary(const std::string& temporary, const std::string& path, unsigned long) {
  return ReplaceWithTemporary(temporary, path);
}

bool KeepCopy(const std::string& path, const std::string& copy) {
  std::error_code error;
  // A second name is tried first. If the link fails (for example, the file system has no links), a
  // full copy is made, and copy_file by default refuses a copy that already exists.
  std::filesystem::create_hard_link(path, copy, error);
  if (!error) return true;
  return std::filesystem::copy_file(path, copy, error) || WriteFailed(error.value());
}

bool WriteFileReplacing(const std::string& path, const std::string& data) {
  std::string temp;
  if (!WriteTemporary(path, data, temp)) return false;
  if (!ReplaceWithTemporary(temp, path)) {
    std::remove(temp.c_str());
    return false;
  }
  RemoveStaleTemporaries(path);
  return true;
}

void RemoveStaleTemporaries(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  // For example, "a/b.txt" gives folder "a" and prefix "a/", so the entry "b.txt.~tmp42" is
  // matched as "a/b.txt.~tmp42".
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
  const std::string prefix = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  DIR* d = opendir(folder.c_str());
  if (!d) return;
  std::vector<std::string> stale;
  while (dirent* e = readdir(d)) {
    unsigned long pid = 0;
    const std::string full = prefix + e->d_name;
    if (!IsTemporaryNameOf(full, path, pid)) continue;
    // Signal 0 only probes. EPERM means the process exists under another user, so it counts as
    // running, and so does this process itself.
    const bool runs = static_cast<pid_t>(pid) == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    if (!runs) stale.push_back(full);
  }
  closedir(d);
  // Files are removed only after closedir, so the folder does not change while readdir walks it.
  for (const std::string& file : stale) std::remove(file.c_str());
}

bool AppendToFile(const std::string& path, const std::string& data) {
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  return (std::fclose(f) == 0) && ok;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
  std::string dir = sjis::ExcludeTrailingPathDelimiter(path);
  if (dir.empty()) return false;
  if (DirectoryExists(dir)) return true;
  std::string parent = sjis::ExcludeTrailingPathDelimiter(sjis::ExtractFilePath(dir));
  // The check parent != dir ends the recursion at a root whose parent is itself.
  if (!parent.empty() && parent != dir && !DirectoryExists(parent) && !ForceDirectories(parent)) return false;
  // If mkdir fails but the folder exists anyway, another process made it in the meantime, and that
  // still counts as success.
  return mkdir(dir.c_str(), 0777) == 0 || DirectoryExists(dir);
}

bool DeleteFileAt(const std::string& path) { return std::remove(path.c_str()) == 0; }

TFileStamp FileStampOf(const std::string& path) {
  TFileStamp stamp;
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
  stamp.Exists = true;
  stamp.Size = static_cast<unsigned long long>(st.st_size);
  stamp.WriteTime = static_cast<unsigned long long>(st.st_mtim.tv_sec) * 1000000000ull +
                    static_cast<unsigned long long>(st.st_mtim.tv_nsec);
  return stamp;
}

// Host builds do not watch: every look is a change.
TFolderWatch::TFolderWatch(const std::string&) {}
TFolderWatch::~TFolderWatch() = default;
bool TFolderWatch::Changed() { return true; }

}  // namespace fileio

namespace fileio {

namespace {

// Host builds run one process: a lock per name within it is enough.
std::recursive_timed_mutex& HostLock(const std::string& name) {
  static std::mutex guard;
  static std::map<std::string, std::unique_ptr<std::recursive_timed_mutex>> locks;
  std::lock_guard<std::mutex> hold(guard);
  // Entries are never erased and each mutex sits behind a unique_ptr, so the reference returned
  // stays valid after guard is released.
  auto& lock = locks[name];
  if (!lock) lock = std::make_unique<std::recursive_timed_mutex>();
  return *lock;
}

}  // namespace

TFolderLock::TFolderLock(const std::string& folder, unsigned long timeoutMs) : name_(FolderLockName(folder)) {
  std::recursive_timed_mutex& lock = HostLock(name_);
  // A recursive mutex lets the same thread take the lock again. A timeout of 0 tries only once.
  held_ = lock.try_lock_for(std::chrono::milliseconds(timeoutMs));
  // handle_ is set only when the lock is held, so the destructor never unlocks a mutex it did not
  // take.
  if (held_) handle_ = &lock;
}

TFolderLock::~TFolderLock() {
  if (held_) static_cast<std::recursive_timed_mutex*>(handle_)->unlock();
}

}  // namespace fileio

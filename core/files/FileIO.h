// The few file-system services that the pure-logic units need, behind one seam:
// FileIO_win.cpp implements them over the ANSI Win32 API (paths are Shift-JIS
// bytes), FileIO_host.cpp over the C library for host builds and tests.
#pragma once

#include <string>
#include <string_view>

namespace fileio {

// Whole file into out; false (out untouched) when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);
// The same unless the file holds known byte for byte: then same is set and out
// is left alone. Compares piece by piece as it reads, so a file that is as it
// was costs no copy of it. Otherwise the text is read into out's room (what
// out held goes, even when the read fails).
bool ReadWholeFileUnlessSame(const std::string& path, const std::string& known, std::string& out, bool& same);

// Writes data to path safely: into a temporary file in the same folder, then
// replaces the old file, so a failed or interrupted save never leaves a
// truncated file behind. Creates missing parent folders. False on failure, with
// the old file left whole.
bool WriteFileReplacing(const std::string& path, const std::string& data);

// The two halves of WriteFileReplacing, for a save of several files that
// writes every one before it replaces any: WriteTemporary writes data beside
// path (creating missing folders) and names the file in temporary;
// ReplaceWithTemporary puts it in path's place. On failure each leaves path as
// it was, and the temporary where it is: one that is not used goes with
// DeleteFileAt. A replace that a reader of path keeps out is tried again for
// up to kReplaceWaitMs. Unlike WriteFileReplacing they leave other saves'
// leftovers alone.
inline constexpr unsigned long kReplaceWaitMs = 1000;
bool WriteTemporary(const std::string& path, const std::string& data, std::string& temporary);
bool ReplaceWithTemporary(const std::string& temporary, const std::string& path);
// The same, waiting for a reader at most waitMs (0: not at all).
bool ReplaceWithTemporary(const std::string& temporary, const std::string& path, unsigned long waitMs);
// Makes copy a second name of the file at path (a copy where the file system
// has no second names); copy must not exist. False when neither can be made.
bool KeepCopy(const std::string& path, const std::string& copy);

// Why the last failed WriteTemporary, ReplaceWithTemporary or
// WriteFileReplacing of this thread failed, for the words a user is told.
enum class TWriteFailure { None, NoRoom, CannotWrite };
TWriteFailure LastWriteFailure();

// Removes what interrupted saves of path left behind: the files named
// path + ".~tmp" + a process id that WriteFileReplacing writes, when no save
// under way can own them: that process no longer runs, or the process that
// has its id now started after the file was last written (process ids come
// back). Only those names are touched. WriteFileReplacing calls it after each
// save.
void RemoveStaleTemporaries(const std::string& path);

// The temporary name WriteFileReplacing uses for path in process pid, and
// whether name is such a name (giving the pid).
std::string TemporaryName(const std::string& path, unsigned long pid);
bool IsTemporaryNameOf(const std::string& name, const std::string& path, unsigned long& pid);

// Appends to path, creating it when missing.
bool AppendToFile(const std::string& path, const std::string& data);

bool FileExists(const std::string& path);       // an existing file, not a folder
bool DirectoryExists(const std::string& path);
// Creates the folder with every missing parent; true when it exists afterwards.
bool ForceDirectories(const std::string& path);
bool DeleteFileAt(const std::string& path);

// What the folder entry of a file says of it: a save (a replace) or any other
// write changes it, except a rewrite to the same size within one tick of the
// file system's clock.
struct TFileStamp {
  bool Exists = false;
  unsigned long long Size = 0;
  unsigned long long WriteTime = 0;
  bool operator==(const TFileStamp&) const = default;
};
TFileStamp FileStampOf(const std::string& path);

// Tells cheaply whether anything in one folder (not below it) may have changed:
// a change notification of the system, polled without waiting. Changed() is
// true when a file was written, made, renamed or deleted there since the last
// call (or since the watch began), and always true where the folder cannot be
// watched (it does not exist yet; host builds).
class TFolderWatch {
 public:
  explicit TFolderWatch(const std::string& folder);
  ~TFolderWatch();
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;
  bool Changed();
  bool Watching() const { return handle_ != nullptr; }

 private:
  void* handle_ = nullptr;
};

// How long a save waits for another program's hold on the data folder.
inline constexpr unsigned long kFolderLockTimeoutMs = 3000;

// The lock of one data folder, shared by every process that saves there: held
// around each read-merge-write of a shared file and while ids are issued, so
// two programs never merge onto the same old text. It is re-entrant on one
// thread. It is a lock on the file kFolderLockFileName in the folder itself
// (so every spelling of the folder, and every machine that shares it, meets
// the same lock) beside a named mutex of this machine (which hands the lock
// on at once). The system frees both when a holder ends, however it ends: no
// process id is trusted. One that hangs is waited for at most timeoutMs,
// after which Held() is false and the caller decides (it may try again
// later). The mutex alone holds only where the folder cannot hold a lock
// file and nothing can be saved there anyway: the folder is missing, or its
// medium cannot be written. Any other lock file that cannot be made or
// locked (a folder at its name, no right to write it) is no hold at all:
// Problem() then says why, for the user.
class TFolderLock {
 public:
  explicit TFolderLock(const std::string& folder, unsigned long timeoutMs = kFolderLockTimeoutMs);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;
  bool Held() const { return held_; }
  // Why the folder's lock file could not be had, other than another
  // program's hold; empty when it was had or only held by another.
  const std::string& Problem() const { return problem_; }

 private:
  void* handle_ = nullptr;
  std::string name_;
  bool held_ = false;
  std::string problem_;
};

// What an attempt to open the lock file met, by the system's error code.
enum class TLockFileOpen {
  Busy,            // another program has it open or locked: wait for it
  NoFolder,        // the folder (or its drive) is not there
  ReadOnlyMedium,  // the folder's medium cannot be written
  Refused          // anything else: no save may go ahead
};
TLockFileOpen LockFileOpenOutcome(unsigned long error);

inline constexpr char kFolderLockFileName[] = "quorvane.lock";
std::string FolderLockFile(const std::string& folder);

// 16 hex digits that tell texts apart (a 64-bit FNV-1a): short names for
// long keys, and a check that a text is whole.
std::string HexFingerprint(std::string_view text);

// The name every process gives the lock of a folder: the same for every
// spelling of it (case, a trailing "\" or "/").
std::string FolderLockName(const std::string& folder);

}  // namespace fileio

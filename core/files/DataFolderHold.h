// The hold of a data folder for a save: the one place where the programs'
// saves there (keywords, settings, history, hotkeys, dialogs) take the
// folder's lock (fileio::TFolderLock), so that no two merge onto the same old
// text and a shared-data switch never copies the folder under a save. The
// keyword store's save builds on it (keywords/KeyWordSave.h).
#pragma once

#include <string>

#include "core/files/FileIO.h"

namespace fileio {

class TDataFolderHold {
 public:
  // Waits for another program's hold at most waitMs (0: not at all).
  explicit TDataFolderHold(const std::string& folder, unsigned long waitMs = kFolderLockTimeoutMs);
  TDataFolderHold(const TDataFolderHold&) = delete;
  TDataFolderHold& operator=(const TDataFolderHold&) = delete;

  bool Held() const { return lock_.Held(); }
  // Why the folder's lock file could not be had (TFolderLock::Problem).
  const std::string& Problem() const { return lock_.Problem(); }
  // What a user is told of a save the hold kept out, the folder spelled as given.
  std::string BusyText(const std::string& folder) const;
  // Whether this is the hold of folder, however it is spelled.
  bool IsOf(const std::string& folder) const { return FolderLockName(folder) == FolderLockName(folder_); }

 private:
  std::string folder_;
  TFolderLock lock_;
};

}  // namespace fileio

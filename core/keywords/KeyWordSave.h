// The keyword store's save side, and the one call by which both programs
// save it. A TKeyWordSave is the hold of the data folder
// (fileio::TDataFolderHold) for the whole of a save; Save(store) then goes:
//   1. the hold, taken when the object is made (a caller that follows a
//      shared-data switch does it right after, while it holds);
//   2. the end of a save that another program left cut off (the journal in
//      the Items folder: TKeyWordManager::EndCutSave);
//   3. each group this store changed merged onto its file as it is now
//      (KeyWordMerge.h), IDList.txt likewise;
//   4. every file written as one commit with its journal
//      (files/FileCommit.h): all of it or none of it;
//   5. the cache takes what was written, other programs' changes included.
// KeyWordSave.cpp also holds the store's other steps that meet the others'
// saves under the same hold: the end of a cut save before the first read
// (OpenFolder) and at a refresh (Refresh), and the issue of an identifier,
// written at once (KeyWordID).
#pragma once

#include <string>

#include "core/files/DataFolderHold.h"

class TKeyWordManager;

class TKeyWordSave : public fileio::TDataFolderHold {
 public:
  // Takes the hold of the data folder, waiting for another program's at
  // most waitMs (0: not at all).
  explicit TKeyWordSave(const std::string& dataFolder, unsigned long waitMs = fileio::kFolderLockTimeoutMs)
      : TDataFolderHold(dataFolder, waitMs) {}

  // Saves the store under this hold, raising as TKeyWordManager::Save does.
  // A hold not had is tried once more without waiting, then the save raises
  // Busy (a store with nothing to save raises nothing): a caller that waited
  // already is never kept waiting twice. A store that moved to another folder
  // under this hold (a shared-data switch followed) is saved under that
  // folder's hold too.
  void Save(TKeyWordManager& store);
  // The same, telling: empty when saved, else what the user is told
  // (StoreSaveFailureText); busy says whether the hold kept the save out.
  // The change stays in the store for the next save.
  std::string SaveKeywords(TKeyWordManager& store, bool* busy = nullptr);
};

// A save of several files that stands whole or not at all, even when the
// program is killed or the power goes in the middle of it.
//
// Every new text goes to a temporary beside its file first (flushed), and
// every old file is kept beside too (a second name of it, or a copy). Then a
// journal, written beside the files and put in place in one rename, names
// every replace and deletion with the fingerprints of the new and the old
// texts: from that moment the save is made, and whoever finds the journal
// next (under the data folder's lock) carries it out to the end. Only then
// are the files replaced, one by one, the files that go deleted, and the
// journal goes last.
//
// Each replace can tell by the fingerprints whether its file already holds the
// new text. Where one can be neither done nor seen done (its temporary gone,
// or a folder standing at the file's name), nothing goes forward: the files
// already replaced get their kept old texts back, so the save is none of it.
// A replace that fails while the program still runs goes back the same way.
//
// A journal names only files of its own folder, by bare name, of the kinds
// its owner allows; one that names anything else, or that is not whole, is
// never carried out but kept aside under another name for the user to see.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fileio {

// One file of a commit: the text it gets (none: the file goes) and what it
// held before (none: there was no file).
struct TCommitFile {
  std::string Path;
  const std::string* Text = nullptr;
  const std::string* Old = nullptr;
  std::string Temporary;  // the commit's own
};

// The journal's name in a folder whose files a commit saves.
inline constexpr char kCommitJournalName[] = "Save.~journal";

// Which bare names of its folder a journal may carry (the files it saves;
// their temporaries follow from them).
using TJournalNames = bool (*)(std::string_view name);
// The keyword store's files: "%….vane" and "IDList.txt".
bool IsKeywordStoreFileName(std::string_view name);

// Saves every file as one, with the journal at journalPath (in the files'
// folder). Returns the path of the file that failed, empty when all stand.
// On failure the files are as they were, or (when even going back could not
// be done now) the journal is left for FinishCutCommit to end the same way.
// A file that is to go and cannot be deleted yet (a reader holds it) leaves
// the journal too: the save stands, and the deletion is ended later.
std::string CommitFiles(const std::string& journalPath, std::vector<TCommitFile>& files);

// What FinishCutCommit found.
enum class TCutCommit {
  None,       // no journal
  Completed,  // a save cut off after its journal: carried out to the end
  Undone,     // a save that could not be ended: every file put back as it was
  Dropped,    // a journal not carried out (not whole, of another format, naming
              // other files): kept aside, no file touched
  Left,       // a file could not be replaced or deleted now: the journal stays
  Stuck,      // a save that can be neither ended nor put back: kept aside, the
              // files left as they stand
};

// What the user is told of a cut save, and which file it is about.
struct TCutCommitReport {
  TCutCommit State = TCutCommit::None;
  std::string File;  // the file that is held, missing or in the way
  std::string Text;  // for the user; empty when there is nothing to tell
  // While the journal is Left: where each file's text is to be read meanwhile
  // (the journal's own view, whole) and which files read as gone.
  std::vector<std::pair<std::string, std::string>> ReadFrom;
  std::vector<std::string> Gone;
};

// Ends the commit a killed or failed program left at journalPath. Call it
// holding the folder's lock, before reading the files the commit saves. A
// replace or deletion that a reader keeps out is waited for at most waitMs.
TCutCommit FinishCutCommit(const std::string& journalPath);
TCutCommit FinishCutCommit(const std::string& journalPath, TJournalNames names, unsigned long waitMs,
                           TCutCommitReport& report);

// The journal's text for a list of operations; exposed for the tests.
struct TCommitStep {
  std::string Temporary;  // empty: delete Path
  std::string Path;
  std::string Fingerprint;  // of the new text
  std::string Kept;         // the old text kept beside; empty: none
  std::string OldFingerprint;  // of the old text; empty: there was no file
};
std::string CommitJournalText(const std::string& journalPath, const std::vector<TCommitStep>& steps);

// How a journal's text reads.
enum class TJournalRead {
  Whole,
  NotWhole,      // cut, damaged, or not a journal at all
  OtherFormat,   // whole, but of a format this program does not know
  ForeignNames,  // names a path, another folder, or a file it may not carry
};
// Steps hold full paths in the journal's folder. undo: an old journal that
// puts a failed save back.
TJournalRead ReadCommitJournal(const std::string& journalPath, const std::string& text, TJournalNames names,
                               std::vector<TCommitStep>& steps, bool& undo);

// Whether name is a bare name of a file in the journal's folder: no folder,
// drive, stream or parent part, nothing the system would read as another file.
bool IsBareFileName(std::string_view name);

}  // namespace fileio

// A save of several files that stands whole or not at all, even when the
// program is killed or the power goes in the middle of it.
//
// Every new text goes to a temporary beside its file first (flushed). Then a
// journal, written beside the files and put in place in one rename, names
// every replace and deletion still to be done: from that moment the save is
// made, and whoever finds the journal next (under the data folder's lock)
// carries it out to the end. Only then are the files replaced, one by one,
// and the journal goes last. A replace that fails while the program still
// runs turns the journal into one that puts the old texts back, so that the
// save is undone as a whole, again safely against a kill.
#pragma once

#include <string>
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

// Saves every file as one, with the journal at journalPath (in the files'
// folder). Returns the path of the file that failed, empty when all stand.
// On failure the files are as they were, or (when even the undo could not be
// done now) the journal is left for FinishCutCommit to end.
std::string CommitFiles(const std::string& journalPath, std::vector<TCommitFile>& files);

// What FinishCutCommit found.
enum class TCutCommit {
  None,       // no journal
  Completed,  // a save cut off after its journal: carried out to the end
  Undone,     // a failed save cut off while it was put back: put back
  Dropped,    // a journal that could not be read as one: removed, no file touched
  Left,       // a file could not be replaced now: the journal stays for later
};

// Ends the commit a killed or failed program left at journalPath. Call it
// holding the folder's lock, before reading the files the commit saves.
TCutCommit FinishCutCommit(const std::string& journalPath);

// The journal's text for a list of operations; exposed for the tests.
struct TCommitStep {
  std::string Temporary;  // empty: delete Path
  std::string Path;
};
std::string CommitJournalText(const std::string& journalPath, const std::vector<TCommitStep>& steps, bool undo);
// False when the text is not a whole journal.
bool ParseCommitJournal(const std::string& journalPath, const std::string& text, std::vector<TCommitStep>& steps,
                        bool& undo);

}  // namespace fileio

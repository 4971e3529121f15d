// Saving a file that other processes save too (quorvane.ini, History.txt,
// ShortCut.txt, Dialogs.ini, RunCommand.ini): each process writes what it
// changed since it read the file onto what the file holds now, so another
// process's save in between stays. Lines are grouped by a key (a setting's
// name, a hotkey's keyword, a history entry); a key counts as changed when its
// lines differ between the text as read and the text this process would write.
//
// MergeChanges is also the rule inside one keyword's data: the keyword store's
// merge (keywords/KeyWordMerge, MergeLines) puts an item's data together key
// by key with it when both programs changed the same item.
#pragma once

#include <string>

#include "core/text/StringList.h"

namespace sharedsave {

// The key of a line; keys compare without regard to the case of ASCII letters.
using TLineKey = std::string (*)(const std::string& line);
// name=value files: the name (the whole line without "=").
std::string NameKey(const std::string& line);
// TAB-separated files: the first field.
std::string FirstFieldKey(const std::string& line);
// Lists whose entries are their own keys (the input history).
std::string WholeLineKey(const std::string& line);

// Whether the order of the lines means something. In ShortCut.txt a higher
// hotkey wins; History.txt has the newest entry first.
enum class TOrder { Free, Counts };

// onDisk with the lines of every key that differs between loaded and mine
// replaced by mine's lines for it, placed after mine's line before them.
// With TOrder::Counts a key that mine only moved among the others is put
// where mine has it too, with the lines the file holds for it now (another
// program's change of it stays; a key it removed stays removed).
TStringList MergeChanges(const TStringList& onDisk, const TStringList& loaded, const TStringList& mine, TLineKey key,
                         TOrder order = TOrder::Free);

// Writes mine's changes since loaded onto the file as it is now (replacing it
// safely) and returns the text the file then holds in written. A file that
// still holds loaded gets mine as it is. The read, the merge and the write are
// one step under the lock of the folder that holds the file (the data folder,
// for every file saved so), which every program takes for its saves there.
// False when the lock could not be had in time or the write failed: the file
// then stays as it was, and the caller, who still has its changes, tries again
// or tells the user.
bool SaveChanges(const std::string& path, const std::string& loaded, const std::string& mine, TLineKey key,
                 std::string& written);
// The same where what the file held (asRead) and what the changes count
// from (loaded) differ: a store that writes its values in a form of its own.
// maxLines >= 0 keeps only that many of the first lines (a count limit).
bool SaveChanges(const std::string& path, const std::string& asRead, const std::string& loaded,
                 const std::string& mine, TLineKey key, std::string& written, TOrder order = TOrder::Free,
                 int maxLines = -1);

// What SaveChanges would write, without writing: for a save of several files
// as one (fileio::CommitFiles), by a caller that holds the folder's lock. True
// when the file is to be written; onDisk is what it holds now.
bool PlanChanges(const std::string& path, const std::string& asRead, const std::string& loaded,
                 const std::string& mine, TLineKey key, std::string& written, std::string& onDisk,
                 TOrder order = TOrder::Free, int maxLines = -1);

}  // namespace sharedsave

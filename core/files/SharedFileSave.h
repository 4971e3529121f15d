// Saving a file that other processes save too (quorvane.ini, Dialogs.ini,
// ShortCut.txt): each process writes what it changed since it read the file
// onto what the file holds now, so another process's save in between stays.
// Lines are grouped by a key (a setting's name, a hotkey's keyword); a key
// counts as changed when its lines differ between the text as read and the
// text this process would write.
#pragma once

#include <string>

#include "core/text/StringList.h"

namespace sharedsave {

// The key of a line.
using TLineKey = std::string (*)(const std::string& line);
// name=value files: the name (the whole line without "=").
std::string NameKey(const std::string& line);
// TAB-separated files: the first field.
std::string FirstFieldKey(const std::string& line);

// onDisk with the lines of every key that differs between loaded and mine
// replaced by mine's lines for it, placed after mine's line before them.
TStringList MergeChanges(const TStringList& onDisk, const TStringList& loaded, const TStringList& mine, TLineKey key);

// Writes mine's changes since loaded onto the file as it is now (replacing it
// safely) and returns the text the file then holds in written. A file that
// still holds loaded gets mine as it is. False when the write failed; the
// file then stays as it was.
bool SaveChanges(const std::string& path, const std::string& loaded, const std::string& mine, TLineKey key,
                 std::string& written);
// The same where what the file held (asRead) and what the changes count
// from (loaded) differ: a store that writes its values in a form of its own.
bool SaveChanges(const std::string& path, const std::string& asRead, const std::string& loaded,
                 const std::string& mine, TLineKey key, std::string& written);

}  // namespace sharedsave

// The settings window's OK writes quorvane.ini, RunCommand.ini and Dialogs.ini
// as one save (fileio::CommitFiles) with a journal of its own in the data
// folder, so that a kill between the files keeps all of one OK or none of it.
// Whoever reads the three next ends a save cut off there first.
#pragma once

#include <string>
#include <string_view>

namespace settings_commit {

inline constexpr char kJournalName[] = "Settings.~journal";
std::string JournalFile(const std::string& dataFolder);

// The only names the journal may carry.
bool IsSettingsFileName(std::string_view name);

// Ends a settings save cut off in the data folder (holding the folder's lock,
// waiting for it a bounded time); the user is told what there is to tell.
// False when one could not be ended now: the files are in flux.
bool EndCutSave(const std::string& dataFolder, unsigned long lockTimeoutMs);

}  // namespace settings_commit

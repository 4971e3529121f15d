/*
 * Finishes a cut save of the settings files left in the data folder. When a journal exists, the
 * folder is held for the save, and FinishCutCommit settles it with IsSettingsFileName as its name
 * test. Any report is logged and shown to the user. Stale temporaries of the three files are
 * removed unless the outcome is Left, Stuck or Dropped.
 */
#include "core/settings/SettingsCommit.h"

#include "core/files/FileCommit.h"
#include "core/files/DataFolderHold.h"
#include "core/files/FileIO.h"
#include "core/log/Debug_Unit.h"
#include "core/system/AppEvents.h"
#include "core/text/Sjis.h"

namespace settings_commit {

std::string JournalFile(const std::string& dataFolder) {
  return sjis::IncludeTrailingPathDelimiter(dataFolder) + kJournalName;
}

bool IsSettingsFileName(std::string_view name) {
  // Names match ignoring case.
  return sjis::EqualsIgnoreCase(name, "quorvane.ini") || sjis::EqualsIgnoreCase(name, "RunCommand.ini") ||
         sjis::EqualsIgnoreCase(name, "Dialogs.ini");
}

bool EndCutSave(const std::string& dataFolder, unsigned long lockTimeoutMs) {
  const std::string journal = JournalFile(dataFolder);
  // The journal may exist as a file or a folder; with neither there is nothing to finish, which
  // counts as success.
  if (!fileio::FileExists(journal) && !fileio::DirectoryExists(journal)) return true;
  fileio::TDataFolderHold hold(dataFolder, lockTimeoutMs);
  // Returns false when the hold cannot be taken within lockTimeoutMs; the journal stays for a
  // later call.
  if (!hold.Held()) return false;
  fileio::TCutCommitReport report;
  const fileio::TCutCommit cut = fileio::FinishCutCommit(journal, IsSettingsFileName, 0, report);
  if (!report.Text.empty()) {
    DebugOut().Write("settings: ").Write(report.Text).WriteLn();
    app::TellUser("設定の保存\r\n\r\n" + report.Text);
  }
  // What the cut save left beside the files belongs to no save now.
  if (cut != fileio::TCutCommit::Left && cut != fileio::TCutCommit::Stuck && cut != fileio::TCutCommit::Dropped)
    for (const char* name : {"quorvane.ini", "RunCommand.ini", "Dialogs.ini"})
      fileio::RemoveStaleTemporaries(sjis::IncludeTrailingPathDelimiter(dataFolder) + name);
  // Only the Left outcome counts as failure; every other outcome returns true.
  return cut != fileio::TCutCommit::Left;
}

}  // namespace settings_commit

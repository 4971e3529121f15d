// The settings object of both programs: every option of quorvane.ini as a typed
// field with its default, the input history (History.txt), the hotkey list
// (ShortCut.txt) and the call and capture hotkeys, all in the user data folder.
// A missing quorvane.ini gives every default, and keys this object does not
// know survive a load and save. Both programs save these files: a save writes
// only what this object changed onto the files as they are then, under the
// data folder's lock, and a load takes what the files hold then with this
// object's unsaved changes kept on top.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/files/FileIO.h"
#include "core/hotkeys/HotKey_Item.h"
#include "core/hotkeys/HotKey_List.h"
#include "core/settings/SettingKeys.h"
#include "core/text/StringIni.h"
#include "core/text/StringList.h"

// A text of the run options (RunCommand.ini) as read: one longer than any
// program path (FilerName, FileOpenFile) or command line (FilerParam) it
// stands for reads as def; edit boxes take minutes over such texts.
std::string ReadRunOptionText(const TStringIni& ini, std::string_view key, std::string_view def);

class TZMRTData {
 public:
  // dataFolder: the user data folder of the folder layout.
  explicit TZMRTData(std::string_view dataFolder);
  ~TZMRTData();
  TZMRTData(const TZMRTData&) = delete;
  TZMRTData& operator=(const TZMRTData&) = delete;

  TStringIni Settings;          // quorvane.ini as last loaded or saved
  TStringList History;          // History.txt
  THotKeyList HotKeyList;       // ShortCut.txt
  TStringList ExecutableFileList;
  std::string DataFolder;       // without a trailing "\"

  void SetDataDir(std::string_view folder);
  void Load();
  void ReadSettings();
  // False when something could not be written: the data folder's lock was
  // not had in time (nothing is written then) or a file could not be
  // replaced. What was not written stays this object's change, and the next
  // save writes it.
  bool Save();
  // Save for a caller that holds the data folder's lock and writes
  // quorvane.ini itself, in one commit with other files: History.txt and
  // ShortCut.txt are saved, and the text quorvane.ini is to get is planned
  // (write: it differs from the file; onDisk: what the file holds now).
  // SettingsFileSaved takes the text once the commit stands.
  bool SaveAllButSettingsFile(std::string& settingsText, bool& write, std::string& onDisk);
  void SettingsFileSaved();
  // False when ShortCut.txt could not be written (the old file stays whole).
  bool SaveHotKeyList();
  // How long a save waits for another program's hold on the data folder.
  unsigned long LockTimeoutMs = fileio::kFolderLockTimeoutMs;

  // 0 the call hotkey, 1 the capture hotkey (global items, made on first use);
  // any other index gives none.
  THotKeyItem* GetHotKey(int index);
  // The editor's halves of the hotkey list: input-box commands (names beginning
  // with "*") and keyword hotkeys; made on first use, forgotten by Load.
  THotKeyList& GetCommandHotKeys();
  THotKeyList& GetKeyWordHotKeys();

  // The launcher's: writes one key and saves quorvane.ini at once; the fields
  // keep their values until ReadSettings.
  void SetValue(std::string_view key, std::string_view value);
  // Writes every named line of the file into the settings and saves.
  void MergeFile(const std::string& fileName);

  std::string SettingsFile() const { return InDataFolder("quorvane.ini"); }
  std::string HistoryFile() const { return InDataFolder("History.txt"); }
  std::string HotKeyFile() const { return InDataFolder("ShortCut.txt"); }

  // The fields, one per option, with their defaults: declared in SettingKeys.h.
#define QV_BOOL_FIELD(field, key, def) bool field{def};
#define QV_INT_FIELD(field, key, def, lo, hi) int field{def};
#define QV_TEXT_FIELD(field, key, def, maxBytes, maxLine) std::string field{def};
  QV_SETTINGS(QV_BOOL_FIELD, QV_INT_FIELD, QV_TEXT_FIELD)
#undef QV_BOOL_FIELD
#undef QV_INT_FIELD
#undef QV_TEXT_FIELD

 private:
  std::string InDataFolder(const char* name) const;
  void SplitHotKeys();
  // Writes every field into the store as Save does.
  void WriteFields(TStringIni& store);
  // Writes what changed in Settings since the last load or save onto
  // quorvane.ini as it is now: the other program saves it too.
  bool SaveSettingsFile();
  bool SaveHotKeyText(const std::string& text);
  // History.txt is written only when this object changed the history, and
  // then only those changes, newest first, within HistoryCount.
  bool SaveHistory();
  void LoadHistory();
  void LoadSettingsFile();
  // What this object last read or wrote, in the form it writes: a save
  // writes only what differs from it.
  std::string settingsAsRead_, hotKeysAsRead_, historyAsRead_;
  // The files' texts as last read, or this object's own text after a save:
  // a file that still holds it was written by nobody else since.
  std::string settingsRead_, hotKeysRead_, historyRead_;
  std::unique_ptr<THotKeyItem> hotKeys_[2];
  std::unique_ptr<THotKeyList> commandHotKeys_, keyWordHotKeys_;
};

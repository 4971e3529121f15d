#include "core/settings/ZMRTData.h"

#include "core/settings/SettingsCommit.h"

#include <sstream>

#include "core/log/Debug_Unit.h"
#include "core/files/DataFolderHold.h"
#include "core/files/FileIO.h"
#include "core/hotkeys/HotKey_Factory.h"
#include "core/hotkeys/HotKey_Loader_File.h"
#include "core/files/SharedFileSave.h"
#include "core/text/Sjis.h"

namespace {

struct TBoolKey { const char* Name; bool TZMRTData::*Field; bool Default; };
struct TIntKey { const char* Name; int TZMRTData::*Field; int Default, Min, Max; };
struct TTextKey {
  const char* Name;
  std::string TZMRTData::*Field;
  const char* Default;
  size_t MaxBytes, MaxLine;
};

// The options as SettingKeys.h declares them, one table for each kind.
#define QV_BOOL_KEY(field, key, def) {key, &TZMRTData::field, def},
#define QV_INT_KEY(field, key, def, lo, hi) {key, &TZMRTData::field, def, lo, hi},
#define QV_TEXT_KEY(field, key, def, maxBytes, maxLine) {key, &TZMRTData::field, def, maxBytes, maxLine},
#define QV_NONE(...)
const TBoolKey kBoolKeys[] = {QV_SETTINGS(QV_BOOL_KEY, QV_NONE, QV_NONE)};
const TIntKey kIntKeys[] = {QV_SETTINGS(QV_NONE, QV_INT_KEY, QV_NONE)};
const TTextKey kTextKeys[] = {QV_SETTINGS(QV_NONE, QV_NONE, QV_TEXT_KEY)};
#undef QV_BOOL_KEY
#undef QV_INT_KEY
#undef QV_TEXT_KEY
#undef QV_NONE

bool Fits(const std::string& text, const TTextKey& key) {
  if (key.MaxBytes && text.size() > key.MaxBytes) return false;
  if (!key.MaxLine) return true;
  for (const std::string& line : sjis::SplitLines(text))
    if (line.size() > key.MaxLine) return false;
  return true;
}

struct THotKeyKeys { const char* Key; const char* Mod; };
const THotKeyKeys kHotKeyKeys[2] = {{"Call_key", "Call_Mod"}, {"Capture_key", "Capture_Mod"}};

}  // namespace

TZMRTData::TZMRTData(std::string_view dataFolder) {
  SetDataDir(dataFolder);
  ReadSettings();  // every field takes its default
}

// The hotkey items and lists go first (they unregister), then the stores.
TZMRTData::~TZMRTData() {
  commandHotKeys_.reset();
  keyWordHotKeys_.reset();
  HotKeyList.Clear();
  hotKeys_[0].reset();
  hotKeys_[1].reset();
}

std::string TZMRTData::InDataFolder(const char* name) const {
#ifdef _WIN32
  return DataFolder + "\\" + name;
#else
  return DataFolder + "/" + name;  // host builds and their tests
#endif
}

void TZMRTData::SetDataDir(std::string_view folder) { DataFolder = sjis::ExcludeTrailingPathDelimiter(folder); }

void TZMRTData::Load() {
  // A settings save cut off is ended before its files are read.
  if (!DataFolder.empty()) settings_commit::EndCutSave(DataFolder, LockTimeoutMs);
  commandHotKeys_.reset();
  keyWordHotKeys_.reset();
  LoadHistory();
  LoadSettingsFile();
  hotKeysRead_.clear();
  fileio::ReadWholeFile(HotKeyFile(), hotKeysRead_);
  HotKeyList.LoadFromFile(HotKeyFile());
  hotKeysAsRead_ = THotKeyLoaderFile::ListToText(HotKeyList);
}

void TZMRTData::LoadHistory() {
  std::string raw;
  fileio::RemoveStaleTemporaries(HistoryFile());
  // A file there but unreadable now: the history in hand stays as it is.
  if (!fileio::ReadWholeFile(HistoryFile(), raw) && fileio::FileExists(HistoryFile())) return;
  TStringList onDisk;
  onDisk.SetText(raw);
  // An entry this object added, used again or deleted and has not saved yet
  // stays so on top of the file's entries.
  if (History.GetText() != historyAsRead_) {
    TStringList loaded;
    loaded.SetText(historyAsRead_);
    History = sharedsave::MergeChanges(onDisk, loaded, History, sharedsave::WholeLineKey, sharedsave::TOrder::Counts);
  } else {
    History = onDisk;
  }
  historyRead_ = raw;
  historyAsRead_ = onDisk.GetText();
}

void TZMRTData::LoadSettingsFile() {
  // This object's changes not saved yet (a window moved since the last
  // save), as a save would write them; none before the first load.
  TStringIni own = Settings;
  WriteFields(own);
  const std::string mine = own.Lines.GetText(), loaded = settingsAsRead_;
  settingsRead_.clear();
  // A settings save that waits still needs its temporaries.
  if (!fileio::FileExists(settings_commit::JournalFile(DataFolder))) fileio::RemoveStaleTemporaries(SettingsFile());
  // A missing file leaves the earlier lines.
  if (fileio::ReadWholeFile(SettingsFile(), settingsRead_)) Settings.Lines.SetText(settingsRead_);
  ReadSettings();
  TStringIni asSaved = Settings;
  WriteFields(asSaved);
  settingsAsRead_ = asSaved.Lines.GetText();
  if (loaded.empty() || mine == loaded) return;
  // They go on top of what the file holds now, and stay changes: the next
  // save writes them.
  TStringList before, after;
  before.SetText(loaded);
  after.SetText(mine);
  Settings.Lines = sharedsave::MergeChanges(Settings.Lines, before, after, sharedsave::NameKey);
  ReadSettings();
}

void TZMRTData::ReadSettings() {
  for (const auto& k : kBoolKeys) this->*k.Field = Settings.ReadBool(k.Name, k.Default);
  for (const auto& k : kIntKeys) this->*k.Field = Settings.ReadIntegerIn(k.Name, k.Default, k.Min, k.Max);
  for (const auto& k : kTextKeys) {
    this->*k.Field = Settings.ReadString(k.Name, k.Default);
    if (!Fits(this->*k.Field, k)) this->*k.Field = k.Default;
  }
  // Not in SettingKeys.h: a comma list, and the hotkey items' two keys each.
  ExecutableFileList.SetCommaText(Settings.ReadString("ExecutableFileList", ".exe"));
  for (int i = 0; i < 2; ++i)
    GetHotKey(i)->SetHotKey(static_cast<uint8_t>(Settings.ReadIntegerIn(kHotKeyKeys[i].Mod, 0, 0, 15)),
                            Settings.ReadIntegerIn(kHotKeyKeys[i].Key, 0, 0, 0xFFFF));
}

bool TZMRTData::Save() {
  // The three files in one hold: no other program's save comes in between.
  fileio::TDataFolderHold hold(DataFolder, LockTimeoutMs);
  if (!hold.Held()) {
    DebugOut().Write("TZMRTData.Save: the data folder is held by another program").WriteLn();
    return false;
  }
  bool saved = true;
  if (fileio::DirectoryExists(DataFolder)) saved = SaveHistory();
  else fileio::ForceDirectories(DataFolder);
  saved = SaveHotKeyList() && saved;
  WriteFields(Settings);
  return SaveSettingsFile() && saved;
}

bool TZMRTData::SaveAllButSettingsFile(std::string& settingsText, bool& write, std::string& onDisk) {
  if (!settings_commit::EndCutSave(DataFolder, LockTimeoutMs)) return false;
  bool saved = true;
  if (fileio::DirectoryExists(DataFolder)) saved = SaveHistory();
  else fileio::ForceDirectories(DataFolder);
  saved = SaveHotKeyList() && saved;
  WriteFields(Settings);
  const std::string mine = Settings.Lines.GetText();
  std::string written;
  write = sharedsave::PlanChanges(SettingsFile(), settingsRead_, settingsAsRead_, mine, sharedsave::NameKey, written,
                                  onDisk);
  // The file gets the merged text; this object's own counts as read once it
  // stands (SettingsFileSaved, as SaveSettingsFile does).
  settingsText = written;
  return saved;
}

void TZMRTData::SettingsFileSaved() {
  settingsAsRead_ = settingsRead_ = Settings.Lines.GetText();
}

bool TZMRTData::SaveHistory() {
  const std::string mine = History.GetText();
  if (mine == historyAsRead_) return true;
  std::string written;
  if (!sharedsave::SaveChanges(HistoryFile(), historyRead_, historyAsRead_, mine, sharedsave::WholeLineKey, written,
                               sharedsave::TOrder::Counts, HistoryCount))
    return false;
  // The history is a plain list: this object takes the other program's
  // entries at once.
  History.SetText(written);
  historyAsRead_ = historyRead_ = written;
  return true;
}

void TZMRTData::WriteFields(TStringIni& store) {
  store.WriteString("ExecutableFileList", ExecutableFileList.GetCommaText());
  for (const auto& k : kBoolKeys) store.WriteBool(k.Name, this->*k.Field);
  for (const auto& k : kIntKeys) store.WriteInteger(k.Name, this->*k.Field);
  for (const auto& k : kTextKeys) store.WriteString(k.Name, this->*k.Field);
  for (int i = 0; i < 2; ++i) {
    store.WriteInteger(kHotKeyKeys[i].Key, GetHotKey(i)->GetKey());
    store.WriteInteger(kHotKeyKeys[i].Mod, GetHotKey(i)->GetModifiers());
  }
}

bool TZMRTData::SaveSettingsFile() {
  // Never onto a settings save that is not ended: going back would undo this one.
  if (!settings_commit::EndCutSave(DataFolder, LockTimeoutMs)) return false;
  // This object's own copy stays its own: what the other program wrote is
  // kept in the file, not taken over into fields it may not have read.
  const std::string mine = Settings.Lines.GetText();
  std::string written;
  if (!sharedsave::SaveChanges(SettingsFile(), settingsRead_, settingsAsRead_, mine, sharedsave::NameKey, written))
    return false;
  // Until this object takes the file again, only its own text counts as
  // unchanged: a file that holds more is merged onto again.
  settingsAsRead_ = settingsRead_ = mine;
  return true;
}

bool TZMRTData::SaveHotKeyText(const std::string& text) {
  const std::string folder = sjis::ExcludeTrailingPathDelimiter(sjis::ExtractFilePath(HotKeyFile()));
  if (!folder.empty() && !fileio::DirectoryExists(folder) && !fileio::ForceDirectories(folder)) return false;
  std::string written;
  // A hotkey higher in the list wins: a move is a change of its own.
  if (!sharedsave::SaveChanges(HotKeyFile(), hotKeysRead_, hotKeysAsRead_, text, sharedsave::FirstFieldKey, written,
                               sharedsave::TOrder::Counts))
    return false;
  hotKeysAsRead_ = hotKeysRead_ = text;
  return true;
}

bool TZMRTData::SaveHotKeyList() {
  DebugOut().Write("TZMRTData.SaveHotKeyList").WriteLn();
  if (!commandHotKeys_ || !keyWordHotKeys_) return SaveHotKeyText(THotKeyLoaderFile::ListToText(HotKeyList));
  std::string text = THotKeyLoaderFile::ListToText(*keyWordHotKeys_) + THotKeyLoaderFile::ListToText(*commandHotKeys_);
  DebugOut().Write(text).WriteLn();
  if (!SaveHotKeyText(text)) return false;
  // The halves stay this object's own; the list takes what the file holds now.
  HotKeyList.LoadFromFile(HotKeyFile());
  return true;
}

THotKeyItem* TZMRTData::GetHotKey(int index) {
  if (index < 0 || index > 1) return nullptr;
  if (!hotKeys_[index]) hotKeys_[index] = HotKeyFactory().CreateByClassId(1);
  return hotKeys_[index].get();
}

void TZMRTData::SplitHotKeys() {
  commandHotKeys_ = std::make_unique<THotKeyList>();
  keyWordHotKeys_ = std::make_unique<THotKeyList>();
  for (int i = 0; i < HotKeyList.GetCount(); ++i) {
    const THotKeyItem& item = HotKeyList.GetItem(i);
    auto copy = HotKeyFactory().Clone(item);
    if (sjis::StartsWithChar(item.GetName(), '*')) commandHotKeys_->Add(std::move(copy));
    else keyWordHotKeys_->Add(std::move(copy));
  }
}

THotKeyList& TZMRTData::GetCommandHotKeys() {
  if (!commandHotKeys_ || !keyWordHotKeys_) SplitHotKeys();
  return *commandHotKeys_;
}

THotKeyList& TZMRTData::GetKeyWordHotKeys() {
  if (!commandHotKeys_ || !keyWordHotKeys_) SplitHotKeys();
  return *keyWordHotKeys_;
}

void TZMRTData::SetValue(std::string_view key, std::string_view value) {
  Settings.WriteString(key, value);
  SaveSettingsFile();
}

void TZMRTData::MergeFile(const std::string& fileName) {
  TStringIni other;
  other.LoadFromFile(fileName);
  for (int i = 0; i < other.Lines.Count(); ++i) {
    if (sjis::FindChar(other.Lines[i], '=') == sjis::npos) continue;
    std::string name = other.GetName(i);
    if (name.empty()) continue;
    Settings.WriteString(name, other.ReadString(name, ""));
  }
  SaveSettingsFile();
}

std::string ReadRunOptionText(const TStringIni& ini, std::string_view key, std::string_view def) {
  // Paths: MAX_PATH with its NUL; parameters: a generous command line.
  const size_t limit = sjis::EqualsIgnoreCase(key, "FilerParam") ? 2047 : 259;
  std::string text = ini.ReadString(key, def);
  return text.size() <= limit ? text : std::string(def);
}

#include "core/settings/ZMRTData.h"

#include "core/settings/SettingsCommit.h"

#include <climits>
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
// MaxBytes: a longer text is of no use to its readers (0: any length);
// MaxLine: nor is one with a longer line.
struct TTextKey {
  const char* Name;
  std::string TZMRTData::*Field;
  const char* Default;
  size_t MaxBytes = 0, MaxLine = 0;
};

constexpr const char* kDefaultFont = "ＭＳ ゴシック";
constexpr size_t kFaceNameSize = 32;  // LF_FACESIZE, with the NUL

#define QV_KEY(name, def) {#name, &TZMRTData::name, def}

const TBoolKey kBoolKeys[] = {
    QV_KEY(HideCursor, true), QV_KEY(UpPriority, true), QV_KEY(UpPriorityByRate, true), QV_KEY(HideWhenRun, true),
    QV_KEY(HideWhenSetting, true), QV_KEY(RunWhenShowPopup, true), QV_KEY(UseAutoComplete, true),
    QV_KEY(SpaceAfterTab, true), QV_KEY(UseList, true), QV_KEY(UseTaskTray, true), QV_KEY(UseHistory, true),
    QV_KEY(AddSimpleHistory, true), QV_KEY(ExtendWindow, true), QV_KEY(ExtendByComment, true),
    QV_KEY(showicon, true), QV_KEY(showtop, true), QV_KEY(RegistByEnter, true), QV_KEY(UseThread, true),
    QV_KEY(ListScroll, true),
    QV_KEY(UpPriorityG, false), QV_KEY(hideWhenStart, false), QV_KEY(hideWhenDeActivate, false),
    QV_KEY(hideWhenReActivate, false), QV_KEY(hideWhenEditting, false), QV_KEY(HideWhenSysRun, false),
    QV_KEY(endWhenHide, false), QV_KEY(EnableRomajiMatch, false), QV_KEY(EnablePriorityBlock, false),
    QV_KEY(EnableBackSpaceCancel, false), QV_KEY(RomajiMatchOnlyUpper, false), QV_KEY(UseKeywordInParam, false),
    QV_KEY(AutoDecision, false), QV_KEY(SortList, false), QV_KEY(InputFirstCandidate, false),
    QV_KEY(HideTaskIcon, false), QV_KEY(MouseFocus, false), QV_KEY(ForceFocus, false), QV_KEY(OffIME, false),
    {"small", &TZMRTData::Small, false}, QV_KEY(LimitComplete, false), QV_KEY(LimitComplete_One, false),
    QV_KEY(LimitExe, false), QV_KEY(LimitExe_One, false), QV_KEY(AlwaysForce, false),
};

// Each number is held to what its users can take; a value outside its range
// reads as the default, as one that is no number does. The unbounded ones are
// used whatever they hold.
constexpr int kAny = INT_MIN, kAll = INT_MAX;
const TIntKey kIntKeys[] = {
    {"UpPriorityCount", &TZMRTData::UpPriorityCount, 5, kAny, kAll},
    {"MatchLevel", &TZMRTData::MatchLevel, 2, 0, 2},
    {"TabMode", &TZMRTData::TabMode, 0, kAny, kAll},
    {"Mode", &TZMRTData::Mode, 0, 0, 2},
    // A window position on any screen; -1 means none. The launcher keeps the
    // window inside the work area when it places it.
    {"WindowLeft", &TZMRTData::WindowLeft, -1, -32768, 32767},
    {"WindowTop", &TZMRTData::WindowTop, -1, -32768, 32767},
    {"WindowWidth", &TZMRTData::WindowWidth, 120, 1, 32767},
    {"BorderStyle", &TZMRTData::BorderStyle, 0, 0, 3},
    {"Priority", &TZMRTData::Priority, 3, 0, 5},
    {"WaitTimeForIcon", &TZMRTData::WaitTimeForIcon, 50, 0, 600},
    {"TransParentMode", &TZMRTData::TransParentMode, 0, 0, 2},
    {"TransParentValue", &TZMRTData::TransParentValue, 200, 0, 255},
    {"HistoryCount", &TZMRTData::HistoryCount, 100, 0, 100000},
    {"CountToHistory", &TZMRTData::CountToHistory, 0, 0, 50},
    {"ListSize", &TZMRTData::ListSize, 10, 1, 300},
    {"ListWidth", &TZMRTData::ListWidth, 0, 0, 1000},
    {"FontSize", &TZMRTData::FontSize, 9, 1, 200},
    {"HistoryMax", &TZMRTData::HistoryMax, 0, kAny, kAll},
    {"MaxHP", &TZMRTData::MaxHP, 10, kAny, kAll},
    {"LimitComplete_time", &TZMRTData::LimitComplete_time, 500, 0, 10000},
    {"LimitExe_time", &TZMRTData::LimitExe_time, 800, 0, 10000},
    {"version", &TZMRTData::version, 0, kAny, kAll},
};

const TTextKey kTextKeys[] = {
    {"CD", &TZMRTData::CD, "", 259},       // a folder: MAX_PATH with its NUL
    {"Exe_S", &TZMRTData::Exe_S, "", 63},  // a hotkey text
    {"Font", &TZMRTData::Font, kDefaultFont, kFaceNameSize - 1},
    // Lines of candidate beginnings; an edit box takes minutes over a line of
    // tens of thousands of bytes.
    {"OtherCandidates", &TZMRTData::OtherCandidates, "http://\r\nmailto:", 32767, 1024},
    QV_KEY(ListOrder, "203451"),
    QV_KEY(CheckedLists, "111111"),
    // Sets of characters.
    {"SpecialChars", &TZMRTData::SpecialChars, " \\/.", 255},
    {"CompleteChars", &TZMRTData::CompleteChars, "", 255},
    QV_KEY(Back_C, "\"-2147483633\",\"-2147483633\",\"-2147483646\",\"-2147483633\""),
    QV_KEY(Comment_C, "\"-2147483640\",\"255\",\"-2147483639\",\"255\""),
    QV_KEY(InputBack_C, "\"-2147483643\",\"-2147483643\",\"-2147483643\",\"-2147483643\""),
    QV_KEY(Input_C, "\"-2147483640\",\"255\",\"-2147483640\",\"255\""),
};

bool Fits(const std::string& text, const TTextKey& key) {
  if (key.MaxBytes && text.size() > key.MaxBytes) return false;
  if (!key.MaxLine) return true;
  for (const std::string& line : sjis::SplitLines(text))
    if (line.size() > key.MaxLine) return false;
  return true;
}

#undef QV_KEY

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

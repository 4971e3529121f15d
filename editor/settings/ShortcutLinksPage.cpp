// The settings window's shell shortcut page: its set-up from the links
// present, its pending changes, the links Apply writes and deletes, and the
// button that deletes the launcher's links in every profile.
#include <windows.h>
#include <shlobj.h>

#include "core/files/FileIO.h"
#include "core/files/ForEachFile.h"
#include "core/hotkeys/HotKeyUtils.h"
#include "core/text/Sjis.h"
#include "editor/hotkeys/HotKeyBox.h"
#include "editor/settings/SettingsWindow.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Label.h"
#include "ui/dialogs/MessageBox.h"

namespace {

constexpr char kLauncherLink[] = "quorvane.lnk";

// Each start-menu link's file name; the launcher's link is what marks the folder as ours.
void DeleteLinks(const std::string& folder, const std::vector<TStartMenuLink>& links) {
  // Only files named in links are deleted, so anything else the user put in the folder stays and
  // keeps the folder from being removed.
  for (const TStartMenuLink& l : links)
    if (fileio::FileExists(folder + l.LinkFile)) fileio::DeleteFileAt(folder + l.LinkFile);
  RemoveDirectoryA(sjis::ExcludeTrailingPathDelimiter(folder).c_str());  // stays when not empty or in use
}

}  // namespace

// The item id list is freed once the lookup has given one, whether or not a path came from it. A
// failed lookup, or a folder with no file-system path, gives an empty string.
std::string ShellSpecialFolderPath(HWND owner, int folderId) {
  LPITEMIDLIST list = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(owner, folderId, &list)) || !list) return std::string();
  char path[MAX_PATH] = {};
  const BOOL ok = SHGetPathFromIDListA(list, path);
  CoTaskMemFree(list);
  return ok ? std::string(path) : std::string();
}

std::string TRZSettingMain::GetSpecialFolder(int folderId) {
  std::string path = services_.SpecialFolderPath(Handle(), folderId);
  // An over-long path is clipped to MAX_PATH - 1 characters before the trailing backslash is
  // added.
  if (path.size() >= MAX_PATH) path.resize(MAX_PATH - 1);
  // No folder gives no path at all, so that no link lands in the current folder.
  return path.empty() ? path : sjis::IncludeTrailingPathDelimiter(path);
}

bool TRZSettingMain::CreateShortCut(const std::string& linkFile, const std::string& target,
                                    const std::string& hotKeyText, const std::string& folder) {
  // Text that parses gives its hot-key word. The no-hot-key text gives 0, which is passed on as a
  // real value. Any other text passes no value at all.
  std::optional<WORD> hotKey;
  if (const WORD word = TextToHotKeyWord(hotKeyText)) hotKey = word;
  else if (sjis::EqualsIgnoreCase(hotKeyText, kNoHotKeyText)) hotKey = 0;
  return WriteShellLink(linkFile, target, folder, hotKey);
}

WORD TRZSettingMain::GetShortCutHotKey(const std::string& linkFile) {
  return ReadShellLinkHotKey(linkFile, Handle(), services_.ResolveLink);
}

// Only the first argument after params_[0] is checked for "/new", ignoring case.
bool TRZSettingMain::FirstRun() const { return params_.Count() > 1 && sjis::EqualsIgnoreCase(params_[1], "/new"); }

void TRZSettingMain::BuildShortcutPage() {
  BuildLayout(ShortcutPageLayout());
  auto& hotKey = Control<THotKeyEdit>(kShortcutHotKeyBox);
  hotKey.SetKind(kHotKeyKindShellLink);
  Control<ui::TLabel>("ShortcutHotKeyLabel").SetFocusControl(hotKey.Handle());
  // An edit of the hot key counts as a change of the start-menu kind, because only that link
  // carries the hot key.
  hotKey.OnChange = [this] { CheckBox14Click("StartMenu"); };
  ui::TToolTipParams tips;
  tips.Owner = Handle();
  shortcutHints_.Create(tips);
  shortcutHints_.AddTool(hotKey.Handle(), std::string("修飾キーのみで「なし」"));
  for (const TShortcutKind& k : ShortcutKinds())
    Control<ui::TCheckBox>(k.Box).OnClick = [this, &k] { CheckBox14Click(k.Kind); };
  Control<ui::TButton>(kDeleteShortcutsButton).OnClick = [this] { Button12Click(); };
  // ShowPerUserNote decides later whether the note shows.
  Control(kPerUserNote).Hide();
}

void TRZSettingMain::ShowPerUserNote() {
  ui::TWindow& note = Control(kPerUserNote);
  if (services_.NT() && shared_) note.Show();
  else note.Hide();
}

void TRZSettingMain::SetUpShortcutPage() {
  const std::string programs = GetSpecialFolder(CSIDL_PROGRAMS);
  // With no programs folder, startLink stays empty. FileExists then fails and no hot key is read.
  const std::string startLink = programs.empty() ? programs : programs + kStartMenuFolder + kLauncherLink;
  auto& hotKey = Control<THotKeyEdit>(kShortcutHotKeyBox);
  auto& startMenu = Control<ui::TCheckBox>("ShortcutStartMenu");
  {
    ++filling_;  // the boxes show the files; no change of the user's
    for (const TShortcutKind& k : ShortcutKinds()) {
      const std::string folder = GetSpecialFolder(k.ReadFolder);
      const std::string link = folder + (k.StartMenu ? kStartMenuFolder : "") + k.LinkFile;
      // Presence is read through ReadFolder, and a kind counts as present only when its folder is
      // known. For the start menu, the launcher's link is looked for below kStartMenuFolder.
      Control<ui::TCheckBox>(k.Box).SetChecked(!folder.empty() && fileio::FileExists(link));
    }
    const WORD word = fileio::FileExists(startLink) ? GetShortCutHotKey(startLink) : 0;
    hotKey.SetText(HotKeyWordToText(word));
    // A first run suggests the start-menu and SendTo links and Ctrl+Space. Because filling_ is
    // raised, CheckBox14Click records none of this as a user change. Exe_S still takes the box's
    // text.
    if (FirstRun()) {
      startMenu.SetChecked(true);
      Control<ui::TCheckBox>("ShortcutSendTo").SetChecked(true);
      if (hotKey.Text().empty() || hotKey.Text() == kNoHotKeyText) hotKey.SetText("Ctrl+Space");
      settings_->Exe_S = hotKey.Text();
    }
    --filling_;
  }
  // This runs after filling, so the hot-key box follows the start-menu box's final state.
  hotKey.SetEnabled(startMenu.Checked());

  const int pending = pendingChanges_.IndexOf(kShortcutPage);
  if (sjis::EqualsIgnoreCase(dialogs_->ReadString("TargetPath", ""), mainFolder_)) {
    if (pending >= 0) pendingChanges_.Delete(pending);
  } else {
    // Links of another installation folder: Apply writes every kind again.
    // Also when the page is set up before the window shows (it was the page
    // last shown), OK must find Apply enabled.
    if (pending < 0) pendingChanges_.Add(kShortcutPage);
    ApplyButton().SetEnabled(true);
  }
  ShowPerUserNote();
}

// The hot-key box is enabled or disabled before the filling test, so it follows the start-menu box
// even while controls are filled. Before the page has been set up, a click only enables Apply.
// After set-up, the kind and the page itself are each added once to pendingChanges_.
void TRZSettingMain::CheckBox14Click(const char* kind) {
  if (closed_) return;
  Control(kShortcutHotKeyBox).SetEnabled(Control<ui::TCheckBox>("ShortcutStartMenu").Checked());
  if (filling_) return;
  EnableApply();
  if (initialisedPages_.IndexOf(kShortcutPage) < 0) return;
  for (const char* entry : {kind, static_cast<const char*>(kShortcutPage)})
    if (pendingChanges_.IndexOf(entry) < 0) pendingChanges_.Add(entry);
}

// A checked plain kind writes its link into WriteFolder, with the main folder as working folder.
// An unchecked one deletes it from ReadFolder, so the desktop link is made through CSIDL_DESKTOP
// and deleted through CSIDL_DESKTOPDIRECTORY. An unknown folder does nothing.
void TRZSettingMain::WriteShortcutKind(const TShortcutKind& kind, bool checked) {
  const std::string launcher = mainFolder_ + "quorvane.exe";
  if (!kind.StartMenu) {
    const std::string folder = GetSpecialFolder(checked ? kind.WriteFolder : kind.ReadFolder);
    if (folder.empty()) return;
    if (checked) CreateShortCut(folder + kind.LinkFile, launcher, "", mainFolder_);
    else if (fileio::FileExists(folder + kind.LinkFile)) fileio::DeleteFileAt(folder + kind.LinkFile);
    return;
  }
  const std::string programs = GetSpecialFolder(kind.WriteFolder);
  if (programs.empty()) return;
  const std::string folder = programs + kStartMenuFolder;
  const std::vector<TStartMenuLink> links = StartMenuLinks(mainFolder_);
  if (!checked) {
    if (fileio::DirectoryExists(folder)) DeleteLinks(folder, links);
    return;
  }
  // A start-menu folder made just now is opened in the shell through services_.Shell. A folder
  // that already exists is not opened.
  if (!fileio::DirectoryExists(folder)) {
    fileio::ForceDirectories(folder);
    const std::string shown = sjis::ExcludeTrailingPathDelimiter(folder);
    SHELLEXECUTEINFOA start = {};
    start.cbSize = sizeof start;
    start.hwnd = Handle();
    start.lpFile = shown.c_str();
    start.nShow = SW_SHOWNORMAL;
    services_.Shell->Start(start);
  }
  const std::string hotKey = Control<THotKeyEdit>(kShortcutHotKeyBox).Text();
  // Only the front link, the launcher's, gets the hot-key box's text; the other links get an empty
  // text.
  for (const TStartMenuLink& l : links)
    CreateShortCut(folder + l.LinkFile, l.Target, &l == &links.front() ? hotKey : std::string(), mainFolder_);
}

// Exe_S is cleared first and set again only when the launcher's start-menu link exists after the
// writes, so it holds a hot key only while a link carries one. When the main folder differs from
// TargetPath, every kind is written; otherwise only the kinds with a pending entry.
void TRZSettingMain::WriteShortcutFiles() {
  settings_->Exe_S.clear();
  const bool moved = dialogs_->ReadString("TargetPath", "") != mainFolder_;
  for (const TShortcutKind& k : ShortcutKinds())
    if (moved || pendingChanges_.IndexOf(k.Kind) >= 0) WriteShortcutKind(k, Control<ui::TCheckBox>(k.Box).Checked());
  const std::string programs = GetSpecialFolder(CSIDL_PROGRAMS);
  if (!programs.empty() && fileio::FileExists(programs + kStartMenuFolder + kLauncherLink))
    settings_->Exe_S = Control<THotKeyEdit>(kShortcutHotKeyBox).Text();
}

void TRZSettingMain::DeleteStartMenuFolder(const std::string& folder) { DeleteLinks(folder, StartMenuLinks(mainFolder_)); }

// The deletion acts at once, not at Apply. For each kind, the user's own folder is handled first.
// On Windows NT, each directory in the profiles folder is then mapped by ProfileFolderOf, and its
// links of the same kind are deleted. Another profile's start-menu folder goes only when it holds
// the launcher's link.
void TRZSettingMain::Button12Click() {
  if (ui::ShowMessageBox(Handle(), DeleteAllShortcutsQuestion(), kMessageCaption, MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  EnableApply();
  const std::string login = services_.LoginName();
  const bool nt = services_.NT();
  for (const TShortcutKind& k : ShortcutKinds()) {
    const std::string own = GetSpecialFolder(k.ReadFolder);
    if (own.empty()) continue;
    // own: the user's folder, whose start-menu folder goes when it is there;
    // another profile's only when it holds the launcher's link.
    auto deleteIn = [&](const std::string& folder, bool ownFolder) {
      if (!k.StartMenu) {
        if (fileio::FileExists(folder + k.LinkFile)) fileio::DeleteFileAt(folder + k.LinkFile);
        return;
      }
      const std::string menu = folder + kStartMenuFolder;
      if (ownFolder ? fileio::DirectoryExists(menu) : fileio::FileExists(menu + kLauncherLink))
        DeleteStartMenuFolder(menu);
    };
    deleteIn(own, true);
    if (!nt) continue;
    const std::string profiles = ProfilesFolderOf(own, login);
    if (profiles.empty()) continue;
    core::ForEachFile(profiles + "\\*", [&](const WIN32_FIND_DATAA& found) {
      if (core::IsDirectory(found)) deleteIn(ProfileFolderOf(own, login, found.cFileName), false);
    });
  }
  // The page is taken off the set-up list before PageControl1Change runs, so its boxes can be set
  // up again from the links that are left.
  const int at = initialisedPages_.IndexOf(kShortcutPage);
  if (at >= 0) initialisedPages_.Delete(at);
  PageControl1Change();
}

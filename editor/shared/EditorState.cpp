/*
 * Loads and saves the editor's shared state: the three folders, the Dialogs.ini store, the
 * ShortCut.txt hotkey lines and the warning colour. Each saved store keeps its text as last read
 * or written (DialogsAsRead, HotKeysAsRead), so that sharedsave::SaveChanges writes only this
 * process's changes onto what the file holds. FollowDataFolder moves the folders after a
 * shared-data switch and records the Items folder that was left. Follow then moves a keyword store
 * out of any such folder.
 */
#include "editor/shared/EditorState.h"

#include "core/files/DataFolderHold.h"
#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/files/SharedFileSave.h"
#include "core/keywords/KeyWordX.h"
#include "core/log/Debug_Unit.h"
#include "core/text/Sjis.h"
#include "core/text/StringUtils.h"

namespace {

std::string WithBackslash(std::string folder) {
  if (!sjis::EndsWithChar(folder, '\\')) folder += '\\';
  return folder;
}

}  // namespace

void TEditorState::Load(const TFilePaths& paths) {
  UserDir = WithBackslash(paths.UserDir);
  ItemsDir = WithBackslash(paths.ItemsDir);
  MainDir = WithBackslash(paths.MainDir);

  // Reset first, so entries from an earlier load do not survive when the file is missing.
  Dialogs = TStringIni();
  if (fileio::FileExists(UserFile(kDialogsFileName))) Dialogs.LoadFromFile(UserFile(kDialogsFileName));
  DialogsAsRead = Dialogs.Lines.GetText();

  HotKeyLines.Clear();
  HotKeyLinesLoaded = true;
  std::string text;
  // A missing file gives empty lines that still count as loaded; only an existing file that fails
  // to read blocks saving.
  if (fileio::ReadWholeFile(UserFile(kHotKeyFileName), text)) {
    HotKeyLines.SetText(text);
  } else if (fileio::FileExists(UserFile(kHotKeyFileName))) {
    HotKeyLinesLoaded = false;
    DebugOut().Write("TEditorState.Load: ShortCut.txt could not be read").WriteLn();
  }
  HotKeysAsRead = HotKeyLines.GetText();

  WarningColor = kDefaultWarningColor;
  if (fileio::FileExists(UserFile(kSettingsFileName))) {
    TStringIni settings;
    settings.LoadFromFile(UserFile(kSettingsFileName));
    WarningColor = GetCommaInt(settings.ReadString("Comment_C", ""), kDefaultWarningColor, 1);
  }
}

bool TEditorState::FollowDataFolder() {
  TFilePaths& paths = FilePathsInstance();
  // Only a state that works in the layout's folders follows it.
  if (!sjis::EqualsIgnoreCase(UserDir, WithBackslash(paths.UserDir))) return false;
  if (sjis::EqualsIgnoreCase(WithBackslash(paths.GetUserDir()), UserDir)) return false;
  // UserDir and ItemsDir are taken from the layout only after this call.
  paths.SetMainDir(paths.MainDir);
  DebugOut().Write("TEditorState.FollowDataFolder: ").Write(paths.UserDir).WriteLn();
  // The old Items folder is recorded so that Follow can move stores still working there.
  MovedFrom.push_back(ItemsDir);
  UserDir = WithBackslash(paths.UserDir);
  ItemsDir = WithBackslash(paths.ItemsDir);
  return true;
}

void TEditorState::Follow(TKeyWordManager& store) const {
  // The first left folder that matches moves the store and ends the search.
  for (const std::string& left : MovedFrom)
    if (sjis::EqualsIgnoreCase(store.ItemsFolder(), left)) return store.MoveToFolder(ItemsDir);
}

bool TEditorState::SaveDialogs() {
  // The hold is taken on the folder as it was before FollowDataFolder can move it.
  const fileio::TDataFolderHold hold(UserDir);
  FollowDataFolder();
  // A data folder that vanished is not made again for a window's place: the
  // launcher would take a folder without keywords for a first start.
  if (!fileio::DirectoryExists(UserDir)) return false;
  std::string written;
  if (!sharedsave::SaveChanges(UserFile(kDialogsFileName), DialogsAsRead, Dialogs.Lines.GetText(),
                               sharedsave::NameKey, written))
    return false;
  // The merged text becomes both the lines in hand and the new base, so the next save starts from
  // what is on disk. A failure leaves both as they were, and the changes are tried again.
  Dialogs.Lines.SetText(written);
  DialogsAsRead = written;
  return true;
}

bool TEditorState::SaveHotKeys() {
  if (!HotKeyLinesLoaded) {
    // What is on disk is the user's; the lines in hand are not.
    DebugOut().Write("URZEditorMain.SaveAndNotify: ShortCut.txt left as it is").WriteLn();
    return true;
  }
  // Nothing changed here: nothing to write, and no wait for the folder's lock.
  if (!HotKeysUnsaved()) return true;
  std::string written;
  if (!sharedsave::SaveChanges(UserFile(kHotKeyFileName), HotKeysAsRead, HotKeyLines.GetText(),
                               sharedsave::FirstFieldKey, written))
    return false;
  HotKeyLines.SetText(written);
  HotKeysAsRead = written;
  return true;
}

bool TEditorState::HotKeysUnsaved() const { return HotKeyLinesLoaded && HotKeyLines.GetText() != HotKeysAsRead; }

TEditorState& EditorState() {
  // Built on the first call and shared by every later one.
  static TEditorState state;
  return state;
}

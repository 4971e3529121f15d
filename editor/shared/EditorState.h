// The editor's shared state: the folders it works in, the Dialogs.ini store
// every editor window reads and writes, the hotkey lines of ShortCut.txt that
// the command dialogs rewrite, the colour invalid entries are shown in, and
// the busy flag that keeps modal create, edit and delete operations from
// nesting. The command dialogs use it without the manager's window. The
// program's start wires the delete question (requests/DeleteItem) in.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/text/StringIni.h"
#include "core/text/StringList.h"

class IRequestWindow;
class TFilePaths;
class TKeyWordManager;
namespace ui {
class TAction;
}  // namespace ui

// Asks whether to delete the keyword and deletes it; true when deleted.
// topMost is the calling window's top-most action (or none), whose state is
// dropped while the question is up.
using TDeleteItemHook = std::function<bool(ui::TAction* topMost, TKeyWordManager& manager, const std::string& path)>;

inline constexpr char kDialogsFileName[] = "Dialogs.ini";
inline constexpr char kHotKeyFileName[] = "ShortCut.txt";
inline constexpr char kSettingsFileName[] = "quorvane.ini";
inline constexpr int kDefaultWarningColor = 255;  // red

// A change a request made in the manager window's store: a new keyword has
// no old path, a deleted one no new path.
struct TRequestChange {
  std::string OldPath;
  std::string NewPath;
  // The old path as the files have it (the window may have renamed or moved
  // the keyword or its groups without saving); none: not known.
  std::optional<std::string> OldOnDisk;
};

struct TEditorState {
  // The user data folder, the Items folder and the main folder, each with a trailing "\".
  std::string UserDir;
  std::string ItemsDir;
  std::string MainDir;
  TStringIni Dialogs;
  // name TAB modifiers TAB key TAB scope, one hotkey a line.
  TStringList HotKeyLines;
  // Both files as this process last read or wrote them: a save writes only
  // what changed since onto what the file holds then (the settings window
  // and other editors save them too).
  std::string DialogsAsRead;
  std::string HotKeysAsRead;
  // False when ShortCut.txt exists but could not be read: the empty lines
  // above are then not the user's, and saving must not write them over it.
  bool HotKeyLinesLoaded = true;
  int WarningColor = kDefaultWarningColor;
  std::string OldItem;
  std::string NewItem;
  std::string SelectKeyword;
  bool Busy = false;
  TDeleteItemHook DeleteItem;
  // The keyword manager window while it is open.
  IRequestWindow* Window = nullptr;
  // What requests changed in the window's store, in order, since the window
  // last took them (a request another program handed over is saved alone).
  std::vector<TRequestChange> RequestChanges;
  // Set when the settings window has written Dialogs.ini itself: the program
  // end then leaves the file as it is.
  bool DialogsDetached = false;

  // Items folders the data left by a shared-data switch while this program
  // ran (each with a trailing "\").
  std::vector<std::string> MovedFrom;

  // Takes the folders of the layout and reads Dialogs.ini, ShortCut.txt and
  // the warning colour of quorvane.ini; a missing file leaves its defaults.
  void Load(const TFilePaths& paths);
  // After a shared-data switch the layout names another data folder, into
  // which the switch copied the data: the folders become it, and what the
  // stores hold in hand is saved there. Call it before each save; true when
  // the folders moved.
  bool FollowDataFolder();
  // A store that still works in a folder the data left works in the current one.
  void Follow(TKeyWordManager& store) const;
  // Writes the Dialogs store's changes back (at program end).
  // Both are false when the file could not be written (another program held
  // the data folder past the wait): the changes stay for the next save.
  bool SaveDialogs();
  // Writes the hotkey lines' changes to ShortCut.txt; the lines then are the file's.
  bool SaveHotKeys();
  // Whether the hotkey lines hold a change ShortCut.txt has not had.
  bool HotKeysUnsaved() const;
  // A file in the user data folder.
  std::string UserFile(const std::string& name) const { return UserDir + name; }
};

// The one editor state of the program.
TEditorState& EditorState();

// Sets the busy flag for one scope and clears it on every way out.
class TBusyScope {
 public:
  explicit TBusyScope(TEditorState& state) : state_(state) { state_.Busy = true; }
  ~TBusyScope() { state_.Busy = false; }
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;

 private:
  TEditorState& state_;
};

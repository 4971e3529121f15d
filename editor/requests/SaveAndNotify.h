// Saving after a request or a window's change, and telling the launcher and
// the other listening windows to reload.
#pragma once

#include <string>
#include <vector>

class TKeyWordManager;

// Saves the keyword store and the hotkey lines, then tells the launcher and
// the windows that notify.txt (beside the editor program) lists to reload,
// naming the changed items (OldItem, NewItem), and brings the editor to the
// front again. False when the keyword store could not be saved (the user is
// told why): nothing of it is on disk then, the store keeps it for another
// try, and neither the hotkeys are written nor anyone told. Also false, after
// the notice, when only the hotkeys could not be written (told as well; the
// lines keep the change). With askAgain (no window keeps the change) the
// user may try again at once.
bool SaveAndNotify(TKeyWordManager& manager, bool askAgain = false);

// The reload notice for the windows of notify.txt, NUL included.
std::string ReloadNotice(const std::string& oldItem, const std::string& newItem);
// The windows listed in notify.txt's text: class TAB caption, one a line.
struct TNotifyTarget {
  std::string ClassName;
  std::string Caption;
};
std::vector<TNotifyTarget> ReadNotifyTargets(const std::string& text);

// The launcher's window, found by its class and caption; none when it does not run.
struct HWND__* FindLauncherWindow();
// The windows a save tells to reload, each once: the launcher, and the
// windows that notify.txt (beside the editor program) lists.
std::vector<struct HWND__*> NoticeTargets();

// Tells a visible launcher window (or with force any launcher window) to
// take the focus back.
void SendIngMessage(bool force);

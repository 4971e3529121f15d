#include "editor/requests/SaveAndNotify.h"

#include <algorithm>

#include "core/files/FileIO.h"
#include "core/keywords/KeyWordSave.h"
#include "core/keywords/KeyWordX.h"
#include "core/log/Debug_Unit.h"
#include "core/system/OSUtils.h"
#include "core/system/ProgramWindows.h"
#include "core/text/Sjis.h"
#include "core/text/StringList.h"
#include "editor/requests/RequestBoxes.h"
#include "editor/shared/EditorState.h"
#include "ui/base/Application.h"
#include "ui/base/Form.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/exchange/CopyData.h"
#include "ui/exchange/HandOver.h"

namespace {

// The folder of the running program, with a trailing "\".
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  return sjis::ExtractFilePath(std::string(path, n < MAX_PATH ? n : 0));
}

// What takes the front back once the others were told: the program's main
// window while it shows one (the keyword manager), else its application
// window. The application window passes the front on to nothing: a manager
// left behind it would stay in the background. A minimised manager takes
// nothing: the user put it away, and the keys typed meanwhile into the
// window in front (the launcher called up after a request) would go to a
// window nobody sees.
HWND OwnFrontWindow() {
  ui::TApplication* app = ui::TApplication::Current();
  if (!app) return nullptr;
  if (ui::TForm* main = app->MainForm(); main && main->Handle() && IsWindowVisible(main->Handle()))
    return IsIconic(main->Handle()) ? nullptr : main->Handle();
  return app->Handle();
}

}  // namespace

std::string ReloadNotice(const std::string& oldItem, const std::string& newItem) {
  return "/ReLoad\r\n/OldItem=" + oldItem + "\r\n/NewItem=" + newItem + "\r\n";
}

std::vector<TNotifyTarget> ReadNotifyTargets(const std::string& text) {
  std::vector<TNotifyTarget> targets;
  TStringList lines;
  lines.SetText(text);
  for (const std::string& line : lines) {
    TStringList fields;
    fields.SetDelimitedText(line, '\t', '"');
    if (fields.Empty() || fields[0].empty()) continue;
    targets.push_back({fields[0], fields.Count() > 1 ? fields[1] : std::string()});
  }
  return targets;
}

std::vector<HWND> NoticeTargets() {
  std::vector<HWND> targets;
  auto add = [&](HWND w) {
    if (w && std::find(targets.begin(), targets.end(), w) == targets.end()) targets.push_back(w);
  };
  // The launcher whatever notify.txt says: a start of the editor that the
  // launcher did not make (a start-menu link) finds no line of it there.
  add(FindLauncherWindow());
  std::string text;
  if (fileio::ReadWholeFile(ProgramFolder() + "notify.txt", text))
    for (const TNotifyTarget& t : ReadNotifyTargets(text)) add(FindWindowA(t.ClassName.c_str(), t.Caption.c_str()));
  return targets;
}

namespace {

// Why ShortCut.txt could not be written, as far as can be told now.
std::string HotKeysFailureText(const TEditorState& state, const fileio::TDataFolderHold& hold) {
  std::string cause;
  if (!fileio::DirectoryExists(state.UserDir))
    cause = FolderMissingText(sjis::ExcludeTrailingPathDelimiter(state.UserDir));
  else if (!hold.Held())
    cause = hold.BusyText(sjis::ExcludeTrailingPathDelimiter(state.UserDir));
  else
    cause = "ファイルに書き込めません(読み取り専用か、ほかのプログラムが開いています)。";
  return "ホットキー保存失敗\r\n\r\nファイル:" + state.UserFile(kHotKeyFileName) + "を保存できませんでした。\r\n" +
         cause;
}

void SendReloadNotice(const TEditorState& state) {
  const std::string notice = ReloadNotice(state.OldItem, state.NewItem);
  for (HWND target : NoticeTargets()) {
    // A receiver that is busy gets it once it reads its queue again.
    if (ui::SendCopyDataAndWait(target, ApplicationWindow(), 1, notice) != ui::TSendResult::Taken)
      DebugOut().Write("URZEditorMain.SaveAndNotify: a notice was not taken").WriteLn();
  }
}

}  // namespace

bool SaveAndNotify(TKeyWordManager& manager, bool askAgain) {
  TEditorState& state = EditorState();
  std::string failure;
  bool keywordsSaved = false;
  {
    // Under the data folder's lock: a shared-data switch copying it is done
    // first, and then the save goes to the new folder.
    TKeyWordSave hold(state.UserDir);
    state.FollowDataFolder();
    state.Follow(manager);
    failure = hold.SaveKeywords(manager);
    keywordsSaved = failure.empty();
    // The hotkeys name the keywords: they wait for the save that stores them.
    // A store with nothing to save passes without the hold; its hotkeys'
    // change does not.
    if (keywordsSaved && ((!hold.Held() && state.HotKeysUnsaved()) || !state.SaveHotKeys())) {
      failure = HotKeysFailureText(state, hold);
      DebugOut().Write("URZEditorMain.SaveAndNotify: ShortCut.txt not saved").WriteLn();
    }
  }
  if (!failure.empty()) {
    // The keywords' save landed all the same: the others take it now.
    if (keywordsSaved) SendReloadNotice(state);
    if (!askAgain) {
      ui::ShowMessageBox(ApplicationWindow(), failure, "quorvane", MB_OK);
      return false;
    }
    if (ui::ShowMessageBox(ApplicationWindow(), failure + "\r\n[再試行] でもう一度保存します。", "quorvane",
                           MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY)
      return false;
    return SaveAndNotify(manager, true);
  }
  SendReloadNotice(state);
  Sleep(100);
  if (HWND front = OwnFrontWindow()) ForceForegroundWindow(front);
  if (ui::TApplication* app = ui::TApplication::Current()) app->ProcessMessages();
  Sleep(100);
  if (HWND front = OwnFrontWindow()) ForceForegroundWindow(front);
  return true;
}

HWND FindLauncherWindow() { return FindWindowA(program_windows::kLauncherClassName, program_windows::kLauncherCaption); }

void SendIngMessage(bool force) {
  HWND launcher = FindLauncherWindow();
  DebugOut().Write("URZEditorMain.SendIngMessage.MainHandle : ").WriteInt(reinterpret_cast<INT_PTR>(launcher)).WriteLn();
  if (!launcher) return;
  if (!force && (!IsWindowVisible(launcher) || IsIconic(launcher))) return;
  DebugOut().Write("URZEditorMain.SendIngMessage : FocusToMain").WriteLn();
  ui::SendCopyData(launcher, nullptr, 1, "/Activate", ui::TCopyDataEnd::NoNul);
}

#include "editor/startup/EditorStartup.h"

#include <windows.h>

#include <deque>
#include <optional>

#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/keywords/KeyWordX.h"
#include "core/log/Debug_Unit.h"
#include "core/text/Sjis.h"
#include "editor/manager/ManagerWindow.h"
#include "editor/requests/DeleteItem.h"
#include "editor/requests/RequestRunner.h"
#include "editor/requests/SaveAndNotify.h"
#include "editor/settings/SettingsWindow.h"
#include "editor/shared/EditorState.h"
#include "editor/version/VersionWindow.h"
#include "ui/base/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/Panel.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/exchange/CopyData.h"
#include "ui/exchange/HandOver.h"

TEditorModeHooks DefaultEditorModeHooks() {
  TEditorModeHooks hooks;
  hooks.RunSetting = [](const TStringList& params) {
    TSettingServices services;
    // The window writes Dialogs.ini itself; the program's copy must not
    // overwrite it at the end.
    services.DetachEditorDialogs = [] { EditorState().DialogsDetached = true; };
    services.SendIngMessage = SendIngMessage;
    RunSettingWindow(params, std::move(services));
  };
  hooks.ExecuteParamAction = ExecuteParamAction;
  hooks.RunManager = [execute = hooks.ExecuteParamAction] {
    TRZEditorMain manager(execute, true);
    ui::TApplication::Current()->SetMainForm(&manager);
    manager.LoadTree(true);
    ui::TApplication::Current()->Run();
    ui::TApplication::Current()->SetMainForm(nullptr);
  };
  return hooks;
}

TModeInstance::TModeInstance(const TEditorModeInfo& mode) {
  // Not owned: it only tells later starts that this one runs. Opening first
  // and creating after would let two starts at once both pass the open.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, mode.MutexName);
  const DWORD error = GetLastError();
  mutex_ = mutex;
  // A mutex of another user's session exists too when it may not be opened.
  first_ = !(error == ERROR_ALREADY_EXISTS || (!mutex && error == ERROR_ACCESS_DENIED));
}

TModeInstance::~TModeInstance() {
  if (mutex_) CloseHandle(mutex_);
}

namespace {

// A second start's hand-over to the running instance of its mode.
class TEditorHandOver : public ui::IHandOverSteps {
 public:
  TEditorHandOver(const TEditorModeInfo& mode, const TStringList& params, std::optional<TModeInstance>& instance)
      : mode_(mode), text_(EditorHandOverText(mode.Mode, params)), instance_(instance) {}
  HWND FindReceiver() override { return FindWindowA(mode_.WindowClass, nullptr); }
  ui::TSendResult Send(HWND receiver, unsigned timeoutMs) override {
    // The record is always real, also for the version window that reads
    // nothing: a null one cannot cross into another process.
    return ui::SendCopyDataAndWait(receiver, receiver, EditorHandOverDataWord(mode_.Mode), text_,
                                   ui::TCopyDataEnd::NoNul, timeoutMs);
  }
  bool TakeOver() override {
    // The mutex lives while anyone holds it, this start too.
    instance_.reset();
    instance_.emplace(mode_);
    return instance_->First();
  }
  DWORD Now() override { return GetTickCount(); }
  // Starts at the same moment do not try again in step.
  void Pause(unsigned ms) override { Sleep(ms + GetCurrentProcessId() % 7 * 10); }

 private:
  const TEditorModeInfo& mode_;
  std::string text_;
  std::optional<TModeInstance>& instance_;
};

}  // namespace

std::string NotTakenSentence(const TEditorModeInfo& mode) {
  if (mode.Mode == TEditorMode::Manager) return kRequestNotTaken;
  return std::string(mode.Title) + ui::kNoAnswerSentence;
}

bool HandOverToRunningEditor(const TEditorModeInfo& mode, const TStringList& params,
                             std::optional<TModeInstance>& instance, unsigned long patienceMs) {
  TEditorHandOver steps(mode, params, instance);
  switch (ui::HandOver(steps, patienceMs)) {
    case ui::THandOver::Delivered:
      DebugOut().Write("QVEditor.HandOver: ").Write(mode.WindowClass).Write(" told").WriteLn();
      return false;
    case ui::THandOver::RunHere:
      DebugOut().Write("QVEditor.HandOver: ").Write(mode.WindowClass).Write(" gone, run here").WriteLn();
      return true;
    case ui::THandOver::NotTaken:
      break;
  }
  DebugOut().Write("QVEditor.HandOver: ").Write(mode.WindowClass).Write(" not taken").WriteLn();
  // A plain start of the manager hands over no request: nothing is lost when
  // the busy window does not take it, and a box that tells of nothing would
  // only stand in the way.
  if (mode.Mode == TEditorMode::Manager && params.Empty()) return false;
  // Ownerless, it would come up behind the busy window it tells about.
  ui::ShowMessageBox(nullptr, ui::NotTakenText(NotTakenSentence(mode), params), "quorvane",
                     MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
  return false;
}

namespace {

void RunVersion() {
  TQVVersionDialog dialog;
  ui::TApplication::Current()->SetMainForm(&dialog);
  dialog.Show();
  ui::TApplication::Current()->Run();
  ui::TApplication::Current()->SetMainForm(nullptr);
}

// While requests run without the manager window, a hidden window of the
// manager's class takes what later starts hand over: the running request's
// dialog may stay open a long time, and a request handed to nobody is lost.
// What it takes runs after the request at hand, in the order it came.
class TRequestInbox : public ui::TForm {
 public:
  TRequestInbox() {
    ui::TFormParams p;
    p.ClassName = kManagerClassName;
    p.BorderStyle = ui::TBorderStyle::None;
    p.Width = p.Height = 0;
    Create(p);
    OnCopyData = [this](ui::TCopyDataEvent& e) {
      std::string text;
      // A start without a record asks only for the window.
      if (ui::CopyDataText(reinterpret_cast<const COPYDATASTRUCT*>(e.LParam), text)) pending_.push_back(text);
      else pending_.push_back(std::nullopt);
      e.Answer(TRUE);
    };
  }
  // The next request handed over (nullopt: only the window), after taking
  // what other processes are sending now; false when none waits.
  bool Take(std::optional<std::string>& next) {
    if (ui::TApplication* app = ui::TApplication::Current()) app->ProcessMessages();
    if (pending_.empty()) return false;
    next = std::move(pending_.front());
    pending_.pop_front();
    return true;
  }

 private:
  std::deque<std::optional<std::string>> pending_;
};

void RunManagerMode(const TStringList& params, const TEditorModeHooks& hooks, ui::TApplication& app) {
  TEditorState& state = EditorState();
  const std::string items = sjis::ExcludeTrailingPathDelimiter(state.ItemsDir);
  TStringIni asked;
  asked.Lines = params;
  const std::string action = asked.ReadString("Action", "");
  if (!action.empty() && !fileio::DirectoryExists(items)) {
    // A data folder that vanished is no first start: a request made into a
    // new one would leave keywords the launcher never finds, and the folder
    // made would read as the user's data. Nothing is made, nothing saved; a
    // request that would have done something is told.
    DebugOut().Write("QVEditor.RunManagerMode: no folder ").Write(items).WriteLn();
    state.DialogsDetached = true;
    if (IsRequestAction(action))
      ui::ShowMessageBox(nullptr, FolderMissingText(items) + "\r\n要求は実行しませんでした。", "quorvane",
                         MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
    return;
  }
  fileio::ForceDirectories(sjis::ExcludeTrailingPathDelimiter(state.UserDir));
  bool showWindow = true;
  if (!params.Empty()) {
    TRequestInbox inbox;
    TStringIni request;
    request.Lines = params;
    showWindow = hooks.ExecuteParamAction(request);
    for (std::optional<std::string> next; inbox.Take(next);) {
      if (!next) {
        showWindow = true;
        continue;
      }
      TStringIni handed;
      handed.Lines.SetText(*next);
      showWindow = hooks.ExecuteParamAction(handed) || showWindow;
    }
  }
  if (showWindow) {
    app.SetTitle(kManagerWindowTitle);
    hooks.RunManager();
  }
  // The folder is not made again here: one that vanished while the manager
  // was open would read as a first start of the launcher.
}

}  // namespace

int RunEditorStartup(const TStringList& params, const TEditorModeHooks& hooks) {
  DebugOut().Write("QVEditor.Intialize").WriteLn();
  DebugOut().Write(EditorParamLogText(params));

  // Every file below comes from the main folder, the parent of the program's.
  FilePathsInstance().SetMainDir(sjis::ExcludeTrailingPathDelimiter(EditorMainFolder()));
  EditorState().Load(FilePathsInstance());
  // The command dialogs' delete button asks this question through the state.
  EditorState().DeleteItem = DeleteItemConfirm;

  const TEditorModeInfo& mode = EditorModeOf(params);
  std::optional<TModeInstance> instance(std::in_place, mode);
  if (!instance->First() && !HandOverToRunningEditor(mode, params, instance)) return 0;

  ui::TApplication app;
  app.SetTitle(mode.Title);
  switch (mode.Mode) {
    case TEditorMode::Version:
      RunVersion();
      break;
    case TEditorMode::Setting:
      hooks.RunSetting(params);
      break;
    case TEditorMode::Manager:
      RunManagerMode(params, hooks, app);
      break;
  }
  if (!EditorState().DialogsDetached)
    SaveOrAskAgain(nullptr, EditorState().UserDir, [] { return EditorState().SaveDialogs(); });
  // A request run without a window still tells what it found (a journal not carried out).
  app.ShowToldUser();
  return 0;
}

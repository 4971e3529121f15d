// The main window's requests to the editor: new, edit and delete of keywords,
// the settings and version windows, and how a failed start of the editor is told.
#include "launcher/window/MainWindow.h"

#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/settings/ZMRTData.h"
#include "core/system/Enum_Process.h"
#include "core/text/Sjis.h"
#include "core/text/StringIni.h"
#include "launcher/protocol/Editor_Requests.h"
#include "launcher/window/StatusChoice.h"
#include "launcher/window/TypedText.h"

namespace {

// Runs the window's editor starts through the window's plain shell start.
class TWindowEditorStarter : public editor_requests::IEditorStarter {
 public:
  // The starter only holds the callable, and Start forwards each request to it unchanged, so
  // whoever builds the starter decides how the editor is started.
  explicit TWindowEditorStarter(std::function<unsigned long(const editor_requests::TEditorStart&)> start)
      : start_(std::move(start)) {}
  unsigned long Start(const editor_requests::TEditorStart& s) override { return start_(s); }

 private:
  std::function<unsigned long(const editor_requests::TEditorStart&)> start_;
};

}  // namespace

// The starter is built on first use and kept in editorStarter_, so ShowEditor and StartEditorWith
// share one starter. Its lambda captures this, so the starter must not outlive the window.
editor_requests::IEditorStarter& TZMRTMain::EditorStarter() {
  if (!editorStarter_)
    editorStarter_ = std::make_unique<TWindowEditorStarter>([this](const editor_requests::TEditorStart& s) {
      // The result of services_.ShellOpen becomes the start's error code. SendRequest and
      // StartEditorWith pass that code on to TellEditorStart, where zero means no failure.
      return services_.ShellOpen(s.Owner, s.Verb, s.File, s.Params, s.Directory, s.Show);
    });
  return *editorStarter_;
}

// A null request is allowed: OpenEditor passes one to open the editor with no action. The mode is
// dropped and the box is emptied before the request goes out, so the box starts clean when the
// editor returns.
void TZMRTMain::ShowEditor(std::unique_ptr<TStringIni> request) {
  SetMode("");
  SetStateColor(kColorRunning);
  if (Edit1) {
    // UseList is off while the text is cleared, so emptying the box does not pop its list up. It
    // is then set back from the settings.
    Edit1->UseList = false;
    Edit1->SetText("");
    Edit1->HidePopup();
    Edit1->UseList = Data->UseList;
  }
  UpdateStatus();
  // The wait cursor stays until SendRequest returns. The catch swallows any throw, so the previous
  // cursor is always put back.
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  editor_requests::TEditorFolders folders{FilePathsInstance().MainDir, FilePathsInstance().FilesDir, UserDir};
  unsigned long error = 0;
  try {
    error = editor_requests::SendRequest(Handle(), std::move(request), KeyWordManager.get(), folders, EditorStarter());
  } catch (...) {
    LogSwallowed("TZMRTMain.ShowEditor");
  }
  SetCursor(previous);
  // Hidden is checked so that a window that is already hidden is not toggled back into view.
  if (Data->HideWhenSetting && !Hidden) ShowHideActionExecute();
  SetStateColor(kColorOfMode);
  TellEditorStart(error);
}

// Zero means success and returns at once. Any other code is logged with the editor's path and then
// shown in a box captioned kRunCaption.
void TZMRTMain::TellEditorStart(unsigned long error) {
  if (!error) return;
  const std::string editor = editor_requests::EditorFile(FilePathsInstance().FilesDir);
  DebugOut().Write("TZMRTMain.TellEditorStart: ").Write(editor).Write(" ").WriteInt(error).WriteLn();
  TellFailure(StartFailureText(editor, SystemErrorText(error)), kRunCaption);
}

void TZMRTMain::OpenEditor() { ShowEditor(nullptr); }

void TZMRTMain::ShowSettingPage(const std::string& page, int tabIndex) {
  DWORD error = 0;
  const std::string editor = FilePathsInstance().FilesDir + "\\QVEditor.exe";
  // For example, page "Hotkey" with tabIndex 2 gives the parameters "/setting /SelectedNode=Hotkey
  // /TabIndex=2".
  const std::string params = "/setting /SelectedNode=" + page + " /TabIndex=" + std::to_string(tabIndex);
  const bool started = services_.StartProgram(editor, params, error);
  if (!started)
    DebugOut().Write("UZMRT.ShowSettingPage.ShellExecuteError").WriteInt(static_cast<long long>(error)).WriteLn();
  // Hidden is set false before ShowHideActionExecute, so the call does not depend on the earlier
  // Hidden state, unlike StartEditorWith.
  Hidden = false;
  ShowHideActionExecute();
  // A failed start that reports no code is told as ERROR_FILE_NOT_FOUND, because TellEditorStart
  // shows nothing for zero.
  if (!started) TellEditorStart(error ? error : ERROR_FILE_NOT_FOUND);
}

// The settings and version entries share this method; the editor gets only the switches string,
// with no keyword request.
void TZMRTMain::StartEditorWith(const std::string& switches) {
  const unsigned long error =
      editor_requests::StartEditorSwitch(Handle(), switches, FilePathsInstance().FilesDir, EditorStarter());
  if (Data->HideWhenSetting && !Hidden) ShowHideActionExecute();
  TellEditorStart(error);
}

void TZMRTMain::SettingActionExecute() { StartEditorWith("/setting"); }

void TZMRTMain::VersionActionExecute() { StartEditorWith("/version"); }

// A temporary item is not sent to the editor; its command goes to TargetDrop as if it were
// dropped. Otherwise a current item is edited by keyword, an empty box opens the editor, a valid
// path becomes a new keyword whose kind is asked, and anything else beeps.
void TZMRTMain::EditCurrentKeywordActionExecute() {
  if (!Edit1 || !KeyWordManager) return;
  SetStateColor(kColorRunning);
  if (CurrentItem() && CurrentItem()->GetType() == kTypeTemp) {
    const std::string command = CurrentItem()->GetCommand();
    TargetDrop(nullptr, command);
    return;
  }
  if (CurrentItem()) {
    auto r = std::make_unique<TStringIni>();
    r->WriteString("Action", "Edit");
    r->WriteString("KeyWord", CurrentItem()->GetKeyWord());
    ShowEditor(std::move(r));
  } else {
    const std::string text = Edit1->Text();
    if (text.empty()) {
      OpenEditor();
    } else if (!KeyWordManager->IsValidPath(text)) {
      services_.Beep();
    } else {
      auto r = std::make_unique<TStringIni>();
      r->WriteString("Action", "New");
      r->WriteString("KeyWord", text);
      r->WriteInteger("Type", kTypeAskKind);
      ShowEditor(std::move(r));
    }
  }
  SetStateColor(kColorOfMode);
}

// One "New" request is built from what is shown: typed text when there is no item, a temporary
// item's command, a group's keyword, or a command item's command and name. Type is set to
// kTypeAskKind in every case.
void TZMRTMain::NewExActionExecute() {
  if (!Edit1 || !KeyWordManager) return;
  auto r = std::make_unique<TStringIni>();
  r->WriteString("Action", "New");
  const std::string text = Edit1->Text();
  if (!text.empty() && !CurrentItem()) {
    if (KeyWordManager->IsValidPath(text)) r->WriteString("Keyword", text);
  } else if (CurrentItem()) {
    const int type = CurrentItem()->GetType();
    if (type == kTypeTemp) {
      const std::string command = CurrentItem()->GetCommand();
      r->WriteString("Command", command);
      // The keyword is added only when the temporary command names an existing file or folder. It
      // is taken after the trailing delimiter is removed.
      if (fileio::FileExists(command) || fileio::DirectoryExists(command))
        r->WriteString("Keyword", BareFileName(sjis::ExcludeTrailingPathDelimiter(command)));
    } else if (type == kTypeGroup) {
      r->WriteString("Keyword", CurrentItem()->GetKeyWord());
    } else if (type == kTypeCommand) {
      r->WriteString("Command", CurrentItem()->GetCommand());
      r->WriteString("Keyword", CurrentItem()->Name);
    }
  }
  r->WriteInteger("Type", kTypeAskKind);
  ShowEditor(std::move(r));
}

// Without a current item, nothing is sent and the colour is left as it was.
void TZMRTMain::deleteActionExecute() {
  if (!CurrentItem()) return;
  SetStateColor(kColorRunning);
  auto r = std::make_unique<TStringIni>();
  r->WriteString("Action", "Delete");
  r->WriteString("Keyword", CurrentItem()->GetKeyWord());
  ShowEditor(std::move(r));
  SetStateColor(kColorOfMode);
}

void TZMRTMain::RegistActiveRequest() {
  auto r = std::make_unique<TStringIni>();
  r->WriteString("Action", "RegistActive");
  ShowEditor(std::move(r));
}

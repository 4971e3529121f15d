// What the switch parser drives in the main window (see protocol/ParseParam.h):
// switch lines that arrive by WM_COPYDATA, runs by name, pasted text, places,
// settings and the caret.
#include "launcher/window/MainWindow.h"

#include <algorithm>

#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/settings/ZMRTData.h"
#include "core/system/ScopeGuard.h"
#include "core/text/Sjis.h"
#include "core/text/StringUtils.h"
#include "launcher/platform/DesktopPlacement.h"
#include "launcher/window/LauncherLayout.h"
#include "ui/base/Application.h"
#include "ui/dialogs/MessageBox.h"

// Logs dwData, then splits the text into lines for the parser; an empty text still reaches the
// parser, as a null list, after the window has been forced to the front. The sender's handle is
// passed on as a number, zero when there is none.
void TZMRTMain::CopyDataReceived(TEasyCopyDataHandler* handler, const std::string& text, HWND sender) {
  DebugOut().Write("TZMRTMain.CopyDataReceived dwData=").WriteInt(handler ? static_cast<long long>(handler->DataWord()) : 0).WriteLn().Indent();
  if (!text.empty()) {
    TStringList lines;
    lines.SetText(text);
    DebugOut().WriteStrings(&lines);
    // A sender that waits for no result (a second start) learns at once that
    // the lines were taken, however long running them takes.
    if (!sender && !TParamParser::AsksForResult(lines)) ReplyMessage(TRUE);
    // Taken before parsing, so that MoveTo with percent can still place the window against the
    // window that was in front when the lines arrived.
    previousWindow_ = GetForegroundWindow();
    // The caret of that window is read only when the lines hold /CaretPos, and before the parser
    // runs, while that window still has the focus.
    if (lines.IndexOf("/CaretPos") >= 0)
      previousCaret_ = GetPreviousWindowCaretPos(previousWindow_, ApplicationWindow(), services_.GuiThreadInfo);
    if (Parser) Parser->Parse(&lines, reinterpret_cast<uintptr_t>(sender));
  } else {
    // With no text there is no result to wait for, so a sender without a handle is released at
    // once.
    if (!sender) ReplyMessage(TRUE);
    ForuceFocus();
    if (Parser) Parser->Parse(nullptr, reinterpret_cast<uintptr_t>(sender));
  }
  DebugOut().Outdent().Write("TZMRTMain.CopyDataReceived:END").WriteLn();
}

// The parameters are the lines of text first, then the edit's line split at spaces with '"' as the
// quote character, so a quoted part with spaces stays one parameter.
void TZMRTMain::RunSysCommand(int index, const std::string& text) {
  TStringList params;
  if (!text.empty()) params.SetText(text);
  if (Edit1) params.AddStrings(SplitStringQuoted(Edit1->GetLineText(), " ", '"'));
  if (KeyWordManager) KeyWordManager->RunSystemCommand(index, &params);
}

void TZMRTMain::SetConfig(const std::string& first, const std::string& second) {
  if (!Data) return;
  // A missing key name would store a nameless line: nothing is written then.
  if (!first.empty() && fileio::FileExists(first)) Data->MergeFile(first);
  else if (!sjis::Trim(first).empty()) Data->SetValue(first, second);
  // Runs whenever Data exists, even when nothing was written, so the window rereads its settings
  // after every call.
  Load(false);
}

// In pixels, -1 keeps that coordinate: MoveTo(-1, 300, false) keeps the left edge and sets the top
// to 300. With percent, the window is placed against the earlier foreground window while it still
// exists, else with no reference window.
void TZMRTMain::MoveTo(int x, int y, bool percent) {
  if (percent) {
    HWND reference = previousWindow_ && IsWindow(previousWindow_) ? previousWindow_ : nullptr;
    PlaceWindowByPercent(Handle(), reference, x, y);
  } else {
    RECT r = {};
    GetWindowRect(Handle(), &r);
    SetWindowPos(Handle(), nullptr, x == -1 ? r.left : x, y == -1 ? r.top : y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  KeepWindowOnDesktop(Handle());
  RECT now = {};
  GetWindowRect(Handle(), &now);
  // Read back after KeepWindowOnDesktop, so the home left is wherever the window ended up once it
  // was kept on the desktop.
  layout_->SetHomeLeft(now.left);
}

// The cycle check runs before any deferral, so a deferred call checks again when it is repeated.
// The match ignores case, and the message lists the chain from the repeat on: with runChain_
// holding a and b and a asked for, it reads "a → b → a".
void TZMRTMain::RunCommand(const std::string& name) {
  std::unique_ptr<TKeyWordX> found = KeyWordManager ? KeyWordManager->FindKeyWord(name) : nullptr;
  if (found) {
    // A keyword asked for by a run that it led to would be asked for again
    // by its own run, without end.
    const std::string path = found->GetKeyWord();
    auto again = std::find_if(runChain_.begin(), runChain_.end(),
                              [&](const std::string& p) { return sjis::EqualsIgnoreCase(p, path); });
    if (again != runChain_.end()) {
      std::string circle;
      for (auto it = again; it != runChain_.end(); ++it) circle += *it + " → ";
      ui::ShowMessageBox(app_ ? app_->Handle() : Handle(), StartFailureText(name, CycleReason(circle + path)),
                         kRunCaption, MB_OK);
      return;
    }
  }
  // When DeferWhileRunning takes the call, it is repeated later with the same name, which the
  // lambda holds by copy.
  if (DeferWhileRunning([this, name] { RunCommand(name); })) return;
  if (!Edit1 || !found) return;
  Edit1->ParseByKeyword(found.get(), Edit1->CompletedText(), false);
  // ParseByKeyword has already used the raw pointer; after the move found is empty and the item
  // belongs to the window.
  SetCurrentItem(std::move(found));
  // HideWhenRun is switched off for this run only; the guard puts the old value back when the
  // function leaves, by whatever path.
  const bool hide = Data->HideWhenRun;
  Data->HideWhenRun = false;
  auto restore = core::ScopeExit([this, hide] { Data->HideWhenRun = hide; });
  ExecuteActionExecute();
}

void TZMRTMain::PasteText(const std::string& text, bool recomplete) {
  if (DeferWhileRunning([this, text, recomplete] { PasteText(text, recomplete); })) return;
  if (!Edit1) return;
  ShowOrHide(true);
  if (!text.empty()) {
    // List and inline completion are switched off while the text is set, so pasting opens no popup
    // and adds nothing to the text; both are restored afterwards.
    const bool list = Edit1->UseList, complete = Edit1->AutoComplete;
    Edit1->UseList = false;
    Edit1->AutoComplete = false;
    Edit1->SetTextCut(text);
    Edit1->SetRedraw(true);
    Edit1->Invalidate();
    // The caret goes to the end of the pasted text with nothing selected.
    Edit1->SetSel(Edit1->TextLength(), 0);
    Edit1->UseList = list;
    Edit1->AutoComplete = complete;
  } else {
    Edit1->SetText("");
  }
  // With recomplete the keyword is parsed again, as if the text had been typed.
  if (recomplete) ParseInput();
}

void TZMRTMain::DropFiles(const std::string& text) { TargetDrop(nullptr, text); }

void TZMRTMain::SetSelStart(int n) {
  if (!Edit1) return;
  // The popup is hidden only when the caret really moves; setting the same position leaves the
  // list open.
  if (n != Edit1->SelStart()) {
    Edit1->SetSelStart(n);
    Edit1->HidePopup();
  }
}

void TZMRTMain::SetSelLength(int n) {
  if (Edit1) Edit1->SetSelLength(n);
}

void TZMRTMain::ParseInput() {
  if (!Edit1) return;
  Edit1->KeywordChange();
}

/*
 * Runs the bulk registration in a small, always-on-top tool window. Execute points the dialog at
 * the caller's paths, request and store, shows it modally, then clears the pointers. The first
 * show enables a timer whose first tick calls Register once, so the loop runs inside the modal
 * loop. Register fills the request for each path, hands it to the processor and steps the bar,
 * pumping messages in between so a click on the button can set aborted_. The close action, the
 * abort path and OnClose all stop the registration, and the first two end the modal loop with
 * IDCANCEL.
 */
#include "editor/bulk/ProgressDialog.h"

#include <commctrl.h>

#include "core/text/StringIni.h"
#include "core/text/StringList.h"
#include "editor/bulk/BulkTexts.h"
#include "ui/base/WindowPlacement.h"
#include "ui/base/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/controls/ProgressBar.h"

namespace {

using ui::Kind;

// clang-format off
const ui::TLayoutRow kRows[] = {
  {Kind<ui::TLabel>,       "Label1",       "", "",     12, 10, 282, 16},
  {Kind<ui::TProgressBar>, "ProgressBar1", "", "",     12, 30, 282, 17, PBS_SMOOTH},
  {Kind<ui::TButton>,      "CloseButton",  "", "中断", 115, 56, 75, 25, WS_TABSTOP},
};
// clang-format on

ui::TFormParams FormParams() {
  ui::TFormParams p;
  p.Caption = "キーワードを登録中...";
  p.BorderStyle = ui::TBorderStyle::None;
  p.BorderIcons = ui::biSystemMenu;
  p.Position = ui::TPosition::OwnerCenter;
  p.ClientWidth = 306;
  p.ClientHeight = 88;
  p.StayOnTop = true;
  // A tool window of its own kind: a border and a system menu over no border style.
  p.Style = WS_CAPTION | WS_BORDER | WS_SYSMENU;
  p.ExStyle = WS_EX_TOOLWINDOW;
  return p;
}

// Lets the label and bar repaint and lets a click on the button set aborted_ between paths; it
// does nothing when there is no current application.
void ProcessMessages() {
  if (ui::TApplication* app = ui::TApplication::Current()) app->ProcessMessages();
}

}  // namespace

TProgressDialog::TProgressDialog(ui::TWindow* owner, TRequestProcessor processor)
    : TDropFormLite(FormOfOwner(owner)), processor_(std::move(processor)), actions_(*this) {
  // Without a window no controls are built, and Execute then returns at once because Handle() is
  // null.
  if (!Create(FormParams())) return;
  BuildLayout(kRows);
  Bar().SetStep(1);
  actions_.Add(&close_);
  close_.LinkControl(CloseButton().Handle());
  SetCancelButton(&CloseButton());
  close_.OnUpdate = [this] {
    close_.SetCaption(running_ ? "中断" : "完了");
    // Ends the modal loop with IDCANCEL if a close was asked for and no result has been set since.
    if (closeRequested_ && Modal() && ModalResult() == 0) SetModalResult(IDCANCEL);
  };
  close_.OnExecute = [this] {
    aborted_ = true;
    closeRequested_ = true;
    SetModalResult(IDCANCEL);
  };
  // However the dialog closes, the registration stops after the path at hand.
  OnClose = [this](ui::TCloseAction&) { aborted_ = true; };
  OnShow = [this] {
    if (!started_) start_.SetEnabled(true);
  };
  // The timer stays off until the first show, so Register runs inside ShowModal's loop and not
  // before the window exists.
  start_.SetEnabled(false);
  start_.OnTimer = [this] {
    // The timer switches itself off first, and started_ is checked after that, so a tick taken
    // during Register's message pumping cannot start a second run.
    start_.SetEnabled(false);
    if (started_) return;
    started_ = true;
    Register();
  };
}

ui::TLabel& TProgressDialog::Status() const { return Control<ui::TLabel>("Label1"); }
ui::TProgressBar& TProgressDialog::Bar() const { return Control<ui::TProgressBar>("ProgressBar1"); }
ui::TButton& TProgressDialog::CloseButton() const { return Control<ui::TButton>("CloseButton"); }

void TProgressDialog::Register() {
  // All three pointers are set only for the length of Execute.
  if (!paths_ || !request_ || !store_) return;
  const int count = paths_->Count();
  Bar().SetRange(0, count);
  Bar().SetPosition(0);
  // aborted_ is checked only before each path, so the path at hand is always finished first.
  for (int i = 0; i < count && !aborted_; ++i) {
    const std::string& path = (*paths_)[i];
    // The request is a store of escaped values: a path's "\t" is no TAB.
    request_->SetValue("Command", TStringIni::EscapeValue(path));
    request_->SetValue("ShowDialog", "0");
    Status().SetCaption(RegisteringText(RegisteredName(path), i + 1, count));
    ProcessMessages();
    if (processor_) processor_(*request_, *store_);
    Bar().StepIt();
    ProcessMessages();
  }
  if (aborted_) {
    complete_ = false;
    // If no result has been set yet, the abort still ends the modal loop.
    if (Modal() && ModalResult() == 0) SetModalResult(IDCANCEL);
    return;
  }
  Bar().StepIt();
  MessageBeep(MB_ICONASTERISK);
  Status().SetCaption(RegisteredAllText(count));
  SetCaption("登録完了");
  // Once running_ is false, the button's update handler shows the finished caption, and the close
  // button becomes the default button so Enter closes the dialog.
  running_ = false;
  close_.SetCaption("完了");
  SetDefaultButton(&CloseButton());
}

void TProgressDialog::Execute(const TStringList& paths, TStringList& request, TKeyWordManager& store) {
  if (!Handle()) return;
  paths_ = &paths;
  request_ = &request;
  store_ = &store;
  ShowModal();
  // The pointers point at the caller's objects, so they are cleared once the modal loop returns.
  paths_ = nullptr;
  request_ = nullptr;
  store_ = nullptr;
}

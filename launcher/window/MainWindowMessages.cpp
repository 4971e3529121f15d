#include "launcher/window/MainWindow.h"

#include "core/settings/ZMRTData.h"
#include "launcher/dragdrop/Drop_Target.h"
#include "launcher/window/LauncherLayout.h"
#include "launcher/window/LauncherMenu.h"

// ==== Messages =============================================================

// The window's messages, as typed events. They are connected before the
// window is made, so that what its making sends goes through them too.
void TZMRTMain::ConnectEvents() {
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  // The main form's closing then ends the application.
  OnClose = [this](ui::TCloseAction&) { FormClose(); };
  OnCopyData = [this](ui::TCopyDataEvent& e) {
    if (CopyData) CopyData->Receive(e);
    else e.Answer(FALSE);  // only the receiver takes copy data
  };
  OnDropFiles = [this](ui::TDropFilesEvent& e) {
    if (dropTarget_) dropTarget_->FileHandler().DropFiles(e.Files);
  };
  OnSetFocus = [this](ui::TFocusEvent& e) {
    // The window itself takes no keys: whenever it gets the focus (at start,
    // on activation) the input box gets it, so typing always reaches the box.
    if (Edit1 && Edit1->Handle() && IsWindowVisible(Edit1->Handle())) {
      SetFocus(Edit1->Handle());
      e.Answer(0);
    }
  };
  OnHitTest = [](ui::THitTestEvent& e) {
    // The window sizes in width only.
    switch (e.HitTest) {
      case HTTOP: case HTBOTTOM: e.HitTest = HTBORDER; break;
      case HTTOPLEFT: case HTBOTTOMLEFT: e.HitTest = HTLEFT; break;
      case HTTOPRIGHT: case HTBOTTOMRIGHT: e.HitTest = HTRIGHT; break;
    }
  };
  OnWindowPosChanging = [this](ui::TWindowPosEvent& e) {
    if (Starting || !layout_ || layout_->SelfResizing() || (e.Pos->flags & SWP_NOMOVE)) return;
    Data->WindowLeft = e.Pos->x;
    Data->WindowTop = e.Pos->y;
    layout_->SetHomeLeft(e.Pos->x);
  };
  OnSysCommand = [this](ui::TSysCommandEvent& e) {
    if (e.Command == SC_MINIMIZE) {
      Hidden = true;
      if (Data->UseTaskTray) ShowWindow(ApplicationWindow(), SW_HIDE);
      Hide();
      e.Answer(0);
    } else if ((e.Command == SC_SIZE || e.Command == SC_MOVE) && OnMouseSysCommand && OnMouseSysCommand(e.WParam)) {
      e.Answer(0);
    }
  };
  OnSetCursor = [this](ui::TSetCursorEvent& e) {
    if (cursorHidden_) e.SetCursor(nullptr);
    else if (e.Window == Handle() && e.HitTest == HTCLIENT)
      e.SetCursor(LoadCursor(nullptr, sizeCursor_ ? IDC_SIZEWE : IDC_ARROW));
  };
  OnInitMenuPopup = [this](ui::TInitMenuPopupEvent& e) {
    if (!e.Menu || e.Menu != PopupMenu()) return;
    PopupMenu1Popup();
    e.Answer(0);
  };
  OnCommand = [this](ui::TCommandEvent& e) {
    if (e.FromMenu() && menu_ && menu_->Command(e.Id)) e.Answer(0);
  };
  OnCtlColor = [this](ui::TCtlColorEvent& e) {
    if (e.Msg == WM_CTLCOLOREDIT && Edit1 && e.Control == Edit1->Handle() && Edit1->HasColors())
      e.SetBrush(Edit1->CtlColor(e.DC));
  };
  OnEraseBackground = [this](ui::TEraseEvent& e) {
    if (!windowBrush_) return;
    RECT client = {};
    GetClientRect(Handle(), &client);
    FillRect(e.DC, &client, windowBrush_.get());
    e.Answer(1);
  };
  OnPaint = [this](ui::TPaintEvent& e) { FormPaint(e.DC); };
}

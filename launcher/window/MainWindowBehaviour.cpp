#include "launcher/window/MainWindow.h"

#include "core/system/AppFlags.h"
#include "core/log/Debug_Unit.h"
#include "core/files/DataFolderHold.h"
#include "core/files/FileIO.h"
#include "core/system/OSUtils.h"
#include "core/text/Sjis.h"
#include "core/settings/ZMRTData.h"
#include "completion/InputMethod.h"
#include "launcher/window/LauncherLayout.h"
#include "launcher/input/Priority_Manager.h"
#include "launcher/icons/IconPicture.h"
#include "launcher/tray/TrayIcon.h"
#include "launcher/platform/DesktopPlacement.h"
#include "ui/base/Application.h"

// ==== Window behaviour =====================================================

namespace {

constexpr double kGuardDays = 1000.0 / 86400000.0;
constexpr UINT kSaveAgainMs = 2000;

// Translucency exists from Windows 2000 on; the function is looked up so the
// program still starts where it is missing.
bool TranslucencyAvailable() { return IsNT() && LOBYTE(LOWORD(GetVersion())) >= 5; }

using TSetLayered = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
TSetLayered SetLayeredFunction() {
  static const TSetLayered f = reinterpret_cast<TSetLayered>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetLayeredWindowAttributes")));
  return f;
}

POINT ToScreen(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  return p;
}

}  // namespace

void TZMRTMain::SetTranslucent(bool on) {
  if (!Handle()) return;
  const LONG_PTR ex = GetWindowLongPtrA(Handle(), GWL_EXSTYLE);
  TSetLayered setLayered = SetLayeredFunction();
  if (on && TranslucencyAvailable() && setLayered) {
    if (!(ex & WS_EX_LAYERED)) SetWindowLongPtrA(Handle(), GWL_EXSTYLE, ex | WS_EX_LAYERED);
    setLayered(Handle(), 0, static_cast<BYTE>(Data->TransParentValue), LWA_ALPHA);
  } else if (ex & WS_EX_LAYERED) {
    SetWindowLongPtrA(Handle(), GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
  }
}

IInputMethod& TZMRTMain::InputMethod() {
  if (!services_.InputMethod) services_.InputMethod = CreateSystemInputMethod();
  return *services_.InputMethod;
}

bool TZMRTMain::IsImeOpen() {
  if (!Edit1 || !Edit1->Handle()) return false;
  Edit1->Focus();
  return InputMethod().IsOpen(reinterpret_cast<std::uintptr_t>(Edit1->Handle()));
}

void TZMRTMain::ClearInput() {
  Edit1->HidePopup();
  Edit1->UseList = false;
  Edit1->SetText("");
  Edit1->UseList = Data->UseList;
}

void TZMRTMain::ShowHideActionExecute() {
  DebugOut().Write("TZMRTMain.ShowHideActionExecute").WriteLn();
  ui::TApplication* app = app_;
  if (Edit1) ClearInput();
  if (Hidden) {
    ShowWindow(Handle(), SW_SHOW);
    Show();
    if (app) app->Restore();
    Hidden = false;
    if (Data->OffIME && Edit1) InputMethod().SetOpen(reinterpret_cast<std::uintptr_t>(Edit1->Handle()), false);
  } else {
    if (Edit1) Edit1->UseList = false;
    Hide();
    if (!Data->UseTaskTray && app) app->Minimize();
    if (Data->endWhenHide && !Starting) {
      try {
        Close();
        if (app) app->Terminate();
      } catch (...) {
        LogSwallowed("TZMRTMain.ShowHideActionExecute");
      }
    }
    Hidden = true;
  }
}

void TZMRTMain::ShowOrHide(bool show) {
  Hidden = show;
  ShowHideActionExecute();
}

void TZMRTMain::ForuceFocus(HWND window, bool mouseJump, bool pump) {
  ShownStamp = Now();
  focusing_ = true;
  if (!(Data->TransParentMode == 1 && TranslucencyAvailable())) SetTranslucent(false);
  HWND appWindow = ApplicationWindow();
  const bool ours = window == Handle() || (appWindow && window == appWindow);
  // The application window has no face of its own: the launcher's window is
  // the one that is shown and takes the foreground for it.
  if (ours) window = Handle();
  ShowWindow(window, SW_SHOW);
  if (ours) {
    try {
      Hidden = false;
      if (app_) app_->Restore();
      BringWindowToTop(Handle());
      Show();
      if (Edit1) Edit1->Focus();
    } catch (...) {
      LogSwallowed("TZMRTMain.ForuceFocus");
    }
    DebugOut().Write("UZMRT.Application.ForuceFocus").WriteLn();
    ForceForegroundWindow(Handle());
    if (pump) {
      focusing_ = false;
      if (app_) app_->ProcessMessages();
      Sleep(100);
      focusing_ = true;
    }
  }
  DebugOut().Write("UZMRT.ForuceFocus").WriteLn();
  ForceForegroundWindow(window);
  if (mouseJump) {
    RECT r = {};
    GetWindowRect(window, &r);
    if (r.left > 0 && r.top > 0) SetCursorPos(r.right - 10, r.top + 10);
  }
  focusing_ = false;
}

void TZMRTMain::ForuceFocus() { ForuceFocus(ApplicationWindow(), Data->MouseFocus, false); }

void TZMRTMain::ActivateWindow() { ForuceFocus(ApplicationWindow(), Data->MouseFocus, true); }

void TZMRTMain::ExitActionExecute() { PostMessageA(Handle(), WM_CLOSE, 0, 0); }

void TZMRTMain::HotKeyPressed(int index) {
  DebugOut().Write("TZMRTMain.HotKeyPressed").WriteInt(index).WriteLn();
  if (index == 1) {
    RegistActiveRequest();
    return;
  }
  if (GetForegroundWindow() == Handle() && !Hidden && Data->hideWhenReActivate) {
    ShowHideActionExecute();
    return;
  }
  if (Hidden) ShowHideActionExecute();
  ForuceFocus(Handle(), Data->MouseFocus, false);
}

void TZMRTMain::ApplicationEvents1Activate() {
  DebugOut().Write("TZMRTMain.ApplicationEvents1Activate").WriteLn();
  if (Edit1 && Edit1->Text().empty()) Edit1->ActivateLimitComplete();
  menuFromIcon_ = false;
  if (!(Data->TransParentMode == 1 && TranslucencyAvailable())) SetTranslucent(false);
  if (Data->OffIME && Edit1) InputMethod().SetOpen(reinterpret_cast<std::uintptr_t>(Edit1->Handle()), false);
  ColorIndex = -1;
  SetStateColor(kColorOfMode);
  DebugOut().Write("TZMRTMain.ApplicationEvents1Activate:END").WriteLn();
}

void TZMRTMain::ApplicationEvents1Deactivate() {
  previousWindow_ = nullptr;
  if (!Starting) SetMode("");
  if (ShownStamp == -1 && Data->hideWhenDeActivate && !Hidden &&
      (Data->hideWhenEditting || (Edit1 && Edit1->Text().empty())))
    ShowHideActionExecute();
  if (!focusing_) {
    UpdateStatus();
    InactiveLook();
    if (Data->TransParentMode != 2) SetTranslucent(true);
  }
  SaveSettings();
}

// The input box in the window's colour; the next activation applies the
// colour set again.
void TZMRTMain::InactiveLook() {
  if (Edit1) Edit1->SetColors(Edit1->HasColors() ? Edit1->TextColor() : GetSysColor(COLOR_WINDOWTEXT), windowColor_);
}

void TZMRTMain::ApplicationEvents1Idle(bool& done) {
  if (app::Terminated()) return;
  if (KeyWordManager) KeyWordManager->GetFolderList("");
  if (Edit1) Edit1->SetRedraw(true);
  if (ShownStamp != -1 && Now() - ShownStamp > kGuardDays) ShownStamp = -1;
  Starting = false;
  if (StatusText != drawnStatusText_) {
    drawnStatusText_ = StatusText;
    done = false;  // one more idle call
    ShownStatusText = StatusText;
    AdjustWidth();
    DrawStatus(ShownStatusText);
  }
}

void TZMRTMain::ApplicationEvents1Minimize() {
  Hidden = true;
  if (Data->UseTaskTray) ShowWindow(ApplicationWindow(), SW_HIDE);
  if (Data->endWhenHide && !Closing && !Starting) Close();
}

void TZMRTMain::ApplicationEvents1Restore() {
  if (Hidden) ShowHideActionExecute();
  Hidden = false;
  Show();
  ShowWindow(Handle(), SW_SHOW);
  ApplicationEvents1Activate();
}

void TZMRTMain::FormShow() {
  if (Data->ForceFocus && !Data->hideWhenStart) {
    try {
      ForuceFocus(Handle(), Data->MouseFocus, false);
    } catch (...) {
      LogSwallowed("TZMRTMain.FormShow");
    }
  }
  if (Data->UseTaskTray) ShowWindow(ApplicationWindow(), SW_HIDE);
  KeepWindowOnDesktop(Handle());
}

void TZMRTMain::FormHide() {
  if (Data->UseTaskTray) ShowWindow(ApplicationWindow(), SW_HIDE);
  // While starting, hiding never ends the program.
  if (Data->endWhenHide && !Closing && !Starting) Close();
}

void TZMRTMain::TrayIcon1DblClick() { ShowHideActionExecute(); }

void TZMRTMain::edit1KeyDown(WORD& key, ui::TShiftState) {
  if (Closing || !Edit1) return;
  if (Data->HideCursor) {
    cursorHidden_ = true;
    SetCursor(nullptr);
  }
  if (key == VK_DELETE) {
    const std::string text = Edit1->Text();
    const int at = Edit1->History().IndexOf(text);
    if (!text.empty() && at >= 0 && Edit1->SelStart() + Edit1->SelLength() == Edit1->TextLength())
      Edit1->History().Delete(at);
  } else if (key == VK_ESCAPE) {
    if (Edit1->GetshowPopup()) Edit1->HidePopup();
    else if (!Edit1->Text().empty()) ClearInput();
    else if (!ModeKeyWord.empty()) SetMode("");
    else if (!Hidden) ShowHideActionExecute();
  }
}

void TZMRTMain::Edit1KeyPress(char& key) {
  menuFromIcon_ = false;
  if (key == '\r' || key == '\n' || key == '\x1b') key = 0;  // the box would beep
}

void TZMRTMain::Image1MouseDown(HWND sender, ui::TMouseButton button, int x, int y) {
  const bool listShown = Edit1 && Edit1->GetshowPopup();
  if (Edit1) Edit1->HidePopup();
  downPoint_ = ToScreen(sender, -1, -1);
  if (button != ui::TMouseButton::Left) return;
  ReleaseCapture();
  RECT client = {};
  GetClientRect(Handle(), &client);
  WPARAM command;
  if (x <= 2) command = SC_SIZE + WMSZ_LEFT;
  else if (x >= client.right - 2) command = SC_SIZE + WMSZ_RIGHT;
  else {
    command = SC_MOVE + 2;
    if (!listShown) downPoint_ = ToScreen(sender, x, y);
  }
  SendMessageA(Handle(), WM_SYSCOMMAND, command, 0);
  SendMessageA(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

void TZMRTMain::IconImageMouseUp(HWND sender, ui::TMouseButton button, int x, int y) {
  if (dragging_) return;
  SaveSettings();
  const POINT at = ToScreen(sender, x, y);
  if (button == ui::TMouseButton::Right) {
    ShowPopupMenu(at);
  } else if (menuFromIcon_) {
    menuFromIcon_ = false;
  } else if (button == ui::TMouseButton::Left && IconImage && sender == IconImage->Handle()) {
    if (ExecuteActionHook) ExecuteActionHook();
    else ExecuteActionExecute();
  } else if (at.x == downPoint_.x && at.y == downPoint_.y) {
    if (Edit1) Edit1->KeywordChange();
  } else {
    RECT r = {};
    GetWindowRect(Handle(), &r);
    layout_->SetHomeLeft(r.left);
  }
}

void TZMRTMain::FormMouseMove(HWND sender, int x, int y) {
  const POINT at = ToScreen(sender, x, y);
  POINT& last = lastMouse_;
  if (at.x != last.x && at.y != last.y) {
    const POINT own = ToScreen(Handle(), 0, 0);
    RECT client = {};
    GetClientRect(Handle(), &client);
    const int cx = at.x - own.x;
    sizeCursor_ = cx <= 2 || cx >= client.right - 10;
    cursorHidden_ = false;
  }
  last = at;
}

void TZMRTMain::FormResize() {
  if (layout_) layout_->Resize();
}

void TZMRTMain::AdjustWidth() {
  if (layout_ && layout_->AdjustWidth(StatusText, font_.get())) UpdateStatus();
}

int TZMRTMain::HomeLeft() const { return layout_ ? layout_->HomeLeft() : 0; }
int TZMRTMain::EditLeftOffset() const { return layout_ ? layout_->EditLeftOffset() : 0; }
int TZMRTMain::FixedClientHeight() const { return layout_ ? layout_->FixedClientHeight() : 0; }

bool TZMRTMain::LimitTestPasses() {
  return CurrentItem() && app_ && app_->Active() && Edit1 && Edit1->getCompleteLevel() != -1 && !IsImeOpen();
}

// The box parsed its text, while typing or not: the status, width and icon
// follow, and the pause before the delay timers starts again.
void TZMRTMain::KeywordChanged() {
  if (!Edit1) return;
  if (!Running) ownedItem_.reset();  // the box's keyword is current again
  UpdateStatus();
  AdjustWidth();
  // Drawn and fitted to already: the idle pass has nothing left to do for it.
  if (!Running && Data) drawnStatusText_ = StatusText;
  if (IconImage) IconImage->Refresh();
  ArmDelayTimers();
}

// Every change of the input, typed or not, starts the pause again: the timers
// fire only when no key follows within their time.
void TZMRTMain::ArmDelayTimers() {
  if (completeTimer_) completeTimer_->SetEnabled(false);
  if (exeTimer_) exeTimer_->SetEnabled(false);
  // Asking the input method at each key costs for nothing with both off.
  if (!Data || (!Data->LimitComplete && !Data->LimitExe)) return;
  if (!LimitTestPasses()) return;
  const int level = Edit1->getCompleteLevel();
  if (Data->LimitComplete) {
    if (!completeTimer_) completeTimer_ = std::make_unique<ui::TTimer>();
    completeTimer_->SetEnabled(false);
    const std::string completed = Edit1->CompletedText();
    const bool endsInFolder = !completed.empty() && (completed.back() == '\\' || completed.back() == '/') &&
                              !sjis::IsTrailByteAt(completed, completed.size() - 1);
    if (Edit1->List().ItemIndex() >= 0 && (!Data->LimitComplete_One || level < 2) && endsInFolder) {
      completeTimer_->OnTimer = [this] { LimitCompleteTimer(); };
      completeTimer_->SetInterval(static_cast<UINT>(Data->LimitComplete_time));
      completeTimer_->SetEnabled(true);
    }
  }
  if (Data->LimitExe) {
    if (!exeTimer_) exeTimer_ = std::make_unique<ui::TTimer>();
    if (!Data->LimitExe_One || level < 2) {
      exeTimer_->OnTimer = [this] { LimitExeTimer(); };
      exeTimer_->SetInterval(static_cast<UINT>(Data->LimitExe_time));
      exeTimer_->SetEnabled(true);
    }
  }
}

void TZMRTMain::LimitCompleteTimer() {
  if (!LimitTestPasses()) return;
  completeTimer_->SetEnabled(false);
  Edit1->Complete();
}

void TZMRTMain::LimitExeTimer() {
  if (!LimitTestPasses()) return;
  exeTimer_->SetEnabled(false);
  if (ExecuteActionHook) ExecuteActionHook();
  else ExecuteActionExecute();
}

void TZMRTMain::TakeWindowState() {
  char current[MAX_PATH * 2] = {};
  const DWORD n = GetCurrentDirectoryA(sizeof current, current);
  if (n > 0 && n < sizeof current) Data->CD.assign(current, n);
  Data->version = kIconUpgradeVersion;
  if (layout_ && layout_->BaseFormWidth() > 0) Data->WindowWidth = layout_->BaseFormWidth();
}

void TZMRTMain::SaveSettings(unsigned long waitMs) {
  try {
    TakeWindowState();
    // The marker is read under the folder's lock, so no switch slips in
    // between it and the save.
    // Right after a wait that did not get the hold (the run's keyword save),
    // another would keep the user waiting twice: the timer tries it instead.
    if (HoldMissedLately()) waitMs = 0;
    fileio::TDataFolderHold hold(UserDir, waitMs);
    if (!hold.Held() && waitMs) holdMissedAt_ = GetTickCount();
    FollowDataFolder();
    // The box works on the settings' own history list. A hold not had in the
    // one wait above, or a data folder that vanished (never made again as an
    // empty one), leaves the save to the timer below.
    if (hold.Held() && fileio::DirectoryExists(UserDir) && Data->Save()) {
      if (saveAgainTimer_) saveAgainTimer_->SetEnabled(false);
      return;
    }
  } catch (...) {
    LogSwallowed("TZMRTMain.SaveSettings");
  }
  // What was not written stays the settings' change: it goes with the next
  // save, which comes soon even when the user does nothing more.
  if (!saveAgainTimer_) {
    saveAgainTimer_ = std::make_unique<ui::TTimer>(kSaveAgainMs);
    saveAgainTimer_->OnTimer = [this] {
      saveAgainTimer_->SetEnabled(false);
      // Tried again without waiting: the window is never kept from the user
      // while another program holds the folder.
      SaveSettings(0);
    };
  }
  saveAgainTimer_->SetEnabled(true);
}

void TZMRTMain::ApplyEditSettings() {
  TKeyWordEdit& e = *Edit1;
  e.Data().UseRomaji = Data->EnableRomajiMatch;
  e.Data().RomajiOnlyUpper = Data->RomajiMatchOnlyUpper;
  e.SetHistory(&Data->History);
  e.UseHistory = Data->UseHistory;
  e.AddSimpleHistory = Data->AddSimpleHistory;
  e.HistoryMax = Data->HistoryCount;
  e.AutoComplete = Data->UseAutoComplete;
  e.AutoDecision = Data->AutoDecision;
  e.SpaceAfterTab = Data->SpaceAfterTab;
  e.UseList = Data->UseList;
  e.Sort = Data->SortList;
  e.SetMatchLevel(Data->MatchLevel);
  e.SetListSize(Data->ListSize);
  e.SetListScroll(Data->ListScroll);
  e.ListWidth = Data->ListWidth;
  e.InputFirstCandidate = Data->InputFirstCandidate;
  e.ExtendWindow = Data->ExtendWindow;
  e.ListOrder = Data->ListOrder;
  e.CheckedLists = Data->CheckedLists;
  e.SetUserList(Data->OtherCandidates);
  e.CompleteByEnter = !Data->RunWhenShowPopup;
  e.SetEnablePriorityBlock(Data->EnablePriorityBlock);
  if (TPriorityManager* priority = e.PriorityManager()) {
    priority->MaxHP = Data->MaxHP;
    priority->EnableBackSpaceCancel = Data->EnableBackSpaceCancel;
  }
  e.SpecialChars = Data->SpecialChars;
  e.CharToComplete = Data->CompleteChars;
  e.TabMode = Data->TabMode;
}

void TZMRTMain::ResetIcon() {
  DebugOut().Write("TZMRTMain.ResetIcon").WriteLn();
  if (!IconImage) return;
  IconImage->SetIcon("%IconDir\\main.ico", 0);
  IconImage->Reload();  // loaded again, even when it is what the picture shows
}

/*
 * Runs the launcher's main window and the steps around its start. A later start hands its command
 * lines to a running launcher by WM_COPYDATA, retrying, and takes over the named mutex when the
 * receiver has gone. The window builds its edit box, tooltips, layout, menu, tray icon, drop
 * target and copy-data handler once. Load, which runs again on every ReLoad, reads the settings,
 * replaces or keeps the keyword store, and reapplies the icon picture, tray, font, layout, hotkeys
 * and colours. Switches reach the window through TParserHost, and program starts, shell opens,
 * beeps and the clock go through replaceable services.
 */
#include "launcher/window/MainWindow.h"

#include <algorithm>

#include <shellapi.h>

#include <chrono>

#include "core/expand/Basic_Env_Handler.h"
#include "core/expand/ExpandEnvStrings.h"
#include "core/system/AppFlags.h"
#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/files/ForEachFile.h"
#include "core/keywords/KeyWordSave.h"
#include "core/system/OSUtils.h"
#include "core/system/ProgramWindows.h"
#include "core/settings/Params.h"
#include "core/text/Sjis.h"
#include "core/settings/ZMRTData.h"
#include "launcher/dragdrop/Drop_Target.h"
#include "launcher/protocol/Editor_Requests.h"
#include "launcher/window/LauncherLayout.h"
#include "launcher/window/LauncherMenu.h"
#include "launcher/icons/IconPicture.h"
#include "launcher/tray/TrayIcon.h"
#include "launcher/platform/DesktopPlacement.h"
#include "ui/exchange/CopyData.h"
#include "ui/exchange/HandOver.h"
#include "ui/base/Application.h"
#include "ui/dialogs/MessageBox.h"

namespace {

// Starts file with params through ShellExecuteEx, owned by owner, with the shell's error UI
// suppressed. On failure, error gets GetLastError and the result is false.
bool ShellStart(HWND owner, const std::string& file, const std::string& params, DWORD& error) {
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  info.hwnd = owner;
  info.lpFile = file.c_str();
  info.lpParameters = params.c_str();
  info.nShow = SW_SHOWDEFAULT;
  if (ShellExecuteExA(&info)) {
    if (info.hProcess) CloseHandle(info.hProcess);  // nothing waits for the editor
    return true;
  }
  error = GetLastError();
  return false;
}

// Now as a date-time number: days since 1899-12-30 with the time as the fraction.
double NowStamp() {
  using namespace std::chrono;
  // The system clock's count as fractional days since its epoch; adding 25569 moves it onto the
  // date-time scale, so noon of the epoch day gives 25569.5.
  const double days = duration<double, std::ratio<86400>>(system_clock::now().time_since_epoch()).count();
  return days + 25569.0;
}

// An attribute read that fails for any reason counts as missing, for files and folders alike.
bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Sends the lines' hand-over text, with argumentCount as the data word, to the first window of the
// launcher class and waits. False when there is no such window or when the receiver did not take
// the text.
bool HandOverToRunningLauncher(const TStringList& lines, int argumentCount) {
  HWND target = FindWindowA(program_windows::kLauncherClassName, nullptr);
  if (!target) return false;
  // The text carries its own NUL.
  return ui::SendCopyDataAndWait(target, nullptr, static_cast<ULONG_PTR>(argumentCount), BuildHandOverText(lines),
                                 ui::TCopyDataEnd::NoNul) == ui::TSendResult::Taken;
}

namespace {

// Supplies ui::HandOver with its steps: finding the running launcher, sending it the prepared text
// with a timeout, taking the launcher mutex when no one holds it, the tick clock, and the pause
// between tries.
class TLauncherHandOver : public ui::IHandOverSteps {
 public:
  TLauncherHandOver(const TStringList& lines, int argumentCount, core::TUniqueKernelHandle& mutex)
      : text_(BuildHandOverText(lines)), word_(static_cast<ULONG_PTR>(argumentCount)), mutex_(mutex) {}
  HWND FindReceiver() override { return FindWindowA(program_windows::kLauncherClassName, nullptr); }
  ui::TSendResult Send(HWND receiver, unsigned timeoutMs) override {
    return ui::SendCopyDataAndWait(receiver, nullptr, word_, text_, ui::TCopyDataEnd::NoNul, timeoutMs);
  }
  bool TakeOver() override {
    // Not owned, as the first start's: it only tells later starts that one runs.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, program_windows::kLauncherMutexName);
    // Read at once: for a name that already exists, CreateMutexA returns a handle to it and sets
    // ERROR_ALREADY_EXISTS, so a non-null handle alone does not mean this process made the mutex.
    const DWORD error = GetLastError();
    if (!mutex || error == ERROR_ALREADY_EXISTS) {
      if (mutex) CloseHandle(mutex);
      return false;
    }
    // From here the caller's holder keeps the handle, so the name stays in place for later starts
    // for as long as the holder lives.
    mutex_.reset(mutex);
    return true;
  }
  DWORD Now() override { return GetTickCount(); }
  // The pause grows by 0 to 60 ms depending on the process id. Process 23 gives 23 % 7 = 2, so 20
  // ms extra, and starts that wait together try again at different moments.
  void Pause(unsigned ms) override { Sleep(ms + GetCurrentProcessId() % 7 * 10); }

 private:
  std::string text_;
  ULONG_PTR word_;
  core::TUniqueKernelHandle& mutex_;
};

}  // namespace

// True only when this start must run as the launcher: the running one went away and this process
// took the mutex. False tells the start to end, whether the text was delivered, was not taken, or
// there was nothing to hand over.
bool StartsInPlaceOfRunningLauncher(const TStringList& lines, int argumentCount, core::TUniqueKernelHandle& mutex) {
  if (argumentCount == 0) {
    // Nothing to hand over: the running launcher ignores a data word of 0.
    if (HWND target = FindWindowA(program_windows::kLauncherClassName, nullptr))
      ui::SendCopyData(target, nullptr, 0, BuildHandOverText(lines), ui::TCopyDataEnd::NoNul);
    // This start ends whether or not a launcher window was found, and the send's result is not
    // looked at.
    return false;
  }
  TLauncherHandOver steps(lines, argumentCount, mutex);
  switch (ui::HandOver(steps)) {
    case ui::THandOver::Delivered:
      return false;
    case ui::THandOver::RunHere:
      DebugOut().Write("quorvane.HandOver: the running launcher has gone").WriteLn();
      return true;
    case ui::THandOver::NotTaken:
      break;
  }
  DebugOut().Write("quorvane.HandOver: not taken").WriteLn();
  // When the text is not taken, the user sees the undelivered lines in a warning, and this start
  // still ends.
  ui::ShowMessageBox(nullptr, ui::NotTakenText(std::string(kLauncherTitle) + ui::kNoAnswerSentence, lines),
                     kLauncherTitle, MB_OK | MB_ICONWARNING);
  return false;
}

// An empty verb, parameter string or folder reaches ShellExecuteA as null, so the shell's default
// verb and folder apply. ShellStartError turns the result into an error code.
unsigned long PlainShellOpen(HWND owner, const std::string& verb, const std::string& file, const std::string& params,
                             const std::string& dir, int show) {
  return editor_requests::ShellStartError(ShellExecuteA(owner, verb.empty() ? nullptr : verb.c_str(), file.c_str(),
                                                        params.empty() ? nullptr : params.c_str(),
                                                        dir.empty() ? nullptr : dir.c_str(), show));
}

TLauncherServices DefaultLauncherServices() {
  // StartProgram is left to the window, whose starts the application window owns.
  TLauncherServices services;
  services.ShellOpen = PlainShellOpen;
  services.Beep = [] { MessageBeep(0); };
  services.Now = NowStamp;
  return services;
}

// Run message boxes of the keyword store go through the layer's box service,
// owned by the application window.
class TZMRTMain::TRunBoxes : public IRunMessageBox {
 public:
  // Holds a reference to the window, which owns it through runBoxes_. Each box is owned by the
  // application window as it is at the moment the box is shown.
  explicit TRunBoxes(const TZMRTMain& main) : m_(main) {}
  int Show(const std::string& text, const std::string& caption, unsigned int type) override {
    return ui::ShowMessageBox(m_.ApplicationWindow(), text, caption, type);
  }

 private:
  const TZMRTMain& m_;
};

// ---- What the switch parser sees of the window ---------------------------

class TZMRTMain::TParserHost : public IParamParserHost {
 public:
  // Forwards each parser request to the window's own members. It holds a reference to the window,
  // which owns it through parserHost_.
  explicit TParserHost(TZMRTMain& main) : m_(main) {}
  bool IsStarting() const override { return m_.Starting; }
  void ReLoad(bool activate) override { m_.ReLoad(activate); }
  void ShowOrHide(bool show) override { m_.ShowOrHide(show); }
  std::string UserDir() const override { return m_.UserDir; }
  std::string CurrentDir() const override {
    char buffer[MAX_PATH * 2] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
    // GetCurrentDirectoryA returns the needed size, NUL included, when the buffer is too small,
    // and 0 on failure; both cases give an empty string rather than a cut path.
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
  }
  void ResetIcon() override { m_.ResetIcon(); }
  void RunCommand(const std::string& name) override { m_.RunCommand(name); }
  void RunSysCommand(int index, const std::string& text) override { m_.RunSysCommand(index, text); }
  void ActivateWindow() override { m_.ActivateWindow(); }
  void PasteText(const std::string& text, bool recomplete) override { m_.PasteText(text, recomplete); }
  void SetConfig(const std::string& first, const std::string& second) override { m_.SetConfig(first, second); }
  bool PathExists(const std::string& path) const override {
    return fileio::FileExists(path) || fileio::DirectoryExists(path);
  }
  void DropFiles(const std::string& text) override { m_.DropFiles(text); }
  void MoveTo(int x, int y, bool percent) override { m_.MoveTo(x, y, percent); }
  // previousCaret_ is set only at construction, and only when a /CaretPos line was given.
  void CaretPoint(int& x, int& y) const override { x = m_.previousCaret_.x, y = m_.previousCaret_.y; }
  void SetSelStart(int n) override { m_.SetSelStart(n); }
  void SetSelLength(int n) override { m_.SetSelLength(n); }
  void SetMode(const std::string& name) override { m_.SetMode(name); }
  void ParseInput() override { m_.ParseInput(); }
  void SendResult(uintptr_t sender, const std::string& text) override {
    // The sender arrives as an integer and is used as a window handle. Once FormClose has dropped
    // CopyData, nothing is sent.
    if (m_.CopyData) m_.CopyData->SendText(reinterpret_cast<HWND>(sender), text);
  }
  void PutOnClipboard(const std::string& text) override { WriteClipboardText(m_.Handle(), text); }

 private:
  TZMRTMain& m_;
};

// ---- The main window ------------------------------------------------------

void TZMRTMain::BorderStyleToWindowStyle(int borderStyle, DWORD& style, DWORD& exStyle) {
  // Border style 1 gives a sizing frame, 2 a thin border, 3 only the system menu, and any other
  // value, 0 or 7 alike, a dialog frame. Every style adds WS_EX_TOOLWINDOW.
  switch (borderStyle) {
    case 1: style |= WS_SYSMENU | WS_THICKFRAME; break;
    case 2: style |= WS_BORDER | WS_SYSMENU; break;
    case 3: style |= WS_SYSMENU; break;
    default: style |= WS_DLGFRAME | WS_SYSMENU; break;
  }
  exStyle |= WS_EX_TOOLWINDOW;
}

// Example: a work area 1920 wide at left 0 and a 400-wide window stored at left 1800 gives left
// 1520. A window wider than the work area stays at the work area's left edge because of the max.
POINT TZMRTMain::StartPosition(int left, int top, int width, int height, const RECT& workArea) {
  // A -1 in either coordinate centres the window on both axes, from the work area's size.
  if (left == -1 || top == -1)
    return {((workArea.right - workArea.left) - width) / 2, ((workArea.bottom - workArea.top) - height) / 2};
  // A stored place off the work area (another screen once, or a bad value)
  // would leave the window where nobody sees it: it is moved just inside.
  return {std::clamp<int>(left, workArea.left, std::max<int>(workArea.left, workArea.right - width)),
          std::clamp<int>(top, workArea.top, std::max<int>(workArea.top, workArea.bottom - height))};
}

// Missing services get defaults before anything uses them; program starts default to ShellStart
// owned by the application window. If Create fails, created_ stays false and FormCreate never
// runs, so closing saves neither settings nor keywords.
TZMRTMain::TZMRTMain(const TStringList& startParams, TLauncherServices services, ui::TApplication* app)
    : services_(std::move(services)), app_(app), runBoxes_(std::make_unique<TRunBoxes>(*this)) {
  if (!services_.StartProgram)
    services_.StartProgram = [this](const std::string& file, const std::string& params, DWORD& error) {
      return ShellStart(ApplicationWindow(), file, params, error);
    };
  if (!services_.ShellOpen) services_.ShellOpen = PlainShellOpen;
  if (!services_.Beep) services_.Beep = [] { MessageBeep(0); };
  if (!services_.Now) services_.Now = NowStamp;
  // The window that had the focus, taken before this window is created.
  previousWindow_ = GetForegroundWindow();
  if (startParams.Count() > 0) {
    // Only the first /CaretPos line counts, matched without regard to case. The caret is read from
    // the previous foreground window.
    for (const std::string& line : startParams)
      if (sjis::EqualsIgnoreCase(line, "/CaretPos")) {
        previousCaret_ = GetPreviousWindowCaretPos(previousWindow_, ApplicationWindow(), services_.GuiThreadInfo);
        break;
      }
  }
  ui::TCreateParams p;
  p.ClassName = program_windows::kLauncherClassName;
  p.Caption = program_windows::kLauncherCaption;
  p.Style = WS_POPUP | WS_CLIPCHILDREN;
  p.ExStyle = WS_EX_TOPMOST;
  // The status line is centred in the window's width: a wider or narrower
  // window draws all of it again, not only the strip that came or went.
  p.ClassStyle = CS_HREDRAW | CS_VREDRAW;
  p.Parent = ApplicationWindow();  // owned by the application window: no taskbar button of its own
  // CreateParams reads the settings and adds the border style's bits, so Data exists for the width
  // read next.
  CreateParams(p);
  p.Width = Data->WindowWidth > 0 ? Data->WindowWidth : 200;
  // The height is provisional: Arrange later fixes the client height from the box's font.
  p.Height = 40;
  p.X = 0;
  p.Y = 0;
  ConnectEvents();
  if (!Create(p)) return;
  created_ = true;
  FormCreate(startParams);
}

TZMRTMain::~TZMRTMain() {
  // Teardown order: the message handlers, the application event links, the timers and then the
  // hotkey callbacks go first. After these steps none of them can call into the window any more.
  CopyData.reset();
  dropTarget_.reset();
  for (ui::TConnection* c : {&appActivate_, &appDeactivate_, &appIdle_, &appMinimize_, &appRestore_}) c->Disconnect();
  completeTimer_.reset();
  exeTimer_.reset();
  saveAgainTimer_.reset();
  keywordsAgainTimer_.reset();
  if (Data) {
    for (int i = 0; i < 2; ++i)
      if (THotKeyItem* item = Data->GetHotKey(i)) item->OnHotKey = nullptr;
    Data->HotKeyList.OnHotKey = nullptr;
    Data->HotKeyList.SetActive(false);
  }
  // An exception from tearing down the tray is logged and kept inside the destructor.
  try {
    TrayIcon1.reset();
  } catch (...) {
    LogSwallowed("TZMRTMain.Destroy");
  }
  Destroy();
}

// Points an existing settings object at the current user folder, or makes one, and loads it. Load
// repeats the folder step later.
void TZMRTMain::CreateParams(ui::TCreateParams& params) {
  UserDir = FilePathsInstance().UserDir;
  if (Data) Data->SetDataDir(UserDir);
  else Data = std::make_unique<TZMRTData>(UserDir);
  Data->Load();
  BorderStyleToWindowStyle(Data->BorderStyle, params.Style, params.ExStyle);
}

void TZMRTMain::FormCreate(const TStringList& startParams) {
  DebugOut().Write("TZMRTMain.Craete").WriteLn().Indent();
  Starting = true;
  Running = focusing_ = menuFromIcon_ = false;
  if (app_) {
    appActivate_ = app_->OnActivate.Add([this] { ApplicationEvents1Activate(); });
    appDeactivate_ = app_->OnDeactivate.Add([this] { ApplicationEvents1Deactivate(); });
    appIdle_ = app_->OnIdle.Add([this](bool& done) { ApplicationEvents1Idle(done); });
    appMinimize_ = app_->OnMinimize.Add([this] { ApplicationEvents1Minimize(); });
    appRestore_ = app_->OnRestore.Add([this] { ApplicationEvents1Restore(); });
  }
  menu_ = std::make_unique<TLauncherMenu>();
  ConnectMenu();
  actions_ = std::make_unique<ui::TActionList>(*this);
  // Only execute (Enter), help (F1) and select-all take their shortcuts through the action list;
  // the other commands run from the menu.
  actions_->Add(&menu_->Action(TLauncherMenu::miExecute));  // Enter
  actions_->Add(&menu_->Action(TLauncherMenu::miHelp));     // F1
  selectAllAction_.SetCaption("すべてを選択(&A)");
  selectAllAction_.SetShortCut(0x4000 | 'A');
  selectAllAction_.OnExecute = [this] {
    // EM_SETSEL with 0 and -1 selects the whole text.
    if (Edit1) SendMessageA(Edit1->Handle(), EM_SETSEL, 0, -1);
  };
  actions_->Add(&selectAllAction_);
  parserHost_ = std::make_unique<TParserHost>(*this);
  Parser = std::make_unique<TParamParser>(parserHost_.get());

  Edit1 = std::make_unique<TKeyWordEdit>();
  Edit1->FileFilter = "*";
  Edit1->OnKeyDown = [this](ui::TKeyEvent& e) { edit1KeyDown(e.Key, e.Shift); };
  Edit1->OnKeyPress = [this](ui::TKeyPressEvent& e) { Edit1KeyPress(e.Key); };
  Edit1->OnChangeKeyword = [this] { KeywordChanged(); };
  Edit1->OnTypedKeyword = [this] { KeywordChanged(); };
  Edit1->OnTextCut = [this] { UpdateStatus(); };
  Edit1->OnMouseMove = [this](ui::TMouseEvent& e) { FormMouseMove(Edit1->Handle(), e.X, e.Y); };
  {
    ui::TCreateParams p;
    p.Style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    p.ExStyle = WS_EX_CLIENTEDGE;
    p.Width = 100;
    p.Height = 20;
    p.Parent = Handle();
    p.Id = 1;
    Edit1->Create(p);
  }
  {
    ui::TToolTipParams tp;
    tp.Owner = Handle();
    if (Hints.Create(tp)) {
      // The lambda reads Hint on each call, so the tip follows later changes of Hint. The window
      // and the box share it.
      auto windowHint = [this] { return Hint; };
      Hints.AddTool(Handle(), windowHint);
      Hints.AddTool(Edit1->Handle(), windowHint);
    }
  }
  layout_ = std::make_unique<TLauncherLayout>(Handle(), *Edit1, *Data);
  layout_->OnBaseChanged = [this] {
    // A base width the user set is saved at once, but only while the window shows.
    if (Visible()) SaveSettings();
  };

  OnResize = [this](ui::TSizeEvent&) { FormResize(); };
  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
  OnMouseDown = [this](ui::TMouseEvent& e) { Image1MouseDown(Handle(), e.Button, e.X, e.Y); };
  OnMouseUp = [this](ui::TMouseEvent& e) { IconImageMouseUp(Handle(), e.Button, e.X, e.Y); };
  OnMouseMove = [this](ui::TMouseEvent& e) { FormMouseMove(Handle(), e.X, e.Y); };

  // Each of the two hotkey slots, 0 and 1, reports its own index to HotKeyPressed.
  for (int i = 0; i < 2; ++i)
    if (THotKeyItem* item = Data->GetHotKey(i))
      item->OnHotKey = [this, i](THotKeyItem&, const std::string&, uint8_t) { HotKeyPressed(i); };

  Closing = Hidden = false;
  // Load(true) builds the tray, the keyword store, the icon picture and the font. It may instead
  // end in a first run that terminates the application.
  Load(true);

  dropTarget_ = std::make_unique<TMultiDropTarget>(Handle(), TMessageSource::Owner);
  dropTarget_->AppendToEdit = true;
  dropTarget_->OnDropFiles = [this](TMultiDropTarget* sender, const std::string& text) { TargetDrop(sender, text); };
  dropTarget_->OnDropURL = [this](TMultiDropTarget*, const std::string& address, const std::string& title) {
    TargetDropURL(address, title);
  };
  dropTarget_->OnDragOver = [this](TMultiDropTarget*) { TargetEnter(); };
  dropTarget_->OnDragEnd = [this](TMultiDropTarget*) { TargetLeave(); };
  CopyData = std::make_unique<TEasyCopyDataHandler>(Handle(), TMessageSource::Owner);
  CopyData->OnReceived = [this](TEasyCopyDataHandler* handler, const std::string& text, HWND sender) {
    CopyDataReceived(handler, text, sender);
  };

  // Starts as the whole screen and stays so when SPI_GETWORKAREA fails.
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT r = {};
  GetWindowRect(Handle(), &r);
  // The stored width, or the current one when none is stored, never wider than the work area: 3000
  // stored on a work area 1920 wide gives 1920.
  const int width = std::min<int>(Data->WindowWidth > 0 ? Data->WindowWidth : r.right - r.left, work.right - work.left);
  layout_->Start(StartPosition(Data->WindowLeft, Data->WindowTop, width, r.bottom - r.top, work), width);
  // Not brought to the front: the box starts in the inactive look.
  if (!Data->ForceFocus) InactiveLook();

  // Parsed while Starting is still true, so ReLoad ignores a switch that asks for a reload.
  Parser->Parse(&startParams, 0);

  // A first run, or an application already told to end, skips the hiding.
  if (!app::Terminated() && !FirstRun && (Data->hideWhenStart || Parser->SawHide())) {
    Hidden = true;
    Hide();
  }
  DebugOut().Outdent().Write("TZMRTMain.Craete:END").WriteLn();
}

// Rebuilds the window from the settings and the keyword store, in an order the steps depend on.
// The tray comes first and is the only step done while closing. The first-run check follows, then
// the store, the settings, the icon picture, the tray state, the font, the layout, the hotkeys and
// the colours.
void TZMRTMain::Load(bool reread) {
  DebugOut().Write("TZMRTMain.Load").WriteLn().Indent();
  // Nothing may keep pointing into the keyword store this load replaces.
  ClearCurrentItem();
  ModeColor = kColorNormal;
  // Made once, hidden, with the same popup menu for both buttons; ApplyTray decides on each load
  // whether it shows.
  if (!TrayIcon1) {
    TrayIcon1 = std::make_unique<TTrayIcon>(services_.TrayShell, false);
    TrayIcon1->MenuOwner = Handle();
    TrayIcon1->OnMouseMove = [this](int, int) { TrayIcon1MouseMove(); };
    PopupMenu1Popup();
    TrayIcon1->LButtonPopupMenu = TrayIcon1->RButtonPopupMenu = PopupMenu();
    TrayIcon1->OnDblClick = [this] { TrayIcon1DblClick(); };
  }
  if (Closing) {
    DebugOut().Outdent().Write("TZMRTMain.Load:END").WriteLn();
    return;
  }
  dragging_ = false;

  FollowDataFolder();
  UserDir = FilePathsInstance().UserDir;
  if (Data) Data->SetDataDir(UserDir);
  else Data = std::make_unique<TZMRTData>(UserDir);

  // A first run is a start without data; a folder that vanished later is
  // not one (ReLoad tells it).
  const bool atStart = !loaded_;
  loaded_ = true;
  // A missing Items or Icons folder at the first load starts the editor and ends the application
  // without loading anything more.
  if (atStart && (!fileio::DirectoryExists(UserDir + "\\Items") || !fileio::DirectoryExists(UserDir + "\\Icons"))) {
    FirstRun = true;
    StartFirstRunEditor();
    if (app_) app_->Terminate();
    DebugOut().Outdent().Write("TZMRTMain.Load:END").WriteLn();
    return;
  }

  if (Edit1) Edit1->SetKeywordManager(nullptr);  // the box's keyword goes before its store
  // Compared without regard to case, against the folder with its trailing backslash.
  const bool sameFolder =
      KeyWordManager && sjis::EqualsIgnoreCase(KeyWordManager->ItemsFolder(), UserDir + "\\Items\\");
  if (KeyWordManager && keywordsUnsaved_ && !sameFolder) {
    // The change belongs to the folder the store works in: saved there before
    // the store goes, or told.
    TKeyWordSave hold(KeyWordManager->DataFolder());
    const std::string failure = SaveKeywords(hold);
    if (!failure.empty()) TellFailure(failure + "\r\n保存できなかった変更は、データ保存フォルダの切り替えで失われました。");
  }
  if (KeyWordManager && keywordsUnsaved_ && sameFolder) {
    // What a failed save could not write is not dropped: the store takes the
    // others' saves under it and is saved again now, or by the timer.
    KeyWordManager->Refresh();
    SaveKeywordsNowOrLater();
  } else {
    // The old store is destroyed before the new one is built, so two stores never exist at once.
    KeyWordManager.reset();
    KeyWordManager = std::make_unique<TKeyWordManager>(UserDir + "\\Items", FilePathsInstance().MainDir);
    KeyWordManager->SystemCommandRunner = this;
    KeyWordManager->RunServices.MessageBoxes = runBoxes_.get();
    keywordsUnsaved_ = false;
  }

  if (reread) Data->Load();
  else Data->ReadSettings();
  // The store takes the executable extensions from the settings just read, so this step must
  // follow the read above.
  KeyWordManager->ExecutableExtensions = Data->ExecutableFileList;
  if (Edit1) Edit1->SetKeywordManager(KeyWordManager.get());
  // The root group is read now rather than at the first key, which would
  // wait for it: at 100,000 keywords that takes tens of milliseconds, and
  // the idle turn that reads it otherwise may come only after the first key.
  try {
    KeyWordManager->GetFolderList("");
  } catch (const EKeyWordStoreError&) {
    LogSwallowed("TZMRTMain.Load");  // told at the first look that needs it
  }

  ModeKeyWord.clear();
  TitleText = kLauncherTitle;

  // Only the z-order changes, topmost or not according to showtop, without moving, sizing or
  // activating the window.
  SetWindowPos(Handle(), Data->showtop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // Any old icon picture goes first; a new one is made only while showicon is on.
  DropIconImage();
  if (Data->showicon) {
    IconImage = std::make_unique<TQVIconImage>(Handle());
    if (Hints.Handle()) Hints.AddTool(IconImage->Handle(), [this] { return IconHint; });
    SetClassLongPtrA(IconImage->Handle(), GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(LoadCursor(nullptr, IDC_HAND)));
    IconImage->OnMouseDown = [this](ui::TMouseEvent& e) { Image1MouseDown(IconImage->Handle(), e.Button, e.X, e.Y); };
    IconImage->OnMouseUp = [this](ui::TMouseEvent& e) { IconImageMouseUp(IconImage->Handle(), e.Button, e.X, e.Y); };
    IconImage->OnMouseMove = [this](ui::TMouseEvent&) { IconImageMouseMove(); };
    IconImage->OnTargetDrop = [this](int, int, HWND, const std::string& title, const std::string& file) {
      IconImageTargetDrop(file, title);
    };
    IconImage->OnTargetMove = [this](int, int, HWND, const std::string& title, const std::string& file) {
      IconImageTargetMove(file, title);
    };
    IconImage->SetSmall(Data->Small);
    IconImage->SetThreadPriority(Data->Priority);
    IconImage->SetUseThread(Data->UseThread);
    IconImage->DelayTime = Data->WaitTimeForIcon;
    // Kept hidden until Arrange places it and shows it.
    ShowWindow(IconImage->Handle(), SW_HIDE);
    // Refit keeps the box's current left offset; without a picture, Refit(0) puts the box at the
    // left edge.
    layout_->Refit();
    IconImage->SetIcon("%IconDir\\main.ico", 0);
  } else {
    layout_->Refit(0);
    UpdateStatus();
  }

  // Data folders from versions before kIconUpgradeVersion get the program's newer icons.
  if (!FirstRun && Data->version < kIconUpgradeVersion) UpgradeIconFolder();

  ApplyTray();

  if (Edit1) ApplyEditSettings();

  const int size = Data->FontSize > 0 ? Data->FontSize : 9;
  HDC dc = GetDC(nullptr);
  // Converts points to pixels at the screen's DPI, negative to ask for the character height: 9
  // points at 96 DPI gives -MulDiv(9, 96, 72) = -12.
  const int height = -MulDiv(size, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  font_.reset(CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, Data->Font.c_str()));
  if (Edit1) Edit1->SetFont(font_.get());
  SetFont(font_.get());
  ApplyHintFont();

  // Arranged after the fonts are set, since Arrange measures the box's text height.
  layout_->Arrange(IconImage ? IconImage->Handle() : nullptr);

  SetTranslucent(Data->TransParentMode == 1);

  RegisterHotKeys();

  if (Edit1) {
    Edit1->SetText("");
    Edit1->HidePopup();
  }
  ClearCurrentItem();
  UpdateStatus();  // the title on the empty box

  Data->HotKeyList.OnHotKey = [this](THotKeyItem&, const std::string& name, uint8_t) { HotKeyCommand(name); };
  // Switched off and on again, so the list is activated anew with the handler just set.
  Data->HotKeyList.SetActive(false);
  Data->HotKeyList.SetActive(true);

  // An empty CD setting leaves the current directory as it is.
  if (!Data->CD.empty()) SetCurrentDirectoryA(Data->CD.c_str());

  ShownStamp = Now();
  ColorIndex = -1;
  SetStateColor(kColorOfMode);
  DebugOut().Outdent().Write("TZMRTMain.Load:END").WriteLn();
}

// Starts QVEditor.exe from the program's files folder with /setting /new through the start
// service. A failure is only logged, with its error code.
bool TZMRTMain::StartFirstRunEditor() {
  DWORD error = 0;
  const std::string editor = FilePathsInstance().FilesDir + "\\QVEditor.exe";
  if (services_.StartProgram(editor, "/setting /new", error)) return true;
  DebugOut().Write("UZMRT.ShowNew.Error").WriteInt(static_cast<long long>(error)).WriteLn();
  return false;
}

// Copies each file of the program's Icons folder that the user's Icons folder lacks. A name
// already there keeps the user's file.
void TZMRTMain::UpgradeIconFolder() {
  const std::string from = FilePathsInstance().FilesDir + "\\Icons\\";
  const std::string to = UserDir + "\\Icons\\";
  core::ForEachFile(from + "*", [&](const WIN32_FIND_DATAA& found) {
    const std::string name = found.cFileName;
    if (PathExists(to + name)) return;
    ShellCopyFiles(Handle(), from + name, to + name);  // a failed copy is skipped
  });
}

void TZMRTMain::ApplyTray() {
  HWND appWindow = ApplicationWindow();
  try {
    // Hidden first on every load, so the check below finds it hidden and shows it again with a
    // freshly loaded icon.
    TrayIcon1->SetVisible(false);
    if (Data->UseTaskTray) {
      if (appWindow) {
        // With the tray in use, the application window is hidden and marked as a tool window,
        // which keeps it off the taskbar.
        ShowWindow(appWindow, SW_HIDE);
        SetWindowLongPtrA(appWindow, GWL_EXSTYLE, GetWindowLongPtrA(appWindow, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
      }
      if (!Data->HideTaskIcon && !TrayIcon1->Visible()) {
        const int side = GetSystemMetrics(SM_CYSMICON);
        // Loaded at the small icon size; trayIconImage_ holds it in place of the previous one.
        trayIconImage_.reset(static_cast<HICON>(
            LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, side, side, 0)));
        TrayIcon1->SetIcon(trayIconImage_.get());
        TrayIcon1->SetTipHelp("");
        TrayIcon1->SetVisible(true);
      }
    } else {
      if (appWindow) {
        // Without the tray, the application window shows again without activation and loses the
        // tool-window style.
        ShowWindow(appWindow, SW_SHOWNA);
        const LONG_PTR ex = GetWindowLongPtrA(appWindow, GWL_EXSTYLE);
        if (ex & WS_EX_TOOLWINDOW)
          SetWindowLongPtrA(appWindow, GWL_EXSTYLE, ex & ~static_cast<LONG_PTR>(WS_EX_TOOLWINDOW));
      }
      TrayIcon1->SetVisible(false);
    }
  } catch (...) {
    LogSwallowed("TZMRTMain.ApplyTray");
    // Tray failures never stop a load.
  }
}

// Registers both hotkeys. If one has a key or modifier but fails to activate, the user is asked,
// and Yes opens that key's setting page at tab 0 or 3.
void TZMRTMain::RegisterHotKeys() {
  static const char* const kFailure[2] = {"呼び出しキーの登録失敗 - ", "キャプチャーの登録失敗 - "};
  static const char* const kPage[2] = {"基本/呼び出しキー", "入力/キーカスタマイズ"};
  static const int kTab[2] = {0, 3};
  for (int i = 0; i < 2; ++i) {
    THotKeyItem* item = Data->GetHotKey(i);
    if (!item) continue;
    item->SetActive(true);
    if ((item->GetKey() != 0 || item->GetModifiers() != 0) && !item->GetActive()) {
      const std::string text = std::string(kFailure[i]) + item->GetHotKeyText() +
                               "\r\n\r\nすでに他のプログラムで使用されている可能性があります\r\n\r\n\r\n設定を変更しますか?";
      if (ui::ShowMessageBox(ApplicationWindow(), text, kLauncherTitle, MB_YESNO) == IDYES)
        ShowSettingPage(kPage[i], kTab[i]);
    }
  }
}

void TZMRTMain::ReLoad(bool activate) {
  // Ignored during the start. When DeferWhileRunning takes the request, the reload runs later. It
  // also stops, after telling the user, when the Items folder is gone.
  if (Starting) return;
  if (DeferWhileRunning([this, activate] { ReLoad(activate); })) return;
  if (ItemsFolderGone()) return;
  // What the window changed and has not saved yet stays on top of what the
  // files hold now (its place is in the settings already).
  TakeWindowState();
  Load(true);
  if (activate) {
    // With activate, the desktop is brought forward first and then the application window.
    ForceForegroundWindow(GetDesktopWindow());
    if (app_) ForceForegroundWindow(app_->Handle());
  }
}

// Follows a moved data folder first. Then returns true when the Items folder is missing, after
// telling the user that the current data stays in use.
bool TZMRTMain::ItemsFolderGone() {
  FollowDataFolder();
  const std::string items = UserDir + "\\Items";
  if (fileio::DirectoryExists(items)) return false;
  DebugOut().Write("TZMRTMain.ItemsFolderGone: ").Write(items).WriteLn();
  TellFailure(FolderMissingText(items) + "\r\nキーワードと設定は今のものを使い、フォルダが戻ったときに保存します。");
  return true;
}

void TZMRTMain::FormCloseQuery(bool& canClose) {
  // Before the end is under way: the keyword store saves nothing after it.
  if (created_ && !FirstRun) SaveKeywordsAtClose();
  if (app_) {
    // Ends the application and lets pending messages run before the close goes on.
    app_->Terminate();
    app_->ProcessMessages();
  }
  canClose = true;
}

void TZMRTMain::FormClose() {
  DebugOut().Write("TZMRTMain.FormClose").WriteLn();
  // The settings and the history go with the launcher: a run that ends it (a
  // system command, a switch) added its line after the last deactivation.
  // A first run leaves the data folder to the editor that sets it up.
  if (created_ && !FirstRun && Data) SaveSettings();
  for (ui::TConnection* c : {&appActivate_, &appDeactivate_, &appIdle_, &appMinimize_, &appRestore_}) c->Disconnect();
  CopyData.reset();
  dropTarget_.reset();
  Closing = true;
  // Closing is set before the parser goes, so from here on a call to Load only makes sure the tray
  // exists.
  Parser.reset();
  // A save another program's hold kept out is not left for a timer that no
  // longer fires.
  if (saveAgainTimer_ && saveAgainTimer_->Enabled()) SaveSettings();
  if (Visible()) Hide();
  DropIconImage();
  // With the tray in use, the application window is hidden as well.
  if (Data && Data->UseTaskTray)
    if (app_) ShowWindow(app_->Handle(), SW_HIDE);
  if (KeyWordManager) KeyWordManager->ClearCache();
  try {
    if (TrayIcon1) TrayIcon1->SetVisible(false);
  } catch (...) {
    LogSwallowed("TZMRTMain.FormClose");
  }
}

// ---- The data folder, the clock and the application window -----------------

void TZMRTMain::FollowDataFolder() {
  // Moves the window to a new data folder when the file paths now give another one. This happens
  // only when the window works in the folder the paths hold and a fresh lookup of the paths gives
  // a different folder. The settings and the store then follow the new folder.
  TFilePaths& paths = FilePathsInstance();
  // Only a window that works in the layout's folder follows it.
  if (!sjis::EqualsIgnoreCase(UserDir, paths.UserDir)) return;
  if (sjis::EqualsIgnoreCase(paths.GetUserDir(), paths.UserDir)) return;
  // After the main folder is set again, paths.UserDir is read as the new folder.
  paths.SetMainDir(paths.MainDir);
  DebugOut().Write("TZMRTMain.FollowDataFolder: ").Write(paths.UserDir).WriteLn();
  UserDir = paths.UserDir;
  SetIgnoreFileFolder(UserDir);
  if (Data) Data->SetDataDir(UserDir);
  if (KeyWordManager) KeyWordManager->MoveToFolder(paths.ItemsDir);
}

// The date-time number from the clock service, NowStamp unless replaced.
double TZMRTMain::Now() const { return services_.Now(); }

// Null when the window runs without an application object.
HWND TZMRTMain::ApplicationWindow() const { return app_ ? app_->Handle() : nullptr; }

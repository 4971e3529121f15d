/*
 * Runs the launcher's main window: a small topmost box where a keyword is typed, a status line
 * drawn above it, an optional icon picture and a tray icon. Load reads the settings into Data and
 * rebuilds the TKeyWordManager store and everything that depends on them; typing drives
 * KeywordChanged and UpdateStatus, and Enter drives Execute, which either runs the current item
 * through RunCurrentItem or hands a request to the editor program through ShowEditor. Switch lines
 * from the command line or from a second start arrive by WM_COPYDATA and go to TParamParser, which
 * calls back through TParserHost. While a run is in progress (Running), reloads, runs by name and
 * pastes are queued by DeferWhileRunning and replayed by RunDeferred afterwards. Starting is
 * cleared at the first idle call, and Closing makes Load and the deferred queue stop.
 */
#include "launcher/UZMRT.h"

#include <algorithm>

#include <shellapi.h>

#include <chrono>
#include <climits>
#include <cstring>

#include "core/expand/Basic_Env_Handler.h"
#include "core/system/AppFlags.h"
#include "core/system/ScopeGuard.h"
#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/files/ForEachFile.h"
#include "core/system/OSUtils.h"
#include "core/settings/Params.h"
#include "core/text/Sjis.h"
#include "core/text/StringUtils.h"
#include "core/text/StringIni.h"
#include "core/text/WebAddress.h"
#include "core/settings/ZMRTData.h"
#include "core/files/File_Utils.h"
#include "completion/InputMethod.h"
#include "launcher/Drop_Target.h"
#include "launcher/Editor_Requests.h"
#include "launcher/LauncherLayout.h"
#include "launcher/LauncherMenu.h"
#include "launcher/Priority_Manager.h"
#include "launcher/QVIconImage.h"
#include "launcher/Taskbar.h"
#include "launcher/WindowUtils.h"
#include "ui/exchange/CopyData.h"
#include "ui/base/Application.h"
#include "ui/dialogs/MessageBox.h"

namespace {

// Compared with the version stored in the settings by Load; SaveSettings writes this value back,
// so UpgradeIconFolder runs for settings saved with a lower version and not again after the next
// save.
constexpr int kIconUpgradeVersion = 150103;

// Starts a program through the shell with no error dialog of its own (SEE_MASK_FLAG_NO_UI). On
// failure the code from GetLastError goes back through error for the caller to log. Returns true
// once the start was accepted.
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
  // Time since the system clock's epoch counted in whole and fractional days. The 25569 days added
  // shift that count to the day numbering of the comment above, so the epoch itself gives 25569.0
  // and noon on that day gives 25569.5.
  const double days = duration<double, std::ratio<86400>>(system_clock::now().time_since_epoch()).count();
  return days + 25569.0;
}

// Any path whose attributes can be read counts, file or folder alike, so UpgradeIconFolder never
// copies over an entry already there.
bool PathExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

// Finds a running launcher by its window class and gives it the switch lines. It returns false
// when none runs, so the caller goes on as the first instance. The argument count travels as the
// copy data's number and the built text as its bytes.
bool HandOverToRunningLauncher(const TStringList& lines, int argumentCount) {
  HWND target = FindWindowA(kLauncherClassName, nullptr);
  if (!target) return false;
  // The text carries its own NUL.
  ui::SendCopyData(target, nullptr, static_cast<ULONG_PTR>(argumentCount), BuildHandOverText(lines),
                   ui::TCopyDataEnd::NoNul);
  return true;
}

void PlainShellOpen(HWND owner, const std::string& verb, const std::string& file, const std::string& params,
                    const std::string& dir, int show) {
  // Empty strings become null, so the shell uses its defaults: the file's default verb, no
  // parameters and no working folder.
  ShellExecuteA(owner, verb.empty() ? nullptr : verb.c_str(), file.c_str(), params.empty() ? nullptr : params.c_str(),
                dir.empty() ? nullptr : dir.c_str(), show);
}

// Services for a normal start: shell opens, a plain beep and the clock. Fields left empty here are
// filled by the TZMRTMain constructor.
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
  // Holds a reference to the window, so it must not outlive it; the window owns it through
  // runBoxes_.
  explicit TRunBoxes(const TZMRTMain& main) : m_(main) {}
  int Show(const std::string& text, const std::string& caption, unsigned int type) override {
    // The button the box reports is handed back unchanged to the keyword store that asked.
    return ui::ShowMessageBox(m_.ApplicationWindow(), text, caption, type);
  }

 private:
  const TZMRTMain& m_;
};

// ---- What the switch parser sees of the window ---------------------------

class TZMRTMain::TParserHost : public IParamParserHost {
 public:
  // Forwards each call to the window it references; the window owns it through parserHost_ and
  // makes it before the parser that uses it.
  explicit TParserHost(TZMRTMain& main) : m_(main) {}
  bool IsStarting() const override { return m_.Starting; }
  void ReLoad(bool activate) override { m_.ReLoad(activate); }
  void ShowOrHide(bool show) override { m_.ShowOrHide(show); }
  std::string UserDir() const override { return m_.UserDir; }
  // GetCurrentDirectoryA returns 0 on failure and the needed size when the buffer is too small;
  // either case gives an empty string here instead of a cut path.
  std::string CurrentDir() const override {
    char buffer[MAX_PATH * 2] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof buffer, buffer);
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
  // The caret read when the last /CaretPos line arrived, in the constructor or in
  // CopyDataReceived, from the window that was in front then.
  void CaretPoint(int& x, int& y) const override { x = m_.previousCaret_.x, y = m_.previousCaret_.y; }
  void SetSelStart(int n) override { m_.SetSelStart(n); }
  void SetSelLength(int n) override { m_.SetSelLength(n); }
  void SetMode(const std::string& name) override { m_.SetMode(name); }
  void ParseInput() override { m_.ParseInput(); }
  // The sender is the window handle that CopyDataReceived passed to Parse as a number; a start
  // from the command line passes 0. Once FormClose has dropped the copy-data handler, nothing is
  // sent.
  void SendResult(uintptr_t sender, const std::string& text) override {
    if (m_.CopyData) m_.CopyData->SendText(reinterpret_cast<HWND>(sender), text);
  }
  void PutOnClipboard(const std::string& text) override { WriteClipboardText(m_.Handle(), text); }

 private:
  TZMRTMain& m_;
};

// ---- The main window ------------------------------------------------------

void TZMRTMain::BorderStyleToWindowStyle(int borderStyle, DWORD& style, DWORD& exStyle) {
  // Maps the BorderStyle setting to frame styles: 1 a sizing frame, 2 a thin border, 3 no frame
  // bit, and any other value a dialog frame. Each of the four gets a system menu.
  switch (borderStyle) {
    case 1: style |= WS_SYSMENU | WS_THICKFRAME; break;
    case 2: style |= WS_BORDER | WS_SYSMENU; break;
    case 3: style |= WS_SYSMENU; break;
    default: style |= WS_DLGFRAME | WS_SYSMENU; break;
  }
  // Added for every border style; a tool window gets no taskbar button.
  exStyle |= WS_EX_TOOLWINDOW;
}

// A left or top of -1 means no stored place, and the window is centred in the work area: an area
// of 1920x1040 and a size of 400x40 give (760, 500). A stored left of 3000 on that area is clamped
// to 1920 - 400 = 1520. The std::max keeps the upper bound at or above the lower one when the
// window is wider than the area, as std::clamp requires.
POINT TZMRTMain::StartPosition(int left, int top, int width, int height, const RECT& workArea) {
  if (left == -1 || top == -1)
    return {((workArea.right - workArea.left) - width) / 2, ((workArea.bottom - workArea.top) - height) / 2};
  // A stored place off the work area (another screen once, or a bad value)
  // would leave the window where nobody sees it: it is moved just inside.
  return {std::clamp<int>(left, workArea.left, std::max<int>(workArea.left, workArea.right - width)),
          std::clamp<int>(top, workArea.top, std::max<int>(workArea.top, workArea.bottom - height))};
}

// Fills in every service the caller left empty, loads the settings inside CreateParams and creates
// the window. FormCreate runs only when Create succeeded; otherwise created_ stays false and
// nothing else is built.
TZMRTMain::TZMRTMain(const TStringList& startParams, TLauncherServices services, ui::TApplication* app)
    : services_(std::move(services)), app_(app), runBoxes_(std::make_unique<TRunBoxes>(*this)) {
  // The default program start needs this window's application window as owner, so it is made here
  // rather than in DefaultLauncherServices.
  if (!services_.StartProgram)
    services_.StartProgram = [this](const std::string& file, const std::string& params, DWORD& error) {
      return ShellStart(ApplicationWindow(), file, params, error);
    };
  if (!services_.ShellOpen) services_.ShellOpen = PlainShellOpen;
  if (!services_.Beep) services_.Beep = [] { MessageBeep(0); };
  if (!services_.Now) services_.Now = NowStamp;
  // Taken before the launcher window exists, so it is the window the user was working in; the
  // caret lookup and MoveTo by percent use it.
  previousWindow_ = GetForegroundWindow();
  if (startParams.Count() > 0) {
    // Compared without case; the caret is read once, for the first /CaretPos line.
    for (const std::string& line : startParams)
      if (sjis::EqualsIgnoreCase(line, "/CaretPos")) {
        previousCaret_ = GetPreviousWindowCaretPos(previousWindow_, ApplicationWindow(), services_.GuiThreadInfo);
        break;
      }
  }
  ui::TCreateParams p;
  p.ClassName = kLauncherClassName;
  p.Caption = kLauncherCaption;
  p.Style = WS_POPUP | WS_CLIPCHILDREN;
  p.ExStyle = WS_EX_TOPMOST;
  p.Parent = ApplicationWindow();  // owned by the application window: no taskbar button of its own
  CreateParams(p);
  // The stored width is known here because CreateParams has just loaded the settings; 200 is used
  // when none is stored. The height is fixed at 40, and FormCreate places the window through the
  // layout later.
  p.Width = Data->WindowWidth > 0 ? Data->WindowWidth : 200;
  p.Height = 40;
  p.X = 0;
  p.Y = 0;
  ConnectEvents();
  if (!Create(p)) return;
  created_ = true;
  FormCreate(startParams);
}

// Tears down in an order that keeps callbacks away from a half-destroyed window: the message
// receivers first, then the application event connections and timers whose handlers capture this,
// then the hotkey callbacks, before the tray icon and the window itself.
TZMRTMain::~TZMRTMain() {
  CopyData.reset();
  dropTarget_.reset();
  for (ui::TConnection* c : {&appActivate_, &appDeactivate_, &appIdle_, &appMinimize_, &appRestore_}) c->Disconnect();
  completeTimer_.reset();
  exeTimer_.reset();
  if (Data) {
    for (int i = 0; i < 2; ++i)
      if (THotKeyItem* item = Data->GetHotKey(i)) item->OnHotKey = nullptr;
    Data->HotKeyList.OnHotKey = nullptr;
    Data->HotKeyList.SetActive(false);
  }
  // An exception from dropping the tray icon is logged and swallowed, so Destroy still runs.
  try {
    TrayIcon1.reset();
  } catch (...) {
    LogSwallowed("TZMRTMain.Destroy");
  }
  Destroy();
}

// Called from the constructor before the window exists. It loads the settings into Data, making
// Data on the first call, so the border setting can shape the window's styles.
void TZMRTMain::CreateParams(ui::TCreateParams& params) {
  UserDir = FilePathsInstance().UserDir;
  if (Data) Data->SetDataDir(UserDir);
  else Data = std::make_unique<TZMRTData>(UserDir);
  Data->Load();
  BorderStyleToWindowStyle(Data->BorderStyle, params.Style, params.ExStyle);
}

// Builds what the window owns once Create has succeeded: event connections, menu and actions,
// input box, tooltips, layout, hotkey callbacks, the settings load, the drop and copy-data
// receivers, then the placement and the start switches. Starting stays true until the first idle
// call, which keeps OnWindowPosChanging from storing the start placement.
void TZMRTMain::FormCreate(const TStringList& startParams) {
  DebugOut().Write("TZMRTMain.Craete").WriteLn().Indent();
  Starting = true;
  Running = focusing_ = menuFromIcon_ = false;
  // Each connection is kept in a member so the destructor and FormClose can disconnect it; without
  // an application object none is made.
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
  actions_->Add(&menu_->Action(TLauncherMenu::miExecute));  // Enter
  actions_->Add(&menu_->Action(TLauncherMenu::miHelp));     // F1
  selectAllAction_.SetCaption("すべてを選択(&A)");
  // An action of the window's own list; its handler selects the whole box text, from 0 to the end
  // (-1).
  selectAllAction_.SetShortCut(0x4000 | 'A');
  selectAllAction_.OnExecute = [this] {
    if (Edit1) SendMessageA(Edit1->Handle(), EM_SETSEL, 0, -1);
  };
  actions_->Add(&selectAllAction_);
  // The parser gets the host interface rather than the window, and the host is made first so the
  // pointer it receives is valid.
  parserHost_ = std::make_unique<TParserHost>(*this);
  Parser = std::make_unique<TParamParser>(parserHost_.get());

  Edit1 = std::make_unique<TKeyWordEdit>();
  Edit1->FileFilter = "*";
  Edit1->OnKeyDown = [this](ui::TKeyEvent& e) { edit1KeyDown(e.Key, e.Shift); };
  Edit1->OnKeyPress = [this](ui::TKeyPressEvent& e) { Edit1KeyPress(e.Key); };
  Edit1->OnChangeKeyword = [this] { KeywordChanged(); };
  Edit1->OnTypedKeyword = [this] { TypedKeywordChanged(); };
  Edit1->OnMouseMove = [this](ui::TMouseEvent& e) { FormMouseMove(Edit1->Handle(), e.X, e.Y); };
  {
    ui::TCreateParams p;
    p.Style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    p.ExStyle = WS_EX_CLIENTEDGE;
    p.Width = 100;
    p.Height = 20;
    p.Parent = Handle();
    // The box is a child of the launcher window; OnCtlColor answers its colour message.
    p.Id = 1;
    Edit1->Create(p);
  }
  {
    ui::TToolTipParams tp;
    tp.Owner = Handle();
    // Without a tooltip window no tool is added. Both tools read Hint through the lambda each time
    // the tip is shown.
    if (Hints.Create(tp)) {
      auto windowHint = [this] { return Hint; };
      Hints.AddTool(Handle(), windowHint);
      Hints.AddTool(Edit1->Handle(), windowHint);
    }
  }
  layout_ = std::make_unique<TLauncherLayout>(Handle(), *Edit1, *Data);
  // A changed base layout is saved only while the window is visible.
  layout_->OnBaseChanged = [this] {
    if (Visible()) SaveSettings();
  };

  OnResize = [this](ui::TSizeEvent&) { FormResize(); };
  OnShow = [this] { FormShow(); };
  OnHide = [this] { FormHide(); };
  OnMouseDown = [this](ui::TMouseEvent& e) { Image1MouseDown(Handle(), e.Button, e.X, e.Y); };
  OnMouseUp = [this](ui::TMouseEvent& e) { IconImageMouseUp(Handle(), e.Button, e.X, e.Y); };
  OnMouseMove = [this](ui::TMouseEvent& e) { FormMouseMove(Handle(), e.X, e.Y); };

  // Index 0 is the call key and 1 the capture key, the order RegisterHotKeys uses as well; each
  // callback captures its own index for HotKeyPressed.
  for (int i = 0; i < 2; ++i)
    if (THotKeyItem* item = Data->GetHotKey(i))
      item->OnHotKey = [this, i](THotKeyItem&, const std::string&, uint8_t) { HotKeyPressed(i); };

  // Cleared before Load, which returns early while Closing is set.
  Closing = Hidden = false;
  // true rereads the whole settings file (Data->Load) rather than ReadSettings; this first Load
  // also makes the tray icon, the keyword store and the icon picture.
  Load(true);

  // Drops can only arrive once this exists, which is after Load has made the keyword store the
  // drop handlers use.
  dropTarget_ = std::make_unique<TMultiDropTarget>(Handle(), TMessageSource::Owner);
  dropTarget_->AppendToEdit = true;
  dropTarget_->OnDropFiles = [this](TMultiDropTarget* sender, const std::string& text) { TargetDrop(sender, text); };
  dropTarget_->OnDropURL = [this](TMultiDropTarget*, const std::string& address, const std::string& title) {
    TargetDropURL(address, title);
  };
  dropTarget_->OnDragOver = [this](TMultiDropTarget*) { TargetEnter(); };
  dropTarget_->OnDragEnd = [this](TMultiDropTarget*) { TargetLeave(); };
  // Copy data from a second start reaches CopyDataReceived only once this exists; until then
  // OnCopyData answers FALSE.
  CopyData = std::make_unique<TEasyCopyDataHandler>(Handle(), TMessageSource::Owner);
  CopyData->OnReceived = [this](TEasyCopyDataHandler* handler, const std::string& text, HWND sender) {
    CopyDataReceived(handler, text, sender);
  };

  // Starts as the whole screen; SPI_GETWORKAREA replaces it with the area the desktop leaves free.
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  RECT r = {};
  GetWindowRect(Handle(), &r);
  // The stored width, or the window's own when none is stored, but never wider than the work area:
  // a stored 2400 on an area 1920 wide gives 1920.
  const int width = std::min<int>(Data->WindowWidth > 0 ? Data->WindowWidth : r.right - r.left, work.right - work.left);
  layout_->Start(StartPosition(Data->WindowLeft, Data->WindowTop, width, r.bottom - r.top, work), width);
  // Not brought to the front: the box starts in the inactive look.
  if (!Data->ForceFocus) InactiveLook();

  // Start switches are parsed with sender 0, since a start from the command line has no window to
  // answer.
  Parser->Parse(&startParams, 0);

  // No hide when the load ended the application or started the first-run editor; otherwise the
  // hideWhenStart setting or a hide switch among the start lines hides the window.
  if (!app::Terminated() && !FirstRun && (Data->hideWhenStart || Parser->SawHide())) {
    Hidden = true;
    Hide();
  }
  DebugOut().Outdent().Write("TZMRTMain.Craete:END").WriteLn();
}

// Reads the settings and rebuilds what depends on them: keyword store, icon picture, tray state,
// box settings, font, translucency and hotkeys. The start and ReLoad pass true for a full reread;
// SetConfig passes false, which only runs ReadSettings.
void TZMRTMain::Load(bool reread) {
  DebugOut().Write("TZMRTMain.Load").WriteLn().Indent();
  // Nothing may keep pointing into the keyword store this load replaces.
  ClearCurrentItem();
  ModeColor = 0;
  // The tray icon is made once and kept over reloads; its menu is prepared first so the popup
  // handle exists when the icon is given it.
  if (!TrayIcon1) {
    TrayIcon1 = std::make_unique<TTrayIcon>(services_.TrayShell, false);
    TrayIcon1->MenuOwner = Handle();
    TrayIcon1->OnMouseMove = [this](int, int) { TrayIcon1MouseMove(); };
    PopupMenu1Popup();
    TrayIcon1->LButtonPopupMenu = TrayIcon1->RButtonPopupMenu = PopupMenu();
    TrayIcon1->OnDblClick = [this] { TrayIcon1DblClick(); };
  }
  // After FormClose nothing past the tray icon is rebuilt.
  if (Closing) {
    DebugOut().Outdent().Write("TZMRTMain.Load:END").WriteLn();
    return;
  }
  dragging_ = false;

  UserDir = FilePathsInstance().UserDir;
  if (Data) Data->SetDataDir(UserDir);
  else Data = std::make_unique<TZMRTData>(UserDir);

  // Either folder missing marks a first run: the editor is started to create them and the
  // application ends. FirstRun also stops the start hide in FormCreate and the icon upgrade.
  if (!fileio::DirectoryExists(UserDir + "\\Items") || !fileio::DirectoryExists(UserDir + "\\Icons")) {
    FirstRun = true;
    StartFirstRunEditor();
    if (app_) app_->Terminate();
    DebugOut().Outdent().Write("TZMRTMain.Load:END").WriteLn();
    return;
  }

  // The box drops its pointer to the old store before that store is freed, and gets the new one
  // only after the settings are read.
  if (Edit1) Edit1->SetKeywordManager(nullptr);  // the box's keyword goes before its store
  KeyWordManager.reset();
  KeyWordManager = std::make_unique<TKeyWordManager>(UserDir + "\\Items", FilePathsInstance().MainDir);
  KeyWordManager->SystemCommandRunner = this;
  KeyWordManager->RunServices.MessageBoxes = runBoxes_.get();

  // Either way the executable extensions are taken from the settings just read.
  if (reread) Data->Load();
  else Data->ReadSettings();
  KeyWordManager->ExecutableExtensions = Data->ExecutableFileList;
  if (Edit1) Edit1->SetKeywordManager(KeyWordManager.get());

  ModeKeyWord.clear();
  TitleText = kLauncherTitle;

  // Only the z-order changes; SWP_NOACTIVATE keeps a reload from taking the focus.
  SetWindowPos(Handle(), Data->showtop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // The old picture goes first, tooltip and all; a new one is made only when showicon is on.
  DropIconImage();
  if (Data->showicon) {
    IconImage = std::make_unique<TQVIconImage>(Handle());
    if (Hints.Handle()) Hints.AddTool(IconImage->Handle(), [this] { return IconHint; });
    // The hand cursor is set on the picture's window class, so it shows over the icon.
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
    // Kept hidden while the layout is refitted around it, before SetIcon is asked for main.ico.
    ShowWindow(IconImage->Handle(), SW_HIDE);
    layout_->Refit();
    IconImage->SetIcon("%IconDir\\main.ico", 0);
  } else {
    // Without a picture the layout gets no room for one, and the status is drawn at once.
    layout_->Refit(0);
    UpdateStatus();
  }

  // Copies the icons the user folder lacks when the stored version is older; a first run never
  // does.
  if (!FirstRun && Data->version < kIconUpgradeVersion) UpgradeIconFolder();

  ApplyTray();

  if (Edit1) ApplyEditSettings();

  // Points to pixels: 9 pt on a 96 dpi screen gives -MulDiv(9, 96, 72) = -12, and the minus asks
  // CreateFontA for a character height rather than a cell height. A size of 0 or less falls back
  // to 9.
  const int size = Data->FontSize > 0 ? Data->FontSize : 9;
  HDC dc = GetDC(nullptr);
  const int height = -MulDiv(size, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  // font_ owns the font the box, the window and the status line draw with.
  font_.reset(CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                          CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, Data->Font.c_str()));
  if (Edit1) Edit1->SetFont(font_.get());
  SetFont(font_.get());
  ApplyHintFont();

  layout_->Arrange(IconImage ? IconImage->Handle() : nullptr);

  SetTranslucent(Data->TransParentMode == 1);

  RegisterHotKeys();

  if (Edit1) {
    Edit1->SetText("");
    Edit1->HidePopup();
  }
  ClearCurrentItem();
  UpdateStatus();  // the title on the empty box

  // Turned off and on again so the list's keys are registered anew after the reload.
  Data->HotKeyList.OnHotKey = [this](THotKeyItem&, const std::string& name, uint8_t) { HotKeyCommand(name); };
  Data->HotKeyList.SetActive(false);
  Data->HotKeyList.SetActive(true);

  // The working folder that SaveSettings stored is restored; an empty one leaves it as it is.
  if (!Data->CD.empty()) SetCurrentDirectoryA(Data->CD.c_str());

  // ShownStamp set to now opens the one-second guard that ApplicationEvents1Deactivate reads.
  // ColorIndex of -1 makes SetStateColor apply the colours even when the index did not change.
  ShownStamp = Now();
  ColorIndex = -1;
  SetStateColor(-1);
  DebugOut().Outdent().Write("TZMRTMain.Load:END").WriteLn();
}

// Starts the editor with the switches for settings and a new setup. A failed start is logged with
// its error code and gives false, which Load does not check.
bool TZMRTMain::StartFirstRunEditor() {
  DWORD error = 0;
  const std::string editor = FilePathsInstance().FilesDir + "\\QVEditor.exe";
  if (services_.StartProgram(editor, "/setting /new", error)) return true;
  DebugOut().Write("UZMRT.ShowNew.Error").WriteInt(static_cast<long long>(error)).WriteLn();
  return false;
}

// Copies each file of the program's icon folder into the user's icon folder unless an entry of
// that name is already there, so the user's own icons stay.
void TZMRTMain::UpgradeIconFolder() {
  const std::string from = FilePathsInstance().FilesDir + "\\Icons\\";
  const std::string to = UserDir + "\\Icons\\";
  core::ForEachFile(from + "*", [&](const WIN32_FIND_DATAA& found) {
    const std::string name = found.cFileName;
    if (PathExists(to + name)) return;
    ShellCopyFiles(Handle(), from + name, to + name);  // a failed copy is skipped
  });
}

// With UseTaskTray the application window is hidden and given the tool-window style, so no taskbar
// button is left, and the tray icon shows unless HideTaskIcon is set. Without it the application
// window is shown without activation and loses the tool-window style.
void TZMRTMain::ApplyTray() {
  HWND appWindow = ApplicationWindow();
  try {
    TrayIcon1->SetVisible(false);
    if (Data->UseTaskTray) {
      if (appWindow) {
        ShowWindow(appWindow, SW_HIDE);
        SetWindowLongPtrA(appWindow, GWL_EXSTYLE, GetWindowLongPtrA(appWindow, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
      }
      if (!Data->HideTaskIcon && !TrayIcon1->Visible()) {
        // The icon is loaded square, at the small-icon height the system reports.
        const int side = GetSystemMetrics(SM_CYSMICON);
        trayIconImage_.reset(static_cast<HICON>(
            LoadImageA(GetModuleHandleA(nullptr), "MAINICON", IMAGE_ICON, side, side, 0)));
        TrayIcon1->SetIcon(trayIconImage_.get());
        TrayIcon1->SetTipHelp("");
        TrayIcon1->SetVisible(true);
      }
    } else {
      if (appWindow) {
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

// SetActive(true) registers each key. A key that is set (key or modifiers non-zero) yet stays
// inactive failed to register, and the user is offered the settings page and tab at the same index
// in kPage and kTab.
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

// Ignored while starting; during a run it is queued and replayed by RunDeferred. With activate the
// foreground goes to the desktop first and then to the application window.
void TZMRTMain::ReLoad(bool activate) {
  if (Starting) return;
  if (DeferWhileRunning([this, activate] { ReLoad(activate); })) return;
  Load(true);
  if (activate) {
    ForceForegroundWindow(GetDesktopWindow());
    if (app_) ForceForegroundWindow(app_->Handle());
  }
}

// Ends the application's loop and lets the pending messages run before the window closes; closing
// is never refused.
void TZMRTMain::FormCloseQuery(bool& canClose) {
  if (app_) {
    app_->Terminate();
    app_->ProcessMessages();
  }
  canClose = true;
}

// Stops every input source before anything is freed: application events, copy data and drops.
// Closing then makes Load return early and RunDeferred stop, the parser goes, the store's cache is
// cleared, and tray errors are only logged.
void TZMRTMain::FormClose() {
  DebugOut().Write("TZMRTMain.FormClose").WriteLn();
  for (ui::TConnection* c : {&appActivate_, &appDeactivate_, &appIdle_, &appMinimize_, &appRestore_}) c->Disconnect();
  CopyData.reset();
  dropTarget_.reset();
  Closing = true;
  Parser.reset();
  if (Visible()) Hide();
  DropIconImage();
  if (Data && Data->UseTaskTray)
    if (app_) ShowWindow(app_->Handle(), SW_HIDE);
  if (KeyWordManager) KeyWordManager->ClearCache();
  try {
    if (TrayIcon1) TrayIcon1->SetVisible(false);
  } catch (...) {
    LogSwallowed("TZMRTMain.FormClose");
  }
}

// ---- Requests from the switch parser --------------------------------------

void TZMRTMain::CopyDataReceived(TEasyCopyDataHandler* handler, const std::string& text, HWND sender) {
  DebugOut().Write("TZMRTMain.CopyDataReceived dwData=").WriteInt(handler ? static_cast<long long>(handler->DataWord()) : 0).WriteLn().Indent();
  // An empty message is a plain call to come forward from a second start: the window takes the
  // focus and the parser gets no lines.
  if (!text.empty()) {
    TStringList lines;
    lines.SetText(text);
    DebugOut().WriteStrings(&lines);
    // Taken before the launcher reacts, so /CaretPos reads the caret of the window that was in
    // front.
    previousWindow_ = GetForegroundWindow();
    if (lines.IndexOf("/CaretPos") >= 0)
      previousCaret_ = GetPreviousWindowCaretPos(previousWindow_, ApplicationWindow(), services_.GuiThreadInfo);
    // The sender's handle goes along as a number so that SendResult can answer it.
    if (Parser) Parser->Parse(&lines, reinterpret_cast<uintptr_t>(sender));
  } else {
    ForuceFocus();
    if (Parser) Parser->Parse(nullptr, reinterpret_cast<uintptr_t>(sender));
  }
  DebugOut().Outdent().Write("TZMRTMain.CopyDataReceived:END").WriteLn();
}

// The parameters are the given text's lines followed by the box's line split on spaces with '"' as
// quote; the store runs command index with them.
void TZMRTMain::RunSysCommand(int index, const std::string& text) {
  TStringList params;
  if (!text.empty()) params.SetText(text);
  if (Edit1) params.AddStrings(SplitStringQuoted(Edit1->GetLineText(), " ", '"'));
  if (KeyWordManager) KeyWordManager->RunSystemCommand(index, &params);
}

// A first value naming an existing file merges that file into the settings; otherwise a non-blank
// first value is set as key with second as value. Load(false) then applies the settings without
// rereading the whole file.
void TZMRTMain::SetConfig(const std::string& first, const std::string& second) {
  if (!Data) return;
  // A missing key name would store a nameless line: nothing is written then.
  if (!first.empty() && fileio::FileExists(first)) Data->MergeFile(first);
  else if (!sjis::Trim(first).empty()) Data->SetValue(first, second);
  Load(false);
}

// With percent the window is placed by percentages relative to the window that was in front, if
// that still exists, else with no reference. Absolute coordinates of -1 keep the current left or
// top: (-1, 300) moves only vertically.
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
  // After any move the window is pulled back onto the desktop, and the place it ended at becomes
  // the layout's home left.
  KeepWindowOnDesktop(Handle());
  RECT now = {};
  GetWindowRect(Handle(), &now);
  layout_->SetHomeLeft(now.left);
}

double TZMRTMain::Now() const { return services_.Now(); }

// Null without an application object; message boxes and ShellStart then get null as owner.
HWND TZMRTMain::ApplicationWindow() const { return app_ ? app_->Handle() : nullptr; }

// ==== Execution road and editor requests ===================================

void TZMRTMain::ShellOpen(const std::string& verb, const std::string& file, const std::string& params,
                          const std::string& dir, int show) {
  services_.ShellOpen(Handle(), verb, file, params, dir, show);
}

namespace {

// Runs the window's editor starts through the window's plain shell start.
class TWindowEditorStarter : public editor_requests::IEditorStarter {
 public:
  // Wraps a function so the editor-request code can start the editor through the window's
  // ShellOpen service.
  explicit TWindowEditorStarter(std::function<void(const editor_requests::TEditorStart&)> start)
      : start_(std::move(start)) {}
  void Start(const editor_requests::TEditorStart& s) override { start_(s); }

 private:
  std::function<void(const editor_requests::TEditorStart&)> start_;
};

bool EndsWithSlash(const std::string& text) { return sjis::EndsWithChar(text, '/'); }

// Only called after EndsWithSlash, so the last byte is a whole "/".
std::string WithoutLastChar(const std::string& text) {
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

// The text up to the first CR or LF, or the whole text if there is none: the first path of a
// dropped list.
std::string FirstLine(const std::string& text) {
  const size_t end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

// Counted through TStringList, so "a\r\nb" gives 2.
int LineCount(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  return lines.Count();
}

// The file name without folder and extension.
std::string BareFileName(const std::string& path) {
  // "C:\Tools\calc.exe" gives "calc".
  return sjis::ChangeFileExt(sjis::ExtractFileName(path), "");
}

}  // namespace

// An item the window owns, set by a run by name, comes before the keyword the box parsed.
TKeyWordX* TZMRTMain::CurrentItem() const {
  if (ownedItem_) return ownedItem_.get();
  return Edit1 ? Edit1->CurrentKeyword() : nullptr;
}

// Passing null also drops the box's keyword, so nothing is current afterwards.
void TZMRTMain::SetCurrentItem(std::unique_ptr<TKeyWordX> item) {
  ownedItem_ = std::move(item);
  if (!ownedItem_ && Edit1) Edit1->DropCurrentKeyword();
}

// Load calls this before the old keyword store is freed, so neither source still points into it.
void TZMRTMain::ClearCurrentItem() {
  ownedItem_.reset();
  if (Edit1) Edit1->DropCurrentKeyword();
}

// Moves ownership to the caller: the window's own item if there is one, else the box parser's
// current one. Afterwards CurrentItem no longer finds it.
std::unique_ptr<TKeyWordX> TZMRTMain::TakeCurrentItem() {
  if (ownedItem_) return std::move(ownedItem_);
  return Edit1 ? Edit1->Parser().TakeCurrent() : nullptr;
}

// Runs queued actions in order, each taken off before it is called so it can queue itself again.
// The loop stops as soon as one starts a new run or the window closes, and the rest waits for the
// next call.
void TZMRTMain::RunDeferred() {
  while (!deferred_.empty() && !Running && !Closing) {
    std::function<void()> next = std::move(deferred_.front());
    deferred_.erase(deferred_.begin());
    next();
  }
}

// False when no run is going, so the caller acts at once; otherwise the action is queued and true
// tells the caller to stop there.
bool TZMRTMain::DeferWhileRunning(std::function<void()> action) {
  if (!Running) return false;
  deferred_.push_back(std::move(action));
  return true;
}

void TZMRTMain::ExecuteActionExecute() { Execute(true, false); }

// throughAction is true for Enter, the menu and the icon, and a mode keyword then runs instead of
// the box. forced runs even without a matching keyword, as the *ForceExe hotkey does.
void TZMRTMain::Execute(bool throughAction, bool forced) {
  // -1 ends the guard ShownStamp holds after a focus, so deactivation may hide the window again.
  ShownStamp = -1;
  DebugOut().Write("UZMRT.Execute:Start").WriteLn().Indent();
  auto end = [] { DebugOut().Outdent().Write("UZMRT.Execute:END").WriteLn(); };
  if (!Edit1 || !KeyWordManager || Running) {
    end();
    return;
  }
  // The name is copied because the run can reach SetMode("") through ShowEditor, which clears
  // ModeKeyWord while the name is still in use.
  if (throughAction && !ModeKeyWord.empty()) {
    const std::string mode = ModeKeyWord;
    ExecuteByKeyword(mode);
    SetMode("");
    end();
    return;
  }
  // What the box shows is what runs: a text changed without a refresh (the
  // window hidden, a switch) is parsed here.
  if (!ownedItem_) Edit1->FollowLine();
  // Runs when a keyword matched, when forced, or when AlwaysForce lets any text run; RunDeferred
  // then replays what queued during the run.
  if (CurrentItem() || forced || Data->AlwaysForce) {
    RunCurrentItem();
    end();
    RunDeferred();
    return;
  }

  // Otherwise the text becomes an editor request: "tools/" with an existing "tools" switches the
  // editor to that group, and a valid new name with RegistByEnter opens a new entry of type -1.
  SetStateColor(3);
  const std::string text = Edit1->Text();
  auto request = std::make_unique<TStringIni>();
  if (EndsWithSlash(text) && KeyWordManager->Exists(WithoutLastChar(text))) {
    request->WriteString("Action", "ChangeToGroup");
    request->WriteString("Keyword", WithoutLastChar(text));
  } else if (KeyWordManager->IsValidPath(text) && Data->RegistByEnter) {
    request->WriteString("Action", "New");
    request->WriteString("KeyWord", text);
    request->WriteInteger("Type", -1);
  } else if (!text.empty()) {
    // Any other non-empty text is refused with a beep and colour set 2 for a valid but unknown
    // name, 1 for an invalid one. An empty box falls through and opens the editor with an empty
    // request.
    services_.Beep();
    SetStateColor(KeyWordManager->IsValidPath(text) ? 2 : 1);
    end();
    return;
  }
  ShowEditor(std::move(request));
  SetStateColor(-1);
  end();
}

// Runs the current item or, without one, hands the box text to the shell. Running is set for the
// whole first block, so Execute refuses a second Enter and requests queue; the scope guards clear
// it and restore the box's list and completion switches even when something throws.
void TZMRTMain::RunCurrentItem() {
  SetStateColor(3);
  int type = 0;
  std::string before;
  {
    // Whatever escapes below, the next Enter is not refused and the box's
    // switches are the settings' again.
    Running = true;
    auto stopRunning = core::ScopeExit([this] { Running = false; });
    auto restoreSwitches = core::ScopeExit([this] {
      Edit1->UseList = Data->UseList;
      Edit1->AutoComplete = Data->UseAutoComplete;
    });
    try {
      // Completes the box text before the item is taken; a failure is logged and the run goes on.
      Edit1->DoComplete();
    } catch (...) {
      LogSwallowed("UZMRT.Execute:DoComplete");
    }
    if (Parser) Parser->ClearParams();
    // The run owns its item: typing or a switch handled while it waits cannot
    // free it under the run.
    std::unique_ptr<TKeyWordX> running = TakeCurrentItem();
    if (running) {
      try {
        const std::string line = Edit1->GetLineText();
        // The item runs with the box as its parser and the RunCommand.ini path of the user folder.
        running->Parser = Edit1.get();
        running->RunFile = UserDir + "\\RunCommand.ini";
        // Kept for the hide decision after the item is freed.
        type = running->GetType();
        if (Data->UpPriority) {
          // Raises the item's priority by rate or by count, as UpPriorityByRate chooses.
          if (Data->UpPriorityByRate) Edit1->UpPriorityByPer(Data->UpPriorityCount);
          else Edit1->UpPriority(Data->UpPriorityCount);
        }
        Edit1->HidePopup();
        // Lets the hidden list's window really go before the run starts.
        if (app_) app_->ProcessMessages();
        // The box text before the run, compared afterwards to tell whether the run changed it.
        before = Edit1->Text();
        {
          // List and completion stay off during the run, so text the run puts in the box opens no
          // list.
          Edit1->UseList = false;
          Edit1->AutoComplete = false;
          auto restore = core::ScopeExit([this] {
            Edit1->UseList = Data->UseList;
            Edit1->AutoComplete = Data->UseAutoComplete;
          });
          running->RunCommand();
        }
        Edit1->HidePopup();
        // History gets the line as it was before the run; then the store is saved.
        if (Data->UseHistory) Edit1->AddHistoryLine(line);
        KeyWordManager->Save();
      } catch (...) {
        // A failing run still hides and resets the box below.
        LogSwallowed("UZMRT.Execute:RunCommand");
      }
    } else {
      std::string text = Edit1->Text();
      // A leading '!' is dropped: "!notepad" is opened as "notepad".
      if (sjis::StartsWithChar(text, '!')) text.erase(0, 1);
      ShellRun(text);
      SetStateColor(-1);
    }
    // The item is freed only after everything that used it, and the box's keyword is cleared with
    // it.
    ClearCurrentItem();
    running.reset();
    // Hides after a run unless the parser still has text waiting, HideWhenRun is off or the window
    // is hidden already; type 2 items also need HideWhenSysRun.
    if (Parser && Parser->PendingText().empty() && Data->HideWhenRun && !Hidden &&
        (Data->HideWhenSysRun || type != 2))
      ShowHideActionExecute();
  }
  {
    // Runs after Running is false, so UpdateStatus, which returns during a run, draws the status
    // again.
    Edit1->UseList = false;
    Edit1->AutoComplete = false;
    auto restoreSwitches = core::ScopeExit([this] {
      Edit1->UseList = Data->UseList;
      Edit1->AutoComplete = Data->UseAutoComplete;
    });
    Edit1->SetKeywordManager(KeyWordManager.get());
    const std::string now = Edit1->Text();
    // A changed or empty box is parsed again; an unchanged one is cleared, so "calc" still there
    // after running calc empties the box.
    if (now.empty() || now != before) Edit1->KeywordChange();
    else Edit1->SetText("");
    UpdateStatus();
  }
  // A switch seen during the run asks for the box to be parsed once more.
  if (Parser && Parser->ParseFlag()) ParseInput();
}

// Looks the name up with its ID forms decoded, fills the box from the found item and makes the
// window own it, then runs it through Execute. An unknown name shows a message box instead.
void TZMRTMain::ExecuteByKeyword(const std::string& name) {
  if (!KeyWordManager || !Edit1) return;
  std::unique_ptr<TKeyWordX> found = KeyWordManager->FindKeyWord(KeyWordManager->DecodeKeyWordIDs(name));
  if (!found) {
    ui::ShowMessageBox(app_ ? app_->Handle() : Handle(), "該当するキーワードがありません  " + name, kLauncherTitle, MB_OK);
    return;
  }
  Edit1->ParseByKeyword(found.get(), Edit1->CompletedText(), false);
  SetCurrentItem(std::move(found));
  DebugOut().Write("UZMRT.ExecuteByKeyword").WriteLn().Indent();
  {
    // A run by name raises nothing; the setting is back even when the run throws.
    const bool up = Data->UpPriority;
    Data->UpPriority = false;
    auto restore = core::ScopeExit([this, up] { Data->UpPriority = up; });
    Execute(false, false);
  }
  DebugOut().Outdent().Write("UZMRT.ExecuteByKeyword:END").WriteLn();
}

// Three names starting with '*' are built-in actions, compared without case; any other name runs
// as a keyword.
void TZMRTMain::HotKeyCommand(const std::string& name) {
  if (!Edit1) return;
  if (sjis::EqualsIgnoreCase(name, "*DeleteRightToken")) Edit1->DeleteWordRight();
  else if (sjis::EqualsIgnoreCase(name, "*DeleteLeftToken")) Edit1->DeleteWordLeft();
  else if (sjis::EqualsIgnoreCase(name, "*ForceExe")) Execute(false, true);
  else ExecuteByKeyword(name);
}

// A name that decodes to an existing keyword becomes the mode: colour set 2, the title "Mode:"
// plus the name, and Enter runs it. Anything else, the empty name included, ends the mode, and the
// status is redrawn only if a mode was set.
void TZMRTMain::SetMode(const std::string& name) {
  if (!name.empty() && KeyWordManager && KeyWordManager->Exists(KeyWordManager->DecodeKeyWordIDs(name))) {
    ModeKeyWord = name;
    ModeColor = 2;
    SetStateColor(2);
    TitleText = "Mode:" + name;
    UpdateStatus();
    return;
  }
  ModeColor = 0;
  SetStateColor(0);
  TitleText = kLauncherTitle;
  if (!ModeKeyWord.empty()) {
    ModeKeyWord.clear();
    UpdateStatus();
  }
}

// True when the value resolves to an existing file or folder, a web address, or a text starting
// with mailto:; an empty resolution is false.
bool TZMRTMain::IsRegistrableTarget(const std::string& value) {
  if (!KeyWordManager) return false;
  const std::string path = ResolveKeyWordPath(value, *KeyWordManager);
  if (path.empty()) return false;
  return fileio::FileExists(path) || fileio::DirectoryExists(path) || IsWebAddress(path) ||
         sjis::StartsWithIgnoreCase(path, "mailto:");
}

// The index comes from CommandIndex, -1 when missing, and the parameters from %1 and %2; unknown
// indexes do nothing.
void TZMRTMain::ExecuteSysCommand(std::unique_ptr<TStringIni> request) {
  if (!request) return;
  const int index = request->ReadInteger("CommandIndex", -1);
  const std::string p1 = request->ReadString("%1", ""), p2 = request->ReadString("%2", "");
  DebugOut().Write("TZMRTMain.ExecuteSysCommand ").WriteInt(index).WriteLn();
  // Builds a request from the key and value pairs and shows it in the editor.
  auto editor = [this](std::initializer_list<std::pair<const char*, std::string>> keys) {
    auto r = std::make_unique<TStringIni>();
    for (const auto& [key, value] : keys) r->WriteString(key, value);
    ShowEditor(std::move(r));
  };
  switch (index) {
    case 0:
      // Closing frees what the caller may still be using: post it.
      PostMessageA(Handle(), WM_CLOSE, 0, 0);
      break;
    case 1: editor({{"Action", "Edit"}, {"KeyWord", p1}}); break;
    case 2: SettingActionExecute(); break;
    // A new entry: a registrable parameter becomes the Command with Type 0, otherwise the KeyWord,
    // and %2 names the keyword only if %1 did not. %1 "memo" with %2 an existing file gives
    // KeyWord memo, that file as Command, and Type 0.
    case 3: {
      auto r = std::make_unique<TStringIni>();
      r->WriteString("Action", "New");
      r->WriteInteger("Type", -1);
      // A parameter counts when it is non-empty or present as a key even with an empty value.
      if (!p1.empty() || request->ValueExists("%1")) {
        if (IsRegistrableTarget(p1)) {
          r->WriteInteger("Type", 0);
          r->WriteString("Command", p1);
        } else {
          r->WriteString("KeyWord", p1);
        }
      }
      if (!p2.empty() || request->ValueExists("%2")) {
        if (IsRegistrableTarget(p2)) {
          r->WriteInteger("Type", 0);
          r->WriteString("Command", p2);
        } else if (!r->ValueExists("KeyWord")) {
          r->WriteString("KeyWord", p2);
        }
      }
      ShowEditor(std::move(r));
      break;
    }
    case 4: {
      auto r = std::make_unique<TStringIni>();
      r->WriteString("Action", "Delete");
      // The keyword to delete is passed only while the box holds text.
      if (Edit1 && !Edit1->Text().empty()) r->WriteString("Keyword", p1);
      ShowEditor(std::move(r));
      break;
    }
    case 5: VersionActionExecute(); break;
    case 6: {
      std::string folder = p1;
      // A file stands for its folder, which gets a trailing delimiter before it becomes the
      // current folder.
      if (fileio::FileExists(folder)) folder = sjis::ExtractFilePath(folder);
      folder = sjis::IncludeTrailingPathDelimiter(folder);
      SetCurrentDirectoryA(folder.c_str());
      break;
    }
    case 7: editor({{"Action", "RegistActive"}, {"KeyWord", p1}}); break;
    case 8: editor({{"Action", "Select"}, {"KeyWord", p1}}); break;
    case 9: ShellOpen("", FilePathsInstance().MainDir, "", "", SW_SHOWNORMAL); break;
    case 10: ShellOpen("", UserDir, "", "", SW_SHOWNORMAL); break;
    case 11: {
      // The whole parameter text is split on spaces with '"' as quote and parsed as switch lines
      // with sender 0.
      const TStringList lines = SplitStringQuoted(request->ReadString("%*", ""), " ", '"');
      if (Parser) Parser->Parse(&lines, 0);
      break;
    }
    default: break;
  }
}

void TZMRTMain::ShellRun(const std::string& text) { ShellOpen("", text, "", "", SW_SHOWDEFAULT); }

// ---- Editor requests ----

editor_requests::IEditorStarter& TZMRTMain::EditorStarter() {
  // Made on first use and kept; each start goes through the ShellOpen service with the request's
  // own owner, verb, file, folder and show mode.
  if (!editorStarter_)
    editorStarter_ = std::make_unique<TWindowEditorStarter>([this](const editor_requests::TEditorStart& s) {
      services_.ShellOpen(s.Owner, s.Verb, s.File, s.Params, s.Directory, s.Show);
    });
  return *editorStarter_;
}

// Leaves any mode, empties the box with the list off so no list pops up, shows a wait cursor while
// the request goes out, and hides after it when HideWhenSetting is on. request may be null, as
// OpenEditor passes.
void TZMRTMain::ShowEditor(std::unique_ptr<TStringIni> request) {
  SetMode("");
  SetStateColor(3);
  if (Edit1) {
    Edit1->UseList = false;
    Edit1->SetText("");
    Edit1->HidePopup();
    Edit1->UseList = Data->UseList;
  }
  UpdateStatus();
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  editor_requests::TEditorFolders folders{FilePathsInstance().MainDir, FilePathsInstance().FilesDir, UserDir};
  try {
    editor_requests::SendRequest(Handle(), std::move(request), KeyWordManager.get(), folders, EditorStarter());
  } catch (...) {
    LogSwallowed("TZMRTMain.ShowEditor");
    // A failed start is not reported.
  }
  SetCursor(previous);
  if (Data->HideWhenSetting && !Hidden) ShowHideActionExecute();
  SetStateColor(-1);
}

void TZMRTMain::OpenEditor() { ShowEditor(nullptr); }

// Starts the editor on a page and tab: page P and tab 3 give "/setting /SelectedNode=P
// /TabIndex=3". Hidden is set false so the toggle that follows always hides the window.
void TZMRTMain::ShowSettingPage(const std::string& page, int tabIndex) {
  DWORD error = 0;
  const std::string editor = FilePathsInstance().FilesDir + "\\QVEditor.exe";
  const std::string params = "/setting /SelectedNode=" + page + " /TabIndex=" + std::to_string(tabIndex);
  if (!services_.StartProgram(editor, params, error))
    DebugOut().Write("UZMRT.ShowSettingPage.ShellExecuteError").WriteInt(static_cast<long long>(error)).WriteLn();
  Hidden = false;
  ShowHideActionExecute();
}

// Hides after the start only when HideWhenSetting is on and the window is shown.
void TZMRTMain::StartEditorWith(const std::string& switches) {
  editor_requests::StartEditorSwitch(Handle(), switches, FilePathsInstance().FilesDir, EditorStarter());
  if (Data->HideWhenSetting && !Hidden) ShowHideActionExecute();
}

void TZMRTMain::SettingActionExecute() { StartEditorWith("/setting"); }

void TZMRTMain::VersionActionExecute() { StartEditorWith("/version"); }

// A type 3 item is handled as if its command had been dropped; any other current item opens in the
// editor for editing. Without one, an empty box opens the editor, an invalid name beeps, and a
// valid one starts a new entry.
void TZMRTMain::EditCurrentKeywordActionExecute() {
  if (!Edit1 || !KeyWordManager) return;
  SetStateColor(3);
  if (CurrentItem() && CurrentItem()->GetType() == 3) {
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
      r->WriteInteger("Type", -1);
      ShowEditor(std::move(r));
    }
  }
  SetStateColor(-1);
}

// Fills a new-entry request: a free valid box name becomes the Keyword. A type 3 item gives its
// command and, for an existing path, its bare name ("C:\Tools\Calc\" gives "Calc"); type 5 gives
// its keyword, type 0 its command and name.
void TZMRTMain::NewExActionExecute() {
  if (!Edit1 || !KeyWordManager) return;
  auto r = std::make_unique<TStringIni>();
  r->WriteString("Action", "New");
  const std::string text = Edit1->Text();
  if (!text.empty() && !CurrentItem()) {
    if (KeyWordManager->IsValidPath(text)) r->WriteString("Keyword", text);
  } else if (CurrentItem()) {
    const int type = CurrentItem()->GetType();
    if (type == 3) {
      const std::string command = CurrentItem()->GetCommand();
      r->WriteString("Command", command);
      if (fileio::FileExists(command) || fileio::DirectoryExists(command))
        r->WriteString("Keyword", BareFileName(sjis::ExcludeTrailingPathDelimiter(command)));
    } else if (type == 5) {
      r->WriteString("Keyword", CurrentItem()->GetKeyWord());
    } else if (type == 0) {
      r->WriteString("Command", CurrentItem()->GetCommand());
      r->WriteString("Keyword", CurrentItem()->Name);
    }
  }
  r->WriteInteger("Type", -1);
  ShowEditor(std::move(r));
}

void TZMRTMain::deleteActionExecute() {
  if (!CurrentItem()) return;
  SetStateColor(3);
  auto r = std::make_unique<TStringIni>();
  r->WriteString("Action", "Delete");
  r->WriteString("Keyword", CurrentItem()->GetKeyWord());
  ShowEditor(std::move(r));
  SetStateColor(-1);
}

void TZMRTMain::RegistActiveRequest() {
  auto r = std::make_unique<TStringIni>();
  r->WriteString("Action", "RegistActive");
  ShowEditor(std::move(r));
}

// The first dropped line decides. If it is no file, folder or web address, the text becomes
// Command and Comment of a new entry. Otherwise a free valid box name with one dropped line names
// the entry, a group item (type 5) gives group/name, a type 0 item runs with the drop appended,
// and else only the Command is filled.
void TZMRTMain::TargetDrop(TCustomDropTarget*, const std::string& text) {
  if (!Edit1 || !KeyWordManager) return;
  std::string head = FirstLine(text);
  auto r = std::make_unique<TStringIni>();
  r->WriteString("Action", "New");
  if (!(fileio::FileExists(head) || fileio::DirectoryExists(head)) && !IsWebAddress(head)) {
    r->WriteString("Command", text);
    r->WriteString("Comment", text);
    ShowEditor(std::move(r));
    return;
  }
  r->WriteString("Command", text);
  // Without its trailing delimiter, so the bare name of a folder is its last part: "C:\Docs\"
  // gives "Docs".
  head = sjis::ExcludeTrailingPathDelimiter(head);
  const std::string input = Edit1->Text();
  if (KeyWordManager->IsValidPath(input) && !CurrentItem() && !input.empty() && LineCount(text) <= 1) {
    // A trailing '/' of the box name is dropped: "tools/" gives "tools".
    r->WriteString("KeyWord", EndsWithSlash(input) ? WithoutLastChar(input) : input);
    ShowEditor(std::move(r));
    return;
  }
  if (CurrentItem() && CurrentItem()->GetType() == 5) {
    r->WriteString("KeyWord", CurrentItem()->GetKeyWord() + "/" +
                                  TKeyWordManager::ReplaceInvalidChars(BareFileName(head)));
    ShowEditor(std::move(r));
    return;
  }
  if (CurrentItem() && CurrentItem()->GetType() == 0) {
    // Run the shown keyword with the dropped item as its parameter.
    std::unique_ptr<TKeyWordX> item = Edit1->Parser().Parse(input + " " + text);
    // Parsed from the box line, a space and the dropped text; a null result runs nothing, but the
    // box is still cleared.
    if (item) {
      item->Parser = Edit1.get();
      item->RunFile = UserDir + "\\RunCommand.ini";
      try {
        item->RunCommand();
      } catch (...) {
        LogSwallowed("TZMRTMain.TargetDrop");
      }
    }
    ClearCurrentItem();
    Edit1->SetText("");
    if (Data->HideWhenRun) ShowHideActionExecute();
    return;
  }
  ShowEditor(std::move(r));
}

// With a free valid name in the box, the address, its title as comment and that name make a new
// entry; otherwise the address is handled like a dropped text.
void TZMRTMain::TargetDropURL(const std::string& address, const std::string& title) {
  if (!Edit1 || !KeyWordManager) return;
  const std::string input = Edit1->Text();
  if (KeyWordManager->IsValidPath(input) && !CurrentItem()) {
    auto r = std::make_unique<TStringIni>();
    r->WriteString("Action", "New");
    r->WriteString("Command", address);
    r->WriteString("Comment", title);
    r->WriteString("KeyWord", input);
    ShowEditor(std::move(r));
    return;
  }
  TargetDrop(nullptr, address);
}

// A window dragged onto the icon: its program, unless empty or the launcher itself, becomes the
// Command and its caption the Comment. The keyword is a free valid box name, a group item's
// keyword plus the bare file name, the bare name, or for a type 0 item that item, which then opens
// for editing.
void TZMRTMain::IconImageTargetDrop(const std::string& program, const std::string& caption) {
  if (!Edit1 || !KeyWordManager) return;
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  // A drop of the launcher's own window only redraws the status that the drag changed.
  if (program.empty() || sjis::EqualsIgnoreCase(program, self)) {
    UpdateStatus();
    return;
  }
  auto r = std::make_unique<TStringIni>();
  r->WriteString("Action", "New");
  r->WriteString("Command", program);
  const std::string named = sjis::ExcludeTrailingPathDelimiter(program);
  const std::string file = TKeyWordManager::ReplaceInvalidChars(BareFileName(named));
  const std::string input = Edit1->Text();
  if (!input.empty() && KeyWordManager->IsValidPath(input) && !CurrentItem()) {
    r->WriteString("KeyWord", input);
  } else if (CurrentItem() && CurrentItem()->GetType() == 5) {
    r->WriteString("KeyWord", CurrentItem()->GetKeyWord() + "/" + file);
  } else if (!CurrentItem() || CurrentItem()->GetType() != 0) {
    r->WriteString("KeyWord", BareFileName(named));
  } else {
    r->WriteString("KeyWord", CurrentItem()->GetKeyWord());
    r->WriteString("Action", "Edit");
  }
  r->WriteString("Comment", caption);
  ShowEditor(std::move(r));
}

// ---- What the switch parser drives ----

void TZMRTMain::RunCommand(const std::string& name) {
  // Runs an existing keyword by name for a switch, with HideWhenRun off for that run; during a run
  // it is queued. An unknown name does nothing.
  if (DeferWhileRunning([this, name] { RunCommand(name); })) return;
  if (!KeyWordManager || !Edit1) return;
  std::unique_ptr<TKeyWordX> found = KeyWordManager->FindKeyWord(name);
  if (!found) return;
  Edit1->ParseByKeyword(found.get(), Edit1->CompletedText(), false);
  SetCurrentItem(std::move(found));
  const bool hide = Data->HideWhenRun;
  Data->HideWhenRun = false;
  auto restore = core::ScopeExit([this, hide] { Data->HideWhenRun = hide; });
  ExecuteActionExecute();
}

// Shows the window, then puts the text in with list and completion off and the caret after its
// last character, counted in characters: "あa" puts it at 2, not 3. recomplete parses the box
// afterwards.
void TZMRTMain::PasteText(const std::string& text, bool recomplete) {
  if (DeferWhileRunning([this, text, recomplete] { PasteText(text, recomplete); })) return;
  if (!Edit1) return;
  ShowOrHide(true);
  if (!text.empty()) {
    const bool list = Edit1->UseList, complete = Edit1->AutoComplete;
    Edit1->UseList = false;
    Edit1->AutoComplete = false;
    Edit1->SetText(text);
    Edit1->SetRedraw(true);
    Edit1->Invalidate();
    const int length = static_cast<int>(sjis::CharCount(text));
    Edit1->SetSel(length, 0);
    Edit1->UseList = list;
    Edit1->AutoComplete = complete;
  } else {
    Edit1->SetText("");
  }
  if (recomplete) ParseInput();
}

void TZMRTMain::DropFiles(const std::string& text) { TargetDrop(nullptr, text); }

void TZMRTMain::SetSelStart(int n) {
  if (!Edit1) return;
  // The list is hidden only when the start really moves.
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

// ==== Window behaviour =====================================================

namespace {

// One second in days, 1000 ms over the 86400000 ms of a day; the idle handler drops a ShownStamp
// older than this.
constexpr double kGuardDays = 1000.0 / 86400000.0;

// Translucency exists from Windows 2000 on; the function is looked up so the
// program still starts where it is missing.
bool TranslucencyAvailable() { return IsNT() && LOBYTE(LOWORD(GetVersion())) >= 5; }

using TSetLayered = BOOL(WINAPI*)(HWND, COLORREF, BYTE, DWORD);
// Looked up once and kept in a static; null where user32 lacks the function, which SetTranslucent
// checks.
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

// On, where available, adds the layered style if missing and applies TransParentValue as alpha, 0
// clear up to 255 opaque; off removes the layered style. Without a handle nothing changes.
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

// The system input method is made on first use unless a service supplied one.
IInputMethod& TZMRTMain::InputMethod() {
  if (!services_.InputMethod) services_.InputMethod = CreateSystemInputMethod();
  return *services_.InputMethod;
}

// False without a box window; otherwise the box takes the focus before the input method is asked.
bool TZMRTMain::IsImeOpen() {
  if (!Edit1 || !Edit1->Handle()) return false;
  Edit1->Focus();
  return InputMethod().IsOpen(reinterpret_cast<std::uintptr_t>(Edit1->Handle()));
}

// The list is off while the text is emptied so clearing opens no list; then it takes the setting
// again.
void TZMRTMain::ClearInput() {
  Edit1->HidePopup();
  Edit1->UseList = false;
  Edit1->SetText("");
  Edit1->UseList = Data->UseList;
}

// Toggles on Hidden. It shows, restores the application and closes the input method when OffIME is
// set; or it hides, minimises the application unless the tray is used, and with endWhenHide closes
// the program except while starting. The box is emptied either way.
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

// Sets Hidden to the wanted state so the toggle goes the right way: show true makes Hidden true,
// which the toggle then turns into showing.
void TZMRTMain::ShowOrHide(bool show) {
  Hidden = show;
  ShowHideActionExecute();
}

// Brings window forward, and for the launcher or application window shows, restores and focuses
// the launcher. ShownStamp marks the moment, so a deactivation within a second does not hide it,
// and focusing_ keeps deactivation from drawing the inactive look meanwhile.
void TZMRTMain::ForuceFocus(HWND window, bool mouseJump, bool pump) {
  ShownStamp = Now();
  focusing_ = true;
  // Translucency is dropped on focus unless mode 1 keeps it on at all times.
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
    // With pump, focusing_ is off while messages run and during the pause, so a deactivation
    // handled then acts as usual.
    if (pump) {
      focusing_ = false;
      if (app_) app_->ProcessMessages();
      Sleep(100);
      focusing_ = true;
    }
  }
  DebugOut().Write("UZMRT.ForuceFocus").WriteLn();
  ForceForegroundWindow(window);
  // The mouse jumps 10 pixels in from the top right corner, only when the window's left and top
  // are both positive: a window at (200, 100, 600, 140) puts the cursor at (590, 110).
  if (mouseJump) {
    RECT r = {};
    GetWindowRect(window, &r);
    if (r.left > 0 && r.top > 0) SetCursorPos(r.right - 10, r.top + 10);
  }
  focusing_ = false;
}

void TZMRTMain::ForuceFocus() { ForuceFocus(ApplicationWindow(), Data->MouseFocus, false); }

// As ForuceFocus() above, but pumping messages between the two foreground calls.
void TZMRTMain::ActivateWindow() { ForuceFocus(ApplicationWindow(), Data->MouseFocus, true); }

void TZMRTMain::ExitActionExecute() { PostMessageA(Handle(), WM_CLOSE, 0, 0); }

// The capture key (1) asks the editor to register the active window. The call key (0) hides the
// window when it is already in front and hideWhenReActivate is set; otherwise it shows a hidden
// window and brings it forward.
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

// An empty box starts its limited completion; ColorIndex of -1 makes SetStateColor apply the
// colours even if the index matches.
void TZMRTMain::ApplicationEvents1Activate() {
  DebugOut().Write("TZMRTMain.ApplicationEvents1Activate").WriteLn();
  if (Edit1 && Edit1->Text().empty()) Edit1->ActivateLimitComplete();
  menuFromIcon_ = false;
  if (!(Data->TransParentMode == 1 && TranslucencyAvailable())) SetTranslucent(false);
  if (Data->OffIME && Edit1) InputMethod().SetOpen(reinterpret_cast<std::uintptr_t>(Edit1->Handle()), false);
  ColorIndex = -1;
  SetStateColor(-1);
  DebugOut().Write("TZMRTMain.ApplicationEvents1Activate:END").WriteLn();
}

// Forgets the previous window and leaves a mode unless starting. It hides when no focus guard runs
// (ShownStamp -1), hideWhenDeActivate is on and either editing may hide or the box is empty. The
// settings are saved on each deactivation.
void TZMRTMain::ApplicationEvents1Deactivate() {
  previousWindow_ = nullptr;
  if (!Starting) SetMode("");
  if (ShownStamp == -1 && Data->hideWhenDeActivate && !Hidden &&
      (Data->hideWhenEditting || (Edit1 && Edit1->Text().empty())))
    ShowHideActionExecute();
  // While ForuceFocus runs, the inactive look and translucency are left alone.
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

// Each idle call expires the focus guard after a second and ends the start-up state. A changed
// status is fitted and drawn once, and done set to false asks for one more idle call.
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

// A minimised application counts as hidden; with endWhenHide it closes unless closing or starting.
void TZMRTMain::ApplicationEvents1Minimize() {
  Hidden = true;
  if (Data->UseTaskTray) ShowWindow(ApplicationWindow(), SW_HIDE);
  if (Data->endWhenHide && !Closing && !Starting) Close();
}

// Shows through the toggle if hidden, then forces the shown state and runs the activation steps.
void TZMRTMain::ApplicationEvents1Restore() {
  if (Hidden) ShowHideActionExecute();
  Hidden = false;
  Show();
  ShowWindow(Handle(), SW_SHOW);
  ApplicationEvents1Activate();
}

// With ForceFocus and no hide at start the window takes the foreground on each show, errors only
// logged; the application window stays hidden while the tray is used.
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

// HideCursor hides the pointer while typing until the next move clears it. Delete with the
// selection ending at the text's end removes the box text from history: "calc" found at index 4
// removes entry 4. Escape closes the list, else clears the box, else leaves the mode, else hides.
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

// Clears menuFromIcon_, so the next icon click is not swallowed.
void TZMRTMain::Edit1KeyPress(char& key) {
  menuFromIcon_ = false;
  if (key == '\r' || key == '\n' || key == '\x1b') key = 0;  // the box would beep
}

// Closes the list and, for a left press, hands the drag to the system: within 2 pixels of a side
// edge it sizes that side, elsewhere it moves the window. downPoint_ is first set to the screen
// place of client point (-1, -1), and to the press only when no list was open.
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
  // The system command runs its own move or size loop and returns when it ends; the button-up sent
  // afterwards reaches the mouse-up handler.
  SendMessageA(Handle(), WM_SYSCOMMAND, command, 0);
  SendMessageA(Handle(), WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Ignored during a drag. Right opens the menu; one click after the menu came from the icon is
// swallowed; a left click on the icon runs, through the hook if set; a release on the press point
// parses the box again; else the window was moved and its left becomes home.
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

// The cursor flags change only when both coordinates moved. Within 2 pixels of the left edge or 10
// of the right edge the sizing cursor is chosen: with a client 300 wide, cx 292 gives it. Such a
// move also shows the pointer again.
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

// Timed completion and timed run act only with a current item, the application active, a complete
// level other than -1 and no open input method.
bool TZMRTMain::LimitTestPasses() {
  return CurrentItem() && app_ && app_->Active() && Edit1 && Edit1->getCompleteLevel() != -1 && !IsImeOpen();
}

// Outside a run the owned item is dropped so the typed keyword counts again, and drawnStatusText_
// is set so the idle pass does not draw the same text twice.
void TZMRTMain::TypedKeywordChanged() {
  if (!Edit1) return;
  if (!Running) ownedItem_.reset();  // the box's keyword is current again
  UpdateStatus();
  AdjustWidth();
  // Drawn and fitted to already: the idle pass has nothing left to do for it.
  if (!Running && Data) drawnStatusText_ = StatusText;
  if (IconImage) IconImage->Refresh();
}

// Stops both timers, then rearms them if the tests pass. Completion waits when a list row is
// chosen, the one-match setting allows the level, and the completed text ends in a real '\' or
// '/'; "表" ends in the byte 0x5C as a trail byte and does not count. The run timer waits
// LimitExe_time.
void TZMRTMain::KeywordChanged() {
  if (!Edit1) return;
  TypedKeywordChanged();
  if (completeTimer_) completeTimer_->SetEnabled(false);
  if (exeTimer_) exeTimer_->SetEnabled(false);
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

// The tests are repeated because the state may have changed while waiting; the timer stops before
// completing, so it fires once.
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

// Stores the current folder when it fits the buffer, stamps the upgrade version, records the
// layout's base width and saves; a failure is logged, never raised.
void TZMRTMain::SaveSettings() {
  try {
    char current[MAX_PATH * 2] = {};
    const DWORD n = GetCurrentDirectoryA(sizeof current, current);
    if (n > 0 && n < sizeof current) Data->CD.assign(current, n);
    Data->version = kIconUpgradeVersion;
    Data->WindowWidth = layout_ ? layout_->BaseFormWidth() : 0;
    // The box works on the settings' own history list.
    Data->Save();
  } catch (...) {
    LogSwallowed("TZMRTMain.SaveSettings");
  }
}

// Copies the box-related settings onto the box each load; the box gets a pointer to the settings'
// own history list.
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
  // Enter completes from the list unless RunWhenShowPopup makes it run instead.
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
  // Nothing happens without the icon picture.
  if (!IconImage) return;
  IconImage->SetIcon("%IconDir\\main.ico", 0);
  IconImage->Reload();  // loaded again, even when it is what the picture shows
}

// ==== Status line, colours and menus =======================================

namespace {

// Opened by N6Click, the site entry of the menu.
constexpr char kMakerSite[] = "https://quorvane.example.org/";  // the project's page
// Wraps text in double quotes for menu captions: calc gives "calc".
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Drops every '&', so "&New" gives "New" in a hint built from a menu caption.
std::string WithoutAmpersands(const std::string& text) { return sjis::ReplaceAll(text, "&", ""); }

}  // namespace

// Binds each menu entry to its handler; the member pointer is copied into each lambda, so the
// table may go out of scope.
void TZMRTMain::ConnectMenu() {
  const std::pair<TLauncherMenu::TEntry, void (TZMRTMain::*)()> commands[] = {
      {TLauncherMenu::miExecute, &TZMRTMain::ExecuteActionExecute},
      {TLauncherMenu::miShowHide, &TZMRTMain::ShowHideActionExecute},
      {TLauncherMenu::miNew, &TZMRTMain::NewExActionExecute},
      {TLauncherMenu::miManager, &TZMRTMain::EditKeywordActionExecute},
      {TLauncherMenu::miEditCurrent, &TZMRTMain::EditCurrentKeywordActionExecute},
      {TLauncherMenu::miDelete, &TZMRTMain::deleteActionExecute},
      {TLauncherMenu::miSetting, &TZMRTMain::SettingActionExecute},
      {TLauncherMenu::miExit, &TZMRTMain::ExitActionExecute},
      {TLauncherMenu::miSite, &TZMRTMain::N6Click},
      {TLauncherMenu::miVersion, &TZMRTMain::VersionActionExecute},
      {TLauncherMenu::miFolder, &TZMRTMain::N8Click},
      {TLauncherMenu::miHelp, &TZMRTMain::HelpActionExecute},
  };
  for (const auto& [entry, run] : commands) menu_->Action(entry).OnExecute = [this, run = run] { (this->*run)(); };
}

HMENU TZMRTMain::PopupMenu() const { return menu_ ? menu_->Handle() : nullptr; }

// Prepares captions before the menu shows. The folder entry names the user folder's last part.
// With text and a current item the edit and delete entries name it, and temporary items get
// neither; with a valid free name the run entry shows the status text; an empty box makes it open
// the keyword manager.
void TZMRTMain::PopupMenu1Popup() {
  if (!menu_) return;
  using M = TLauncherMenu;
  const std::string folderName = sjis::ExtractFileName(sjis::ExcludeTrailingPathDelimiter(UserDir));
  menu_->Action(M::miFolder).SetCaption("設定フォルダ (" + folderName + ")");
  // Set while the icon shows, so IconImageMouseUp swallows the next click after the menu.
  if (IconImage && IsWindowVisible(IconImage->Handle())) menuFromIcon_ = true;
  ui::TAction& exec = menu_->Action(M::miExecute);
  ui::TAction& edit = menu_->Action(M::miEditCurrent);
  ui::TAction& del = menu_->Action(M::miDelete);
  edit.SetVisible(false);
  menu_->LoadEnterBitmap(UserDir + "\\Icons\\Enter.bmp");
  const std::string text = Edit1 ? Edit1->Text() : std::string();
  if (!text.empty()) {
    exec.SetVisible(true);
    if (CurrentItem()) {
      if (CurrentItem()->GetType() == kTypeTemp) {
        del.SetVisible(false);
      } else {
        edit.SetVisible(true);
        edit.SetCaption(Quoted(CurrentItem()->Name) + "の設定");
        del.SetVisible(true);
        del.SetCaption(Quoted(CurrentItem()->Name) + "を削除");
      }
      exec.SetCaption("実行");
    } else {
      if (KeyWordManager && KeyWordManager->IsValidPath(text)) exec.SetCaption(StatusText);
      else exec.SetVisible(false);
      del.SetVisible(false);
    }
  } else {
    exec.SetVisible(true);
    exec.SetEnabled(true);
    exec.SetCaption("キーワードマネージャ");
    del.SetVisible(false);
  }
  menu_->Action(M::miShowHide).SetCaption(Hidden ? "表示" : "隠す");
  menu_->Rebuild();
}

void TZMRTMain::ShowPopupMenu(POINT at) {
  // The window is put in front before tracking and a null message posted after, as the platform
  // needs for a popup menu to close on a click elsewhere.
  SetForegroundWindow(Handle());
  // The menu's WM_INITMENUPOPUP prepares the entries.
  TrackPopupMenu(PopupMenu(), TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
  PostMessageA(Handle(), WM_NULL, 0, 0);
}

// Four colours for set n, each from its setting, with a system colour passed to SettingColor.
TZMRTMain::TColorSet TZMRTMain::ColorSet(int n) const {
  return {SettingColor(Data->Back_C, n, COLOR_BTNFACE), SettingColor(Data->Input_C, n, COLOR_WINDOWTEXT),
          SettingColor(Data->Comment_C, n, COLOR_WINDOWTEXT), SettingColor(Data->InputBack_C, n, COLOR_WINDOW)};
}

// -1 means the mode's colour, 0 or 2 in a mode. The same set as before does nothing, which is why
// callers reset ColorIndex to -1 to force it. Brush, status colour, box and icon colours change,
// then the window repaints.
void TZMRTMain::SetStateColor(int n) {
  if (n == -1) n = ModeColor;
  if (n == ColorIndex || !Data) return;
  const TColorSet c = ColorSet(n);
  windowColor_ = c.Back;
  windowBrush_.reset(CreateSolidBrush(c.Back));
  statusTextColor_ = c.Comment;
  if (Edit1) Edit1->SetColors(c.Input, c.InputBack);
  if (IconImage) IconImage->Color = c.Back;
  InvalidateRect(Handle(), nullptr, TRUE);
  DrawStatus(ShownStatusText);
  if (IconImage) IconImage->Reload();
  ColorIndex = n;
}

void TZMRTMain::ShowStatusIcon(const std::string& path, int index) {
  if (IconImage) IconImage->SetIcon(path, index);
}

// Not during a run. With a current item, its command feeds the icon's drag contents and ItemStatus
// chooses the status, the path kind looked up only for command, temporary and run-mode-1 group
// items. Otherwise TextStatus decides from the box text. The text is logged only when it changed.
void TZMRTMain::UpdateStatus() {
  if (Running || !Data) return;
  auto logChange = core::ScopeExit([this] {
    if (StatusText == loggedStatus_) return;
    loggedStatus_ = StatusText;
    DebugOut().Write("TZMRTMain.UpdateStatus:").Write(StatusText).WriteLn();
  });
  if (IconImage) IconImage->DropContents().Clear();
  if (CurrentItem()) {
    TKeyWordX& item = *CurrentItem();
    const std::string command = item.GetCommand();
    if (IconImage) {
      IconImage->DropContents().Add(command);
      if (item.ArrayedParam) IconImage->DropContents().AddStrings(*item.ArrayedParam);
    }
    std::string icon = item.GetIcon();
    if (icon.empty()) icon = command;
    const int type = item.GetType();
    const bool runModeOne = item.Data() && item.Data()->ReadInteger("RunMode", 0) == 1;
    int kind = pkNone;
    if (type == kTypeCommand || type == kTypeTemp || (type == kTypeGroup && runModeOne)) {
      TSilentCriticalErrors silent;
      kind = FileUtilsInstance().GetPathKind(command, true);
    }
    const TStatusChoice choice = ItemStatus(type, runModeOne, command, item.GetComment(), kind);
    StatusText = choice.Text;
    SetStateColor(choice.ColorSet);
    if (StatusText != ShownStatusText) {
      ShownStatusText = StatusText;
      DrawStatus(ShownStatusText);
    }
    ShowStatusIcon(icon, item.GetIconIndex());
    return;
  }
  const std::string text = Edit1 ? Edit1->Text() : std::string();
  const bool valid = !text.empty() && KeyWordManager && KeyWordManager->IsValidPath(text);
  const TStatusChoice choice =
      TextStatus(text, valid, Data->RegistByEnter, TitleText,
                 [this](const std::string& path) { return KeyWordManager && KeyWordManager->Exists(path); });
  StatusText = ShownStatusText = choice.Text;
  SetStateColor(choice.ColorSet);
  DrawStatus(ShownStatusText);
  ShowStatusIcon(choice.Icon, 0);
}

// From the box's left offset to the right edge, and from 0 down to the box's top in client
// coordinates; without a box the bottom stays 0 and PaintStatus draws no text.
RECT TZMRTMain::StatusArea() const {
  RECT client = {};
  GetClientRect(Handle(), &client);
  RECT area = {layout_ ? layout_->EditLeftOffset() : 0, 0, client.right, 0};
  if (Edit1 && Edit1->Handle()) {
    RECT er = {};
    GetWindowRect(Edit1->Handle(), &er);
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&er), 2);
    area.bottom = er.top;
  }
  return area;
}

// In small mode with a picture there is no room, so the status becomes the hint. Otherwise the
// area is filled and the text centred: an area 300 wide and a text 120 wide start at left plus 90;
// a wider text starts at the left and is clipped.
void TZMRTMain::PaintStatus(HDC dc, const std::string& text) {
  if (IconImage && Data && Data->Small) {
    SetHint(text);  // no room for a line: the window's hint says it
    return;
  }
  if (IconImage) SetHint("");
  const RECT area = StatusArea();
  HBRUSH brush = windowBrush_ ? windowBrush_.get() : GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &area, brush);
  if (area.bottom <= area.top) return;
  core::TSelectObject font(dc, font_.get());
  SIZE size = {};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  const int width = area.right - area.left;
  const int x = size.cx < width ? area.left + (width - size.cx) / 2 : area.left;
  RECT client = {};
  GetClientRect(Handle(), &client);
  const int editHeight = Edit1 ? Edit1->Height() : 0;
  // Centred in the space above the box: client 40, box 20 and text 16 give 2.
  const int y = (client.bottom - editHeight - size.cy) / 2;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, statusTextColor_);
  ExtTextOutA(dc, x, y, ETO_CLIPPED, &area, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

// Paints at once, outside WM_PAINT, on the window's own device context.
void TZMRTMain::DrawStatus(const std::string& text) {
  if (!Handle()) return;
  HDC dc = GetDC(Handle());
  PaintStatus(dc, text);
  ReleaseDC(Handle(), dc);
}

void TZMRTMain::FormPaint(HDC dc) { PaintStatus(dc, ShownStatusText); }

void TZMRTMain::DropIconImage() {
  if (!IconImage) return;
  // The tooltip forgets the picture's window before it is destroyed.
  if (Hints.HasTool(IconImage->Handle())) Hints.RemoveTool(IconImage->Handle());
  IconImage.reset();
}

void TZMRTMain::IconImageMouseMove() {
  // Refreshes the menu captions first, then clears the flag that doing so set, so the icon hint
  // uses the run entry's current caption.
  PopupMenu1Popup();
  menuFromIcon_ = false;
  const std::string text = Edit1 ? Edit1->Text() : std::string();
  if (!CurrentItem() && !text.empty() && !(KeyWordManager && KeyWordManager->IsValidPath(text)))
    SetIconHint("ドラッグ : ウィンドウを登録");
  else
    SetIconHint("クリック : " + WithoutAmpersands(menu_->Action(TLauncherMenu::miExecute).Caption()) +
                "\r\nドラッグ : ウィンドウを登録");
}

// The hint is fixed-pitch, in the face of the Font setting, at its own size.
void TZMRTMain::ApplyHintFont() {
  // Starts from the tip's own font, or the default GUI font when it has none, keeps its size, sets
  // fixed pitch and takes the face from the Font setting, cut to LF_FACESIZE.
  if (!Hints.Handle() || !Data) return;
  LOGFONTA lf = {};
  HFONT current = reinterpret_cast<HFONT>(SendMessageA(Hints.Handle(), WM_GETFONT, 0, 0));
  if (!current || !GetObjectA(current, sizeof lf, &lf)) GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | FIXED_PITCH);
  lstrcpynA(lf.lfFaceName, Data->Font.c_str(), LF_FACESIZE);
  core::TUniqueFont font(CreateFontIndirectA(&lf));
  if (!font) return;
  SendMessageA(Hints.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  hintFont_ = std::move(font);  // the previous one only now, once the tips no longer use it
}

// A tip that shows changes at once.
void TZMRTMain::SetHint(const std::string& text) {
  Hint = text;
  Hints.SetToolText(Handle(), text);
  if (Edit1) Hints.SetToolText(Edit1->Handle(), text);
}

void TZMRTMain::SetIconHint(const std::string& text) {
  // IconHint is what the picture's tool lambda reads when its tip shows.
  IconHint = text;
  if (IconImage) Hints.SetToolText(IconImage->Handle(), text);
}

// While another window is dragged over the icon: its program's icon and caption are shown, or the
// title for the launcher itself; the list stays off during it.
void TZMRTMain::IconImageTargetMove(const std::string& program, const std::string& caption) {
  if (Edit1) Edit1->UseList = false;
  char own[MAX_PATH * 2] = {};
  GetModuleFileNameA(nullptr, own, sizeof own);
  if (sjis::EqualsIgnoreCase(program, own)) {
    StatusText = TitleText;
    ShowStatusIcon(own, 0);
  } else {
    ShowStatusIcon(program, 0);
    StatusText = caption;
  }
  ShownStatusText = StatusText;
  DrawStatus(ShownStatusText);
  if (Edit1) {
    Edit1->HidePopup();
    Edit1->UseList = Data && Data->UseList;
  }
}

// At the start of a drag over the window: list and completion off, and the status says what a drop
// will do, paste into the box, run a command item, relink a folder link or make a new entry.
void TZMRTMain::TargetEnter() {
  if (Edit1) {
    Edit1->UseList = false;
    Edit1->AutoComplete = false;
  }
  dragging_ = true;
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  POINT p = {};
  GetCursorPos(&p);
  RECT box = {};
  if (Edit1) GetWindowRect(Edit1->Handle(), &box);
  std::string status, icon;
  if (Edit1 && PtInRect(&box, p)) {
    status = "貼り付け";
    icon = "%IconDir\\Paste.ico";
  } else if (CurrentItem() && CurrentItem()->GetType() == kTypeCommand) {
    UpdateStatus();  // a drop runs it with what was dropped
    status = StatusText;
  } else {
    std::string name = CurrentItem() ? CurrentItem()->GetKeyWord() : std::string();
    // The current keyword loses its last character: "docs/" gives "docs". If that names a command
    // item pointing to a folder, a drop rewrites its link.
    if (!name.empty()) name.erase(sjis::PrevPos(name, name.size()));
    std::unique_ptr<TKeyWordX> link = !name.empty() && KeyWordManager ? KeyWordManager->FindKeyWord(name) : nullptr;
    if (link && link->GetType() == kTypeCommand && fileio::DirectoryExists(link->GetCommand())) {
      status = "リンク先の書き換え";
      icon = "%IconDir\\Replacelink.ico";
    } else {
      status = "新規作成";
      icon = "%IconDir\\New.ico";
    }
  }
  statusTextColor_ = GetSysColor(COLOR_BTNTEXT);
  StatusText = ShownStatusText = status;
  DrawStatus(ShownStatusText);
  if (!icon.empty()) ShowStatusIcon(icon, 0);
}

// Parses the box again with the current item, restores the comment colour of the set in use, and
// gives the box its switches back.
void TZMRTMain::TargetLeave() {
  if (Edit1) {
    Edit1->ParseByKeyword(CurrentItem(), Edit1->Text(), false);  // without one, the box's new keyword
  }
  statusTextColor_ = ColorSet(ColorIndex < 0 ? ModeColor : ColorIndex).Comment;
  UpdateStatus();
  dragging_ = false;
  if (Edit1 && Data) {
    Edit1->UseList = Data->UseList;
    Edit1->AutoComplete = Data->UseAutoComplete;
  }
}

// Builds the tray tip from the program's file name and version, the shell32 version, Exe_S and the
// call key text when one is set; errors are logged.
void TZMRTMain::UpdateTrayTip() {
  if (!TrayIcon1 || !Data) return;
  try {
    char own[MAX_PATH * 2] = {};
    GetModuleFileNameA(nullptr, own, sizeof own);
    const std::string first = GetVersionInfoString(own, "OriginalFilename") + " ver" +
                              FormatVersionString(GetVersionInfoString(own, "FileVersion"));
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, sizeof system);
    // Wine's "6.0.2900..." has no number in its first four characters: read
    // the leading number instead.
    const int shell = LeadingVersionNumber(GetVersionInfoString(std::string(system) + "\\shell32.dll", "ProductVersion"));
    std::string hotKey;
    if (THotKeyItem* call = Data->GetHotKey(0))
      if (call->GetKey() != 0 || call->GetModifiers() != 0) hotKey = call->GetHotKeyText();
    TrayIcon1->SetTipHelp(TrayTipText(first, shell, Data->Exe_S, hotKey));
  } catch (...) {
    LogSwallowed("TZMRTMain.UpdateTrayTip");
  }
}

void TZMRTMain::TrayIcon1MouseMove() {
  // Built on first hover only while the tip is empty, as ApplyTray leaves it.
  if (TrayIcon1 && TrayIcon1->TipHelp().empty()) UpdateTrayTip();
}

void TZMRTMain::HideAfterMenuStart() {
  if (Data && Data->HideWhenSetting && !Hidden) ShowHideActionExecute();
}

void TZMRTMain::HelpActionExecute() {
  const std::string page = FilePathsInstance().DocDir + "\\window\\main.html";
  // A missing help page is reported with its path; the window then hides as HideWhenSetting says.
  if (!fileio::FileExists(page)) ui::ShowMessageBox(Handle(), "ヘルプが見つかりません - " + page, kLauncherTitle, MB_OK);
  else ShellOpen("", page, "", "", SW_SHOWDEFAULT);
  HideAfterMenuStart();
}

void TZMRTMain::N6Click() {
  ShellOpen("", kMakerSite, "", "", SW_SHOWNORMAL);
  HideAfterMenuStart();
}

void TZMRTMain::N8Click() { ShellOpen("", UserDir, "", "", SW_SHOWDEFAULT); }

void TZMRTMain::EditKeywordActionExecute() { OpenEditor(); }

// ==== Messages =============================================================

// The window's messages, as typed events. They are connected before the
// window is made, so that what its making sends goes through them too.
void TZMRTMain::ConnectEvents() {
  OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
  // The main form's closing then ends the application.
  OnClose = [this](ui::TCloseAction&) { FormClose(); };
  // Copy data goes to the handler; before it exists or after FormClose the message is answered
  // FALSE.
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
      // Top and bottom edges act as plain border, and corners as the side edge: HTTOPLEFT becomes
      // HTLEFT.
      case HTTOP: case HTBOTTOM: e.HitTest = HTBORDER; break;
      case HTTOPLEFT: case HTBOTTOMLEFT: e.HitTest = HTLEFT; break;
      case HTTOPRIGHT: case HTBOTTOMRIGHT: e.HitTest = HTRIGHT; break;
    }
  };
  OnWindowPosChanging = [this](ui::TWindowPosEvent& e) {
    // Positions are stored only for real moves, not while starting, during the layout's own
    // resizing, or for size-only changes.
    if (Starting || !layout_ || layout_->SelfResizing() || (e.Pos->flags & SWP_NOMOVE)) return;
    Data->WindowLeft = e.Pos->x;
    Data->WindowTop = e.Pos->y;
    layout_->SetHomeLeft(e.Pos->x);
  };
  OnSysCommand = [this](ui::TSysCommandEvent& e) {
    // Minimise hides the window instead and is marked handled, so the system does not minimise it.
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
    // A null cursor while typing hid it; in the client area, the sizing or arrow cursor as
    // sizeCursor_ says.
    if (cursorHidden_) e.SetCursor(nullptr);
    else if (e.Window == Handle() && e.HitTest == HTCLIENT)
      e.SetCursor(LoadCursor(nullptr, sizeCursor_ ? IDC_SIZEWE : IDC_ARROW));
  };
  OnInitMenuPopup = [this](ui::TInitMenuPopupEvent& e) {
    // Only the launcher's popup menu is prepared here.
    if (!e.Menu || e.Menu != PopupMenu()) return;
    PopupMenu1Popup();
    e.Answer(0);
  };
  OnCommand = [this](ui::TCommandEvent& e) {
    // Menu commands go to the launcher menu; ids it does not know fall through.
    if (e.FromMenu() && menu_ && menu_->Command(e.Id)) e.Answer(0);
  };
  OnCtlColor = [this](ui::TCtlColorEvent& e) {
    // Only the input box, and only when it has its own colours, gets a brush.
    if (e.Msg == WM_CTLCOLOREDIT && Edit1 && e.Control == Edit1->Handle() && Edit1->HasColors())
      e.SetBrush(Edit1->CtlColor(e.DC));
  };
  OnEraseBackground = [this](ui::TEraseEvent& e) {
    // Without a brush the default erase runs; with one the whole client is filled and 1 reports it
    // erased.
    if (!windowBrush_) return;
    RECT client = {};
    GetClientRect(Handle(), &client);
    FillRect(e.DC, &client, windowBrush_.get());
    e.Answer(1);
  };
  OnPaint = [this](ui::TPaintEvent& e) { FormPaint(e.DC); };
}

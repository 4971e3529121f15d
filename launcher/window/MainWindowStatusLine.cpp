/*
 * Draws the window's status line and keeps its colours, hints, tray tip and popup menu in step
 * with the input box's text and current item. UpdateStatus picks a text and colour set from the
 * current item or the typed text and passes them to SetStateColor and DrawStatus. PaintStatus
 * draws the text for both direct updates and WM_PAINT, by way of FormPaint and ShownStatusText.
 * ConnectMenu binds the menu entries to window actions once, and PopupMenu1Popup resets their
 * captions and visibility each time the menu opens. TargetEnter and TargetLeave swap the status
 * for a drag's meaning and then restore it.
 */
#include "launcher/window/MainWindow.h"

#include <algorithm>
#include <shellapi.h>
#include <cstring>

#include "core/system/ScopeGuard.h"
#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/system/OSUtils.h"
#include "core/text/Sjis.h"
#include "core/settings/ZMRTData.h"
#include "core/files/File_Utils.h"
#include "launcher/dragdrop/Drop_Target.h"
#include "launcher/window/LauncherLayout.h"
#include "launcher/window/LauncherMenu.h"
#include "launcher/icons/IconPicture.h"
#include "launcher/tray/TrayIcon.h"
#include "ui/dialogs/MessageBox.h"

// ==== Status line, colours and menus =======================================

namespace {

constexpr char kMakerSite[] = "https://quorvane.example.org/";  // the project's page
// The box could not hold all that was pasted or typed into it.
constexpr char kTextCutStatus[] = "入りきらない部分を切り捨てました";
// Wraps the text in double quotes, so the name memo becomes "memo" in the menu captions.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Removes '&', so a caption's accelerator marks do not show in the icon hint.
std::string WithoutAmpersands(const std::string& text) { return sjis::ReplaceAll(text, "&", ""); }

}  // namespace

void TZMRTMain::ConnectMenu() {
  // Each entry's action calls its member function; menu_ must exist before this runs.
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
  // run is copied into each lambda because the array is local and is gone after this method
  // returns.
  for (const auto& [entry, run] : commands) menu_->Action(entry).OnExecute = [this, run = run] { (this->*run)(); };
}

HMENU TZMRTMain::PopupMenu() const { return menu_ ? menu_->Handle() : nullptr; }

// Runs on every popup through WM_INITMENUPOPUP and when the icon is hovered. The Execute entry
// gets a fixed caption for a current item, the status text for a valid path and the
// keyword-manager caption for an empty box. It is hidden otherwise.
void TZMRTMain::PopupMenu1Popup() {
  if (!menu_) return;
  using M = TLauncherMenu;
  const std::string folderName = sjis::ExtractFileName(sjis::ExcludeTrailingPathDelimiter(UserDir));
  menu_->Action(M::miFolder).SetCaption("設定フォルダ (" + folderName + ")");
  // Records that the menu opened while the icon is shown; IconImageMouseMove clears the flag after
  // calling this.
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
      // A temporary item can run but cannot be edited or deleted, so both of those entries stay
      // hidden.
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
  SetForegroundWindow(Handle());
  // The menu's WM_INITMENUPOPUP prepares the entries.
  TrackPopupMenu(PopupMenu(), TPM_RIGHTBUTTON, at.x, at.y, 0, Handle(), nullptr);
  // The foreground call and the posted WM_NULL let the menu close when the user clicks outside it.
  PostMessageA(Handle(), WM_NULL, 0, 0);
}

TZMRTMain::TColorSet TZMRTMain::ColorSet(int n) const {
  // Each colour is read from its setting at set n, with the given system colour as the fallback.
  return {SettingColor(Data->Back_C, n, COLOR_BTNFACE), SettingColor(Data->Input_C, n, COLOR_WINDOWTEXT),
          SettingColor(Data->Comment_C, n, COLOR_WINDOWTEXT), SettingColor(Data->InputBack_C, n, COLOR_WINDOW)};
}

void TZMRTMain::SetStateColor(int n) {
  // kColorOfMode stands for the mode's own colour. Nothing is redone when that set is already
  // shown, and ColorIndex is set last, after the brush, box and icon have their colours.
  if (n == kColorOfMode) n = ModeColor;
  if (n == ColorIndex || !Data) return;
  const TColorSet c = ColorSet(n);
  windowColor_ = c.Back;
  // The erase handler and PaintStatus fill the background with this brush.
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

void TZMRTMain::UpdateStatus() {
  // Skipped during a run, so the status of the running item stays until the run ends. The guard
  // logs the status only when it changed, on every return path.
  if (Running || !Data) return;
  auto logChange = core::ScopeExit([this] {
    if (StatusText == loggedStatus_) return;
    loggedStatus_ = StatusText;
    DebugOut().Write("TZMRTMain.UpdateStatus:").Write(StatusText).WriteLn();
  });
  if (IconImage) IconImage->DropContents().Clear();
  // A cut text wins over any item.
  if (Edit1 && Edit1->TextWasCut()) {
    // Until the next change of the text, what the box left out says so.
    StatusText = ShownStatusText = kTextCutStatus;
    SetStateColor(kColorWarning);
    DrawStatus(ShownStatusText);
    return;
  }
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
    // RunMode 1 makes a group's command path count toward the status, as it does for a command
    // item.
    const bool runModeOne = item.Data() && item.Data()->ReadInteger("RunMode", 0) == 1;
    int kind = pkNone;
    if (type == kTypeCommand || type == kTypeTemp || (type == kTypeGroup && runModeOne)) {
      // Critical-error boxes stay silent while the path kind is probed.
      TSilentCriticalErrors silent;
      kind = FileUtilsInstance().GetPathKind(command, true);
    }
    const TStatusChoice choice = ItemStatus(type, runModeOne, command, item.GetComment(), kind);
    StatusText = choice.Text;
    SetStateColor(choice.ColorSet);
    // An item's line is redrawn only when its text changed; SetStateColor already redraws it when
    // the colour changes.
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

RECT TZMRTMain::StatusArea() const {
  RECT client = {};
  GetClientRect(Handle(), &client);
  // The area runs from the box's left offset to the client's right edge. It goes from the top down
  // to the input box's top, so without a box its height is zero.
  RECT area = {layout_ ? layout_->EditLeftOffset() : 0, 0, client.right, 0};
  if (Edit1 && Edit1->Handle()) {
    RECT er = {};
    GetWindowRect(Edit1->Handle(), &er);
    // The box's screen rectangle is mapped to client coordinates as its two corner points.
    MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&er), 2);
    area.bottom = er.top;
  }
  return area;
}

void TZMRTMain::PaintStatus(HDC dc, const std::string& status) {
  // In the small layout with the icon, the status goes into the hint and is not drawn.
  if (IconImage && Data && Data->Small) {
    SetHint(status);  // no room for a line: the window's hint says it
    return;
  }
  // As every box and list shows a character cut at the end.
  const std::string text = sjis::MendCutEnd(status);
  if (IconImage) SetHint("");
  const RECT area = StatusArea();
  HBRUSH brush = windowBrush_ ? windowBrush_.get() : GetSysColorBrush(COLOR_BTNFACE);
  FillRect(dc, &area, brush);
  // The fill comes first so an old text is wiped; an area with no height draws nothing more.
  if (area.bottom <= area.top) return;
  core::TSelectObject font(dc, font_.get());
  SIZE size = {};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  const int width = area.right - area.left;
  // Centred when it fits: a width of 300 and a text width of 120 give x = left + 90. Wider text
  // starts at left and is clipped by the area.
  const int x = size.cx < width ? area.left + (width - size.cx) / 2 : area.left;
  RECT client = {};
  GetClientRect(Handle(), &client);
  const int editHeight = Edit1 ? Edit1->Height() : 0;
  // Centred in the client height above the box: client 60, box 24 and text 16 give y = (60 - 24 -
  // 16) / 2 = 10.
  const int y = (client.bottom - editHeight - size.cy) / 2;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, statusTextColor_);
  ExtTextOutA(dc, x, y, ETO_CLIPPED, &area, text.c_str(), static_cast<UINT>(text.size()), nullptr);
}

void TZMRTMain::DrawStatus(const std::string& text) {
  if (!Handle()) return;
  HDC dc = GetDC(Handle());
  PaintStatus(dc, text);
  ReleaseDC(Handle(), dc);
}

void TZMRTMain::FormPaint(HDC dc) { PaintStatus(dc, ShownStatusText); }

void TZMRTMain::DropIconImage() {
  if (!IconImage) return;
  if (Hints.HasTool(IconImage->Handle())) Hints.RemoveTool(IconImage->Handle());
  IconImage.reset();
}

void TZMRTMain::IconImageMouseMove() {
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
  if (!Hints.Handle() || !Data) return;
  LOGFONTA lf = {};
  HFONT current = reinterpret_cast<HFONT>(SendMessageA(Hints.Handle(), WM_GETFONT, 0, 0));
  // When the tips have no font, the default GUI font supplies the face size; the pitch is forced
  // fixed below.
  if (!current || !GetObjectA(current, sizeof lf, &lf)) GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  // The family bits (upper four) are kept and the pitch bits are set to fixed.
  lf.lfPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | FIXED_PITCH);
  // lstrcpynA cuts the face name to LF_FACESIZE characters, the terminator included.
  lstrcpynA(lf.lfFaceName, Data->Font.c_str(), LF_FACESIZE);
  core::TUniqueFont font(CreateFontIndirectA(&lf));
  if (!font) return;
  SendMessageA(Hints.Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
  hintFont_ = std::move(font);  // the previous one only now, once the tips no longer use it
}

// A tip that shows changes at once.
void TZMRTMain::SetHint(const std::string& text) {
  Hint = text;
  // Both the window's tool and the box's tool get the text, so the same tip shows over either.
  Hints.SetToolText(Handle(), text);
  if (Edit1) Hints.SetToolText(Edit1->Handle(), text);
}

void TZMRTMain::SetIconHint(const std::string& text) {
  IconHint = text;
  if (IconImage) Hints.SetToolText(IconImage->Handle(), text);
}

void TZMRTMain::IconImageTargetMove(const std::string& program, const std::string& caption) {
  if (Edit1) Edit1->UseList = false;
  char own[MAX_PATH * 2] = {};
  GetModuleFileNameA(nullptr, own, sizeof own);
  // When the target is this program, the title and this program's own icon show instead of the
  // target's caption.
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

// The drop's meaning follows the cursor. Over the box it pastes, and over a command item it runs
// that item with what is dropped. Over a keyword whose name minus its last character is a command
// to an existing folder, it rewrites the link; otherwise it creates a new keyword.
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
    // Removes the last character through sjis::PrevPos, so "tools/" gives "tools".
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
  // During the drag the status is drawn in the system button-text colour, whatever the set;
  // TargetLeave restores the set's colour.
  statusTextColor_ = GetSysColor(COLOR_BTNTEXT);
  StatusText = ShownStatusText = status;
  DrawStatus(ShownStatusText);
  if (!icon.empty()) ShowStatusIcon(icon, 0);
}

void TZMRTMain::TargetLeave() {
  if (Edit1) {
    // Files dropped into the box made its text anew: it is read as typed,
    // not as more parameters of the keyword it showed.
    const bool intoBox = dropTarget_ && dropTarget_->EditHandler().Dropped;
    Edit1->ParseByKeyword(intoBox ? nullptr : CurrentItem(), Edit1->Text(), false);  // without one, the box's new keyword
  }
  // A negative ColorIndex means no set has been applied yet, so the mode's colour is used.
  statusTextColor_ = ColorSet(ColorIndex < 0 ? ModeColor : ColorIndex).Comment;
  UpdateStatus();
  dragging_ = false;
  if (Edit1 && Data) {
    Edit1->UseList = Data->UseList;
    Edit1->AutoComplete = Data->UseAutoComplete;
  }
}

void TZMRTMain::UpdateTrayTip() {
  if (!TrayIcon1 || !Data) return;
  // Any exception from building the tip is logged, and the tip is left as it was.
  try {
    char own[MAX_PATH * 2] = {};
    GetModuleFileNameA(nullptr, own, sizeof own);
    // A copy without the name in its version block still names itself.
    std::string name = GetVersionInfoString(own, "OriginalFilename");
    if (name.empty()) name = sjis::ExtractFileName(own);
    const std::string first = name + " ver" + FormatVersionString(GetVersionInfoString(own, "FileVersion"));
    char system[MAX_PATH] = {};
    GetSystemDirectoryA(system, sizeof system);
    // Wine's "6.0.2900..." has no number in its first four characters: read
    // the leading number instead.
    const int shell = LeadingVersionNumber(GetVersionInfoString(std::string(system) + "\\shell32.dll", "ProductVersion"));
    std::string hotKey;
    // A hotkey is named only when hotkey 0 has a key or a modifier set.
    if (THotKeyItem* call = Data->GetHotKey(0))
      if (call->GetKey() != 0 || call->GetModifiers() != 0) hotKey = call->GetHotKeyText();
    TrayIcon1->SetTipHelp(TrayTipText(first, shell, Data->Exe_S, hotKey));
  } catch (...) {
    LogSwallowed("TZMRTMain.UpdateTrayTip");
  }
}

void TZMRTMain::TrayIcon1MouseMove() {
  // The tip is built on the first hover, and again only while it is empty.
  if (TrayIcon1 && TrayIcon1->TipHelp().empty()) UpdateTrayTip();
}

void TZMRTMain::HideAfterMenuStart() {
  // Menu commands that start something share this: with HideWhenSetting, the window hides after
  // them.
  if (Data && Data->HideWhenSetting && !Hidden) ShowHideActionExecute();
}

void TZMRTMain::HelpActionExecute() {
  const std::string page = FilePathsInstance().DocDir + "\\window\\main.html";
  // A missing help page shows a box and is not opened; the window hides afterwards either way.
  if (!fileio::FileExists(page)) ui::ShowMessageBox(Handle(), "ヘルプが見つかりません - " + page, kLauncherTitle, MB_OK);
  else ShellOpen("", page, "", "", SW_SHOWDEFAULT);
  HideAfterMenuStart();
}

void TZMRTMain::N6Click() {
  // Opens the project page from the menu and then hides, as the other menu starts do.
  ShellOpen("", kMakerSite, "", "", SW_SHOWNORMAL);
  HideAfterMenuStart();
}

// Opening the user folder does not hide the window, unlike Help and the site entry.
void TZMRTMain::N8Click() { ShellOpen("", UserDir, "", "", SW_SHOWDEFAULT); }

void TZMRTMain::EditKeywordActionExecute() { OpenEditor(); }

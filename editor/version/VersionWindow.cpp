/*
 * Builds the version window from a fixed layout of labels, read-only fields and two link fields.
 * The fields are filled from the main program file's icon, version resource and last write time. A
 * link field opens its text through the shell starter, as a mail link when the text holds "@". The
 * OK action closes the window, and it gives up its Enter shortcut while a link field has the
 * focus, so that Enter opens the link instead. A copy-data message from a second start brings the
 * window forward.
 */
#include "editor/version/VersionWindow.h"

#include <cstdio>

#include "core/keywords/KeyWordX.h"
#include "core/system/OSUtils.h"
#include "core/files/ProgramPath.h"
#include "core/text/Sjis.h"
#include "editor/version/ProductLinks.h"
#include "ui/controls/Button.h"
#include "ui/controls/Image.h"
#include "ui/controls/Label.h"

namespace {

using ui::Kind;

// The text colour of both link fields.
constexpr COLORREF kLinkColor = RGB(0, 0, 255);

// clang-format off
const ui::TLayoutRow kRows[] = {
  {Kind<ui::TImage>,  "Image1",       "", "",                    12, 12,  32, 32},
  {Kind<ui::TLabel>,  "ProductLabel", "", "製品名         :",    56, 14, 112, 14},
  {Kind<ui::TLabel>,  "ProductName",  "", "quorvane",           170, 14, 200, 14},
  {Kind<ui::TLabel>,  "VersionLabel", "", "バージョン     :",    56, 36, 112, 14},
  {Kind<ui::TEdit>,   "VersionEdit",  "", "",                   170, 33, 200, 20, ES_READONLY},
  {Kind<ui::TLabel>,  "TimeLabel",    "", "最終更新日     :",    56, 58, 112, 14},
  {Kind<ui::TEdit>,   "TimeEdit",     "", "",                   170, 55, 200, 20, ES_READONLY},
  {Kind<ui::TLabel>,  "SiteLabel",    "", "サポートサイト :",    56, 80, 112, 14},
  {Kind<TLinkField>,  "SiteEdit",     "", "",                   170, 80, 200, 16},
  {Kind<ui::TLabel>,  "MailLabel",    "", "メール         :",    56, 100, 112, 14},
  {Kind<TLinkField>,  "MailEdit",     "", "",                   170, 100, 200, 16},
  {Kind<ui::TButton>, "OKButton",     "", "&OK",                295, 124, 75, 25},
};
// clang-format on

ui::TFormParams FormParams() {
  ui::TFormParams p;
  p.ClassName = kVersionDialogClass;
  p.Caption = "バージョン情報";
  p.BorderStyle = ui::TBorderStyle::Single;
  p.BorderIcons = ui::biSystemMenu;
  p.StayOnTop = true;
  p.Position = ui::TPosition::ScreenCenter;
  // Leaves room for the OK button, whose row ends at 370 across and 149 down.
  p.ClientWidth = 382;
  p.ClientHeight = 158;
  return p;
}

}  // namespace

// ---- TLinkField ----

void TLinkField::Click() {
  // The link opens before the edit's own click handling runs.
  if (OnOpen) OnOpen();
  ui::TEdit::Click();
}

void TLinkField::KeyPress(char& key) {
  if (key == '\r') {
    // Zeroing the key keeps the edit from handling Enter after the link has opened.
    key = 0;
    if (OnOpen) OnOpen();
    return;
  }
  ui::TEdit::KeyPress(key);
}

// Enter is the field's own: it opens the link rather than pressing a button.
LRESULT TLinkField::GetDlgCode(const MSG* msg, LRESULT code) {
  // Without DLGC_WANTMESSAGE the dialog keys would take Enter for the default button, and KeyPress
  // would never see it.
  if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
  return code;
}

void TLinkField::ControlColor(ui::TCtlColorEvent& e) {
  SetTextColor(e.DC, kLinkColor);
  // The button-face background makes the read-only link text sit on the form like a label.
  SetBkColor(e.DC, GetSysColor(COLOR_BTNFACE));
  e.SetBrush(GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT TLinkField::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The hand cursor is used only over the client area; borders and other hit areas keep the edit's
  // own cursor.
  if (msg == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    return TRUE;
  }
  return ui::TEdit::WndProc(msg, wParam, lParam);
}

// ---- TQVVersionDialog ----

std::string EditorMainFolder() { return sjis::ExtractFilePath(ProgramDir()); }

std::string FormatVersionTime(const SYSTEMTIME& t) {
  char text[64];
  // Only the hour and minute are padded to two digits; the year, month and day are not.
  std::snprintf(text, sizeof text, "%u年%u月%u日 %02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute);
  return text;
}

// The trailing delimiter lets file names be appended directly; a null shell falls back to the
// default starter.
TQVVersionDialog::TQVVersionDialog(std::string mainFolder, IShellStarter* shell)
    : TDropFormLite(nullptr),
      mainFolder_(sjis::IncludeTrailingPathDelimiter(mainFolder)),
      shell_(shell ? shell : DefaultRunServices().ShellStart),
      actions_(*this) {
  // When the window cannot be made, no layout is built and FormCreate does not run.
  if (!Create(FormParams())) return;
  BuildLayout(kRows);
  // A 9-point height at the window's DPI, as a negative character height: 96 DPI gives -12. Fixed
  // pitch keeps the colons of the blank-padded labels in line.
  fixedFont_.reset(CreateFontA(-MulDiv(9, Dpi(), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                               OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN,
                               "ＭＳ ゴシック"));
  for (const char* name : {"ProductLabel", "VersionLabel", "TimeLabel", "SiteLabel", "MailLabel"})
    Control(name).SetFont(fixedFont_.get());
  Control<ui::TLabel>("ProductName").SetFontStyle(ui::fsBold);
  // An underlined copy of the form's font, which both link fields share.
  linkFont_ = ui::StyledFont(Font(), ui::fsUnderline);
  for (TLinkField* link : {&SiteField(), &MailField()}) {
    link->SetFont(linkFont_.get());
    link->OnOpen = [this, link] { OpenLink(link->Text()); };
    // The OK shortcut follows the focus at once, not only at the next idle.
    link->OnEnter = link->OnExit = [this] { ok_.Update(); };
  }
  SiteField().SetText(kSupportSiteAddress);
  MailField().SetText(kSupportMailAddress);
  actions_.Add(&ok_);
  ok_.LinkControl(Control("OKButton").Handle());
  // Shortcut 0 removes the Enter key from OK while a link field is focused.
  ok_.OnUpdate = [this] { ok_.SetShortCut(LinkFocused() ? 0 : VK_RETURN); };
  ok_.OnExecute = [this] { Close(); };
  SetCancelButton(&Control("OKButton"));  // Esc closes the window too
  // A second start of the version mode asks the window forward; what it
  // sends does not matter.
  onCopyData = [this](const std::string&, HWND) {
    Show();
    ForceForegroundWindow(Handle());
  };
  // Runs last, so the fields it fills already exist.
  FormCreate();
}

void TQVVersionDialog::FormCreate() {
  std::string exe = mainFolder_ + "quorvane.exe";
  Image().SetIcon(core::TUniqueIcon(GetFileIcon(exe, 0, false)));
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  FILETIME local = {};
  SYSTEMTIME t = {};
  // The time is set only when all three calls succeed; otherwise the field stays empty.
  if (GetFileAttributesExA(exe.c_str(), GetFileExInfoStandard, &data) &&
      FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &t))
    TimeField().SetText(FormatVersionTime(t));
  VersionField().SetText(FormatVersionString(GetVersionInfoString(exe, "FileVersion")));
}

bool TQVVersionDialog::LinkFocused() const { return SiteField().Focused() || MailField().Focused(); }

void TQVVersionDialog::OpenLink(const std::string& text) {
  // Any text holding "@" is taken as a mail address.
  std::string target = sjis::Contains(text, "@") ? "mailto:" + text : text;
  SHELLEXECUTEINFOA start = {};
  start.cbSize = sizeof start;
  start.hwnd = Handle();
  start.lpFile = target.c_str();
  start.nShow = SW_SHOWNORMAL;
  shell_->Start(start);
}

// The accessors find controls by their layout names, so these names must match kRows.
ui::TEdit& TQVVersionDialog::VersionField() const { return Control<ui::TEdit>("VersionEdit"); }
ui::TEdit& TQVVersionDialog::TimeField() const { return Control<ui::TEdit>("TimeEdit"); }
TLinkField& TQVVersionDialog::SiteField() const { return Control<TLinkField>("SiteEdit"); }
TLinkField& TQVVersionDialog::MailField() const { return Control<TLinkField>("MailEdit"); }
ui::TImage& TQVVersionDialog::Image() const { return Control<ui::TImage>("Image1"); }

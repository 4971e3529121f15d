/*
 * A modal check list of the paths to register, each shown shortened to the list's width while the
 * full paths stay in paths_ at the same index. The constructor builds the controls, a fixed-pitch
 * font and the OK and Cancel actions. FormResize moves the buttons and image and calls Relist,
 * which measures how many characters fit and re-shortens the items. Execute fills the list, runs
 * the dialog and then leaves only the checked paths in the caller's list. While it runs, the check
 * box writes the shortcut choice into the request. Closing stores the size under the keys
 * FormParams reads the next time.
 */
#include "editor/bulk/FileListDialog.h"

#include <shellapi.h>

#include <algorithm>
#include <exception>

#include "core/log/Debug_Unit.h"
#include "core/settings/SettingKeys.h"
#include "core/text/Sjis.h"
#include "core/text/StringIni.h"
#include "core/text/StringList.h"
#include "editor/bulk/BulkTexts.h"
#include "ui/base/WindowPlacement.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/Image.h"
#include "ui/controls/Label.h"

namespace {

using ui::Kind;

// The default size, and the smallest accepted size is half of it.
constexpr int kDesignWidth = 440, kDesignHeight = 315;

// clang-format off
const ui::TLayoutRow kRows[] = {
  {Kind<ui::TLabel>,        "Label1",        "", "登録するファイルをチェック(&L)", 48, 8, 200, 16},
  {Kind<ui::TImage>,        "Image1",        "", "",                               8, 110, 32, 32},
  {Kind<ui::TCheckListBox>, "CheckListBox1", "", "",                               48, 26, 376, 200, WS_TABSTOP,
   ui::akLeft | ui::akTop | ui::akRight | ui::akBottom},
  {Kind<ui::TCheckBox>,     "CheckBox1",     "", "ショートカットはリンク先を登録", 48, 234, 250, 20, WS_TABSTOP,
   ui::akLeft | ui::akBottom},
  {Kind<ui::TButton>,       "OKButton",      "", "OK",                             0, 250, 75, 25, WS_TABSTOP,
   ui::akLeft | ui::akBottom},
  {Kind<ui::TButton>,       "CancelButton",  "", "キャンセル",                     0, 250, 75, 25, WS_TABSTOP,
   ui::akLeft | ui::akBottom},
};
// clang-format on

ui::TFormParams FormParams(const TStringIni& dialogs) {
  ui::TFormParams p;
  p.Caption = "まとめて登録";
  p.BorderStyle = ui::TBorderStyle::Sizeable;
  p.BorderIcons = ui::biSystemMenu;
  p.Position = ui::TPosition::OwnerCenter;
  // A stored size below half the design's or beyond the work area makes a
  // window nobody can use: the design size then.
  RECT work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  // With a work area 1920 wide, a stored width is accepted from 220 to 1920, otherwise 440.
  p.Width = dialogs.ReadIntegerIn("FileListDialog_Width", kDesignWidth, kDesignWidth / 2,
                                  std::max<int>(kDesignWidth, work.right - work.left));
  p.Height = dialogs.ReadIntegerIn("FileListDialog_Height", kDesignHeight, kDesignHeight / 2,
                                   std::max<int>(kDesignHeight, work.bottom - work.top));
  return p;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

}  // namespace

core::TUniqueIcon GetShellIcon(const std::string& path, bool small) {
  std::string p = sjis::ExcludeTrailingPathDelimiter(path);
  // "C:" alone would name the drive's current directory, so "C:\" asks the shell for the root.
  if (p.size() == 2 && p[1] == ':') p += '\\';
  SHFILEINFOA info{};
  const UINT flags = SHGFI_ICON | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON);
  // On failure an empty icon clears the image.
  if (!SHGetFileInfoA(p.c_str(), 0, &info, sizeof info, flags)) return core::TUniqueIcon();
  return core::TUniqueIcon(info.hIcon);
}

TFileListDialog::TFileListDialog(ui::TWindow* owner, TStringIni& dialogs)
    : TDropFormLite(FormOfOwner(owner)), dialogs_(dialogs), actions_(*this) {
  // With no window, Execute later sees no handle and returns false.
  if (!Create(FormParams(dialogs))) return;
  BuildLayout(kRows);
  LOGFONTA lf{};
  lf.lfHeight = -Scale(12);
  // A fixed-pitch font makes the width of "." stand for every character, which CharsPerLine relies
  // on; if the font isn't made, the list keeps its own.
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpynA(lf.lfFaceName, "ＭＳ ゴシック", LF_FACESIZE);
  listFont_.reset(CreateFontIndirectA(&lf));
  if (listFont_) List().SetFont(listFont_.get());

  auto& okButton = Control<ui::TButton>("OKButton");
  auto& cancelButton = Control<ui::TButton>("CancelButton");
  SetDefaultButton(&okButton);
  SetCancelButton(&cancelButton);
  actions_.Add(&ok_);
  actions_.Add(&cancel_);
  ok_.LinkControl(okButton.Handle());
  cancel_.LinkControl(cancelButton.Handle());
  // OK stays enabled only while at least one item is checked. The scan stops at the first one.
  ok_.OnUpdate = [this] {
    bool any = false;
    for (int i = 0; i < List().Count() && !any; ++i) any = List().Checked(i);
    ok_.SetEnabled(any);
  };
  ok_.OnExecute = [this] { SetModalResult(IDOK); };
  cancel_.OnExecute = [this] { SetModalResult(IDCANCEL); };

  List().OnClick = [this] { ShowIconOf(List().ItemIndex()); };
  List().OnSetFocus = [this](ui::TFocusEvent&) {
    if (List().ItemIndex() < 0 && List().Count() > 0) List().SetItemIndex(0);
  };
  Control<ui::TCheckBox>("CheckBox1").OnClick = [this] {
    // request_ is set only while Execute runs, so clicks outside it write nothing.
    if (request_)
      request_->SetValue("AnalyzeShortCut", Control<ui::TCheckBox>("CheckBox1").Checked() ? "1" : "0");
  };
  OnResize = [this](ui::TSizeEvent&) { FormResize(); };
  OnClose = [this](ui::TCloseAction&) { SaveSize(); };
  FormResize();
}

ui::TCheckListBox& TFileListDialog::List() const { return Control<ui::TCheckListBox>("CheckListBox1"); }

void TFileListDialog::FormResize() {
  if (!Handle()) return;
  RECT client = {};
  GetClientRect(Handle(), &client);
  auto& okButton = Control<ui::TButton>("OKButton");
  auto& cancelButton = Control<ui::TButton>("CancelButton");
  const RECT ok = okButton.Bounds(), cancel = cancelButton.Bounds();
  // The buttons stay together in the middle.
  const int okLeft = (Width(client) - Width(ok) - Width(cancel) - Scale(20)) / 2;
  okButton.SetBounds(okLeft, ok.top, Width(ok), Height(ok));
  cancelButton.SetBounds(okLeft + Width(ok) + Scale(10), cancel.top, Width(cancel), Height(cancel));
  const RECT list = List().Bounds();
  auto& image = Control<ui::TImage>("Image1");
  const RECT im = image.Bounds();
  // The image is centred on the list's height.
  image.SetBounds(im.left, list.top + (Height(list) - Height(im)) / 2, Width(im), Height(im));
  Relist();
}

void TFileListDialog::Relist() {
  RECT listClient = {};
  GetClientRect(List().Handle(), &listClient);
  int dot = 0;
  {
    HDC dc = GetDC(List().Handle());
    // The width of "." is measured in the list's own font, or the default GUI font when it has
    // none. It stays 0 if that fails, and CharsPerLine then gives 0.
    HGDIOBJ old = SelectObject(dc, List().Font() ? static_cast<HGDIOBJ>(List().Font()) : GetStockObject(DEFAULT_GUI_FONT));
    SIZE size = {};
    if (GetTextExtentPoint32A(dc, ".", 1, &size)) dot = size.cx;
    SelectObject(dc, old);
    ReleaseDC(List().Handle(), dc);
  }
  lineChars_ = CharsPerLine(Width(listClient), dot);
  // Guards against the list and paths_ differing in length, as when FormResize runs before the
  // items are added.
  const int n = std::min(List().Count(), static_cast<int>(paths_.size()));
  for (int i = 0; i < n; ++i) {
    const std::string shown = ShortenPath(paths_[static_cast<size_t>(i)], lineChars_);
    // Unchanged items are left alone.
    if (List().Item(i) != shown) List().SetItem(i, shown);
  }
}

void TFileListDialog::ShowIconOf(int index) {
  // Also covers -1, when nothing is selected.
  if (index < 0 || index >= static_cast<int>(paths_.size())) return;
  Control<ui::TImage>("Image1").SetIcon(GetShellIcon(paths_[static_cast<size_t>(index)], false));
}

void TFileListDialog::SaveSize() {
  RECT r = {};
  if (!GetWindowRect(Handle(), &r)) return;
  TStringIni own;
  own.LoadFromExeIni();
  // The program's own ini gets the position and size.
  own.WriteInteger("Dialog_Width", Width(r));
  own.WriteInteger("Dialog_Height", Height(r));
  own.WriteInteger("Dialog_Y", r.top);
  own.WriteInteger("Dialog_X", r.left);
  own.SaveToExeIni();
  // The keys the size is read from, so that the next list opens as this one closed.
  dialogs_.WriteInteger("FileListDialog_Width", Width(r));
  dialogs_.WriteInteger("FileListDialog_Height", Height(r));
}

bool TFileListDialog::Execute(TStringList& paths, TStringList& request) {
  if (!Handle() || paths.Empty()) return false;
  request_ = &request;
  const std::string analyze = request.Value("AnalyzeShortCut");
  // A value in the request wins: "0" or a non-number means off. Without a value, the stored
  // setting decides.
  const bool analyzeOn = analyze.empty() ? dialog_options::AnalyzeShortCut.From(dialogs_) != 0
                                         : sjis::StrToIntDef(analyze, 0) != 0;
  Control<ui::TCheckBox>("CheckBox1").SetChecked(analyzeOn);
  paths_.assign(paths.begin(), paths.end());
  List().Clear();
  // Sets lineChars_ for the current width before the items are shortened.
  FormResize();
  for (const std::string& path : paths_) List().Add(ShortenPath(path, lineChars_), true);
  ShowIconOf(0);
  int result = 0;
  try {
    result = ShowModal();
  } catch (const std::exception& e) {
    // The manager window may hold unsaved changes: the program goes on, and
    // the registration counts as cancelled.
    DebugOut().Write("TFileListDialog.Execute:").Write(e.what()).WriteLn();
    result = 0;
  }
  // Cleared so that a later click writes into no request that may be gone.
  request_ = nullptr;
  if (result != IDOK) return false;
  // Only the checked paths remain, in list order.
  paths.Clear();
  for (int i = 0; i < List().Count() && i < static_cast<int>(paths_.size()); ++i)
    if (List().Checked(i)) paths.Add(paths_[static_cast<size_t>(i)]);
  return true;
}

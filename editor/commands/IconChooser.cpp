/*
 * Lets the user choose a keyword's icon: a file named in a completing box, by the file dialog or
 * by a drop, and one of the icons it holds. Text changes go to FollowText. It hands .exe, .dll,
 * .icl and .cpl files to the background loader and shows a .ico file at once. The loader posts
 * kIconsLoadedMessage, and Unhandled takes the images and swaps them into images_. listedFile_ and
 * pendingFile_ record which file the view shows and which is being read, so repeated names start
 * no new load. FormShow fills the controls from IconFile and IconIndex, and OK writes them back.
 */
#include "editor/commands/IconChooser.h"

#include <shellapi.h>

#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/system/OSUtils.h"
#include "core/text/Sjis.h"
#include "editor/completing/StoreLookup.h"
#include "ui/base/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/controls/Label.h"

namespace {

// Compared ignoring case and replaced by the icons folder, so "%Icondir\a.ico" becomes IconsDir
// followed by "\a.ico".
constexpr std::string_view kIconDir = "%Icondir";
// A load of the file box's icons has finished (wParam: its number).
constexpr UINT kIconsLoadedMessage = WM_APP + 0x44;

const ui::TLayoutRow kRows[] = {
    {ui::Kind<ui::TLabel>, "Label1", "", "ファイル名(&F)", 8, 8, 200, 14},
    {ui::Kind<TFileNameComplete>, "FileNameComplete1", "", "", 8, 24, 349, 20},
    {ui::Kind<ui::TLabel>, "Label2", "", "現在のアイコン(&C)", 8, 52, 200, 14},
    {ui::Kind<ui::TListView>, "ListView1", "", "", 8, 68, 349, 198},
    {ui::Kind<ui::TButton>, "BrowseButton", "", "", 8, 276, 75, 25},
    {ui::Kind<ui::TCheckBox>, "ZOrderCheck", "", "", 90, 280, 104, 17},
    {ui::Kind<ui::TButton>, "OKButton", "", "", 200, 276, 75, 25},
    {ui::Kind<ui::TButton>, "CancelButton", "", "", 282, 276, 75, 25},
};

// Case-insensitive suffix test; true at the first ending that matches, false for an empty list.
bool EndsWithAny(const std::string& path, std::initializer_list<const char*> endings) {
  for (const char* e : endings)
    if (sjis::EndsWithIgnoreCase(path, e)) return true;
  return false;
}

// The files whose icons are listed from their resources.
bool HoldsIcons(const std::string& path) { return EndsWithAny(path, {".exe", ".dll", ".icl", ".cpl"}); }

}  // namespace

TChangeIconDialog::TChangeIconDialog(ui::TForm* owner) : TDropFormLite(owner) {
  ui::TFormParams p;
  p.ClassName = "TChangeIconDialog";
  p.Caption = "アイコンの変更";
  p.BorderStyle = ui::TBorderStyle::Single;
  p.BorderIcons = ui::biSystemMenu;
  p.ClientWidth = 365;
  p.ClientHeight = 308;
  Create(p);
  BuildLayout(kRows);
  FormCreate();
}

TChangeIconDialog::~TChangeIconDialog() {
  // Disconnected here as well as in FormClose, so application events that come after the dialog is
  // gone do not call into it.
  onAppActivate_.Disconnect();
  onAppDeactivate_.Disconnect();
  // The view lets go of the images before they go.
  if (ui::TListView* view = FindControl<ui::TListView>("ListView1")) view->SetLargeImages(nullptr);
}

void TChangeIconDialog::FormCreate() {
  TFileNameComplete& box = FileBox();
  box.SetListSize(10);
  box.FileFilter = "*.*";
  box.SetMatchLevel(0);
  box.SpecialChars = "\\";
  box.SetFileType(TFileType::ftAllFile);
  box.UseHistory = false;
  box.SetListFont("ＭＳ ゴシック", 9);  // 12 pixels at 96 DPI
  box.OnChange = [this] { FollowText(); };
  Control<ui::TLabel>("Label1").SetFocusControl(box.Handle());

  ui::TListView& view = IconView();
  view.SetViewStyle(ui::TViewStyle::Icon);
  view.SetLargeImages(&images_);
  Control<ui::TLabel>("Label2").SetFocusControl(view.Handle());

  cancelAction_.OnExecute = [this] { SetModalResult(IDCANCEL); };
  okAction_.OnExecute = [this] { OK(); };
  // While the icons are being read, OK waits for them (see OK).
  okAction_.OnUpdate = [this] { okAction_.SetEnabled(IconView().ItemIndex() >= 0 || IconsPending()); };
  browseAction_.OnExecute = [this] { Browse(); };
  zOrderAction_.AutoCheck = true;
  zOrderAction_.SetShortCut(static_cast<WORD>('Z' | 0x8000));  // Alt+Z, as in the other dialogs
  zOrderAction_.OnExecute = [this] { ZOrderChange(); };
  for (ui::TAction* a : {&cancelAction_, &okAction_, &browseAction_, &zOrderAction_}) actions_.Add(a);
  cancelAction_.LinkControl(Control("CancelButton").Handle());
  okAction_.LinkControl(Control("OKButton").Handle());
  browseAction_.LinkControl(Control("BrowseButton").Handle());
  zOrderAction_.LinkControl(Control("ZOrderCheck").Handle());
  SetDefaultButton(&Control("OKButton"));
  SetCancelButton(&Control("CancelButton"));

  onFileDrop = [this](POINT, const std::string& files) { DropText(files); };
  onTextDrop = [this](POINT, const std::string& text) { DropText(text); };
  OnShow = [this] { FormShow(); };
  OnClose = [this](ui::TCloseAction& action) { FormClose(action); };
  Position = ui::TPosition::ScreenCenter;
  // Created last, with the window's handle and images_.Width(), so loaded lists match the view's
  // image size.
  loader_ = std::make_unique<icon_list::TLoader>(Handle(), kIconsLoadedMessage, images_.Width());
}

void TChangeIconDialog::SetManager(TKeyWordManager* store, TKeyWordX* item) { FileBox().SetManager(store, item); }

bool TChangeIconDialog::Execute() {
  Hide();
  ShowModal();
  // result_ is false unless OK accepted a file, because FormShow resets it on each show.
  return result_;
}

void TChangeIconDialog::FormShow() {
  TFileNameComplete& box = FileBox();
  box.SetText(IconFile);
  box.Refresh();
  ShowIcons();
  // An index the view does not hold leaves the selection that ShowIcons made.
  if (IconIndex >= 0 && IconIndex < IconView().Count()) IconView().SetItemIndex(IconIndex);
  result_ = false;
  if (ui::TApplication* app = ui::TApplication::Current()) {
    onAppActivate_ = app->OnActivate.Add([this] { MainWindowHook(true); });
    onAppDeactivate_ = app->OnDeactivate.Add([this] { MainWindowHook(false); });
  }
}

void TChangeIconDialog::FormClose(ui::TCloseAction& action) {
  (void)action;
  // Leaving the file box closes its candidate popup.
  Control("CancelButton").Focus();
  // After Cancel, Pending is false and Take yields null, so a load finishing after the close is
  // not shown.
  if (loader_) loader_->Cancel();
  onAppActivate_.Disconnect();
  onAppDeactivate_.Disconnect();
}

void TChangeIconDialog::MainWindowHook(bool active) {
  // Only a visible dialog changes its z-order.
  if (!Visible()) return;
  // The program that took the foreground keeps it.
  HWND front = active ? nullptr : GetForegroundWindow();
  // Made top-most without moving, sizing or activating it.
  SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (front && front != Handle()) {
    ForceForegroundWindow(front);
    SetForegroundWindow(front);
  }
  Invalidate();
}

std::string TChangeIconDialog::ResolvedPath(const std::string& text) {
  if (sjis::StartsWithIgnoreCase(text, kIconDir)) return FilePathsInstance().IconsDir + text.substr(kIconDir.size());
  // Without a keyword store the text is used as typed.
  if (TKeyWordManager* store = FileBox().Manager()) return TStoreLookup(*store).ResolvePath(text);
  return text;
}

void TChangeIconDialog::ShowIcons() {
  TSilentCriticalErrors silent;  // a file on a drive without a disk
  // The synchronous read below replaces any load in flight, so a late loader result cannot
  // overwrite it.
  if (loader_) loader_->Cancel();
  pendingFile_.clear();
  const std::string path = ResolvedPath(FileBox().Text());
  if (HoldsIcons(path)) {
    ListIconsOfFile(path);
  } else if (EndsWithAny(path, {".ico"})) {
    ShowIconFile(path);
  } else {
    ClearIcons();
  }
}

void TChangeIconDialog::FollowText() {
  TSilentCriticalErrors silent;
  const std::string path = ResolvedPath(FileBox().Text());
  // Texts that hold no library icons, and a dialog without a loader, are shown synchronously.
  if (!HoldsIcons(path) || !loader_) {
    ShowIcons();
    return;
  }
  // A change that names the same file again (a row accepted) reads nothing.
  if (IconsPending() ? path == pendingFile_ : path == listedFile_) return;
  // What the view shows belongs to the text no longer.
  ClearIcons();
  pendingFile_ = path;
  // Each request restarts the loader's settle wait, so only the last text of a burst of typing is
  // read.
  loader_->Request(path);
}

bool TChangeIconDialog::Unhandled(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Every other message goes to the base form.
  if (msg != kIconsLoadedMessage) return TDropFormLite::Unhandled(msg, wParam, lParam, result);
  // Take yields null for an outdated number or a cancelled load, and the view is then left as it
  // is.
  if (icon_list::TImages images = loader_ ? loader_->Take(wParam) : nullptr) {
    ShowLoadedIcons(*images);
    // Set after ShowLoadedIcons because its ClearIcons empties listedFile_.
    listedFile_ = pendingFile_;
    pendingFile_.clear();
  }
  result = 0;
  return true;
}

void TChangeIconDialog::ClearIcons() {
  IconView().Clear();
  images_.Clear();
  listedFile_.clear();
}

void TChangeIconDialog::ShowLoadedIcons(ui::TImageList& images) {
  // ClearIcons empties images_ first, so the swap leaves the caller's list holding the emptied
  // images.
  ClearIcons();
  images_.Swap(images);
  ui::TListView& view = IconView();
  // The view is pointed at images_ again after the swap.
  view.SetLargeImages(&images_);
  // Items put in one by one while drawn would each arrange the view anew.
  SendMessageA(view.Handle(), WM_SETREDRAW, FALSE, 0);
  for (int image = 0; image < images_.Count(); ++image) view.AddItem("", image);
  SendMessageA(view.Handle(), WM_SETREDRAW, TRUE, 0);
  // Redrawing was off while the items were added, so the whole view is repainted once.
  InvalidateRect(view.Handle(), nullptr, TRUE);
  if (view.Count() > 0) view.SetItemIndex(0);
}

void TChangeIconDialog::ListIconsOfFile(const std::string& file) {
  // Read on this thread without a stop test, so the load always runs to its end.
  if (icon_list::TImages images = icon_list::LoadImages(file, images_.Width())) ShowLoadedIcons(*images);
  // Recorded even when the file held no icons, so FollowText does not read the same file again.
  listedFile_ = file;
}

void TChangeIconDialog::ShowIconFile(const std::string& file) {
  ui::TListView& view = IconView();
  ClearIcons();
  if (!fileio::FileExists(file)) return;
  // The icon is loaded straight from the file at 36 by 36 pixels.
  core::TUniqueIcon icon(static_cast<HICON>(LoadImageA(nullptr, file.c_str(), IMAGE_ICON, 36, 36, LR_LOADFROMFILE)));
  const int image = images_.AddIcon(icon.get());
  if (image < 0) return;  // not an icon after all: the list stays empty
  view.SetItemIndex(view.AddItem("", image));
}

void TChangeIconDialog::OK() {
  TSilentCriticalErrors silent;
  if (IconsPending()) {
    // OK before the icons came: they are read now, and OK stays refused
    // when the file holds none, as it would have been.
    ShowIcons();
    if (IconView().ItemIndex() < 0) return;
  }
  const std::string path = ResolvedPath(FileBox().Text());
  result_ = false;
  // The file must exist and end in one of these four endings. A .cpl file is listed by ShowIcons
  // but is not among them, so OK on one still closes with result_ false.
  if (fileio::FileExists(path) && EndsWithAny(path, {".exe", ".dll", ".icl", ".ico"})) {
    const int selected = IconView().ItemIndex();
    // The selected item's image index is stored, not its position. With nothing selected the index
    // is 0.
    IconIndex = selected >= 0 ? IconView().ImageIndex(selected) : 0;
    // The text is stored as typed, so a "%Icondir" prefix or a keyword reference is kept
    // unresolved.
    IconFile = FileBox().Text();
    result_ = true;
  }
  // The dialog closes with IDOK even when result_ stayed false, and Execute then returns false.
  SetModalResult(IDOK);
}

void TChangeIconDialog::Browse() {
  const bool topMost = StayOnTop();
  // Top-most is lifted while the file dialog is open and put back afterwards, whatever the dialog
  // returns.
  if (topMost) SetStayOnTop(false);
  ui::TFileDialogRequest request;
  request.Owner = Handle();
  request.Filter = kIconFileFilter;
  // The file dialog starts in the folder of the current IconFile, resolved the same way as the
  // box's text.
  request.InitialDir = sjis::ExtractFilePath(ResolvedPath(IconFile));
  if (ui::OpenFileDialog(request)) {
    FileBox().SetText(request.FileName);
    ShowIcons();
  }
  if (topMost) SetStayOnTop(true);
}

void TChangeIconDialog::ZOrderChange() {
  // The dialog's top-most state follows the action's check mark.
  SetStayOnTop(zOrderAction_.Checked());
  Invalidate();
}

void TChangeIconDialog::DropText(const std::string& text) {
  const std::vector<std::string> lines = sjis::SplitLines(text);
  // Only the first line of a drop is used. A drop with no lines clears the box and so empties the
  // view.
  FileBox().SetText(lines.empty() ? std::string() : lines.front());
  ShowIcons();
}

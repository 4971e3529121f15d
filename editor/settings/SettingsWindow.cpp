/*
 * Runs the settings window: it builds a tree of pages on the left and one page per node, with its
 * tab hidden, from the page and setting rows. It fills each page's controls from three stores (the
 * settings object, the run options and the dialog options) and stores every control change back
 * through RowChanged. The counter filling_ makes handlers ignore what the fills themselves set,
 * closed_ stops them once the window has closed, and initialisedPages_ records each page's first
 * visit. The constructor must build the controls before FormCreate loads the stores and fills
 * them. Apply and OK save every store under one hold of the data folder and then tell the launcher
 * to reload; closing saves the tree's state into the dialog options.
 */
#include "editor/settings/SettingsWindow.h"

#include <algorithm>
#include <charconv>

#include "core/system/AppEvents.h"
#include "core/system/ProgramWindows.h"
#include "core/system/ScopeGuard.h"
#include "core/log/Debug_Unit.h"
#include "core/files/DataFolderHold.h"
#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/system/OSUtils.h"
#include "core/files/FileCommit.h"
#include "core/files/SharedFileSave.h"
#include "core/settings/SettingsCommit.h"
#include "core/text/Sjis.h"
#include "ui/controls/ThemedTabSheet.h"
#include "ui/controls/ThemedRadioGroup.h"
#include "editor/completing/FileNameComplete.h"
#include "editor/hotkeys/HotKeyFrameDialog.h"
#include "editor/hotkeys/HotKeyBox.h"
#include "editor/shared/TreePaths.h"
#include "ui/base/Application.h"
#include "ui/controls/Button.h"
#include "ui/exchange/HandOver.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListView.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/Image.h"
#include "ui/controls/Memo.h"
#include "ui/dialogs/MessageBox.h"
#include "ui/controls/Panel.h"
#include "ui/controls/SpinEdit.h"
#include "ui/controls/TrackBar.h"

namespace {

// These captions must match the captions of the page nodes and the Page of the rows, since pages,
// tree nodes and rows are all looked up by exact caption.
constexpr char kRegistPage[] = "登録";
constexpr char kColourPage[] = "配色";
constexpr char kDisplayPage[] = "表示";
constexpr char kKeyCustomizePage[] = "キーカスタマイズ";
constexpr char kSettingNodePath[] = "基本/動作設定";
constexpr char kCustomizeNodePath[] = "入力/候補リスト/カスタマイズ";
// Shown as the window caption while Apply runs; Button11Click restores the old caption afterwards.
constexpr char kApplying[] = "設定反映中・・・";
// The text sent to the launcher's window after every Apply, whether or not the save worked.
constexpr char kReLoad[] = "/ReLoad";
// A save that another program's hold on the data folder, or the file system,
// kept out: the user chooses to try again or to leave it in the window.
constexpr char kSaveFailed[] = "設定を保存できませんでした。\r\n\r\n保存先: ";
// Follows the failure's cause in SaveOrAskAgain's box, whose Retry runs the save again and whose
// Cancel gives up.
constexpr char kSaveAgain[] = "\r\n[再試行] でもう一度保存します。";

// Why a save into the data folder just failed, as far as can be told now.
std::string SaveFailureCause(const std::string& dataFolder) {
  // Tested first, because once the folder is gone neither the hold probe nor the last write's
  // failure says anything useful.
  if (!fileio::DirectoryExists(dataFolder)) return "フォルダが見つかりません。移動または削除された可能性があります。";
  // A hold with a zero timeout tries once without waiting, so Held is false at once if another
  // program holds the folder.
  const fileio::TDataFolderHold probe(dataFolder, 0);
  // An empty Problem means only that another program holds the folder; otherwise the hold's own
  // text is shown.
  if (!probe.Held()) return probe.Problem().empty() ? "ほかのプログラムが保存中です。" : probe.Problem();
  // The kind of the last failed file write decides between a full disk and the generic text below.
  if (fileio::LastWriteFailure() == fileio::TWriteFailure::NoRoom) return "ディスクの空き領域が足りません。";
  // The fallback when the folder exists, can be held and was not full: the file itself refused the
  // write.
  return "ファイルに書き込めません(読み取り専用か、ほかのプログラムが開いています)。";
}
// WaitForLauncher stops polling once this many milliseconds have passed since the launcher was
// started, one minute in all.
constexpr DWORD kLauncherWaitMs = 60000;

// The fixed frame: the tree runs down the left, the header and the page control on the right, and
// the buttons along the bottom. The anchors let the tree's height and the page control's size
// follow the sizeable window. The buttons' bottom is 394 + 25 = 419, 8 pixels above the 427-pixel
// client height.
const ui::TLayoutRow kFrameRows[] = {
    {ui::Kind<ui::TTreeView>, "TreeView1", "", "", 8, 8, 168, 376, TVS_TRACKSELECT, ui::akLeft | ui::akTop | ui::akBottom},
    {ui::Kind<ui::TPanel>, "HeaderPanel", "", "", 184, 8, 400, 24, 0, ui::akLeft | ui::akTop | ui::akRight},
    {ui::Kind<ui::TLabel>, "HeaderLabel", "HeaderPanel", "", 4, 5, 390, 14},
    {ui::Kind<ui::TPageControl>, "PageControl1", "", "", 184, 38, 400, 346, 0,
     ui::akLeft | ui::akTop | ui::akRight | ui::akBottom},
    {ui::Kind<ui::TButton>, "HelpButton", "", "?", 8, 394, 25, 25, 0, ui::akLeft | ui::akBottom},
    {ui::Kind<ui::TButton>, "Button1", "", "OK", 346, 394, 75, 25, 0, ui::akRight | ui::akBottom},
    {ui::Kind<ui::TButton>, "Button2", "", "キャンセル", 427, 394, 75, 25, 0, ui::akRight | ui::akBottom},
    {ui::Kind<ui::TButton>, "Button11", "", "適用(&A)", 508, 394, 75, 25, 0, ui::akRight | ui::akBottom},
};

// The pages whose controls are made here; the others are empty until theirs come.
constexpr const char* kBuiltPages[] = {"基本",       "動作設定",   "呼び出しキー",       "入力",
                                       "候補リスト", "オートコンプリート", "履歴",       "キーカスタマイズ",
                                       "実行",       "タイマー",   "ファイラー",         "関連付けのないとき",
                                       "アイコン描画", "半透明化", "登録"};
// BuildPageRows wraps this page's rows from the first VisibleWhile row down in the group box
// FilerGroup.
constexpr char kFilerPage[] = "ファイラー";
// The description and the pattern, separated by "|", for the file dialog of every path row's "..."
// button.
constexpr char kExeFilter[] = "実行ファイル(*.exe) | *.exe";

// The tree's custom draw makes these nodes bold.
bool IsEmphasised(const std::string& caption) {
  return caption == "基本" || caption == "ショートカット登録" || caption == "呼び出しキー";
}

// Only a text that is wholly a number counts: "12" gives 12, while "12x" and "" give -1. A leading
// minus parses too, so "-3" gives -3, which ApplyParams rejects as it does -1.
int NumberOrMinusOne(std::string_view text) {
  int v = -1;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  return ec == std::errc() && end == text.data() + text.size() ? v : -1;
}

// The controls of a window that take the focus by Tab, nested ones included,
// in the order they were made.
std::vector<HWND> TabOrderControls(HWND parent) {
  // The lambda captures nothing, so it converts to the plain callback EnumChildWindows needs; the
  // vector travels through the LPARAM.
  std::vector<HWND> found;
  EnumChildWindows(
      parent,
      [](HWND w, LPARAM p) -> BOOL {
        // Only windows with WS_TABSTOP are kept, so labels, panels and group boxes are skipped. A
        // /TabIndex=n parameter indexes into this list.
        if (GetWindowLongA(w, GWL_STYLE) & WS_TABSTOP) reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        // Returning TRUE goes on through every descendant, nested ones included.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

using core::TScopedCount;

namespace {
// Keeps only Shift-JIS faces, and drops names starting with '@'.
int CALLBACK EnumFontsProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM found) {
  if (font->lfCharSet == SHIFTJIS_CHARSET && font->lfFaceName[0] != '@')  // not the vertical faces
    reinterpret_cast<std::vector<std::string>*>(found)->push_back(font->lfFaceName);
  // A nonzero return carries the enumeration on to the next font.
  return 1;
}
}  // namespace

// Returns every screen Shift-JIS face name once, sorted.
std::vector<std::string> ScreenShiftJisFaces() {
  std::vector<std::string> faces;
  // A screen DC from GetDC(nullptr), released with the same null window.
  HDC dc = GetDC(nullptr);
  // The empty face name in want asks for every family of the character set, not one family.
  LOGFONTA want = {};
  want.lfCharSet = SHIFTJIS_CHARSET;
  EnumFontFamiliesExA(dc, &want, EnumFontsProc, reinterpret_cast<LPARAM>(&faces), 0);
  ReleaseDC(nullptr, dc);
  // A family can be reported more than once, so the list is sorted and then made unique.
  std::sort(faces.begin(), faces.end());
  faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
  return faces;
}

// Returns null while no launcher window with this class and caption exists.
HWND FindLauncherMainWindow() {
  return FindWindowA(program_windows::kLauncherClassName, program_windows::kLauncherCaption);
}

// The form lives only for the modal run; ShowModal's result is returned as it is.
int RunSettingWindow(const TStringList& params, TSettingServices services) {
  TRZSettingMain form(params, std::move(services));
  return form.ShowModal();
}

// Any service left empty is filled with its system default, so a caller can replace any one of
// them. They are all set before BuildWindow and FormCreate, which already call Win95 and
// NT5OrLater through services_.
TRZSettingMain::TRZSettingMain(const TStringList& params, TSettingServices services)
    : services_(std::move(services)), params_(params) {
  if (!services_.Shell) services_.Shell = DefaultRunServices().ShellStart;
  // NT 5.0 or later means an NT system whose major version is at least 5.
  if (!services_.NT5OrLater) services_.NT5OrLater = [] { return IsNT() && SystemVersion().major >= 5; };
  if (!services_.Win95) services_.Win95 = [] { return IsWin95(); };
  if (!services_.Clock) services_.Clock = [] { return GetTickCount(); };
  if (!services_.Sleep) services_.Sleep = [](DWORD ms) { ::Sleep(ms); };
  if (!services_.FindLauncher) services_.FindLauncher = [] { return FindLauncherMainWindow(); };
  if (!services_.ShiftJisFaces) services_.ShiftJisFaces = ScreenShiftJisFaces;
  if (!services_.SpecialFolderPath) services_.SpecialFolderPath = ShellSpecialFolderPath;
  if (!services_.LoginName) services_.LoginName = GetLoginUserName;
  if (!services_.NT) services_.NT = [] { return IsNT(); };
  if (!services_.ResolveLink) services_.ResolveLink = ResolveLinkWithoutUI;
  // Controls are made before FormCreate, which finds them by name and fills them.
  BuildWindow();
  FormCreate();
}

TRZSettingMain::~TRZSettingMain() = default;

// The form itself first, then the frame controls, then one page per node inside PageControl1,
// which must exist before any page names it as a parent.
void TRZSettingMain::BuildWindow() {
  ui::TFormParams p;
  p.ClassName = program_windows::kSettingClassName;
  p.Caption = kSettingCaption;
  p.BorderStyle = ui::TBorderStyle::Sizeable;
  p.ClientWidth = 592;
  p.ClientHeight = 427;
  p.ShowInTaskbar = true;
  Create(p);
  BuildLayout(kFrameRows);
  BuildPages();
}

void TRZSettingMain::BuildPages() {
  // One page per node, each with its tab hidden: the tree is the way between them.
  std::vector<ui::TLayoutRow> rows;
  // A page is made for every node, shown or not, so a node that the tree adds later always finds
  // its page.
  for (const TPageNode& n : PageNodes())
    rows.push_back({ui::Kind<TXPTabSheet>, n.Caption, "PageControl1", n.Caption, 0, 0, 0, 0});
  BuildLayout(rows);
  // The tabs are hidden once the pages exist: only the tree, the Ctrl+Tab keys and the parameters
  // switch pages.
  for (const TPageNode& n : PageNodes()) Control<ui::TTabSheet>(n.Caption).SetTabVisible(false);
  for (const char* page : kBuiltPages) BuildPageRows(page);
  BuildCustomizePage();
  // These two pages run their own builders first, and their option rows then start at y 150 and y
  // 58 instead of the default start.
  BuildPageRows("カスタマイズ", 150);
  BuildDisplayPage();
  BuildShortcutPage();
  BuildPageRows("表示", 58);
  BuildKeyAssignPage();
  BuildColourPage();
}

// The option rows of a page, stacked from y down; the fixed texts of the
// page after the row they explain.
void TRZSettingMain::BuildPageRows(const char* page, int y) {
  // Collects every control of the page, then makes them all in one BuildLayout call.
  std::vector<ui::TLayoutRow> rows;
  // TLayoutRow keeps only char pointers, so every composed caption and name must outlive
  // BuildLayout. A unique_ptr keeps each string's address fixed while the vector grows, which
  // moving a short string's own buffer would not.
  std::vector<std::unique_ptr<std::string>> texts;  // captions the rows point at during the build
  auto keep = [&](std::string s) { return texts.emplace_back(std::make_unique<std::string>(std::move(s)))->c_str(); };
  // Names such as "XLabel" and "XButton"; BindRow and RowWindows find a row's windows again by
  // these suffixes.
  auto name = [&](const TSettingRow* r, const char* suffix) { return keep(std::string(r->Name) + suffix); };
  // The filer's rows sit in the group ファイラー, shown with UseFiler.
  const bool filer = std::string_view(page) == kFilerPage;
  // The y of the first VisibleWhile row on the filer page; it stays -1 on every other page, where
  // no group is made.
  int groupTop = -1;
  for (const TSettingRow* r : RowsOfPage(page)) {
    // Hidden rows are still made, at y 0 and without moving y, so that fills and stores find a
    // control for them.
    const bool hidden = r->Rule == TSettingRule::Hidden;
    // Only the first such row opens the group and reserves 18 pixels for its caption; the
    // following rows stay inside it down to the last one.
    if (filer && groupTop < 0 && r->Rule == TSettingRule::VisibleWhile) {
      groupTop = y;
      y += 18;
    }
    switch (r->Kind) {
      case TSettingKind::Check:
        // Each check box takes 17 pixels plus a 7-pixel gap.
        rows.push_back({ui::Kind<ui::TCheckBox>, r->Name, page, r->Caption, 12, y, 372, 17, WS_TABSTOP});
        y += 24;
        break;
      case TSettingKind::Spin: {
        if (hidden) {
          rows.push_back({ui::Kind<ui::TSpinEdit>, r->Name, page, "", 248, 0, 72, 21});
          break;
        }
        // "…" in a caption is where the box sits: the text before it left of
        // the box, the text after it right of it.
        const auto [before, after] = CaptionAround(*r);
        // For "A…B" the label "A" is at x 12 and 230 wide, the box at 248, and "B" at 248 + 78 =
        // 326 and 372 - 248 - 66 = 58 wide, ending at 384. With no text before, the box is at 12
        // and "B" is at 90 and 294 wide, which also ends at 384.
        const int width = before.empty() ? 0 : 230;
        if (!before.empty())
          rows.push_back({ui::Kind<ui::TLabel>, name(r, "Label"), page, keep(before), 12, y + 4, width, 14});
        const int x = before.empty() ? 12 : 248;
        rows.push_back({ui::Kind<ui::TSpinEdit>, r->Name, page, "", x, y, 72, 21, WS_TABSTOP});
        if (!after.empty())
          rows.push_back({ui::Kind<ui::TLabel>, name(r, "Label2"), page, keep(after), x + 78, y + 4, 372 - x - 66, 14});
        y += 30;
        break;
      }
      case TSettingKind::Radio: {
        // The group is 22 pixels plus 20 per item: with three items it is 82 high, and y moves on
        // by 90.
        const int items = static_cast<int>(RadioItems(*r).size());
        rows.push_back({ui::Kind<TXPRadioGroup>, r->Name, page, keep(RadioCaption(*r)), 12, y, 372, 22 + 20 * items});
        y += 30 + 20 * items;
        // Only the mode group gets the explanation label below it; RadioGroup1Click sets its text.
        if (std::string_view(r->Name) == "Mode") {
          rows.push_back({ui::Kind<ui::TLabel>, "ModeExplanation", page, "", 16, y, 378, 190});
          y += 198;
        }
        break;
      }
      case TSettingKind::HotKey:
        // The caption sits above the box, and the box and its "..." button share the next line, 48
        // pixels in all.
        rows.push_back({ui::Kind<ui::TLabel>, name(r, "Label"), page, r->Caption, 12, y, 230, 14});
        rows.push_back({ui::Kind<THotKeyEdit>, r->Name, page, "", 12, y + 18, 200, 21, WS_TABSTOP});
        rows.push_back({ui::Kind<ui::TButton>, name(r, "Button"), page, "...", 216, y + 18, 21, 21, WS_TABSTOP});
        y += 48;
        break;
      case TSettingKind::Combo: {
        // The caption's part before its items; when that part is empty the list starts at x 12
        // with no label.
        const std::string label = RadioCaption(*r);
        int x = 12;
        if (!label.empty()) {
          rows.push_back({ui::Kind<ui::TLabel>, name(r, "Label"), page, keep(label), 12, y + 4, 130, 14});
          x = 148;
        }
        // CBS_DROPDOWNLIST allows only a choice from the list; the 200 pixels are the height with
        // the list dropped down.
        rows.push_back({ui::Kind<ui::TComboBox>, r->Name, page, "", x, y, 160, 200, WS_TABSTOP | CBS_DROPDOWNLIST});
        y += 30;
        break;
      }
      case TSettingKind::Text: {
        // A hidden text box has no tab stop and never moves y.
        if (hidden) {
          rows.push_back({ui::Kind<ui::TEdit>, r->Name, page, "", 12, 0, 100, 21, ES_AUTOHSCROLL});
          break;
        }
        const auto [before, after] = CaptionAround(*r);
        if (!before.empty()) {
          rows.push_back({ui::Kind<ui::TLabel>, name(r, "Label"), page, keep(before), 12, y, 372, 14});
          y += 18;
        }
        // A text after the box shrinks it to 100 pixels, so that the text fits at x 118.
        rows.push_back({ui::Kind<ui::TEdit>, r->Name, page, "", 12, y, after.empty() ? 300 : 100, 21,
                        WS_TABSTOP | ES_AUTOHSCROLL, ui::akLeft | ui::akTop, WS_EX_CLIENTEDGE});
        if (!after.empty())
          rows.push_back({ui::Kind<ui::TLabel>, name(r, "Label2"), page, keep(after), 118, y + 4, 266, 14});
        y += 30;
        break;
      }
      case TSettingKind::Memo:
        // The memo is 90 high, and y moves 116 past its label.
        rows.push_back({ui::Kind<ui::TLabel>, name(r, "Label"), page, r->Caption, 12, y, 372, 14});
        rows.push_back({ui::Kind<ui::TMemo>, r->Name, page, "", 12, y + 18, 300, 90, WS_TABSTOP});
        y += 116;
        break;
      case TSettingKind::Path:
        rows.push_back({ui::Kind<ui::TLabel>, name(r, "Label"), page, r->Caption, 12, y, 372, 14});
        // The completing box is 300 wide, and its "..." button sits 4 pixels right of it, at 316.
        rows.push_back({ui::Kind<TFileNameComplete>, r->Name, page, "", 12, y + 18, 300, 21, WS_TABSTOP | ES_AUTOHSCROLL,
                        ui::akLeft | ui::akTop, WS_EX_CLIENTEDGE});
        rows.push_back({ui::Kind<ui::TButton>, name(r, "Button"), page, "...", 316, y + 18, 21, 21, WS_TABSTOP});
        y += 48;
        break;
      case TSettingKind::Track: {
        // The items after the caption are the two arrow texts; at throws when the row's caption
        // has fewer than two.
        const std::vector<std::string> parts = RadioItems(*r);
        rows.push_back({ui::Kind<ui::TLabel>, name(r, "Label"), page, keep(RadioCaption(*r)), 12, y, 230, 14});
        // FillRow and RowChanged write the bar's position and the row's Unit here.
        rows.push_back({ui::Kind<ui::TLabel>, name(r, "Number"), page, "", 248, y, 100, 14});
        rows.push_back({ui::Kind<ui::TTrackBar>, r->Name, page, "", 12, y + 18, 300, 30, WS_TABSTOP});
        rows.push_back({ui::Kind<ui::TLabel>, name(r, "Left"), page, keep(parts.at(0)), 12, y + 50, 80, 14});
        rows.push_back({ui::Kind<ui::TLabel>, name(r, "Right"), page, keep(parts.at(1)), 232, y + 50, 80, 14});
        y += 72;
        break;
      }
    }
  }
  // The group is as tall as the space from its top to the end of the last row.
  if (groupTop >= 0) {
    // Made last: at the bottom of the order, under the rows it surrounds.
    rows.push_back({ui::Kind<ui::TGroupBox>, "FilerGroup", page, "ファイラー", 6, groupTop, 384, y - groupTop,
                    WS_CLIPSIBLINGS});
    y += 4;
  }
  // The fixed notes go below the last row of their page.
  const std::string_view p = page;
  if (p == kRegistPage) rows.push_back({ui::Kind<ui::TLabel>, "RegistNote", page, "", 12, y + 8, 372, 60});
  if (p == "呼び出しキー")
    rows.push_back({ui::Kind<ui::TLabel>, "CallKeyNote", page, "※システムのショートカットとかぶらないよう注意してください",
                    12, y + 8, 372, 14});
  if (p == "実行") {
    rows.push_back({ui::Kind<ui::TButton>, "Button25", page, "拡張子の編集(&E)...", 12, y + 4, 120, 25, WS_TABSTOP});
    rows.push_back({ui::Kind<ui::TLabel>, "RunNote", page, "", 12, y + 40, 372, 60});
  }
  if (p == "タイマー")
    rows.push_back({ui::Kind<ui::TLabel>, "TimerNote", page, "※BackSpaceか[←]でキャンセルされます", 12, y + 8, 372, 14});
  if (p == "ファイラー") rows.push_back({ui::Kind<ui::TLabel>, "FilerNote", page, "", 12, y + 8, 372, 190});
  // All rows are made here, while texts still owns the strings they point at.
  BuildLayout(rows);

  // Binding comes after the layout, as BindRow finds every control by name.
  for (const TSettingRow* r : RowsOfPage(page)) BindRow(*r);
  if (p == "実行") Control<ui::TButton>("Button25").OnClick = [this] { Button25Click(); };
  // The label exists only on the page that holds the Mode row, so elsewhere nothing is found.
  if (ui::TLabel* note = FindControl<ui::TLabel>("ModeExplanation")) note->SetWordWrap(true);
  // Each note that exists on this page wraps its words and is clipped to its parent's client area;
  // RunNote, 60 pixels high at y + 40, is one that can run past the bottom.
  for (const char* note : {"RunNote", "FilerNote", "RegistNote"})
    if (ui::TLabel* label = FindControl<ui::TLabel>(note)) {
      label->SetWordWrap(true);
      // A note ends at the page's bottom edge, not past it.
      RECT at = label->Bounds(), page = {};
      GetClientRect(GetParent(label->Handle()), &page);
      if (at.bottom > page.bottom) label->SetBounds(at.left, at.top, at.right - at.left, page.bottom - at.top);
    }
}

// The handler each control calls: every option stores through RowChanged; the
// shared-data box and the transparency mode do more first.
void TRZSettingMain::BindRow(const TSettingRow& row) {
  const std::string_view name = row.Name;
  // Null when the row has no label with that suffix.
  auto label = [&](const char* suffix) { return FindControl<ui::TLabel>(std::string(row.Name) + suffix); };
  // The control and all its labels and buttons are hidden, while fills and stores still go through
  // it.
  if (row.Rule == TSettingRule::Hidden)
    for (ui::TWindow* w : RowWindows(row)) w->Hide();
  switch (row.Kind) {
    case TSettingKind::Check: {
      auto& box = Control<ui::TCheckBox>(row.Name);
      box.OnClick = [this, &row] {
        // The shared-data choice is in no store until Apply, so its box has its own handler
        // instead of RowChanged.
        if (row.Store == TSettingStore::Shared) SharedDataBoxClick();
        else RowChanged(row);
      };
      break;
    }
    case TSettingKind::Spin: {
      auto& spin = Control<ui::TSpinEdit>(row.Name);
      // The row's defaults INT_MIN and INT_MAX leave the box without bounds.
      spin.SetRange(row.Min, row.Max);
      // Each caption's access key moves the focus to the box.
      for (const char* s : {"Label", "Label2"})
        if (ui::TLabel* l = label(s)) l->SetFocusControl(spin.Handle());
      spin.OnChange = [this, &row] { RowChanged(row); };
      break;
    }
    case TSettingKind::Radio: {
      auto& group = Control<ui::TRadioGroup>(row.Name);
      group.SetItems(RadioItems(row));
      // name views row.Name, so it stays valid as long as the row does.
      group.OnClick = [this, &row, name] {
        // The transparency mode also refocuses its track bar after storing.
        if (name == "TransParentMode") RadioGroup2Click(row);
        else RowChanged(row);
      };
      break;
    }
    case TSettingKind::HotKey: {
      auto& box = Control<THotKeyEdit>(row.Name);
      // 0 makes a local hotkey box, 1 a global one.
      box.SetKind(static_cast<uint8_t>(row.HotKeyKind));
      // A hotkey row always gets its "Label" from BuildPageRows, so the label is used without a
      // check.
      label("Label")->SetFocusControl(box.Handle());
      box.OnChange = [this, &row] { RowChanged(row); };
      Control<ui::TButton>(std::string(row.Name) + "Button").OnClick = [this, &row] { HotKeyButtonClick(row); };
      break;
    }
    case TSettingKind::Combo: {
      auto& combo = Control<ui::TComboBox>(row.Name);
      combo.SetItems(RadioItems(row));
      if (ui::TLabel* l = label("Label")) l->SetFocusControl(combo.Handle());
      combo.OnChange = [this, &row] { RowChanged(row); };
      break;
    }
    case TSettingKind::Text:
    case TSettingKind::Memo:
    case TSettingKind::Path: {
      auto& edit = Control<ui::TEdit>(row.Name);
      if (ui::TLabel* l = label("Label")) l->SetFocusControl(edit.Handle());
      if (ui::TLabel* l = label("Label2")) l->SetFocusControl(edit.Handle());
      edit.OnChange = [this, &row] { RowChanged(row); };
      if (row.Kind == TSettingKind::Path) {
        auto& box = Control<TFileNameComplete>(row.Name);
        // The file-name box of this row lists the sources 0, 2, 3 and 1 in that order, all four
        // checked.
        if (name == "FilerName") {
          box.ListOrder = "0231";
          box.CheckedLists = "1111";
        }
        Control<ui::TButton>(std::string(row.Name) + "Button").OnClick = [this, &row] { Button4Click(row); };
      }
      break;
    }
    case TSettingKind::Track: {
      auto& bar = Control<ui::TTrackBar>(row.Name);
      // The bar's range comes from the row's Min and Max, with a tick at every Tick steps.
      bar.SetRange(row.Min, row.Max);
      bar.SetFrequency(row.Tick);
      label("Label")->SetFocusControl(bar.Handle());
      bar.OnChange = [this, &row] { RowChanged(row); };
      // WaitTimeForIcon's arrows get one pair of click handlers and every other track row the
      // other pair.
      const bool icon = name == "WaitTimeForIcon";
      label("Left")->OnClick = [this, &row, icon] { icon ? Label24Click(row) : Label26Click(row); };
      label("Right")->OnClick = [this, &row, icon] { icon ? Label28Click(row) : Label27Click(row); };
      for (const char* s : {"Left", "Right"}) {
        ui::TLabel* arrow = label(s);
        // The label is captured by pointer; it lives as long as the window.
        arrow->OnMouseEnter = [arrow] { Label26MouseEnter(*arrow); };
        arrow->OnMouseLeave = [arrow] { Label26MouseLeave(*arrow); };
      }
      break;
    }
  }
}

// Every window of a row: the control and its labels and buttons.
std::vector<ui::TWindow*> TRZSettingMain::RowWindows(const TSettingRow& row) {
  // The empty suffix is the control itself. Hiding, showing and enabling a row go through this
  // list; FilerGroup is not part of any row.
  std::vector<ui::TWindow*> found;
  for (const char* suffix : {"", "Label", "Label2", "Button", "Number", "Left", "Right"})
    if (ui::TWindow* w = FindControl(std::string(row.Name) + suffix)) found.push_back(w);
  return found;
}

// Builds the tree from the page nodes for the current conditions. Mode 0 leaves out 動作設定, which
// only RadioGroup1Click puts in.
void TRZSettingMain::BuildTree() {
  ui::TTreeView& tree = TreeView1();
  TTreeConditions c;
  c.Mode = 0;  // 動作設定 goes in with the mode (RadioGroup1Click)
  c.NT5 = NT5();
  c.UseList = settings_->UseList;
  c.ShowIcon = settings_->showicon;
  std::map<std::string, ui::TTreeNode*> made;
  for (const TPageNode& n : PageNodes()) {
    if (!PageNodeShown(n, c)) continue;
    // For a parent that was never made, made[] stores null under its caption.
    ui::TTreeNode* parent = *n.Parent ? made[n.Parent] : nullptr;
    // A node whose parent was left out is left out too, since the page nodes come in tree order
    // with each parent before its children.
    if (*n.Parent && !parent) continue;
    made[n.Caption] = tree.AddChild(parent, n.Caption);
  }
}

void TRZSettingMain::FormCreate() {
  // Texts another instance sends with WM_COPYDATA are handled as parameters.
  onCopyData = [this](const std::string& text, HWND sender) { CopyData(text, sender); };

  const TFilePaths& paths = FilePathsInstance();
  mainFolder_ = paths.MainDir;
  // The main folder always ends with "\", as "Files\\" and the help path are appended to it
  // directly.
  if (mainFolder_.empty() || mainFolder_.back() != '\\') mainFolder_ += '\\';
  dataFolder_ = paths.UserDir;
  // The folder at opening: Button11Click refuses to save while that folder has vanished.
  dataFolderAtOpen_ = dataFolder_;
  // The data is shared when the folder's path ends with "All Users", in any case.
  shared_ = sharedAtOpen_ = sjis::EndsWithIgnoreCase(dataFolder_, "All Users");
  fileio::ForceDirectories(dataFolder_);

  // "/new" in any position copies the first-run data before anything is loaded.
  for (int i = 0; i < params_.Count(); ++i)
    if (sjis::EqualsIgnoreCase(params_[i], "/new")) {
      CopyFirstRunData();
      break;
    }

  // Loaded after the first-run copy, so that the copied files are what is read.
  settings_ = std::make_unique<TZMRTData>(dataFolder_);
  settings_->Load();
  keywords_ = std::make_unique<TKeyWordManager>(dataFolder_ + "\\Items", mainFolder_);
  // Every path box asks for the keyword manager through KeyWordsNow, which refreshes it first.
  for (const TSettingRow& row : SettingRows())
    // The shared-data switch replaces the store: the boxes ask for the one in use.
    if (row.Kind == TSettingKind::Path)
      Control<TFileNameComplete>(row.Name).SetManagerSource([this] { return KeyWordsNow(); });
  runOptions_ = std::make_unique<TStringIni>();
  dialogs_ = std::make_unique<TStringIni>();
  // A missing file leaves its store empty.
  if (fileio::FileExists(dataFolder_ + "\\" + kRunOptionsFileName))
    runOptions_->LoadFromFile(dataFolder_ + "\\" + kRunOptionsFileName);
  if (fileio::FileExists(dataFolder_ + "\\Dialogs.ini")) dialogs_->LoadFromFile(dataFolder_ + "\\Dialogs.ini");
  // What was read is the base that every save merges the window's changes onto.
  dialogsAsRead_ = dialogs_->Lines.GetText();
  runOptionsAsRead_ = runOptions_->Lines.GetText();

  // The shared-data box is hidden on Windows 95.
  if (services_.Win95()) Control(FindSettingRow("SharedData")->Name).Hide();
  Control<ui::TLabel>("RunNote")
      .SetCaption("※データファイルにパラメータとして実行ファイルが与えられた場合、\r\n"
                  "　その実行ファイルでデータファイルを開きます\r\n\r\n"
                  "  パラメータが与えられていない場合、関連付けから開きます。");
  // Apply stays off until a change enables it.
  ApplyButton().SetEnabled(false);

  ui::TTreeView& tree = TreeView1();
  tree.SetReadOnly(true);
  tree.OnCustomDrawItem = [this](ui::TTreeItemDraw& item) { TreeView1CustomDrawItem(item); };
  BuildTree();

  Control<ui::TButton>("Button1").OnClick = [this] { Button1Click(); };
  Control<ui::TButton>("Button2").OnClick = [this] { Button2Click(); };
  ApplyButton().OnClick = [this] { Button11Click(); };
  // Enter presses OK and Esc presses Cancel.
  SetDefaultButton(&Control("Button1"));
  SetCancelButton(&Control("Button2"));

  helpAction_.SetShortCut(VK_F1);
  helpAction_.OnExecute = [this] { HelpActionExecute(); };
  helpAction_.LinkControl(Control("HelpButton").Handle());
  // 0x4000 is the Ctrl flag of a shortcut, so Ctrl+Left is 0x4000 | VK_LEFT = 0x4025, and Ctrl
  // with the arrows walks the tree from any control.
  treeLeft_.SetShortCut(static_cast<WORD>(VK_LEFT | 0x4000));
  treeRight_.SetShortCut(static_cast<WORD>(VK_RIGHT | 0x4000));
  treeUp_.SetShortCut(static_cast<WORD>(VK_UP | 0x4000));
  treeDown_.SetShortCut(static_cast<WORD>(VK_DOWN | 0x4000));
  treeLeft_.OnExecute = [this] { TreeLeftAction1Execute(); };
  treeRight_.OnExecute = [this] { TreeRightAction1Execute(); };
  treeUp_.OnExecute = [this] { TreeUpAction1Execute(); };
  treeDown_.OnExecute = [this] { TreeDownAction1Execute(); };
  for (ui::TAction* a : {&helpAction_, &treeLeft_, &treeRight_, &treeUp_, &treeDown_}) actions_.Add(a);
  // The pages have no tabs: the page keys of a property sheet walk the tree.
  OnShortCut = [this](WORD shortCut, bool& handled) {
    const WORD ctrl = 0x4000, shift = 0x2000;
    // Ctrl+Tab and Ctrl+PageDown go to the next page, and Ctrl+Shift+Tab and Ctrl+PageUp to the
    // previous one; shift is the 0x2000 flag.
    if (shortCut == (ctrl | VK_TAB) || shortCut == (ctrl | VK_NEXT)) handled = SelectNextPage(true);
    else if (shortCut == (ctrl | shift | VK_TAB) || shortCut == (ctrl | VK_PRIOR)) handled = SelectNextPage(false);
  };

  OnClose = [this](ui::TCloseAction& action) { FormClose(action); };
  Position = ui::TPosition::ScreenCenter;

  // Filling can run RadioGroup1Click, which adds 動作設定, so it comes before the saved selection is
  // looked up among the nodes.
  LoadFromData();
  LoadTreeState();
  // Called directly before OnChange is set, so the first page is set up exactly once.
  TreeView1Change(tree.Selected());
  tree.OnChange = [this](ui::TTreeNode* node) { TreeView1Change(node); };
  // Parameters come last, so that a /SelectedNode overrides the saved selection.
  ApplyParams(params_);
}

// Copies the first-run files from the main folder's Files folder into the data folder and tells
// the user where the data lives.
void TRZSettingMain::CopyFirstRunData() {
  DebugOut().Write("TSettingForm./New").WriteLn();
  const std::string files = mainFolder_ + "Files\\";
  struct TItem {
    const char* Name;
    bool Folder;
  };
  // Only an item missing from the data folder is copied, so data already there is never
  // overwritten.
  for (TItem item : {TItem{"Items", true}, TItem{"Icons", true}, TItem{"shortcut.txt", false}, TItem{"quorvane.ini", false}}) {
    const std::string target = dataFolder_ + "\\" + item.Name;
    if (item.Folder ? fileio::DirectoryExists(target) : fileio::FileExists(target)) continue;
    fileio::ForceDirectories(dataFolder_);
    if (!item.Folder) DebugOut().Write(std::string("TSettingForm.Copying...") + item.Name).WriteLn();
    ShellCopyFiles(Handle(), files + item.Name, dataFolder_);
  }
  // The data folder's last path part is shown in the message.
  const std::string name = sjis::ExtractFileName(dataFolder_);
  ui::ShowMessageBox(Handle(),
                     "初回起動なので設定ウィンドウを表示します\r\n\r\n\r\n各種設定、データは\r\n\r\n"
                     "[ quorvaneのフォルダ ]\\Users\\" + name + "\r\n\r\nに保存されます。\r\n\r\n\r\n"
                     "データのバックアップを取る際には「" + name + "」フォルダごと保存してください",
                     kMessageCaption, MB_OK);
  // The window is brought to the front once the message box has gone.
  ForceForegroundWindow(Handle());
}

// Refreshes the manager on each call, and returns null once FormClose has reset it.
TKeyWordManager* TRZSettingMain::KeyWordsNow() {
  if (keywords_) keywords_->Refresh();
  return keywords_.get();
}

// References to the current stores; they are valid only until FormClose resets them.
TSettingStores TRZSettingMain::Stores() { return {*settings_, *runOptions_, *dialogs_}; }

bool TRZSettingMain::NT5() const { return services_.NT5OrLater(); }

// Sets one row's control from its store.
void TRZSettingMain::FillRow(const TSettingRow& row) {
  if (IsTextRow(row)) {
    auto& edit = Control<ui::TEdit>(row.Name);
    std::string text = ReadRowText(row, Stores());
    // Only a text with a reference needs the id list (which Apply then writes).
    if (row.Kind == TSettingKind::Path && sjis::FindChar(text, '<') != sjis::npos) text = KeyWordsNow()->DecodeKeyWordIDs(text);
    // The text is set only when it differs, so that no change handler runs for an equal text.
    if (edit.Text() != text) edit.SetText(text);
    if (row.Kind == TSettingKind::Path) ColourPathLabel(row);
    return;
  }
  const bool noValue = row.Store == TSettingStore::Shared || row.Kind == TSettingKind::HotKey;
  // A shared row shows shared_; a hotkey row reads its text below, so the 0 here is unused.
  const int value = row.Store == TSettingStore::Shared ? (shared_ ? 1 : 0) : noValue ? 0 : ReadRowValue(row, Stores());
  // A value the control cannot show is held to the one it shows.
  if (row.Map == TSettingMap::Reversed) WriteRowValue(row, value, Stores());
  // A control is only set when its value differs, so that no handler runs for
  // a value left as it is.
  switch (row.Kind) {
    case TSettingKind::Check: {
      auto& box = Control<ui::TCheckBox>(row.Name);
      if (box.Checked() != (value != 0)) box.SetChecked(value != 0);
      break;
    }
    case TSettingKind::Spin: {
      auto& spin = Control<ui::TSpinEdit>(row.Name);
      // The text is compared, so that a box already showing the number is left alone.
      if (spin.Text() != std::to_string(value)) spin.SetValue(value);
      break;
    }
    case TSettingKind::Radio: {
      auto& group = Control<ui::TRadioGroup>(row.Name);
      if (group.ItemIndex() != value) group.SetItemIndex(value);
      break;
    }
    case TSettingKind::HotKey: {
      auto& box = Control<THotKeyEdit>(row.Name);
      const std::string text = ReadHotKeyRow(row, *settings_);
      if (box.Text() != text) box.SetText(text);
      break;
    }
    case TSettingKind::Combo: {
      auto& combo = Control<ui::TComboBox>(row.Name);
      if (combo.ItemIndex() != value) combo.SetItemIndex(value);
      break;
    }
    case TSettingKind::Track: {
      auto& bar = Control<ui::TTrackBar>(row.Name);
      if (bar.Position() != value) bar.SetPosition(value);
      // The label shows the bar's real position, which the bar holds to its range.
      Control<ui::TLabel>(std::string(row.Name) + "Number").SetCaption(std::to_string(bar.Position()) + row.Unit);
      break;
    }
    case TSettingKind::Text:
    case TSettingKind::Memo:
    case TSettingKind::Path:
      break;
  }
}

// The path label in the window-text colour while the resolved path is a file, else red.
void TRZSettingMain::ColourPathLabel(const TSettingRow& row) {
  // GetCommand gives the path the box's text resolves to; an empty text is red as well.
  auto& box = Control<TFileNameComplete>(row.Name);
  const bool file = !box.Text().empty() && fileio::FileExists(box.GetCommand());
  Control<ui::TLabel>(std::string(row.Name) + "Label").SetFontColor(file ? GetSysColor(COLOR_WINDOWTEXT) : RGB(255, 0, 0));
}

// Opens the file dialog in the folder of the resolved file, or in the typed folder, else where the
// dialog chooses; a chosen file goes into the box, whose change handler stores it.
void TRZSettingMain::Button4Click(const TSettingRow& row) {
  auto& box = Control<TFileNameComplete>(row.Name);
  ui::TFileDialogRequest request;
  request.Owner = Handle();
  request.Filter = kExeFilter;
  const std::string file = box.GetCommand();
  if (fileio::FileExists(file)) request.InitialDir = sjis::ExtractFilePath(file);
  else if (fileio::DirectoryExists(box.Text())) request.InitialDir = box.Text();
  if (ui::OpenFileDialog(request)) box.SetText(request.FileName);
}

// Moves the bar by step within its range, then stores the new position and its label through
// RowChanged.
void TRZSettingMain::ArrowLabelClick(const TSettingRow& row, int step) {
  auto& bar = Control<ui::TTrackBar>(row.Name);
  bar.SetPosition(std::clamp(bar.Position() + step, bar.Min(), bar.Max()));
  RowChanged(row);
}

// Underlined while the mouse is over it, as a link would be.
void TRZSettingMain::Label26MouseEnter(ui::TLabel& label) { label.SetFontStyle(label.FontStyle() | ui::fsUnderline); }

void TRZSettingMain::Label26MouseLeave(ui::TLabel& label) { label.SetFontStyle(label.FontStyle() & ~ui::fsUnderline); }

void TRZSettingMain::RadioGroup2Click(const TSettingRow& row) {
  RowChanged(row);
  // Item 2 does not refocus the bar; fills and a closed window skip it as well.
  if (!filling_ && !closed_ && Control<ui::TRadioGroup>(row.Name).ItemIndex() != 2) FocusTrackBar("TransParentValue");
}

// Focus to the bar and back, so that it draws its thumb where it now is.
void TRZSettingMain::FocusTrackBar(const char* name) {
  // Does nothing while the window or the bar is hidden.
  auto& bar = Control(name);
  if (!Visible() || !IsWindowVisible(bar.Handle())) return;
  HWND had = GetFocus();
  SetFocus(bar.Handle());
  // Gives the focus back to what had it before, unless that was nothing or the bar.
  if (had && had != bar.Handle()) SetFocus(had);
}

// The command and capture boxes are filled at their page's first visit.
bool TRZSettingMain::FilledAtFirstVisit(const TSettingRow& row) {
  return (row.Kind == TSettingKind::HotKey && std::string_view(row.Page) == kKeyCustomizePage) ||
         std::string_view(row.Name) == "QuoteParam";
}

void TRZSettingMain::HotKeyButtonClick(const TSettingRow& row) {
  auto& box = Control<THotKeyEdit>(row.Name);
  // GlobalDialog picks the dialog's form; a changed text is stored by the box's change handler.
  const std::string text = row.GlobalDialog ? EditGlobalHotKey(this, box.Text()) : EditLocalHotKey(this, box.Text());
  if (text != box.Text()) box.SetText(text);
}

void TRZSettingMain::LoadFromData() {
  // A mode the group has no item for would leave it unchecked, and the mode
  // would seem to change on every fill.
  if (settings_->Mode < 0 || settings_->Mode > kCustomMode) settings_->Mode = 0;
  // The preset goes in before the fill, so the controls show the mode's values; the custom mode
  // changes nothing here.
  ApplyModePreset(*settings_, settings_->Mode);
  auto& mode = Control<ui::TRadioGroup>("Mode");
  // Compared before the fill, which moves the group to settings_->Mode.
  const bool modeChanges = mode.ItemIndex() != settings_->Mode;
  {
    // While the count is held, RowChanged returns at once for every control set by the fill.
    TScopedCount filling(filling_);
    for (const TSettingRow& row : SettingRows())
      if (row.Store != TSettingStore::G && !FilledAtFirstVisit(row)) FillRow(row);
    SetListOrder();
  }
  UpdateDependents();
  // The mode group's handler runs for a new mode, as a click would; it fills
  // again, and then the mode no longer changes.
  if (modeChanges) RadioGroup1Click();
}

// Applies the row's rule to its windows from the current state of the control or row named by
// Other.
void TRZSettingMain::UpdateRowRule(const TSettingRow& row) {
  auto checked = [&] {
    // A missing or unchecked check box counts as off.
    auto* other = FindControl<ui::TCheckBox>(row.Other);
    return other && other->Checked();
  };
  // VisibleWhileValue and VisibleUnlessValue rows must name an existing row in Other, as the
  // result of FindSettingRow is used without a check.
  auto otherValue = [&] { return ReadRowValue(*FindSettingRow(row.Other), Stores()); };
  switch (row.Rule) {
    case TSettingRule::EnabledWhileHotKey:
      // Only the control itself is enabled or disabled here, not its labels.
      Control(row.Name).SetEnabled(HotKeyRowValid(*FindSettingRow(row.Other), *settings_));
      return;
    case TSettingRule::EnabledWhile: {
      const bool on = checked();
      for (ui::TWindow* w : RowWindows(row)) w->SetEnabled(on);
      return;
    }
    case TSettingRule::VisibleWhile:
    case TSettingRule::VisibleWhileValue:
    case TSettingRule::VisibleUnlessValue: {
      const bool shown = row.Rule == TSettingRule::VisibleWhile        ? checked()
                         : row.Rule == TSettingRule::VisibleWhileValue ? otherValue() == row.RuleValue
                                                                       : otherValue() != row.RuleValue && NT5();
      for (ui::TWindow* w : RowWindows(row)) shown ? w->Show() : w->Hide();
      return;
    }
    // Hidden rows were hidden in BindRow, and the other two rules change nothing after that.
    case TSettingRule::None:
    case TSettingRule::HiddenOnWin95:
    case TSettingRule::Hidden:
      return;
  }
}

// Brings every rule, button, group and conditional node in line with the current values after a
// change or a fill.
void TRZSettingMain::UpdateDependents() {
  for (const TSettingRow& row : SettingRows()) UpdateRowRule(row);
  Control("Button25").SetEnabled(Control<ui::TCheckBox>("RunByParam").Checked());
  Control<ui::TGroupBox>("FilerGroup").SetVisible(Control<ui::TCheckBox>("UseFiler").Checked());
  // The customising node is in the tree only while UseList is on.
  SetNodeShown(kCustomizeNodePath, settings_->UseList);
  ui::TTabSheet* active = PageControl1().ActivePage();
  // The icon-drawing node is only rebuilt while 表示 is the active page: first removed, then added
  // again if showicon is on.
  if (active && active->Caption() == "表示") {
    ui::TTreeView& tree = TreeView1();
    DeleteNodeByPath("表示/アイコン描画", '/', &tree);
    if (settings_->showicon) {
      ui::TTreeNode* display = FindNodeByPath("表示", '/', &tree);
      ui::TTreeNode* transparent = FindNodeByPath("表示/半透明化", '/', &tree);
      // With NT 5.0 or later and 半透明化 present, the node goes in at 半透明化's place; otherwise it is
      // added as 表示's last child.
      if (transparent && NT5()) tree.Insert(transparent, "アイコン描画");
      else if (display) tree.AddChild(display, "アイコン描画");
    }
  }
}

// A node is created along its path when shown and deleted when not.
void TRZSettingMain::SetNodeShown(const char* path, bool shown) {
  ui::TTreeView& tree = TreeView1();
  if (shown) FindOrCreateNodeByPath(path, '/', false, &tree);
  else DeleteNodeByPath(path, '/', &tree);
}

void TRZSettingMain::EnableApply() {
  // Changes while the window is hidden, such as those made during startup, leave Apply off.
  if (Visible()) ApplyButton().SetEnabled(true);
}

// Stores a control's new value and brings the dependents, the preview and Apply up to date.
void TRZSettingMain::RowChanged(const TSettingRow& row) {
  // Fills and a closed window store nothing.
  if (filling_ || closed_) return;
  // The mode goes through RadioGroup1Click, which applies the preset and fills again.
  if (std::string_view(row.Name) == "Mode") {
    RadioGroup1Click();
    return;
  }
  if (row.Kind == TSettingKind::HotKey) {
    // A command box stores only once its page is set up and the window shows.
    if (row.HotKeyItem < 0 && (initialisedPages_.IndexOf(row.Page) < 0 || !Visible())) return;
    WriteHotKeyRow(row, Control<THotKeyEdit>(row.Name).Text(), *settings_);
    UpdateDependents();
    EnableApply();
    return;
  }
  if (IsTextRow(row)) {
    // The text boxes store only what is typed into the shown window.
    if (!Visible()) return;
    std::string text = Control<ui::TEdit>(row.Name).Text();
    if (row.Kind == TSettingKind::Path) {
      ColourPathLabel(row);
      // A path is stored with its paths encoded as keyword ids.
      text = KeyWordsNow()->EncodeKeyWordIDs(text);
    }
    WriteRowText(row, text, Stores());
    EnableApply();
    return;
  }
  int value = 0;
  switch (row.Kind) {
    case TSettingKind::Check: value = Control<ui::TCheckBox>(row.Name).Checked() ? 1 : 0; break;
    case TSettingKind::Spin: value = SpinStoredValue(row, Control<ui::TSpinEdit>(row.Name).Text()); break;
    case TSettingKind::Radio: value = Control<ui::TRadioGroup>(row.Name).ItemIndex(); break;
    case TSettingKind::Combo: value = Control<ui::TComboBox>(row.Name).ItemIndex(); break;
    case TSettingKind::Track: {
      auto& bar = Control<ui::TTrackBar>(row.Name);
      value = bar.Position();
      Control<ui::TLabel>(std::string(row.Name) + "Number").SetCaption(std::to_string(value) + row.Unit);
      break;
    }
    case TSettingKind::HotKey:
    case TSettingKind::Text:
    case TSettingKind::Memo:
    case TSettingKind::Path:
      break;
  }
  // An item index of -1 means that nothing is chosen, and nothing is stored.
  if ((row.Kind == TSettingKind::Radio || row.Kind == TSettingKind::Combo) && value < 0) return;
  WriteRowValue(row, value, Stores());
  UpdateDependents();
  // Any change on the display page refreshes the preview.
  if (std::string_view(row.Page) == kDisplayPage) ComboBox4Change();
  EnableApply();
}

// Rebuilds the 動作設定 node and the explanation for the mode group's item, then stores the mode and
// fills every control again.
void TRZSettingMain::RadioGroup1Click() {
  if (closed_) return;
  ui::TTreeView& tree = TreeView1();
  // The node is always removed first, so that it is never there twice.
  DeleteNodeByPath(kSettingNodePath, '/', &tree);
  const int index = Control<ui::TRadioGroup>("Mode").ItemIndex();
  ModeExplanationLabel().SetCaption(ModeExplanation(index));
  if (index == kCustomMode)
    if (ui::TTreeNode* basic = FindNodeByPath("基本", '/', &tree)) tree.AddChildFirst(basic, "動作設定");
  EnableApply();
  // With nothing chosen, -1, the stored mode stays as it was.
  if (index >= 0) settings_->Mode = index;
  LoadFromData();
}

// Expands and selects the nodes saved at the last close; both keys default to 基本.
void TRZSettingMain::LoadTreeState() {
  expandedText_ = dialogs_->ReadString("Setting_Expanded", "基本");
  selectedText_ = dialogs_->ReadString("Setting_Selected", "基本");
  TStringList expanded;
  expanded.SetCommaText(expandedText_);
  ui::TTreeView& tree = TreeView1();
  ui::TTreeNode* selected = nullptr;
  for (ui::TTreeNode* n = tree.FirstNode(); n; n = n->GetNext()) {
    const std::string caption = n->Text();
    // Expansion matches captions exactly and in any number; a saved "None" matches no node but one
    // named so.
    for (int i = 0; i < expanded.Count(); ++i)
      if (expanded[i] == caption) n->Expand();
    // The selection ignores case, and the last matching node wins.
    if (sjis::EqualsIgnoreCase(caption, selectedText_)) selected = n;
  }
  // With no match the first node is selected.
  if (!selected) selected = tree.FirstNode();
  if (selected) tree.SetSelected(selected);
}

// Searches the pages by exact caption, and returns null when none matches.
ui::TTabSheet* TRZSettingMain::PageOf(const std::string& caption) const {
  ui::TPageControl& pages = Control<ui::TPageControl>("PageControl1");
  for (int i = 0; i < pages.PageCount(); ++i)
    if (pages.Page(i)->Caption() == caption) return pages.Page(i);
  return nullptr;
}

void TRZSettingMain::TreeView1Change(ui::TTreeNode* node) {
  if (!node || closed_) return;
  const std::string caption = node->Text();
  ui::TTabSheet* page = PageOf(caption);
  // A node without a page of its own shows the 登録 page, and the window's caption says so.
  if (!page) {
    page = PageOf(kRegistPage);
    SetCaption(std::string("設定 - ") + kRegistPage);
  }
  PageControl1().SetActivePage(page);
  PageControl1Change();
  // The header shows the node's path with " > " between the captions.
  Control<ui::TLabel>("HeaderLabel").SetCaption("  " + GetNodePath(node, " > "));
}

void TRZSettingMain::PageControl1Change() {
  ui::TTabSheet* page = PageControl1().ActivePage();
  if (!page) return;
  const std::string caption = page->Caption();
  // Apply's state is kept across the first visit's setup, so setting a page up cannot turn off a
  // pending Apply.
  if (initialisedPages_.IndexOf(caption) < 0) {
    const bool applyEnabled = ApplyButton().Enabled();
    SetUpPage(caption);
    // Recorded after SetUpPage, so that command hotkey boxes filled during it do not store.
    initialisedPages_.Add(caption);
    if (applyEnabled) ApplyButton().SetEnabled(true);
  }
  UpdateDependents();
  if (caption == kColourPage || caption == kDisplayPage) ComboBox4Change();
  // The track bars are focused, so they draw their thumbs at their current positions.
  if (caption == "半透明化") FocusTrackBar("TransParentValue");
  if (caption == "アイコン描画") FocusTrackBar("WaitTimeForIcon");
}

// A page's first visit: what it reads from the stores beyond LoadFromData.
void TRZSettingMain::SetUpPage(const std::string& caption) {
  // Counts each page's setups; SetUpRuns reads the count.
  ++setUpRuns_[caption];
  if (caption == kRegistPage) {
    Control<ui::TLabel>("RegistNote")
        .SetCaption("※ここでの設定はキーワードマネージャでの登録時には\r\n　反映されません\r\n\r\n"
                    "優先度は0が最高で、数字が大きいほど低くなります");
    // Fills under the filling count, so that no handler stores the values just read.
    TScopedCount filling(filling_);
    for (const TSettingRow* row : RowsOfPage(kRegistPage)) FillRow(*row);
  }
  if (caption == "表示") SetUpFonts();
  if (caption == kShortcutPage) SetUpShortcutPage();
  if (caption == "キー割り当て") FillHotKeyList();
  if (caption == kFilerPage) {
    std::string note = "ここでパラメータを指定した場合、\r\n\r\n    %*  がリンク先+実行時指定したパラメータ全体と、\r\n"
                       "    %1  がリンク先と、\r\n";
    // The note ends with one line for each of %2 to %9: i = 2 gives "%2 が第1パラメータと、", and the line
    // for 9 ends the text instead of breaking the line.
    for (int i = 2; i <= 9; ++i)
      note += "    %" + std::to_string(i) + "  が第" + std::to_string(i - 1) + "パラメータと、" +
              (i == 9 ? " 置き換えられます。" : "\r\n");
    Control<ui::TLabel>("FilerNote").SetCaption(note);
    TScopedCount filling(filling_);
    FillRow(*FindSettingRow("QuoteParam"));
  }
  if (caption == kKeyCustomizePage) {
    TScopedCount filling(filling_);
    for (const TSettingRow* row : RowsOfPage(kKeyCustomizePage)) FillRow(*row);
  }
}

// A page never set up gives 0.
int TRZSettingMain::SetUpRuns(const std::string& page) const {
  auto it = setUpRuns_.find(page);
  return it == setUpRuns_.end() ? 0 : it->second;
}

void TRZSettingMain::ApplyParams(const TStringList& lines) {
  // Both prefixes match in any case.
  static constexpr std::string_view kSelected = "/SelectedNode=", kTab = "/TabIndex=";
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    if (sjis::StartsWithIgnoreCase(line, kSelected)) {
      ui::TTreeView& tree = TreeView1();
      if (ui::TTreeNode* node = FindNodeByPath(std::string_view(line).substr(kSelected.size()), '/', &tree)) {
        if (tree.Selected() != node) tree.SetSelected(node);
        // Called even when the node is already selected, so that its page is shown and set up.
        TreeView1Change(node);
      }
    } else if (sjis::StartsWithIgnoreCase(line, kTab)) {
      // "/TabIndex=2" focuses the third tab-stop control of the active page; a negative,
      // non-numeric or too large index is skipped.
      const int index = NumberOrMinusOne(std::string_view(line).substr(kTab.size()));
      ui::TTabSheet* page = PageControl1().ActivePage();
      if (!page || index < 0) continue;
      const std::vector<HWND> controls = TabOrderControls(page->Handle());
      if (index >= static_cast<int>(controls.size())) continue;
      // The window is shown first, since SetFocus needs a visible window.
      Show();
      SetFocus(controls[index]);  // a control that cannot take the focus is left as it is
    }
  }
}

void TRZSettingMain::CopyData(const std::string& text, HWND) {
  // The window comes to the front even for an empty text.
  ForceForegroundWindow(Handle());
  if (text.empty()) return;
  TStringList lines;
  lines.SetText(text);
  ApplyParams(lines);
}

void TRZSettingMain::Button1Click() {
  // OK saves pending changes first and closes only when nothing was left unsaved.
  if (ApplyButton().Enabled()) Button11Click();
  // What could not be saved stays in the window, and Apply with it.
  if (ApplyButton().Enabled()) return;
  Close();
}

void TRZSettingMain::Button2Click() { Close(); }

// Does nothing while the launcher has no window.
void TRZSettingMain::TellLauncherToReload() {
  if (HWND launcher = FindLauncherMainWindow()) {
    DebugOut().Write("USettingForm.SendMessage:").WriteInt(reinterpret_cast<INT_PTR>(launcher)).WriteLn();
    DebugOut().Write(std::string(kReLoad) + "\r\n").WriteLn();
    ui::SendCopyDataAndWait(launcher, Handle(), 1, kReLoad);  // with its NUL: 8 bytes; a busy launcher gets it too
  }
}

void TRZSettingMain::Button11Click() {
  if (closed_) return;
  // A data folder that vanished while the window was open is not made again
  // as an empty one (the launcher would take it for a first start): the
  // changes stay here, and Apply with them, until it is back.
  if (sjis::EqualsIgnoreCase(settings_->DataFolder, dataFolderAtOpen_) &&
      !fileio::DirectoryExists(settings_->DataFolder)) {
    ui::ShowMessageBox(Handle(), std::string(kSaveFailed) + settings_->DataFolder + "\r\n\r\n" +
                                     FolderMissingText(settings_->DataFolder),
                       kMessageCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  fileio::ForceDirectories(settings_->DataFolder);
  // The caption is kept, then replaced while the save runs, and restored at the end.
  const std::string caption = Caption();
  SetCaption(kApplying);

  // A failed switch leaves the marker as it was: both programs stay with the old folder.
  if (SwitchSharedDataFolder()) WriteSharedDataMarker();
  // The shortcut files are written only when the shortcut page has pending changes.
  if (pendingChanges_.IndexOf(kShortcutPage) >= 0) {
    WriteShortcutFiles();
    dialogs_->WriteString("TargetPath", mainFolder_);
  }

  std::string keywordsFailure;
  // A failed keyword save is reported, and the stores are still saved.
  try {
    keywords_->Save();
  } catch (const std::exception& e) {
    LogSwallowed("USettingForm.Button11Click");
    keywordsFailure = StoreSaveFailureText(e);
  }
  if (!keywordsFailure.empty()) ui::ShowMessageBox(Handle(), keywordsFailure, kMessageCaption, MB_OK | MB_ICONWARNING);
  if (services_.DetachEditorDialogs) services_.DetachEditorDialogs();
  // Tried again for as long as the user chooses Retry; false once they cancel.
  const bool saved = SaveOrAskAgain(Handle(), dataFolder_, [this] { return SaveStores(); });

  // The launcher is told to reload even after a failed save.
  TellLauncherToReload();

  // What was not saved stays the window's change.
  ApplyButton().SetEnabled(!saved || !keywordsFailure.empty());
  SetCaption(caption);
  // The pending pages are cleared whatever the outcome.
  pendingChanges_.Clear();
  ::Sleep(100);
  ForceForegroundWindow(Handle());
  app::ProcessMessages();
  ::Sleep(100);
  ForceForegroundWindow(Handle());
}

void TRZSettingMain::HelpActionExecute() {
  ui::TTreeNode* node = TreeView1().Selected();
  if (!node) return;
  // The node's path with "/" between captions is mapped to the help file below the main folder.
  const std::string file = mainFolder_ + HelpFileOfPath(GetNodePath(node, "/"));
  if (!fileio::FileExists(file)) {
    ui::ShowMessageBox(Handle(), "ヘルプが見つかりません " + file, kMessageCaption, MB_OK);
    return;
  }
  SHELLEXECUTEINFOA start = {};
  start.cbSize = sizeof start;
  start.hwnd = Handle();
  start.lpFile = file.c_str();
  start.nShow = SW_SHOWNORMAL;
  // The file is opened through the shell service with its own program.
  services_.Shell->Start(start);
}

void TRZSettingMain::TreeLeftAction1Execute() {
  ui::TTreeNode* node = TreeView1().Selected();
  if (!node) return;
  // Left collapses an expanded node, else moves to its parent.
  if (node->HasChildren() && node->Expanded()) node->Collapse();
  else if (ui::TTreeNode* parent = node->Parent()) parent->Select();
}

void TRZSettingMain::TreeRightAction1Execute() {
  ui::TTreeNode* node = TreeView1().Selected();
  if (!node) return;
  // Right expands a collapsed node with children, else moves to its first child.
  if (node->HasChildren() && !node->Expanded()) node->Expand();
  else if (ui::TTreeNode* child = node->FirstChild()) child->Select();
}

void TRZSettingMain::TreeUpAction1Execute() {
  ui::TTreeNode* node = TreeView1().Selected();
  // Up and Down move to the visible neighbour, skipping collapsed children.
  if (ui::TTreeNode* target = node ? node->PrevVisible() : nullptr) target->Select();
}

void TRZSettingMain::TreeDownAction1Execute() {
  ui::TTreeNode* node = TreeView1().Selected();
  if (ui::TTreeNode* target = node ? node->NextVisible() : nullptr) target->Select();
}

namespace {

// The node before this one in the tree's order: the last node below the
// previous sibling, else the parent.
ui::TTreeNode* PreviousNode(ui::TTreeNode* node) {
  // With siblings A and B, where A has children A1 and A2: the node before B is A2, and the node
  // before A1 is A.
  ui::TTreeNode* before = node->PrevSibling();
  if (!before) return node->Parent();
  while (ui::TTreeNode* last = before->LastChild()) before = last;
  return before;
}

// The last top-level node, then down its last children to the deepest one; a null first gives
// null.
ui::TTreeNode* LastNode(ui::TTreeNode* first) {
  ui::TTreeNode* last = first;
  while (ui::TTreeNode* next = last ? last->NextSibling() : nullptr) last = next;
  while (ui::TTreeNode* child = last ? last->LastChild() : nullptr) last = child;
  return last;
}

}  // namespace

bool TRZSettingMain::SelectNextPage(bool forward) {
  ui::TTreeView& tree = TreeView1();
  ui::TTreeNode* node = tree.Selected();
  if (!node) return false;
  // Forward follows GetNext, which includes children of collapsed nodes.
  ui::TTreeNode* target = forward ? node->GetNext() : PreviousNode(node);
  // At either end the walk wraps around to the other end.
  if (!target) target = forward ? tree.FirstNode() : LastNode(tree.FirstNode());
  if (target && target != node) target->Select();
  // The key counts as handled whenever a node is selected, even when nothing moves.
  return true;
}

void TRZSettingMain::TreeView1CustomDrawItem(ui::TTreeItemDraw& item) {
  if (!item.Node || !IsEmphasised(item.Node->Text())) return;
  item.FontStyle |= ui::fsBold;
  if (item.Hot) item.FontStyle |= ui::fsUnderline;
  // A selected emphasised node without focus gets the button colours.
  if (item.Selected && !item.Focused) {
    item.BackColor = GetSysColor(COLOR_BTNFACE);
    item.TextColor = GetSysColor(COLOR_BTNTEXT);
  }
}

// Every node in tree order, the children of collapsed nodes included.
std::vector<std::string> TRZSettingMain::NodeCaptions() {
  std::vector<std::string> captions;
  for (ui::TTreeNode* n = TreeView1().FirstNode(); n; n = n->GetNext()) captions.push_back(n->Text());
  return captions;
}

bool TRZSettingMain::SaveStores() {
  // One hold of the data folder for every file: each gets only what changed
  // here, onto what the launcher and the manager saved meanwhile (History.txt
  // only when the history changed here).
  const fileio::TDataFolderHold hold(dataFolder_, settings_->LockTimeoutMs);
  // Without the hold, or when EndCutSave fails, the save fails and SaveOrAskAgain asks whether to
  // try again.
  if (!hold.Held() || !settings_commit::EndCutSave(dataFolder_, settings_->LockTimeoutMs)) return false;
  std::string settingsText, settingsNow;
  bool settingsWrite = false;
  // The settings object saves its other files here and gives back its ini file's text for the
  // commit below.
  const bool saved = settings_->SaveAllButSettingsFile(settingsText, settingsWrite, settingsNow);
  // quorvane.ini, RunCommand.ini and Dialogs.ini as one save: a kill between
  // two of them keeps all of this OK or none of it.
  const std::string journal = settings_commit::JournalFile(dataFolder_);
  const std::string folder = sjis::ExtractFilePath(journal);
  std::string runText, runNow, dialogsText, dialogsNow;
  // Merges the window's text onto the file as it now is, keyed by name; runWrite is false when
  // nothing needs writing.
  const bool runWrite = sharedsave::PlanChanges(folder + kRunOptionsFileName, runOptionsAsRead_, runOptionsAsRead_,
                                                runOptions_->Lines.GetText(), sharedsave::NameKey, runText, runNow);
  const bool dialogsWrite = sharedsave::PlanChanges(folder + "Dialogs.ini", dialogsAsRead_, dialogsAsRead_,
                                                    dialogs_->Lines.GetText(), sharedsave::NameKey, dialogsText,
                                                    dialogsNow);
  std::vector<fileio::TCommitFile> files;
  auto add = [&](bool write, const std::string& path, const std::string& text, const std::string& now) {
    // The texts are locals of this function and stay alive through CommitFiles; the current text
    // is passed only for a file that exists.
    if (write) files.push_back(fileio::TCommitFile{path, &text, fileio::FileExists(path) ? &now : nullptr, {}});
  };
  add(settingsWrite, folder + "quorvane.ini", settingsText, settingsNow);
  add(runWrite, folder + kRunOptionsFileName, runText, runNow);
  add(dialogsWrite, folder + "Dialogs.ini", dialogsText, dialogsNow);
  // A non-empty result lists failed files, and nothing below runs.
  if (!fileio::CommitFiles(journal, files).empty()) return false;
  settings_->SettingsFileSaved();
  runOptions_->Lines.SetText(runText);
  // What was written becomes the base for the next Apply's merge.
  runOptionsAsRead_ = runText;
  dialogs_->Lines.SetText(dialogsText);
  dialogsAsRead_ = dialogsText;
  // True only when the settings object's other files were saved as well.
  return saved;
}

// Saves only the dialog options, merged by name onto the file as it is now; used at close.
bool TRZSettingMain::SaveDialogOptions() {
  if (!settings_commit::EndCutSave(dataFolder_, settings_->LockTimeoutMs)) return false;
  std::string written;
  if (!sharedsave::SaveChanges(dataFolder_ + "\\Dialogs.ini", dialogsAsRead_, dialogs_->Lines.GetText(),
                               sharedsave::NameKey, written))
    return false;
  dialogs_->Lines.SetText(written);
  dialogsAsRead_ = written;
  return true;
}

// Repeats the save until it succeeds or the user picks anything other than Retry, and then returns
// false.
bool SaveOrAskAgain(HWND owner, const std::string& dataFolder, const std::function<bool()>& save) {
  while (!save()) {
    if (ui::ShowMessageBox(owner,
                           std::string(kSaveFailed) + dataFolder + "\r\n\r\n" + SaveFailureCause(dataFolder) + kSaveAgain,
                           kMessageCaption, MB_RETRYCANCEL | MB_ICONWARNING) != IDRETRY)
      return false;
  }
  return true;
}

void TRZSettingMain::FormClose(ui::TCloseAction& action) {
  (void)action;
  // A second close does nothing.
  if (closed_) return;
  if (services_.DetachEditorDialogs) services_.DetachEditorDialogs();

  std::string expanded;
  for (ui::TTreeNode* n = TreeView1().FirstNode(); n; n = n->GetNext())
    if (n->HasChildren() && n->Expanded()) expanded += (expanded.empty() ? "" : ",") + n->Text();
  dialogs_->WriteString("Setting_Expanded", expanded.empty() ? "None" : expanded);
  if (ui::TTreeNode* selected = TreeView1().Selected()) dialogs_->WriteString("Setting_Selected", selected->Text());
  // The tree's state is saved with the same retry box as Apply.
  SaveOrAskAgain(Handle(), dataFolder_, [this] { return SaveDialogOptions(); });

  // Set before the stores are reset, so that any handler that still runs returns at once.
  closed_ = true;
  settings_.reset();
  runOptions_.reset();
  dialogs_.reset();
  pendingChanges_.Clear();
  initialisedPages_.Clear();

  // On a first run the hidden window starts the launcher with /New and waits for its window.
  if (params_.Count() > 1 && sjis::EqualsIgnoreCase(params_[1], "/new")) {
    Hide();
    ui::ShowMessageBox(Handle(), "ドラッグアンドドロップでファイルやURLを登録出来ます", kMessageCaption, MB_OK);
    const std::string launcher = mainFolder_ + "quorvane.exe";
    SHELLEXECUTEINFOA start = {};
    start.cbSize = sizeof start;
    start.hwnd = Handle();
    start.lpFile = launcher.c_str();
    start.lpParameters = "/New";
    start.nShow = SW_SHOWDEFAULT;
    services_.Shell->Start(start);
    WaitForLauncher();
  }

  // The keyword manager goes last, after the launcher wait.
  keywords_.reset();
  if (services_.SendIngMessage) services_.SendIngMessage(true);
}

// Polls every 100 ms until the launcher's window appears or 60 s have passed, then waits 500 ms
// more; the DWORD difference stays right across a tick wrap.
void TRZSettingMain::WaitForLauncher() {
  const DWORD start = services_.Clock();
  while (!services_.FindLauncher() && services_.Clock() - start <= kLauncherWaitMs) services_.Sleep(100);
  services_.Sleep(500);
}

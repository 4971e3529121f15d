/*
 * Lets the user pick the kind of a new keyword from a tree of templates, each node owning a
 * TStringIni, with pictures from the user's icon folder. Execute centres the dialog, rebuilds the
 * tree from KindTemplates, runs it modally and returns the chosen template, or null on cancel. OK
 * takes the data out of the selected node and strips the dialog's own keys. FormClose clears the
 * data of every node, so each run starts from fresh templates.
 */
#include "editor/commands/KindDialog.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/keywords/KeyWordX.h"
#include "core/system/WindowUtils.h"
#include "editor/shared/TreePaths.h"
#include "editor/commands/KindTemplates.h"
#include "ui/controls/Button.h"
#include "ui/controls/Memo.h"
#include "ui/controls/Panel.h"
#include "ui/controls/TreeView.h"

namespace {

constexpr char kCaption[] = "新規作成 - 種類を選択";
// Height of the bottom panel that holds the buttons.
constexpr int kButtonPanelHeight = 41;

const ui::TLayoutRow kRows[] = {
    {ui::Kind<ui::TTreeView>, "TreeView1", "", "", 0, 0, 320, 220},
    {ui::Kind<ui::TMemo>, "Memo1", "", "", 0, 220, 320, 139},
    {ui::Kind<ui::TPanel>, "Panel1", "", "", 0, 359, 320, kButtonPanelHeight, 0, ui::akLeft | ui::akRight | ui::akBottom},
    {ui::Kind<ui::TButton>, "OKButton", "Panel1", "", 75, 8, 75, 25},
    {ui::Kind<ui::TButton>, "CancelButton", "Panel1", "", 160, 8, 75, 25},
};

}  // namespace

TSelectCommand::TSelectCommand(ui::TForm* owner) : TDropFormLite(owner) {
  ui::TFormParams p;
  p.ClassName = "TSelectCommand";
  p.Caption = kCaption;
  p.BorderStyle = ui::TBorderStyle::Sizeable;
  p.BorderIcons = ui::biSystemMenu;
  p.ClientWidth = 320;
  p.ClientHeight = 400;
  Create(p);
  BuildLayout(kRows);
  FormCreate();
}

TSelectCommand::~TSelectCommand() {
  // The tree lets go of the images before they go.
  if (auto* tree = FindControl<ui::TTreeView>("TreeView1")) tree->SetImages(nullptr);
}

ui::TTreeView& TSelectCommand::Tree() const { return Control<ui::TTreeView>("TreeView1"); }
ui::TMemo& TSelectCommand::HelpBox() const { return Control<ui::TMemo>("Memo1"); }

void TSelectCommand::AddEmptyImage() {
  const int w = images_.Width(), h = images_.Height();
  // Mask rows are padded to 16-bit words, (w + 15) / 16 * 2 bytes each. A 16-pixel-wide image
  // needs 2 bytes a row, 32 bytes for 16 rows.
  const std::vector<unsigned char> allSet(static_cast<size_t>((w + 15) / 16 * 2 * h), 0xFF);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, allSet.data());  // every pixel transparent
  HDC screen = GetDC(nullptr);
  // The colour bitmap is made compatible with the screen's device context.
  HBITMAP image = CreateCompatibleBitmap(screen, w, h);
  ReleaseDC(nullptr, screen);
  images_.Add(image, mask);
  DeleteObject(image);
  DeleteObject(mask);
}

void TSelectCommand::FormCreate() {
  ui::TTreeView& tree = Tree();
  tree.SetReadOnly(true);
  COLORREF back = TreeView_GetBkColor(tree.Handle());
  // -1 means the tree draws with the system window colour, so that colour becomes the image
  // background.
  images_.SetBkColor(back == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_WINDOW) : back);
  // The kinds' pictures from the user's icon folder. One that is missing or
  // cannot be loaded keeps its place as an empty picture (the shell would hand
  // a generic one for a missing file), so the later kinds keep theirs.
  for (std::string_view file : kKindImageFiles) {
    const std::string path = FilePathsInstance().IconsDir + "\\" + std::string(file);
    core::TUniqueIcon icon = fileio::FileExists(path) ? LoadKeyWordIcon(path, 0) : core::TUniqueIcon();
    // A missing, unloadable or rejected picture still adds one image. Each entry of
    // kKindImageFiles therefore keeps its position as an image index.
    if (!icon || images_.AddIcon(icon.get()) < 0) AddEmptyImage();
  }
  tree.SetImages(&images_);
  tree.OnChange = [this](ui::TTreeNode* node) { TreeView1Change(node); };
  tree.OnDblClick = [this] { TreeView1DblClick(); };
  HelpBox().SetReadOnly(true);

  okAction_.OnUpdate = [this] { OKActionUpdate(); };
  okAction_.OnExecute = [this] { OKActionExecute(); };
  cancelAction_.OnExecute = [this] { CancelActionExecute(); };
  actions_.Add(&okAction_);
  actions_.Add(&cancelAction_);
  okAction_.LinkControl(Control("OKButton").Handle());
  cancelAction_.LinkControl(Control("CancelButton").Handle());
  SetDefaultButton(&Control("OKButton"));
  SetCancelButton(&Control("CancelButton"));

  OnResize = [this](ui::TSizeEvent&) { FormResize(); };
  OnClose = [this](ui::TCloseAction&) { FormClose(); };
  // Called once here so that the controls are fitted before the first resize event.
  FormResize();
}

void TSelectCommand::FormResize() {
  ui::TWindow* panel = FindControl("Panel1");
  ui::TWindow* ok = FindControl("OKButton");
  ui::TWindow* cancel = FindControl("CancelButton");
  if (!panel || !ok || !cancel) return;  // still being laid out
  const SIZE inner = ClientSize();
  const RECT panelBounds = panel->Bounds();
  ui::TTreeView& tree = Tree();
  const RECT treeBounds = tree.Bounds();
  // The tree keeps its top and height and takes the full width.
  tree.SetBounds(0, treeBounds.top, inner.cx, treeBounds.bottom - treeBounds.top);
  const RECT helpBounds = HelpBox().Bounds();
  // The help box fills the space from its top to the panel, never less than zero.
  HelpBox().SetBounds(0, helpBounds.top, inner.cx, std::max<int>(0, panelBounds.top - helpBounds.top));
  const RECT okBounds = ok->Bounds(), cancelBounds = cancel->Bounds();
  const int okWidth = okBounds.right - okBounds.left, cancelWidth = cancelBounds.right - cancelBounds.left;
  // The two buttons sit 10 pixels apart, shifted 10 left of centre. A 320-wide client with 75-wide
  // buttons gives (320 - 150) / 2 - 10 = 75 for OK and 160 for Cancel, as in the layout table.
  const int okLeft = (inner.cx - okWidth - cancelWidth) / 2 - 10;
  ok->SetBounds(okLeft, okBounds.top, okWidth, okBounds.bottom - okBounds.top);
  cancel->SetBounds(okLeft + okWidth + 10, cancelBounds.top, cancelWidth, cancelBounds.bottom - cancelBounds.top);
}

std::unique_ptr<TStringIni> TSelectCommand::Execute(TKeyWordManager* manager, const std::string& captionSuffix,
                                                    std::string folder) {
  if (ui::TForm* active = ui::TForm::ActiveForm(); active && active != this)
    CenterWindow(Handle(), active->Handle());
  else
    CenterWindowOnScreen(Handle());
  // Switched to the designed position after centring, so showing the dialog keeps that place.
  Position = ui::TPosition::Designed;
  manager_ = manager;
  // The folder has no use here; callers still pass the one they work in.
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  result_.reset();
  // Rebuilt on every run, because OK takes data out of a node and FormClose clears the rest.
  Tree().Clear();
  AddTemplates();
  // OK stays disabled until a node carrying a template is selected.
  okAction_.SetEnabled(false);
  SetCaption(captionSuffix.empty() ? std::string(kCaption) : "種類を選択 - " + captionSuffix);
  ShowModal();
  // Null unless OK stored a template.
  return std::move(result_);
}

TStringIni* TSelectCommand::AddTemplate(const std::string& path, const std::string& command, int iconIndex,
                                        const std::string& icon, int image, int type, std::string_view help) {
  // The template is made by MakeTemplate and hung on the node for path.
  return HangTemplate(path, image, std::make_unique<TStringIni>(MakeTemplate(path, command, iconIndex, icon, type, help)));
}

TStringIni* TSelectCommand::HangTemplate(const std::string& path, int image, std::unique_ptr<TStringIni> data) {
  ui::TTreeNode* node = FindTreeNode(path, Tree(), true);
  // With no node the template is destroyed with data when the function returns.
  if (!node) return nullptr;
  // Taken before the move, since data is empty afterwards.
  TStringIni* t = data.get();
  node->SetData(std::move(data));
  node->SetImageIndex(image);
  // The same picture shows whether the node is selected or not.
  node->SetSelectedIndex(image);
  return t;
}

void TSelectCommand::AddTemplates() {
  for (TKindTemplate& kind : KindTemplates())
    HangTemplate(kind.Path, kind.Image, std::make_unique<TStringIni>(std::move(kind.Data)));
}

void TSelectCommand::TreeView1Change(ui::TTreeNode* node) {
  // A node without a template, such as a folder, clears the help and disables OK.
  TStringIni* t = node ? node->Data<TStringIni>() : nullptr;
  HelpBox().SetText(t ? t->ReadString("Help", "") : "");
  okAction_.SetEnabled(t != nullptr);
}

void TSelectCommand::OKActionUpdate() {
  ui::TTreeNode* node = Tree().Selected();
  // Checked again on every action update, so OK follows the selection even without a change event.
  okAction_.SetEnabled(node && node->Data<TStringIni>());
}

void TSelectCommand::OKActionExecute() {
  ui::TTreeNode* node = Tree().Selected();
  // TakeData leaves the node empty, so a second OK on the same node finds nothing and returns.
  std::unique_ptr<TStringIni> chosen = node ? node->TakeData<TStringIni>() : nullptr;
  if (!chosen) return;
  chosen->DeleteKey("Help");
  // Help and Path are removed, so the caller gets the template without them.
  chosen->DeleteKey("Path");
  result_ = std::move(chosen);
  SetModalResult(IDOK);
}

// Only what OK can do: a double click on empty space, before any node was
// chosen, has no template to take.
void TSelectCommand::TreeView1DblClick() { okAction_.Execute(); }

void TSelectCommand::CancelActionExecute() {
  // Cancel always returns null, even after an earlier OK attempt.
  result_.reset();
  SetModalResult(IDCANCEL);
}

void TSelectCommand::FormClose() {
  // Walks every node in order, freeing the templates that were not taken.
  for (ui::TTreeNode* node = Tree().FirstNode(); node; node = node->GetNext()) node->ClearData();
}

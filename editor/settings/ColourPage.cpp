/*
 * Builds the 配色 settings page and a live preview of the input window. Each colour key gets a
 * label, a swatch and a "..." button, showing the entry of the state chosen in ComboBox4.
 * ComboBox4Change is the refresh: it moves the preview panel between the 表示 and 配色 pages,
 * recomputes the colours, brush and font from settings_, and lays out the preview from
 * PreviewGeometry. The colour button and the reset button rewrite the entries in settings_, then
 * call ComboBox4Change and EnableApply.
 */
#include "editor/settings/SettingsWindow.h"

#include <algorithm>
#include <charconv>

#include "editor/hotkeys/HotKeyFrameDialog.h"
#include "editor/hotkeys/HotKeyBox.h"
#include "ui/base/Application.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckListBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Label.h"
#include "ui/controls/ListView.h"
#include "ui/controls/Image.h"
#include "ui/controls/Memo.h"
#include "ui/controls/Panel.h"

// ---- 配色 and the preview ----

namespace {
constexpr char kColourPage[] = "配色";
constexpr char kDisplayPage[] = "表示";
// These four arrays run in parallel and are indexed by colour key k, from 0 to kColourKeyCount -
// 1.
constexpr const char* kColourCaptions[kColourKeyCount] = {"入力ウィンドウ背景(&I)", "入力ウィンドウ文字(&R)",
                                                          "入力欄背景(&B)", "入力欄文字(&C)"};
const char* const kSwatches[kColourKeyCount] = {"Swatch0", "Swatch1", "Swatch2", "Swatch3"};
const char* const kColourButtons[kColourKeyCount] = {"ColourButton0", "ColourButton1", "ColourButton2",
                                                     "ColourButton3"};
const char* const kColourLabels[kColourKeyCount] = {"ColourLabel0", "ColourLabel1", "ColourLabel2", "ColourLabel3"};
// Top of the preview box on each page, in unscaled pixels, before Scale is applied.
constexpr int kPreviewTopOnDisplay = 222, kPreviewTopOnColours = 206;

// A stored colour: a system colour by its index with the top bit set, else RGB.
COLORREF ColourOfValue(int value) {
  const auto v = static_cast<unsigned>(value);
  // For example, 0x80000005 gives GetSysColor(5). Otherwise the top byte is dropped, so 255 stays
  // 0x0000FF, which is red in COLORREF order.
  return (v & 0x80000000u) ? GetSysColor(static_cast<int>(v & 0xFFu)) : static_cast<COLORREF>(v & 0xFFFFFFu);
}
}  // namespace

void TRZSettingMain::BuildColourPage() {
  std::vector<ui::TLayoutRow> rows = {
      {ui::Kind<ui::TLabel>, "StateLabel", kColourPage, "状態(&T):", 12, 14, 80, 14},
      {ui::Kind<ui::TComboBox>, "ComboBox4", kColourPage, "", 96, 10, 200, 200, WS_TABSTOP | CBS_DROPDOWNLIST},
  };
  for (int k = 0; k < kColourKeyCount; ++k) {
    // Rows sit at y 44, 74, 104 and 134. The reset button at 166 lies below the last 21-pixel-high
    // row.
    const int y = 44 + 30 * k;
    rows.push_back({ui::Kind<ui::TLabel>, kColourLabels[k], kColourPage, kColourCaptions[k], 12, y + 4, 180, 14});
    rows.push_back({ui::Kind<ui::TPanel>, kSwatches[k], kColourPage, "", 196, y, 40, 21});
    rows.push_back({ui::Kind<ui::TButton>, kColourButtons[k], kColourPage, "...", 242, y, 21, 21, WS_TABSTOP});
  }
  rows.push_back({ui::Kind<ui::TButton>, "Button14", kColourPage, "デフォルトの配色に戻す(&D)", 12, 166, 180, 25,
                  WS_TABSTOP});
  // The preview is made on 表示 and moves onto 配色 while that page shows.
  rows.push_back({ui::Kind<ui::TPanel>, "PreviewBox", kDisplayPage, "", 12, kPreviewTopOnDisplay, 372, 70});
  // Preview starts at 300 by 48 and is resized and centred by ComboBox4Change.
  rows.push_back({ui::Kind<ui::TPanel>, "Preview", "PreviewBox", "", 0, 0, 300, 48});
  rows.push_back({ui::Kind<ui::TImage>, "PreviewIcon", "Preview", "", 2, 2, 32, 32});
  rows.push_back({ui::Kind<ui::TLabel>, "PreviewLabel", "Preview", "コメント", 36, 2, 200, 20});
  rows.push_back({ui::Kind<ui::TEdit>, "PreviewEdit", "Preview", "キーワード", 36, 24, 200, 21, ES_AUTOHSCROLL});
  BuildLayout(rows);
  Control<ui::TPanel>("PreviewBox").SetBevel(ui::TBevelCut::None, ui::TBevelCut::None, 1);
  for (const char* swatch : kSwatches) Control<ui::TPanel>(swatch).SetBevel(ui::TBevelCut::Lowered, ui::TBevelCut::None, 1);
  auto& state = Control<ui::TComboBox>("ComboBox4");
  state.SetItems({"通常状態", "警告時", "未登録キーワード入力時", "実行時"});
  state.SetItemIndex(0);
  Control<ui::TLabel>("StateLabel").SetFocusControl(state.Handle());
  state.OnChange = [this] { ComboBox4Change(); };
  for (int k = 0; k < kColourKeyCount; ++k) {
    // The label's accelerator focuses that key's "..." button.
    Control<ui::TLabel>(kColourLabels[k]).SetFocusControl(Control(kColourButtons[k]).Handle());
    Control<ui::TButton>(kColourButtons[k]).OnClick = [this, k] { Button5Click(k); };
  }
  Control<ui::TButton>("Button14").OnClick = [this] { Button14Click(); };
  Control<ui::TLabel>("PreviewLabel").SetWordWrap(true);
  // The edit is painted with the members that ComboBox4Change sets. The brush is held in
  // inputBrush_, so it lives past each paint.
  Control<ui::TEdit>("PreviewEdit").OnControlColor = [this](ui::TCtlColorEvent& e) {
    SetTextColor(e.DC, inputText_);
    SetBkColor(e.DC, inputBack_);
    e.SetBrush(inputBrush_.get());
  };
}

int TRZSettingMain::ColourState() {
  ui::TTabSheet* active = PageControl1().ActivePage();
  // On any page but 配色, the swatches and preview use state 0.
  if (!active || active->Caption() != kColourPage) return 0;  // 表示 shows 通常状態
  // std::max turns -1 (no selection) into state 0.
  return std::max(Control<ui::TComboBox>("ComboBox4").ItemIndex(), 0);
}

void TRZSettingMain::ShowColours() {
  const int state = ColourState();
  for (int k = 0; k < kColourKeyCount; ++k)
    Control<ui::TPanel>(kSwatches[k])
        .SetColor(ColourOfValue(ColourValue(ColourEntry(settings_.get()->*ColourKeyField(k), state), k)));
}

void TRZSettingMain::ComboBox4Change() {
  // Does nothing once the window is closed or before settings are loaded.
  if (closed_ || !settings_) return;
  ui::TTabSheet* active = PageControl1().ActivePage();
  const bool onColours = active && active->Caption() == kColourPage;
  auto& box = Control<ui::TPanel>("PreviewBox");
  ui::TWindow& page = Control(onColours ? kColourPage : kDisplayPage);
  // The box is reparented only when it is on the other page. Its size is kept, and only the left
  // edge (12) and the top change.
  if (GetParent(box.Handle()) != page.Handle()) SetParent(box.Handle(), page.Handle());
  const RECT place = box.Bounds();
  box.SetBounds(Scale(12), Scale(onColours ? kPreviewTopOnColours : kPreviewTopOnDisplay), place.right - place.left,
                place.bottom - place.top);
  ShowColours();

  const int state = ColourState();
  auto colour = [&](int key) { return ColourOfValue(ColourValue(ColourEntry(settings_.get()->*ColourKeyField(key), state), key)); };
  const COLORREF back = colour(ckBack), comment = colour(ckComment);
  inputBack_ = colour(ckInputBack);
  inputText_ = colour(ckInput);
  // Resetting the holder replaces the previous brush with one matching the new input background.
  inputBrush_.reset(CreateSolidBrush(inputBack_));

  // The face and size of the input window.
  LOGFONTA lf = {};
  // A negative height asks for the character height. For example, 9 pt at 96 dpi gives -MulDiv(9,
  // 96, 72), which is -12.
  lf.lfHeight = -MulDiv(settings_->FontSize, Dpi(), 72);
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lstrcpynA(lf.lfFaceName, settings_->Font.c_str(), LF_FACESIZE);
  previewFont_.reset(CreateFontIndirectA(&lf));
  // If no screen DC or metrics can be had, a 12-pixel text height is used.
  int textHeight = 12;
  if (HDC dc = GetDC(nullptr)) {
    HGDIOBJ old = SelectObject(dc, previewFont_.get());
    TEXTMETRICA tm = {};
    if (GetTextMetricsA(dc, &tm)) textHeight = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
  }
  auto& preview = Control<ui::TPanel>("Preview");
  auto& icon = Control<ui::TImage>("PreviewIcon");
  auto& label = Control<ui::TLabel>("PreviewLabel");
  auto& edit = Control<ui::TEdit>("PreviewEdit");
  for (ui::TWindow* w : {static_cast<ui::TWindow*>(&label), static_cast<ui::TWindow*>(&edit)})
    SendMessageA(w->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(previewFont_.get()), TRUE);

  const RECT boxRect = box.ClientRect();
  const int boxWidth = boxRect.right - boxRect.left, boxHeight = boxRect.bottom - boxRect.top;
  // The preview width is capped at the box's client width, and the input height is the font's
  // height plus 4.
  const TPreviewGeometry g = PreviewGeometry(settings_->Small, settings_->showicon, settings_->BorderStyle,
                                             std::min(settings_->WindowWidth, boxWidth), textHeight + 4, Dpi());
  // Border styles 0 and 1 draw a raised bevel one or two pixels wide, style 2 a single border, and
  // any other value no frame.
  switch (settings_->BorderStyle) {
    case 0: preview.SetSingleBorder(false); preview.SetBevel(ui::TBevelCut::Raised, ui::TBevelCut::None, 1); break;
    case 1: preview.SetSingleBorder(false); preview.SetBevel(ui::TBevelCut::Raised, ui::TBevelCut::None, 2); break;
    case 2: preview.SetBevel(ui::TBevelCut::None, ui::TBevelCut::None, 1); preview.SetSingleBorder(true); break;
    default: preview.SetBevel(ui::TBevelCut::None, ui::TBevelCut::None, 1); preview.SetSingleBorder(false); break;
  }
  // A bevel is drawn inside the client area, a single border outside it.
  const int inset = settings_->BorderStyle == 2 ? 0 : g.Frame;
  // The preview is centred. For example, a box 372 wide with a preview 300 wide puts the left edge
  // at 36. Only the top is clamped at 0.
  preview.SetBounds((boxWidth - g.Width) / 2, std::max((boxHeight - g.Height) / 2, 0), g.Width, g.Height);
  preview.SetColor(back);
  label.SetColor(back);
  label.SetFontColor(comment);
  if (g.IconSize > 0) {
    HICON large = nullptr, small = nullptr;
    const std::string exe = mainFolder_ + "quorvane.exe";
    // Takes one large and one small icon from index 0. With Small set they are swapped, so the
    // small one is shown. The icon not shown is destroyed, and the shown one goes to a
    // TUniqueIcon.
    if (ExtractIconExA(exe.c_str(), 0, &large, &small, 1) > 0) {  // a failure leaves the icon as it was
      if (settings_->Small) std::swap(large, small);
      icon.SetIcon(core::TUniqueIcon(large));
      if (small) DestroyIcon(small);
    }
    // With a bevel, the contents move in by the frame width; a single border leaves them at 0.
    icon.SetBounds(inset + g.IconLeft, inset + g.IconTop, g.IconSize, g.IconSize);
    icon.Show();
  } else {
    icon.Hide();
  }
  edit.SetBounds(inset + g.InputLeft, inset + g.InputTop, g.InputWidth, g.InputHeight);
  label.SetBounds(inset + g.InputLeft, inset + g.LabelTop, g.LabelWidth, g.LabelHeight);
  label.SetVisible(g.LabelVisible);
  // The edit is repainted so the control-colour handler applies the new colours.
  edit.Invalidate();
}

void TRZSettingMain::Button5Click(int key) {
  const int state = ColourState();
  std::string& list = settings_.get()->*ColourKeyField(key);
  ui::TColorDialogRequest request;
  request.Owner = Handle();
  // The colour dialog opens on the state's current colour, with system colours resolved to RGB.
  request.Color = ColourOfValue(ColourValue(ColourEntry(list, state), key));
  if (!ui::ChooseColorDialog(request)) return;
  // The chosen COLORREF is stored as is; its top bit is clear, so it is read back as RGB.
  list = WithColourEntry(list, state, static_cast<int>(request.Color));
  ComboBox4Change();
  EnableApply();
}

void TRZSettingMain::Button14Click() {
  const int state = ColourState();
  // Only the current state's entries are reset, for all four keys; the other states keep theirs.
  for (int k = 0; k < kColourKeyCount; ++k) {
    std::string& list = settings_.get()->*ColourKeyField(k);
    list = WithColourEntry(list, state, DefaultColourValue(k, state));
  }
  ComboBox4Change();
  EnableApply();
}

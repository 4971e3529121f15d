/*
 * An edit control that offers completion candidates in a popup list as the user types. Each
 * refresh, KeywordChange, lists the folder and filters the history into the sources of data_. It
 * then builds and takes the ranked rows, hands them to the list, and chooses between inline
 * completion, a selected row and showing or hiding the popup through SetshowPopup. File-scope
 * state is shared by all instances: the active completer, the one shared popup list, whether the
 * popup counts as shown, and an activation hook that is installed while it is shown. refreshArmed_
 * and refreshSuppressed_ let methods change the text without a rebuild. caretAtLastRefresh_ lets a
 * refresh tell whether the caret advanced, which alone permits inline completion. Keys arrive
 * through KeyDown, KeyPress and KeyUp, and also through AppMessage for keys the form would
 * otherwise take.
 */
#include "completion/DynamicComplete.h"

#include <algorithm>

#include "core/system/AppFlags.h"
#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/files/File_Lists.h"
#include "core/files/File_Utils.h"
#include "core/files/ForEachFile.h"
#include "core/text/Sjis.h"
#include "core/text/StringUtils.h"
#include "ui/base/Application.h"
#include "ui/base/ErrorHandler.h"

namespace {

// The completer that has focus: set in DoEnter, cleared in DoExit and the destructor; the
// activation hook calls it.
TDynamicComplete* g_active = nullptr;
// The popup list of the focused completer; DoEnter hides another instance's list before taking
// this slot, and a null value makes KeywordChange and KeyDown call DoEnter.
TPopupList* g_shared = nullptr;
// What the last SetshowPopup asked for; while false, each refresh lists the folder again and
// listForced_ is dropped.
bool g_popupShown = false;
// The activation hook: installed while a popup is shown.
ui::TConnection g_hook;
// Keeps InstallHook from adding the activation handler a second time.
bool g_hookInstalled = false;

bool SameText(std::string_view a, std::string_view b) { return sjis::EqualsIgnoreCase(a, b); }

// Lowers ASCII A-Z only; every other byte comes back unchanged.
char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Runs f with a flag set, restoring the flag's value afterwards.
template <class F>
void WithFlag(bool& flag, bool value, F&& f) {
  // The previous value is restored rather than reset to false, so nested uses keep an outer
  // setting.
  bool saved = flag;
  flag = value;
  f();
  flag = saved;
}

}  // namespace

TDynamicComplete* TDynamicComplete::ActiveCompleter() { return g_active; }
TPopupList* TDynamicComplete::SharedList() { return g_shared; }

// The data object reads the sources this edit owns, and the duplicate test covers as many rows as
// the list shows.
TDynamicComplete::TDynamicComplete() {
  data_.FolderSource = &folderSource_;
  data_.HistorySource = &historySource_;
  data_.DedupeLimit = listSize_;
  SetMatchLevel(2);
}

TDynamicComplete::~TDynamicComplete() {
  // The rows refer to the sources, and a descendant's are gone by now.
  if (list_) list_->Clear();
  // Hiding runs through ui::Guarded with a label, like the other hides of this file.
  ui::Guarded("TDynamicComplete.Destroy", [&] { HidePopup(); });
  if (g_active == this) g_active = nullptr;
  // Both globals are cleared so that neither keeps pointing at this object or its list.
  if (list_ && g_shared == list_.get()) g_shared = nullptr;
  onMessage_.Disconnect();
  onDeactivate_.Disconnect();
  // The hook serves whichever completer is active, so it goes only when none is.
  if (!g_active) RemoveHook();
  list_.reset();
  if (Handle()) Destroy();
}

bool TDynamicComplete::Create(ui::TCreateParams params) {
  if (!params.ClassName) params.ClassName = "EDIT";
  if (!TEdit::Create(params)) return false;
  if (ui::TApplication* app = ui::TApplication::Current()) {
    onMessage_ = app->OnMessage.Add([this](MSG& msg, bool& handled) { AppMessage(msg, handled); });
    onDeactivate_ = app->OnDeactivate.Add([this] { AppDeactivate(); });
  }
  // The list is made once the edit exists, because it takes the edit's font; Create fails without
  // a list window.
  MakeList();
  return list_ && list_->Handle();
}

// The scroll-bar choice goes into the list's constructor, so a change of it needs a new list.
void TDynamicComplete::MakeList() {
  list_ = std::make_unique<TPopupList>(this, listScroll_);
  list_->OnClick = [this] { ListClick(); };
  list_->OnMouseMove = [this](ui::TMouseEvent& e) { ListMouseMove(e.Shift, e.X, e.Y); };
  list_->Data = &data_;
  list_->CreateWnd();
  list_->SetFont(font_ ? font_.get() : Font());
  list_->SetListFont(font_ ? font_.get() : Font());
  ApplyListHeight();
}

void TDynamicComplete::ApplyListHeight() {
  int h = FontHeight(list_ && list_->ListFont() ? list_->ListFont() : nullptr);
  // Pixel height of a full list. FontHeight may give a negative height, so the product is made
  // positive: 8 rows at a height of -16 give 128 px. OpensUpward compares this value against the
  // screen.
  listHeightPx_ = std::abs(listSize_ * h);
  if (list_) list_->SetItemHeight(h);
}

void TDynamicComplete::SetListSize(int rows) {
  listSize_ = rows;
  // The dedupe limit follows the row count, so duplicates are dropped among the rows that can be
  // seen.
  data_.DedupeLimit = rows;
  ApplyListHeight();
}

void TDynamicComplete::SetListScroll(bool on) {
  if (on == listScroll_) return;
  listScroll_ = on;
  if (!list_) return;
  bool shared = g_shared == list_.get();
  // The global is cleared before the reset, so it never points at the destroyed list; DoEnter
  // registers the new one.
  if (shared) g_shared = nullptr;
  list_.reset();
  MakeList();
  if (shared && Focused()) DoEnter();
}

// Turning the redraw off only counts while a list is shared; otherwise the flag is forced on.
void TDynamicComplete::SetListRedraw(bool on) { listRedraw_ = g_shared ? on : true; }

void TDynamicComplete::SetHistory(TStringList* history) {
  // A null history falls back to the edit's own list; either way the history walk starts again.
  history_ = history ? history : &ownHistory_;
  historyWalk_ = -1;
}

void TDynamicComplete::SetMatchLevel(int level) {
  matchLevel_ = level;
  // complete::MatchModeFor derives the mode from the level, UseList and the current mode.
  data_.MatchMode = complete::MatchModeFor(level, UseList, data_.MatchMode);
}

void TDynamicComplete::AddHistory(std::string line) {
  complete::AddHistoryLine(*history_, std::move(line), HistoryMax);
  historyWalk_ = -1;
}

TStringList TDynamicComplete::ListNetwork(const std::string& folder) {
  std::unique_ptr<TStringList> list = FileListsInstance().GetList(folder);
  return list ? std::move(*list) : TStringList();
}

TStringList TDynamicComplete::ListFolder(const std::string& folder) {
  TSilentCriticalErrors silent;
  // A UNC path that is not reachable as a directory is listed by the file-lists service instead.
  if (folder.size() >= 2 && folder[0] == '\\' && folder[1] == '\\' && !fileio::DirectoryExists(folder))
    return ListNetwork(folder);
  std::string dir = sjis::EndsWithChar(folder, '\\') ? folder.substr(0, folder.size() - 1) : folder;
  TStringList out;
  // An empty path or a missing folder gives an empty listing. "C:\x\" is listed as "C:\x\*".
  if (dir.empty() || !fileio::DirectoryExists(dir + "\\")) return out;
  auto byName = [](const std::string& a, const std::string& b) { return sjis::CompareIgnoreCase(a, b) < 0; };
  core::ForEachFile(dir + "\\*", [&](const WIN32_FIND_DATAA& fd) {
    // Folders come first, each with a trailing backslash, sorted case-insensitively when Sort is
    // set.
    if (core::IsDirectory(fd)) out.Add(std::string(fd.cFileName) + "\\");
  });
  if (Sort) std::stable_sort(out.begin(), out.end(), byName);
  // Only kind 0 adds files; kind 1, the other kind KeywordChange lists the folder for, gets
  // folders alone.
  if (data_.SourceKind != 0) return out;
  // Without a filter every file is offered, as "*" would.
  std::string filter = FileFilter.empty() ? std::string("*") : FileFilter;
  std::vector<std::string> files;
  core::ForEachFile(dir + "\\" + filter, [&](const WIN32_FIND_DATAA& fd) {
    if (!core::IsDirectory(fd)) files.push_back(fd.cFileName);
  });
  if (Sort) std::stable_sort(files.begin(), files.end(), byName);
  for (auto& f : files) out.Add(std::move(f));
  return out;
}

bool TDynamicComplete::ParentVisible() const {
  HWND parent = Handle() ? GetParent(Handle()) : nullptr;
  // With no parent window, the edit's own visibility decides.
  return parent ? IsWindowVisible(parent) != FALSE : Visible();
}

complete::TEditState TDynamicComplete::State() const { return {Text(), SelStart(), SelLength()}; }

void TDynamicComplete::Apply(const complete::TEditState& st) {
  // The text is written only when it differs; the selection is always set.
  if (st.Text != Text()) SetText(st.Text);
  SetSel(st.SelStart, st.SelLength);
}

void TDynamicComplete::DeleteSelectionQuietly() {
  // Deleting the inline-completed tail this way does not let Change run a refresh.
  WithFlag(refreshSuppressed_, true, [&] { ClearSelection(); });
}

std::string TDynamicComplete::GetCompletedText() {
  // Without a selected row the text stays as it is; otherwise the row replaces the word that
  // starts at WordStart.
  if (!list_ || list_->ItemIndex() < 0) return Text();
  return complete::CompletedText(State(), data_.WordStart, list_->Item(list_->ItemIndex()));
}

int TDynamicComplete::ListTextWidth(std::string_view text) {
  return TEdit::TextWidth(text, list_ && list_->ListFont() ? list_->ListFont() : nullptr);
}

// -1 while no list is shared; otherwise the width of "s" in the list font.
int TDynamicComplete::TextWidth() { return g_shared ? std::abs(ListTextWidth("s")) : -1; }

void TDynamicComplete::SetListFont(const std::string& name, int size) {
  core::TWindowDC screen(nullptr);
  // Points are turned into pixels at the screen's dpi, or 96 when no DC is got. Size 9 at 96 dpi
  // gives -MulDiv(9,96,72) = -12, a negative height that asks for a character height.
  int height = -MulDiv(size, screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96, 72);
  core::TUniqueFont font(CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                   CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, name.c_str()));
  // If the font cannot be made, the current fonts stay.
  if (!font) return;
  SetFont(font.get());
  if (list_) {
    list_->SetFont(font.get());
    list_->SetListFont(font.get());
  }
  // The old font is released only after the edit and the list have switched to the new one.
  font_ = std::move(font);
  ApplyListHeight();
}

// ---- focus and application events

void TDynamicComplete::DoEnter() {
  TEdit::DoEnter();
  // Entering clears the limit set by Left or Backspace. The current caret is recorded so that the
  // next refresh can see an advance, and the refresh is armed.
  limited_ = false;
  DebugOut().Write("TDynamicComplete.doEnter").WriteLn();
  g_active = this;
  if (g_shared && g_shared != list_.get()) ui::Guarded("TDynamicComplete.DoEnter", [&] { g_shared->Hide(); });
  g_shared = list_.get();
  caretAtLastRefresh_ = SelStart();
  refreshArmed_ = true;
  if (list_) list_->SetRedraw(true);
  DebugOut().Write("TDynamicComplete.doEnter:END").WriteLn();
}

// Leaving hides and empties the list and gives up the globals and the hook; the shared list is
// hidden too, whichever instance owns it.
void TDynamicComplete::DoExit() {
  SetshowPopup(false);
  if (list_) {
    list_->Hide();
    list_->Clear();
  }
  if (g_shared) g_shared->Hide();
  g_shared = nullptr;
  if (g_active == this) g_active = nullptr;
  RemoveHook();
  TEdit::DoExit();
}

void TDynamicComplete::InstallHook() {
  if (g_hookInstalled) return;
  ui::TApplication* app = ui::TApplication::Current();
  if (!app) return;
  // The handler looks up the active completer when it runs, not at install time.
  g_hook = app->OnActivate.Add([] {
    if (g_active) g_active->AppActivate();
  });
  g_hookInstalled = true;
}

void TDynamicComplete::RemoveHook() {
  g_hook.Disconnect();
  g_hookInstalled = false;
}

void TDynamicComplete::AppActivate() {
  // On reactivation a still-focused completer enters again and reclaims the shared list.
  if (g_active == this && Focused()) DoEnter();
}

void TDynamicComplete::AppDeactivate() {
  // Only the active completer, or the owner of the shared list, reacts.
  if (g_active != this && !(list_ && g_shared == list_.get())) return;
  if (g_shared) {
    ui::Guarded("TDynamicComplete.AppDeactivate", [&] { g_shared->Hide(); });
    g_shared->Clear();
  }
  g_popupShown = false;
  // With the refresh disarmed, KeywordChange only re-arms it: nothing is rebuilt as the
  // application loses activation.
  refreshArmed_ = false;
  if (!app::Terminated()) KeywordChange();
  refreshArmed_ = true;
  g_shared = nullptr;
  RemoveHook();
}

void TDynamicComplete::AppMessage(MSG& msg, bool& handled) {
  // Sees each key-down before the form's dialog handling, but acts only for the focused active
  // completer.
  if (msg.message != WM_KEYDOWN || g_active != this || !Focused()) return;
  WORD key = static_cast<WORD>(msg.wParam);
  if (key == VK_ESCAPE && list_ && list_->Visible()) {
    // Esc closes the open list only: before the form's dialog keys and
    // shortcuts, which would take it for キャンセル and close the window.
    if (GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0) return;
    handled = true;
    HidePopup();
  } else if (key == VK_RETURN && CompleteByEnter && list_ && list_->Visible()) {
    if (GetKeyState(VK_MENU) < 0 || GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0) return;
    // Enter is replayed as a full key sequence, so KeyEnter inserts the row and the form's default
    // button never gets the key.
    handled = true;
    ui::TShiftState shift = ui::KeyboardShiftState();
    WORD k = VK_RETURN;
    KeyDown(k, shift);
    char c = '\r';
    KeyPress(c);
    k = VK_RETURN;
    KeyUp(k, shift);
  } else if (key == VK_UP || key == VK_DOWN) {
    // Up and Down are always taken, so the form does not move focus; they are replayed as down and
    // up only, with no character.
    handled = true;
    ui::TShiftState shift = ui::KeyboardShiftState();
    WORD k = key;
    KeyDown(k, shift);
    k = key;
    KeyUp(k, shift);
  }
}

LRESULT TDynamicComplete::GetDlgCode(const MSG* msg, LRESULT code) {
  (void)msg;
  // Arrow keys stay with the edit rather than moving focus between controls.
  return code | DLGC_WANTARROWS;
}

void TDynamicComplete::MouseWheelDown() {
  // With the list open the wheel scrolls it one line; otherwise it acts as the Down key, walking
  // the selection or the history.
  if (list_ && list_->Visible()) {
    SendMessageA(list_->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    return;
  }
  WORD key = VK_DOWN;
  KeyDown(key, ui::KeyboardShiftState());
}

void TDynamicComplete::MouseWheelUp() {
  if (list_ && list_->Visible()) {
    SendMessageA(list_->Handle(), WM_VSCROLL, SB_LINEUP, 0);
    return;
  }
  WORD key = VK_UP;
  KeyDown(key, ui::KeyboardShiftState());
}

LRESULT TDynamicComplete::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MOUSEWHEEL) {
    // A negative delta is a turn toward the user, handled as down.
    if (GET_WHEEL_DELTA_WPARAM(wParam) < 0) MouseWheelDown();
    else MouseWheelUp();
    return 0;
  }
  if (msg == WM_CHAR) {
    // A key press may switch the redraw off until its refresh, which the
    // control's handling of the character has run by now (or never will).
    LRESULT r = TEdit::WndProc(msg, wParam, lParam);
    SetRedraw(true);
    return r;
  }
  return TEdit::WndProc(msg, wParam, lParam);
}

void TDynamicComplete::ListClick() {
  if (!list_) return;
  int row = list_->ItemIndex();
  if (row >= 0) {
    std::string text = list_->Item(row);
    // The insertion's own change must not rebuild the list that was just clicked.
    SkipRefresh();
    InsertCandidate(text);
    SetSelStart(SelEnd());
  }
  // If the refresh below leaves WordStart where it was, no new word began and the list is hidden
  // again. A clicked "Docs\" moves WordStart past the backslash, so the new list stays.
  int wordStart = data_.WordStart;
  SetshowPopup(false);
  KeywordChange();
  if (data_.WordStart == wordStart) SetshowPopup(false);
}

void TDynamicComplete::ListMouseMove(ui::TShiftState, int x, int y) {
  POINT p = {x, y};
  // Positions are compared in screen coordinates, so a list that moves under a resting mouse does
  // not count as a move.
  ClientToScreen(list_->Handle(), &p);
  if (p.x == lastMouse_.x && p.y == lastMouse_.y) return;
  lastMouse_ = p;
  list_->HideCursor(false);
  // The first move after typing only clears the flag, so a mouse resting where the list reappears
  // does not take the selection.
  if (justTyped_) {
    justTyped_ = false;
    return;
  }
  LRESULT r = SendMessageA(list_->Handle(), LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
  // A nonzero high word means the point lies outside the rows.
  if (HIWORD(r) != 0) return;
  int row = LOWORD(r);
  if (row != list_->ItemIndex()) {
    // Selecting a row also inserts it into the text; see SelectIndex.
    SelectIndex(row);
    Invalidate();
  }
}

// ---- the refresh

// A descendant's refresh sees the refresh disarmed (no typing) and the base
// only re-arms it: the list stays as it is.
void TDynamicComplete::SkipRefresh() {
  refreshArmed_ = false;
  KeywordChange();
  refreshArmed_ = true;
}

void TDynamicComplete::Change() {
  // No refresh while the parent is hidden.
  if (!ParentVisible()) return;
  // No caret has been recorded since the last refresh, so the text length is used: the caret never
  // lies past the end, so this refresh treats it as not advanced.
  if (caretAtLastRefresh_ == -1) caretAtLastRefresh_ = TextLength();
  // Text changed by this class, or while Backspace or Delete is held, is not refreshed here; KeyUp
  // refreshes after those keys.
  if (refreshSuppressed_ || GetKeyState(VK_BACK) < 0 || GetKeyState(VK_DELETE) < 0) {
    TEdit::Change();
    return;
  }
  KeywordChange();
  caretAtLastRefresh_ = -1;
  TEdit::Change();
  SetRedraw(true);
  // A change invalidates the edit once until KeyPress or InsertCandidate clears the flag again.
  if (!repaintNeeded_) Invalidate();
  repaintNeeded_ = true;
}

void TDynamicComplete::KeywordChange() {
  // Without a window, a list or focus there is nothing to refresh. A disarmed refresh only
  // re-arms, so a skipped change costs one call.
  if (!Handle() || !list_ || !Focused()) return;
  if (!refreshArmed_) {
    refreshArmed_ = true;
    return;
  }
  rowCount_ = 0;
  // Kind 5 never shows a list.
  if (data_.SourceKind == 5) {
    SetshowPopup(false);
    return;
  }
  if (!g_shared) DoEnter();
  // The folder source.
  switch (data_.SourceKind) {
    case 0:
    case 1:
      // The folder is listed again when it changed, compared case-insensitively, or when no popup
      // was shown, so a list that opens again is current.
      if (!SameText(data_.FolderNow, data_.FolderLast) || !g_popupShown) {
        data_.FolderLast = data_.FolderNow;
        folderSource_ = ListFolder(data_.FolderNow);
      }
      break;
    case 4:
      break;
    default:
      // Other kinds have no folder source; FolderLast becomes a quote, which a folder path does
      // not equal, so a later refresh of kind 0 or 1 lists again.
      data_.FolderLast.assign(1, '"');
      folderSource_.Clear();
  }
  std::string text = Text();
  int caret = SelStart();
  // With an empty word the list opens only right after \, /, %, ! or a blank; for example "C:\"
  // lists the folder. Kinds 3 and 4, and a caret at 0, are exempt.
  if (data_.Word.empty() && data_.SourceKind != 3 && data_.SourceKind != 4 && caret != 0) {
    std::string before = complete::PosSub(text, data_.WordStart - 1, data_.WordStart);
    if (before.size() != 1 || std::string_view("\\/%! ").find(before[0]) == std::string_view::npos) {
      SetshowPopup(false);
      return;
    }
  }
  // The history source holds the lines that match the text before the word.
  if (UseHistory) historySource_ = complete::HistorySource(*history_, complete::PosSub(text, 0, data_.WordStart), HistoryMax);
  RECT editRect = {};
  GetWindowRect(Handle(), &editRect);
  // complete::OpensUpward decides from the screen height, the list height and the edit's top; the
  // build then mirrors its rows.
  upward_ = complete::OpensUpward(GetSystemMetrics(SM_CYSCREEN), listHeightPx_, editRect.top);
  data_.Upward = upward_;
  data_.TrackCommonPrefix = AutoDecision;
  data_.ListOrder = ListOrder;
  data_.CheckedLists = CheckedLists;
  // A list forced by ForceComplete lasts only while the word is not empty and the popup stays
  // shown.
  if (data_.Word.empty() || !g_popupShown) listForced_ = false;
  bool ownUseList = UseList;
  if (listForced_) UseList = true;
  // A refresh that ends with the list hidden and emptied whatever it holds
  // (the caret did not advance, no list wanted) builds no rows: it only needs
  // to know whether there would be any.
  if (caretAtLastRefresh_ >= caret && !UseList && ParentVisible() && g_active) {
    list_->SetRedraw(false);
    // If candidates exist, an earlier inline selection is collapsed.
    if (data_.HasCandidates()) SetSelLength(0);
    SetshowPopup(false);
    UseList = ownUseList;
    list_->SetRedraw(true);
    return;
  }
  data_.BuildList();
  TCandidateRows built = data_.TakeRows();
  list_->SetRedraw(false);
  rowCount_ = built.Count();
  int c = -1;
  // The default row is the best one: the first, or the last when the list is mirrored. With 5 rows
  // upward, c = 4. It stays -1 for an empty word.
  if (!data_.Word.empty() && rowCount_ > 0)
    c = data_.SelectionIndex >= 0 ? data_.SelectionIndex : (upward_ ? rowCount_ - 1 : 0);

  if (rowCount_ == 0) {
    SetshowPopup(false);
  } else {
    // The rows move into the list; from here on they are read through list_->Rows().
    list_->SetItems(std::move(built));
    const TCandidateRows& rows = list_->Rows();
    SetSelLength(0);
    if (caretAtLastRefresh_ >= caret) {
      // The caret did not advance: no inline completion.
      if (UseList) {
        if (upward_) list_->SetItemIndex(rowCount_ - 1);
        // The first candidate is selected only if InputFirstCandidate asks for it; otherwise no
        // row is.
        list_->SetItemIndex(InputFirstCandidate ? c : -1);
        SetshowPopup(true);
      } else {
        list_->SetItemIndex(InputFirstCandidate ? c : -1);
        SetshowPopup(false);
      }
    } else if (UseList || AutoComplete) {
      // Downward, the chosen row is scrolled to the top; upward, the top index is moved only when
      // the computed index is not negative.
      list_->SetItemIndex(c);
      if (!upward_) list_->SetTopIndex(c);
      else if (rowCount_ - c - listSize_ >= 0) list_->SetTopIndex(rowCount_ - c - listSize_);
      bool stop = false;
      // The inline completion below shows the list again where the completed
      // word puts it: showing it before as well would only place it twice.
      const bool completesInline = c >= 0 && AutoComplete && data_.BestLevel > 1;
      // The common prefix is still shorter than the chosen row, so the candidates differ and the
      // list is shown. With the word "do" and the rows "docs" and "download", the prefix "do" (2
      // characters) is shorter than "docs" (4).
      if (AutoComplete && AutoDecision && c >= 0 && data_.CommonPrefixLength != 0) {
        if (data_.CompletionOffset + data_.CommonPrefixLength < complete::PosLength(rows[c])) {
          if (!completesInline) SetshowPopup(true);
        } else {
          // The prefix covers the whole row: a single row is inserted and the list closes; any
          // text left selected is passed by, and the inline completion below is skipped.
          if (rowCount_ == 1) {
            InsertCandidate(rows[c]);
            SetshowPopup(false);
          }
          if (SelLength() > 0) {
            SetSelStart(SelEnd());
            stop = true;
          }
        }
      } else if (!completesInline) {
        SetshowPopup(true);
      }
      if (!stop && completesInline) {
        InsertCandidate(rows[c]);
        // After the inline insertion, the selection shrinks to the part past the common prefix.
        // For the rows "app" and "apple", head is "app", the row "app" is selected and the tail is
        // deleted, leaving "app".
        if (AutoDecision && data_.CommonPrefixLength > 0) {
          int common = data_.WordStart + data_.CommonPrefixLength;
          int end = SelEnd();
          // The selection is narrowed only when the prefix ends between the caret and the end of
          // the selection.
          if (common > caret && common <= end) SetSel(common, end - common);
          std::string head = complete::PosSub(Text(), data_.WordStart, common);
          for (int i = 0; i < rowCount_; ++i) {
            if (SameText(rows[i], head) || SameText(rows[i], head + "\\") || SameText(rows[i], head + "/")) {
              list_->SetItemIndex(i);
              DeleteSelectionQuietly();
              break;
            }
          }
        }
        SetshowPopup(true);
      }
    } else {
      // Neither list nor inline completion: the row is still selected for Enter, Right and the
      // special characters, and SetshowPopup(UseList) keeps the list hidden.
      if (InputFirstCandidate) {
        if (c != list_->ItemIndex()) list_->Hide();
        if (upward_ && c < 0) list_->SetItemIndex(rowCount_ - 1);
      } else if (upward_) {
        list_->SetItemIndex(rowCount_ - 1);
      }
      list_->SetItemIndex(c);
      SetshowPopup(UseList);
    }
  }
  // Each path through the build restores UseList and turns the redraw on, so the list is drawn
  // once.
  UseList = ownUseList;
  list_->SetRedraw(true);
}

void TDynamicComplete::HidePopup() {
  RemoveHook();
  // Hides without emptying the rows; the recorded caret keeps the next refresh from seeing an
  // advance.
  if (list_ && list_->Visible()) {
    SetRedraw(true);
    list_->Hide();
    caretAtLastRefresh_ = SelStart();
  }
}

bool TDynamicComplete::GetshowPopup() {
  if (!g_shared) return false;
  bool visible = g_shared->Visible();
  // A single row whose completed text equals the text, with nothing selected, does not count as
  // shown.
  if (visible && g_shared->Count() == 1 && Text() == CompletedText() && SelLength() == 0) return false;
  return visible;
}

void TDynamicComplete::SetshowPopup(bool show) {
  // Nothing happens without a window, a visible parent, a shared list, an active completer or a
  // list of its own.
  if (!Handle() || !ParentVisible() || !g_shared || !g_active || !list_) return;
  TPopupList& list = *list_;
  g_popupShown = show;
  int m = ListTextWidth("M");
  // Mirrored with no selection, the list is scrolled next to its end, where the best rows lie.
  if (upward_ && list.ItemIndex() < 0) list.SetTopIndex(list.Count() - 2);
  if (!show) {
    // Hiding empties the list and drops the hook. SkipRefresh leaves the refresh armed without a
    // rebuild.
    list.Clear();
    RemoveHook();
    if (list.Visible()) {
      list.Hide();
      SkipRefresh();
    }
    SetRedraw(true);
    caretAtLastRefresh_ = SelStart();
    return;
  }
  // The hook is installed each time the list shows, so application activation can restore it.
  InstallHook();
  complete::TPopupInput in;
  in.Rows = list.Count();
  in.ListSize = listSize_;
  in.FontHeight = FontHeight(list.ListFont());
  in.ListHeightPx = listHeightPx_;
  in.ScrollBar = listScroll_;
  in.Upward = upward_;
  in.MWidth = m;
  in.Longest = data_.Longest;
  in.ListWidth = ListWidth;
  // complete::PopupSize works out the size from the rows, the font, the longest candidate and the
  // width settings.
  complete::TPopupRect size = complete::PopupSize(in);
  // Rows fill the client area; the border comes on top.
  RECT wr = {}, cr = {};
  GetWindowRect(list.Handle(), &wr);
  GetClientRect(list.Handle(), &cr);
  // The border is added to the height: a window 130 px tall with a client area 128 px tall adds 2.
  size.Height += (wr.bottom - wr.top) - (cr.bottom - cr.top);
  std::string text = Text();
  POINT caret = CaretPos();
  POINT origin = ClientOrigin();
  complete::TPopupPlace at;
  at.CaretX = caret.x + origin.x;
  at.CaretY = caret.y + origin.y;
  at.ClientHeight = ClientHeight();
  at.EditHeight = Height();
  // The list is placed after the text before the word and the word itself, measured in the list
  // font, near the caret.
  at.WordWidth = ListTextWidth(complete::PosSub(text, data_.WordStart, SelEnd()));
  at.ExtendWindow = ExtendWindow;
  at.ClientOriginX = origin.x;
  at.BeforeWidth = ListTextWidth(complete::PosSub(text, 0, data_.WordStart));
  RECT desktop = {};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &desktop, 0);
  // The work area's right edge, or the screen width when that edge is not positive.
  at.ScreenRight = desktop.right > 0 ? desktop.right : GetSystemMetrics(SM_CXSCREEN);
  complete::TPopupRect place = complete::PlacePopup(size, upward_, at);
  if (listRedraw_) list.SetRedraw(false);
  // When the size and position already match, SWP_NOMOVE and SWP_NOSIZE spare the move.
  const bool moved = wr.left != place.X || wr.top != place.Y || wr.right - wr.left != size.Width ||
                     wr.bottom - wr.top != size.Height;
  // The edit takes focus back; the list is shown with SWP_NOACTIVATE, so it never takes focus.
  if (!Focused()) Focus();
  UINT flags = SWP_NOACTIVATE | (moved ? 0 : SWP_NOMOVE | SWP_NOSIZE);
  // An inline completion with no list wanted: the list is placed but kept hidden, with its rows
  // and selection kept for the keys.
  if (AutoComplete && !UseList && list.ItemIndex() >= 0 && SelStart() > caretAtLastRefresh_) {
    if (moved) SetWindowPos(list.Handle(), HWND_TOPMOST, place.X, place.Y, size.Width, size.Height, flags);
    list.Hide();
  } else if (UseList || listForced_) {
    // One call moves, sizes, raises and shows the list; a list that stays
    // where it is, on top and shown, is only drawn again (its rows changed):
    // hiding it and showing it again would draw the windows under it too.
    const bool onTop = list.Visible() && GetTopWindow(nullptr) == list.Handle();
    if (onTop) flags |= SWP_NOZORDER;
    else flags |= SWP_SHOWWINDOW;
    if (!onTop || moved) SetWindowPos(list.Handle(), HWND_TOPMOST, place.X, place.Y, size.Width, size.Height, flags);
  } else {
    if (moved) SetWindowPos(list.Handle(), HWND_TOPMOST, place.X, place.Y, size.Width, size.Height, flags);
    // No list wanted: it is emptied and hidden, and the popup counts as not shown.
    list.Clear();
    list.Hide();
    g_popupShown = false;
  }
  // The list's redraw stays off until the refresh ends (KeywordChange turns it
  // on): each time it comes on, the list is drawn again.
}

// ---- published methods

void TDynamicComplete::Complete() { KeyRight(); }

int TDynamicComplete::getCompleteLevel() {
  // -1 after Left or Backspace until the next DoEnter; 0 with no shared list, or when the selected
  // row's completion already equals the text; otherwise the shared list's row count.
  if (limited_) return -1;
  if (!g_shared) return 0;
  if (SameText(Text(), CompletedText()) && list_->ItemIndex() >= 0 && SelLength() == 0) return 0;
  return g_shared->Count();
}

// Completing means a row is selected.
bool TDynamicComplete::getCompleting() { return list_ && list_->ItemIndex() >= 0; }

// ---- insertion

int TDynamicComplete::InsertCandidate(const std::string& candidate) {
  // The insertion's change is not refreshed, and redraw is held so the edit is drawn once.
  // complete::InsertCandidate computes the new state and returns a position that callers use to
  // place the caret.
  refreshSuppressed_ = true;
  SetRedraw(false);
  complete::TEditState st = State();
  int result = complete::InsertCandidate(st, data_.WordStart, data_.Word.empty(), candidate);
  Apply(st);
  SetRedraw(true);
  Invalidate();
  refreshSuppressed_ = false;
  // The next unsuppressed Change invalidates again.
  repaintNeeded_ = false;
  return result;
}

void TDynamicComplete::InsertSelected() {
  if (AutoComplete && list_ && list_->Count() > 0 && list_->ItemIndex() >= 0) InsertCandidate(list_->Item(list_->ItemIndex()));
}

void TDynamicComplete::SelectIndex(int row) {
  if (!list_ || list_->Count() == 0) return;
  // complete::SelectTarget maps the requested row onto the list from the current row and the
  // count.
  int target = complete::SelectTarget(row, list_->ItemIndex(), list_->Count());
  list_->SetItemIndex(target);
  std::string s = list_->Item(target);
  // A row that starts with the typed word is inserted inline; any other row deletes the inline
  // tail instead.
  if (sjis::StartsWithIgnoreCase(s, data_.Word)) InsertCandidate(s);
  else DeleteSelectionQuietly();
  // The change just made must not rebuild the list being walked.
  SkipRefresh();
}

void TDynamicComplete::MoveSelection(int delta) {
  if (list_) SelectIndex(list_->ItemIndex() + delta);
}

bool TDynamicComplete::ForceComplete() {
  int caret = SelStart();
  int row = list_ && list_->ItemIndex() >= 0 ? list_->ItemIndex() : 0;
  // All three switches are on for one refresh, then restored; listForced_ then keeps the list
  // while the word lasts.
  bool ac = AutoComplete, ad = AutoDecision, ul = UseList;
  AutoDecision = AutoComplete = UseList = true;
  // 0 makes any caret past the first position count as advanced, so inline completion can run.
  caretAtLastRefresh_ = 0;
  DeleteSelectionQuietly();
  KeywordChange();
  AutoComplete = ac;
  AutoDecision = ad;
  UseList = ul;
  listForced_ = true;
  Invalidate();
  // True when the caret moved, that is, the text was completed inline; otherwise the earlier row
  // is selected again if the new list has it.
  if (SelStart() != caret) return true;
  if (list_ && row < list_->Count()) list_->SetItemIndex(row);
  return false;
}

bool TDynamicComplete::CompleteToChar(char c) {
  c = LowerChar(c);
  // Acts only with a shown, non-empty list or with an inline selection.
  if (!list_ || !((list_->Count() > 0 && list_->Visible()) || SelLength() > 0)) return false;
  std::string typed = complete::PosSub(Text(), data_.WordStart, SelStart());
  bool consumed = false;
  int row = list_->ItemIndex();
  if (row >= 0) {
    // complete::CutAtChar decides whether the selected row is committed, and what part of it, for
    // the typed character.
    complete::TCut cut = complete::CutAtChar(list_->Item(row), typed, c);
    if (cut.Commit) {
      DeleteSelectionQuietly();
      int pos = InsertCandidate(cut.Row);
      if (OnComplete) OnComplete(*this, pos, cut.Row);
      SetSelStart(SelEnd());
      int caret = SelStart();
      std::string next = complete::PosSub(Text(), caret, caret + 1);
      // If the text already has the same character right after the caret, it is deleted so the
      // character is not doubled.
      if (next.size() == 1 && LowerChar(next[0]) == c) {
        SetSel(caret, 1);
        DeleteSelectionQuietly();
        SetSelStart(caret);
      }
      // The committed part ends in the typed single-byte character: the caret passes it and the
      // key is consumed, so the edit does not insert it again.
      if (!cut.Row.empty() && sjis::CharLen(cut.Row, cut.Row.size() - 1) == 1 &&
          !sjis::IsTrailByteAt(cut.Row, cut.Row.size() - 1) && LowerChar(cut.Row.back()) == c) {
        SetSelStart(caret + 1);
        consumed = true;
        KeywordChange();
      }
    }
  }
  row = list_->ItemIndex();
  // When the typed text equals the selected row, the list closes.
  if (row >= 0 && SameText(list_->Item(row), typed)) SetshowPopup(false);
  return consumed;
}

void TDynamicComplete::DeleteWordRight() {
  complete::TEditState st = State();
  complete::DeleteWordRight(st, DeliminateChars);
  // The deletion is applied quietly, then Change refreshes it as an ordinary edit.
  WithFlag(refreshSuppressed_, true, [&] { Apply(st); });
  Change();
}

void TDynamicComplete::DeleteWordLeft() {
  complete::TEditState st = State();
  complete::DeleteWordLeft(st, DeliminateChars);
  // The refresh is forced armed, without inline completion, and at the start of the text without a
  // list.
  WithFlag(refreshSuppressed_, true, [&] { Apply(st); });
  refreshArmed_ = true;
  bool ac = AutoComplete, ul = UseList;
  AutoComplete = false;
  if (SelStart() == 0) UseList = false;
  KeywordChange();
  AutoComplete = ac;
  UseList = ul;
}

// ---- keys

void TDynamicComplete::KeyDown(WORD& key, ui::TShiftState shift) {
  TEdit::KeyDown(key, shift);
  // The caret is recorded as of this key, so the refresh it leads to does not see an advance.
  caretAtLastRefresh_ = SelStart();
  if (Focused() && !g_shared) DoEnter();
  switch (key) {
    case VK_BACK:
      // Backspace at the start closes and empties the list.
      if (SelStart() == 0) {
        SetshowPopup(false);
        list_->Clear();
      }
      break;
    case VK_RETURN:
      KeyEnter();
      break;
    case VK_PRIOR:
    case VK_NEXT:
      if (list_->Visible()) {
        // PageUp and PageDown move half a list: with 8 rows, 4. Zeroing the key keeps the edit
        // from acting on it.
        SelectIndex(list_->ItemIndex() + (key == VK_PRIOR ? -(listSize_ / 2) : listSize_ / 2));
        key = 0;
      }
      break;
    case VK_HOME:
      SetshowPopup(false);
      break;
    case VK_LEFT:
      SetshowPopup(false);
      // Left limits the completion level to -1 until focus enters again.
      limited_ = true;
      list_->Clear();
      break;
    case VK_UP:
    case VK_DOWN:
      if (list_->Visible()) {
        SelectIndex(list_->ItemIndex() + (key == VK_UP ? -1 : 1));
        key = 0;
      } else if (UseHistory && !GetshowPopup()) {
        HistoryKey(key == VK_UP);
        key = 0;
      }
      break;
    case VK_RIGHT:
      KeyRight();
      break;
  }
  // The caret is already one past the accepted row.
  if (key == VK_RIGHT && acceptedByRight_) key = 0;
  acceptedByRight_ = false;
  SetRedraw(true);
  Invalidate();
}

void TDynamicComplete::KeyEnter() {
  // A list of one row that the text already equals does not count as shown,
  // yet it is on screen and took the key: it goes all the same, or Enter
  // would never reach the form again.
  if (!GetshowPopup() && !(list_ && list_->Visible())) return;
  // The selected row is inserted and the caret goes to its end without a rebuild; with or without
  // a row, the list closes.
  int row = list_->ItemIndex();
  if (row >= 0) {
    std::string text = list_->Item(row);
    DeleteSelectionQuietly();
    InsertCandidate(text);
    SetSelStart(SelEnd());
    SkipRefresh();
  }
  SetshowPopup(false);
}

void TDynamicComplete::HistoryKey(bool up) {
  // complete::HistoryStep gives the index of the next line, or a negative value when there is
  // none.
  int at = complete::HistoryStep(*history_, Text(), up);
  if (at < 0) return;
  historyWalk_ = at;
  refreshArmed_ = false;  // the refresh of this change is skipped
  std::string line = (*history_)[at];
  SetText(line);
  refreshArmed_ = true;
  // The whole line is selected, so typing replaces it.
  SetSel(0, complete::PosLength(line));
}

void TDynamicComplete::KeyRight() {
  int row = list_->ItemIndex();
  // The list closes when the caret lies past the word plus the selected row's length.
  if (list_->Visible() && row >= 0 && SelStart() > data_.WordStart + complete::PosLength(list_->Item(row)))
    SetshowPopup(false);
  int length = TextLength();
  // Inside the text, Right only moves the caret; it completes only when the caret or the selection
  // reaches the end.
  if (SelStart() < length && SelEnd() < length) return;
  SetSelStart(length);
  row = list_->ItemIndex();
  if (row < 0) {
    KeywordChange();
    return;
  }
  std::string text = list_->Item(row);
  int wordStart = data_.WordStart;
  int pos = InsertCandidate(text);
  if (OnComplete) OnComplete(*this, SelStart(), text);
  // The caret goes one past the insertion position, limited to the text length: position 5 in 10
  // characters gives 6, position 10 gives 10.
  SetSelStart(std::min(pos + 1, TextLength()));
  // KeyDown then drops the key, so the caret does not move once more.
  acceptedByRight_ = true;
  refreshArmed_ = true;
  KeywordChange();
  Change();
  // If the refresh started no new word, the list is hidden.
  if (data_.WordStart == wordStart) SetshowPopup(false);
}

void TDynamicComplete::KeyPress(char& key) {
  // The flag keeps the next mouse move over the list from taking the selection.
  justTyped_ = true;
  repaintNeeded_ = true;
  unsigned char b = static_cast<unsigned char>(key);
  // bytes_ tracks double-byte characters, so a trail byte can be told apart from a special
  // character.
  bool trail = bytes_.Feed(b);
  // DEL and Tab are swallowed.
  if (b == 127 || b == '\t') {
    key = 0;
    return;
  }
  if (b == VK_BACK) {
    // After Backspace, the refresh sees no advance, and the completion level is limited.
    caretAtLastRefresh_ = TextLength();
    limited_ = true;
  }
  if (list_) list_->HideCursor(true);
  // A trail byte is never a special character, whatever its value.
  if (!trail && complete::IsSpecialChar(key, SpecialChars)) {
    // With no shared list, or an empty one beside an inline selection, a forced refresh builds the
    // list first, so CompleteToChar has a row to cut.
    if (!g_shared || (list_->Count() == 0 && AutoComplete && SelLength() > 0)) {
      bool ac = AutoComplete, ul = UseList, ifc = InputFirstCandidate;
      AutoComplete = UseList = InputFirstCandidate = true;
      caretAtLastRefresh_ = 0;
      refreshArmed_ = true;
      KeywordChange();
      AutoComplete = ac;
      UseList = ul;
      InputFirstCandidate = ifc;
    }
    // A consumed character is not inserted by the edit.
    if (CompleteToChar(key)) key = 0;
  }
  TEdit::KeyPress(key);
  lastChar_ = static_cast<unsigned char>(key);
  // After a printable character that extends an inline completion, redraw is held until the
  // refresh or WM_CHAR turns it on again.
  if (lastChar_ > 27 && lastChar_ != ' ' && SelLength() > 0 && GetshowPopup() && AutoComplete) {
    repaintNeeded_ = false;
    SetRedraw(false);
  }
}

void TDynamicComplete::KeyUp(WORD& key, ui::TShiftState shift) {
  if (key == VK_BACK) {
    // The largest caret value makes the refresh see no advance, so there is no inline completion
    // after Backspace; at the start or on an empty text, no list is shown.
    caretAtLastRefresh_ = INT_MAX;
    bool ul = UseList;
    if (SelStart() == 0 || TextLength() == 0) UseList = false;
    KeywordChange();
    UseList = ul;
  } else if (key == VK_DELETE) {
    KeywordChange();
  }
  TEdit::KeyUp(key, shift);
}

void TDynamicComplete::Click() {
  TEdit::Click();
  // The click moved the caret: the refresh is skipped, and the list is hidden and emptied.
  SkipRefresh();
  SetshowPopup(false);
  if (list_) list_->Clear();
}

void TDynamicComplete::SetColors(COLORREF text, COLORREF back) {
  textColor_ = text;
  // A new brush is made only when none exists or the colour changed.
  if (!backBrush_ || back != backColor_) backBrush_.reset(CreateSolidBrush(back));
  backColor_ = back;
  if (Handle()) InvalidateRect(Handle(), nullptr, TRUE);
}

HBRUSH TDynamicComplete::CtlColor(HDC dc) const {
  // Without a brush, null is returned and no colours are set.
  if (!backBrush_) return nullptr;
  SetTextColor(dc, textColor_);
  SetBkColor(dc, backColor_);
  return backBrush_.get();
}

/*
 * Sets up the parameter edit on TDynamicComplete, with four extra lists as sources 2 to 5. While
 * refreshArmed_ is set and the edit is focused, KeywordChange builds a TParamLine from the text
 * before the caret and the edit's settings. ParseParams answers from the store and the file
 * system, and ApplySources copies the result into the lists and Data(). modeKey_ is carried from
 * one parse to the next, so the keyword names are reloaded only when the token's group or
 * resolving mode changes.
 */
#include "editor/completing/ParamEdit.h"

#include "core/files/FolderListings.h"
#include "core/files/File_Utils.h"
#include "editor/completing/StoreLookup.h"

TParamEdit::TParamEdit() {
  // This order makes them sources 2 (keyword names), 3 (current folder), 4 (drives) and 5 (user
  // list).
  Data().ExtraSources = {&keywordSource_, &currentDir_, &drives_, &userSource_};
  ListOrder = "40123";
  CheckedLists = "11110";
  InputFirstCandidate = false;
  SpecialChars = " \\/.";
  DeliminateChars = " \\/";
  UseList = true;
  AutoComplete = true;
}

TParamEdit::~TParamEdit() = default;

void TParamEdit::SetManager(TKeyWordManager* store) {
  store_ = store;
  // Drops the mode recorded under the old store, so the next parse computes its own key.
  modeKey_ = kParamModeKeyAttached;
  HidePopup();
  // Empties all four lists so no candidates from the old store remain.
  keywordSource_.Clear();
  currentDir_.Clear();
  drives_.Clear();
  userSource_.Clear();
}

void TParamEdit::SetUserList(const std::string& text) { userList_.SetText(text); }

void TParamEdit::ApplySources(const TParamSources& s) {
  using TK = TParamSources::TKeywords;
  using TO = TParamSources::TOthers;
  // With Unchanged, the keyword list is left as it was.
  if (s.Keywords == TK::Names) keywordSource_ = s.Names;
  else if (s.Keywords == TK::Removed) keywordSource_.Clear();
  switch (s.Others) {
    case TO::Unchanged:
      break;
    case TO::Filled:
      // Re-read on every Filled parse, so a changed current folder or drive set shows up.
      currentDir_.SetText(ListCurrentDir());
      drives_.SetText(ListDrives(false));
      userSource_ = userList_;
      break;
    case TO::Emptied:
      currentDir_.Clear();
      drives_.Clear();
      userSource_.Clear();
      break;
    // Only for web and mailto lines: the user list is restored, and the folder and drive lists
    // keep what they had.
    case TO::UserList:
      userSource_ = userList_;
      break;
  }
  Data().SourceKind = static_cast<uint8_t>(s.Kind);
  Data().FolderNow = s.Folder;
  Data().Word = s.Word;
  Data().WordStart = s.WordStart;
}

void TParamEdit::KeywordChange() {
  Data().MatchMode = 2;
  // Outside typing (or without the focus, when nothing is shown) the line is
  // read for nothing: the sources change only while the user types.
  if (refreshArmed_ && Handle() && Focused()) {
    TParamLine line;
    // SelStart counts characters, and PosSub cuts the text there.
    line.Caret = SelStart();
    line.Text = complete::PosSub(Text(), 0, line.Caret);
    line.Typing = true;
    line.CompleteAfterSpace = CompleteAfterSpace;
    line.AddBackSlash = AddBackSlash;
    line.ModeKey = modeKey_;
    line.Excluded = excluded_;
    TSilentCriticalErrors silent;  // paths on drives without a disk
    TFileSystemLookup paths;
    TParamSources s;
    if (store_) {
      TStoreLookup lookup(*store_);
      s = ParseParams(line, &lookup, paths);
    } else {
      s = ParseParams(line, nullptr, paths);
    }
    // Kept even when no token was set up, so the next parse compares against it.
    modeKey_ = s.ModeKey;
    if (s.Set) ApplySources(s);
    else Data().SourceKind = 5;  // a token that gets no candidates
  }
  TDynamicComplete::KeywordChange();
}

LRESULT TParamEdit::GetDlgCode(const MSG* msg, LRESULT code) {
  (void)msg;
  return code;  // no keys beyond the edit's own
}

LRESULT TParamEdit::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // Unlike the file-name edit, only an empty field reacts; a double click on text is left to the
  // base.
  if (msg == WM_LBUTTONDBLCLK && !GetshowPopup() && TextLength() == 0) {
    // An empty field shows everything it could offer.
    refreshArmed_ = true;
    KeywordChange();
    Change();
  }
  return TDynamicComplete::WndProc(msg, wParam, lParam);
}

TStringList TParamEdit::ListNetwork(const std::string& folder) { return NetworkListing(folder); }

/*
 * Sets up the path edit on TDynamicComplete, with drives_ and keywords_ as its extra sources.
 * While refreshArmed_ is set and the edit is focused, each KeywordChange parses the text before
 * the caret with ParseFileName. The result goes into Data() and the two lists before the base
 * runs. The store is reached through storeOf_, a fixed pointer from SetManager or a callback from
 * SetManagerSource; without a store, references stay unresolved and no keyword names are offered.
 */
#include "editor/completing/FileNameComplete.h"

#include "core/files/FolderListings.h"
#include "editor/completing/FileNameComplete_Text.h"
#include "editor/completing/StoreLookup.h"

TFileNameComplete::TFileNameComplete() {
  // Registered in this order, drives_ and keywords_ become sources 2 and 3 of the numbering.
  Data().ExtraSources = {&drives_, &keywords_};
  Data().SourceKind = 0;
  SpecialChars = "\\";
  UseList = true;
  SetMatchLevel(2);
  ListOrder = kFileNameListOrder;
}

TFileNameComplete::~TFileNameComplete() = default;

void TFileNameComplete::SetFileType(TFileType type) {
  fileType_ = type;
  Data().SourceKind = type == TFileType::ftOnlyDirectory ? 1 : 0;
}

std::string TFileNameComplete::GetCommand() {
  TKeyWordManager* store = Manager();
  if (!store) return Text();
  TSilentCriticalErrors silent;
  return TStoreLookup(*store).ResolvePath(Text());
}

void TFileNameComplete::SetManager(TKeyWordManager* store, TKeyWordX* item) {
  // A null store leaves storeOf_ empty, so Manager() returns null.
  storeOf_ = store ? std::function<TKeyWordManager*()>([store] { return store; }) : nullptr;
  item_ = item;
}

void TFileNameComplete::SetManagerSource(std::function<TKeyWordManager*()> source) {
  storeOf_ = std::move(source);
  // With a store source there is no item, so no keyword is kept out of the names.
  item_ = nullptr;
}

void TFileNameComplete::Refresh() {
  // Arms the parse so that this KeywordChange and later ones read the text.
  refreshArmed_ = true;
  KeywordChange();
}

TStringList TFileNameComplete::GetDriveList() {
  TStringList drives;
  drives.SetText(ListDrives(false));
  return drives;
}

void TFileNameComplete::KeywordChange() {
  Data().MatchMode = 2;
  TKeyWordManager* store = Manager();
  // "/" separates groups only when a store can list them.
  SpecialChars = store ? " \\/" : " \\";
  AutoComplete = true;
  if (refreshArmed_ && Handle() && Focused()) {
    TFileNameText in;
    in.Text = complete::PosSub(Text(), 0, SelStart());
    in.OnlyFolders = fileType_ == TFileType::ftOnlyDirectory;
    if (item_) in.ItemPath = item_->GetKeyWord();
    TSilentCriticalErrors silent;
    TFileNameSources s;
    if (store) {
      TStoreLookup lookup(*store);
      s = ParseFileName(in, &lookup);
    } else {
      s = ParseFileName(in, nullptr);
    }
    // The parse's kind replaces the one SetFileType chose: 0 or 1 for a path, 2 for a keyword
    // path.
    Data().SourceKind = static_cast<uint8_t>(s.Kind);
    Data().FolderNow = s.Folder;
    Data().Word = s.Word;
    Data().WordStart = s.WordStart;
    CheckedLists = s.CheckedLists;
    // Example: "" fills the drives, "tools/" empties them, and a text with "\" leaves them
    // unchanged.
    if (s.Drives == TFileNameSources::TDrives::Filled) drives_ = GetDriveList();
    else if (s.Drives == TFileNameSources::TDrives::Emptied) drives_.Clear();
    // Replaced whenever the parse says so, including by an empty list for a missing group or no
    // store.
    if (s.KeywordsSet) keywords_ = std::move(s.Keywords);
  }
  TDynamicComplete::KeywordChange();
}

LRESULT TFileNameComplete::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_LBUTTONDBLCLK && !GetshowPopup()) {
    // The whole list appears: an empty field needs a change too.
    Refresh();
    // An empty field makes no text change of its own, so Change is called to show the list.
    if (TextLength() == 0) Change();
  }
  return TDynamicComplete::WndProc(msg, wParam, lParam);
}

TStringList TFileNameComplete::ListNetwork(const std::string& folder) { return NetworkListing(folder); }

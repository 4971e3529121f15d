// How one program's changes to the keyword store go onto the files as the
// other programs left them: item by item inside a group (made, removed,
// renamed, moved between groups, put in another place, edited), key by key
// inside an item's data, entry by entry in IDList.txt. What another program
// saved meanwhile stays; what this program removed stays removed; an item
// another program removed stays removed, whatever this program did to it.
// Pure logic: the store reads the files and writes the results.
//
// A merge works on the files' lines: an item neither side changed is written
// as the file has it, so that a save costs little more than its write. Each
// cached item's origin holds fingerprints of its line and its data as read,
// which tell which side changed it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/keywords/KeyWordFile.h"
#include "core/text/StringList.h"

namespace kwmerge {

// The group files as a merge needs them: a group as this program last read
// or wrote it (its base), and as its file holds it now; nullptr for none.
class TGroupFiles {
 public:
  virtual ~TGroupFiles() = default;
  virtual const kwfile::TGroupText* Base(const std::string& groupPath) = 0;
  // How many items the base holds (cheaper than Base when that is all).
  virtual int BaseCount(const std::string& groupPath) = 0;
  virtual const kwfile::TGroupText* Now(const std::string& groupPath) = 0;
  // Whether the file holds its base still, byte for byte.
  virtual bool NowIsBase(const std::string& groupPath) = 0;
  // Whether the file now was cut on its base (TGroupText's base text
  // constructor), so that its BaseLine tells which lines are the base's.
  virtual bool NowCutOnBase(const std::string& /*groupPath*/) { return false; }
};

// One item of a merged group.
struct TMergedItem {
  // The entry of mine this item is, -1 for an item that only the file has.
  int Mine = -1;
  // Its line in the file the merge read it from (the group's file, or for an
  // item moved in the file of the group it came from); none for an item made here.
  int Line = -1;
  const kwfile::TGroupText* Text = nullptr;
  // Named as mine's entry is, else as the file's line is.
  bool MineName = false;
  // Placed by mine (its place came from mine, not from the file).
  bool Placed = false;
  // Where its data comes from: mine's entry as it stands, Lines, or the
  // file's line (written as it stands).
  enum class TData : unsigned char { Mine, Lines, File } Data = TData::File;
  TStringList Lines;
  // Fingerprints of the file's line and of its data (0: not known yet): what
  // the item's origin gets when the merged group is taken without being written.
  unsigned long long FileLine = 0, FileData = 0;
  // The fingerprint of the data it ends with, when the merge had it at hand (0: not known).
  unsigned long long EndData = 0;
};

std::string_view NameOf(const TMergedItem& item, const TKeyWordGroupList& mine);

// An item's data lines: the keys that mine changed since base (set,
// changed, removed), onto theirs, by files/SharedFileSave's line rule
// (sharedsave::MergeChanges, keyed by name).
TStringList MergeLines(const TStringList& theirs, const TStringList& base, const TStringList& mine);

// One group: now (its file's items) with what mine changed since the base
// of origin put onto it. origin names the group whose file mine was read
// from (its path before a rename or a move of the group); none for a group
// made here. An entry of mine whose origin lies in another group was moved
// in and takes its data from there; one without origin was made here.
// Entries that mine placed go right after the item they follow in mine;
// the others keep the order now gives them.
// mineData, when given, holds the fingerprint of every entry's data (DataHashes).
// The items are made in room's room (what it holds goes).
std::vector<TMergedItem> MergeGroup(const TKeyWordGroupList& mine, const std::optional<std::string>& origin,
                                    const kwfile::TGroupText& now, TGroupFiles& files,
                                    const std::vector<unsigned long long>* mineData = nullptr,
                                    std::vector<TMergedItem> room = {});
// Each entry's kwfile::DataHash; 0 for an entry without data.
std::vector<unsigned long long> DataHashes(const TKeyWordGroupList& list);

// The data lines a merged item has.
TStringList DataOf(const TMergedItem& item, const TKeyWordGroupList& mine);
// The group file's text of merged items; lineHashes, when given, gets each
// item's written line's fingerprint, lines where the text's lines lie
// (kwfile::CutLines) and names where their names lie as far as the files
// they came from tell (TGroupText's constructor), so that it need not be
// read again. The text is made in room's room (what it holds goes), which
// saves fresh memory for a large text.
std::string BuildText(const std::vector<TMergedItem>& items, const TKeyWordGroupList& mine,
                      std::vector<unsigned long long>* lineHashes = nullptr,
                      std::vector<std::pair<size_t, size_t>>* lines = nullptr, std::string room = std::string(),
                      std::vector<std::pair<size_t, size_t>>* names = nullptr);

// Items of list not parsed yet follow their lines into text, the group's file
// as it now is (read or written), where they stand there as they stand in the
// list; the text they were read from is then no longer held for them.
void FollowText(TKeyWordGroupList& list, const std::shared_ptr<const kwfile::TGroupText>& text);

// A group read from its file, as the cache holds it: each item with its
// origin, its data left a line of text until it is used.
void ReadGroup(const std::shared_ptr<const kwfile::TGroupText>& text, const std::string& groupPath,
               TKeyWordGroupList& out);

// The entries of IDList.txt, keyed by identifier: those that mine added,
// changed or removed since base, onto theirs (an entry that theirs no longer
// has stays gone). lastId becomes the largest of the three and of every
// identifier in the result, so none is ever given twice.
TStringList MergeIdList(const TStringList& theirs, const TStringList& base, const TStringList& mine, int theirsLast,
                        int mineLast, int& lastId);

}  // namespace kwmerge

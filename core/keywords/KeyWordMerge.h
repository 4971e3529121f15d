// How one program's changes to the keyword store go onto the files as the
// other programs left them: item by item inside a group (made, removed,
// renamed, moved between groups, put in another place, edited), key by key
// inside an item's data, entry by entry in IDList.txt. What another program
// saved meanwhile stays; what this program removed stays removed; an item
// another program removed stays removed, whatever this program did to it.
// Pure logic: the store reads the files and writes the results.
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
  virtual const TKeyWordGroupList* Base(const std::string& groupPath) = 0;
  virtual const TKeyWordGroupList* Now(const std::string& groupPath) = 0;
};

// One item of a merged group.
struct TMergedItem {
  std::string Name;
  TStringList Lines;
  // The entry of mine this item is, -1 for an item that only the file has.
  int Mine = -1;
  // Its group and name in the files the merge read (none for an item of mine
  // that is new there): what the item's origin becomes when the merged group
  // is taken without being written.
  std::optional<TKeyWordOrigin> Origin;
  // Placed by mine (its place came from mine, not from the file).
  bool Placed = false;
};

// An item's data lines: the keys that mine changed since base (set,
// changed, removed), onto theirs.
TStringList MergeLines(const TStringList& theirs, const TStringList& base, const TStringList& mine);

// One group: now (its file's items) with what mine changed since the base
// of origin put onto it. origin names the group whose file mine was read
// from (its path before a rename or a move of the group); none for a group
// made here. An entry of mine whose origin lies in another group was moved
// in and takes its data from there; one without origin was made here.
// Entries that mine placed go right after the item they follow in mine;
// the others keep the order now gives them.
std::vector<TMergedItem> MergeGroup(const TKeyWordGroupList& mine, const std::optional<std::string>& origin,
                                    const TKeyWordGroupList& now, TGroupFiles& files);

// The entries of IDList.txt, keyed by identifier: those that mine added,
// changed or removed since base, onto theirs (an entry that theirs no longer
// has stays gone). lastId becomes the largest of the three and of every
// identifier in the result, so none is ever given twice.
TStringList MergeIdList(const TStringList& theirs, const TStringList& base, const TStringList& mine, int theirsLast,
                        int mineLast, int& lastId);

}  // namespace kwmerge

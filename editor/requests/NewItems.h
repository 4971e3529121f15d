// New keywords for requests and the manager window: made in their group,
// filled from the user's defaults of their kind, or made a group of.
#pragma once

#include <memory>
#include <string>

class TKeyWordManager;
class TKeyWordX;
namespace ui {
class TAction;
}  // namespace ui

// A new keyword for a request (see the definition); none when refused,
// failed or cancelled. Type kTypeAskKind asks the kind.
std::unique_ptr<TKeyWordX> CreateItem(ui::TAction* topMost, TKeyWordManager& manager, const std::string& path,
                                      bool analyzeShortCut, int type, const std::string& comment,
                                      const std::string& command);

// Makes a group of the item in its place: a group of its name at its
// position, with its UseKeyword flags, RunMode 1 and SyncIcon 1, the item
// inside. The group and, in moved, the item in it; none (after a warning)
// when that fails.
std::unique_ptr<TKeyWordX> GroupItem(ui::TAction* topMost, TKeyWordManager& manager, TKeyWordX& item,
                                     const std::string& comment, const std::string& command,
                                     std::unique_ptr<TKeyWordX>& moved);

// The warning of a keyword path too long for the platform (a group there
// would have a file it cannot write).
std::string TooLongNameWarning(const std::string& path);
// A name the program made up (from a file, a page title, the defaults), cut
// at its end until it fits in the group (TKeyWordManager::NameFits).
std::string FittingName(TKeyWordManager& manager, const std::string& groupPath, std::string name);


// The name a new keyword gets when it is placed without a dialog and has none.
inline constexpr char kUnnamedKeyword[] = "Keyword";

// Fills a new item of Type 0, 2 or 5 from the user's defaults file of its
// kind (Dialog_Default_info\Normal.ini, System.ini, Group.ini), then from
// its command: a name, the folder, the program's own description and an
// icon. analyzeShortCut takes a link's target in place of the link.
void ApplyItemDefaults(TKeyWordX& item, bool analyzeShortCut);
// The name a command gives an unnamed item: its last part without the
// extension, else its first character; forbidden characters become "_".
std::string ItemNameFromCommand(const std::string& command);
// Reads the link the item's command names into the item (command, folder,
// parameters, icon); false, with the item untouched, when that fails.
bool ReadShortCutInto(TKeyWordX& item);

// Deleting a keyword after a question, and the hotkey lines it leaves.
#pragma once

#include <string>

#include "core/text/StringList.h"

class TKeyWordManager;
namespace ui {
class TAction;
}  // namespace ui

// True when path ends in a name: "a/" and "" name no keyword of their own,
// only the group above (or the root), which no delete may take for them.
bool NamesKeyword(const std::string& path);

// The question DeleteItemConfirm asks about an item.
std::string DeleteConfirmText(const std::string& name, const std::string& groupPath, int type,
                              const std::string& comment, const std::string& command);
// Asks whether to delete the keyword of path and deletes it (a group with
// its contents), then drops the hotkey lines of keywords no longer there;
// true when deleted. Refused while another create, edit or delete runs.
bool DeleteItemConfirm(ui::TAction* topMost, TKeyWordManager& manager, const std::string& path);
// Drops the hotkey lines (all but the commands, "*...") whose keyword no
// longer exists.
void DropStaleHotKeyLines(TStringList& lines, TKeyWordManager& manager);

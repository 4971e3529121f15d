/*
 * Builds, in tree order, the templates the new-keyword kind dialog offers: one normal-command
 * node, a system-command node followed by one child per entry of SysCommands, and a group node.
 * Each template is made by MakeTemplate with an empty command and icon index 0. System-command
 * children also carry their CommandIndex and Comment.
 */
#include "editor/commands/KindTemplates.h"

#include "core/keywords/ItemNumbers.h"
#include "editor/commands/CommandKindTexts.h"
#include "editor/commands/SysCommandTable.h"

TStringIni MakeTemplate(const std::string& path, const std::string& command, int iconIndex, const std::string& icon,
                        int type, std::string_view help) {
  TStringIni t;
  t.WriteInteger("Type", type);
  t.WriteString("Help", help);
  t.WriteString("Path", path);
  t.WriteString("Command", command);  // an empty command writes nothing
  if (!icon.empty()) t.WriteString("Icon", icon);
  t.WriteInteger("IIndex", iconIndex);
  return t;
}

// The item types of the keyword store (normal command 0, system command 2,
// group 5), as stored.
std::vector<TKindTemplate> KindTemplates() {
  const std::string system = "システムコマンド";
  std::vector<TKindTemplate> kinds;
  const auto add = [&](const std::string& path, int image, const std::string& icon, int type, std::string_view help) {
    kinds.push_back({path, image, MakeTemplate(path, "", 0, icon, type, help)});
    // The returned pointer points into the vector, so it is valid only until the next add; the
    // loop writes its extra keys before calling add again.
    return &kinds.back().Data;
  };
  add("通常コマンド", 1, "", kTypeCommand, kNormalCommandHelp);
  add(system, 2, kSystemKeywordIcon, kTypeSystem, kSysCommandOverview);
  for (const TSysCommandInfo& info : SysCommands) {
    // The path puts each action under the system-command node, as "<system>/<action name>".
    TStringIni* t = add(system + "/" + std::string(info.Name), 2, kSystemKeywordIcon, kTypeSystem, info.Description);
    t->WriteInteger("CommandIndex", info.CommandIndex);
    t->WriteString("Comment", info.Title);
  }
  add("グループ", 3, kGroupIcon, kTypeGroup, kGroupCommandHelp);
  return kinds;
}

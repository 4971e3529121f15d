// What the parts of the keyword unit (KeyWordX*.cpp) share: small path and
// data helpers, in one place so that each part uses the same.
#pragma once

#include <string>

class TItemData;
class TStringIni;

namespace keyword_x {

// The process's current folder, without a trailing backslash (kept on a root).
std::string CurrentFolder();
bool ExistsWild(const std::string& path);
// group + "/" + name; name alone at the root.
std::string JoinPath(const std::string& group, const std::string& name);
// path is root itself or lies below it (case ignored).
bool IsAtOrBelow(const std::string& path, const std::string& root);
std::string WithoutTrailingBackslash(std::string s);
// The item's data names a path (every type but the system commands that don't).
bool DataIsPathKeyWord(const TStringIni& data);
bool DataIsPathKeyWord(const TItemData& data);

}  // namespace keyword_x

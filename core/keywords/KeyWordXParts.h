// What the parts of the keyword unit (KeyWordX*.cpp) share: small path and
// data helpers, in one place so that each part uses the same.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class EKeyWordStoreError;
class TItemData;
class TStringIni;
class TStringList;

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

// What the store's read side (KeyWordXStore.cpp) and its save side
// (KeyWordSave.cpp) share.
inline constexpr char kIdListName[] = "IDList.txt";
// The key of a group path in the store's maps.
std::string PathKey(std::string_view path);
// A file that is there but cannot be read.
EKeyWordStoreError ReadError(const std::string& fileName);
// Identifier entries that other programs added since base (mine has not
// seen them) follow this store's renames since its last save: a setting that
// names a keyword by its identifier goes on naming it.
void FollowRenames(TStringList& entries, const TStringList& base, const TStringList& mine,
                   const std::vector<std::pair<std::string, std::string>>& renames);

}  // namespace keyword_x

/*
 * Serves network listings from a function-local cache, one entry per path, each handed out as a
 * fresh copy. "\\" is assembled from the workgroup listing plus one listing per workgroup.
 */
#include "core/files/NetList.h"

#include "core/files/Easy_List_Cache.h"
#include "core/files/File_Lists.h"

namespace {

TEasyListCache& NetCache() {
  static TEasyListCache cache;
  return cache;
}

}  // namespace

std::unique_ptr<TStringList> GetNetList(const std::string& path) {
  if (path == "\\\\") {
    auto all = std::make_unique<TStringList>();
    // Only the parts are cached; the combined "\\" list is rebuilt from them each time.
    std::unique_ptr<TStringList> groups = GetNetList("");
    for (const std::string& group : *groups) {
      if (group.empty() || group == "\\\\") continue;  // would list the workgroups, or this, again
      all->AddStrings(*GetNetList(group));
    }
    return all;
  }
  // A copy is returned, so callers cannot change the cached list.
  if (const TStringList* cached = NetCache().Get(path)) return std::make_unique<TStringList>(*cached);
  auto list = std::make_unique<TStringList>(ListNetResources(path));
  NetCache().Put(path, *list);
  return list;
}

/*
 * Answers the completing edits' keyword and path questions from a keyword store and from path
 * tests. Each store query runs inside OrWhenUnreadable, which catches EKeyWordStoreError, writes
 * the given label and the error text to the debug log, and returns a fallback instead: nullopt for
 * Command, false for IsGroup, an empty list for Names, and the text unchanged for ResolvePath.
 */
#include "editor/completing/StoreLookup.h"

#include "core/log/Debug_Unit.h"
#include "core/files/FolderListings.h"
#include "core/files/PathKindCheck.h"

namespace {

// A group file that cannot be read lists nothing; a completion never fails for it.
template <class T, class F>
T OrWhenUnreadable(const char* what, T fallback, F&& f) {
  try {
    // Only EKeyWordStoreError is caught; any other exception thrown by f reaches the caller.
    return f();
  } catch (const EKeyWordStoreError& e) {
    DebugOut().Write(what).Write(e.what()).WriteLn();
    return fallback;
  }
}

}  // namespace

std::optional<std::string> TStoreLookup::Command(const std::string& path) {
  return OrWhenUnreadable("StoreLookup.Command:", std::optional<std::string>(), [&]() -> std::optional<std::string> {
    std::unique_ptr<TKeyWordX> item = store_.FindKeyWord(path);
    // A null item means no keyword at that path, which Command reports as nullopt, the same as an
    // unreadable store.
    if (!item) return std::nullopt;
    return item->GetCommand();
  });
}

bool TStoreLookup::IsGroup(const std::string& path) {
  return OrWhenUnreadable("StoreLookup.IsGroup:", false, [&] {
    std::unique_ptr<TKeyWordX> item = store_.FindKeyWord(path);
    return item && item->GetType() == kTypeGroup;
  });
}

TStringList TStoreLookup::Names(const std::string& group, bool slashAfterGroups, bool backslashAfterFolders,
                                bool usableOnly) {
  return OrWhenUnreadable("StoreLookup.Names:", TStringList(),
                          [&] { return store_.GetNames(group, slashAfterGroups, backslashAfterFolders, usableOnly); });
}

std::string TStoreLookup::ResolvePath(const std::string& text) {
  // The fallback is the typed text itself, so an unreadable store leaves the path unresolved
  // rather than emptying it.
  return OrWhenUnreadable("StoreLookup.ResolvePath:", text, [&] { return ResolveKeyWordPath(text, store_); });
}

bool TFileSystemLookup::IsFolder(const std::string& path) { return CheckPathKind(path, false, true, false); }
bool TFileSystemLookup::IsFile(const std::string& path) { return CheckPathKind(path, true, false, false); }
bool TFileSystemLookup::Exists(const std::string& path) { return PathExists(path); }

TStringList NetworkListing(const std::string& folder) {
  std::unique_ptr<TStringList> list = GetNetList(folder);
  // GetNetList may give null, which becomes an empty list; otherwise the owned list is moved out.
  return list ? std::move(*list) : TStringList();
}

/*
 * Finds a path's kind once, caches it under the path as passed, then filters it through the
 * caller's flags with Accepts. The kind comes, in this order, from the network listing for a bare
 * computer name, from the file attributes, and for wildcards from the first find entry. The floppy
 * test reads a drive's display name from a replaceable source that defaults to the shell.
 */
#include "core/files/PathKindCheck.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>
#include <utility>

#include "core/files/Easy_Integer_Cache.h"
#include "core/files/File_Utils.h"
#include "core/files/NetList.h"
#include "core/files/ForEachFile.h"
#include "core/text/Sjis.h"

namespace {

TEasyIntegerCache& KindCache() {
  static TEasyIntegerCache cache;
  return cache;
}

TDriveDisplayNameSource& DisplayNameSource() {
  static TDriveDisplayNameSource source;
  return source;
}

// A wildcard kind needs acceptWild together with the flag of its first match; pkNone accepts
// nothing.
bool Accepts(int kind, bool acceptFile, bool acceptDir, bool acceptWild) {
  switch (kind) {
    case pkWildFolder: return acceptWild && acceptDir;
    case pkWildFile: return acceptWild && acceptFile;
    case pkDirectory: return acceptDir;
    case pkFile: return acceptFile;
    default: return false;
  }
}

}  // namespace

bool CheckPathKind(const std::string& path, bool acceptFile, bool acceptDir, bool acceptWild) {
  if (path.empty()) return false;
  std::string copy = path;
  // The trailing "\" is cut off for the system calls, and a file is no longer accepted:
  // "C:\a.txt\" never counts as a file.
  if (sjis::EndsWithChar(copy, '\\')) {
    copy.pop_back();
    acceptFile = false;
  }
  // Kinds are never 0 (pkNone is 1), so even a cached pkNone counts as a hit; "dir" and "dir\" are
  // separate entries.
  if (int cached = KindCache().Get(path)) return Accepts(cached, acceptFile, acceptDir, acceptWild);
  // These are refused before anything is cached.
  if (TFileUtils::IsBareWildcard(copy) || TFileUtils::IsReservedName(path)) return false;

  int kind = pkNone;
  if (sjis::StartsWith(copy, "\\\\") && acceptDir && TFileUtils::IsBareComputerName(path)) {
    std::unique_ptr<TStringList> computers = GetNetList("\\\\");
    if (TFileUtils::IsKnownComputer(path, *computers)) kind = pkDirectory;
  }
  if (kind == pkNone) {
    DWORD a = GetFileAttributesA(copy.c_str());
    if (a != INVALID_FILE_ATTRIBUTES) kind = (a & FILE_ATTRIBUTE_DIRECTORY) ? pkDirectory : pkFile;
  }
  if (kind == pkNone && acceptWild) {
    // The first entry decides, "." included.
    core::ForEachFile(copy, [&](const WIN32_FIND_DATAA& fd) {
      kind = core::IsDirectory(fd) ? pkWildFolder : pkWildFile;
      return false;
    }, core::TDotEntries::Keep);
  }
  // pkNone is cached too, so a missing path is not asked again until the cache is emptied.
  KindCache().Put(path, kind);
  return Accepts(kind, acceptFile, acceptDir, acceptWild);
}

TDriveDisplayNameSource SetDriveDisplayNameSource(TDriveDisplayNameSource source) {
  TDriveDisplayNameSource old = std::move(DisplayNameSource());
  DisplayNameSource() = std::move(source);
  return old;
}

std::string ShellDriveDisplayName(const std::string& root) {
  SHFILEINFOA info = {};
  if (!SHGetFileInfoA(root.c_str(), 0, &info, sizeof info, SHGFI_DISPLAYNAME)) return "";
  return info.szDisplayName;
}

bool IsFloppyDrive(const std::string& path) {
  if (path.size() < 2 || path[1] != ':') return false;
  // "A:xyz" gives the root "A:\".
  std::string root = path.substr(0, 2) + "\\";
  std::string name = DisplayNameSource() ? DisplayNameSource()(root) : ShellDriveDisplayName(root);
  return sjis::Find(name, "FD") != sjis::npos;
}

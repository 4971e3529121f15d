// The names of one folder from a single listing of it, to answer many
// questions about plain names there without asking the file system for each
// (a pasted line of thousands of words). Names compare as the file system
// compares them: without regard to the case of ASCII letters. Win32 only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TFolderNames {
 public:
  // Lists the folder: the long and the short name of every entry.
  explicit TFolderNames(const std::string& folder);

  // Whether an entry has the name, as a path test of the plain name in the
  // folder answers it.
  bool Has(std::string_view name) const;
  // Whether an entry's long name starts with the prefix, as the pattern of
  // the prefix followed by "*" finds it.
  bool AnyStartsWith(std::string_view prefix) const;

  // Whether these answers hold for a text as the file system's would: a name
  // without folder, drive, wildcard or quote, not ending in a dot or blank
  // (which the file system drops), no longer than a name can be.
  static bool IsPlainName(std::string_view text);

 private:
  std::vector<std::string> names_;  // long and short, case-folded, sorted
  std::vector<std::string> long_;   // long only, case-folded, sorted
};

/*
 * Decides whether the text before the caret is a folder path or a keyword path, and fills
 * TFileNameSources for it.
 */
#include "editor/completing/FileNameComplete_Text.h"

#include "core/text/Sjis.h"
#include "core/text/StringUtils.h"

TFileNameSources ParseFileName(const TFileNameText& in, IKeywordLookup* store) {
  TFileNameSources out;
  const std::string& t = in.Text;
  // The last "\" decides path mode, whatever "/" the text also holds.
  const size_t bs = sjis::FindLastChar(t, '\\');
  if (bs != sjis::npos) {
    // The folder comes from the resolved text, the word and its place from the typed one.
    const std::string resolved = store ? store->ResolvePath(t) : t;
    out.Folder = sjis::ExtractFilePath(resolved);
    // Example: "tools\bi" has bs=5, so WordStart is 6 characters and Word is "bi". The folder is
    // taken from the resolved text.
    out.WordStart = CharLength(std::string_view(t).substr(0, bs + 1));
    out.Word = t.substr(bs + 1);
    out.Kind = in.OnlyFolders ? 1 : 0;
    out.CheckedLists = kFileNamePathChecks;
    return out;
  }
  const size_t slash = sjis::FindLastChar(t, '/');
  const size_t wordByte = slash == sjis::npos ? 0 : slash + 1;
  const std::string group = slash == sjis::npos ? std::string() : t.substr(0, slash);
  out.Word = t.substr(wordByte);
  out.WordStart = CharLength(std::string_view(t).substr(0, wordByte));
  out.Kind = 2;
  out.Drives = slash == sjis::npos ? TFileNameSources::TDrives::Filled : TFileNameSources::TDrives::Emptied;
  out.KeywordsSet = true;
  // Names come only for the top level or an existing group. For "a/b" where a is no group,
  // KeywordsSet still holds with an empty list, so the old names are cleared.
  if (store && (slash == sjis::npos || store->IsGroup(group))) {
    out.Keywords = store->Names(group, true, true, true);
    RemoveListed(out.Keywords, group, in.ItemPath);
  }
  out.CheckedLists = kFileNameKeywordChecks;
  return out;
}

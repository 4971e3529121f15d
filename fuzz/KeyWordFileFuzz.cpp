// Reads arbitrary bytes as a group file, as IDList.txt and as History.txt;
// what is written back must read back to the same items, the line view a
// save merges on must hold what the read gives, and every name and history
// line, a lone lead byte at its end or not, is shown whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/keywords/KeyWordFile.h"
#include "core/text/Sjis.h"

namespace {

// What a box, list or status line hands the platform: whole characters to its
// end, as many as the text has.
void ShownWhole(const std::string& text) {
  const std::string shown = sjis::MendCutEnd(text);
  if (sjis::CharCount(shown) != sjis::CharCount(text)) __builtin_trap();
  if (!shown.empty() && sjis::IsLeadByte(shown.back()) && sjis::PrevPos(shown, shown.size()) == shown.size() - 1)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  TKeyWordGroupList list;
  kwfile::ParseGroupText(text, list);
  TKeyWordGroupList back;
  kwfile::ParseGroupText(kwfile::BuildGroupText(list), back);
  if (back.Count() != list.Count()) __builtin_trap();
  for (int i = 0; i < list.Count(); ++i) {
    const TKeyWordEntry& a = list.Items[static_cast<size_t>(i)];
    const TKeyWordEntry& b = back.Items[static_cast<size_t>(i)];
    if (a.Name != b.Name || !(a.Data->Lines == b.Data->Lines)) __builtin_trap();
    ShownWhole(a.Name);
    // A name cut at the end as a hand-made file may hold it.
    ShownWhole(a.Name + "\x83");
  }
  const kwfile::TGroupText lines(text);
  if (lines.Count() != list.Count()) __builtin_trap();
  for (int i = 0; i < list.Count(); ++i)
    if (lines.Name(i) != list.Items[static_cast<size_t>(i)].Name ||
        !(lines.Data(i) == list.Items[static_cast<size_t>(i)].Data->Lines))
      __builtin_trap();
  TStringList history;
  history.SetText(text);
  for (const std::string& line : history) ShownWhole(line);
  int lastId;
  TStringList entries;
  kwfile::ParseIdListText(text, lastId, entries);
  if (lastId < -1) __builtin_trap();
  kwfile::SplitKeepEmpty(text, ' ');
  kwfile::GroupPathFromFileName(text);
  return 0;
}

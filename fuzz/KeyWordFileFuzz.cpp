// Reads arbitrary bytes as a group file, as IDList.txt and as History.txt;
// what is written back must read back to the same items, the line view a
// save merges on must hold what the read gives, also when it is cut on an
// earlier text of the file or built of its lines, and every name and history line, a lone lead byte
// at its end or not, is shown whole.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/keywords/KeyWordFile.h"
#include "core/keywords/KeyWordMerge.h"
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
  // A text built of the file's lines, some as they stand and some written
  // again, out of order here and there, knows its lines and names as a read finds them.
  std::vector<kwmerge::TMergedItem> items(static_cast<size_t>(lines.Count()));
  for (int i = 0; i < lines.Count(); ++i) {
    kwmerge::TMergedItem& item = items[static_cast<size_t>(i)];
    item.Text = &lines;
    item.Line = i % 5 == 4 ? lines.Count() - 1 - i : i;
    if (i % 3 == 2) {
      item.Data = kwmerge::TMergedItem::TData::Lines;
      item.Lines = lines.Data(item.Line);
    }
  }
  std::vector<std::pair<size_t, size_t>> cut, named;
  std::string built = kwmerge::BuildText(items, TKeyWordGroupList(), nullptr, &cut, std::string(), &named);
  if (named.size() != cut.size()) __builtin_trap();
  const kwfile::TGroupText known(built, std::move(cut), named), read(built);
  if (known.Count() != read.Count()) __builtin_trap();
  for (int i = 0; i < read.Count(); ++i)
    if (known.Line(i) != read.Line(i) || known.Name(i) != read.Name(i)) __builtin_trap();
  // The file as another program saved it over what was read before: the
  // bytes' first half and their second, as base and text either way round.
  const std::string first = text.substr(0, text.size() / 2), second = text.substr(text.size() / 2);
  for (const auto& [before, now] : {std::pair{first, second}, std::pair{second, first}, std::pair{text, first + text}}) {
    const kwfile::TGroupText was(before), alone(now), cut(now, was);
    if (cut.Count() != alone.Count()) __builtin_trap();
    for (int i = 0; i < cut.Count(); ++i) {
      if (cut.Line(i) != alone.Line(i) || cut.Name(i) != alone.Name(i)) __builtin_trap();
      const int b = cut.BaseLine(i);
      if (b >= 0 && was.Line(b) != cut.Line(i)) __builtin_trap();
    }
  }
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

#include "core/keywords/KeyWordX.h"
#include "core/keywords/KeyWordXParts.h"

#include "core/text/WebAddress.h"
#include "core/expand/Expand_Env_String.h"
#include <windows.h>
#include <algorithm>
#include <climits>
#include <functional>
#include "core/system/AppEvents.h"
#include "core/system/AppFlags.h"
#include "core/expand/Basic_Env_Handler.h"
#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/files/File_Lists.h"
#include "core/files/File_Utils.h"
#include "core/system/OSUtils.h"
#include "core/text/Sjis.h"
#include "core/text/StringUtils.h"
#include "core/settings/ZMRTData.h"

using namespace keyword_x;

// ===========================================================================
// Run-time parameters

namespace {

constexpr char kGroupMarker = '\x08';

bool IsDigit1To9(char c) { return c >= '1' && c <= '9'; }

std::string JoinWith(const TStringList& list, std::string_view separator) {
  std::string r;
  for (int k = 0; k < list.Count(); ++k) {
    if (k) r += separator;
    r += list[k];
  }
  return r;
}

// The values that placeholders stand for in one text: the parameters (already
// escaped for the run data, or raw for the command line), the line break after
// each "%*-n" entry, and the clipboard, read at most once.
struct TPlaceholderValues {
  const std::vector<std::string>& entries;
  const char* lineBreak;
  std::function<std::string()> clip;
};

// Replaces every placeholder of text in one pass: what a value brings in is
// never looked at again, so a parameter holding "%2" or "a%20b" stays as typed.
std::string SubstitutePlaceholders(std::string_view text, const TPlaceholderValues& v) {
  std::string out;
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (text[i] != '%') {
      size_t len = sjis::CharLen(text, i);
      out.append(text.substr(i, len));
      i += len;
      continue;
    }
    char next = i + 1 < n ? text[i + 1] : '\0';
    if (next == '%') {
      out += '%';
      i += 2;
    } else if (next == '*') {
      if (i + 3 < n && text[i + 2] == '-' && IsDigit1To9(text[i + 3])) {
        size_t after = static_cast<size_t>(text[i + 3] - '0');
        for (size_t k = after; k < v.entries.size(); ++k) out += v.entries[k] + v.lineBreak;
        i += 4;
      } else {
        for (size_t k = 0; k < v.entries.size(); ++k) out += (k ? " " : "") + v.entries[k];
        i += 2;
      }
    } else if (next == '0') {
      i += 2;
    } else if (IsDigit1To9(next)) {
      size_t index = static_cast<size_t>(next - '1');
      if (index < v.entries.size()) out += v.entries[index];
      i += 2;
    } else if (sjis::StartsWithIgnoreCase(text.substr(i), "%clip%")) {
      out += v.clip();
      i += 6;
    } else {
      out += '%';
      ++i;
    }
  }
  return out;
}

}  // namespace

bool TKeyWordX::ExistsInsertParam(const std::string& text) {
  bool found = sjis::FindIgnoreCase(text, "%clip%") != sjis::npos || sjis::Find(text, "%0") != sjis::npos ||
               sjis::Find(text, "%*") != sjis::npos;
  for (char d = '1'; d <= '9' && !found; ++d) found = sjis::Find(text, std::string("%") + d) != sjis::npos;
  DebugOut().Write("ExistsInsertParam : " + text + " = " + (found ? "true" : "false")).WriteLn();
  return found;
}

void TKeyWordX::ProcessParam(TStringIni& runData, std::string& commandLine, const std::string& extra) {
  if (!TypedParams) return;
  if (!ArrayedParam) ArrayedParam = std::make_unique<TStringList>();
  DebugOut().Write("KeywordX.ProcessParam:").WriteLn();

  // Typed parameters that were only the stored ones are no parameters.
  if (sjis::EqualsIgnoreCase(TypedParams->GetDelimitedText(' ', '"'), GetParam())) TypedParams->Clear();

  std::string fparam = runData.ReadString("FParam", "");
  const bool fromExtra = !ExistsInsertParam(fparam);
  if (fromExtra) fparam = extra;
  if (!fparam.empty() && Parser) {
    TStringList saved = *ArrayedParam;
    ArrayedParam->Clear();
    // The parser may give the item new lists: none is held across the call.
    TKeyWordX* parsed = Parser->ParseByKeyword(this, fparam, true);
    TStringList result;
    if (parsed && parsed->ArrayedParam) result = *parsed->ArrayedParam;
    if (fromExtra) result.AddStrings(saved);
    fparam = JoinWith(result, "\t");
    runData.WriteString("FParam", fparam);
    if (!ArrayedParam) ArrayedParam = std::make_unique<TStringList>();
    *ArrayedParam = saved;
    if (!TypedParams) TypedParams = std::make_unique<TStringList>();
  }
  TStringList& params = *ArrayedParam;
  const TStringList& typed = *TypedParams;

  std::vector<std::string> raw, escaped;
  for (const std::string& e : typed) {
    if (e.empty()) continue;
    raw.push_back(e);
    escaped.push_back(TStringIni::EscapeValue(e));
  }
  bool clipRead = false;
  std::string clip;
  auto clipText = [&]() -> const std::string& {
    if (!clipRead) {
      clip = Manager->RunServices.Clipboard->Read();
      clipRead = true;
    }
    return clip;
  };
  // In the run data every value is escaped like the text store's own values,
  // so that no parameter or clipboard text can break a line or add a key.
  TPlaceholderValues dataValues{escaped, "\\n", [&] { return TStringIni::EscapeValue(clipText()); }};
  TPlaceholderValues lineValues{raw, "\r\n", [&] { return clipText(); }};

  std::string text = runData.Lines.GetText();
  DebugOut().Write("TextBefore=\r\n" + text).WriteLn();
  text = SubstitutePlaceholders(text, dataValues);
  DebugOut().Write("AfterText=\r\n" + text).WriteLn();
  commandLine = SubstitutePlaceholders(commandLine, lineValues);
  runData.Lines.SetText(text);

  ExpandGroupMarkers(params);

  if (!fparam.empty()) {
    std::string now = runData.ReadString("FParam", "");
    if (!(extra.empty() && sjis::EqualsIgnoreCase(now, fparam)))
      params = SplitString(now, "\t");
  }
  DebugOut().Write("KeywordX.ProcessParam:END").WriteLn();
}

void TKeyWordX::ExpandGroupMarkers(TStringList& params) {
  // Each entry carries the groups it was expanded from, so that a group whose
  // items lead back to it ends there instead of growing without bound.
  std::vector<std::vector<std::string>> from(static_cast<size_t>(params.Count()));
  int i = 0;
  while (i < params.Count()) {
    const std::string& entry = params[i];
    std::unique_ptr<TKeyWordX> group;
    if (sjis::StartsWithChar(entry, kGroupMarker) && entry.size() > 1) group = Manager->FindKeyWord(entry.substr(1));
    if (!group || group->GetType() != kTypeGroup) {
      ++i;
      continue;
    }
    const std::string path = group->GetKeyWord();
    std::vector<std::string> chain = from[static_cast<size_t>(i)];
    const bool cycle = std::any_of(chain.begin(), chain.end(),
                                   [&](const std::string& p) { return sjis::EqualsIgnoreCase(p, path); });
    chain.push_back(path);
    params.Delete(i);
    from.erase(from.begin() + i);
    if (cycle) continue;
    // Each command goes in at the marker's place, so they end up last item first.
    for (const std::unique_ptr<TKeyWordX>& item : Manager->GetKeyWords(path)) {
      params.Insert(i, item->GetCommand());
      from.insert(from.begin() + i, chain);
    }
  }
}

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

// Walks text once: plain text goes to plain, each placeholder ("%%" included)
// to placeholder with its own text.
template <class Plain, class Placeholder>
void ScanPlaceholders(std::string_view text, Plain plain, Placeholder placeholder) {
  const size_t n = text.size();
  size_t i = 0;
  while (i < n) {
    if (text[i] != '%') {
      const size_t len = sjis::CharLen(text, i);
      plain(text.substr(i, len));
      i += len;
      continue;
    }
    const char next = i + 1 < n ? text[i + 1] : '\0';
    size_t len = 0;
    if (next == '%' || next == '0' || IsDigit1To9(next)) len = 2;
    else if (next == '*') len = i + 3 < n && text[i + 2] == '-' && IsDigit1To9(text[i + 3]) ? 4 : 2;
    else if (sjis::StartsWithIgnoreCase(text.substr(i), "%clip%")) len = 6;
    if (len) placeholder(text.substr(i, len));
    else plain(text.substr(i, 1));
    i += len ? len : 1;
  }
}

// Replaces every placeholder of text in one pass: what a value brings in is
// never looked at again, so a parameter holding "%2" or "a%20b" stays as typed.
std::string SubstitutePlaceholders(std::string_view text, const TPlaceholderValues& v) {
  std::string out;
  ScanPlaceholders(
      text, [&](std::string_view plain) { out.append(plain); },
      [&](std::string_view p) {
        const char next = p[1];
        if (next == '%') {
          out += '%';
        } else if (next == '*' && p.size() == 4) {
          for (size_t k = static_cast<size_t>(p[3] - '0'); k < v.entries.size(); ++k) out += v.entries[k] + v.lineBreak;
        } else if (next == '*') {
          for (size_t k = 0; k < v.entries.size(); ++k) out += (k ? " " : "") + v.entries[k];
        } else if (IsDigit1To9(next)) {
          const size_t index = static_cast<size_t>(next - '1');
          if (index < v.entries.size()) out += v.entries[index];
        } else if (next != '0') {
          out += v.clip();
        }
      });
  return out;
}

// Stored parameters go through the host's parser before their placeholders
// are put in, and the parser expands %NAME% names (%clip% among them) and
// resolves keywords: each placeholder waits behind a marker that no name,
// path or keyword holds and no parser splits (DEL is neither a blank nor a
// byte of a double-byte character), and comes back after the parse.
class TPlaceholderShield {
 public:
  explicit TPlaceholderShield(std::string_view text) {
    ScanPlaceholders(
        text, [&](std::string_view plain) { shielded_.append(plain); },
        [&](std::string_view p) {
          shielded_ += kMark + sjis::IntToStr(static_cast<long long>(held_.size())) + kMark;
          held_.emplace_back(p);
        });
  }
  const std::string& Text() const { return shielded_; }
  std::string Restore(std::string_view text) const {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
      const size_t open = text.find(kMark, i);
      const size_t close = open == std::string_view::npos ? open : text.find(kMark, open + 1);
      int index = -1;
      if (close == std::string_view::npos || !sjis::TryStrToInt(text.substr(open + 1, close - open - 1), index) ||
          index < 0 || static_cast<size_t>(index) >= held_.size()) {
        out.append(text.substr(i));
        break;
      }
      out.append(text.substr(i, open - i));
      out += held_[static_cast<size_t>(index)];
      i = close + 1;
    }
    return out;
  }

 private:
  static constexpr char kMark = '\x7f';
  std::string shielded_;
  std::vector<std::string> held_;
};

// The clipboard's text as one parameter: quoted when it holds a blank, as the
// members of a group get their parameters.
std::string AsOneParameter(const std::string& text) {
  const bool blank = text.find_first_of(" \t") != std::string::npos;
  if (!blank || sjis::StartsWithChar(text, '"') || sjis::EndsWithChar(text, '"')) return text;
  return "\"" + text + "\"";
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
  // The parameters the stored (or extra) text makes, each one a template whose
  // placeholders are put in below, then the typed ones that follow them as
  // they are.
  std::vector<std::string> templates, followers;
  if (!fparam.empty() && Parser) {
    TStringList saved = *ArrayedParam;
    ArrayedParam->Clear();
    const TPlaceholderShield shield(fparam);
    // The parser may give the item new lists: none is held across the call.
    TKeyWordX* parsed = Parser->ParseByKeyword(this, shield.Text(), true);
    if (parsed && parsed->ArrayedParam)
      for (const std::string& entry : *parsed->ArrayedParam) templates.push_back(shield.Restore(entry));
    if (fromExtra) followers = saved.Items();
    TStringList all;
    for (const std::string& e : templates) all.Add(e);
    for (const std::string& e : followers) all.Add(e);
    fparam = JoinWith(all, "\t");
    runData.WriteString("FParam", fparam);
    if (!ArrayedParam) ArrayedParam = std::make_unique<TStringList>();
    *ArrayedParam = saved;
    if (!TypedParams) TypedParams = std::make_unique<TStringList>();
  } else if (!fparam.empty()) {
    templates = SplitString(fparam, "\t").Items();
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
  TPlaceholderValues paramValues{raw, "\r\n", [&] { return AsOneParameter(clipText()); }};

  std::string text = runData.Lines.GetText();
  DebugOut().Write("TextBefore=\r\n" + text).WriteLn();
  text = SubstitutePlaceholders(text, dataValues);
  DebugOut().Write("AfterText=\r\n" + text).WriteLn();
  commandLine = SubstitutePlaceholders(commandLine, lineValues);
  runData.Lines.SetText(text);
  // Each stored parameter stays one parameter, whatever its values hold; the
  // typed ones after them were put in already and are not looked at again.
  TStringList made;
  for (const std::string& t : templates) made.Add(SubstitutePlaceholders(t, paramValues));
  for (const std::string& f : followers) made.Add(f);

  ExpandGroupMarkers(params);

  if (!fparam.empty()) {
    std::string now = runData.ReadString("FParam", "");
    if (!(extra.empty() && sjis::EqualsIgnoreCase(now, fparam))) params = made;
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

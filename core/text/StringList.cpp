/*
 * Holds the lines as a vector of strings and answers name=value lookups on them, where a line's
 * name is what comes before its first "=" and names match without ASCII case. Every method that
 * can change the lines calls Touch first, which drops any kept fingerprint. Text comes in and goes
 * out either as CR LF lines or as delimited text, whose quoting SetDelimitedText reads back into
 * the same items.
 */
#include "core/text/StringList.h"

#include "core/text/Sjis.h"

void TStringList::Move(int from, int to) {
  if (from == to) return;
  Touch();
  // The line is taken out before the erase, so to counts in the shortened list: Move(0, 2) on a,
  // b, c gives b, c, a.
  std::string s = std::move(items_[static_cast<size_t>(from)]);
  items_.erase(items_.begin() + from);
  items_.insert(items_.begin() + to, std::move(s));
}

std::string TStringList::GetText() const {
  std::string r;
  size_t n = 0;
  // Each line gets two bytes for its CR LF, so the text is built in one allocation.
  for (const auto& s : items_) n += s.size() + 2;
  r.reserve(n);
  for (const auto& s : items_) { r += s; r += "\r\n"; }
  return r;
}

void TStringList::SetText(std::string_view text) {
  Touch();
  items_ = sjis::SplitLines(text);
}

int TStringList::IndexOf(std::string_view s) const {
  for (int i = 0; i < Count(); ++i)
    if (sjis::EqualsIgnoreCase(items_[static_cast<size_t>(i)], s)) return i;
  return -1;
}

int TStringList::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string& line = items_[static_cast<size_t>(i)];
    size_t eq = sjis::FindChar(line, '=');
    // A line with no "=" never matches, and an empty name matches a line that starts with "=".
    if (eq != sjis::npos && sjis::EqualsIgnoreCase(std::string_view(line).substr(0, eq), name)) return i;
  }
  return -1;
}

std::string TStringList::Name(int i) const {
  const std::string& line = items_[static_cast<size_t>(i)];
  size_t eq = sjis::FindChar(line, '=');
  return eq == sjis::npos ? line : line.substr(0, eq);
}

std::string TStringList::ValueFromIndex(int i) const {
  const std::string& line = items_[static_cast<size_t>(i)];
  size_t eq = sjis::FindChar(line, '=');
  return eq == sjis::npos ? std::string() : line.substr(eq + 1);
}

std::string TStringList::Value(std::string_view name) const {
  int i = IndexOfName(name);
  return i < 0 ? std::string() : ValueFromIndex(i);
}

void TStringList::SetValue(std::string_view name, std::string_view value) {
  Touch();
  int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  std::string line = std::string(name) + "=" + std::string(value);
  if (i >= 0) items_[static_cast<size_t>(i)] = std::move(line);
  else items_.push_back(std::move(line));
}

std::string TStringList::GetDelimitedText(char delimiter, char quote) const {
  // A single empty item is written as two quotes; written bare, it would read back as no items at
  // all.
  if (items_.size() == 1 && items_[0].empty()) return std::string(2, quote);
  std::string r;
  for (size_t k = 0; k < items_.size(); ++k) {
    const std::string& s = items_[k];
    bool needQuote = false;
    for (size_t i = 0; i < s.size(); i = sjis::NextPos(s, i)) {
      unsigned char c = static_cast<unsigned char>(s[i]);
      // Only single-byte characters are tested, so a double-byte character whose second byte
      // equals the quote or delimiter forces no quoting. Blanks and control bytes force quoting
      // because the reader splits unquoted items at them.
      if (sjis::CharLen(s, i) == 1 && (c <= ' ' || s[i] == quote || s[i] == delimiter)) { needQuote = true; break; }
    }
    if (needQuote) {
      r += quote;
      for (size_t i = 0; i < s.size(); i = sjis::NextPos(s, i)) {
        if (sjis::CharLen(s, i) == 1 && s[i] == quote) r += quote;
        r.append(s, i, sjis::CharLen(s, i));
      }
      r += quote;
    } else {
      r += s;
    }
    if (k + 1 < items_.size()) r += delimiter;
  }
  return r;
}

void TStringList::SetDelimitedText(std::string_view text, char delimiter, char quote) {
  Touch();
  items_.clear();
  auto isBlank = [&](size_t i) { return i < text.size() && text[i] != '\0' && static_cast<unsigned char>(text[i]) <= ' '; };
  size_t p = 0;
  while (isBlank(p)) ++p;
  while (p < text.size() && text[p] != '\0') {
    std::string item;
    if (text[p] == quote) {
      // Quoted item: a doubled quote stands for one; an unterminated one runs to the end.
      ++p;
      while (p < text.size()) {
        if (sjis::CharLen(text, p) == 1 && text[p] == quote) {
          // A doubled quote adds one quote and stays inside the item; a single quote ends it.
          if (p + 1 < text.size() && text[p + 1] == quote) { item += quote; p += 2; continue; }
          ++p;
          break;
        }
        size_t n = sjis::NextPos(text, p);
        item.append(text.substr(p, n - p));
        p = n;
      }
    } else {
      size_t start = p;
      while (p < text.size() && static_cast<unsigned char>(text[p]) > ' ' && text[p] != delimiter) p = sjis::NextPos(text, p);
      item.assign(text.substr(start, p - start));
    }
    items_.push_back(std::move(item));
    while (isBlank(p)) ++p;
    if (p < text.size() && text[p] == delimiter) {
      // A delimiter as the very last byte adds a trailing empty item, so 'a, b,' gives a, b and an
      // empty item; in 'a,,b' the empty middle item comes from the unquoted branch instead.
      if (p + 1 >= text.size()) items_.emplace_back();
      do { ++p; } while (isBlank(p));
    }
  }
}

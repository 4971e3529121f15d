#include "core/keywords/KeyWordFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/files/FileIO.h"
#include "core/text/Sjis.h"

void TItemData::Parse() const {
  if (!text_) return;
  data_ = std::make_unique<TStringIni>(Unparsed());
  text_.reset();
}

TStringIni TItemData::Unparsed() const {
  TStringIni data;
  data.Lines = text_->Data(line_);
  return data;
}

unsigned long long TItemData::Hash() const {
  if (text_) return kwfile::LineDataHash(text_->Line(line_));
  return data_ ? kwfile::DataHash(data_->Lines) : 0;
}

int TItemData::ReadInteger(std::string_view name, int def) const {
  if (!text_) return data_ ? data_->ReadInteger(name, def) : def;
  const std::optional<std::string> stored = kwfile::FindItemValue(text_->Line(line_), name);
  return stored ? sjis::StrToIntDef(TStringIni::UnescapeValue(*stored), def) : def;
}

int TItemData::Type() const { return ReadInteger("Type", 0); }

bool TItemData::Follow(const std::shared_ptr<const kwfile::TGroupText>& text, int i) {
  if (!text_ || !text || text_ == text || i < 0 || i >= text->Count()) return false;
  if (text_->Line(line_) != text->Line(i)) return false;
  text_ = text;
  line_ = i;
  return true;
}

int TKeyWordGroupList::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < Items.size(); ++i)
    if (sjis::EqualsIgnoreCase(Items[i].Name, name)) return static_cast<int>(i);
  return -1;
}

TStringIni* TKeyWordGroupList::Insert(int index, std::string name, std::unique_ptr<TStringIni> data) {
  return InsertEntry(index, TKeyWordEntry{std::move(name), std::move(data)});
}

TStringIni* TKeyWordGroupList::InsertEntry(int index, TKeyWordEntry entry) {
  index = std::clamp(index, 0, Count());
  TStringIni* p = entry.Data.get();
  entry.Placed = true;
  Items.insert(Items.begin() + index, std::move(entry));
  return p;
}

std::unique_ptr<TStringIni> TKeyWordGroupList::Extract(int index) { return ExtractEntry(index).Data; }

TKeyWordEntry TKeyWordGroupList::ExtractEntry(int index) {
  TKeyWordEntry e = std::move(Items[static_cast<size_t>(index)]);
  Items.erase(Items.begin() + index);
  return e;
}

void TKeyWordGroupList::Move(int from, int to) {
  if (from == to) return;
  TKeyWordEntry e = std::move(Items[static_cast<size_t>(from)]);
  e.Placed = true;
  Items.erase(Items.begin() + from);
  Items.insert(Items.begin() + std::clamp(to, 0, Count()), std::move(e));
}

namespace kwfile {

std::string GroupFileName(const std::string& itemsFolder, std::string_view groupPath) {
  return itemsFolder + "%" + sjis::ReplaceAll(groupPath, "/", "%") + ".vane";
}

bool GroupFileFits(const std::string& itemsFolder, std::string_view groupPath) {
  const std::string temporary = fileio::TemporaryName(GroupFileName(itemsFolder, groupPath), 0xFFFFFFFFul);
  if (temporary.size() > kMaxPathBytes) return false;
  const std::string name = sjis::ExtractFileName(temporary);
  size_t utf8 = 0;
  for (size_t i = 0; i < name.size(); i = sjis::NextPos(name, i))
    utf8 += static_cast<unsigned char>(name[i]) < 0x80 ? 1 : 3;
  return utf8 <= kMaxNameBytes;
}

std::string GroupPathFromFileName(std::string_view fileName) {
  if (!sjis::EndsWithIgnoreCase(fileName, ".vane") || !sjis::StartsWithChar(fileName, '%')) return std::string();
  std::string_view stem = fileName.substr(1, fileName.size() - 1 - 5);
  if (stem.empty() || sjis::EndsWithChar(stem, '%')) return std::string();
  return sjis::ReplaceAll(stem, "%", "/");
}

// The bytes that separate or quote fields (codes up to 32 and the double quote)
// never occur as trail bytes of a double-byte character, whose trail bytes start
// at 0x40. A byte walk therefore finds the same characters as a character walk
// on sound text, and stays in step on broken text, where a lone lead byte must
// not swallow the TAB or quote after it.
namespace {
constexpr bool IsSeparator(unsigned char b) { return b >= 1 && b <= 32; }
}  // namespace

namespace {

// Reads the field that starts at i (no separator there) and returns where it
// ends: a field in double quotes runs to its closing quote, a doubled quote
// standing for one, and comes unquoted in quoted; any other runs up to the
// first separator (codes 1 to 32) and comes as a view of the line. A NUL
// byte is a byte of its field like any other: a name or value holding one is
// kept as it stands, never cut or dropped.
size_t ReadField(std::string_view line, size_t i, std::string& quoted, std::string_view& plain, bool& inQuotes) {
  const size_t n = line.size();
  inQuotes = line[i] == '"';
  if (!inQuotes) {
    const size_t start = i;
    while (i < n && !IsSeparator(static_cast<unsigned char>(line[i]))) ++i;
    plain = line.substr(start, i - start);
    return i;
  }
  quoted.clear();
  ++i;
  while (i < n) {
    if (line[i] != '"') {
      quoted += line[i++];
    } else if (i + 1 < n && line[i + 1] == '"') {
      quoted += '"';
      i += 2;
    } else {
      return i + 1;
    }
  }
  return i;
}

}  // namespace

std::vector<std::string> SplitItemLine(std::string_view line) {
  std::vector<std::string> fields;
  size_t i = 0, n = line.size();
  std::string quoted;
  std::string_view plain;
  bool inQuotes = false;
  for (;;) {
    while (i < n && IsSeparator(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= n) break;
    i = ReadField(line, i, quoted, plain, inQuotes);
    fields.push_back(inQuotes ? quoted : std::string(plain));
  }
  return fields;
}

std::optional<std::string> FindItemValue(std::string_view line, std::string_view name) {
  size_t i = 0, n = line.size();
  std::string quoted;
  std::string_view plain;
  bool inQuotes = false, first = true;
  for (;;) {
    while (i < n && IsSeparator(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= n) break;
    i = ReadField(line, i, quoted, plain, inQuotes);
    if (std::exchange(first, false)) continue;  // the item's name
    const std::string_view field = inQuotes ? std::string_view(quoted) : plain;
    const size_t eq = sjis::FindChar(field, '=');
    if (eq != sjis::npos && sjis::EqualsIgnoreCase(field.substr(0, eq), name)) return std::string(field.substr(eq + 1));
  }
  return std::nullopt;
}

namespace {

bool NeedsQuotes(std::string_view field) {
  if (field.empty()) return true;
  for (unsigned char b : field)
    if (b <= 32 || b == '"') return true;
  return false;
}

void AppendField(std::string& out, std::string_view field) {
  if (!NeedsQuotes(field)) {
    out.append(field);
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string QuoteItemField(std::string_view field) {
  std::string r;
  AppendField(r, field);
  return r;
}

void AppendItemLine(std::string& out, std::string_view name, const TStringList& dataLines) {
  AppendField(out, name);
  out += '\t';
  for (int i = 0; i < dataLines.Count(); ++i) {
    if (i > 0) out += '\t';
    AppendField(out, dataLines[i]);
  }
}

std::string BuildItemLine(std::string_view name, const TStringList& dataLines) {
  std::string r;
  AppendItemLine(r, name, dataLines);
  return r;
}

namespace {

// Eight bytes at a time, each word mixed in by a multiply and a shift, in
// two lanes so that the two multiplies of a 16-byte step overlap; the whole
// is mixed once more at the end. A text's size goes in before its bytes, so
// its last few bytes may be read as one word however they lie.
struct THasher {
  unsigned long long a = 0x243F6A8885A308D3ull, b = 0x13198A2E03707344ull;
  static unsigned long long Mix(unsigned long long h, unsigned long long w) {
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
  }
  static unsigned long long Load8(const char* p) {
    unsigned long long w;
    std::memcpy(&w, p, 8);
    return w;
  }
  static unsigned long long Load4(const char* p) {
    unsigned int w;
    std::memcpy(&w, p, 4);
    return w;
  }
  void Word(unsigned long long w) { a = Mix(a, w); }
  void Add(std::string_view bytes) {
    const char* p = bytes.data();
    const size_t size = bytes.size();
    size_t n = size;
    a = Mix(a, size);
    for (; n >= 16; p += 16, n -= 16) {
      a = Mix(a, Load8(p));
      b = Mix(b, Load8(p + 8));
    }
    if (n >= 8) {
      a = Mix(a, Load8(p));
      p += 8;
      n -= 8;
    }
    if (n == 0) return;
    // The last n bytes (1 to 7): as the end of the text's last eight bytes
    // when it has eight, else whole in one word.
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    unsigned long long w;
    if (size >= 8) w = Load8(p + n - 8);
    else if (n >= 4) w = Load4(p) | (static_cast<unsigned long long>(Load4(p + n - 4)) << 32);
    else w = u[0] | (static_cast<unsigned long long>(u[n / 2]) << 8) | (static_cast<unsigned long long>(u[n - 1]) << 16);
    b = Mix(b, w);
  }
  unsigned long long Done() const {
    unsigned long long x = a ^ ((b * 0xC2B2AE3D27D4EB4Full) >> 7 | (b * 0xC2B2AE3D27D4EB4Full) << 57);
    x ^= x >> 31;
    x *= 0x7FB5D329728EA185ull;
    x ^= x >> 27;
    x *= 0x81DADEF4BC2DD44Dull;
    return x ^ (x >> 33);
  }
};

// The next CR or LF at or after from (the text's size when none), eight
// bytes at a time.
size_t NextLineBreak(std::string_view t, size_t from) {
  constexpr unsigned long long kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  auto hasZero = [](unsigned long long v) { return (v - kOnes) & ~v & kHighs; };
  size_t i = from;
  for (; i + 8 <= t.size(); i += 8) {
    unsigned long long w;
    std::memcpy(&w, t.data() + i, 8);
    if (hasZero(w ^ (kOnes * '\n')) | hasZero(w ^ (kOnes * '\r'))) break;
  }
  for (; i < t.size(); ++i)
    if (t[i] == '\r' || t[i] == '\n') return i;
  return t.size();
}

}  // namespace

unsigned long long LineHash(std::string_view line) {
  THasher hasher;
  hasher.Add(line);
  return hasher.Done();
}

unsigned long long DataHash(const TStringList& dataLines) {
  if (const std::optional<unsigned long long> kept = dataLines.KeptFingerprint()) return *kept;
  // Each line is fingerprinted on its own and only the lines' fingerprints
  // are chained: a line's work does not wait on the line before, so the
  // processor overlaps them.
  THasher whole;
  whole.Word(static_cast<unsigned long long>(dataLines.Count()));
  for (const std::string& line : dataLines) {
    THasher one;
    one.Add(line);
    whole.Word(one.Done());
  }
  const unsigned long long print = whole.Done();
  dataLines.KeepFingerprint(print);
  return print;
}

unsigned long long LineDataHash(std::string_view line) {
  // The fields as SplitItemLine gives them, walked twice: their count goes
  // first into the fingerprint.
  std::string quoted;
  std::string_view plain;
  bool inQuotes = false;
  auto forEachData = [&](auto&& f) {
    bool first = true;
    for (size_t i = 0, n = line.size();;) {
      while (i < n && IsSeparator(static_cast<unsigned char>(line[i]))) ++i;
      if (i >= n) break;
      i = ReadField(line, i, quoted, plain, inQuotes);
      if (!std::exchange(first, false)) f(inQuotes ? std::string_view(quoted) : plain);
    }
  };
  unsigned long long count = 0;
  forEachData([&](std::string_view) { ++count; });
  THasher whole;
  whole.Word(count);
  forEachData([&](std::string_view field) {
    THasher one;
    one.Add(field);
    whole.Word(one.Done());
  });
  return whole.Done();
}

namespace {

// The first field of an item line as SplitItemLine gives it, and whether a
// second one follows (a line of fewer than two fields holds no item). A name
// in quotes is unquoted into quoted (and inQuotes set); any other stays a
// view of the line.
bool NameOfLine(std::string_view line, std::string_view& name, std::string& quoted, bool& inQuotes) {
  size_t i = 0, n = line.size();
  while (i < n && IsSeparator(static_cast<unsigned char>(line[i]))) ++i;
  if (i >= n) return false;
  i = ReadField(line, i, quoted, name, inQuotes);
  while (i < n && IsSeparator(static_cast<unsigned char>(line[i]))) ++i;
  return i < n;
}

}  // namespace

void CutLines(std::string_view text, size_t start, size_t end, std::vector<std::pair<size_t, size_t>>& lines) {
  while (start < end) {
    const size_t lineEnd = std::min(NextLineBreak(text, start), end);
    lines.emplace_back(start, lineEnd - start);
    start = lineEnd < text.size() && text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n'
                ? lineEnd + 2
                : lineEnd + 1;
  }
}

TGroupText::TGroupText(std::string text) : text_(std::move(text)) {
  lines_.reserve(text_.size() / 64 + 1);
  CutLines(text_, 0, text_.size(), lines_);
  KeepItemLines();
}

TGroupText::TGroupText(std::string text, std::vector<std::pair<size_t, size_t>> lines,
                       const std::vector<std::pair<size_t, size_t>>& names)
    : text_(std::move(text)), lines_(std::move(lines)) {
  KeepItemLines(names);
}

namespace {

// How many bytes a and b have in common at their start: a large block at a
// time, then the block that differs a small one at a time.
size_t CommonHead(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  for (const size_t block : {size_t{4096}, size_t{64}})
    while (i + block <= n && std::memcmp(a.data() + i, b.data() + i, block) == 0) i += block;
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The same at their end, within their last limit bytes.
size_t CommonTail(std::string_view a, std::string_view b, size_t limit) {
  const char* x = a.data() + a.size();
  const char* y = b.data() + b.size();
  size_t i = 0;
  for (const size_t block : {size_t{4096}, size_t{64}})
    while (i + block <= limit && std::memcmp(x - i - block, y - i - block, block) == 0) i += block;
  while (i < limit && x[-1 - static_cast<std::ptrdiff_t>(i)] == y[-1 - static_cast<std::ptrdiff_t>(i)]) ++i;
  return i;
}

}  // namespace

TGroupText::TGroupText(std::string text, const TGroupText& base) : text_(std::move(text)) {
  const std::string_view t = text_, b = base.text_;
  const size_t head = CommonHead(t, b);
  const size_t tail = CommonTail(t, b, std::min(t.size(), b.size()) - head);
  const size_t bn = base.lines_.size();
  // A base line is one here where it, its line break and what decides where
  // it starts (the byte before it) lie in the common part: a line's cut and
  // name depend on its own bytes alone.
  size_t h = 0;
  while (h < bn && base.lines_[h].first + base.lines_[h].second < head) ++h;
  size_t k = bn;
  while (k > h && base.lines_[k - 1].first > b.size() - tail) --k;
  // Names in the text are moved with their line; quoted ones are copied.
  auto take = [&](size_t line, std::ptrdiff_t shift) {
    const std::string_view name = base.names_[line];
    const bool inText = name.data() >= b.data() && name.data() <= b.data() + b.size();
    names_.push_back(inText ? t.substr(static_cast<size_t>(name.data() - b.data() + shift), name.size())
                            : std::string_view(quoted_.emplace_back(name)));
    lines_.emplace_back(base.lines_[line].first + static_cast<size_t>(shift), base.lines_[line].second);
  };
  lines_.reserve(bn + 16);
  names_.reserve(bn + 16);
  for (size_t line = 0; line < h; ++line) take(line, 0);
  // What lies between is cut and named as a read does.
  size_t from = 0;
  if (h > 0) {
    const size_t end = lines_.back().first + lines_.back().second;
    from = end + 1 < t.size() && t[end] == '\r' && t[end + 1] == '\n' ? end + 2 : end + 1;
  }
  const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(t.size()) - static_cast<std::ptrdiff_t>(b.size());
  const size_t to = k < bn ? static_cast<size_t>(static_cast<std::ptrdiff_t>(base.lines_[k].first) + shift) - 1 : t.size();
  std::vector<std::pair<size_t, size_t>> cut;
  if (from < to) CutLines(t, from, to, cut);
  std::string_view name;
  std::string quoted;
  bool inQuotes = false;
  for (const auto& [start, length] : cut) {
    if (!NameOfLine(t.substr(start, length), name, quoted, inQuotes)) continue;
    names_.push_back(inQuotes ? std::string_view(quoted_.emplace_back(quoted)) : name);
    lines_.emplace_back(start, length);
  }
  for (size_t line = k; line < bn; ++line) take(line, shift);
  head_ = static_cast<int>(h);
  tail_ = static_cast<int>(bn - k);
  baseCount_ = static_cast<int>(bn);
}

int TGroupText::BaseLine(int i) const {
  if (i < head_) return i;
  if (baseCount_ >= 0 && i >= Count() - tail_) return i - Count() + baseCount_;
  return -1;
}

void TGroupText::KeepItemLines(const std::vector<std::pair<size_t, size_t>>& names) {
  const std::string_view t = text_;
  names_.reserve(lines_.size());
  std::string_view name;
  std::string quoted;
  bool inQuotes = false;
  size_t kept = 0;
  for (size_t k = 0; k < lines_.size(); ++k) {
    const auto [start, length] = lines_[k];
    if (k < names.size() && names[k] != kNameUnknown) {
      names_.push_back(t.substr(names[k].first, names[k].second));
      lines_[kept++] = {start, length};
      continue;
    }
    if (!NameOfLine(t.substr(start, length), name, quoted, inQuotes)) continue;
    names_.push_back(inQuotes ? std::string_view(quoted_.emplace_back(quoted)) : name);
    lines_[kept++] = {start, length};
  }
  lines_.resize(kept);
}

std::string_view TGroupText::Line(int i) const {
  const auto& [start, length] = lines_[static_cast<size_t>(i)];
  return std::string_view(text_).substr(start, length);
}

TStringList TGroupText::Data(int i) const {
  std::vector<std::string> fields = SplitItemLine(Line(i));
  fields.erase(fields.begin());
  return TStringList(std::move(fields));
}

int TGroupText::Find(std::string_view name) const {
  if (index_.empty() && ++looks_ <= 4) {
    for (size_t i = 0; i < names_.size(); ++i)
      if (sjis::EqualsIgnoreCase(names_[i], name)) return static_cast<int>(i);
    return -1;
  }
  if (index_.empty() && !names_.empty()) {
    index_.reserve(names_.size());
    for (size_t i = 0; i < names_.size(); ++i) index_.emplace_back(sjis::ToUpperAscii(names_[i]), static_cast<int>(i));
    // The first of a name stands for it, as a lookup of the parsed list finds it.
    std::stable_sort(index_.begin(), index_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  const std::string key = sjis::ToUpperAscii(name);
  auto it = std::lower_bound(index_.begin(), index_.end(), key, [](const auto& a, const std::string& k) { return a.first < k; });
  return it != index_.end() && it->first == key ? it->second : -1;
}

std::string TGroupText::TakeText() {
  names_.clear();
  quoted_.clear();
  lines_.clear();
  index_.clear();
  looks_ = 0;
  head_ = tail_ = 0;
  baseCount_ = -1;
  return std::move(text_);
}

void ParseGroupText(std::string_view text, TKeyWordGroupList& out) {
  for (const std::string& line : sjis::SplitLines(text)) {
    std::vector<std::string> fields = SplitItemLine(line);
    if (fields.size() < 2) continue;
    auto data = std::make_unique<TStringIni>();
    data->Lines.Items().assign(std::make_move_iterator(fields.begin() + 1), std::make_move_iterator(fields.end()));
    out.Items.push_back(TKeyWordEntry{std::move(fields[0]), std::move(data)});
  }
}

std::string BuildGroupText(const TKeyWordGroupList& list) {
  std::string r;
  for (const TKeyWordEntry& e : list.Items) {
    if (!e.Data) continue;
    AppendItemLine(r, e.Name, e.Data->Lines);
    r += "\r\n";
  }
  return r;
}

bool SplitIdEntry(std::string_view line, int& id, std::string& path) {
  size_t eq = line.find('=');
  if (eq == std::string_view::npos || !sjis::TryStrToInt(line.substr(0, eq), id)) return false;
  path.assign(line.substr(eq + 1));
  return true;
}

void ParseIdListText(std::string_view text, int& lastId, TStringList& entries) {
  entries.Clear();
  lastId = -1;
  std::vector<std::string> lines = sjis::SplitLines(text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 0 && sjis::TryStrToInt(lines[0], lastId)) continue;
    if (i == 0) lastId = -1;
    if (lines[i].empty()) continue;
    int id;
    std::string path;
    if (SplitIdEntry(lines[i], id, path)) lastId = std::max(lastId, id);
    entries.Add(std::move(lines[i]));
  }
  lastId = std::max(lastId, -1);
}

std::string BuildIdListText(int lastId, const TStringList& entries) {
  std::string r = sjis::IntToStr(lastId) + "\r\n";
  for (const std::string& e : entries) r += e + "\r\n";
  return r;
}

std::vector<std::string> SplitKeepEmpty(std::string_view text, char delimiter) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t p = sjis::FindChar(text, delimiter, start);
    if (p == sjis::npos) break;
    parts.emplace_back(text.substr(start, p - start));
    start = p + 1;
  }
  parts.emplace_back(text.substr(start));
  return parts;
}

}  // namespace kwfile

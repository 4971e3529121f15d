// The on-disk forms of the keyword store, kept apart from the store itself so
// that they can be tested (and fuzzed) on the host: group file names, the item
// lines of a group file, the identifier list IDList.txt, and the plain splitter
// that stored commands are cut into tokens with. Pure logic: no Windows header.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/text/StringIni.h"
#include "core/text/StringList.h"

// Where an item was when this program last read or wrote its group file: the
// group and the name it had there, and fingerprints of its line there and of
// its data lines then (kwfile::LineHash, DataHash). Renames and moves keep it,
// so that a save tells them from a removal and an addition, and the
// fingerprints tell which side changed the item.
struct TKeyWordOrigin {
  std::string Group;
  std::string Name;
  unsigned long long Line = 0;
  unsigned long long Data = 0;
};

namespace kwfile {
class TGroupText;
}

// An item's data: absent, parsed, or still a line of the group file it was
// read from, parsed at its first use. A large group's items cost no more than
// their lines until something reads them. Used like the pointer it replaces;
// once parsed, the data stays where it is while the holder lives.
class TItemData {
 public:
  TItemData() = default;
  TItemData(std::nullptr_t) {}
  TItemData(std::unique_ptr<TStringIni> data) : data_(std::move(data)) {}
  // Line i of text, parsed when first used.
  TItemData(std::shared_ptr<const kwfile::TGroupText> text, int line) : text_(std::move(text)), line_(line) {}
  TItemData(TItemData&&) noexcept = default;
  TItemData& operator=(TItemData&&) noexcept = default;
  TItemData& operator=(std::unique_ptr<TStringIni> data) {
    data_ = std::move(data);
    text_.reset();
    return *this;
  }
  TItemData& operator=(std::nullptr_t) { return *this = std::unique_ptr<TStringIni>(); }
  // Hands the parsed data over.
  operator std::unique_ptr<TStringIni>() && {
    Parse();
    return std::move(data_);
  }

  explicit operator bool() const { return data_ || text_; }
  TStringIni* get() const {
    Parse();
    return data_.get();
  }
  TStringIni* operator->() const { return get(); }
  TStringIni& operator*() const { return *get(); }
  bool Parsed() const { return !text_; }
  // Reads the data without keeping it parsed: a look over every item of a
  // large group leaves them lines.
  template <class F>
  decltype(auto) Peek(F&& f) const {
    if (!text_) return f(static_cast<const TStringIni&>(*data_));
    const TStringIni data = Unparsed();
    return f(data);
  }
  // kwfile::DataHash of the data lines (0 when absent).
  unsigned long long Hash() const;
  // A value as TStringIni::ReadInteger reads it (def when absent), taken
  // from the line while the data is not parsed, without parsing it: a look at
  // one value of every item of a large group costs no parse of each.
  int ReadInteger(std::string_view name, int def) const;
  int Type() const;
  // Data not parsed yet whose line reads the same as line i of text takes it
  // from there, so that the text it came from can go. False otherwise.
  bool Follow(const std::shared_ptr<const kwfile::TGroupText>& text, int i);

 private:
  void Parse() const;
  TStringIni Unparsed() const;

  mutable std::unique_ptr<TStringIni> data_;
  mutable std::shared_ptr<const kwfile::TGroupText> text_;
  mutable int line_ = 0;
};

// One item of a group: its stored name and its item data (may be absent).
struct TKeyWordEntry {
  std::string Name;
  TItemData Data;
  // None for an item this program made since.
  std::optional<TKeyWordOrigin> Origin = std::nullopt;
  // This program put the item where it stands (made, moved, sorted): at a
  // save its place counts over the place the file gives it.
  bool Placed = false;
};

// A group list: the items of one group in priority order (index 0 on top). The
// list owns the item data; item data never moves in memory while its entry
// lives, so views may point at it.
class TKeyWordGroupList {
 public:
  std::vector<TKeyWordEntry> Items;

  int Count() const { return static_cast<int>(Items.size()); }
  // Index of the name ignoring case; -1 when absent.
  int IndexOf(std::string_view name) const;
  // Inserts at the index (clamped to the list) and returns the data. The
  // entry counts as placed here.
  TStringIni* Insert(int index, std::string name, std::unique_ptr<TStringIni> data);
  TStringIni* InsertEntry(int index, TKeyWordEntry entry);
  // Removes the entry and hands its data (or the whole entry) to the caller.
  std::unique_ptr<TStringIni> Extract(int index);
  TKeyWordEntry ExtractEntry(int index);
  // The moved entry counts as placed.
  void Move(int from, int to);
};

namespace kwfile {

// Items folder (ending in "\") + "%" + the group path with "/" as "%" + ".vane".
std::string GroupFileName(const std::string& itemsFolder, std::string_view groupPath);
// The longest path the ANSI file functions take: MAX_PATH bytes less the NUL.
// Counted in bytes, as their buffers are (a double-byte character takes two).
inline constexpr size_t kMaxPathBytes = 259;
// The longest name of one file: 255 UTF-16 units on Windows' file systems,
// 255 bytes of UTF-8 on the Unix ones Wine writes to. Counted as UTF-8 at its
// longest (three bytes for any character but ASCII), which covers both.
inline constexpr size_t kMaxNameBytes = 255;
// Whether the group's file fits both limits, and with it the temporary file
// that a safe save writes beside it (".~tmp" and a process id of up to ten
// digits appended). The whole group path is in the file's own name.
bool GroupFileFits(const std::string& itemsFolder, std::string_view groupPath);
// The group path a group file's bare name stands for ("%a%b.vane" -> "a/b");
// empty when the name does not have that form.
std::string GroupPathFromFileName(std::string_view fileName);

// Fields of one item line. Blanks, TABs and control characters separate fields;
// a field in double quotes may hold them, a doubled quote standing for one. A
// NUL byte ends the line.
std::vector<std::string> SplitItemLine(std::string_view line);
// A field as it is written: in double quotes (inner quotes doubled) when it
// holds a blank, a control character, a double quote or nothing at all.
std::string QuoteItemField(std::string_view field);
// The stored value of name among an item line's data (the fields after its
// name), as the parsed data finds it: the value of the first field whose part
// before its first "=" is name, case ignored. None when no field has it.
std::optional<std::string> FindItemValue(std::string_view line, std::string_view name);
// Name, TAB, then every data line as a field, TAB-separated.
std::string BuildItemLine(std::string_view name, const TStringList& dataLines);
// The same appended to out.
void AppendItemLine(std::string& out, std::string_view name, const TStringList& dataLines);

// Fingerprints: equal inputs give equal ones; different inputs differ but
// for a chance of one in 2^64. Of one line of a group file as it stands, and
// of an item's data lines.
unsigned long long LineHash(std::string_view line);
unsigned long long DataHash(const TStringList& dataLines);
// DataHash of an item line's data (the fields after its name), taken from the
// line without cutting it into data lines.
unsigned long long LineDataHash(std::string_view line);

// A group file's text cut into the lines that hold items (those a read
// keeps), each with its item's name as the file spells it; an item's data is
// parsed when asked for.
class TGroupText {
 public:
  TGroupText() = default;
  explicit TGroupText(std::string text);
  // The same for a text whose lines are known: where each starts and how long
  // it is, as CutLines cuts them. names, when given, holds for each line where
  // its item's name lies in the text, or kNameUnknown: a line with a known
  // name holds an item, the others are named (or dropped) as a read does.
  static constexpr std::pair<size_t, size_t> kNameUnknown{std::string::npos, 0};
  TGroupText(std::string text, std::vector<std::pair<size_t, size_t>> lines,
             const std::vector<std::pair<size_t, size_t>>& names = {});
  // The same for a text that mostly holds base's: the lines before and after
  // where the two differ are taken from base, not cut and named again.
  TGroupText(std::string text, const TGroupText& base);
  TGroupText(const TGroupText&) = delete;
  TGroupText& operator=(const TGroupText&) = delete;
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Text() const { return text_; }
  std::string_view Name(int i) const { return names_[static_cast<size_t>(i)]; }
  // The line as it stands, without its line break.
  std::string_view Line(int i) const;
  TStringList Data(int i) const;
  // The line of a name, case ignored (the first of two); -1 when absent.
  int Find(std::string_view name) const;
  // For a text made on a base: the base's line that line i is, byte for byte
  // and with the same lines before it (or the same after it); -1 when it is
  // not known to be one.
  int BaseLine(int i) const;
  // Hands the text over (its room with it) and is left without lines.
  std::string TakeText();

 private:
  // Names the lines that hold an item and drops the others; names as for the constructor.
  void KeepItemLines(const std::vector<std::pair<size_t, size_t>>& names = {});

  std::string text_;
  std::vector<std::string_view> names_;  // into text_, or into quoted_ for a name in quotes
  std::deque<std::string> quoted_;
  std::vector<std::pair<size_t, size_t>> lines_;  // start and length in text_
  // By upper-case name, sorted; made once a few looks went through every name.
  mutable std::vector<std::pair<std::string, int>> index_;
  mutable int looks_ = 0;
  // Made on a base: its first head_ and last tail_ lines are the base's, which had baseCount_.
  int head_ = 0, tail_ = 0, baseCount_ = -1;
};
// The lines of text[start, end) as a read cuts them (at CR LF, CR or LF),
// each appended as its start and length. end is the text's end or a line break.
void CutLines(std::string_view text, size_t start, size_t end, std::vector<std::pair<size_t, size_t>>& lines);
// A whole group file into a group list (lines of fewer than two fields are
// dropped), and back (entries without data are not written). Lines end with CR
// LF when written; CR LF, CR or LF end a line when read.
void ParseGroupText(std::string_view text, TKeyWordGroupList& out);
std::string BuildGroupText(const TKeyWordGroupList& list);

// IDList.txt: the first line is the last identifier issued, every further line
// "<id>=<keyword path>". lastId is -1 when the first line is no integer (that
// line is then kept as an entry, so nothing is lost), and never below the
// largest identifier listed, so an identifier is never issued twice.
void ParseIdListText(std::string_view text, int& lastId, TStringList& entries);
std::string BuildIdListText(int lastId, const TStringList& entries);
// Identifier and path of one entry; false when the line is no "<integer>=..." entry.
bool SplitIdEntry(std::string_view line, int& id, std::string& path);

// Cuts at every delimiter, without quote grouping: a text without delimiter
// is one part, two delimiters in a row give an empty part, a delimiter at the
// end gives an empty last part. Double-byte aware.
std::vector<std::string> SplitKeepEmpty(std::string_view text, char delimiter);

}  // namespace kwfile

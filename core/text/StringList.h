// Ordered list of text lines: the "list of lines" that stores, files and
// requests are made of. Allows duplicates, keeps order; names and lookups ignore
// ASCII case and respect double-byte characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TStringList {
 public:
  TStringList() = default;
  explicit TStringList(std::vector<std::string> lines) : items_(std::move(lines)) {}
  TStringList(const TStringList&) = default;
  TStringList& operator=(const TStringList&) = default;
  // What is moved out of is left without the fingerprint of what it held.
  TStringList(TStringList&& o) noexcept
      : items_(std::move(o.items_)), print_(std::exchange(o.print_, 0)) {}
  TStringList& operator=(TStringList&& o) noexcept {
    if (this != &o) {
      items_ = std::move(o.items_);
      print_ = std::exchange(o.print_, 0);
    }
    return *this;
  }

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  const std::string& operator[](int i) const { return items_[static_cast<size_t>(i)]; }
  std::string& operator[](int i) { Touch(); return items_[static_cast<size_t>(i)]; }
  const std::string& Get(int i) const { return items_.at(static_cast<size_t>(i)); }

  int Add(std::string s) { Touch(); items_.push_back(std::move(s)); return Count() - 1; }
  void AddStrings(const TStringList& other) { Touch(); items_.insert(items_.end(), other.items_.begin(), other.items_.end()); }
  void Insert(int i, std::string s) { Touch(); items_.insert(items_.begin() + i, std::move(s)); }
  void Delete(int i) { Touch(); items_.erase(items_.begin() + i); }
  void Clear() { Touch(); items_.clear(); }
  void Move(int from, int to);
  void Exchange(int a, int b) { Touch(); std::swap(items_[static_cast<size_t>(a)], items_[static_cast<size_t>(b)]); }

  // Every line followed by CR LF.
  std::string GetText() const;
  // Lines end at CR LF, CR or LF; a final break adds no empty line.
  void SetText(std::string_view text);

  // Case-insensitive (ASCII) whole-line search; -1 when absent.
  int IndexOf(std::string_view s) const;
  // Index of the first line whose part before its first "=" equals name; -1 when absent.
  int IndexOfName(std::string_view name) const;
  // Part of line i before its first "=" (the whole line when it has none).
  std::string Name(int i) const;
  // Part of line i after its first "=" (empty when it has none).
  std::string ValueFromIndex(int i) const;
  // Value of the first line of that name; empty when absent.
  std::string Value(std::string_view name) const;
  // Sets the first line of that name to name=value, appending when absent; an
  // empty value deletes that line.
  void SetValue(std::string_view name, std::string_view value);

  // Comma text: items separated by commas or blanks, double quotes group (a
  // doubled quote is one quote); written back quoted where needed.
  std::string GetCommaText() const { return GetDelimitedText(',', '"'); }
  void SetCommaText(std::string_view text) { SetDelimitedText(text, ',', '"'); }
  std::string GetDelimitedText(char delimiter, char quote) const;
  void SetDelimitedText(std::string_view text, char delimiter, char quote);

  auto begin() { Touch(); return items_.begin(); }
  auto end() { Touch(); return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::vector<std::string>& Items() const { return items_; }
  std::vector<std::string>& Items() { Touch(); return items_; }

  bool operator==(const TStringList& o) const { return items_ == o.items_; }

  // A fingerprint of the lines that its maker worked out (kwfile::DataHash),
  // kept while they stay as they are: every access that can change a line
  // lets it go, so that it is worked out again only for lines that may have
  // changed. A copy keeps it, holding the same lines. A fingerprint of 0 is
  // not kept.
  std::optional<unsigned long long> KeptFingerprint() const {
    return print_ ? std::optional<unsigned long long>(print_) : std::nullopt;
  }
  void KeepFingerprint(unsigned long long print) const { print_ = print; }

 private:
  void Touch() { print_ = 0; }

  std::vector<std::string> items_;
  mutable unsigned long long print_ = 0;
};

#include "completion/String_Match.h"

#include "completion/Romaji_Match.h"

#include <algorithm>
#include <cstring>

namespace candidatesummary {

namespace {

struct TBitTable {
  uint64_t Bits[256];
  constexpr TBitTable() : Bits() {
    for (unsigned b = 0; b < 256; ++b) Bits[b] = BitOf(static_cast<unsigned char>(b));
  }
};
constexpr TBitTable kBits;

}  // namespace

TSummary NeedOf(std::string_view s) {
  TSummary out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  const uint64_t* t = kBits.Bits;
  uint64_t bytes = 0, high = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, p + i, 8);
    high |= w;
    bytes |= (t[w & 0xFF] | t[(w >> 8) & 0xFF] | t[(w >> 16) & 0xFF] | t[(w >> 24) & 0xFF]) |
             (t[(w >> 32) & 0xFF] | t[(w >> 40) & 0xFF] | t[(w >> 48) & 0xFF] | t[w >> 56]);
  }
  for (; i < n; ++i) {
    bytes |= t[p[i]];
    high |= p[i];
  }
  out.Bytes = bytes;
  if (n < 2) return out;
  // Only a text with a byte of 0x80 or more can hold a double-byte character:
  // any other is all one-byte characters.
  if ((high & 0x8080808080808080ull) == 0) {
    for (i = 0; i + 1 < n; ++i) out.Chars |= PairBitOf(p[i], p[i + 1]);
    return out;
  }
  bool afterSingle = false;  // the character before was of one byte
  for (i = 0; i < n;) {
    if (ansicase::IsLead(p[i]) && i + 1 < n) {
      out.Chars |= CharBitOf(p[i], p[i + 1]);
      afterSingle = false;
      i += 2;
    } else {
      if (afterSingle) out.Chars |= PairBitOf(p[i - 1], p[i]);
      afterSingle = true;
      ++i;
    }
  }
  return out;
}

TSummary Of(std::string_view s) {
  TSummary out = NeedOf(s);
  if (!s.empty()) out.Bytes |= uint64_t(static_cast<unsigned char>(s[0])) << kFirstByteShift;
  return out;
}

}  // namespace candidatesummary

using ansicase::UpperCharAt;

void TStringMatch::Prepare(std::string_view typed) { PrepareTyped(typed); }

void TStringMatch::PrepareTyped(std::string_view typed) {
  prepared_ = true;
  typed_.assign(typed);
  typedChars_.clear();
  for (size_t i = 0, len; i < typed.size(); i += len) typedChars_.push_back(UpperCharAt(typed, i, len));
  std::fill(std::begin(byteBits_), std::end(byteBits_), 0);
  std::fill(std::begin(firstBytes_), std::end(firstBytes_), false);
  allBits_ = 0;
  needSummary_ = needPairs_ = 0;
  romajiNoted_ = false;
  // Every byte that may spell a typed character, in either case; characters past
  // the 31st are left to the walks.
  if (!typedChars_.empty()) {
    const uint16_t c = typedChars_[0];
    const unsigned char lead = static_cast<unsigned char>(c < 0x100 ? c : c >> 8);
    firstBytes_[lead] = true;
    if (c >= 'A' && c <= 'Z') firstBytes_[c + 32] = true;
  }
  // A typed character's first byte (its lead byte, or the byte in either case).
  for (uint16_t c : typedChars_) needSummary_ |= candidatesummary::BitOf(static_cast<unsigned char>(c < 0x100 ? c : c >> 8));
  // Adjacent one-byte typed characters stand adjacent in every match without skips.
  for (size_t k = 1; k < typedChars_.size(); ++k)
    if (typedChars_[k - 1] < 0x100 && typedChars_[k] < 0x100)
      needPairs_ |= candidatesummary::PairBitOf(static_cast<unsigned char>(typedChars_[k - 1]), static_cast<unsigned char>(typedChars_[k]));
  for (size_t k = 0; k < typedChars_.size() && k < 31; ++k) {
    uint16_t c = typedChars_[k];
    uint64_t lo = uint64_t(1) << (2 * k), hi = uint64_t(1) << (2 * k + 1);
    if (c < 0x100) {
      byteBits_[c] |= lo;
      if (c >= 'A' && c <= 'Z') byteBits_[c + 32] |= lo;
      allBits_ |= lo;
      continue;
    }
    byteBits_[c >> 8] |= lo;
    byteBits_[c & 0xFF] |= hi;
    // The lower-case letters that fold to c share its lead byte.
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      uint16_t other = uint16_t((c & 0xFF00) | trail);
      if (other != c && ansicase::UpperDoubleByte(other) == c) byteBits_[trail] |= hi;
    }
    allBits_ |= lo | hi;
  }
}

TStringMatch::TMayScore TStringMatch::MayScoreMany(const candidatesummary::TSummary* summaries, size_t count,
                                                   int mode) const {
  TMayScore may;
  if (mode < 0 || count == 0) return may;
  const uint64_t all = count == 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
  // An empty typed text is a prefix of every candidate.
  if (typed_.empty()) {
    may.Plain = all;
    return may;
  }
  // A plain match holds every typed character; from mode 2 on it begins with
  // the first one. Tested without a branch per candidate: mispredicted
  // branches cost more than the tests.
  const uint64_t need = needSummary_, pairs = mode == 0 ? 0 : needPairs_;
  if (mode < 2) {
    for (size_t j = 0; j < count; ++j)
      may.Plain |= (uint64_t((summaries[j].Bytes & need) == need) & uint64_t((summaries[j].Chars & pairs) == pairs)) << j;
  } else {
    for (size_t j = 0; j < count; ++j) {
      const uint64_t first = firstBytes_[candidatesummary::FirstByte(summaries[j])];
      may.Plain |= (first & uint64_t((summaries[j].Bytes & need) == need) & uint64_t((summaries[j].Chars & pairs) == pairs)) << j;
    }
  }
  if (!UseRomaji || (RomajiOnlyUpper && !(typed_[0] >= 'A' && typed_[0] <= 'Z'))) return may;
  // Until the romaji matcher has lists for this text, it must be asked.
  const TRomajiMatch* rm = RomajiMatcherIfCreated();
  if (!romajiNoted_ || !rm || rm->Generation() != romajiGeneration_) {
    may.Romaji = all;
    return may;
  }
  if (mode >= 3) return may;
  // Each clause's quick test first, then the whole one where it passes.
  uint64_t left = all;
  for (const TClauseNeed& clause : romajiNeeds_) {
    uint64_t held = 0;
    for (size_t j = 0; j < count; ++j) held |= uint64_t(clause.MayBeHeldBy(summaries[j])) << j;
    left &= held;
  }
  for (; left != 0; left &= left - 1) {
    const int j = __builtin_ctzll(left);
    if (RomajiMayBeHeldBy(summaries[j], mode, *rm)) may.Romaji |= uint64_t(1) << j;
  }
  return may;
}

void TStringMatch::NoteRomajiCache() {
  const TRomajiMatch& rm = RomajiMatcher();
  romajiNoted_ = rm.CachedLists() != nullptr && ansicase::SameBytes(rm.LastInput(), typed_);
  if (!romajiNoted_) return;
  romajiGeneration_ = rm.Generation();
  // A candidate is found only whole and at a character boundary of the
  // keyword; an empty one never.
  romajiNeeds_.clear();
  for (const std::vector<std::string>& clause : *rm.CachedLists()) {
    TClauseNeed& need = romajiNeeds_.emplace_back();
    for (const std::string& c : clause) {
      need.Candidates.push_back({candidatesummary::NeedOf(c), c.empty()});
      if (c.empty()) continue;
      const unsigned char lead = static_cast<unsigned char>(c[0]);
      if (ansicase::IsLead(lead) && c.size() >= 2) need.AnyChars |= candidatesummary::CharKeyBitOf(lead, static_cast<unsigned char>(c[1]));
      else need.AnyBytes |= candidatesummary::BitOf(lead);
    }
  }
  for (unsigned b = 0; b < 256; ++b) {
    byteBits_[b] &= ~kRomajiBits;
    const unsigned char c = static_cast<unsigned char>(b);
    if (rm.BeginsFirstClause(c)) byteBits_[b] |= kRomajiBit;
    if (rm.SecondInFirstClause(c)) byteBits_[b] |= kRomajiSecondBit;
  }
}

int TStringMatch::RomajiFallback(std::string_view candidate, std::string_view typed, int mode, const uint64_t* seen,
                                 const candidatesummary::TSummary* summary) {
  if (RomajiOnlyUpper && !(typed[0] >= 'A' && typed[0] <= 'Z')) return -1;
  // While the matcher keeps the lists noted for this typed text, a candidate
  // that cannot hold a first-clause candidate scores -1 there, and asking the
  // matcher would change nothing.
  if (romajiNoted_) {
    const TRomajiMatch& rm = RomajiMatcher();
    if (rm.Generation() == romajiGeneration_) {
      // A level of 2 or more (a minimum of 2, 3, ...) needs the first clause at
      // the front, and clause levels never exceed 2.
      if (mode > 2) return -1;
      if (mode == 2) {
        if (!rm.MayBeginWithFirstClause(candidate)) return -1;
      } else if (!summary) {  // (a summary has stood for these tests)
        if (((seen ? *seen : BytesSeen(candidate)) & kRomajiBits) != kRomajiBits) return -1;
        if (!rm.MayHoldFirstClause(candidate)) return -1;
      }
      // What RomajiLevel would find through the matcher, on the same lists;
      // the candidates that the summary lacks are not looked for.
      uint64_t absent = 0;
      if (summary) {
        unsigned bit = 0;
        for (const TClauseNeed& clause : romajiNeeds_)
          for (const TRomajiNeed& need : clause.Candidates) {
            if (bit == 64) break;
            absent |= uint64_t(!need.HeldBy(*summary)) << bit++;
          }
      }
      int l = TRomajiMatch::LevelOf(candidate, *rm.CachedLists(), mode, absent);
      return l >= 2 ? 1 : l;
    }
  }
  int r = RomajiLevel(candidate, typed, mode);
  NoteRomajiCache();
  return r;
}

int TStringMatch::FindTyped(std::string_view s) const {
  // Character by character, the whole first typed character looked at only
  // where one of its first bytes stands.
  const uint16_t first = typedChars_[0];
  const size_t n = typedChars_.size();
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  for (size_t i = 0, len; i < s.size(); i += len) {
    len = ansicase::IsLead(p[i]) && i + 1 < s.size() ? 2 : 1;
    if (!firstBytes_[p[i]]) continue;
    size_t l1;
    if (UpperCharAt(s, i, l1) != first) continue;
    size_t k = 1, j = i + len, l2;
    while (k < n && j < s.size() && UpperCharAt(s, j, l2) == typedChars_[k]) { ++k; j += l2; }
    if (k == n) return static_cast<int>(i);
  }
  return -1;
}

// Finds the typed characters in the candidate one after the other; in mode 0 a
// typed character may be preceded by candidate characters it skips (counted
// once per typed character), in every other mode the candidate must start with
// the typed text.
bool TStringMatch::WalkTyped(std::string_view s, int mode, int& skips) const {
  size_t ci = 0;
  skips = 0;
  for (uint16_t t : typedChars_) {
    bool skipped = false;
    for (;;) {
      if (ci >= s.size()) return false;
      size_t len;
      uint16_t c = UpperCharAt(s, ci, len);
      ci += len;
      if (c == t) break;
      if (mode != 0) return false;
      if (!skipped) { ++skips; skipped = true; }
    }
  }
  return true;
}

int TStringMatch::Match(std::string_view candidate, std::string_view typed, int mode) {
  if (!prepared_ || !ansicase::SameBytes(typed, typed_)) PrepareTyped(typed);
  return MatchPrepared(candidate, mode);
}

int TStringMatch::MatchPrepared(std::string_view candidate, int mode) { return Score(candidate, mode); }

int TStringMatch::Score(std::string_view candidate, int mode, const candidatesummary::TSummary* summary,
                        bool plainMayMatch, bool romajiMayMatch) {
  const std::string_view typed = typed_;
  if (mode == -1) return -1;
  if (candidate.size() == typed.size() && ansicase::SameText(candidate, typed)) return 3;
  if (mode == 3) {
    if (!UseRomaji || !romajiMayMatch) return -1;
    // A minimum level of 3 accepts nothing on lists already noted for this text.
    if (romajiNoted_) {
      const TRomajiMatch* rm = RomajiMatcherIfCreated();
      if (rm && rm->Generation() == romajiGeneration_) return -1;
    }
    int r = RomajiLevel(candidate, typed, mode);
    NoteRomajiCache();
    return r != -1 ? 3 : -1;
  }
  if (typed.empty()) return 2;
  // Modes 0 and 1 need every typed character somewhere in the candidate.
  const bool scanned = mode == 0 || mode == 1;
  bool seenKnown = scanned && !summary;
  uint64_t seen = seenKnown ? BytesSeen(candidate) : 0;
  const bool mayHold = plainMayMatch && (!seenKnown || (seen & allBits_) == allBits_);
  // The romaji level (at most 1) counts only where the plain match found
  // nothing, so it is asked only then.
  if (mode == 1) {
    int p = mayHold ? FindTyped(candidate) : -1;
    if (p == 0) return 2;
    if (p > 0) return 1;
  } else {
    // A prefix must begin with the first typed character: most candidates end here.
    bool plain = mayHold;
    if (plain && mode != 0) {
      size_t len;
      plain = !candidate.empty() && UpperCharAt(candidate, 0, len) == typedChars_[0];
    }
    int skips;
    if (plain && WalkTyped(candidate, mode, skips)) return skips == 0 ? 2 : 0;
  }
  if (!UseRomaji || !romajiMayMatch) return -1;
  // A candidate taken on its summary has passed the romaji byte tests too.
  if (summary && romajiNoted_) return RomajiFallback(candidate, typed, mode, nullptr, summary);
  if (!seenKnown && romajiNoted_) {
    seen = BytesSeen(candidate);
    seenKnown = true;
  }
  // Most candidates hold no byte that begins a romaji candidate: answered here.
  if (romajiNoted_ && (seen & kRomajiBits) != kRomajiBits) {
    const TRomajiMatch* rm = RomajiMatcherIfCreated();
    if (rm && rm->Generation() == romajiGeneration_) return -1;
  }
  return RomajiFallback(candidate, typed, mode, seenKnown ? &seen : nullptr, nullptr);
}

int TStringMatch::RomajiLevel(std::string_view candidate, std::string_view typed, int mode) {
  if (typed.empty()) return -1;
  if (RomajiOnlyUpper && !(typed[0] >= 'A' && typed[0] <= 'Z')) return -1;
  int l = RomajiMatchLevel(candidate, typed, mode);
  return l >= 2 ? 1 : l;
}

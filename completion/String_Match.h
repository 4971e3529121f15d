// Match levels: how well one candidate fits the typed text. 3 exact, 2 prefix,
// 1 substring, 0 the typed characters in order with characters skipped, -1 no
// match. Optionally romaji typed on the keyboard is matched against kana and
// kanji through the input method (Romaji_Match.h), at most at level 1.
// Pure logic: no Windows header.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "completion/AnsiCase.h"
#include "completion/Romaji_Match.h"

// What a build may know of a candidate without reading it again: which bytes it
// holds (ASCII letters folded, digits apart, every other byte hashed into the
// rest of the bits), its first byte, and which double-byte characters and
// pairs of adjacent one-byte characters it holds (hashed). A candidate whose
// summary lacks a bit that every match needs cannot match. A source that
// keeps its summaries from key to key is scanned in a fraction of the time
// its strings take.
namespace candidatesummary {

constexpr int kFirstByteShift = 56;

struct TSummary {
  uint64_t Bytes = 0;  // byte bits, and the first byte in the top eight bits
  uint64_t Chars = 0;  // bits of the double-byte characters and one-byte pairs, hashed
};

// The summary bit of one byte.
inline constexpr uint64_t BitOf(unsigned char b) {
  if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
  if (b >= 'A' && b <= 'Z') return uint64_t(1) << (b - 'A');
  if (b >= '0' && b <= '9') return uint64_t(1) << (26 + b - '0');
  return uint64_t(1) << (36 + b % 20);
}
// The summary bits of one double-byte character: two, so that a test for
// one character is passed by few keywords that lack it.
inline constexpr uint64_t CharBitOf(unsigned char lead, unsigned char trail) {
  const uint32_t h = ((uint32_t(lead) << 8) | trail) * 2654435761u;
  return (uint64_t(1) << (h >> 26)) | (uint64_t(1) << ((h >> 20) & 63));
}
// The first of those two bits alone.
inline constexpr uint64_t CharKeyBitOf(unsigned char lead, unsigned char trail) {
  return uint64_t(1) << ((((uint32_t(lead) << 8) | trail) * 2654435761u) >> 26);
}

// The summary bit of two adjacent one-byte characters, ASCII letters folded.
inline constexpr uint64_t PairBitOf(unsigned char a, unsigned char b) {
  if (a >= 'a' && a <= 'z') a = static_cast<unsigned char>(a - 32);
  if (b >= 'a' && b <= 'z') b = static_cast<unsigned char>(b - 32);
  return uint64_t(1) << ((((uint32_t(a) << 8) | b) * 2246822519u) >> 26);
}

TSummary Of(std::string_view s);
// The bits every text that holds s at one of its character boundaries has
// (no first byte): those of s's characters as s is read from its start,
// a lead byte at its very end read as a byte.
TSummary NeedOf(std::string_view s);
inline unsigned char FirstByte(const TSummary& summary) { return static_cast<unsigned char>(summary.Bytes >> kFirstByteShift); }

}  // namespace candidatesummary

class TStringMatch {
 public:
  bool UseRomaji = false;
  bool RomajiOnlyUpper = false;

  // Level of candidate against typed in a match mode: -1 nothing matches, 0 in
  // order with skips, 1 substring, 2 prefix, 3 exact only (other values act as 2).
  int Match(std::string_view candidate, std::string_view typed, int mode);
  // The romaji contribution: -1, 0 or 1.
  int RomajiLevel(std::string_view candidate, std::string_view typed, int mode);

  // Many candidates against one typed text (the candidate list): Prepare once,
  // then MatchPrepared for each candidate, with the results of Match.
  void Prepare(std::string_view typed);
  int MatchPrepared(std::string_view candidate, int mode);
  // The same, with most candidates of a prefix mode that surely score -1
  // answered inline from their first byte: what a build calls for each string.
  int ScorePrepared(std::string_view candidate, int mode);
  // What ScorePrepared may find for up to 64 candidates of these summaries
  // (candidatesummary::Of) as things stand: bit j of Plain is set when a
  // plain match of candidate j may be found, of Romaji when a romaji one
  // may; a candidate with neither surely scores -1.
  struct TMayScore {
    uint64_t Plain = 0, Romaji = 0;
  };
  TMayScore MayScoreMany(const candidatesummary::TSummary* summaries, size_t count, int mode) const;
  // ScorePrepared of candidate j of a MayScoreMany: the byte test that the
  // summary has made is not made again, nor the walks it has ruled out.
  int ScoreSummarized(std::string_view candidate, const candidatesummary::TSummary& summary, int mode,
                      const TMayScore& may, int j) {
    return Score(candidate, mode, &summary, (may.Plain >> j) & 1, (may.Romaji >> j) & 1);
  }

 private:
  void PrepareTyped(std::string_view typed);
  // MatchPrepared; given the candidate's summary, without the byte tests it
  // has made, and the plain or romaji match looked for only where it may be.
  int Score(std::string_view candidate, int mode, const candidatesummary::TSummary* summary = nullptr,
            bool plain = true, bool romaji = true);
  // The typed-character bits of the bytes present in the candidate (and the
  // romaji bit): a quick test ahead of the character walks.
  uint64_t BytesSeen(std::string_view candidate) const;
  // The romaji level after the plain match found nothing; seen is the byte
  // test's result when one was made, summary the candidate's summary when
  // MayScoreMany has let it through.
  int RomajiFallback(std::string_view candidate, std::string_view typed, int mode, const uint64_t* seen,
                     const candidatesummary::TSummary* summary);
  void NoteRomajiCache();
  int FindTyped(std::string_view candidate) const;  // char-boundary byte offset, -1 if absent
  bool WalkTyped(std::string_view candidate, int mode, int& skips) const;

  // The typed text, upper-cased into characters once for all the candidates of
  // a build, and for each byte value the typed characters it may belong to
  // (two bits per character: its bytes, in either case).
  std::string typed_;
  std::vector<uint16_t> typedChars_;
  // The bytes that may begin the first typed character (a double-byte letter
  // folds within its lead byte).
  bool firstBytes_[256] = {};
  uint64_t byteBits_[256] = {};
  uint64_t allBits_ = 0;
  // The summary bits every plain match needs, and for each clause of the
  // romaji matcher's lists the bits of each of its candidates (valid with
  // romajiNoted_): a romaji match holds a candidate of every clause.
  uint64_t needSummary_ = 0;
  uint64_t needPairs_ = 0;  // the pairs of the typed text: a match other than in mode 0 holds them
  struct TRomajiNeed {
    candidatesummary::TSummary Bits;
    bool Never;  // an empty candidate: never found
    bool HeldBy(const candidatesummary::TSummary& s) const {
      return !Never & ((s.Bytes & Bits.Bytes) == Bits.Bytes) & ((s.Chars & Bits.Chars) == Bits.Chars);
    }
  };
  struct TClauseNeed {
    // A bit of each candidate's: one of its first character's, or its first
    // byte's; a keyword with none of them holds no candidate of the clause.
    uint64_t AnyChars = 0, AnyBytes = 0;
    std::vector<TRomajiNeed> Candidates;
    bool MayBeHeldBy(const candidatesummary::TSummary& s) const { return ((s.Chars & AnyChars) | (s.Bytes & AnyBytes)) != 0; }
  };
  std::vector<TClauseNeed> romajiNeeds_;
  // Whether a summary that passed every clause's quick test may hold a
  // romaji match on the noted lists.
  bool RomajiMayBeHeldBy(const candidatesummary::TSummary& summary, int mode, const TRomajiMatch& rm) const;
  // The top bit marks the bytes that begin a candidate of the romaji matcher's
  // first clause, valid while its cache has the generation noted here.
  // The bit below it marks their second bytes (and one-byte candidates): a
  // candidate found needs both.
  static constexpr uint64_t kRomajiBit = uint64_t(1) << 63;
  static constexpr uint64_t kRomajiSecondBit = uint64_t(1) << 62;
  static constexpr uint64_t kRomajiBits = kRomajiBit | kRomajiSecondBit;
  bool romajiNoted_ = false;
  uint64_t romajiGeneration_ = 0;
  bool prepared_ = false;
};

// ---- inline

inline int TStringMatch::ScorePrepared(std::string_view candidate, int mode) {
  if (!typed_.empty()) {
    if (mode > 1) {
      // A prefix mode (all but -1, 0 and 1): a candidate that does not begin
      // with the first typed character is neither equal nor a prefix match;
      // only the romaji level is left.
      if (!candidate.empty() && firstBytes_[static_cast<unsigned char>(candidate[0])]) return MatchPrepared(candidate, mode);
      if (!UseRomaji) return -1;
      // With the matcher's lists noted for this text, a minimum level of 3 or
      // more accepts nothing there, and one of 2 only a keyword that begins
      // with a candidate of the first clause.
      if (romajiNoted_) {
        const TRomajiMatch* rm = RomajiMatcherIfCreated();
        if (rm && rm->Generation() == romajiGeneration_ && (mode >= 3 || !rm->MayBeginWithFirstClause(candidate)))
          return -1;
      }
    } else if (mode >= 0) {
      // Modes 0 and 1: a candidate that lacks a byte of a typed character
      // holds no plain match (nor is it equal), and one that lacks the bytes
      // of the first romaji clause no romaji match either.
      const uint64_t seen = BytesSeen(candidate);
      if ((seen & allBits_) != allBits_) {
        if (!UseRomaji) return -1;
        if (romajiNoted_ && (seen & kRomajiBits) != kRomajiBits) {
          const TRomajiMatch* rm = RomajiMatcherIfCreated();
          if (rm && rm->Generation() == romajiGeneration_) return -1;
        }
      }
    }
  }
  return MatchPrepared(candidate, mode);
}

inline bool TStringMatch::RomajiMayBeHeldBy(const candidatesummary::TSummary& summary, int mode,
                                            const TRomajiMatch& rm) const {
  // Romaji levels reach 2 at most; a candidate found holds a candidate of
  // every clause, and from mode 2 on stands at the front.
  if (mode >= 3) return false;
  if (mode == 2 && !rm.BeginsFirstClause(candidatesummary::FirstByte(summary))) return false;
  for (const TClauseNeed& clause : romajiNeeds_) {
    bool held = false;
    for (const TRomajiNeed& need : clause.Candidates)
      if (need.HeldBy(summary)) { held = true; break; }
    if (!held) return false;
  }
  return true;
}

inline uint64_t TStringMatch::BytesSeen(std::string_view s) const {
  // Whole words, the last one overlapping the one before: a byte seen twice
  // changes nothing, and no loop over a ragged end is needed.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  const uint64_t* t = byteBits_;
  auto word8 = [t](const unsigned char* q) {
    uint64_t w;
    std::memcpy(&w, q, 8);
    return (t[w & 0xFF] | t[(w >> 8) & 0xFF] | t[(w >> 16) & 0xFF] | t[(w >> 24) & 0xFF]) |
           (t[(w >> 32) & 0xFF] | t[(w >> 40) & 0xFF] | t[(w >> 48) & 0xFF] | t[w >> 56]);
  };
  auto word4 = [t](const unsigned char* q) {
    uint32_t w;
    std::memcpy(&w, q, 4);
    return t[w & 0xFF] | t[(w >> 8) & 0xFF] | t[(w >> 16) & 0xFF] | t[w >> 24];
  };
  if (n >= 8) {
    uint64_t seen = word8(p + n - 8);
    for (size_t i = 0; i + 8 < n; i += 8) seen |= word8(p + i);
    return seen;
  }
  if (n >= 4) return word4(p) | word4(p + n - 4);
  uint64_t seen = 0;
  for (size_t i = 0; i < n; ++i) seen |= t[p[i]];
  return seen;
}

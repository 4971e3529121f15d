/*
 * Tests the three-way merge of keyword group files. A group as this program holds it is read from
 * a base text and then edited, and it is merged onto the text another program saved, with the base
 * as common ancestor. TFiles serves each group path's base and current text to MergeGroup, and
 * Merged ties MergeGroup to BuildText. Lower-level cases check MergeLines on item data and
 * MergeIdList on identifier lists. The last test checks that ReadGroup leaves items unparsed and
 * that FollowText moves them onto a newer text.
 */
#include "core/keywords/KeyWordMerge.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Builds a TStringList from CRLF text; the lower-level tests feed item data and identifier lists
// through it.
TStringList Lines(const char* text) {
  TStringList l;
  l.SetText(text);
  return l;
}

// Group files of a test: each group's base and its file now, as text.
class TFiles : public kwmerge::TGroupFiles {
 public:
  // Keyed by group path, with "" as the top group; a path absent from a map makes Base or Now
  // return null.
  std::map<std::string, std::string> BaseText, NowText;
  const kwfile::TGroupText* Base(const std::string& path) override { return Parse(BaseText, bases_, path); }
  // A group with no base text counts as zero items.
  int BaseCount(const std::string& path) override {
    const kwfile::TGroupText* base = Base(path);
    return base ? base->Count() : 0;
  }
  const kwfile::TGroupText* Now(const std::string& path) override { return Parse(NowText, nows_, path); }
  // True only when both texts exist and are equal, so a group missing on either side never counts
  // as unchanged.
  bool NowIsBase(const std::string& path) override {
    return BaseText.count(path) && NowText.count(path) && BaseText[path] == NowText[path];
  }

 private:
  // Parses a path's text on its first request and caches it in lists, so later calls return the
  // same pointer; the moved-item test relies on that identity.
  static const kwfile::TGroupText* Parse(const std::map<std::string, std::string>& texts,
                                         std::map<std::string, std::unique_ptr<kwfile::TGroupText>>& lists,
                                         const std::string& path) {
    auto text = texts.find(path);
    if (text == texts.end()) return nullptr;
    // operator[] makes an empty slot for a new path, which the next line fills.
    auto& list = lists[path];
    if (!list) list = std::make_unique<kwfile::TGroupText>(text->second);
    return list.get();
  }
  std::map<std::string, std::unique_ptr<kwfile::TGroupText>> bases_, nows_;
};

// A group as this program read it: every item knows where it came from.
TKeyWordGroupList Read(const std::string& text, const std::string& group = "") {
  TKeyWordGroupList list;
  // The text is shared, so each item can keep pointing at it as its origin after this function
  // returns.
  kwmerge::ReadGroup(std::make_shared<const kwfile::TGroupText>(text), group, list);
  return list;
}

// The current text is parsed here apart from files, and the empty path names the top group.
std::string Merged(const TKeyWordGroupList& mine, const std::string& now, TFiles& files) {
  const kwfile::TGroupText nowText(now);
  return kwmerge::BuildText(kwmerge::MergeGroup(mine, std::string(), nowText, files), mine);
}

using TEdit = std::function<void(TKeyWordGroupList&)>;
// Inserts at index 0 with one data line, which is why "x" leads in the added-on-both-sides case.
TEdit Add(const char* name, const char* line = "Type=0") {
  return [=](TKeyWordGroupList& l) { l.Insert(0, name, std::make_unique<TStringIni>())->Lines.Add(line); };
}
// Each edit looks its item up by name only when it runs, so a later edit in a case sees the list
// as earlier ones left it.
TEdit Remove(const char* name) {
  return [=](TKeyWordGroupList& l) { l.Extract(l.IndexOf(name)); };
}
TEdit Rename(const char* from, const char* to) {
  return [=](TKeyWordGroupList& l) { l.Items[static_cast<size_t>(l.IndexOf(from))].Name = to; };
}
TEdit Set(const char* name, const char* key, const char* value) {
  return [=](TKeyWordGroupList& l) { l.Items[static_cast<size_t>(l.IndexOf(name))].Data->WriteString(key, value); };
}
// Moves from the item's current index; in the sorting case d to 0, c to 1, b to 2 and a to 3 turn
// a b c d into d c b a.
TEdit MoveTo(const char* name, int to) {
  return [=](TKeyWordGroupList& l) { l.Move(l.IndexOf(name), to); };
}

// The common base for all merge cases: four items, each one tab-separated line ending in CRLF.
constexpr char kBase[] = "a\tType=0\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\n";

// What this program changed goes onto the file as another program left it,
// item by item; the other's changes stay.
TEST(KeyWordMerge, ThisProgramsChangesGoOntoTheOthers) {
  const struct {
    const char* name;
    const char* now;  // the file after the other program's save
    std::vector<TEdit> mine;
    const char* merged;
  } cases[] = {
      {"nothing changed here: the file as it is", "d\tType=0\r\na\tType=0\r\nx\tType=0\r\n", {},
       "d\tType=0\r\na\tType=0\r\nx\tType=0\r\n"},
      {"added on both sides, each first in its turn", "y\tType=0\r\na\tType=0\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\n",
       {Add("x")}, "x\tType=0\r\ny\tType=0\r\na\tType=0\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\n"},
      {"removed here, another edited there", "a\tType=0\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\tC=1\r\n",
       {Remove("b")}, "a\tType=0\r\nc\tType=0\r\nd\tType=0\tC=1\r\n"},
      {"removed here, edited there: it stays removed", "a\tType=0\r\nb\tType=0\tC=1\r\nc\tType=0\r\nd\tType=0\r\n",
       {Remove("b")}, "a\tType=0\r\nc\tType=0\r\nd\tType=0\r\n"},
      {"edited here, removed there: it stays removed", "a\tType=0\r\nc\tType=0\r\nd\tType=0\r\n",
       {Set("b", "C", "1")}, "a\tType=0\r\nc\tType=0\r\nd\tType=0\r\n"},
      {"renamed here, edited there", "a\tType=0\r\nb\tType=0\r\nc\tType=0\tC=1\r\nd\tType=0\r\n", {Rename("c", "c2")},
       "a\tType=0\r\nb\tType=0\r\nc2\tType=0\tC=1\r\nd\tType=0\r\n"},
      {"renamed on both sides: the file's name stays", "a\tType=0\r\nb\tType=0\r\ncT\tType=0\r\nd\tType=0\r\n",
       {Rename("c", "cM")}, "a\tType=0\r\nb\tType=0\r\ncT\tType=0\r\nd\tType=0\r\n"},
      {"edited on both sides, other keys", "a\tType=0\tP=t\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\n",
       {Set("a", "C", "m")}, "a\tType=0\tC=m\tP=t\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\n"},
      {"edited on both sides, one key: this save's", "a\tType=0\tC=t\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\n",
       {Set("a", "C", "m")}, "a\tType=0\tC=m\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\n"},
      {"priorities learned there stay where nothing moved here", "d\tType=0\r\na\tType=0\r\nb\tType=0\r\nc\tType=0\r\n",
       {Set("a", "C", "m")}, "d\tType=0\r\na\tType=0\tC=m\r\nb\tType=0\r\nc\tType=0\r\n"},
      {"moved on both sides: each move stands", "b\tType=0\r\nc\tType=0\r\nd\tType=0\r\na\tType=0\r\n",
       {MoveTo("d", 2)}, "b\tType=0\r\nd\tType=0\r\nc\tType=0\r\na\tType=0\r\n"},
      {"sorted here, added there: the new one after the sorted", "a\tType=0\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\nz\tType=0\r\n",
       {MoveTo("d", 0), MoveTo("c", 1), MoveTo("b", 2), MoveTo("a", 3)},
       "d\tType=0\r\nc\tType=0\r\nb\tType=0\r\na\tType=0\r\nz\tType=0\r\n"},
      {"a name taken on both sides is one item, this save's", "Y\tType=0\tC=t\r\na\tType=0\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\n",
       {Add("y", "Type=2")}, "y\tType=2\r\na\tType=0\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\n"},
  };
  // Each case gets fresh files: base and now texts for group "", and mine read from the same base
  // and then edited.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TFiles files;
    files.BaseText[""] = kBase;
    files.NowText[""] = c.now;
    // mine starts from kBase, not from now, so only the edits count as this program's changes.
    TKeyWordGroupList mine = Read(kBase);
    for (const TEdit& edit : c.mine) edit(mine);
    EXPECT_EQ(Merged(mine, c.now, files), c.merged);
  }
}

// An item moved in from another group takes its data from there, with the
// other program's edit; one that the other program removed there stays gone.
TEST(KeyWordMerge, AnItemMovedInTakesItsDataFromItsGroupsFile) {
  TFiles files;
  files.BaseText[""] = kBase;
  files.NowText[""] = kBase;
  // Group g's base holds x and y; its current text dropped y and edited x.
  files.BaseText["g"] = "x\tType=0\r\ny\tType=0\r\n";
  files.NowText["g"] = "x\tType=0\tC=there\r\n";
  TKeyWordGroupList mine = Read(kBase);
  TKeyWordGroupList g = Read(files.BaseText["g"], "g");
  // y is inserted first and x then goes before it; y must vanish from the result because the other
  // program removed it from g.
  for (const char* name : {"y", "x"}) {
    TKeyWordEntry moved = g.ExtractEntry(g.IndexOf(name));
    moved.Data->WriteString("P", "here");
    mine.InsertEntry(0, std::move(moved));
  }
  const kwfile::TGroupText now(kBase);
  const auto merged = kwmerge::MergeGroup(mine, std::string(), now, files);
  EXPECT_EQ(kwmerge::BuildText(merged, mine),
            "x\tType=0\tP=here\tC=there\r\na\tType=0\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\n");
  // The merged item's text is g's cached current text, found through TFiles' pointer identity.
  EXPECT_EQ(merged[0].Text, files.Now("g")) << "it stands where it came from";
}

TEST(KeyWordMerge, ItemDataKeyByKey) {
  const struct {
    const char* name;
    const char* theirs;
    const char* base;
    const char* mine;
    const char* merged;
  } cases[] = {
      {"only mine changed", "T=0\r\nC=a\r\n", "T=0\r\nC=a\r\n", "T=0\r\nC=b\r\n", "T=0\r\nC=b\r\n"},
      {"only theirs changed", "T=0\r\nC=x\r\n", "T=0\r\nC=a\r\n", "T=0\r\nC=a\r\n", "T=0\r\nC=x\r\n"},
      {"a key mine removed goes, theirs stays", "T=0\r\nC=a\r\nH=3\r\n", "T=0\r\nC=a\r\n", "T=0\r\n", "T=0\r\nH=3\r\n"},
      {"a key set on both: mine", "T=0\r\nC=x\r\n", "T=0\r\n", "T=0\r\nC=m\r\n", "T=0\r\nC=m\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // MergeLines takes theirs, base, mine in that order; a key changed on both sides takes mine.
    EXPECT_EQ(kwmerge::MergeLines(Lines(c.theirs), Lines(c.base), Lines(c.mine)).GetText(), c.merged);
  }
}

TEST(KeyWordMerge, IdListEntryByEntry) {
  const struct {
    const char* name;
    const char* theirs;
    int theirsLast;
    const char* base;
    const char* mine;
    int mineLast;
    const char* merged;
    int last;
  } cases[] = {
      {"another's new identifier stays beside a rename here", "0=a\r\n1=b\r\n2=x\r\n", 2, "0=a\r\n1=b\r\n",
       "0=a\r\n1=b2\r\n", 1, "0=a\r\n1=b2\r\n2=x\r\n", 2},
      {"removed here", "0=a\r\n1=b\r\n", 1, "0=a\r\n1=b\r\n", "1=b\r\n", 1, "1=b\r\n", 1},
      {"removed there, renamed here: it stays gone", "0=a\r\n", 1, "0=a\r\n1=b\r\n", "0=a\r\n1=b2\r\n", 1, "0=a\r\n", 1},
      {"made here without the file: it goes in", "0=a\r\n", 0, "0=a\r\n", "0=a\r\n5=n\r\n", 5, "0=a\r\n5=n\r\n", 5},
      {"the last identifier is never lowered", "0=a\r\n", 7, "0=a\r\n", "0=a\r\n", 3, "0=a\r\n", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at -1 so a call that never writes last fails the check.
    int last = -1;
    // In every case the expected last is the larger of the two sides' values, e.g. 7 and 3 give 7,
    // 0 and 5 give 5.
    EXPECT_EQ(kwmerge::MergeIdList(Lines(c.theirs), Lines(c.base), Lines(c.mine), c.theirsLast, c.mineLast, last)
                  .GetText(),
              c.merged);
    EXPECT_EQ(last, c.last);
  }
}

}  // namespace

// A large group costs its lines until its items are used: an item read from
// a file is parsed at its first use, and looks at its type or fingerprint
// leave it a line. After the file is read or written again, items whose
// lines read the same there follow them, so the older text can go.
TEST(ReadGroup, ItemsStayLinesUntilUsedAndFollowTheirLinesIntoTheNextText) {
  auto first = std::make_shared<const kwfile::TGroupText>(
      std::string("a\tType=5\tCommand=x\r\nb\tType=0\t\"Comment=two words\"\r\nc\tType=0\r\n"));
  // Watches the first text without keeping it alive, so the test can see when nothing holds it.
  std::weak_ptr<const kwfile::TGroupText> firstLeft = first;
  TKeyWordGroupList list;
  kwmerge::ReadGroup(first, "g", list);
  // From here only the items keep the first text alive.
  first.reset();
  ASSERT_EQ(list.Count(), 3);
  // Type and Hash answer from the line without parsing, as the Parsed check below confirms.
  EXPECT_EQ(list.Items[0].Data.Type(), 5);
  // The quoted field loses its quotes in the hashed data lines.
  EXPECT_EQ(list.Items[1].Data.Hash(), kwfile::DataHash(Lines("Type=0\r\nComment=two words")));
  EXPECT_EQ(list.Items[1].Origin->Data, list.Items[1].Data.Hash());
  for (const TKeyWordEntry& e : list.Items) EXPECT_FALSE(e.Data.Parsed()) << e.Name;

  // The first use parses it for good; the data stays where it is as the entry moves.
  TStringIni* a = list.Items[0].Data.get();
  // The first read parses a for good.
  EXPECT_EQ(a->ReadString("Command", ""), "x");
  // Moves a to the end; its parsed data object goes with it unchanged.
  list.InsertEntry(3, list.ExtractEntry(0));
  EXPECT_EQ(list.Items[2].Data.get(), a);

  // b reads the same in the next text and follows it; c does not and keeps
  // the first text (and its own data) until it is used.
  auto next = std::make_shared<const kwfile::TGroupText>(
      std::string("b\tType=0\t\"Comment=two words\"\r\nc\tType=9\r\na\tType=5\tCommand=x\r\n"));
  // b's lines match in the next text, so it follows; c reads Type=9 there and stays on the first
  // text, which therefore is still alive.
  kwmerge::FollowText(list, next);
  EXPECT_FALSE(firstLeft.expired());
  // After the move Items[1] is c; its Type comes from the first text (0, not 9), and this use
  // parses it, freeing the first text.
  EXPECT_EQ(list.Items[1].Data.Type(), 0);
  EXPECT_EQ(list.Items[1].Data->Lines.Count(), 1);
  EXPECT_TRUE(firstLeft.expired()) << "b followed, c was parsed: nothing holds the first text";
  // b, now Items[0], reads its comment from the next text.
  EXPECT_EQ(list.Items[0].Data->ReadString("Comment", ""), "two words");
}

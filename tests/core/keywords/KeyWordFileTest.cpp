#include "core/keywords/KeyWordFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>

#include "core/text/Sjis.h"
#include "core/text/StringIni.h"

namespace {

using V = std::vector<std::string>;

TEST(KeyWordFileNames, GroupPathMapsToFileAndBack) {
  struct Case { const char* path; const char* file; };
  const Case cases[] = {
      {"", "%.vane"},
      {"Tools", "%Tools.vane"},
      {"a/b", "%a%b.vane"},
      {"ソフト/表", "%ソフト%表.vane"},  // trail bytes 0x5C stay inside their characters
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kwfile::GroupFileName("C:\\u\\Items\\", c.path), std::string("C:\\u\\Items\\") + c.file) << c.path;
    if (*c.path) {
      EXPECT_EQ(kwfile::GroupPathFromFileName(c.file), c.path) << c.file;
    }
  }
  for (const char* notGroup : {"%.vane", "%a%.vane", "a.vane", "%a.txt", "IDList.txt"})
    EXPECT_EQ(kwfile::GroupPathFromFileName(notGroup), "") << notGroup;
}

TEST(KeyWordFileLines, SplitItemLine) {
  struct Case { const char* name; std::string line; V fields; };
  const Case cases[] = {
      {"plain", "ftp\tType=0\tCommand=<3>\\\\ftp.exe\tUseKeyword=3", {"ftp", "Type=0", "Command=<3>\\\\ftp.exe", "UseKeyword=3"}},
      {"blanks and controls separate", "  \t n \t\x01\x1f a=1 \r", {"n", "a=1"}},
      {"runs of TABs give no empty field", "n\t\t\tT=0", {"n", "T=0"}},
      {"empty field only quoted", "n\t\"\"\tT=0", {"n", "", "T=0"}},
      {"doubled quote", "n\t\"C=say \"\"hi\"\"\"", {"n", "C=say \"hi\""}},
      {"quoted TAB and blank", "\"a b\"\t\"x\ty\"", {"a b", "x\ty"}},
      {"unterminated quote runs to the end", "n\t\"abc def", {"n", "abc def"}},
      {"text right after a closing quote", "\"ab\"cd", {"ab", "cd"}},
      {"double-byte text", "ソフト\tCommand=表\\\\x", {"ソフト", "Command=表\\\\x"}},
      {"lone lead byte keeps its TAB", "n\tK=ab\x81\tT=0", {"n", "K=ab\x81", "T=0"}},
      {"lone lead byte before a closing quote", "\"a b\x81\"\tT=0", {"a b\x81", "T=0"}},
      {"NUL kept in a value", std::string("n\tT=0\0\tX=1", 10), {"n", std::string("T=0\0", 4), "X=1"}},
      {"NUL inside a quote", std::string("n\t\"a\0b\"\tX=1", 11), {"n", std::string("a\0b", 3), "X=1"}},
      {"NUL in a name", std::string("a\0b\tT=0", 7), {std::string("a\0b", 3), "T=0"}},
      {"NUL first", std::string("\0n\tT=0", 6), {std::string("\0n", 2), "T=0"}},
      {"only separators", " \t\x02", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(kwfile::SplitItemLine(c.line), c.fields) << c.name;
}

TEST(KeyWordFileLines, QuoteItemField) {
  struct Case { std::string field; std::string written; };
  const Case cases[] = {
      {"Type=0", "Type=0"},
      {"Command=C:\\\\a", "Command=C:\\\\a"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"a\tb", "\"a\tb\""},
      {"x\x01", "\"x\x01\""},
      {"C=say \"hi\"", "\"C=say \"\"hi\"\"\""},
      {"ソ表", "ソ表"},
      {"!", "!"},  // code 33 is the first that needs no quotes
  };
  for (const auto& c : cases) EXPECT_EQ(kwfile::QuoteItemField(c.field), c.written) << c.field;
}

TEST(KeyWordFileLines, EveryFieldReadsBackAsWritten) {
  const V fields = {"name", "", "a b", "\"", "\"\"", "x\ty", "say \"hi\" now", "\x7f\x01\x1f", "ソ\\表", "ab\x81",
                    "\x81", "\"\x81", " lead", "trail ", std::string("a\0b", 3)};
  for (const std::string& f : fields) {
    TStringList data({f, "Type=0"});
    std::string line = kwfile::BuildItemLine(f, data);
    EXPECT_EQ(kwfile::SplitItemLine(line), (V{f, f, "Type=0"})) << line;
  }
}

// The fingerprint of an item's data is kept with its lines; every way of
// changing them (and moving them out) makes it worked out again.
TEST(KeyWordFileLines, DataHashFollowsEveryChange) {
  struct Case { const char* what; void (*change)(TStringList&); };
  const Case cases[] = {
      {"index", [](TStringList& l) { l[0] = "Command=b"; }},
      {"add", [](TStringList& l) { l.Add("Param=x"); }},
      {"add lines", [](TStringList& l) { l.AddStrings(TStringList(V{"Param=x"})); }},
      {"insert", [](TStringList& l) { l.Insert(0, "Param=x"); }},
      {"delete", [](TStringList& l) { l.Delete(1); }},
      {"clear", [](TStringList& l) { l.Clear(); }},
      {"move", [](TStringList& l) { l.Move(0, 1); }},
      {"exchange", [](TStringList& l) { l.Exchange(0, 1); }},
      {"text", [](TStringList& l) { l.SetText("Command=b"); }},
      {"value", [](TStringList& l) { l.SetValue("Comment", "d"); }},
      {"comma text", [](TStringList& l) { l.SetCommaText("a,b"); }},
      {"iterator", [](TStringList& l) { *l.begin() = "Command=b"; }},
      {"vector", [](TStringList& l) { l.Items().back() += "x"; }},
      {"assigned", [](TStringList& l) { l = TStringList(V{"Command=b"}); }},
      {"moved out", [](TStringList& l) { TStringList taken = std::move(l); }},
      {"ini write", [](TStringList& l) {
         TStringIni ini;
         ini.Lines = std::move(l);
         ini.WriteString("Comment", "d");
         l = ini.Lines;
       }},
  };
  for (const auto& c : cases) {
    TStringList lines(V{"Command=a", "Comment=c"});
    kwfile::DataHash(lines);
    c.change(lines);
    EXPECT_EQ(kwfile::DataHash(lines), kwfile::DataHash(TStringList(std::as_const(lines).Items()))) << c.what;
  }
  // A copy holds the same lines and so the same fingerprint.
  TStringList lines(V{"Command=a"});
  const TStringList copy = lines;
  EXPECT_EQ(kwfile::DataHash(copy), kwfile::DataHash(lines));
  EXPECT_NE(kwfile::DataHash(copy), kwfile::DataHash(TStringList(V{"Command=b"})));
}

TEST(KeyWordFileGroups, ParseAnyLineBreakAndDropNameOnlyLines) {
  TKeyWordGroupList list;
  kwfile::ParseGroupText("a\tType=0\r\nonly\r\nb\tType=5\rc\tK=1\tL=2\n\r\n\"\"\tType=3", list);
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Items[0].Name, "a");
  EXPECT_EQ(list.Items[1].Name, "b");
  EXPECT_EQ(list.Items[2].Data->Lines.Items(), (V{"K=1", "L=2"}));
  EXPECT_EQ(list.Items[3].Name, "");
  EXPECT_EQ(list.IndexOf("ONLY"), -1);
  EXPECT_EQ(list.IndexOf("B"), 1);
}

// The line view of a group file (what a save merges on) holds what a read
// gives: the same items, names and data, and finds names as a lookup does.
TEST(KeyWordFileGroups, LineViewHoldsWhatAReadGives) {
  using namespace std::string_literals;
  const std::string texts[] = {
      "a\tType=0\r\nonly\r\nb\tType=5\rc\tK=1\tL=2\n\r\n\"\"\tType=3"s,
      "  \"a b\"\t\"x\ty\"\r\nn\t\"\"\r\nname\t\r\n\"q\"\"\"\tT=0"s,
      "n\tK=ab\x81\tT=0\r\nx\0y\tT=1\r\nz\t\0T=2\r\nソフト\tCommand=表\\\\x"s,
      ""s,
  };
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    TKeyWordGroupList list;
    kwfile::ParseGroupText(t, list);
    const kwfile::TGroupText lines(t);
    ASSERT_EQ(lines.Count(), list.Count());
    for (int i = 0; i < list.Count(); ++i) {
      const TKeyWordEntry& e = list.Items[static_cast<size_t>(i)];
      EXPECT_EQ(lines.Name(i), e.Name);
      EXPECT_EQ(lines.Data(i), e.Data->Lines);
      EXPECT_EQ(lines.Find(sjis::ToLowerAscii(e.Name)), list.IndexOf(e.Name));
    }
  }
}

// A value or the fingerprint read from an item's line without parsing it is
// what the parsed data gives: the name's field is no data, the first field of
// the name counts, case is ignored, quotes and escapes read as a parse reads
// them. The data stays unparsed.
TEST(KeyWordFileGroups, AValueOrFingerprintReadFromTheLineIsTheParsedDatas) {
  using namespace std::string_literals;
  const std::string text =
      "Type=5\tType=0\tComment=x\r\n"         // a name that looks like a value
      "a\ttype=2\tType=5\tIsDir=1\r\n"         // the first of two, any case
      "\"b c\"\t\"Type=3\"\t\"C=x\ty\"\r\n"  // quoted fields
      "d\tTypeX=4\tType\tType=\tN=12\\s\r\n"   // near misses, an empty value, an escape
      "e\tK=ab\x81\tCommandIndex=9\tType=4\r\n"  // a lone lead byte before
      "表\tCommand=表\\x\tType=1\r\n"
      "f\tx\0y\t\"\"\r\n"s;
  const auto lines = std::make_shared<const kwfile::TGroupText>(text);
  ASSERT_EQ(lines->Count(), 7);
  for (int i = 0; i < lines->Count(); ++i) {
    SCOPED_TRACE(lines->Line(i));
    TStringIni parsed;
    parsed.Lines = lines->Data(i);
    const TItemData data(lines, i);
    for (const char* name : {"Type", "type", "TypeX", "IsDir", "CommandIndex", "N", "C", "Comment", "Absent"}) {
      EXPECT_EQ(data.ReadInteger(name, -7), parsed.ReadInteger(name, -7)) << name;
      const std::optional<std::string> stored = kwfile::FindItemValue(lines->Line(i), name);
      EXPECT_EQ(stored.has_value(), parsed.ValueExists(name)) << name;
      if (stored) EXPECT_EQ(TStringIni::UnescapeValue(*stored), parsed.ReadString(name, "")) << name;
    }
    EXPECT_EQ(data.Type(), parsed.ReadInteger("Type", 0));
    EXPECT_EQ(data.Hash(), kwfile::DataHash(parsed.Lines));
    EXPECT_FALSE(data.Parsed());
  }
}

// A text cut on the base it mostly holds (a file another program saved over
// this program's) reads as the text alone does, and names as the base's only
// lines that are the base's, with what decides their cut.
TEST(KeyWordFileGroups, ATextCutOnItsBaseReadsAsItselfAlone) {
  using namespace std::string_literals;
  const std::string base = "a\tT=0\r\n\"q r\"\tT=1\r\nb\tT=2\r\nonly\r\nc\tT=3\r\nd\tT=4\r\n"s;
  const std::string nows[] = {
      base,
      "a\tT=0\r\n\"q r\"\tT=1\r\nb\tT=9\r\nonly\r\nc\tT=3\r\nd\tT=4\r\n"s,  // same size, one line edited
      "a\tT=0\r\n\"q r\"\tT=1\r\nb\tT=2\r\nx\tT=7\r\nonly\r\nc\tT=3\r\nd\tT=4\r\n"s,  // a line added
      "a\tT=0\r\nc\tT=3\r\nd\tT=4\r\n"s,                                           // lines removed
      "z\tT=0\r\n\"q r\"\tT=1\r\nb\tT=2\r\nonly\r\nc\tT=3\r\nd\tT=4\r\n"s,  // the first changed
      "a\tT=0\r\n\"q r\"\tT=1\r\nb\tT=2\r\nonly\r\nc\tT=3\r\nd\tT=5\r\n"s,  // the last changed
      "a\tT=0\r\n\"q r\"\tT=1\r\nb\tT=2\r\nonly\r\nc\tT=3\r\nd\tT=4"s,        // the last break gone
      "a\tT=0\r\r\n\"q r\"\tT=1\r\nb\tT=2\r\nonly\r\nc\tT=3\r\nd\tT=4\r\n"s,  // a break doubled
      "a\tT=0\r\"q r\"\tT=1\r\nb\tT=2\r\nonly\nc\tT=3\r\nd\tT=4\r\n"s,        // other breaks
      "a\tT=0\r\n\"q r\"\tT=1\r\nb\tT=2\r\nonly\tT=6\r\nc\tT=3\r\nd\tT=4\r\n"s,  // a line becomes an item
      "a\tT=0\r\n\"q r\"\tT=1\r\nb\r\nonly\r\nc\tT=3\r\nd\tT=4\r\n"s,           // an item becomes a line
      "a\tT=0\r\nb\tT=2\r\n"s + base,                                                // the base after more
      base.substr(0, 6) + "x" + base.substr(6),                                            // a CR LF split
      ""s,
  };
  const kwfile::TGroupText was(base);
  for (const std::string& now : nows) {
    SCOPED_TRACE(now);
    const kwfile::TGroupText alone(now), cut(now, was);
    ASSERT_EQ(cut.Count(), alone.Count());
    for (int i = 0; i < cut.Count(); ++i) {
      EXPECT_EQ(cut.Line(i), alone.Line(i));
      EXPECT_EQ(cut.Name(i), alone.Name(i));
      EXPECT_EQ(cut.Find(alone.Name(i)), alone.Find(alone.Name(i)));
      const int b = cut.BaseLine(i);
      if (b >= 0) {
        EXPECT_EQ(was.Line(b), cut.Line(i));
      }
    }
  }
  // Where nothing changed, every line is the base's own.
  const kwfile::TGroupText same(base, was);
  for (int i = 0; i < same.Count(); ++i) EXPECT_EQ(same.BaseLine(i), i);
}

TEST(KeyWordFileGroups, BuildWritesEveryItemWithDataInOrder) {
  TKeyWordGroupList list;
  list.Insert(0, "x", std::make_unique<TStringIni>());
  list.Insert(0, "nodata", nullptr);
  auto d = std::make_unique<TStringIni>();
  d->WriteString("Comment", "say \"hi\"");
  d->WriteInteger("Type", 0);
  list.Insert(0, "top", std::move(d));
  EXPECT_EQ(kwfile::BuildGroupText(list), "top\t\"Comment=say\\s\"\"hi\"\"\"\tType=0\r\nx\t\r\n");

  TKeyWordGroupList back;
  kwfile::ParseGroupText(kwfile::BuildGroupText(list), back);
  ASSERT_EQ(back.Count(), 1);  // a line with only the name is dropped on reading
  EXPECT_EQ(back.Items[0].Data->ReadString("Comment", ""), "say \"hi\"");
}

TEST(KeyWordFileGroups, MoveAndExtractKeepDataInPlace) {
  TKeyWordGroupList list;
  TStringIni* a = list.Insert(9, "a", std::make_unique<TStringIni>());  // clamped to the end
  list.Insert(1, "b", std::make_unique<TStringIni>());
  list.Insert(2, "c", std::make_unique<TStringIni>());
  list.Move(0, 5);
  EXPECT_EQ(list.Items[2].Name, "a");
  EXPECT_EQ(list.Items[2].Data.get(), a);
  std::unique_ptr<TStringIni> taken = list.Extract(2);
  EXPECT_EQ(taken.get(), a);
  EXPECT_EQ(list.Count(), 2);
}

TEST(KeyWordFileIdList, Parse) {
  struct Case { const char* name; const char* text; int lastId; V entries; };
  const Case cases[] = {
      {"empty file", "", -1, {}},
      {"count and entries", "5\r\n3=Tools/Net\r\n4=a b\r\n", 5, {"3=Tools/Net", "4=a b"}},
      {"lone LF and CR", "1\n0=a\r1=b", 1, {"0=a", "1=b"}},
      {"count below an entry is raised", "2\r\n7=x\r\n", 7, {"7=x"}},
      {"first line no integer is kept", "0=a\r\n1=b", 1, {"0=a", "1=b"}},
      {"garbage first line", "abc\r\n", -1, {"abc"}},
      {"negative count", "-9\r\n", -1, {}},
      {"empty lines dropped", "3\r\n\r\n2=x\r\n", 3, {"2=x"}},
  };
  for (const auto& c : cases) {
    int lastId = 99;
    TStringList entries({"stale"});
    kwfile::ParseIdListText(c.text, lastId, entries);
    EXPECT_EQ(lastId, c.lastId) << c.name;
    EXPECT_EQ(entries.Items(), c.entries) << c.name;
  }
  EXPECT_EQ(kwfile::BuildIdListText(0, TStringList({"0=a"})), "0\r\n0=a\r\n");
  EXPECT_EQ(kwfile::BuildIdListText(-1, TStringList()), "-1\r\n");
}

TEST(KeyWordFileSplit, SplitKeepEmpty) {
  struct Case { const char* text; char delimiter; V parts; };
  const Case cases[] = {
      {"a b", ' ', {"a", "b"}},
      {"a  b", ' ', {"a", "", "b"}},
      {"", ' ', {""}},
      {"a ", ' ', {"a", ""}},
      {"\"a b\"", ' ', {"\"a", "b\""}},  // no quote grouping
      {"表\\x", '\\', {"表", "x"}},      // the trail byte of 表 is no delimiter
  };
  for (const auto& c : cases) EXPECT_EQ(kwfile::SplitKeepEmpty(c.text, c.delimiter), c.parts) << c.text;
}

}  // namespace

// Keyword resolution (keyword heads, the program path, "!" literals) and the
// substitution of run-time parameters into the run data and the command line.
#include <windows.h>

#include <gtest/gtest.h>

#include "core/keywords/KeyWordX.h"
#include "core/text/StringUtils.h"
#include "tests/core/RunSeams.h"

namespace {

using V = std::vector<std::string>;

std::string SearchPathOf(const char* name) {
  char buf[MAX_PATH];
  DWORD n = SearchPathA(nullptr, name, ".exe", MAX_PATH, buf, nullptr);
  return n ? std::string(buf, n) : std::string();
}

// ---------------------------------------------------------------------------
// Resolution

class Resolve : public RunFixture {};

TEST_F(Resolve, TokensTable) {
  std::string tools = Folder("Tools");
  std::string exe = File("a\\b.exe");
  std::string first = Folder("First");
  Item("qvtools", {{"Command", tools + "\\"}});
  Item("qvfile", {{"Command", exe}});
  Item("qvgrp", {{"RunMode", "1"}}, "", kTypeGroup);
  Item("one", {{"Command", first}}, "qvgrp");
  Item("qvall", {}, "", kTypeGroup);
  Item("one", {{"Command", first}}, "qvall");
  Item("qvempty", {}, "", kTypeGroup);
  SetEnvironmentVariableA("QV_RESOLVE", "C:\\env");

  struct Row {
    const char* name;
    std::string token;
    std::string want;
  } rows[] = {
      {"keyword folder as head", "qvtools\\bin\\x.exe", tools + "\\bin\\x.exe"},
      {"keyword file as head gives its folder", "qvfile\\c.txt", td / "a\\c.txt"},
      {"group standing for its first item", "qvgrp\\x", first + "\\x"},
      {"group running all is no folder", "qvall\\x", "qvall\\x"},
      {"empty group resolves nothing", "qvempty\\x", "qvempty\\x"},
      {"program on the search path", "notepad", SearchPathOf("notepad")},
      {"program head gives its folder", "notepad\\x", sjis::ExcludeTrailingPathDelimiter(
                                                          sjis::ExtractFilePath(SearchPathOf("notepad"))) + "\\x"},
      {"literal", "!notepad", "notepad"},
      {"literal is not expanded", "!%ENV.QV_RESOLVE%", "%ENV.QV_RESOLVE%"},
      {"drive head is no keyword", "C:\\qvtools", "C:\\qvtools"},
      {"names expanded", "%ENV.QV_RESOLVE%\\y", "C:\\env\\y"},
      {"unknown stays", "qv_no_such_thing", "qv_no_such_thing"},
      {"keyword name alone", "qvfile", exe},
  };
  for (const Row& r : rows) EXPECT_EQ(ResolveKeyWordPath(r.token, m), r.want) << r.name;
  EXPECT_TRUE(m.GuardList.Empty());
}

// References that lead back to where they started, of every shape the editor
// lets a person make: each stops at the keyword met again, which stays as
// typed, and the circle is named; a keyword whose command names itself (named
// like its program) is no circle. Icons and folders that lead into a circle
// end too.
TEST_F(Resolve, EveryCircleOfReferencesStopsAtTheGuardAndIsNamed) {
  Put("%.vane",
      "qa\tType=0\tCommand=qb\r\nqb\tType=0\tCommand=qa\r\n"
      "self\tType=0\tCommand=self\r\n"
      "gx\tType=5\tRunMode=1\r\n"
      "g\tType=5\tRunMode=1\r\n"
      "ia\tType=0\tCommand=<1>\r\nib\tType=0\tCommand=<0>\r\n"
      "ha\tType=0\tCommand=hb\\\\x.exe\r\nhb\tType=0\tCommand=ha\\\\y.exe\r\n"
      "icon\tType=0\tCommand=C:\\\\x.exe\tIcon=gx\tDir=qa\r\n"
      "sg\tType=5\tSyncIcon=1\tIcon=C:\\\\own.ico\tIIndex=2\r\n");
  Put("%gx.vane", "inner\tType=5\tRunMode=1\r\n");
  Put("%gx%inner.vane", "back\tType=0\tCommand=gx\r\n");
  Put("%g.vane", "k\tType=0\tCommand=g\r\n");
  // A name only a hand-made file holds: the empty one, whose path is the group's.
  Put("%sg.vane", "\"\"\tType=5\tSyncIcon=1\r\n");
  Put("IDList.txt", "1\r\n0=ia\r\n1=ib\r\n");
  struct Row {
    const char* name;
    const char* path;
    std::string (TKeyWordX::*value)();
    std::string want;
    std::string circle;
  } rows[] = {
      {"two commands", "qa", &TKeyWordX::GetCommand, "qa", "qa → qb → qa"},
      {"the other way round", "qb", &TKeyWordX::GetCommand, "qb", "qb → qa → qb"},
      {"named like its program", "self", &TKeyWordX::GetCommand, "self", ""},
      {"groups standing for their items", "gx", &TKeyWordX::GetCommand, "gx", "gx → gx/inner → gx/inner/back → gx"},
      {"the item inside them", "gx/inner/back", &TKeyWordX::GetCommand, "gx",
       "gx/inner/back → gx → gx/inner → gx/inner/back"},
      {"an item naming its own group", "g/k", &TKeyWordX::GetCommand, "g", "g/k → g → g/k"},
      {"the group of that item", "g", &TKeyWordX::GetCommand, "g", "g → g/k → g"},
      {"identifiers", "ia", &TKeyWordX::GetCommand, "ia", "ia → ib → ia"},
      {"heads of paths", "ha", &TKeyWordX::GetCommand, "hb\\x.exe", "ha → hb → ha"},
      {"an icon naming a circle", "icon", &TKeyWordX::GetIcon, "gx", "gx → gx/inner → gx/inner/back → gx"},
      {"a folder naming a circle", "icon", &TKeyWordX::GetDir, "qa", "qa → qb → qa"},
      {"a group whose first item is itself", "sg", &TKeyWordX::GetIcon, "C:\\own.ico", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    m.TakeCycle();
    std::unique_ptr<TKeyWordX> kw = m.FindKeyWord(r.path);
    ASSERT_TRUE(kw);
    EXPECT_EQ(((*kw).*r.value)(), r.want);
    EXPECT_EQ(m.TakeCycle(), r.circle);
    EXPECT_TRUE(m.GuardList.Empty());
  }
  EXPECT_EQ(m.FindKeyWord("sg")->GetIconIndex(), 2);
}

// A store error while a command resolves leaves the guard list as it was, so
// that the item still resolves once the store reads again.
TEST_F(Resolve, GuardListRestoredWhenResolutionFails) {
  std::string first = Folder("First");
  Item("grp", {{"RunMode", "1"}}, "", kTypeGroup);
  Item("one", {{"Command", first}}, "grp");
  Item("x", {{"Command", "grp\\sub"}});
  m.Save();
  TKeyWordManager fresh(items, td / "Main");
  auto view = fresh.FindKeyWord("x");
  ASSERT_TRUE(view);
  HANDLE h = CreateFileA((items + "\\%grp.vane").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_THROW(view->GetCommand(), EKeyWordStoreError);
  CloseHandle(h);
  EXPECT_TRUE(fresh.GuardList.Empty());
  EXPECT_EQ(view->GetCommand(), first + "\\sub");
}

// ---------------------------------------------------------------------------
// Placeholders

class Params : public RunFixture {
 protected:
  // Runs ProcessParam over a run data holding FParam=fparam (and After=1),
  // with the typed parameters; returns the command line.
  std::string Process(const V& typed, const std::string& fparam, std::string line, const std::string& param = "") {
    auto kw = Item("k", {{"Param", param}});
    kw->ArrayedParam = std::make_unique<TStringList>(typed);
    kw->TypedParams = std::make_unique<TStringList>(typed);
    run = TStringIni();
    run.WriteString("FParam", fparam);
    run.WriteString("After", "1");
    kw->ProcessParam(run, line, "");
    return line;
  }
  std::string FParam() const { return run.ReadString("FParam", ""); }
  TStringIni run;
};

TEST_F(Params, SubstitutionTable) {
  clipboard.text = "CB";
  struct Row {
    const char* name;
    V typed;
    std::string text;  // both the FParam value and the command line
    std::string wantLine;
    std::string wantData;
    std::string param = "";
  } rows[] = {
      {"one parameter", {"a"}, "[%1][%2][%*-1]", "[a][][]", "[a][][]"},
      {"blank inside a parameter", {"a", "b c"}, "%*|%2", "a b c|b c", "a b c|b c"},
      {"after the n-th", {"a", "b c", "d"}, "%*-1", "b c\r\nd\r\n", "b c\r\nd\r\n"},
      {"after the last", {"a", "b"}, "%*-2", "", ""},
      {"percent", {"a"}, "%%1 100%% %", "%1 100% %", "%1 100% %"},
      {"clipboard in any case", {}, "%CLIP%+%clip%", "CB+CB", "CB+CB"},
      {"zero removed", {"a"}, "x%0y", "xy", "xy"},
      {"ten is one and a digit", {"a"}, "%10", "a0", "a0"},
      {"empty parameters skipped", {"", "a"}, "%1", "a", "a"},
      {"double-byte before percent", {"表"}, "ソ%1表", "ソ表表", "ソ表表"},
      {"lone lead byte at the end", {"a"}, "%1\x82", "a\x82", "a\x82"},
      {"typed were the stored ones", {"p", "q"}, "%1", "", "", "p q"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Process(r.typed, r.text, r.text, r.param), r.wantLine) << r.name;
    EXPECT_EQ(FParam(), r.wantData) << r.name;
    EXPECT_EQ(run.ReadString("After", ""), "1") << r.name;
  }
  EXPECT_EQ(clipboard.reads, 1);  // once for the row that asked for it
}

TEST_F(Params, DataTextHoldsValuesEscaped) {
  Process({"a", "b c"}, "%2", "");
  EXPECT_EQ(run.Lines[0], "FParam=b\\sc");
}

// What a value brings in is never substituted again.
TEST_F(Params, ParametersAreSubstitutedOnce) {
  clipboard.text = "CB";
  struct Row {
    const char* name;
    V typed;
    std::string text;
    std::string want;
  } rows[] = {
      {"parameter holding a placeholder", {"%2", "x"}, "%1-%2", "%2-x"},
      {"escaped address", {"a%20b"}, "q=%1", "q=a%20b"},
      {"parameter holding all", {"%*"}, "%1", "%*"},
      {"parameter holding zero", {"%0"}, "%1", "%0"},
      {"parameter holding clip", {"%clip%"}, "%1", "%clip%"},
      {"parameter holding percents", {"%%"}, "%1", "%%"},
      {"clipboard holding a placeholder", {"a"}, "%clip%", "CB"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(Process(r.typed, r.text, r.text), r.want) << r.name;
    EXPECT_EQ(FParam(), r.want) << r.name;
  }
  clipboard.text = "%1";
  EXPECT_EQ(Process({"a"}, "%clip%", "%clip%"), "%1");
  EXPECT_EQ(FParam(), "%1");
}

// A clipboard text with TABs and line breaks stays inside its value.
TEST_F(Params, ClipboardEscapedInTheRunData) {
  clipboard.text = "a\tb\r\nInjected=1\nc d";
  EXPECT_EQ(Process({}, "[%clip%]", "[%clip%]"), "[a\tb\r\nInjected=1\nc d]");
  EXPECT_EQ(run.Lines.Count(), 2);
  EXPECT_FALSE(run.ValueExists("Injected"));
  EXPECT_EQ(FParam(), "[a\tb\r\nInjected=1\r\nc d]");
  EXPECT_EQ(run.ReadString("After", ""), "1");
}

// The entries after the n-th stay on the value's line of the run data.
TEST_F(Params, LineBreaksOfTheRestEscapedInTheRunData) {
  Process({"a", "b", "c"}, "%*-1", "");
  EXPECT_EQ(run.Lines.Count(), 2);
  EXPECT_EQ(run.Lines[0], "FParam=b\\nc\\n");
  EXPECT_EQ(FParam(), "b\r\nc\r\n");
}

TEST_F(Params, ExistsInsertParam) {
  auto kw = Item("k", {});
  for (const char* yes : {"%CLIP%", "x%0", "%*", "a%9b", "%1"}) EXPECT_TRUE(kw->ExistsInsertParam(yes)) << yes;
  for (const char* no : {"", "100%", "%a", "%%", "%clip"}) EXPECT_FALSE(kw->ExistsInsertParam(no)) << no;
}

TEST_F(Params, GroupMarkersBecomeTheGroupsCommandsLastFirst) {
  Item("G", {}, "", kTypeGroup);
  for (const char* n : {"C", "B", "A"}) Item(n, {{"Command", std::string("C:\\") + n + ".exe"}}, "G");
  Item("H", {}, "", kTypeGroup);
  Item("inner", {{"Command", "C:\\inner.exe"}}, "H");
  Item("toH", {{"Command", "H"}}, "G");  // a command that names a group is its marker
  auto kw = Item("k", {});
  kw->ArrayedParam = std::make_unique<TStringList>(V{"x", "\x08G", "\x08nothing", "y"});
  kw->TypedParams = std::make_unique<TStringList>();
  TStringIni d;
  std::string line;
  kw->ProcessParam(d, line, "");
  EXPECT_EQ(kw->ArrayedParam->Items(), (V{"x", "C:\\C.exe", "C:\\B.exe", "C:\\A.exe", "C:\\inner.exe", "\x08nothing", "y"}));
}

// A group whose item leads back to it is expanded once, and the same group
// given twice is expanded twice.
TEST_F(Params, GroupMarkerCycleEnds) {
  Item("G", {}, "", kTypeGroup);
  Item("back", {{"Command", "G"}}, "G");
  Item("a", {{"Command", "C:\\a.exe"}}, "G");
  auto kw = Item("k", {});
  kw->ArrayedParam = std::make_unique<TStringList>(V{"\x08G", "\x08g"});
  kw->TypedParams = std::make_unique<TStringList>();
  TStringIni d;
  std::string line;
  kw->ProcessParam(d, line, "");
  EXPECT_EQ(kw->ArrayedParam->Items(), (V{"C:\\a.exe", "C:\\a.exe"}));
}

// Expands what it takes for a name of its own, as the launcher's box expands
// %NAME% names (%clip% among them), and splits at blanks.
class TExpandingParser : public IKeywordParser {
 public:
  TKeyWordX* ParseByKeyword(TKeyWordX* item, const std::string& text, bool) override {
    if (!item->ArrayedParam) item->ArrayedParam = std::make_unique<TStringList>();
    const TStringList tokens = SplitStringEx(text, " ", '"', true);
    for (std::string token : tokens) {
      token = sjis::ReplaceAll(token, "%clip%", "(parser's clipboard)", true);
      token = sjis::ReplaceAll(token, "%%", "%");
      item->ArrayedParam->Add(token);
    }
    return item;
  }
};

// The clipboard's text arrives as it stands, one parameter, whatever it holds;
// typed parameters and stored text around the placeholders keep their places.
TEST_F(Params, ClipboardTextIsOneParameterAsItStands) {
  struct Row {
    const char* name;
    std::string clip;
    std::string param;
    V typed;
    V want;
  } rows[] = {
      {"a word", "simple", "%clip%", {}, {"simple"}},
      {"typed words go where placeholders say", "simple", "%clip%", {"x"}, {"simple"}},
      {"blanks", "two words", "%clip%", {}, {"\"two words\""}},
      {"Japanese", "日本語 の 文", "%clip%", {}, {"\"日本語 の 文\""}},
      {"placeholders in the clipboard", "%1 %* %% %clip%", "%clip%", {"a"}, {"\"%1 %* %% %clip%\""}},
      {"a TAB stays inside", "a\tb", "%clip%", {}, {"\"a\tb\""}},
      {"quoted already", "\"c d\"", "%clip%", {}, {"\"c d\""}},
      {"among stored words", "c d", "-f %clip% %1 100%%", {"t u"}, {"-f", "\"c d\"", "t u", "100%"}},
      {"literal placeholder", "x", "%%1 %1", {"a"}, {"%1", "a"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    clipboard.text = r.clip;
    TExpandingParser parser;
    auto kw = Item("k", {{"Command", "C:\\tool.exe"}, {"Param", r.param}});
    kw->Parser = &parser;
    Run(*kw, r.typed);
    ASSERT_EQ(shell.starts.size(), 1u);
    EXPECT_EQ(kw->ArrayedParam->Items(), r.want);
    shell.starts.clear();
  }
}

TEST_F(Params, ParserSplitsTheStoredParameters) {
  TSplitParser parser;
  auto kw = Item("k", {{"Param", "-n %1"}});
  kw->Parser = &parser;
  kw->ArrayedParam = std::make_unique<TStringList>(V{"foo bar"});
  kw->TypedParams = std::make_unique<TStringList>(V{"foo bar"});
  TStringIni d;
  d.WriteString("FParam", kw->GetParam());
  std::string line = "tool";
  kw->ProcessParam(d, line, "");
  ASSERT_EQ(parser.calls.size(), 1u);
  // The placeholder waits out the parse behind a marker of its own.
  EXPECT_EQ(parser.calls[0].text.rfind("-n ", 0), 0u);
  EXPECT_EQ(parser.calls[0].text.find('%'), std::string::npos);
  EXPECT_TRUE(parser.calls[0].paramMode);
  EXPECT_EQ(kw->ArrayedParam->Items(), (V{"-n", "foo bar"}));
  EXPECT_EQ(d.ReadString("FParam", ""), "-n\tfoo bar");
}

TEST_F(Params, ExtraTextParsedWhenTheStoredOnesHoldNoPlaceholder) {
  TSplitParser parser;
  auto kw = Item("k", {});
  kw->Parser = &parser;
  kw->ArrayedParam = std::make_unique<TStringList>(V{"typed"});
  kw->TypedParams = std::make_unique<TStringList>(V{"typed"});
  TStringIni d;
  d.WriteString("FParam", "plain");
  std::string line;
  kw->ProcessParam(d, line, "x \"y z\"");
  ASSERT_EQ(parser.calls.size(), 1u);
  EXPECT_EQ(parser.calls[0].text, "x \"y z\"");
  EXPECT_EQ(kw->ArrayedParam->Items(), (V{"x", "y z", "typed"}));
}

TEST_F(Params, NothingWithoutTypedParameters) {
  auto kw = Item("k", {});
  TStringIni d;
  d.WriteString("FParam", "%1");
  std::string line = "%1";
  kw->ProcessParam(d, line, "");
  EXPECT_EQ(line, "%1");
  EXPECT_EQ(d.ReadString("FParam", ""), "%1");
}

}  // namespace

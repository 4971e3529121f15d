/*
 * Tests TStringIni, a name=value store kept in its Lines list. WriteString escapes blanks, tabs,
 * line breaks and backslashes so each value stays on one line, and ReadString undoes the escapes
 * and looks names up without regard to case. The tests also cover deleting a key by writing an
 * empty value, the first of several same-named lines winning, typed reads, empty reads while the
 * app is terminating, escaping a whole text, and saving and loading files. Each test builds its
 * own store; the terminating flag is process-wide, so its test sets it back.
 */
#include "core/text/StringIni.h"

#include <gtest/gtest.h>

#include "core/system/AppFlags.h"
#include "core/files/FileIO.h"
#include "tests/support/TempDir.h"

namespace {

using V = std::vector<std::string>;

// Each case checks both the single stored line WriteString makes and the value ReadString gives
// back.
TEST(StringIniEscaping, WriteEscapesAndReadUndoes) {
  struct Case { const char* name; std::string value; std::string stored; };
  const Case cases[] = {
      {"blank", "a b", "a\\sb"},
      {"crlf", "x\r\ny", "x\\ny"},
      {"tab", "a\tb", "a\\tb"},
      {"backslash before n", "x\\ny", "x\\\\ny"},
      {"windows path", "C:\\Windows", "C:\\\\Windows"},
      {"lone lf", "a\nb", "a\\nb"},
      {"lone cr", "a\rb", "a\\nb"},
      {"so trail byte", "ソ n", "ソ\\sn"},
  };
  for (const auto& c : cases) {
    TStringIni ini;
    ini.WriteString("K", c.value);
    ASSERT_EQ(ini.Lines.Count(), 1) << c.name;
    EXPECT_EQ(ini.Lines[0], "K=" + c.stored) << c.name;
    std::string expectBack = c.value;
    // A lone CR or lone LF is stored as the same \n escape as CRLF, so those cases read back as
    // CRLF.
    if (std::string(c.name).rfind("lone", 0) == 0) expectBack = "a\r\nb";
    // The lowercase "k" finds the line written as "K".
    EXPECT_EQ(ini.ReadString("k", "d"), expectBack) << c.name;
  }
}

// SetText puts the lines in unescaped, so these cases show how ReadString treats hand-written
// text; escape letters are matched in either case.
TEST(StringIniEscaping, ReadOfHandWrittenValues) {
  struct Case { const char* line; const char* value; };
  const Case cases[] = {
      {"K=C:\\Windows", "C:\\Windows"},  // backslash that starts no escape stays
      {"K=C:\\temp", "C:\temp"},         // \t is taken as an escape
      {"K=a\\Nb\\Sc\\Td", "a\r\nb c\td"},
      {"K=\x14x", "\x14x"},               // without a backslash 0x14 is kept
      {"K=\x14\\x", "\\\\x"},             // with one it reads back as a backslash
  };
  for (const auto& c : cases) {
    TStringIni ini;
    ini.Lines.SetText(c.line);
    EXPECT_EQ(ini.ReadString("K", ""), c.value) << c.line;
  }
}

// Both breaks become escapes, so "B=evil" never becomes a line of its own, not even after a
// GetText and SetText round trip.
TEST(StringIniValues, ValueNeverSplitsItsLineOrInjectsAKey) {
  TStringIni ini;
  ini.WriteString("A", "1\nB=evil\r");
  EXPECT_EQ(ini.Lines.Count(), 1);
  EXPECT_FALSE(ini.ValueExists("B"));
  TStringIni back;
  back.Lines.SetText(ini.Lines.GetText());
  EXPECT_EQ(back.Lines.Count(), 1);
  EXPECT_EQ(back.ReadString("A", ""), "1\r\nB=evil\r\n");
}

// A key that is present with an empty value reads as "" rather than the default, while ReadInteger
// falls back because "" does not parse; writing "" removes the line.
TEST(StringIniValues, EmptyWriteDeletesAndEmptyReadIsNotDefault) {
  TStringIni ini;
  ini.Lines.SetText("Mode=\r\nX=1\r\n");
  EXPECT_EQ(ini.ReadString("Mode", "def"), "");
  EXPECT_EQ(ini.ReadInteger("Mode", 3), 3);
  ini.WriteString("X", "");
  EXPECT_FALSE(ini.ValueExists("X"));
  EXPECT_EQ(ini.ReadString("X", "def"), "def");
}

// Reads and writes use the first line whose name matches in any case; WriteInteger rewrites that
// line with the name as passed, and a line without '=' has a name but no value.
TEST(StringIniValues, FirstLineOfANameWins) {
  TStringIni ini;
  ini.Lines.SetText("A=1\r\na=2\r\nnoequals\r\n");
  EXPECT_EQ(ini.ReadString("A", ""), "1");
  ini.WriteInteger("a", 5);
  EXPECT_EQ(ini.Lines.Items(), (V{"a=5", "a=2", "noequals"}));
  EXPECT_TRUE(ini.DeleteKey("A"));
  EXPECT_EQ(ini.ReadString("A", ""), "2");
  EXPECT_FALSE(ini.ValueExists("noequals"));
  EXPECT_EQ(ini.GetName(1), "noequals");
  EXPECT_EQ(ini.GetName(9), "");
  ini.WriteString("New", "v");
  EXPECT_EQ(ini.Lines[ini.Lines.Count() - 1], "New=v");
}

// Any integer other than 0 reads as true; text that is not an integer, "true" included, gives the
// default.
TEST(StringIniValues, TypedReads) {
  struct Case { const char* stored; bool def; bool expect; };
  const Case bools[] = {{"0", true, false}, {"7", false, true}, {"-1", false, true},
                        {"yes", true, true}, {"yes", false, false}, {"true", false, false}};
  for (const auto& c : bools) {
    TStringIni ini;
    ini.Lines.Add(std::string("B=") + c.stored);
    EXPECT_EQ(ini.ReadBool("B", c.def), c.expect) << c.stored;
  }
  TStringIni ini;
  ini.Lines.SetText("I=-12\r\nJ=12x\r\n");
  EXPECT_EQ(ini.ReadInteger("I", 0), -12);
  EXPECT_EQ(ini.ReadInteger("J", 4), 4);
  EXPECT_EQ(ini.ReadInteger("Missing", 9), 9);
}

// While terminating, ReadString returns "" instead of the default.
TEST(StringIniValues, ReadsNothingWhileTerminating) {
  TStringIni ini;
  ini.WriteString("A", "1");
  app::SetTerminated(true);
  EXPECT_EQ(ini.ReadString("A", "d"), "");
  app::SetTerminated(false);
  EXPECT_EQ(ini.ReadString("A", "d"), "1");
}

// Empty text returns "" and leaves Lines alone; other text replaces Lines, each line escaped on
// its own and joined again with CRLF.
TEST(StringIniSetText, EscapesWholeTextKeepingLines) {
  TStringIni ini;
  ini.Lines.Add("keep");
  EXPECT_EQ(ini.SetText(""), "");
  EXPECT_EQ(ini.Lines.Items(), V{"keep"});
  EXPECT_EQ(ini.SetText("a=1 2\r\nb=x\\y"), "a=1\\s2\r\nb=x\\\\y");
  EXPECT_EQ(ini.Lines.Items(), (V{"a=1\\s2", "b=x\\\\y"}));
  EXPECT_EQ(ini.IndexOfKey("B"), 1);
  EXPECT_EQ(ini.IndexOfKey("c"), -1);
}

// SaveToFile creates the missing folders sub and deeper and ends every line with CRLF;
// LoadFromFile replaces the old lines.
TEST(StringIniFiles, SaveCreatesFoldersAndLoadReplacesLines) {
  TempDir dir;
  const std::string file = dir / ("sub" + Sep() + "deeper" + Sep() + "x.ini");
  TStringIni ini;
  ini.WriteString("名前", "値 です");
  ini.Lines.Add("no equals");
  ini.SaveToFile(file);
  EXPECT_EQ(ReadTextFile(file), "名前=値\\sです\r\nno equals\r\n");

  TStringIni back;
  back.Lines.Add("old");
  back.LoadFromFile(file);
  EXPECT_EQ(back.Lines.Count(), 2);
  EXPECT_EQ(back.ReadString("名前", ""), "値 です");
}

TEST(StringIniFiles, MissingFileKeepsLines) {
  TempDir dir;
  TStringIni ini;
  ini.Lines.Add("A=1");
  ini.LoadFromFile(dir / "none.ini");
  EXPECT_EQ(ini.Lines.Items(), V{"A=1"});
}

// "blocker" is a file, so the folder cannot be made; the save writes nothing and the blocker keeps
// its content.
TEST(StringIniFiles, SaveToUnwritablePlaceIsSilentAndKeepsOldFile) {
  TempDir dir;
  // A file where the folder should be: the save cannot create it.
  WriteTextFile(dir / "blocker", "x");
  TStringIni ini;
  ini.WriteString("A", "1");
  ini.SaveToFile(dir / ("blocker" + Sep() + "a.ini"));
  EXPECT_FALSE(fileio::FileExists(dir / ("blocker" + Sep() + "a.ini")));
  EXPECT_EQ(ReadTextFile(dir / "blocker"), "x");
}

}  // namespace

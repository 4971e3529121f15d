/*
 * Tests the list of hotkey items and the tab-separated line format its file loader reads and
 * writes. Items come from the factory by class id with a name and hotkey text; the list loads and
 * saves them through files or streams, edits them by index or name, and routes each item's hotkey
 * report through the list's own OnHotKey handler. Make and Names are shared helpers that build
 * items and read the list's names back in order.
 */
#include "core/hotkeys/HotKey_List.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/files/FileIO.h"
#include "core/hotkeys/HotKey_Factory.h"
#include "core/hotkeys/HotKey_Loader_File.h"
#include "tests/support/TempDir.h"

namespace {

// The default text gives modifiers 2 and key 32, as the saved line "kw\t2\t32\t0" shows in the
// tests below.
std::unique_ptr<THotKeyItem> Make(const char* name, uint8_t classId = 0, const char* text = "Ctrl+Space") {
  auto item = HotKeyFactory().CreateByClassId(classId);
  item->SetName(name);
  item->SetHotKeyText(text);
  return item;
}

// Reads names by index from 0 to GetCount()-1, so comparing the vectors also checks the order of
// the items.
std::vector<std::string> Names(const THotKeyList& list) {
  std::vector<std::string> r;
  for (int i = 0; i < list.GetCount(); ++i) r.push_back(list.GetItem(i).GetName());
  return r;
}

TEST(HotKeyFile, LinesReadAsTheFormatSays) {
  // Each case traces one line: 257 is 0x101, and its low byte gives class 1; modifiers 18 is 0x12,
  // and its low 4 bits give 2; a class id with no class behind it, a key of 65536 or a negative
  // key each read as 0.
  struct Case { const char* name; std::string line; const char* itemName; int mods; int key; int classId; };
  const Case cases[] = {
      {"four fields", "<12>\t2\t32\t1", "<12>", 2, 32, 1},
      {"three fields give class 0", "kw\t2\t32", "kw", 2, 32, 0},
      {"blank splits a field", "a b\t2\t32\t1", "a", 0, 2, 0},  // fields a, b, 2, 32, 1
      {"class id 257 keeps its low byte", "kw\t2\t32\t257", "kw", 2, 32, 1},
      {"class id naming no class", "kw\t2\t32\t9", "kw", 2, 32, 0},
      {"leading TAB is skipped", "\t0\t0\t0", "0", 0, 0, 0},
      {"empty line", "", "", 0, 0, 0},
      {"bad numbers", "kw\tx\ty\tz", "kw", 0, 0, 0},
      {"modifiers keep the low 4 bits", "kw\t18\t65\t0", "kw", 2, 65, 0},
      {"quoted name", "\"a b\"\t4\t65\t1", "a b", 4, 65, 1},
      {"extra fields ignored", "kw\t1\t65\t1\tmore", "kw", 1, 65, 1},
      {"command name", "*ForceExe\t2\t13\t0", "*ForceExe", 2, 13, 0},
      {"a key past 16 bits names none", "kw\t2\t65536\t1", "kw", 2, 0, 1},
      {"a negative key names none", "kw\t2\t-65\t1", "kw", 2, 0, 1},
  };
  for (const auto& c : cases) {
    auto item = THotKeyLoaderFile::LineToItem(c.line);
    EXPECT_EQ(item->GetName(), c.itemName) << c.name;
    EXPECT_EQ(item->GetModifiers(), c.mods) << c.name;
    EXPECT_EQ(item->GetKey(), c.key) << c.name;
    EXPECT_EQ(item->GetClassId(), c.classId) << c.name;
    // No item read from a line starts active.
    EXPECT_FALSE(item->GetActive()) << c.name;
  }
}

TEST(HotKeyFile, ItemsWriteAsLines) {
  // A line with no class field writes back with class 0, a default item writes an empty name and
  // three zeros, and a double press "Ctrl*2" writes key 0.
  EXPECT_EQ(THotKeyLoaderFile::ItemToLine(*THotKeyLoaderFile::LineToItem("kw\t2\t32")), "kw\t2\t32\t0");
  EXPECT_EQ(THotKeyLoaderFile::ItemToLine(*HotKeyFactory().CreateDefault()), "\t0\t0\t0");
  EXPECT_EQ(THotKeyLoaderFile::ItemToLine(*Make("<3>", 1, "Ctrl*2")), "<3>\t2\t0\t1");
}

TEST(HotKeyFile, LoadAcceptsEveryLineBreakAndSaveWritesCrLf) {
  TempDir dir;
  // Loading accepts CR LF, lone LF and lone CR breaks, while saving always writes CR LF, so the
  // expected text is the same in every round.
  for (const char* br : {"\r\n", "\n", "\r"}) {
    std::string file = dir / "ShortCut.txt";
    WriteTextFile(file, std::string("<1>\t2\t32\t1") + br + "*ForceExe\t2\t13\t0" + br + "ソ表\t4\t65\t0" + br);
    THotKeyList list;
    ASSERT_TRUE(list.LoadFromFile(file));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"<1>", "*ForceExe", "ソ表"})) << int(br[0]);
    ASSERT_TRUE(list.SaveToFile(file));
    EXPECT_EQ(ReadTextFile(file), "<1>\t2\t32\t1\r\n*ForceExe\t2\t13\t0\r\nソ表\t4\t65\t0\r\n");
  }
}

TEST(HotKeyFile, MissingFileLoadsEmptyAndSaveCreatesTheFolders) {
  TempDir dir;
  THotKeyList list;
  list.Add(Make("old"));
  // A missing file loads as true and clears the list, dropping the "old" item added before.
  EXPECT_TRUE(list.LoadFromFile(dir / "none.txt"));
  EXPECT_EQ(list.GetCount(), 0);
  list.Add(Make("kw"));
  std::string file = dir / ("a" + Sep() + "b" + Sep() + "ShortCut.txt");
  ASSERT_TRUE(list.SaveToFile(file));
  EXPECT_EQ(ReadTextFile(file), "kw\t2\t32\t0\r\n");
}

TEST(HotKeyFile, FailedSaveReturnsFalseAndKeepsTheOldFile) {
  TempDir dir;
  WriteTextFile(dir / "file", "x");
  THotKeyList list;
  list.Add(Make("kw"));
  // A save fails when a file stands where a folder of the path should be, or when a folder stands
  // at the target, and it leaves whatever is there untouched.
  EXPECT_FALSE(list.SaveToFile(dir / ("file" + Sep() + "ShortCut.txt")));  // the folder is a file
  EXPECT_EQ(ReadTextFile(dir / "file"), "x");
  fileio::ForceDirectories(dir / "ShortCut.txt");                          // the file is a folder
  EXPECT_FALSE(list.SaveToFile(dir / "ShortCut.txt"));
  EXPECT_TRUE(fileio::DirectoryExists(dir / "ShortCut.txt"));
}

TEST(HotKeyFile, StreamsRoundTrip) {
  THotKeyList list;
  list.Add(Make("a", 1));
  list.Add(Make("b", 0, "F5"));
  std::ostringstream out;
  EXPECT_TRUE(list.SaveToStream(&out));
  // A null stream gives false, and "F5" writes modifiers 0 and key 116.
  EXPECT_FALSE(list.SaveToStream(nullptr));
  EXPECT_EQ(out.str(), "a\t2\t32\t1\r\nb\t0\t116\t0\r\n");
}

TEST(HotKeyList, EditingOperations) {
  THotKeyList list;
  list.Add(Make("a"));
  list.Add(Make("b"));
  // Inserting at 1 puts "c" before "b", and an index past the end appends, giving a c b d.
  list.Insert(1, Make("c"));
  list.Insert(99, Make("d"));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c", "b", "d"}));
  // MoveUp and MoveDown return the index where the item ends up; at an edge or out of range they
  // return the index unchanged. MoveUp(2) gives a b c d, then MoveDown(2) gives a b d c.
  EXPECT_EQ(list.MoveUp(0), 0);
  EXPECT_EQ(list.MoveUp(4), 4);
  EXPECT_EQ(list.MoveDown(3), 3);
  EXPECT_EQ(list.MoveDown(-1), -1);
  EXPECT_EQ(list.MoveUp(2), 1);
  EXPECT_EQ(list.MoveDown(2), 3);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "b", "d", "c"}));
  EXPECT_FALSE(list.Delete(4));
  EXPECT_FALSE(list.Delete(-1));
  EXPECT_TRUE(list.Delete(0));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"b", "d", "c"}));
  // Name lookups ignore case, and an unknown name gives the no-hotkey text.
  EXPECT_EQ(list.FindByName("D"), &list.GetItem(1));
  EXPECT_EQ(list.FindByName("x"), nullptr);
  EXPECT_EQ(list.GetHotKeyText("x"), "なし");
  EXPECT_EQ(list.GetHotKeyText("b"), "Ctrl+Space");
}

TEST(HotKeyList, PutItemHandsTheOldEntryBack) {
  THotKeyList list;
  list.Add(Make("a"));
  int reported = 0;
  list.OnHotKey = [&](THotKeyItem&, const std::string&, uint8_t) { ++reported; };
  // PutItem hands back the entry it replaced, and the new item reports through the list. An index
  // out of range hands the given item back and leaves the list as it was.
  auto old = list.PutItem(0, Make("b"));
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->GetName(), "a");
  EXPECT_EQ(Names(list), std::vector<std::string>{"b"});
  list.GetItem(0).DoHotKey();
  EXPECT_EQ(reported, 1);
  auto back = list.PutItem(1, Make("c"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetName(), "c");
  EXPECT_EQ(list.GetCount(), 1);
}

TEST(HotKeyList, SetItemReplacesInPlaceOrPutsFirst) {
  THotKeyList list;
  list.Add(Make("a"));
  list.Add(Make("KW"));
  // The entry found for "kw" (ignoring case) is replaced in its place and takes the name given to
  // SetItem, not the item's own name. An unknown name puts the item first, and a null item changes
  // nothing.
  list.SetItem("kw", Make("ignored", 1, "F5"));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "kw"}));
  EXPECT_EQ(list.GetItem(1).GetHotKeyText(), "F5");
  list.SetItem("new", Make("x"));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"new", "a", "kw"}));
  list.SetItem("n", nullptr);
  EXPECT_EQ(list.GetCount(), 3);
}

TEST(HotKeyList, SetItemWithAnEntryOfTheListKeepsIt) {
  THotKeyList list;
  list.Add(Make("a"));
  list.Add(Make("b"));
  THotKeyItem* b = &list.GetItem(1);
  // Passing the list's own entry keeps that object and only renames it. Renaming it onto an
  // earlier entry's name removes the earlier one.
  list.SetItem("B", std::unique_ptr<THotKeyItem>(b));  // the same object: not freed
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "B"}));
  list.SetItem("a", std::unique_ptr<THotKeyItem>(b));  // renamed onto an earlier entry: that one goes
  EXPECT_EQ(Names(list), (std::vector<std::string>{"a"}));
  EXPECT_EQ(&list.GetItem(0), b);
}

TEST(HotKeyList, SetHotKeyTextCreatesALocalItemFirst) {
  THotKeyList list;
  list.Add(Make("a"));
  // An unknown name gets a new class 0 item at the front.
  list.SetHotKeyText("kw", "Alt+F4");
  EXPECT_EQ(Names(list), (std::vector<std::string>{"kw", "a"}));
  EXPECT_EQ(list.GetItem(0).GetClassId(), 0);
  EXPECT_EQ(list.GetHotKeyText("KW"), "Alt+F4");
  list.SetHotKeyText("a", "Ctrl*2");
  EXPECT_EQ(list.GetHotKeyText("a"), "Ctrl*2");
}

TEST(HotKeyList, EveryItemReportsThroughTheList) {
  THotKeyList list;
  std::vector<std::string> got;
  list.OnHotKey = [&](THotKeyItem&, const std::string& name, uint8_t classId) { got.push_back(name + std::to_string(classId)); };
  auto item = Make("a", 1);
  // Adding an item replaces its own handler, so this FAIL never runs; the list's handler gets the
  // name and the class id, giving "b0" and "a1".
  item->OnHotKey = [](THotKeyItem&, const std::string&, uint8_t) { FAIL(); };
  list.Add(std::move(item));
  list.SetHotKeyText("b", "F5");
  list.GetItem(0).DoHotKey();
  list.GetItem(1).DoHotKey();
  EXPECT_EQ(got, (std::vector<std::string>{"b0", "a1"}));
}

TEST(HotKeyList, HandlerMayReloadTheList) {
  THotKeyList list;
  list.Add(Make("a"));
  int calls = 0;
  list.OnHotKey = [&](THotKeyItem&, const std::string& name, uint8_t) {
    ++calls;
    // The name must still read "a" after Clear frees the item, so DoHotKey has to pass a name that
    // outlives the item that reports it.
    list.Clear();  // frees the reporting item
    EXPECT_EQ(name, "a");
  };
  list.GetItem(0).DoHotKey();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace

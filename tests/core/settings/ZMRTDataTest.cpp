/*
 * Checks TZMRTData, which holds the settings, the history and the hotkey list of one data folder.
 * Load reads the settings file, History.txt and ShortCut.txt, and a key that is missing,
 * unreadable, out of range or too long gives its default. Save writes under a folder lock and puts
 * only this holder's own changes onto what the files hold by then, so several holders of one
 * folder can load, change and save in turn. SetValue and MergeFile write the settings file at
 * once, while the fields follow only on ReadSettings or Load. The hotkey list splits into keyword
 * and command halves that SaveHotKeyList writes back keywords first.
 */
#include "core/settings/ZMRTData.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/files/FileIO.h"
#include "core/hotkeys/HotKey_Factory.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ZMRTData, EmptyDataFolderGivesEveryDefault) {
  TempDir dir;
  // The Users folder does not exist yet, so Load finds no file and every field keeps its default.
  TZMRTData d(dir / "Users");
  d.Load();
  // Each row pairs the key as written in the settings file with a member pointer to its field, so
  // one table drives both the loaded-value check and the saved-text check below. The key small
  // maps to the field Small.
  struct B { const char* key; bool TZMRTData::*field; bool def; };
  const B bools[] = {
      {"HideCursor", &TZMRTData::HideCursor, true}, {"UpPriority", &TZMRTData::UpPriority, true},
      {"UpPriorityByRate", &TZMRTData::UpPriorityByRate, true}, {"HideWhenRun", &TZMRTData::HideWhenRun, true},
      {"HideWhenSetting", &TZMRTData::HideWhenSetting, true}, {"RunWhenShowPopup", &TZMRTData::RunWhenShowPopup, true},
      {"UseAutoComplete", &TZMRTData::UseAutoComplete, true}, {"SpaceAfterTab", &TZMRTData::SpaceAfterTab, true},
      {"UseList", &TZMRTData::UseList, true}, {"UseTaskTray", &TZMRTData::UseTaskTray, true},
      {"UseHistory", &TZMRTData::UseHistory, true}, {"AddSimpleHistory", &TZMRTData::AddSimpleHistory, true},
      {"ExtendWindow", &TZMRTData::ExtendWindow, true}, {"ExtendByComment", &TZMRTData::ExtendByComment, true},
      {"showicon", &TZMRTData::showicon, true}, {"showtop", &TZMRTData::showtop, true},
      {"RegistByEnter", &TZMRTData::RegistByEnter, true}, {"UseThread", &TZMRTData::UseThread, true},
      {"ListScroll", &TZMRTData::ListScroll, true},
      {"UpPriorityG", &TZMRTData::UpPriorityG, false}, {"hideWhenStart", &TZMRTData::hideWhenStart, false},
      {"hideWhenDeActivate", &TZMRTData::hideWhenDeActivate, false},
      {"hideWhenReActivate", &TZMRTData::hideWhenReActivate, false},
      {"hideWhenEditting", &TZMRTData::hideWhenEditting, false}, {"HideWhenSysRun", &TZMRTData::HideWhenSysRun, false},
      {"endWhenHide", &TZMRTData::endWhenHide, false}, {"EnableRomajiMatch", &TZMRTData::EnableRomajiMatch, false},
      {"EnablePriorityBlock", &TZMRTData::EnablePriorityBlock, false},
      {"EnableBackSpaceCancel", &TZMRTData::EnableBackSpaceCancel, false},
      {"RomajiMatchOnlyUpper", &TZMRTData::RomajiMatchOnlyUpper, false},
      {"UseKeywordInParam", &TZMRTData::UseKeywordInParam, false}, {"AutoDecision", &TZMRTData::AutoDecision, false},
      {"SortList", &TZMRTData::SortList, false}, {"InputFirstCandidate", &TZMRTData::InputFirstCandidate, false},
      {"HideTaskIcon", &TZMRTData::HideTaskIcon, false}, {"MouseFocus", &TZMRTData::MouseFocus, false},
      {"ForceFocus", &TZMRTData::ForceFocus, false}, {"OffIME", &TZMRTData::OffIME, false},
      {"small", &TZMRTData::Small, false}, {"LimitComplete", &TZMRTData::LimitComplete, false},
      {"LimitComplete_One", &TZMRTData::LimitComplete_One, false}, {"LimitExe", &TZMRTData::LimitExe, false},
      {"LimitExe_One", &TZMRTData::LimitExe_One, false}, {"AlwaysForce", &TZMRTData::AlwaysForce, false},
  };
  for (const auto& b : bools) EXPECT_EQ(d.*b.field, b.def) << b.key;
  struct I { const char* key; int TZMRTData::*field; int def; };
  const I ints[] = {
      {"UpPriorityCount", &TZMRTData::UpPriorityCount, 5}, {"MatchLevel", &TZMRTData::MatchLevel, 2},
      {"TabMode", &TZMRTData::TabMode, 0}, {"Mode", &TZMRTData::Mode, 0}, {"WindowLeft", &TZMRTData::WindowLeft, -1},
      {"WindowTop", &TZMRTData::WindowTop, -1}, {"WindowWidth", &TZMRTData::WindowWidth, 120},
      {"BorderStyle", &TZMRTData::BorderStyle, 0}, {"Priority", &TZMRTData::Priority, 3},
      {"WaitTimeForIcon", &TZMRTData::WaitTimeForIcon, 50}, {"TransParentMode", &TZMRTData::TransParentMode, 0},
      {"TransParentValue", &TZMRTData::TransParentValue, 200}, {"HistoryCount", &TZMRTData::HistoryCount, 100},
      {"CountToHistory", &TZMRTData::CountToHistory, 0}, {"ListSize", &TZMRTData::ListSize, 10},
      {"ListWidth", &TZMRTData::ListWidth, 0}, {"FontSize", &TZMRTData::FontSize, 9},
      {"HistoryMax", &TZMRTData::HistoryMax, 0}, {"MaxHP", &TZMRTData::MaxHP, 10},
      {"LimitComplete_time", &TZMRTData::LimitComplete_time, 500}, {"LimitExe_time", &TZMRTData::LimitExe_time, 800},
      {"version", &TZMRTData::version, 0},
  };
  for (const auto& i : ints) EXPECT_EQ(d.*i.field, i.def) << i.key;
  struct T { const char* key; std::string TZMRTData::*field; const char* def; };
  const T texts[] = {
      {"CD", &TZMRTData::CD, ""}, {"Exe_S", &TZMRTData::Exe_S, ""}, {"Font", &TZMRTData::Font, "ＭＳ ゴシック"},
      {"OtherCandidates", &TZMRTData::OtherCandidates, "http://\r\nmailto:"},
      {"ListOrder", &TZMRTData::ListOrder, "203451"}, {"CheckedLists", &TZMRTData::CheckedLists, "111111"},
      {"SpecialChars", &TZMRTData::SpecialChars, " \\/."}, {"CompleteChars", &TZMRTData::CompleteChars, ""},
      {"Back_C", &TZMRTData::Back_C, "\"-2147483633\",\"-2147483633\",\"-2147483646\",\"-2147483633\""},
      {"Comment_C", &TZMRTData::Comment_C, "\"-2147483640\",\"255\",\"-2147483639\",\"255\""},
      {"InputBack_C", &TZMRTData::InputBack_C, "\"-2147483643\",\"-2147483643\",\"-2147483643\",\"-2147483643\""},
      {"Input_C", &TZMRTData::Input_C, "\"-2147483640\",\"255\",\"-2147483640\",\"255\""},
  };
  for (const auto& t : texts) EXPECT_EQ(d.*t.field, t.def) << t.key;
  // With no ExecutableFileList key the list holds only .exe.
  EXPECT_EQ(d.ExecutableFileList.Items(), std::vector<std::string>{".exe"});
  // Two hotkeys exist from the start, index 0 and index 1, each of class id 1 with the text なし.
  // Any other index, -1 included, gives nullptr. They are not part of HotKeyList, which stays
  // empty without ShortCut.txt.
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(d.GetHotKey(i), nullptr);
    EXPECT_EQ(d.GetHotKey(i)->GetClassId(), 1);
    EXPECT_EQ(d.GetHotKey(i)->GetHotKeyText(), "なし");
  }
  EXPECT_EQ(d.GetHotKey(2), nullptr);
  EXPECT_EQ(d.GetHotKey(-1), nullptr);
  EXPECT_EQ(d.HotKeyList.GetCount(), 0);

  // A save writes each default under its key (an empty text writes none).
  ASSERT_TRUE(d.Save());
  TStringIni saved;
  saved.LoadFromFile(d.SettingsFile());
  // Booleans are saved as 1 or 0 and integers in decimal, and the "?" fallback makes a missing key
  // fail. Texts use an empty fallback, so an empty default passes whether its key is absent or
  // not.
  for (const auto& b : bools) EXPECT_EQ(saved.ReadString(b.key, "?"), b.def ? "1" : "0") << b.key;
  for (const auto& i : ints) EXPECT_EQ(saved.ReadString(i.key, "?"), std::to_string(i.def)) << i.key;
  for (const auto& t : texts) EXPECT_EQ(saved.ReadString(t.key, ""), t.def) << t.key;
}

TEST(ZMRTData, FirstSaveCreatesTheFolderButNoHistory) {
  TempDir dir;
  // The folder is passed with a trailing separator, and DataFolder holds it without one.
  std::string folder = dir / ("Users" + Sep() + "me");
  TZMRTData d(folder + Sep());
  EXPECT_EQ(d.DataFolder, folder);
  d.History.Add("notepad");
  // This first Save creates the folder and the settings file but leaves History.txt unwritten
  // although an entry was added. The second Save writes it, ending the entry with CRLF.
  d.Save();
  EXPECT_TRUE(fileio::DirectoryExists(folder));
  EXPECT_FALSE(fileio::FileExists(d.HistoryFile()));
  EXPECT_TRUE(fileio::FileExists(d.SettingsFile()));
  d.Save();
  EXPECT_EQ(ReadTextFile(d.HistoryFile()), "notepad\r\n");
}

TEST(ZMRTData, StoredValuesReadBackAndUnknownKeysSurvive) {
  TempDir dir;
  // The file mixes a non-number (abc, read as the default 200), a bool of 7 read as true, a key
  // the class does not know, texts escaped with \n for a line break and \s for a space, a
  // comma-separated list, and key codes with modifiers. Modifier 2 reads as Ctrl and 6 as
  // Shift+Ctrl.
  WriteTextFile(dir / "quorvane.ini",
                "TransParentValue=abc\r\nMatchLevel=1\r\nshowtop=0\r\nsmall=7\r\nMyOwnKey=kept\r\n"
                "OtherCandidates=http://\\nmailto:\\nftp://\r\nFont=ＭＳ\\sＰゴシック\r\n"
                "ExecutableFileList=.exe,.bat,.lnk\r\nCall_key=32\r\nCall_Mod=2\r\nCapture_key=67\r\nCapture_Mod=6\r\n");
  TZMRTData d(dir.path());
  d.Load();
  EXPECT_EQ(d.TransParentValue, 200);
  EXPECT_EQ(d.MatchLevel, 1);
  EXPECT_FALSE(d.showtop);
  EXPECT_TRUE(d.Small);
  EXPECT_EQ(d.OtherCandidates, "http://\r\nmailto:\r\nftp://");
  EXPECT_EQ(d.Font, "ＭＳ Ｐゴシック");
  EXPECT_EQ(d.ExecutableFileList.Items(), (std::vector<std::string>{".exe", ".bat", ".lnk"}));
  EXPECT_EQ(d.GetHotKey(0)->GetHotKeyText(), "Ctrl+Space");
  EXPECT_EQ(d.GetHotKey(1)->GetHotKeyText(), "Shift+Ctrl+C");

  d.WindowWidth = 333;
  d.CD = "C:\\作業 フォルダ";
  // After this text is set, the save writes Call_key 0 and Call_Mod 1, yet a reload gives the text
  // Alt*2 back.
  d.GetHotKey(0)->SetHotKeyText("Alt*2");
  d.Save();
  TStringIni back;
  back.LoadFromFile(d.SettingsFile());
  EXPECT_EQ(back.ReadString("MyOwnKey", ""), "kept");
  EXPECT_EQ(back.ReadInteger("WindowWidth", 0), 333);
  EXPECT_EQ(back.ReadString("CD", ""), "C:\\作業 フォルダ");
  EXPECT_EQ(back.ReadInteger("Call_key", -1), 0);
  EXPECT_EQ(back.ReadInteger("Call_Mod", -1), 1);
  // The 7 read for small is saved back as 1, and TransParentValue is saved as the default 200 in
  // place of abc.
  EXPECT_EQ(back.ReadInteger("small", -1), 1);
  EXPECT_EQ(back.ReadString("TransParentValue", ""), "200");
  // On disk a line break is escaped as \n, a space as \s and a backslash is doubled, as the
  // SpecialChars line shows. The reload below undoes both.
  EXPECT_NE(ReadTextFile(d.SettingsFile()).find("OtherCandidates=http://\\nmailto:\\nftp://\r\n"), std::string::npos);
  EXPECT_NE(ReadTextFile(d.SettingsFile()).find("SpecialChars=\\s\\\\/.\r\n"), std::string::npos);
  EXPECT_FALSE(back.ValueExists("Exe_S"));  // an empty text removes its key

  TZMRTData again(dir.path());
  again.Load();
  EXPECT_EQ(again.WindowWidth, 333);
  EXPECT_EQ(again.SpecialChars, " \\/.");
  EXPECT_EQ(again.GetHotKey(0)->GetHotKeyText(), "Alt*2");
}

// The launcher and the settings window each hold the settings and the
// hotkey list loaded at their start; each save keeps what the other saved.
TEST(ZMRTData, TwoHoldersSavingInTurnKeepEachOthersChanges) {
  TempDir dir;
  WriteTextFile(dir / "quorvane.ini", "WindowWidth=300\r\nMatchLevel=1\r\n");
  // Hotkey lines are tab-separated fields. Here the file only has to come back byte for byte,
  // since no holder changes a hotkey.
  WriteTextFile(dir / "ShortCut.txt", "メモ\t3\t77\t1\r\n");
  TZMRTData launcher(dir.path()), settings(dir.path());
  launcher.Load();
  settings.Load();

  settings.MatchLevel = 2;
  settings.GetKeyWordHotKeys();  // the settings window edits the halves
  settings.Save();
  launcher.WindowWidth = 333;
  // Each save puts only that holder's changes onto the file as it stands. The launcher's save
  // therefore keeps the MatchLevel 2 saved by settings instead of writing back its own loaded 1.
  launcher.Save();

  TZMRTData back(dir.path());
  back.Load();
  EXPECT_EQ(back.MatchLevel, 2) << "the settings window's change";
  EXPECT_EQ(back.WindowWidth, 333) << "the launcher's change";
  EXPECT_EQ(ReadTextFile(dir / "ShortCut.txt"), "メモ\t3\t77\t1\r\n");

  WriteTextFile(dir / "ShortCut.txt", "メモ\t3\t77\t1\r\n*Clear\t2\t76\t0\r\n");
  // SetValue writes UseList=0 to the settings file at once. The following Save must neither undo
  // it nor overwrite ShortCut.txt, which another program has grown to two lines after the launcher
  // loaded one.
  launcher.SetValue("UseList", "0");
  launcher.ReadSettings();  // as the launcher does after a set
  launcher.Save();
  EXPECT_EQ(ReadTextFile(dir / "ShortCut.txt"), "メモ\t3\t77\t1\r\n*Clear\t2\t76\t0\r\n")
      << "a line another program added stays";
  // Load on an already loaded holder takes the file's current values.
  back.Load();
  EXPECT_EQ(back.MatchLevel, 2);
  EXPECT_FALSE(back.UseList);
}

// A number its users cannot take reads as the default, as a non-number does;
// the edges of each range are kept.
TEST(ZMRTData, NumbersOutsideTheirRangeReadAsTheDefault) {
  // Each row gives a field's default and the lowest and highest values it accepts. Each bound is
  // probed one past it, which reads as the default, and at it, which is kept. Going through long
  // long keeps low-1 and high+1 from overflowing int whatever the bounds.
  struct Case { const char* key; int TZMRTData::*field; int def, low, high; };
  const Case cases[] = {
      {"MatchLevel", &TZMRTData::MatchLevel, 2, 0, 2},         {"Mode", &TZMRTData::Mode, 0, 0, 2},
      {"WindowWidth", &TZMRTData::WindowWidth, 120, 1, 32767}, {"BorderStyle", &TZMRTData::BorderStyle, 0, 0, 3},
      {"Priority", &TZMRTData::Priority, 3, 0, 5},             {"WaitTimeForIcon", &TZMRTData::WaitTimeForIcon, 50, 0, 600},
      {"TransParentMode", &TZMRTData::TransParentMode, 0, 0, 2},
      {"TransParentValue", &TZMRTData::TransParentValue, 200, 0, 255},
      {"HistoryCount", &TZMRTData::HistoryCount, 100, 0, 100000},
      {"CountToHistory", &TZMRTData::CountToHistory, 0, 0, 50}, {"ListSize", &TZMRTData::ListSize, 10, 1, 300},
      {"ListWidth", &TZMRTData::ListWidth, 0, 0, 1000},        {"FontSize", &TZMRTData::FontSize, 9, 1, 200},
      {"LimitComplete_time", &TZMRTData::LimitComplete_time, 500, 0, 10000},
      {"LimitExe_time", &TZMRTData::LimitExe_time, 800, 0, 10000},
      {"WindowLeft", &TZMRTData::WindowLeft, -1, -32768, 32767}, {"WindowTop", &TZMRTData::WindowTop, -1, -32768, 32767},
  };
  for (const Case& c : cases) {
    for (long long bad : {static_cast<long long>(c.low) - 1, static_cast<long long>(c.high) + 1}) {
      // A fresh folder per value, so each Load sees only the one key written.
      TempDir dir;
      WriteTextFile(dir / "quorvane.ini", std::string(c.key) + "=" + std::to_string(bad) + "\r\n");
      TZMRTData d(dir.path());
      d.Load();
      EXPECT_EQ(d.*c.field, c.def) << c.key << "=" << bad;
    }
    for (int good : {c.low, c.high}) {
      TempDir dir;
      WriteTextFile(dir / "quorvane.ini", std::string(c.key) + "=" + std::to_string(good) + "\r\n");
      TZMRTData d(dir.path());
      d.Load();
      EXPECT_EQ(d.*c.field, good) << c.key;
    }
  }
  TempDir dir;
  // Hotkey numbers are limited too: a key code of 65536 gives key 0, and a modifier value of 16
  // gives no modifiers.
  WriteTextFile(dir / "quorvane.ini", "Call_key=65536\r\nCall_Mod=2\r\nCapture_key=67\r\nCapture_Mod=16\r\n");
  TZMRTData d(dir.path());
  d.Load();
  EXPECT_EQ(d.GetHotKey(0)->GetKey(), 0);
  EXPECT_EQ(d.GetHotKey(1)->GetModifiers(), 0);
}

// A text longer than its readers can use (a face name past a font record, a
// folder past MAX_PATH, a candidate line an edit box chokes on) reads as the
// default; the longest usable one is kept.
TEST(ZMRTData, TextsTooLongForTheirUseReadAsTheDefault) {
  struct Case { const char* key; std::string TZMRTData::*field; std::string kept, tooLong, def; };
  // Each row gives the longest text kept and one byte more, which reads as the default: Font 31
  // bytes, CD 259, Exe_S 63, SpecialChars and CompleteChars 255. OtherCandidates is limited per
  // line: two lines of 1024 bytes pass, while one line of 1025 does not.
  const std::string line(1024, 'h');
  const Case cases[] = {
      {"Font", &TZMRTData::Font, std::string(31, 'F'), std::string(32, 'F'), "ＭＳ ゴシック"},
      {"CD", &TZMRTData::CD, std::string(259, 'c'), std::string(260, 'c'), ""},
      {"Exe_S", &TZMRTData::Exe_S, std::string(63, 'e'), std::string(64, 'e'), ""},
      {"SpecialChars", &TZMRTData::SpecialChars, std::string(255, ';'), std::string(256, ';'), " \\/."},
      {"CompleteChars", &TZMRTData::CompleteChars, std::string(255, ';'), std::string(256, ';'), ""},
      {"OtherCandidates", &TZMRTData::OtherCandidates, line + "\r\n" + line, line + "h", "http://\r\nmailto:"},
  };
  for (const Case& c : cases) {
    for (const std::string* value : {&c.kept, &c.tooLong}) {
      TempDir dir;
      TStringIni ini;
      // The value goes through TStringIni so it reaches the file escaped as a save writes it, CRLF
      // included.
      ini.WriteString(c.key, *value);
      ini.SaveToFile(dir / "quorvane.ini");
      TZMRTData d(dir.path());
      d.Load();
      EXPECT_EQ(d.*c.field, value == &c.kept ? c.kept : c.def) << c.key << " of " << value->size() << " bytes";
    }
  }
}

TEST(ZMRTData, HistoryInMemoryIsKeptByLoad) {
  TempDir dir;
  WriteTextFile(dir / "History.txt", "a\r\nb\r\n");
  TZMRTData d(dir.path());
  d.Load();
  EXPECT_EQ(d.History.Items(), (std::vector<std::string>{"a", "b"}));
  // The entry added in memory and not yet saved survives the second Load, after the file's
  // entries.
  d.History.Add("c");
  d.Load();
  EXPECT_EQ(d.History.Items(), (std::vector<std::string>{"a", "b", "c"}));
}

// The launcher adds and deletes history entries; the settings window never
// changes the history and so never writes it, whatever it loaded. Another
// holder's entries (a launcher of another session on the same folder) stand
// beside this one's, newest first, within the count.
TEST(ZMRTData, HistoryIsWrittenOnlyWithThisHoldersChangesOntoTheFile) {
  TempDir dir;
  WriteTextFile(dir / "History.txt", "a\r\nb\r\n");
  // HistoryCount=3 caps what a save writes at three entries.
  WriteTextFile(dir / "quorvane.ini", "HistoryCount=3\r\n");
  TZMRTData launcher(dir.path()), settings(dir.path()), other(dir.path());
  launcher.Load();
  settings.Load();
  other.Load();

  launcher.History.Insert(0, "x");
  ASSERT_TRUE(launcher.Save());
  settings.MatchLevel = 0;
  // Settings changed no history entry, so its save leaves History.txt as the launcher's save left
  // it.
  ASSERT_TRUE(settings.Save());
  EXPECT_EQ(ReadTextFile(dir / "History.txt"), "x\r\na\r\nb\r\n") << "the settings window wrote its old copy";

  other.History.Insert(0, "y");
  ASSERT_TRUE(other.Save());
  // Other's new y goes before the file's x, a, b, and the cap of three drops b.
  EXPECT_EQ(ReadTextFile(dir / "History.txt"), "y\r\nx\r\na\r\n");
  // Used again, added, deleted here: on top of the other's entry, three kept.
  launcher.History.Move(launcher.History.IndexOf("a"), 0);
  launcher.History.Insert(0, "z");
  launcher.History.Delete(launcher.History.IndexOf("b"));
  ASSERT_TRUE(launcher.Save());
  // Traced: the launcher holds z, a, x after its changes, and the file holds y, x, a. The new z
  // and the moved a lead, the file's y then comes before x, and the cap of three cuts x.
  EXPECT_EQ(ReadTextFile(dir / "History.txt"), "z\r\na\r\ny\r\n");
  // After the save, the history in memory equals the merged file.
  EXPECT_EQ(launcher.History.GetText(), "z\r\na\r\ny\r\n") << "the launcher offers what the file holds";
}

// A reload takes what the files hold now and keeps what this holder changed
// and has not saved yet (a window moved, a history entry) on top, as its save
// then writes it.
TEST(ZMRTData, AReloadKeepsUnsavedChangesOnTopOfWhatTheFilesHold) {
  TempDir dir;
  WriteTextFile(dir / "quorvane.ini", "WindowLeft=10\r\nWindowTop=20\r\nUseThread=1\r\nMatchLevel=1\r\n");
  WriteTextFile(dir / "History.txt", "a\r\n");
  TZMRTData launcher(dir.path()), settings(dir.path()), other(dir.path());
  for (TZMRTData* d : {&launcher, &settings, &other}) d->Load();

  launcher.WindowLeft = 300;
  launcher.WindowTop = 400;
  launcher.History.Insert(0, "x");
  settings.UseThread = false;
  settings.WindowLeft = 555;  // an old copy changed here: the launcher's own change wins over it
  ASSERT_TRUE(settings.Save());
  other.History.Insert(0, "y");
  ASSERT_TRUE(other.Save());

  // The reload takes UseThread=0 from settings' save and y from other's. It keeps the launcher's
  // unsaved position 300, 400 over settings' 555, and its unsaved x above the file's y, a.
  launcher.Load();
  EXPECT_EQ(launcher.WindowLeft, 300);
  EXPECT_EQ(launcher.WindowTop, 400);
  EXPECT_FALSE(launcher.UseThread);
  EXPECT_EQ(launcher.MatchLevel, 1);
  EXPECT_EQ(launcher.History.GetText(), "x\r\ny\r\na\r\n");
  launcher.Load();  // nothing of the file's is taken for its own
  EXPECT_EQ(launcher.WindowLeft, 300);

  ASSERT_TRUE(launcher.Save());
  TZMRTData back(dir.path());
  back.Load();
  EXPECT_EQ(back.WindowLeft, 300);
  EXPECT_EQ(back.WindowTop, 400);
  EXPECT_FALSE(back.UseThread);
  EXPECT_EQ(ReadTextFile(dir / "History.txt"), "x\r\ny\r\na\r\n");

  // Once saved they are the file's: a later change of another program wins.
  settings.UseThread = true;
  settings.WindowLeft = 1;
  ASSERT_TRUE(settings.Save());
  launcher.Load();
  // The launcher's position stopped being its own change when it saved, so settings' later 1 wins
  // on this reload.
  EXPECT_EQ(launcher.WindowLeft, 1);
  EXPECT_TRUE(launcher.UseThread);
}

// A keyword hotkey moved on キー割り当て is saved even where the manager saved
// ShortCut.txt meanwhile; the manager's change stays.
TEST(ZMRTData, AHotKeyMovedIsSavedOntoAnotherProgramsSave) {
  TempDir dir;
  // Two keyword lines, <1> then <2>, and one command line, *ForceExe.
  WriteTextFile(dir / "ShortCut.txt", "<1>\t2\t65\t1\r\n<2>\t2\t66\t1\r\n*ForceExe\t2\t13\t0\r\n");
  TZMRTData settings(dir.path());
  settings.Load();
  // MoveDown(0) returns the moved entry's new index, 1, leaving the keyword half as <2>, <1>.
  ASSERT_EQ(settings.GetKeyWordHotKeys().MoveDown(0), 1);
  // Meanwhile the manager puts <3> on top and changes <2>'s modifier field from 2 to 6.
  WriteTextFile(dir / "ShortCut.txt", "<3>\t2\t67\t1\r\n<1>\t2\t65\t1\r\n<2>\t6\t66\t1\r\n*ForceExe\t2\t13\t0\r\n");
  ASSERT_TRUE(settings.SaveHotKeyList());
  // <2> stands ahead of <1> as moved here and carries the manager's 6. The manager's <3> sits
  // between them, and the command line stays last.
  EXPECT_EQ(ReadTextFile(dir / "ShortCut.txt"), "<2>\t6\t66\t1\r\n<3>\t2\t67\t1\r\n<1>\t2\t65\t1\r\n*ForceExe\t2\t13\t0\r\n");
}

// While another program holds the data folder past the wait, a save writes
// nothing and reports it; its changes stay and the next save writes them.
TEST(ZMRTData, ASaveThatCannotHaveTheFolderKeepsItsChangesForTheNext) {
  TempDir dir;
  WriteTextFile(dir / "quorvane.ini", "WindowLeft=10\r\n");
  WriteTextFile(dir / "History.txt", "a\r\n");
  TZMRTData d(dir.path());
  d.Load();
  // A short lock wait keeps the failing save quick.
  d.LockTimeoutMs = 50;
  d.WindowLeft = 5;
  d.History.Insert(0, "x");
  std::atomic<int> step{0};
  // The thread holds the folder lock until step becomes 2. The main thread waits for step 1, so
  // the lock is surely held when Save runs.
  std::thread holder([&] {
    fileio::TFolderLock lock(dir.path());
    step = 1;
    while (step != 2) std::this_thread::yield();
  });
  while (step != 1) std::this_thread::yield();
  // Save gives up after the wait, returns false and leaves both files as they were.
  EXPECT_FALSE(d.Save());
  EXPECT_EQ(ReadTextFile(dir / "quorvane.ini"), "WindowLeft=10\r\n");
  EXPECT_EQ(ReadTextFile(dir / "History.txt"), "a\r\n");
  step = 2;
  holder.join();
  // With the lock released, the same holder writes both pending changes.
  EXPECT_TRUE(d.Save());
  TZMRTData back(dir.path());
  back.Load();
  EXPECT_EQ(back.WindowLeft, 5);
  EXPECT_EQ(back.History.GetText(), "x\r\na\r\n");
}

TEST(ZMRTData, SetValueSavesAtOnceAndFieldsWaitForReadSettings) {
  TempDir dir;
  TZMRTData d(dir.path());
  d.Load();
  d.SetValue("MatchLevel", "1");
  TStringIni back;
  back.LoadFromFile(d.SettingsFile());
  EXPECT_EQ(back.ReadString("MatchLevel", ""), "1");
  // The field keeps its default 2 although the file already says 1.
  EXPECT_EQ(d.MatchLevel, 2);
  d.ReadSettings();
  EXPECT_EQ(d.MatchLevel, 1);
}

TEST(ZMRTData, MergeFileWritesEveryNamedLine) {
  TempDir dir;
  WriteTextFile(dir / "quorvane.ini", "MatchLevel=3\r\nKeep=1\r\n");
  // The line without '=' is skipped, named keys are overwritten or added, and Keep stays.
  // MatchLevel keeps its place, CD comes after Keep, and CD's escaped value is copied as it
  // stands.
  WriteTextFile(dir / "merge.ini", "MatchLevel=0\r\nnoequals\r\nCD=C:\\\\a\\sb\r\n");
  TZMRTData d(dir.path());
  d.Load();
  d.MergeFile(dir / "merge.ini");
  EXPECT_EQ(ReadTextFile(d.SettingsFile()), "MatchLevel=0\r\nKeep=1\r\nCD=C:\\\\a\\sb\r\n");
  // A missing merge file changes nothing.
  d.MergeFile(dir / "missing.ini");
  EXPECT_EQ(d.Settings.ReadString("Keep", ""), "1");
}

TEST(ZMRTData, SplitListsAreSavedKeywordsFirstAndReloaded) {
  TempDir dir;
  // Command lines start with * and keyword lines are <n>, mixed in any order.
  WriteTextFile(dir / "ShortCut.txt", "*ForceExe\t2\t13\t0\r\n<1>\t2\t32\t1\r\n*DeleteLeftToken\t2\t8\t0\r\n<2>\t0\t116\t1\r\n");
  TZMRTData d(dir.path());
  d.Load();
  EXPECT_EQ(d.GetCommandHotKeys().GetCount(), 2);
  EXPECT_EQ(d.GetKeyWordHotKeys().GetCount(), 2);
  d.GetKeyWordHotKeys().Delete(1);
  EXPECT_TRUE(d.SaveHotKeyList());
  // The keyword half is written first, then the commands in their order, and HotKeyList is rebuilt
  // with the three left.
  EXPECT_EQ(ReadTextFile(d.HotKeyFile()), "<1>\t2\t32\t1\r\n*ForceExe\t2\t13\t0\r\n*DeleteLeftToken\t2\t8\t0\r\n");
  EXPECT_EQ(d.HotKeyList.GetCount(), 3);
  d.Load();  // forgets the halves
  EXPECT_EQ(d.GetKeyWordHotKeys().GetCount(), 1);
}

TEST(ZMRTData, HotKeyListSaveFailureIsReported) {
  TempDir dir;
  // A folder named ShortCut.txt leaves no way to write the hotkey file.
  fileio::ForceDirectories(dir / "ShortCut.txt");
  TZMRTData d(dir.path());
  d.HotKeyList.Add(HotKeyFactory().CreateDefault());
  EXPECT_FALSE(d.SaveHotKeyList());
  d.Save();  // never raises
  // The settings file is still written although the hotkey file could not be.
  EXPECT_TRUE(fileio::FileExists(d.SettingsFile()));
}

}  // namespace

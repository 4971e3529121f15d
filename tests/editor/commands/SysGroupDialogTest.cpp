// The system-command and group dialogs for real under Wine, on a keyword
// store in a temp folder: shown modally, driven with real keys from the
// application's modal report, the item's data read back.
#include <gtest/gtest.h>

#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/keywords/KeyWordX.h"
#include "core/text/StringUtils.h"
#include "editor/commands/GroupCommandDialog.h"
#include "editor/commands/IconChooser.h"
#include "editor/commands/SysCommandDialog.h"
#include "editor/commands/SysCommandTable.h"
#include "editor/shared/EditorState.h"
#include "tests/editor/DialogFixture.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Memo.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/RadioButton.h"
#include "ui/controls/RadioGroup.h"
#include "ui/controls/SpinEdit.h"

namespace {

// A store: the root holds notepad, the system command sys and the group grp.
class SysGroupDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    // The root list is written before EditorState loads and before the manager is built, so both
    // read these three items.
    DialogTest::SetUp();
    ASSERT_TRUE(fileio::ForceDirectories(paths.ItemsDir));
    WriteTextFile(paths.ItemsDir + "\\%.vane",
                  "notepad\tType=0\tCommand=notepad.exe\r\nsys\tType=2\tCommandIndex=0\r\ngrp\tType=5\r\n");
    EditorState().Load(paths);
    // DeleteItem is cleared so nothing left from another test runs while these dialogs are up.
    EditorState().DeleteItem = nullptr;
    m = std::make_unique<TKeyWordManager>(EditorState().ItemsDir, EditorState().MainDir);
  }
  void TearDown() override {
    // The manager is released before the base fixture's teardown runs.
    m.reset();
    DialogTest::TearDown();
  }
  // The item with these data lines (name=value, TAB-separated as stored).
  std::unique_ptr<TKeyWordX> Item(const std::string& name, const std::string& data) {
    // Replaces the stored item's data lines with the TAB-split ones: "Type=2\tCommandIndex=0"
    // becomes two lines.
    auto item = m->FindKeyWord(name);
    item->Data()->Lines.Clear();
    const TStringList lines = SplitString(data, "\t");
    for (const std::string& line : lines) item->Data()->Lines.Add(line);
    return item;
  }
  TKeyWordX* Run(TEditCommand& dlg, TKeyWordX& item, const std::function<void()>& act) {
    return RunModal(dlg, act, [&] { return dlg.Execute(item, EditorState().HotKeyLines, *m, false, item.Name); });
  }
  void TypeInto(ui::TEdit& box, const std::string& text) {
    box.Focus();
    // EM_SETSEL from 0 to -1 selects the whole text, so the typed keys replace it rather than add
    // to it.
    SendMessageA(box.Handle(), EM_SETSEL, 0, -1);
    Keys(text);
  }
  static void ShowPage(TEditCommand& dlg, const char* sheet) {
    // Switches the tab directly, without keys, so a test can reach the detail controls.
    dlg.Control<ui::TPageControl>("Pages").SetActivePage(&dlg.Control<ui::TTabSheet>(sheet));
  }

  TempDir td;
  TFilePaths paths{td.path()};
  std::unique_ptr<TKeyWordManager> m;
};

// ---------------------------------------------------------------------------
// System command

TEST_F(SysGroupDialogTest, EachActionIsShownByItsNameAndChosenWithKeys) {
  for (size_t shown = 0; shown < SysCommands.size(); ++shown) {
    // Each action is shown in turn and another chosen: shown 10 gives chosen (10 + 5) % 12 = 3.
    const size_t chosen = (shown + 5) % SysCommands.size();
    SCOPED_TRACE(std::string(SysCommands[shown].Name) + " then " + std::string(SysCommands[chosen].Name));
    auto item = Item("sys", "Type=2\tCommandIndex=" + std::to_string(SysCommands[shown].CommandIndex) + "\tIsDir=1");
    TEditSysCommand dlg(&form);
    std::string name, description;
    TKeyWordX* ok = Run(dlg, *item, [&] {
      auto& kinds = dlg.Control<ui::TComboBox>("ComboBox1");
      name = kinds.Text();
      description = dlg.Control<ui::TMemo>("Memo1").Text();
      kinds.Focus();
      std::string keys = "{Home}";
      // Home goes to the first entry and chosen Downs reach row chosen of the table.
      for (size_t i = 0; i < chosen; ++i) keys += "{Down}";
      Keys(keys + "{Enter}");
    });
    EXPECT_EQ(name, SysCommands[shown].Name);
    EXPECT_EQ(description, SysCommands[shown].Description);
    ASSERT_EQ(ok, item.get());
    EXPECT_EQ(item->Data()->ReadInteger("CommandIndex", -1), SysCommands[chosen].CommandIndex);
    // IsDir=1 was stored from the start; it stays only when the chosen action's CommandIndex is 9
    // or 10 and is removed otherwise.
    const bool folder = SysCommands[chosen].CommandIndex == 9 || SysCommands[chosen].CommandIndex == 10;
    EXPECT_EQ(item->Data()->ReadString("IsDir", "none"), folder ? "1" : "none");
  }
}

TEST_F(SysGroupDialogTest, AnUnknownActionShowsTheFirstAndIsStoredAsIt) {
  // 12 is past the table, -1 is negative and "" leaves CommandIndex out altogether.
  for (const char* index : {"12", "-1", ""}) {
    SCOPED_TRACE(index);
    auto item = Item("sys", std::string("Type=2\tIsDir=1") + (*index ? std::string("\tCommandIndex=") + index : ""));
    TEditSysCommand dlg(&form);
    std::string name;
    int heldWhileUp = -2;
    Run(dlg, *item, [&] {
      name = dlg.Control<ui::TComboBox>("ComboBox1").Text();
      heldWhileUp = item->Data()->ReadInteger("CommandIndex", -2);
      Keys("{Enter}");
    });
    EXPECT_EQ(name, "終了");
    // The first action's CommandIndex, 0, is already written into the item while the dialog is up,
    // and IsDir is dropped.
    EXPECT_EQ(heldWhileUp, 0);
    EXPECT_FALSE(item->Data()->ValueExists("IsDir"));
  }
}

TEST_F(SysGroupDialogTest, TheParameterIsStoredWithKeywordIdsOnlyUnderItsFlag) {
  for (int bits : {0, 4}) {
    SCOPED_TRACE(bits);
    // UseKeyword 4 is the flag that has the parameter stored as keyword identifiers; 0 stores the
    // text as typed.
    auto item = Item("sys", "Type=2\tCommandIndex=1\tUseKeyword=" + std::to_string(bits));
    TEditSysCommand dlg(&form);
    ASSERT_TRUE(Run(dlg, *item, [&] {
      TypeInto(dlg.Control<ui::TEdit>("Edit3"), "notepad");
      Keys("{Enter}");
    }));
    const std::string stored = item->Data()->ReadString("Param", "");
    if (bits == 4) {
      EXPECT_EQ(stored, m->EncodeKeyWordIDs("notepad"));
      EXPECT_NE(stored, "notepad");
    } else {
      EXPECT_EQ(stored, "notepad");
    }
    // Either way the stored text decodes back to what was typed.
    EXPECT_EQ(m->DecodeKeyWordIDs(stored), "notepad");
  }
}

TEST_F(SysGroupDialogTest, TheDefaultsOfSystemCommandsGoToTheirOwnFile) {
  // ShowAdvanced is set for this run only and removed afterwards, since EditorState is shared with
  // later tests.
  EditorState().Dialogs.WriteInteger("ShowAdvanced", 1);
  auto item = Item("sys", "Type=2\tCommandIndex=8\tComment=c");
  // answer is the fixture's reply to a question the dialog asks meanwhile, here yes.
  answer = IDYES;
  TEditSysCommand dlg(&form);
  Run(dlg, *item, [&] {
    SendMessageA(dlg.Control("DefaultsButton").Handle(), BM_CLICK, 0, 0);
    Drain();
    Keys("{Esc}");
  });
  EditorState().Dialogs.DeleteKey("ShowAdvanced");
  TStringIni defaults;
  defaults.LoadFromFile(EditorState().UserDir + "Dialog_Default_info\\System.ini");
  EXPECT_EQ(defaults.ReadInteger("CommandIndex", -1), 8);
  // The defaults file keeps the action's CommandIndex but not the item's Comment.
  EXPECT_FALSE(defaults.ValueExists("Comment"));
}

// ---------------------------------------------------------------------------
// Group

TEST_F(SysGroupDialogTest, ReadingAGroupFillsTheControlsAndWritesOnlyTheRepeatCount) {
  struct Case {
    const char* data;
    // Roop=0 resets RoopCount to 1 as soon as the dialog shows, and RunMode 2 adds RoopCount=1;
    // other lines stay as given.
    const char* dataAtShow;  // what the item holds once the dialog is up
    int runMode;
    // The AskRun question shows only for run mode 0, and the count box is enabled only while Roop
    // is 1.
    bool askRunShown, countEnabled;
    int count;
  } cases[] = {
      {"Type=5\tRoop=0\tRoopCount=5", "Type=5\tRoop=0\tRoopCount=1", 0, true, false, 5},
      {"Type=5\tRoop=1\tRoopCount=5", "Type=5\tRoop=1\tRoopCount=5", 0, true, true, 5},
      {"Type=5\tRunMode=1\tRoop=1\tRoopCount=5", "Type=5\tRunMode=1\tRoop=1\tRoopCount=5", 1, false, true, 5},
      {"Type=5\tRunMode=2\tAskRun=0", "Type=5\tRunMode=2\tAskRun=0\tRoopCount=1", 2, false, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    auto item = Item("grp", c.data);
    TEditGroupCommand dlg(&form);
    std::vector<std::string> atShow;
    int runMode = -1, count = -1;
    bool askRun = false, countEnabled = false;
    Run(dlg, *item, [&] {
      atShow = item->Data()->Lines.Items();
      runMode = dlg.Control<ui::TRadioGroup>("RunModeGroup").ItemIndex();
      ShowPage(dlg, "DetailSheet");
      Drain();
      askRun = IsWindowVisible(dlg.Control("AskRunCheck").Handle());
      countEnabled = IsWindowEnabled(dlg.Control("RoopCountEdit").Handle());
      count = dlg.Control<ui::TSpinEdit>("RoopCountEdit").Value();
      Keys("{Esc}");
    });
    EXPECT_EQ(atShow, SplitString(c.dataAtShow, "\t").Items());
    EXPECT_EQ(runMode, c.runMode);
    EXPECT_EQ(askRun, c.askRunShown);
    EXPECT_EQ(countEnabled, c.countEnabled);
    EXPECT_EQ(count, c.count);
  }
}

TEST_F(SysGroupDialogTest, TheRepeatCountIsHeldToTen) {
  auto item = Item("grp", "Type=5\tRoop=1\tRoopCount=2");
  TEditGroupCommand dlg(&form);
  ASSERT_TRUE(Run(dlg, *item, [&] {
    ShowPage(dlg, "DetailSheet");
    TypeInto(dlg.Control<ui::TSpinEdit>("RoopCountEdit"), "20");
    Keys("{Enter}");
  }));
  // 20 is typed but 10 is stored, the upper limit.
  EXPECT_EQ(item->Data()->ReadInteger("RoopCount", -1), 10);
}

TEST_F(SysGroupDialogTest, TheFirstMemberOnlyHidesTheQuestionAndCancelPutsTheOldLinesBack) {
  const std::string data = "Type=5\tRoop=1\tRoopCount=3\tAskRun=1";
  auto item = Item("grp", data);
  TEditGroupCommand dlg(&form);
  std::string runMode, roop, roopCount;
  bool askRun = true, countEnabled = true;
  TKeyWordX* ok = Run(dlg, *item, [&] {
    ShowPage(dlg, "DetailSheet");
    Drain();
    dlg.Control<ui::TRadioGroup>("RunModeGroup").Button(0)->Focus();
    // Down moves the radio focus from button 0 to button 1, which selects run mode 1 and writes it
    // into the item at once.
    Keys("{Down}");  // 先頭のキーワードのみ実行
    askRun = IsWindowVisible(dlg.Control("AskRunCheck").Handle());
    runMode = item->Data()->ReadString("RunMode", "");
    dlg.Control("RoopCheck").Focus();
    // Space clears RoopCheck, which writes Roop=0 and RoopCount=1 straight away and disables the
    // count box.
    Keys(" ");  // repetition off
    roop = item->Data()->ReadString("Roop", "");
    roopCount = item->Data()->ReadString("RoopCount", "");
    countEnabled = IsWindowEnabled(dlg.Control("RoopCountEdit").Handle());
    Keys("{Esc}");
  });
  EXPECT_FALSE(askRun);
  EXPECT_EQ(runMode, "1");
  EXPECT_EQ(roop, "0");
  EXPECT_EQ(roopCount, "1");
  EXPECT_FALSE(countEnabled);
  EXPECT_EQ(ok, nullptr);
  // Cancel puts the item's lines back exactly as they were before the dialog opened.
  EXPECT_EQ(item->Data()->Lines.Items(), SplitString(data, "\t").Items());
}

// キャンセル leaves every keyword and list of the store as it was: the first
// member, which took the icon through SyncIcon, and the identifiers the
// group's rename moved (one of them ran over a stale entry of the new name).
// Saved afterwards, every file stays as it was.
TEST_F(SysGroupDialogTest, CancelLeavesEveryKeywordAndTheStoreAsTheyWere) {
  const std::string items = paths.ItemsDir + "\\";
  // The group grp syncs its icon to its first member; IDList.txt already has an entry for
  // "renamed", the name the rename will move onto.
  WriteTextFile(items + "%.vane", "grp\tType=5\tSyncIcon=1\r\nnotepad\tType=0\r\n");
  WriteTextFile(items + "%grp.vane", "first\tType=0\tCommand=first.exe\r\nsecond\tType=0\r\n");
  WriteTextFile(items + "IDList.txt", "1\r\n0=grp/first\r\n1=renamed\r\n");
  const std::vector<std::string> files = {"%.vane", "%grp.vane", "IDList.txt"};
  std::vector<std::string> before;
  // The files' contents before the run, compared after Save to show cancel left nothing behind.
  for (const std::string& f : files) before.push_back(ReadTextFile(items + f));
  // Rebuilt so the manager reads the files just written, not the ones from SetUp.
  m = std::make_unique<TKeyWordManager>(EditorState().ItemsDir, EditorState().MainDir);
  auto item = m->FindKeyWord("grp");
  // Answers the icon chooser whenever it comes up: waits for it to be in front, loads the icon
  // file, waits until more than three icons are listed, then takes index 3 and confirms.
  auto chooser = app->OnModal.Add([&](ui::TForm& f) {
    auto* d = dynamic_cast<TChangeIconDialog*>(&f);
    if (!d) return;
    PumpUntil([&] { return GetForegroundWindow() == d->Handle(); });
    d->FileBox().SetText(QV_ICON_DLL);
    PumpUntil([&] { return d->IconView().Count() > 3; });
    d->IconView().SetItemIndex(3);
    d->OKAction().Execute();
  });
  TEditGroupCommand dlg(&form);
  std::string firstIcon;
  EXPECT_EQ(Run(dlg, *item, [&] {
              TypeInto(dlg.Control<ui::TEdit>("NameEdit"), "renamed");
              Keys("{^I}");
              // Read while the dialog is up: the member is already found under the new name, and
              // the synced icon has reached it.
              firstIcon = m->FindKeyWord("renamed/first")->Data()->ReadString("IIndex", "");
              Keys("{Esc}");
            }),
            nullptr);
  EXPECT_EQ(firstIcon, "3") << "the icon went to the first member";
  // Saving after cancel must rewrite each file as it was and make no list file for the new name.
  ASSERT_NO_THROW(m->Save());
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(ReadTextFile(items + files[i]), before[i]) << files[i];
  EXPECT_FALSE(fileio::FileExists(items + "%renamed.vane"));
}

// Pictures (tests/support/editor-screenshot.sh): the group's details and the
// system command on the manager with its description.
TEST_F(SysGroupDialogTest, ScreenshotGroupAndSystemDialogs) {
  // Runs only when pictures are asked for; the group's detail page and the manager action are
  // shown one after the other.
  if (!ScreenshotsWanted()) GTEST_SKIP() << "no pictures asked for";
  auto group = Item("grp", "Type=5\tRoop=1\tRoopCount=3");
  TEditGroupCommand g(&form);
  Run(g, *group, [&] {
    ShowPage(g, "DetailSheet");
    Shot(g, "editor-group-command");
  });
  auto sys = Item("sys", "Type=2\tCommandIndex=8");
  TEditSysCommand s(&form);
  Run(s, *sys, [&] { Shot(s, "editor-system-command"); });
}

}  // namespace

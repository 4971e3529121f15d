// The editor killed in the middle of a save, with another program reading a
// group file so that the save's replaces stand a second apart: whoever opens
// the folder next finds the whole save or none of it.
#include "tests/editor/journeys/EditorDataSafetyFixture.h"

#include <string>
#include <thread>

#include "core/keywords/KeyWordX.h"
#include "core/settings/SettingsCommit.h"
#include "core/settings/ZMRTData.h"

namespace {

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
    if (at == 0 || text[at - 1] == '\n') ++n;
  return n;
}

// 電卓 cut from 道具 and pasted beside メモ at the root, 適用, and the editor
// killed while the root's file is held by a reader. Before, 道具's file was
// replaced first and the root's never: 電卓 stood in no file, only in a
// temporary that nothing reads, and the next editor showed no 電卓.
TEST_F(EditorDataSafety, AnEditorKilledBetweenTheFilesOfASaveLosesNoKeyword) {
  HANDLE editor = nullptr;
  HWND manager = StartManagerAt(editor, "道具/電卓");
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  TRemoteTree tree(Tree(manager));
  HTREEITEM calc = tree.Find("道具/電卓");
  ASSERT_TRUE(calc);
  ASSERT_TRUE(KeysUntil(manager, {VK_CONTROL, 'X'}, [&] { return tree.Cut(calc); }));
  Request("Action=Select Keyword=メモ");
  Settle(manager);
  Keys(manager, {VK_CONTROL, 'V'});
  ASSERT_TRUE(WaitFor([&] { return tree.Find("電卓") != nullptr; })) << "pasted at the root";

  // A reader of the root's file that shares no deletion: its replace waits.
  HANDLE reader = CreateFileA(Items().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  const std::string group = Read(Group());
  Apply(manager);
  // 道具's file is replaced at once (or, now, waits for the journal's turn).
  WaitFor([&] { return Read(Group()) != group; }, 2000);
  Sleep(300);
  TerminateProcess(editor, 9);
  ASSERT_TRUE(Ended(editor));
  CloseHandle(reader);

  // The next program that opens the folder: here a store in this process.
  {
    TKeyWordManager next(user + "\\Items", dir.path());
    next.GetNames("");
    EXPECT_TRUE(next.Exists("電卓") != next.Exists("道具/電卓")) << "電卓 once";
  }
  const std::string root = Read(Items()), tools = Read(Group());
  EXPECT_EQ(Count(root, "電卓\t") + Count(tools, "電卓\t"), 1) << root << "\n--\n" << tools;
  EXPECT_EQ(Count(tools, "時計\t"), 1) << tools;
  EXPECT_EQ(Count(root, "メモ\t"), 1) << root;

  // And the manager started again shows it.
  manager = StartManager(editor);
  ASSERT_TRUE(manager) << Describe(GetForegroundWindow());
  TRemoteTree again(Tree(manager));
  EXPECT_TRUE((again.Find("電卓") != nullptr) != (again.Find("道具/電卓") != nullptr));
  Close(manager, editor);
}

// A dialog-less request start on a data folder where a co-user planted a
// journal naming a file elsewhere: the file stands, the journal is kept
// aside, the request still saves its keyword, and a box says what was found.
// Before, the request deleted the file without a word.
TEST_F(EditorDataSafety, ADialoglessRequestOnAPlantedJournalTouchesNoFileAndSaysSo) {
  const std::string victim = dir / "victim.txt", journal = user + "\\Items\\Save.~journal";
  WriteTextFile(victim, "mine");
  const std::string body = "quorvane save journal 1 forward\r\nD\t" + victim + "\r\n";
  WriteTextFile(journal, body + "end\t" + fileio::HexFingerprint(body) + "\r\n");
  HANDLE editor = StartEditor("Action=New Keyword=新規 Command=hello ShowDialog=0");
  ASSERT_TRUE(editor);
  HWND box = FrontWindow(editor, "", "#32770");
  ASSERT_TRUE(box) << Describe(GetForegroundWindow());
  const std::string told = DialogText(box);
  EXPECT_TRUE(Has(told, "実行しませんでした") && Has(told, "Save.~journal.kept1")) << told;
  Keys(box, {VK_RETURN});
  EXPECT_TRUE(Ended(editor));
  EXPECT_EQ(Read(victim), "mine");
  EXPECT_FALSE(fileio::FileExists(journal));
  EXPECT_TRUE(fileio::FileExists(journal + ".kept1"));
  EXPECT_TRUE(Has(Read(Items()), "新規\tType=0\tCommand=hello")) << Read(Items());
}

// The settings window's OK changes quorvane.ini and RunCommand.ini, and the
// editor is killed between the two files (a reader keeps the second one's
// replace waiting): the next program to read the settings finds all of that
// OK. Before, the three files were three saves, and a kill kept half of one.
TEST_F(EditorDataSafety, AKillBetweenTheFilesOfTheSettingsOKKeepsAllOfIt) {
  const std::string runIni = user + "\\RunCommand.ini", ini = user + "\\quorvane.ini";
  WriteTextFile(runIni, "RunByParam=0\r\n");
  HANDLE settings = nullptr;
  HWND window = StartSettings("/setting /SelectedNode=実行", settings);
  ASSERT_TRUE(window) << Describe(GetForegroundWindow());
  HWND byParam = FindChild(window, "データファイルをパラメータの実行ファイルで開く(&P)");
  HWND raise = FindChild(window, "実行したキーワードの順位を上げる(&U)");
  ASSERT_TRUE(byParam && raise);
  const LRESULT raised = SendMessageA(raise, BM_GETCHECK, 0, 0);
  ASSERT_TRUE(ClickUntil(byParam, {8, 8}, [&] { return SendMessageA(byParam, BM_GETCHECK, 0, 0) == BST_CHECKED; }));
  ASSERT_TRUE(ClickUntil(raise, {8, 8}, [&] { return SendMessageA(raise, BM_GETCHECK, 0, 0) != raised; }));
  Settle(window);
  const std::string iniBefore = Read(ini);

  HANDLE reader = CreateFileA(runIni.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ClickOn(FindChild(window, "OK"));
  ASSERT_TRUE(WaitFor([&] { return Read(ini) != iniBefore; }, 10000)) << "quorvane.ini never replaced";
  Sleep(200);
  TerminateProcess(settings, 9);
  ASSERT_TRUE(Ended(settings));
  CloseHandle(reader);
  EXPECT_EQ(Read(runIni), "RunByParam=0\r\n") << "the kill came after the second file";
  EXPECT_TRUE(fileio::FileExists(settings_commit::JournalFile(user)));

  // The next program that reads the settings: here a settings object of this process.
  TZMRTData next(user);
  next.Load();
  EXPECT_TRUE(Has(Read(runIni), "RunByParam=1")) << Read(runIni);
  EXPECT_EQ(next.UpPriority, raised != BST_CHECKED);
  EXPECT_FALSE(fileio::FileExists(settings_commit::JournalFile(user)));
}

}  // namespace

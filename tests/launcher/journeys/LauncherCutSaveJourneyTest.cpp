// The real quorvane.exe started on a data folder where a save was cut off and
// then meddled with, as a co-user, a cleaner or another program leaves it: a
// journal that names files elsewhere, a temporary that is gone, a file held
// open. The launcher touches nothing outside its folder, never shows half a
// save, says what waits, and answers its keys meanwhile.
#include "tests/launcher/LauncherJourneyFixture.h"

#include "core/files/FileCommit.h"

namespace {

class LauncherCutSave : public LauncherJourney {
 protected:
  std::string items() const { return user + "\\Items\\"; }
  std::string journal() const { return items() + fileio::kCommitJournalName; }
  // A journal whose end line is right, as anyone can write one.
  static std::string Whole(const std::string& body) { return body + "end\t" + fileio::HexFingerprint(body) + "\r\n"; }
  // The launcher started; its first box once it shows (answered), or "(no box)".
  std::string StartAndTake() {
    StartProcess();
    if (HasFatalFailure()) return std::string();
    HWND box = WaitForDialog(15000);
    return box ? AnswerBox(box) : "(no box)";
  }
  // Then the window up and in front, as Start leaves it.
  void Up() {
    ASSERT_TRUE(WaitFor([&] { return Log().find("TZMRTMain.Craete:END") != std::string::npos; })) << Log();
    window = FindWindowA("TZMRTMain", "quorvanemain");
    ASSERT_TRUE(window);
    edit = FindWindowExA(window, nullptr, "Edit", nullptr);
    ASSERT_TRUE(edit);
    WaitForInputIdle(process, 10000);
    CallUp();
  }
  // A cut save planted by hand, as a killed program leaves it: each file gets
  // its new text in a temporary, its old one kept beside, and the journal.
  std::vector<fileio::TCommitStep> PlantCut(const std::vector<std::pair<std::string, std::string>>& news) {
    std::vector<fileio::TCommitStep> steps;
    for (const auto& [path, text] : news) {
      fileio::TCommitStep s;
      s.Path = path;
      EXPECT_TRUE(fileio::WriteTemporary(path, text, s.Temporary));
      s.Fingerprint = fileio::HexFingerprint(text);
      s.Kept = s.Temporary + "0";
      EXPECT_TRUE(fileio::KeepCopy(path, s.Kept));
      s.OldFingerprint = fileio::HexFingerprint(Read(path));
      steps.push_back(s);
    }
    WriteTextFile(journal(), fileio::CommitJournalText(journal(), steps));
    return steps;
  }
  static int Count(const std::string& text, const std::string& line) {
    int n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      if (at == 0 || text[at - 1] == '\n') ++n;
    return n;
  }
};

// A journal planted in the data folder names files elsewhere (a full path,
// the program's parent folder, a replace between two full paths): the plain
// start carries none of it out, keeps it aside and says so; every file
// stands. Before, the start deleted and replaced them without a word.
TEST_F(LauncherCutSave, APlantedJournalTouchesNoFileIsKeptAsideAndTold) {
  Settings("");
  const std::string args = SavedRecorder("memo");
  const std::string victim = dir / "victim.txt", victim2 = dir / "victim2.txt", evil = dir / "evil.txt";
  const std::string victim3 = dir.path() + "\\..\\qv-victim3-" + std::to_string(GetCurrentProcessId()) + ".txt";
  WriteTextFile(victim, "mine");
  WriteTextFile(victim2, "mine too");
  WriteTextFile(evil, "theirs");
  WriteTextFile(victim3, "mine as well");
  const std::string planted = Whole("quorvane save journal 1 forward\r\nR\t" + evil + "\t" + victim2 + "\r\nD\t" +
                                    victim + "\r\nD\t..\\" + victim3.substr(victim3.rfind('\\') + 1) + "\r\n");
  WriteTextFile(journal(), planted);

  const std::string told = StartAndTake();
  EXPECT_NE(told.find("実行しませんでした"), std::string::npos) << told;
  EXPECT_NE(told.find("Save.~journal.kept1"), std::string::npos) << told;
  EXPECT_EQ(Read(victim) + "|" + Read(victim2) + "|" + Read(evil) + "|" + Read(victim3),
            "mine|mine too|theirs|mine as well");
  fileio::DeleteFileAt(victim3);
  EXPECT_FALSE(fileio::FileExists(journal()));
  EXPECT_EQ(Read(journal() + ".kept1"), planted) << "kept aside as it was";
  EXPECT_NE(Log().find("a journal naming other files was not carried out"), std::string::npos);

  // And the launcher works on.
  Up();
  Type("memo{Enter}");
  EXPECT_TRUE(WaitFor([&] { return fileio::FileExists(args); })) << "memo did not run";
}

// A save that moved k2 into the group g was cut off after g's file was
// replaced, and the root's temporary went (a cleaner): the save can be neither
// ended nor seen ended, so the launcher puts g back and says so; k2 stands
// once, where it was, and runs. Before, the journal's deletions and replaces
// ran on and k2 stood twice or nowhere.
TEST_F(LauncherCutSave, ASaveWhoseTemporaryIsGoneIsPutBackWholeAndTold) {
  Settings("");
  std::string args;
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    store.NewKeyWord("g", "", kTypeGroup);
    store.NewKeyWord("k1", "g", kTypeCommand)->SetCommand("one.exe");
    args = Recorder(store, "k2");
    store.Save();
  }
  const std::string root = items() + "%.vane", group = items() + "%g.vane";
  const std::string rootOld = Read(root), groupOld = Read(group);
  const size_t at = rootOld.find("k2\t");
  ASSERT_NE(at, std::string::npos) << rootOld;
  const std::string line = rootOld.substr(at, rootOld.find("\r\n", at) + 2 - at);
  std::string rootNew = rootOld;
  rootNew.erase(at, line.size());
  std::vector<fileio::TCommitStep> steps = PlantCut({{group, groupOld + line}, {root, rootNew}});
  ASSERT_TRUE(fileio::ReplaceWithTemporary(steps[0].Temporary, group));
  ASSERT_TRUE(fileio::DeleteFileAt(steps[1].Temporary));

  const std::string told = StartAndTake();
  EXPECT_NE(told.find("保存の前の状態に戻しました"), std::string::npos) << told;
  EXPECT_NE(told.find(steps[1].Temporary), std::string::npos) << told;
  EXPECT_EQ(Read(root), rootOld);
  EXPECT_EQ(Read(group), groupOld);
  EXPECT_FALSE(fileio::FileExists(journal()));
  Up();
  Type("k2{Enter}");
  EXPECT_TRUE(WaitFor([&] { return fileio::FileExists(args); })) << "k2 did not run";
}

// A whole cut save whose file another program holds: the launcher says which
// file waits and why, shows the save whole meanwhile (the keyword it adds
// runs), answers its keys, and ends the save itself once the file is let go.
TEST_F(LauncherCutSave, ASaveHeldByAReaderIsShownWholeAndEndedOnceLetGo) {
  Settings("");
  std::string args;
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    store.NewKeyWord("g", "", kTypeGroup);
    store.NewKeyWord("k1", "g", kTypeCommand)->SetCommand("one.exe");
    store.Save();
  }
  std::string added;
  {
    // The save that was cut: a keyword added at the root, and one in g.
    TempDir other;
    TKeyWordManager store(other.path() + "\\Items", dir.path());
    args = Recorder(store, "late");
    store.Save();
    added = Read(other.path() + "\\Items\\%.vane");
  }
  const std::string root = items() + "%.vane", group = items() + "%g.vane";
  const std::string rootNew = Read(root) + added, groupNew = Read(group) + "k3\tType=0\tCommand=three.exe\r\n";
  PlantCut({{group, groupNew}, {root, rootNew}});
  HANDLE reader = CreateFileA(root.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);

  const std::string told = StartAndTake();
  EXPECT_NE(told.find("中断された保存が終わるのを待っています"), std::string::npos) << told;
  EXPECT_NE(told.find(root), std::string::npos) << "the held file named: " << told;
  Up();
  // A dozen keys while the file stays held: each is answered (Type waits for it).
  Type("abcdefghijkl{^A}{BS}");
  EXPECT_EQ(BoxText(), "");
  Type("late{Enter}");
  EXPECT_TRUE(WaitFor([&] { return fileio::FileExists(args); })) << "the keyword of the waiting save did not run";
  // The run's raise cannot be saved before the waiting save is ended: its box
  // names the held file too.
  const std::string raise = AnswerBox(WaitForDialog());
  EXPECT_NE(raise.find(root), std::string::npos) << raise;
  EXPECT_TRUE(fileio::FileExists(journal())) << "ended while held";
  EXPECT_EQ(Count(Read(root), "late\t"), 0) << "replaced while held";

  CloseHandle(reader);
  // Tried again a few seconds later, off the keys' path, at a key.
  CallUp();
  EXPECT_TRUE(WaitFor(
      [&] {
        Type("x{BS}");
        return !fileio::FileExists(journal());
      },
      20000))
      << "never ended";
  EXPECT_EQ(Read(root), rootNew);
  EXPECT_EQ(Read(group), groupNew);
  EXPECT_FALSE(ShowsADialog()) << "told twice";
}

}  // namespace

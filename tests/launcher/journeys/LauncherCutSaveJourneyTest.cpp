// The real quorvane.exe started on a data folder where a save was cut off and
// then meddled with, as a co-user, a cleaner or another program leaves it: a
// journal that names files elsewhere, a temporary that is gone, a file held
// open. The launcher touches nothing outside its folder, never shows half a
// save, says what waits, and answers its keys meanwhile.
#include "tests/launcher/LauncherJourneyFixture.h"

#include "core/files/FileCommit.h"
#include "tests/support/UnixSpelling.h"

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

// A Unix command run to its end through Wine's start; true when it succeeded.
bool RunUnix(const std::string& command) {
  std::string line = "start.exe /wait /unix /bin/sh -c \"" + command + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    return false;
  WaitForSingleObject(pi.hProcess, 20000);
  DWORD code = 1;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code == 0;
}

// The items folder made read-only (a read-only bind mount of itself) for as
// long as it lives; the mount needs the capability to mount.
class TReadOnlyFolder {
 public:
  explicit TReadOnlyFolder(const std::string& folder) : unix_(UnixName(folder)) {
    if (unix_.empty()) return;
    mounted_ = RunUnix("mount --bind '" + unix_ + "' '" + unix_ + "'");
    readOnly_ = mounted_ && RunUnix("mount -o remount,bind,ro '" + unix_ + "' && ! touch '" + unix_ + "/.probe' 2>/dev/null");
  }
  ~TReadOnlyFolder() { Release(); }
  TReadOnlyFolder(const TReadOnlyFolder&) = delete;
  TReadOnlyFolder& operator=(const TReadOnlyFolder&) = delete;
  bool ReadOnly() const { return readOnly_; }
  void Release() {
    // Lazily: the program's watch of the folder keeps the mount busy.
    if (mounted_) RunUnix("umount -l '" + unix_ + "'");
    mounted_ = readOnly_ = false;
  }

 private:
  std::string unix_;
  bool mounted_ = false, readOnly_ = false;
};

// A cut save of a group renamed g -> g2 (the new group's file written, the
// root's replace and the old file's deletion to do) on a folder that cannot
// be written: the launcher shows the state after the save, never the mix the
// files hold (g renamed only on disk), and says that the save waits; once the
// folder can be written again it ends the save. Before, it showed the mix.
TEST_F(LauncherCutSave, OnAFolderThatCannotBeWrittenTheStateAfterTheCutSaveIsShown) {
  Settings("");
  std::string args;
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    store.NewKeyWord("g", "", kTypeGroup);
    args = Recorder(store, "rec", "g");
    store.Save();
  }
  const std::string root = items() + "%.vane", oldGroup = items() + "%g.vane", newGroup = items() + "%g2.vane";
  const std::string rootOld = Read(root), groupText = Read(oldGroup);
  std::string rootNew = rootOld;
  rootNew.replace(rootNew.find("g\t"), 1, "g2");
  // The new group's file (none before) is in place; the root's replace and
  // the deletion of the old file are to do.
  fileio::TCommitStep made, renamed, gone;
  made.Path = newGroup;
  ASSERT_TRUE(fileio::WriteTemporary(newGroup, groupText, made.Temporary));
  made.Fingerprint = fileio::HexFingerprint(groupText);
  renamed.Path = root;
  ASSERT_TRUE(fileio::WriteTemporary(root, rootNew, renamed.Temporary));
  renamed.Fingerprint = fileio::HexFingerprint(rootNew);
  renamed.Kept = renamed.Temporary + "0";
  ASSERT_TRUE(fileio::KeepCopy(root, renamed.Kept));
  renamed.OldFingerprint = fileio::HexFingerprint(rootOld);
  gone.Path = oldGroup;
  WriteTextFile(journal(), fileio::CommitJournalText(journal(), {made, renamed, gone}));
  ASSERT_TRUE(fileio::ReplaceWithTemporary(made.Temporary, newGroup));

  TReadOnlyFolder readOnly(user + "\\Items");
  if (!readOnly.ReadOnly()) GTEST_SKIP() << "no read-only mount could be made here (it needs the mount capability)";
  const std::string told = StartAndTake();
  EXPECT_NE(told.find("中断された保存が終わるのを待っています"), std::string::npos) << told;
  EXPECT_NE(told.find(root), std::string::npos) << told;
  Up();
  Type("g");
  EXPECT_EQ(BoxText(), "g2/") << "the group under its new name only";
  Type("{^A}{BS}g2/rec{Enter}");
  EXPECT_TRUE(WaitFor([&] { return fileio::FileExists(args); })) << "g2/rec did not run";
  EXPECT_EQ(Read(root), rootOld) << "written on a read-only folder";
  EXPECT_TRUE(fileio::FileExists(oldGroup));

  readOnly.Release();
  HWND raise = WaitForDialog(3000);  // the run's raise waits too
  if (raise) AnswerBox(raise);
  CallUp();
  EXPECT_TRUE(WaitFor(
      [&] {
        Type("x{BS}");
        return !fileio::FileExists(journal());
      },
      20000))
      << "never ended";
  EXPECT_EQ(Read(root), rootNew);
  EXPECT_FALSE(fileio::FileExists(oldGroup));
  EXPECT_EQ(Read(newGroup), groupText);
}

}  // namespace

#include "core/files/FileCommit.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>

#include "core/files/FileIO.h"
#include "core/settings/SettingsCommit.h"
#include "tests/support/TempDir.h"

namespace {

using fileio::TCommitFile;
using fileio::TCommitStep;
using fileio::TCutCommit;
using fileio::TJournalRead;

class FileCommit : public ::testing::Test {
 protected:
  TempDir td;
  std::string journal = td / fileio::kCommitJournalName;
  std::string a = td / "%a.vane", b = td / "%a%b.vane", c = td / "IDList.txt";
  std::string Text(const std::string& path) { return fileio::FileExists(path) ? ReadTextFile(path) : "(none)"; }
  std::string Aside() { return journal + ".kept1"; }
  bool AnyTemporary() {
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((td / "*.~tmp*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return false;
    FindClose(find);
    return true;
  }
  // A commit as a kill leaves it once its journal stands: a and b get new
  // texts (their old ones kept beside), c goes.
  std::vector<TCommitStep> PlantCut() {
    WriteTextFile(a, "old a");
    WriteTextFile(b, "old b");
    WriteTextFile(c, "old c");
    std::vector<TCommitStep> steps(3);
    const std::pair<const std::string*, std::string> news[] = {{&a, "new a"}, {&b, "new b"}};
    for (int i = 0; i < 2; ++i) {
      TCommitStep& s = steps[i];
      s.Path = *news[i].first;
      EXPECT_TRUE(fileio::WriteTemporary(s.Path, news[i].second, s.Temporary));
      s.Fingerprint = fileio::HexFingerprint(news[i].second);
      s.Kept = s.Temporary + "0";
      EXPECT_TRUE(fileio::KeepCopy(s.Path, s.Kept));
      s.OldFingerprint = fileio::HexFingerprint(ReadTextFile(s.Path));
    }
    steps[2].Path = c;
    WriteTextFile(journal, fileio::CommitJournalText(journal, steps));
    return steps;
  }
};

// A journal carries only bare names of the folder's own files; whatever else
// it names (any path, a parent, a drive, a stream, another kind of file, a
// temporary of another file) makes it not carried out at all.
TEST_F(FileCommit, AJournalNamingAnythingButTheFoldersOwnFilesIsRefused) {
  const std::string fp = fileio::HexFingerprint("x");
  auto journalOf = [&](const std::string& line) {
    std::string body = "quorvane save journal 2\r\n" + line + "\r\n";
    return body + "end\t" + fileio::HexFingerprint(body) + "\r\n";
  };
  const struct {
    const char* name;
    std::string line;
    TJournalRead read;
  } cases[] = {
      {"a group file", "R\t%a.vane.~tmp12\t%a.vane\t" + fp + "\t\t", TJournalRead::Whole},
      {"a group file with a 0x5C trail byte", "D\t%\x95\x5C.vane", TJournalRead::Whole},
      {"the identifier list, old text kept", "R\tIDList.txt.~tmp3\tIDList.txt\t" + fp + "\tIDList.txt.~tmp30\t" + fp,
       TJournalRead::Whole},
      {"a full path", "D\tZ:\\tmp\\victim.txt", TJournalRead::ForeignNames},
      {"a parent", "D\t..\\victim3.txt", TJournalRead::ForeignNames},
      {"a parent alone", "D\t..", TJournalRead::ForeignNames},
      {"a group file in a parent", "D\t..\\%a.vane", TJournalRead::ForeignNames},
      {"a slash", "D\tsub/%a.vane", TJournalRead::ForeignNames},
      {"a drive", "D\tC:%a.vane", TJournalRead::ForeignNames},
      {"a stream", "D\t%a.vane:x", TJournalRead::ForeignNames},
      {"another kind of file", "D\tvictim.txt", TJournalRead::ForeignNames},
      {"the lock file", "D\tquorvane.lock", TJournalRead::ForeignNames},
      {"a trailing dot", "D\tIDList.txt.", TJournalRead::ForeignNames},
      {"a trailing space", "D\t%a.vane ", TJournalRead::ForeignNames},
      {"a replace from a path", "R\tZ:\\evil.txt\t%a.vane\t" + fp + "\t\t", TJournalRead::ForeignNames},
      {"a replace onto a path", "R\t%a.vane.~tmp1\tZ:\\tmp\\victim2.txt\t" + fp + "\t\t", TJournalRead::ForeignNames},
      {"a temporary of another file", "R\t%b.vane.~tmp1\t%a.vane\t" + fp + "\t\t", TJournalRead::ForeignNames},
      {"a temporary that is not one", "R\t%a.vane.~tmpx\t%a.vane\t" + fp + "\t\t", TJournalRead::ForeignNames},
      {"an old text kept elsewhere", "R\t%a.vane.~tmp1\t%a.vane\t" + fp + "\t..\\x\t" + fp, TJournalRead::ForeignNames},
      {"no fingerprint", "R\t%a.vane.~tmp1\t%a.vane\t\t\t", TJournalRead::NotWhole},
      {"an unknown step", "X\t%a.vane", TJournalRead::NotWhole},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<TCommitStep> steps;
    bool undo = false;
    EXPECT_EQ(fileio::ReadCommitJournal(journal, journalOf(k.line), fileio::IsKeywordStoreFileName, steps, undo),
              k.read);
    if (k.read == TJournalRead::Whole) {
      ASSERT_EQ(steps.size(), 1u);
      EXPECT_EQ(steps[0].Path.rfind(td.path(), 0), 0u) << "read as a file of the journal's folder: " << steps[0].Path;
    }
  }
  std::string body = "quorvane save journal 3\r\nD\t%a.vane\r\n";
  std::vector<TCommitStep> steps;
  bool undo = false;
  EXPECT_EQ(fileio::ReadCommitJournal(journal, body + "end\t" + fileio::HexFingerprint(body) + "\r\n",
                                      fileio::IsKeywordStoreFileName, steps, undo),
            TJournalRead::OtherFormat);
}

// The settings window's journal carries exactly its three files.
TEST_F(FileCommit, TheSettingsJournalCarriesOnlyTheSettingsFiles) {
  const struct {
    const char* line;
    TJournalRead read;
  } cases[] = {
      {"D\tquorvane.ini", TJournalRead::Whole},
      {"D\tRunCommand.ini", TJournalRead::Whole},
      {"D\tDialogs.ini", TJournalRead::Whole},
      {"D\tHistory.txt", TJournalRead::ForeignNames},
      {"D\tShortCut.txt", TJournalRead::ForeignNames},
      {"D\t%.vane", TJournalRead::ForeignNames},
      {"D\t..\\quorvane.ini", TJournalRead::ForeignNames},
      {"D\tItems\\IDList.txt", TJournalRead::ForeignNames},
  };
  const std::string settings = td / settings_commit::kJournalName;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.line);
    const std::string body = std::string("quorvane save journal 2\r\n") + k.line + "\r\n";
    std::vector<TCommitStep> steps;
    bool undo = false;
    EXPECT_EQ(fileio::ReadCommitJournal(settings, body + "end\t" + fileio::HexFingerprint(body) + "\r\n",
                                        settings_commit::IsSettingsFileName, steps, undo),
              k.read);
  }
}

// A planted journal, however whole, touches nothing outside: it is kept
// aside (not deleted) and there is a word for the user.
TEST_F(FileCommit, APlantedJournalIsKeptAsideAndTouchesNoFile) {
  const std::string victim = td / "victim.txt", evil = td / "evil.txt";
  const std::string parentVictim = td.path() + "\\..\\" + "qv-victim3.txt";
  WriteTextFile(victim, "mine");
  WriteTextFile(evil, "theirs");
  WriteTextFile(parentVictim, "mine too");
  const struct {
    const char* name;
    std::string line;
  } plants[] = {
      {"a deletion by full path", "D\t" + victim},
      {"a deletion in the parent", "D\t..\\qv-victim3.txt"},
      {"a replace between full paths", "R\t" + evil + "\t" + victim},
      {"a journal of another format", ""},
  };
  for (const auto& p : plants) {
    SCOPED_TRACE(p.name);
    std::string body = p.line.empty() ? "quorvane save journal 9\r\nD\t%a.vane\r\n"
                                      : "quorvane save journal 1 forward\r\n" + p.line + "\r\n";
    const std::string planted = body + "end\t" + fileio::HexFingerprint(body) + "\r\n";
    WriteTextFile(journal, planted);
    fileio::TCutCommitReport report;
    EXPECT_EQ(fileio::FinishCutCommit(journal, fileio::IsKeywordStoreFileName, 0, report), TCutCommit::Dropped);
    EXPECT_EQ(Text(victim) + Text(evil) + Text(parentVictim), "minetheirsmine too");
    EXPECT_FALSE(fileio::FileExists(journal));
    EXPECT_EQ(Text(Aside()), planted);
    EXPECT_NE(report.Text.find(Aside()), std::string::npos) << report.Text;
    fileio::DeleteFileAt(Aside());
  }
  fileio::DeleteFileAt(parentVictim);
}

// A commit cut off after any of its steps: each replace tells by the
// fingerprints whether it is done; a step neither done nor doable sends the
// whole save back, so the files hold the old texts or the new, never a mix.
TEST_F(FileCommit, ACutCommitEndsWholeOrGoesWholeBack) {
  enum TMeddle { Nothing, TemporaryGone, TemporaryChanged, FolderAtName, KeptGone };
  const struct {
    const char* name;
    int done;  // replaces (then the deletion) done before the kill
    TMeddle meddle;
    int meddled;  // which step's files
    TCutCommit cut;
    const char* files;  // a, b, c after
  } cases[] = {
      {"cut before any replace", 0, Nothing, 0, TCutCommit::Completed, "new a|new b|(none)"},
      {"cut after one replace", 1, Nothing, 0, TCutCommit::Completed, "new a|new b|(none)"},
      {"cut after both", 2, Nothing, 0, TCutCommit::Completed, "new a|new b|(none)"},
      {"cut after the deletion", 3, Nothing, 0, TCutCommit::Completed, "new a|new b|(none)"},
      {"the last temporary gone", 1, TemporaryGone, 1, TCutCommit::Undone, "old a|old b|old c"},
      {"the first temporary gone", 0, TemporaryGone, 0, TCutCommit::Undone, "old a|old b|old c"},
      {"a temporary rewritten", 1, TemporaryChanged, 1, TCutCommit::Undone, "old a|old b|old c"},
      {"a folder at a file's name", 1, FolderAtName, 1, TCutCommit::Undone, "old a|(none)|old c"},
      {"a done step's temporary gone is no matter", 1, TemporaryGone, 0, TCutCommit::Completed,
       "new a|new b|(none)"},
      {"a temporary and an old text gone", 1, KeptGone, 1, TCutCommit::Stuck, "new a|old b|old c"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<TCommitStep> steps = PlantCut();
    for (int i = 0; i < k.done && i < 2; ++i) ASSERT_TRUE(fileio::ReplaceWithTemporary(steps[i].Temporary, steps[i].Path));
    if (k.done > 2) ASSERT_TRUE(fileio::DeleteFileAt(c));
    const TCommitStep& m = steps[k.meddled];
    if (k.meddle == TemporaryGone || k.meddle == KeptGone) fileio::DeleteFileAt(m.Temporary);
    if (k.meddle == KeptGone) {
      fileio::DeleteFileAt(steps[0].Kept);
    }
    if (k.meddle == TemporaryChanged) WriteTextFile(m.Temporary, "something else");
    if (k.meddle == FolderAtName) {
      fileio::DeleteFileAt(m.Path);
      ASSERT_TRUE(fileio::ForceDirectories(m.Path));
    }
    fileio::TCutCommitReport report;
    EXPECT_EQ(fileio::FinishCutCommit(journal, fileio::IsKeywordStoreFileName, 0, report), k.cut);
    EXPECT_EQ(Text(a) + "|" + Text(b) + "|" + Text(c), k.files);
    if (k.cut == TCutCommit::Undone) {
      EXPECT_NE(report.Text.find(k.meddle == FolderAtName ? m.Path : m.Temporary), std::string::npos) << report.Text;
      EXPECT_FALSE(AnyTemporary());
    }
    if (k.cut == TCutCommit::Stuck) {
      EXPECT_TRUE(fileio::FileExists(Aside()));
      EXPECT_NE(report.Text.find(Aside()), std::string::npos) << report.Text;
    }
    EXPECT_FALSE(fileio::FileExists(journal));
    if (k.cut == TCutCommit::Completed) EXPECT_FALSE(AnyTemporary());
    if (k.meddle == FolderAtName) RemoveDirectoryA(m.Path.c_str());
    // Clean for the next row.
    fileio::DeleteFileAt(Aside());
    for (const TCommitStep& s : steps) {
      fileio::DeleteFileAt(s.Temporary);
      fileio::DeleteFileAt(s.Kept);
    }
  }
}

// A file another program holds keeps a cut save from being ended now: no
// wait, the file named, and meanwhile the files read as the save has them.
TEST_F(FileCommit, AHeldFileLeavesTheJournalAndTellsWhereToRead) {
  std::vector<TCommitStep> steps = PlantCut();
  HANDLE held = CreateFileA(a.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  fileio::TCutCommitReport report;
  const DWORD start = GetTickCount();
  EXPECT_EQ(fileio::FinishCutCommit(journal, fileio::IsKeywordStoreFileName, 0, report), TCutCommit::Left);
  EXPECT_LT(GetTickCount() - start, 500u);
  CloseHandle(held);
  EXPECT_EQ(report.File, a);
  EXPECT_NE(report.Text.find(a), std::string::npos) << report.Text;
  std::map<std::string, std::string> from(report.ReadFrom.begin(), report.ReadFrom.end());
  EXPECT_EQ(Text(from[a]), "new a");
  EXPECT_EQ(report.Gone, std::vector<std::string>{c});
  EXPECT_TRUE(fileio::FileExists(journal));
  EXPECT_EQ(fileio::FinishCutCommit(journal, fileio::IsKeywordStoreFileName, 0, report), TCutCommit::Completed);
  EXPECT_EQ(Text(a) + "|" + Text(b) + "|" + Text(c), "new a|new b|(none)");
}

// Going back past a held file waits the same way, and meanwhile the files
// read as they were before the save: nothing of it is taken for done.
TEST_F(FileCommit, ASaveGoingBackPastAHeldFileReadsAsBefore) {
  std::vector<TCommitStep> steps = PlantCut();
  ASSERT_TRUE(fileio::ReplaceWithTemporary(steps[0].Temporary, a));
  ASSERT_TRUE(fileio::DeleteFileAt(steps[1].Temporary));
  HANDLE held = CreateFileA(a.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  fileio::TCutCommitReport report;
  EXPECT_EQ(fileio::FinishCutCommit(journal, fileio::IsKeywordStoreFileName, 0, report), TCutCommit::Left);
  CloseHandle(held);
  EXPECT_EQ(report.File, a);
  ASSERT_EQ(report.ReadFrom.size(), 1u);
  EXPECT_EQ(report.ReadFrom[0].first, a);
  EXPECT_EQ(Text(report.ReadFrom[0].second), "old a");
  EXPECT_TRUE(report.Gone.empty()) << "the deletion is not taken for done";
  EXPECT_EQ(fileio::FinishCutCommit(journal, fileio::IsKeywordStoreFileName, 0, report), TCutCommit::Undone);
  EXPECT_EQ(Text(a) + "|" + Text(b) + "|" + Text(c), "old a|old b|old c");
}

// A replace kept out (another program holds the file without sharing its
// deletion) undoes the commit: every file as it was, nothing left beside them.
TEST_F(FileCommit, AReplaceThatFailsUndoesTheWholeCommit) {
  WriteTextFile(a, "old a");
  WriteTextFile(c, "old c");
  const std::string na = "new a", nb = "new b", nc = "new c", oa = "old a", oc = "old c";
  // a is replaced, b made, c held: a goes back and b goes again.
  std::vector<TCommitFile> files = {{a, &na, &oa, {}}, {b, &nb, nullptr, {}}, {c, &nc, &oc, {}}};
  HANDLE held = CreateFileA(c.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fileio::CommitFiles(journal, files), c);
  CloseHandle(held);
  EXPECT_EQ(Text(a), "old a");
  EXPECT_EQ(Text(b), "(none)");
  EXPECT_EQ(Text(c), "old c");
  EXPECT_FALSE(fileio::FileExists(journal));
  // The old text of c kept beside is a second name of the held file: it goes
  // once the file is let go, with the next commit.

  files = {{a, &na, &oa, {}}, {b, &nb, nullptr, {}}, {c, &nc, &oc, {}}};
  EXPECT_EQ(fileio::CommitFiles(journal, files), "");
  EXPECT_EQ(Text(a) + Text(b) + Text(c), "new anew bnew c");
  EXPECT_FALSE(AnyTemporary());
}

// A file that is to go but is held past the wait: the save stands, and the
// journal stays until the file is gone, so that nothing reads it as live.
TEST_F(FileCommit, ADeletionThatFailsKeepsTheJournalUntilTheFileIsGone) {
  WriteTextFile(a, "old a");
  WriteTextFile(c, "old c");
  const std::string na = "new a", nb = "new b", oa = "old a";
  std::vector<TCommitFile> files = {{a, &na, &oa, {}}, {b, &nb, nullptr, {}}, {c, nullptr, nullptr, {}}};
  HANDLE held = CreateFileA(c.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(fileio::CommitFiles(journal, files), "");
  EXPECT_EQ(Text(a) + "|" + Text(b), "new a|new b");
  EXPECT_TRUE(fileio::FileExists(journal));
  fileio::TCutCommitReport report;
  EXPECT_EQ(fileio::FinishCutCommit(journal, fileio::IsKeywordStoreFileName, 0, report), TCutCommit::Left);
  EXPECT_EQ(report.Gone, std::vector<std::string>{c});
  CloseHandle(held);
  EXPECT_EQ(fileio::FinishCutCommit(journal, fileio::IsKeywordStoreFileName, 0, report), TCutCommit::Completed);
  EXPECT_EQ(Text(c), "(none)");
  EXPECT_FALSE(AnyTemporary());
}

}  // namespace

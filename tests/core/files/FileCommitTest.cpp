#include "core/files/FileCommit.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "core/files/FileIO.h"
#include "tests/support/TempDir.h"

namespace {

using fileio::TCommitFile;
using fileio::TCommitStep;
using fileio::TCutCommit;

class FileCommit : public ::testing::Test {
 protected:
  TempDir td;
  std::string journal = td / fileio::kCommitJournalName;
  std::string a = td / "a.txt", b = td / "b.txt", c = td / "c.txt";
  std::string Text(const std::string& path) { return fileio::FileExists(path) ? ReadTextFile(path) : "(none)"; }
};

TEST_F(FileCommit, AJournalReadsBackOnlyWhole) {
  const std::vector<TCommitStep> steps = {{a + ".~tmp7", a}, {std::string(), c}, {"D:\\elsewhere.~tmp1", "D:\\elsewhere"}};
  const std::string text = fileio::CommitJournalText(journal, steps, false);
  EXPECT_EQ(text.find(td.path()), std::string::npos) << "files of the journal's folder are named alone: " << text;
  std::vector<TCommitStep> back;
  bool undo = true;
  ASSERT_TRUE(fileio::ParseCommitJournal(journal, text, back, undo));
  EXPECT_FALSE(undo);
  ASSERT_EQ(back.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(back[i].Temporary, steps[i].Temporary);
    EXPECT_EQ(back[i].Path, steps[i].Path);
  }
  const struct {
    const char* name;
    std::string text;
  } broken[] = {
      {"cut before its end", text.substr(0, text.size() / 2)},
      {"cut inside its end line", text.substr(0, text.size() - 5)},
      {"a byte changed", std::string(text).replace(text.find("a.txt"), 1, "q")},
      {"empty", ""},
      {"another file", "0\r\n0=k0\r\n"},
  };
  for (const auto& c : broken) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(fileio::ParseCommitJournal(journal, c.text, back, undo));
  }
}

// A commit cut off after k of its replaces (a kill): the journal ends it.
TEST_F(FileCommit, ACommitCutAfterAnyReplaceIsEndedWhole) {
  for (int done = 0; done <= 3; ++done) {
    SCOPED_TRACE(done);
    WriteTextFile(a, "old a");
    WriteTextFile(b, "old b");
    WriteTextFile(c, "old c");
    const std::string na = "new a", nb = "new b";
    std::vector<TCommitStep> steps(3);
    ASSERT_TRUE(fileio::WriteTemporary(a, na, steps[0].Temporary));
    ASSERT_TRUE(fileio::WriteTemporary(b, nb, steps[1].Temporary));
    steps[0].Path = a;
    steps[1].Path = b;
    steps[2].Path = c;  // goes
    WriteTextFile(journal, fileio::CommitJournalText(journal, steps, false));
    if (done > 0) ASSERT_TRUE(fileio::ReplaceWithTemporary(steps[0].Temporary, a));
    if (done > 1) ASSERT_TRUE(fileio::ReplaceWithTemporary(steps[1].Temporary, b));
    if (done > 2) ASSERT_TRUE(fileio::DeleteFileAt(c));
    EXPECT_EQ(fileio::FinishCutCommit(journal), TCutCommit::Completed);
    EXPECT_EQ(Text(a), "new a");
    EXPECT_EQ(Text(b), "new b");
    EXPECT_EQ(Text(c), "(none)");
    EXPECT_FALSE(fileio::FileExists(journal));
    EXPECT_EQ(fileio::FinishCutCommit(journal), TCutCommit::None);
  }
}

// A journal that is not whole was never put in place by a commit: no file is
// touched for it.
TEST_F(FileCommit, AJournalThatIsNotWholeTouchesNoFile) {
  WriteTextFile(a, "old a");
  std::vector<TCommitStep> steps(1);
  ASSERT_TRUE(fileio::WriteTemporary(a, "new a", steps[0].Temporary));
  steps[0].Path = a;
  const std::string text = fileio::CommitJournalText(journal, steps, false);
  WriteTextFile(journal, text.substr(0, text.size() - 3));
  EXPECT_EQ(fileio::FinishCutCommit(journal), TCutCommit::Dropped);
  EXPECT_EQ(Text(a), "old a");
  EXPECT_FALSE(fileio::FileExists(journal));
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
  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((td / "*.~tmp*").c_str(), &fd);
  EXPECT_EQ(find, INVALID_HANDLE_VALUE) << fd.cFileName;
  if (find != INVALID_HANDLE_VALUE) FindClose(find);

  files = {{a, &na, &oa, {}}, {b, &nb, nullptr, {}}, {c, &nc, &oc, {}}};
  EXPECT_EQ(fileio::CommitFiles(journal, files), "");
  EXPECT_EQ(Text(a) + Text(b) + Text(c), "new anew bnew c");
}

}  // namespace

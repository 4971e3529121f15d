#include "core/files/FileIO.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "core/text/StringIni.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixSpelling.h"

namespace {

int CountFiles(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  int n = 0;
  if (h == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++n;
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  return n;
}

TEST(SafeReplace, ReplacesWholeFileAndLeavesNoTemporary) {
  TempDir dir;
  const std::string file = dir / "data.txt";
  WriteTextFile(file, std::string(10000, 'a'));
  ASSERT_TRUE(fileio::WriteFileReplacing(file, "short"));
  EXPECT_EQ(ReadTextFile(file), "short");
  EXPECT_EQ(CountFiles(dir.path()), 1);
}

TEST(SafeReplace, FailedReplaceKeepsOldFileWhole) {
  TempDir dir;
  const std::string file = dir / "locked.txt";
  WriteTextFile(file, "old contents");
  // Held open without sharing: the replace cannot happen.
  HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(fileio::WriteFileReplacing(file, "new"));
  CloseHandle(h);
  EXPECT_EQ(ReadTextFile(file), "old contents");
  EXPECT_EQ(CountFiles(dir.path()), 1);
}

// Another program reading the file (as each program reads a group file that
// another saved) holds it a moment; the replace waits for it.
TEST(SafeReplace, WaitsForAReaderThatHoldsTheFileAMoment) {
  TempDir dir;
  const std::string file = dir / "read.txt";
  WriteTextFile(file, "old contents");
  HANDLE reader = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  std::thread done([reader] {
    Sleep(150);
    CloseHandle(reader);
  });
  EXPECT_TRUE(fileio::WriteFileReplacing(file, "new"));
  done.join();
  EXPECT_EQ(ReadTextFile(file), "new");
  EXPECT_EQ(CountFiles(dir.path()), 1);
}

TEST(SafeReplace, CreatesMissingFolders) {
  TempDir dir;
  const std::string file = dir / "a\\表\\ソ\\x.txt";
  ASSERT_TRUE(fileio::WriteFileReplacing(file, "x"));
  EXPECT_TRUE(fileio::DirectoryExists(dir / "a\\表\\ソ"));
  EXPECT_TRUE(fileio::FileExists(file));
  EXPECT_FALSE(fileio::FileExists(dir / "a"));
}

// What a save killed between writing and replacing leaves behind goes at the
// next save or load of that file, unless the process that made it still runs.
TEST(SafeReplace, StaleTemporariesGoAtTheNextSaveOrLoad) {
  TempDir dir;
  const std::string file = dir / "データ.txt";
  // A process that runs for the test's length: its save may be under way.
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi = {};
  char cmd[] = "cmd.exe";
  ASSERT_TRUE(CreateProcessA(nullptr, cmd, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &si, &pi));
  const std::string dead = fileio::TemporaryName(file, 999996);
  const std::string running = fileio::TemporaryName(file, pi.dwProcessId);
  const std::vector<std::string> kept = {running, file + ".~tmpx12", file + ".bak",
                                          fileio::TemporaryName(dir / "other.txt", 999996)};
  for (const std::string& f : kept) WriteTextFile(f, "keep");
  auto stale = [&] { WriteTextFile(dead, "half a save"); };

  stale();
  ASSERT_TRUE(fileio::WriteFileReplacing(file, "saved"));
  EXPECT_FALSE(fileio::FileExists(dead)) << "after a save";
  stale();
  TStringIni ini;
  ini.LoadFromFile(file);
  EXPECT_FALSE(fileio::FileExists(dead)) << "after a load";
  for (const std::string& f : kept) EXPECT_TRUE(fileio::FileExists(f)) << f;
  EXPECT_EQ(ReadTextFile(file), "saved");

  TerminateProcess(pi.hProcess, 0);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  fileio::RemoveStaleTemporaries(file);
  EXPECT_FALSE(fileio::FileExists(running)) << "its process has ended";
}

// A read against a known text: the same bytes leave out alone; any other
// file, wherever it differs (in a later piece than the first too), reads whole.
TEST(ReadUnlessSame, GivesTheFileUnlessItIsTheKnownText) {
  TempDir dir;
  const std::string file = dir / "known.txt";
  std::string known(200000, 'k');
  for (size_t i = 0; i < known.size(); i += 97) known[i] = static_cast<char>('a' + i % 26);
  auto changedAt = [&](size_t at) {
    std::string t = known;
    t[at] = '#';
    return t;
  };
  const std::string files[] = {known, changedAt(0), changedAt(70000), changedAt(known.size() - 1),
                               known.substr(0, 1000), known + "more", ""};
  for (const std::string& text : files) {
    SCOPED_TRACE(text.size());
    WriteTextFile(file, text);
    std::string out = "room";
    out.reserve(300000);
    bool same = false;
    ASSERT_TRUE(fileio::ReadWholeFileUnlessSame(file, known, out, same));
    EXPECT_EQ(same, text == known);
    EXPECT_EQ(out, same ? "room" : text);
  }
  bool same = false;
  std::string out;
  EXPECT_FALSE(fileio::ReadWholeFileUnlessSame(dir / "none.txt", known, out, same));
}

TEST(Append, CreatesThenAppends) {
  TempDir dir;
  const std::string file = dir / "log.txt";
  ASSERT_TRUE(fileio::AppendToFile(file, "a"));
  ASSERT_TRUE(fileio::AppendToFile(file, "b"));
  EXPECT_EQ(ReadTextFile(file), "ab");
}

TEST(FolderLock, OneNameForEverySpellingOfAFolder) {
  const std::string base = fileio::FolderLockName("C:\\qv\\Users\\\x83\x5c\x83\x74\x83\x67");
  for (const char* same : {"c:\\QV\\users\\\x83\x5c\x83\x74\x83\x67\\", "C:/qv/Users/\x83\x5c\x83\x74\x83\x67/"})
    EXPECT_EQ(fileio::FolderLockName(same), base) << same;
  // The second byte of a double-byte character is no separator and no letter.
  for (const char* other : {"C:\\qv\\Users\\\x83\x7c\x83\x74\x83\x67", "C:\\qv\\Users", "C:\\qv\\Users\\\x83\x5c\x83\x74"})
    EXPECT_NE(fileio::FolderLockName(other), base) << other;
  EXPECT_EQ(base.find('\\'), std::string::npos);
}

// Whether another thread gets the folder's lock within timeoutMs.
bool OtherThreadGets(const std::string& folder, unsigned long timeoutMs) {
  bool got = false;
  std::thread([&] { got = fileio::TFolderLock(folder, timeoutMs).Held(); }).join();
  return got;
}

TEST(FolderLock, KeepsOthersOutUntilReleasedAndIsReentrant) {
  TempDir dir;
  {
    fileio::TFolderLock outer(dir.path());
    ASSERT_TRUE(outer.Held());
    fileio::TFolderLock inner(dir.path() + "\\", 0);
    EXPECT_TRUE(inner.Held()) << "the same thread holds it again";
    const DWORD start = GetTickCount();
    EXPECT_FALSE(OtherThreadGets(dir.path(), 300));
    EXPECT_GE(GetTickCount() - start, 250u) << "waited its time";
    EXPECT_TRUE(OtherThreadGets(dir.path() + "x", 0)) << "another folder's lock is free";
  }
  EXPECT_TRUE(OtherThreadGets(dir.path(), 0));
}

TEST(FolderLock, AHolderThatEndedWithoutReleasingFreesIt) {
  TempDir dir;
  // A thread ends holding the lock, as a killed program does.
  std::thread([&] { new fileio::TFolderLock(dir.path()); }).join();
  EXPECT_TRUE(OtherThreadGets(dir.path(), 1000));
}

// Each error of opening the folder's lock file: waited for (another program
// has it), let pass on the machine's mutex alone where nothing can be saved
// anyway, or else no hold at all.
TEST(FolderLock, EachOpenErrorOfTheLockFileHasItsOutcome) {
  using O = fileio::TLockFileOpen;
  const struct {
    const char* name;
    DWORD error;
    O outcome;
  } cases[] = {
      {"shared by another", ERROR_SHARING_VIOLATION, O::Busy},
      {"locked by another", ERROR_LOCK_VIOLATION, O::Busy},
      {"folder missing", ERROR_PATH_NOT_FOUND, O::NoFolder},
      {"name missing", ERROR_FILE_NOT_FOUND, O::NoFolder},
      {"drive missing", ERROR_INVALID_DRIVE, O::NoFolder},
      {"no medium", ERROR_NOT_READY, O::NoFolder},
      {"share gone", ERROR_BAD_NETPATH, O::NoFolder},
      {"read-only medium", ERROR_WRITE_PROTECT, O::ReadOnlyMedium},
      {"a folder at its name, or no right", ERROR_ACCESS_DENIED, O::Refused},
      {"share refuses", ERROR_NETWORK_ACCESS_DENIED, O::Refused},
      {"disk full", ERROR_DISK_FULL, O::Refused},
      {"too many open", ERROR_TOO_MANY_OPEN_FILES, O::Refused},
      {"bad name", ERROR_INVALID_NAME, O::Refused},
  };
  for (const auto& c : cases) EXPECT_EQ(fileio::LockFileOpenOutcome(c.error), c.outcome) << c.name;
}

// The lock of real folders in each state, from this thread and another.
TEST(FolderLock, ALockFileThatCannotBeMadeIsNoHoldAndSaysWhy) {
  TempDir dir;
  const std::string blocked = dir / "blocked", gone = dir / "gone", plain = dir / "plain";
  ASSERT_TRUE(fileio::ForceDirectories(blocked + "\\" + fileio::kFolderLockFileName));
  ASSERT_TRUE(fileio::ForceDirectories(plain));
  const struct {
    const std::string& folder;
    bool held;
    const char* problem;  // a part of it; empty: none
  } cases[] = {
      {blocked, false, "quorvane.lock"},
      {gone, true, "が見つかりません"},
      {plain, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const DWORD start = GetTickCount();
    fileio::TFolderLock lock(c.folder, 200);
    EXPECT_EQ(lock.Held(), c.held);
    if (*c.problem) EXPECT_NE(lock.Problem().find(c.problem), std::string::npos) << lock.Problem();
    else EXPECT_EQ(lock.Problem(), "");
    if (!c.held) EXPECT_GE(GetTickCount() - start, 150u) << "waited like for a held lock";
    EXPECT_FALSE(OtherThreadGets(c.folder, 0)) << "held here, or to be had by nobody";
  }
  EXPECT_FALSE(fileio::DirectoryExists(gone)) << "made";
}

// Another program holds the lock through another spelling of the folder:
// only the lock file keeps this one out, and it does.
TEST(FolderLock, AHolderThroughAnotherSpellingKeepsThisOneOut) {
  TempDir dir;
  const std::string other = UnixSpelling(dir.path());
  ASSERT_FALSE(other.empty());
  ASSERT_NE(fileio::FolderLockName(other), fileio::FolderLockName(dir.path()));
  TLockHolder holder;
  ASSERT_TRUE(holder.Hold(QV_LOCK_HOLDER_EXE, other, dir / "held.txt"));
  fileio::TFolderLock lock(dir.path(), 200);
  EXPECT_FALSE(lock.Held());
  EXPECT_EQ(lock.Problem(), "") << "only busy";
  holder.Release();
  EXPECT_TRUE(fileio::TFolderLock(dir.path(), 2000).Held());
}

}  // namespace

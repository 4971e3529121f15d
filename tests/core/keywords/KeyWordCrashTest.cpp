// Saves cut off at random instants: another program saves a store over and
// over and is killed; the next store that opens the folder finds every
// keyword once and every identifier naming a keyword.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <thread>

#include "core/files/FileCommit.h"
#include "core/files/FileIO.h"
#include "core/files/ForEachFile.h"
#include "tests/core/fixtures/StoreTree.h"
#include "tests/support/TempDir.h"
#include "tests/support/UnixSpelling.h"

namespace {

constexpr int kKeyWords = 24;

class TProcess {
 public:
  explicit TProcess(std::string line) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
  }
  ~TProcess() { Kill(); }
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;
  bool Started() const { return process_ != nullptr; }
  bool Running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
  DWORD Wait(DWORD ms) {
    DWORD code = 1;
    if (process_ && WaitForSingleObject(process_, ms) == WAIT_OBJECT_0) GetExitCodeProcess(process_, &code);
    return code;
  }
  void Kill() {
    if (!process_) return;
    TerminateProcess(process_, 9);
    WaitForSingleObject(process_, 10000);
    CloseHandle(process_);
    process_ = nullptr;
  }

 private:
  HANDLE process_ = nullptr;
};

std::string SaverLine(const std::string& items, unsigned seed, const std::string& marker, const std::string& mode) {
  return "\"" QV_STORE_SAVER_EXE "\" \"" + items + "\" " + std::to_string(seed) + " \"" + marker + "\" " + mode;
}

std::vector<std::string> LeftOvers(const std::string& items) {
  std::vector<std::string> found;
  core::ForEachFile(items + "\\*", [&](const WIN32_FIND_DATAA& fd) {
    const std::string name = fd.cFileName;
    if (name.find(".~tmp") != std::string::npos || name == fileio::kCommitJournalName) found.push_back(name);
  });
  return found;
}

class KeyWordCrash : public ::testing::TestWithParam<int> {
 protected:
  TempDir td;
  std::string items = td / "Items";

  void Put(const std::string& name, const std::string& text) { WriteTextFile(items + "\\" + name, text); }
  // Groups at four depths, the keywords spread over them, some with identifiers.
  void PutStore() {
    std::string root = "a\tType=5\r\nb\tType=5\r\n", a = "x\tType=5\r\n", x = "y\tType=5\r\n", y, b;
    std::string* groups[] = {&root, &a, &x, &y, &b};
    for (int k = 0; k < kKeyWords; ++k) *groups[k % 5] += "k" + std::to_string(k) + "\tType=0\r\n";
    Put("%.vane", root);
    Put("%a.vane", a);
    Put("%a%x.vane", x);
    Put("%a%x%y.vane", y);
    Put("%b.vane", b);
    Put("IDList.txt", "2\r\n0=k0\r\n1=a/k1\r\n2=a/x/k2\r\n");
  }

  // What a program that opens the folder now finds.
  void ExpectWhole(const std::string& round) {
    SCOPED_TRACE(round);
    const std::string cut = Listing(items);
    TKeyWordManager store(items, td / "Main");
    const TStoreTree tree = WalkStore(store);
    std::map<std::string, int> seen;
    for (const std::string& path : tree.KeyWords) ++seen[LeafName(path)];
    for (int k = 0; k < kKeyWords; ++k) EXPECT_EQ(seen["k" + std::to_string(k)], 1) << "k" << k;
    EXPECT_EQ(tree.KeyWords.size(), static_cast<size_t>(kKeyWords));
    EXPECT_EQ(tree.Groups.size(), 4u);
    // Opening ended the cut save and removed what it left beside the files.
    EXPECT_EQ(LeftOvers(items), std::vector<std::string>());
    // Every identifier names a keyword that is there, and no two name one.
    std::string ids;
    ASSERT_TRUE(fileio::ReadWholeFile(items + "\\IDList.txt", ids));
    std::map<std::string, int> named;
    size_t lines = 0;
    for (size_t at = ids.find("\r\n"); at != std::string::npos && at + 2 < ids.size(); at = ids.find("\r\n", at + 2)) {
      const size_t end = ids.find("\r\n", at + 2);
      const std::string line = ids.substr(at + 2, end - at - 2);
      const std::string path = line.substr(line.find('=') + 1);
      ++lines;
      EXPECT_TRUE(store.Exists(path)) << line;
      EXPECT_EQ(++named[path], 1) << line;
    }
    EXPECT_GE(lines, 3u);
    if (HasFailure())
      ADD_FAILURE() << "the folder as the kill left it:\n" << cut << "\nand once opened:\n" << Listing(items);
  }
  // Every file of the folder with its text, to tell how a save was cut.
  static std::string Listing(const std::string& folder) {
    std::string out;
    core::ForEachFile(folder + "\\*", [&](const WIN32_FIND_DATAA& fd) {
      std::string text;
      fileio::ReadWholeFile(folder + "\\" + fd.cFileName, text);
      out += std::string("== ") + fd.cFileName + "\n" + text;
    });
    return out;
  }
};

// Kills at random instants of saves that move keywords between groups of
// every depth, rename groups and issue identifiers; in some rounds another
// program reads a group file meanwhile, which holds the replaces apart.
TEST_P(KeyWordCrash, EveryKeywordOnceAfterAKillAtAnyInstant) {
  PutStore();
  constexpr int kRounds = 50;
  std::mt19937 random(static_cast<unsigned>(GetParam()) * 7919u + 1u);
  const char* readable[] = {"%.vane", "%a.vane", "%a%x.vane", "%b.vane", "IDList.txt"};
  for (int r = 0; r < kRounds; ++r) {
    const std::string round = "round " + std::to_string(r);
    const std::string marker = td / ("saved" + std::to_string(r));
    TProcess saver(SaverLine(items, static_cast<unsigned>(GetParam() * 1000 + r), marker, "shuffle"));
    ASSERT_TRUE(saver.Started());
    for (int i = 0; i < 800 && !fileio::FileExists(marker) && saver.Running(); ++i) Sleep(5);
    ASSERT_TRUE(fileio::FileExists(marker)) << round << ": the saver did not save";
    std::atomic<bool> reading{false};
    std::thread reader;
    if (r % 3 == 0) {
      // A reader that shares no deletion: each replace of the file waits for it.
      const std::string file = items + "\\" + readable[random() % 5];
      const DWORD hold = 50 + random() % 400;
      reader = std::thread([file, hold, &reading] {
        HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        reading = true;
        Sleep(hold);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      });
      while (!reading) Sleep(1);
    }
    Sleep(random() % 40);
    saver.Kill();
    if (reader.joinable()) reader.join();
    ExpectWhole(round);
    if (HasFailure()) return;
  }
  // The next save leaves nothing of the cut ones behind.
  TKeyWordManager store(items, td / "Main");
  store.NewKeyWord("after", "", kTypeCommand);
  store.Save();
  EXPECT_EQ(LeftOvers(items), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Seeds, KeyWordCrash, ::testing::Range(0, 10));

// One folder reached by two spellings (the drive letter that Wine maps to
// the root of the Unix file system, and the short name): programs that save
// through either still take turns, and both programs' keywords stand.
TEST(KeyWordStoreSpellings, TwoSpellingsOfOneFolderTakeTurnsAndBothSavesStand) {
  TempDir td;
  const std::string folder = td / "Data folder with a long name";
  const std::string items = folder + "\\Items";
  ASSERT_TRUE(fileio::ForceDirectories(items));
  WriteTextFile(items + "\\%.vane", "start\tType=0\r\n");
  std::vector<std::string> spellings;
  if (const std::string unix = UnixSpelling(folder); !unix.empty()) spellings.push_back(unix);
  char shortName[MAX_PATH] = {};
  if (GetShortPathNameA(folder.c_str(), shortName, MAX_PATH) && lstrcmpiA(shortName, folder.c_str()) != 0)
    spellings.push_back(shortName);
  ASSERT_FALSE(spellings.empty()) << "no second spelling of " << folder;
  TKeyWordManager mine(items, td / "Main");
  for (size_t s = 0; s < spellings.size(); ++s) {
    const std::string& other = spellings[s];
    SCOPED_TRACE(other);
    {
      // The lock held through the other spelling keeps this one's save out.
      const std::string marker = td / ("held" + std::to_string(s));
      TProcess holder("\"" QV_LOCK_HOLDER_EXE "\" \"" + other + "\" \"" + marker + "\"");
      for (int i = 0; i < 800 && !fileio::FileExists(marker); ++i) Sleep(5);
      ASSERT_TRUE(fileio::FileExists(marker));
      mine.LockTimeoutMs = 300;
      mine.NewKeyWord("held" + std::to_string(s), "", kTypeCommand);
      EXPECT_THROW(mine.Save(), EKeyWordStoreError);
      holder.Kill();
      mine.Save();
      mine.LockTimeoutMs = fileio::kFolderLockTimeoutMs;
    }
    // Both save at the same moment, one save a keyword: every keyword stands.
    const std::string prefix = "z" + std::to_string(s) + "_";
    TProcess saver(SaverLine(other + "\\Items", 0, td / ("started" + std::to_string(s)), "add 12 " + prefix));
    ASSERT_TRUE(saver.Started());
    for (int i = 0; i < 12; ++i) {
      mine.NewKeyWord("c" + std::to_string(s) + "_" + std::to_string(i), "", kTypeCommand);
      mine.Save();
    }
    EXPECT_EQ(saver.Wait(60000), 0u);
    const std::vector<std::string> names = TKeyWordManager(items, td / "Main").GetNames("").Items();
    for (int i = 0; i < 12; ++i) {
      for (const std::string& name : {prefix + std::to_string(i), "c" + std::to_string(s) + "_" + std::to_string(i)})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "held" + std::to_string(s)), names.end());
  }
}

}  // namespace

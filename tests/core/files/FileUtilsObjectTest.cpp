// The object-style path services: path kinds, absolute paths, program search,
// wildcard and network listings, their caches and replaceable singletons.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "core/files/Cached_File_Lists.h"
#include "core/files/Cached_File_Utils.h"
#include "core/files/File_Lists.h"
#include "core/files/File_Utils.h"
#include "core/text/Sjis.h"
#include "tests/core/PathFixture.h"

namespace {

using V = std::vector<std::string>;

// A small network: two workgroups, three computers, shares of PC1.
std::vector<TNetResourceEntry> FakeNetwork(const std::string& remote) {
  // Keyed by the name asked about: the empty name lists workgroups, a workgroup lists its
  // computers, a computer lists its shares. The bool marks an entry that holds more entries;
  // listings show it with a trailing backslash, so box gets one and share and printer do not.
  static const std::map<std::string, std::vector<TNetResourceEntry>> net = {
      {"", {{"WORKGROUP", true}, {"OFFICE", true}}},
      {"WORKGROUP", {{"\\\\PC1", true}, {"\\\\PC2", true}}},
      {"OFFICE", {{"\\\\表PC", true}}},
      {"\\\\PC1", {{"\\\\PC1\\share", false}, {"\\\\PC1\\printer", false}, {"\\\\PC1\\box", true}}},
  };
  auto it = net.find(remote);
  // A name not in the map, such as \\PC9 or \\PC2, gives an empty listing; the tests read that as
  // no such computer or nothing below it.
  return it == net.end() ? std::vector<TNetResourceEntry>{} : it->second;
}

// Installs an enumerator for one test and records what it was asked.
class FakeNet {
 public:
  // Puts in an enumerator that records each name and then answers with e, keeping the enumerator
  // it replaced so it can be put back.
  explicit FakeNet(TNetEnumerator e = FakeNetwork) {
    old_ = SetNetEnumerator([this, e](const std::string& remote) {
      asked.push_back(remote);
      return e(remote);
    });
  }
  // The installed lambda captures this, so the old enumerator must be back in place before the
  // object goes.
  ~FakeNet() { SetNetEnumerator(old_); }
  // Every remote name passed to the enumerator, in order and with repeats, so a test can tell a
  // fresh answer (a new entry) from a cached one (none).
  V asked;

 private:
  TNetEnumerator old_;
};

// Sets the path flavour for one scope and restores the one before, so Editor and Launcher
// behaviour is compared without leaking into later tests.
class FlavourScope {
 public:
  explicit FlavourScope(TPathFlavour f) : old_(PathFlavour()) { SetPathFlavour(f); }
  ~FlavourScope() { SetPathFlavour(old_); }

 private:
  TPathFlavour old_;
};

// Built on PathTest's root folder, whose listing the tests expect to hold sub, 表, file.txt,
// notes.ini and ソ.txt.
class FileUtilsKinds : public PathTest {};

TEST_F(FileUtilsKinds, KindsOfTypedPaths) {
  struct Case { std::string path; bool wild; int kind; };
  // A pattern counts only with wild true and only if its folder exists and something matches:
  // \*.ini finds notes.ini, giving pkWildFile, and \s* finds sub, giving pkWildFolder. Device
  // names such as con, LPT1 and Clock$ give pkNone with or without a trailing backslash.
  const Case cases[] = {
      {"", true, pkNone},
      {root + "\\file.txt", false, pkFile},
      {root + "\\file.txt\\", true, pkNone},  // a file written as a folder
      {root + "\\sub", false, pkDirectory},
      {root + "\\sub\\", false, pkDirectory},
      {root + "\\表", false, pkDirectory},  // its trail byte is no trailing backslash
      {root + "\\表\\", false, pkDirectory},
      {root + "\\ソ.txt", false, pkFile},
      {root + "\\nothing", true, pkNone},
      {root + "\\*.ini", true, pkWildFile},
      {root + "\\*.ini", false, pkNone},
      {root + "\\s*", true, pkWildFolder},
      {root + "\\nothing\\*.txt", true, pkNone},
      {"*.txt", true, pkNone},  // a bare wildcard is no path
      {"表*", true, pkNone},
      {"con", false, pkNone},
      {"CON\\", false, pkNone},
      {"LPT1", false, pkNone},
      {"Clock$", false, pkNone},
      {"C:\\windows\\", false, pkDirectory},
      {"C:\\", false, pkDirectory},
  };
  TFileUtils utils;
  for (const Case& c : cases) EXPECT_EQ(utils.GetPathKind(c.path, c.wild), c.kind) << c.path << " wild=" << c.wild;
  // A device name with a folder in front is not counted as reserved, while the bare ms$kanji is.
  EXPECT_FALSE(TFileUtils::IsReservedName("C:\\con"));
  EXPECT_TRUE(TFileUtils::IsReservedName("ms$kanji"));
}

TEST_F(FileUtilsKinds, IsPathKindAcceptsByKind) {
  TFileUtils u;
  const std::string file = root + "\\file.txt", folder = root + "\\sub", wildFile = root + "\\*.ini",
                    wildFolder = root + "\\s*";
  EXPECT_TRUE(u.IsFile(file));
  EXPECT_FALSE(u.IsDirectory(file));
  EXPECT_TRUE(u.IsDirectory(folder));
  EXPECT_FALSE(u.IsFile(folder));
  EXPECT_TRUE(u.Exists(file));
  EXPECT_TRUE(u.Exists(folder));
  // Exists does not expand wildcards; ExistsWild accepts a pattern that matches a file or a
  // folder.
  EXPECT_FALSE(u.Exists(wildFile));
  EXPECT_TRUE(u.ExistsWild(wildFile));
  EXPECT_TRUE(u.ExistsWild(wildFolder));
  EXPECT_FALSE(u.IsPathKind(wildFolder, true, true, false));  // a folder match needs acceptDir
  EXPECT_FALSE(u.IsPathKind(wildFile, false, true, true));    // a file match needs acceptFile
}

TEST_F(FileUtilsKinds, CachedKindIgnoresWildFlagUntilDeactivation) {
  TCachedFileUtils u;
  const std::string pattern = root + "\\*.ini";
  // The kind is cached for the path whatever the wild flag was, so this pkNone is what the next
  // call gets too.
  EXPECT_EQ(u.GetPathKind(pattern, false), pkNone);
  EXPECT_EQ(u.GetPathKind(pattern, true), pkNone);  // the first answer stands
  // Deactivation empties the cache, so the next lookup reads the disk again and sees the pattern.
  app::RaiseDeactivated();
  EXPECT_EQ(u.GetPathKind(pattern, true), pkWildFile);
  WriteTextFile(root + "\\later.txt", "x");
  // The kind cached here, while the file exists, outlives the file's deletion until the next
  // deactivation.
  EXPECT_EQ(u.GetPathKind(root + "\\later.txt", false), pkFile);
  DeleteFileA((root + "\\later.txt").c_str());
  EXPECT_EQ(u.GetPathKind(root + "\\later.txt", false), pkFile);  // still the cached answer
}

// In the editor flavour a bare \\name, with or without a trailing backslash and in any case, is a
// folder only if the network listing has that computer; PC9 is not listed.
TEST_F(FileUtilsKinds, BareComputerNamesAskTheNetworkInTheEditor) {
  FakeNet net;
  FlavourScope editor(TPathFlavour::Editor);
  TFileUtils u;
  EXPECT_EQ(u.GetPathKind("\\\\pc1", false), pkDirectory);
  EXPECT_EQ(u.GetPathKind("\\\\PC1\\", false), pkDirectory);
  EXPECT_EQ(u.GetPathKind("\\\\表PC", false), pkDirectory);
  EXPECT_EQ(u.GetPathKind("\\\\PC9", false), pkNone);
  EXPECT_EQ(u.GetPathKind("\\\\PC9\\", false), pkNone);
}

TEST_F(FileUtilsKinds, LauncherTakesAComputerNameWithBackslashAsFolder) {
  FakeNet net;
  FlavourScope launcher(TPathFlavour::Launcher);
  TFileUtils u;
  EXPECT_EQ(u.GetPathKind("\\\\PC9\\", false), pkDirectory);
  EXPECT_EQ(u.GetPathKind("\\\\PC1", false), pkNone);  // not asked: not an existing folder here
  EXPECT_TRUE(net.asked.empty());
}

// Without the fixture: the test sets the mode itself to see the change and the restore.
TEST(FileUtilsErrorMode, PathTestSilencesCriticalErrorsAndRestoresTheMode) {
  app::RaiseDeactivated();  // the computer listing must be asked for, not cached
  // SetErrorMode returns the mode in force, kept in before; starting from 0 lets the test see the
  // flag raised only while the lookup runs.
  UINT before = SetErrorMode(0);
  UINT seen = 0;
  FakeNet net([&](const std::string& remote) {
    // Records the error mode in force while the network is being enumerated.
    seen = GetErrorMode();
    return FakeNetwork(remote);
  });
  TFileUtils u;
  EXPECT_EQ(u.GetPathKind("\\\\PC1", false), pkDirectory);
  EXPECT_TRUE(seen & SEM_FAILCRITICALERRORS);
  // Raised during the lookup, the mode is back to 0 after it.
  EXPECT_EQ(GetErrorMode(), 0u);
  SetErrorMode(before);
}

TEST_F(FileUtilsKinds, ExpandPathResolvesAgainstTheCurrentFolder) {
  ASSERT_TRUE(fileio::ForceDirectories(root + "\\a\\b"));
  ASSERT_TRUE(SetCurrentDirectoryA((root + "\\a\\b").c_str()));
  // The drive part of root, its letter and colon, such as C: when root is on drive C.
  const std::string drive = root.substr(0, 2);
  struct Case { std::string path, expanded; };
  // Relative paths resolve against root\a\b, and . and .. collapse, also after a double-byte name
  // such as 表. A trailing backslash is kept, a share path stays as it is, and a path that starts
  // with one backslash takes root's drive.
  const Case cases[] = {
      {"..\\x", root + "\\a\\x"},
      {".\\y", root + "\\a\\b\\y"},
      {"z", root + "\\a\\b\\z"},
      {".", root + "\\a\\b"},
      {"..", root + "\\a"},
      {"..\\..\\q\\", root + "\\q\\"},
      {"表\\ソ", root + "\\a\\b\\表\\ソ"},
      {"表\\..\\x", root + "\\a\\b\\x"},
      {"C:\\a\\..\\b\\", "C:\\b\\"},
      {"C:\\a\\.\\b", "C:\\a\\b"},
      {"C:\\", "C:\\"},
      {"\\\\srv\\share\\d", "\\\\srv\\share\\d"},
      {"\\x", drive + "\\x"},
  };
  TFileUtils u;
  for (const Case& c : cases) EXPECT_EQ(u.ExpandPath(c.path), c.expanded) << c.path;
}

TEST_F(FileUtilsKinds, FindExecutableSearchesFolderThenRetriesWithExe) {
  WriteTextFile(root + "\\tool.exe", "MZ");
  TFileUtils u;
  // The case of the returned path is not relied on, so it is compared ignoring case.
  EXPECT_TRUE(sjis::EqualsIgnoreCase(u.FindExecutable("tool", root), root + "\\tool.exe"));
  EXPECT_TRUE(sjis::EqualsIgnoreCase(u.FindExecutable("tool.exe", root), root + "\\tool.exe"));
  EXPECT_EQ(u.FindExecutable("notes", root), "");  // notes.ini is not a program
  EXPECT_EQ(u.FindExecutable("nosuch", root), "");
  // With no folder given, the name is still found elsewhere; only the ending is checked, as the
  // folder differs between machines.
  EXPECT_TRUE(sjis::EndsWithIgnoreCase(u.FindExecutable("notepad", ""), "\\notepad.exe"));
}

// Sets a folder's last-write time as if it had last changed that many seconds ago.
void StampFolder(const std::string& folder, int secondsAgo) {
  // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileA open a folder, and FILE_WRITE_ATTRIBUTES is all
  // that SetFileTime needs.
  HANDLE h = CreateFileA(folder.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << folder;
  FILETIME now = {};
  GetSystemTimeAsFileTime(&now);
  ULARGE_INTEGER t = {{now.dwLowDateTime, now.dwHighDateTime}};
  // FILETIME counts 100-nanosecond units, so a second is 10,000,000 of them; 60 seconds ago takes
  // off 600,000,000.
  t.QuadPart -= static_cast<ULONGLONG>(secondsAgo) * 10000000ULL;
  const FILETIME stamp = {t.LowPart, t.HighPart};
  // Only the last-write time is set; creation and access times are passed as null and stay as they
  // were.
  EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &stamp));
  CloseHandle(h);
}

// PATH with a folder of the test's in front, for one test.
class PathWith {
 public:
  explicit PathWith(const std::string& folder) {
    char old[32768] = {};
    // n is below sizeof old only when the whole value was copied; otherwise, or when PATH is unset
    // and n is 0, old_ starts empty.
    const DWORD n = GetEnvironmentVariableA("PATH", old, sizeof old);
    old_ = std::string(old, n < sizeof old ? n : 0);
    // The folder goes in front so it is searched before every folder already on PATH.
    SetEnvironmentVariableA("PATH", (folder + ";" + old_).c_str());
  }
  // Puts PATH back as it was, so the folder added here reaches no later test.
  ~PathWith() { SetEnvironmentVariableA("PATH", old_.c_str()); }

 private:
  std::string old_;
};

TEST_F(FileUtilsKinds, FindExecutableAlongThePathSeesProgramsComeAndGo) {
  const std::string bin = root + "\\bin";
  fileio::ForceDirectories(bin);
  PathWith path(bin);
  TFileUtils u;
  auto found = [&](const std::string& name) { return u.FindExecutable(name, ""); };
  auto is = [](const std::string& got, const std::string& want) { return sjis::EqualsIgnoreCase(got, want); };

  // A folder that has been still is answered from its listing.
  StampFolder(bin, 60);
  EXPECT_EQ(found("qvtool"), "");
  // A program that comes is found at once, under any case and without ".exe".
  WriteTextFile(bin + "\\QvTool.exe", "MZ");
  EXPECT_TRUE(is(found("qvtool"), bin + "\\QvTool.exe")) << found("qvtool");
  EXPECT_TRUE(is(found("QVTOOL.EXE"), bin + "\\QvTool.exe"));
  StampFolder(bin, 50);  // still again: listed anew
  EXPECT_TRUE(is(found("qvtool"), bin + "\\QvTool.exe"));
  // A prefix of the program's name is no match; names are compared whole.
  EXPECT_EQ(found("qvtoo"), "");
  EXPECT_TRUE(sjis::EndsWithIgnoreCase(found("notepad"), "\\notepad.exe")) << found("notepad");
  // One that goes is gone at once.
  fileio::DeleteFileAt(bin + "\\QvTool.exe");
  EXPECT_EQ(found("qvtool"), "");
  StampFolder(bin, 40);
  EXPECT_EQ(found("qvtool"), "");
  // A folder put on the path later is searched too; one that is gone is passed over.
  const std::string later = root + "\\later";
  {
    PathWith more(later);
    EXPECT_EQ(found("other"), "");
    fileio::ForceDirectories(later);
    WriteTextFile(later + "\\other.bat", "rem");
    // The name with its extension is found in a folder made after it was put on PATH.
    EXPECT_TRUE(is(found("other.bat"), later + "\\other.bat"));
    StampFolder(later, 30);
    EXPECT_TRUE(is(found("other.bat"), later + "\\other.bat"));
    EXPECT_EQ(found("other"), "");  // only ".exe" is tried
  }
  // Once the inner PathWith has restored PATH, later is no longer searched and other.bat is not
  // found.
  EXPECT_EQ(found("other.bat"), "");
}

TEST_F(FileUtilsKinds, ShortPathOfExistingAndMissingPaths) {
  TFileUtils u;
  // The short form itself differs between machines, so only that it still names the file is
  // checked.
  std::string shortName = u.GetShortPath(root + "\\file.txt");
  EXPECT_TRUE(fileio::FileExists(shortName)) << shortName;
  // For a path that does not exist, the path comes back unchanged.
  EXPECT_EQ(u.GetShortPath(root + "\\missing.txt"), root + "\\missing.txt");
}

class FileListsWild : public PathTest {};

TEST_F(FileListsWild, FoldersFirstThenFiles) {
  TFileLists lists;
  // With true, true the entries are bare names and each folder ends in a backslash; with false the
  // full path is given, and with false, false the folder sub has no trailing backslash.
  auto names = lists.GetWildList(root + "\\*", true, true);
  ASSERT_TRUE(names);
  ASSERT_EQ(names->Count(), 5);
  // Folders come before files, but the order within each group is not relied on, hence the sorts.
  V folders(names->Items().begin(), names->Items().begin() + 2);
  V files(names->Items().begin() + 2, names->Items().end());
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(folders, (V{"sub\\", "表\\"}));
  EXPECT_EQ(files, (V{"file.txt", "notes.ini", "ソ.txt"}));

  auto full = lists.GetWildList(root + "\\s*", false, false);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->Items(), (V{root + "\\sub"}));
  auto ini = lists.GetWildList(root + "\\*.ini", false, true);
  ASSERT_TRUE(ini);
  EXPECT_EQ(ini->Items(), (V{root + "\\notes.ini"}));
}

// No list, a null result, when the path has no wildcard, when nothing matches, or when the
// pattern's folder does not exist.
TEST_F(FileListsWild, NoListWithoutWildcardOrMatch) {
  TFileLists lists;
  EXPECT_FALSE(lists.GetWildList(root + "\\file.txt", true, true));
  EXPECT_FALSE(lists.GetWildList(root + "\\*.zzz", true, true));
  EXPECT_FALSE(lists.GetWildList(root + "\\nothing\\*", true, true));
}

class FileListsNet : public PathTest {};

TEST_F(FileListsNet, ListingsTrimNamesAndMarkContainers) {
  FakeNet net;
  FlavourScope editor(TPathFlavour::Editor);
  TFileLists lists;
  EXPECT_EQ(lists.GetList("")->Items(), (V{"WORKGROUP", "OFFICE"}));
  EXPECT_EQ(lists.GetList("WORKGROUP")->Items(), (V{"PC1\\", "PC2\\"}));
  EXPECT_EQ(lists.GetList("\\\\PC1")->Items(), (V{"share", "printer", "box\\"}));
  // The trailing backslash is dropped before asking, so the enumerator sees \\PC1 again.
  EXPECT_EQ(lists.GetList("\\\\PC1\\")->Items(), (V{"share", "printer", "box\\"}));
  EXPECT_EQ(lists.GetList("\\\\")->Items(), (V{"PC1\\", "PC2\\", "表PC\\"}));
  // Every GetList asks again, \\PC1 twice, so plain TFileLists keeps no cache; the last three
  // names are the walk behind \\.
  EXPECT_EQ(net.asked, (V{"", "WORKGROUP", "\\\\PC1", "\\\\PC1", "", "WORKGROUP", "OFFICE"}));
}

TEST_F(FileListsNet, ReachableFoldersGetATrailingBackslash) {
  FakeNet net([&](const std::string&) {
    return std::vector<TNetResourceEntry>{{root + "\\sub", false}, {root + "\\file.txt", false}};
  });
  // Entries not marked as containers still get a trailing backslash when they are existing folders
  // on disk; a file does not.
  EXPECT_EQ(ListNetResources("").Items(), (V{root + "\\sub\\", root + "\\file.txt"}));
}

TEST_F(FileListsNet, LauncherListsNoComputers) {
  FakeNet net;
  FlavourScope launcher(TPathFlavour::Launcher);
  // In the launcher flavour the all-computers listing is empty and the network is not asked.
  EXPECT_TRUE(TFileLists().GetList("\\\\")->Empty());
  EXPECT_TRUE(net.asked.empty());
}

TEST_F(FileListsNet, CachedListingsAreCopiesUntilDeactivation) {
  FakeNet net;
  TCachedFileLists lists;
  auto first = lists.GetList("\\\\PC1");
  first->Add("changed by the caller");
  // GetList handed out a copy, so the caller's added line is not in the cache; \\pc1 in another
  // case hits the same entry, and the network is asked once until deactivation empties the cache.
  auto second = lists.GetList("\\\\pc1");
  EXPECT_EQ(second->Items(), (V{"share", "printer", "box\\"}));
  EXPECT_EQ(net.asked.size(), 1u);
  app::RaiseDeactivated();
  lists.GetList("\\\\PC1");
  EXPECT_EQ(net.asked.size(), 2u);
}

TEST(FileListsSystemNet, NoNetworkGivesEmptyListings) {
  // Wine reports no network (ERROR_NO_NETWORK); a real one is seen only on Windows.
  EXPECT_TRUE(SystemNetEnumerate("").empty());
  EXPECT_TRUE(ListNetResources("\\\\NOSUCHPC").Empty());
}

// A class whose objects tell when they are freed.
bool g_probeFreed = false;
// Its destructor sets g_probeFreed, so a test can see whether a replaced instance was deleted.
class TProbeFileUtils : public TFileUtils {
 public:
  // Has the factory form that SetFileUtilsClass takes, a function that returns a new object.
  static TFileUtils* Create() { return new TProbeFileUtils; }
  ~TProbeFileUtils() override { g_probeFreed = true; }
};

TEST(FileUtilsSingleton, CachedClassIsTheDefault) {
  // With no class set, the factories in use are the cached classes' Create, and the instances are
  // of those classes.
  EXPECT_EQ(FileUtilsClass(), &TCachedFileUtils::Create);
  EXPECT_NE(dynamic_cast<TCachedFileUtils*>(&FileUtilsInstance()), nullptr);
  EXPECT_EQ(FileListsClass(), &TCachedFileLists::Create);
  EXPECT_NE(dynamic_cast<TCachedFileLists*>(&FileListsInstance()), nullptr);
}

TEST(FileUtilsSingleton, ReplacedObjectOutlivesTheReplacement) {
  const TFileUtilsClass original = FileUtilsClass();
  TFileUtils& before = FileUtilsInstance();
  EXPECT_EQ(&FileUtilsInstance(), &before);  // same class: same object
  // The next FileUtilsInstance builds an object of the new class.
  SetFileUtilsClass(&TProbeFileUtils::Create);
  TFileUtils& probe = FileUtilsInstance();
  EXPECT_NE(dynamic_cast<TProbeFileUtils*>(&probe), nullptr);
  // Setting the original factory again gives a TCachedFileUtils that is not the probe; the probe
  // is not deleted, so references callers hold stay usable.
  SetFileUtilsClass(original);
  TFileUtils& after = FileUtilsInstance();
  EXPECT_NE(&after, &probe);
  EXPECT_NE(dynamic_cast<TCachedFileUtils*>(&after), nullptr);
  EXPECT_FALSE(g_probeFreed);  // a caller may still hold it
  // The replaced probe still answers calls after its replacement.
  EXPECT_EQ(probe.GetPathKind("", false), pkNone);
}

}  // namespace

#include "core/keywords/KeyWordX.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "core/files/FileIO.h"
#include "core/keywords/KeyWordSave.h"
#include "tests/support/LockHolder.h"
#include "tests/support/TempDir.h"

namespace {

using V = std::vector<std::string>;

std::string ReplaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size()) s.replace(at, from.size(), to);
  return s;
}

// A keyword store in a fresh temp folder: Items\ below it, and the program
// folder beside it.
class KeyWordStore : public ::testing::Test {
 protected:
  TempDir td;
  std::string items = td / "Items";
  TKeyWordManager m{items, td / "Main"};

  void Put(const std::string& name, const std::string& text) { WriteTextFile(items + "\\" + name, text); }
  std::string Get(const std::string& name) { return ReadTextFile(items + "\\" + name); }
  bool Has(const std::string& name) { return fileio::FileExists(items + "\\" + name); }
  std::vector<std::string> Names(const std::string& group) { return m.GetNames(group).Items(); }
  std::unique_ptr<TKeyWordX> Find(const std::string& path) {
    auto kw = m.FindKeyWord(path);
    EXPECT_TRUE(kw) << path;
    return kw;
  }
  // A store of groups a, a/x, a/x/y and b with one command in each.
  void PutTree() {
    Put("%.vane", "a\tType=5\r\nb\tType=5\r\ncmd\tType=0\r\n");
    Put("%a.vane", "x\tType=5\r\nin_a\tType=0\r\n");
    Put("%a%x.vane", "y\tType=5\r\nin_x\tType=0\r\n");
    Put("%a%x%y.vane", "in_y\tType=0\r\n");
    Put("%b.vane", "in_b\tType=0\r\n");
  }
};

// Two programs hold the store (the manager, the launcher, the settings
// window): a save writes the groups this holder changed, and leaves the others
// as the other program saved them.
TEST_F(KeyWordStore, SaveLeavesGroupsItDidNotChangeToAnotherHoldersSave) {
  PutTree();
  TKeyWordManager other(items, td / "Main");
  ASSERT_TRUE(Find("a/in_a"));
  ASSERT_TRUE(Find("b/in_b"));
  ASSERT_TRUE(other.FindKeyWord("a/in_a"));
  other.NewKeyWord("added", "a", kTypeCommand);
  other.Save();
  ASSERT_NE(Get("%a.vane").find("added"), std::string::npos);

  Find("b/in_b")->SetComment("changed here");
  m.Save();
  EXPECT_NE(Get("%a.vane").find("added"), std::string::npos) << "the other's keyword stays: " << Get("%a.vane");
  EXPECT_NE(Get("%b.vane").find("Comment=changed\\shere"), std::string::npos) << Get("%b.vane");
}

// ---------------------------------------------------------------------------
// Sharing the files: two stores (the manager, the launcher, a request start)
// each save what they changed onto what the other saved

// Each row: the first store changes the root and saves, then the second,
// which read the files before the first saved, changes it and saves.
TEST_F(KeyWordStore, TwoStoresSavingInTurnKeepEachOthersChanges) {
  using TChange = std::function<void(TKeyWordManager&)>;
  auto add = [](const char* name) { return [=](TKeyWordManager& s) { s.NewKeyWord(name, "", kTypeCommand); }; };
  auto remove = [](const char* name) { return [=](TKeyWordManager& s) { s.FindKeyWord(name)->Delete(); }; };
  auto rename = [](const char* from, const char* to) {
    return [=](TKeyWordManager& s) { s.FindKeyWord(from)->SetName(to); };
  };
  auto comment = [](const char* name, const char* text) {
    return [=](TKeyWordManager& s) { s.FindKeyWord(name)->SetComment(text); };
  };
  auto param = [](const char* name, const char* text) {
    return [=](TKeyWordManager& s) { s.FindKeyWord(name)->Data()->WriteString("Param", text); };
  };
  auto raise = [](const char* name) { return [=](TKeyWordManager& s) { s.FindKeyWord(name)->SetIndex(0); }; };
  const struct {
    const char* name;
    TChange first, second;
    const char* root;
  } cases[] = {
      {"added on both sides", add("x"), add("y"), "y\tType=0\r\nx\tType=0\r\na\r\nb\r\nc\r\nd\r\n"},
      {"renamed here, a priority raised there", rename("a", "a2"), raise("d"), "d\r\na2\r\nb\r\nc\r\n"},
      {"a priority raised there, edited here", raise("d"), comment("a", "m"), "d\r\na\tComment=m\r\nb\r\nc\r\n"},
      {"moved on both sides", raise("d"), raise("c"), "c\r\nd\r\na\r\nb\r\n"},
      {"edited on both sides", comment("a", "m"), param("a", "p"), "a\tParam=p\tComment=m\r\nb\r\nc\r\nd\r\n"},
      {"deleted, then its priority raised: it stays deleted", remove("b"), raise("b"), "a\r\nc\r\nd\r\n"},
      {"deleted, then edited: it stays deleted", remove("b"), comment("b", "m"), "a\r\nc\r\nd\r\n"},
      {"edited, then deleted", comment("b", "m"), remove("b"), "a\r\nc\r\nd\r\n"},
      {"renamed, then edited where it was: the rename stands", rename("c", "c2"), comment("c", "m"),
       "a\r\nb\r\nc2\r\nd\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Items with a name only, so that the rows read short.
    Put("%.vane", "a\t\"\"\r\nb\t\"\"\r\nc\t\"\"\r\nd\t\"\"\r\n");
    TKeyWordManager first(items, td / "Main"), second(items, td / "Main");
    ASSERT_EQ(first.GetNames("").Count(), 4);
    ASSERT_EQ(second.GetNames("").Count(), 4);
    c.first(first);
    first.Save();
    c.second(second);
    second.Save();
    EXPECT_EQ(ReplaceAll(Get("%.vane"), "\t\"\"", ""), c.root);
    EXPECT_EQ(second.GetNames("").Items(), TKeyWordManager(items, td / "Main").GetNames("").Items())
        << "the second holds what it wrote";
  }
}

// A group renamed by one store while the other edits inside it: the edit
// goes into the renamed group, whichever saves first, when the one that
// saves second sees the first's save (the launcher looks before each use).
TEST_F(KeyWordStore, AGroupRenamedOnOneSideWhileEditedOnTheOther) {
  for (bool renameFirst : {false, true}) {
    SCOPED_TRACE(renameFirst ? "renamed first" : "edited first");
    Put("%.vane", "g\tType=5\r\n");
    Put("%g.vane", "x\tType=0\r\ny\tType=0\r\n");
    DeleteFileA((items + "\\%h.vane").c_str());
    TKeyWordManager renamer(items, td / "Main"), editor(items, td / "Main");
    ASSERT_TRUE(renamer.FindKeyWord("g/x"));
    ASSERT_TRUE(editor.FindKeyWord("g/x"));
    auto rename = [&] {
      renamer.FindKeyWord("g")->SetName("h");
      renamer.Save();
    };
    auto edit = [&](const std::string& group) {
      editor.FindKeyWord(group + "/x")->SetComment("edited");
      editor.NewKeyWord("z", group, kTypeCommand);
      editor.Save();
    };
    if (renameFirst) {
      rename();
      EXPECT_TRUE(editor.Refresh());
      EXPECT_FALSE(editor.FindKeyWord("g/x"));
      edit("h");
    } else {
      edit("g");
      rename();
    }
    EXPECT_EQ(Get("%.vane"), "h\tType=5\r\n");
    EXPECT_EQ(Get("%h.vane"), "z\tType=0\r\nx\tType=0\tComment=edited\r\ny\tType=0\r\n");
    EXPECT_FALSE(Has("%g.vane"));
  }
}

// A group one store deleted does not come back from the other's save of a
// change inside it: no file that nothing reads.
TEST_F(KeyWordStore, ADeletedGroupStaysDeletedWhenAnotherSavesInsideIt) {
  PutTree();
  TKeyWordManager other(items, td / "Main");
  ASSERT_TRUE(other.FindKeyWord("a/x/in_x"));
  Find("a")->Delete();
  m.Save();
  other.FindKeyWord("a/x/in_x")->SetComment("late");
  other.NewKeyWord("new", "a/x/y", kTypeCommand);
  other.Save();
  EXPECT_FALSE(Has("%a.vane") || Has("%a%x.vane") || Has("%a%x%y.vane"));
  EXPECT_EQ(Get("%.vane"), "b\tType=5\r\ncmd\tType=0\r\n");
  EXPECT_FALSE(other.FindKeyWord("a/x/in_x"));
}

// What another store saved comes in at Refresh, with this store's unsaved
// changes on top; views of the items stay good.
TEST_F(KeyWordStore, RefreshTakesAnotherStoresSaveAndKeepsUnsavedChanges) {
  Put("%.vane", "a\tType=0\r\nb\tType=0\r\nc\tType=0\r\n");
  auto b = Find("b");
  EXPECT_FALSE(m.Refresh()) << "nothing changed";
  Find("c")->SetIndex(0);  // unsaved
  {
    TKeyWordManager other(items, td / "Main");
    other.FindKeyWord("a")->SetName("a2");
    other.FindKeyWord("b")->SetComment("there");
    other.NewKeyWord("n", "", kTypeCommand);
    other.Save();
  }
  EXPECT_TRUE(m.Refresh());
  EXPECT_EQ(Names(""), (V{"c", "n", "a2", "b"}));
  EXPECT_EQ(b->GetComment(), "there");
  EXPECT_FALSE(m.Refresh());
  m.Save();
  EXPECT_EQ(Get("%.vane"), "c\tType=0\r\nn\tType=0\r\na2\tType=0\r\nb\tType=0\tComment=there\r\n");
}

// An identifier another program gives a path this store renamed (or
// deleted) since its last save follows the rename, whether this store's save
// or a refresh before it meets the entry; one given after the save stays.
TEST_F(KeyWordStore, IdentifiersOthersGiveARenamedPathFollowTheRenameUntilTheSave) {
  const struct {
    const char* name;
    bool remove;
    bool refreshFirst;
    const char* expected;
  } cases[] = {
      {"renamed", false, false, "1\r\n0=tools\r\n1=memo2\r\n"},
      {"renamed, refreshed", false, true, "1\r\n0=tools\r\n1=memo2\r\n"},
      {"deleted", true, false, "1\r\n0=tools\r\n"},
      {"deleted, refreshed", true, true, "1\r\n0=tools\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put("%.vane", "memo\tType=0\r\ntools\tType=5\r\n");
    Put("IDList.txt", "0\r\n0=tools\r\n");
    TKeyWordManager store(items, td / "Main");
    if (c.remove) store.FindKeyWord("memo")->Delete();
    else store.FindKeyWord("memo")->SetName("memo2");
    Put("IDList.txt", "1\r\n0=tools\r\n1=memo\r\n");
    if (c.refreshFirst) store.Refresh();
    store.Save();
    EXPECT_EQ(Get("IDList.txt"), c.expected);
    Put("IDList.txt", "2\r\n0=tools\r\n2=memo\r\n");
    store.FindKeyWord("tools")->SetComment("saved again");
    store.Save();
    EXPECT_EQ(Get("IDList.txt"), "2\r\n0=tools\r\n2=memo\r\n") << "a rename already saved holds no more";
  }
}

// Where the files hold a keyword while this store has renamed or moved it,
// or its group, without saving; none for a group made here.
TEST_F(KeyWordStore, PathOnDiskIsTheFilesPathBeforeUnsavedRenames) {
  PutTree();
  Find("a")->SetName("a2");
  Find("a2/in_a")->SetName("in_a2");
  m.NewKeyWord("n", "a2", kTypeCommand);
  m.NewKeyWord("g", "", kTypeGroup);
  m.NewKeyWord("in_g", "g", kTypeCommand);
  const struct {
    const char* path;
    std::optional<std::string> onDisk;
  } cases[] = {
      {"a2/in_a2", "a/in_a"}, {"a2/n", "a/n"}, {"a2/x/in_x", "a/x/in_x"}, {"b/in_b", "b/in_b"},
      {"cmd", "cmd"},         {"a2", "a"},     {"g/in_g", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(m.PathOnDisk(c.path), c.onDisk) << c.path;
  EXPECT_EQ(m.GroupOnDisk("a2/x"), "a/x");
  EXPECT_EQ(m.GroupOnDisk("g"), std::nullopt);
}

// Another program removes keywords this store holds; those this store had
// changed are named once, at the refresh or the save that lets them go.
TEST_F(KeyWordStore, ChangesThatAnotherProgramsRemovalUndidAreNamed) {
  for (bool refresh : {true, false}) {
    SCOPED_TRACE(refresh ? "refresh" : "save");
    Put("%.vane", "a\tType=0\r\nb\tType=0\r\nc\tType=0\r\ng\tType=5\r\n");
    Put("%g.vane", "in\tType=0\r\n");
    TKeyWordManager store(items, td / "Main");
    store.FindKeyWord("a")->SetComment("mine");
    ASSERT_TRUE(store.FindKeyWord("b"));
    store.FindKeyWord("g/in")->SetComment("mine");
    {
      TKeyWordManager other(items, td / "Main");
      other.FindKeyWord("a")->Delete();
      other.FindKeyWord("b")->Delete();
      other.FindKeyWord("g")->Delete();
      other.Save();
    }
    if (refresh) store.Refresh();
    else store.Save();
    EXPECT_EQ(store.TakeLostEdits(), (V{"a", "g/in"}));
    EXPECT_TRUE(store.TakeLostEdits().empty());
    EXPECT_EQ(store.GetNames("").Items(), (V{"c"}));
  }
}

// A view of the store (the manager's tree) learns which groups another
// program's save changed as the store takes that save in, by a refresh or by
// a save of its own that merged onto it; groups only this store changed are
// not named. A group the save did not write is taken, and named, by the next
// refresh.
TEST_F(KeyWordStore, GroupsAnotherSaveChangedAreNamedWhenTaken) {
  for (bool refresh : {true, false}) {
    SCOPED_TRACE(refresh ? "refresh" : "save");
    PutTree();
    TKeyWordManager store(items, td / "Main");
    store.NoteChangedGroups = true;
    for (const char* group : {"", "a", "a/x", "a/x/y", "b"}) ASSERT_TRUE(store.GetFolderList(group));
    store.FindKeyWord("cmd")->SetComment("mine");
    store.FindKeyWord("b/in_b")->SetComment("mine");
    {
      TKeyWordManager other(items, td / "Main");
      other.NewKeyWord("n", "", kTypeCommand);
      other.FindKeyWord("a/x/in_x")->SetComment("theirs");
      other.Save();
    }
    if (refresh) {
      EXPECT_TRUE(store.Refresh());
    } else {
      store.Save();
    }
    std::vector<std::string> changed = store.TakeChangedGroups();
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, refresh ? (V{"", "a/x"}) : V{""});
    EXPECT_TRUE(store.TakeChangedGroups().empty());
    if (!refresh) {
      EXPECT_TRUE(store.Refresh());
      EXPECT_EQ(store.TakeChangedGroups(), V{"a/x"});
    }
  }
}

// Two stores issue identifiers in turn: each from IDList.txt as it is then,
// so no identifier names two keywords, and each store's saves keep the
// other's entries.
TEST_F(KeyWordStore, IdentifiersOfTwoStoresNeverClash) {
  Put("%.vane", "k1\tType=0\r\nk2\tType=0\r\nk3\tType=0\r\n");
  Put("IDList.txt", "0\r\n0=k3\r\n");
  TKeyWordManager other(items, td / "Main");
  EXPECT_EQ(m.DecodeKeyWordIDs("<0>"), "k3");
  EXPECT_EQ(other.DecodeKeyWordIDs("<0>"), "k3");
  EXPECT_EQ(m.EncodeKeyWordIDs("k1"), "<1>");
  EXPECT_EQ(Get("IDList.txt"), "1\r\n0=k3\r\n1=k1\r\n") << "in the file before anyone else issues one";
  EXPECT_EQ(other.EncodeKeyWordIDs("k2"), "<2>");
  EXPECT_EQ(other.EncodeKeyWordIDs("k1"), "<1>");
  EXPECT_EQ(m.DecodeKeyWordIDs("<2>"), "k2") << "an identifier issued since is read";
  m.FindKeyWord("k3")->SetName("k3x");
  m.Save();
  other.Save();
  EXPECT_EQ(Get("IDList.txt"), "2\r\n0=k3x\r\n1=k1\r\n2=k2\r\n");
}

// Saves of several stores at the same moment (each read, merge and write
// under the data folder's lock): every keyword that each added is there.
TEST_F(KeyWordStore, SavesAtTheSameMomentAllStand) {
  Put("%.vane", "a\tType=0\r\n");
  constexpr int kStores = 4, kRounds = 8;
  std::vector<std::thread> stores;
  for (int s = 0; s < kStores; ++s)
    stores.emplace_back([&, s] {
      TKeyWordManager store(items, td / "Main");
      for (int r = 0; r < kRounds; ++r) {
        store.NewKeyWord("s" + std::to_string(s) + "r" + std::to_string(r), "", kTypeCommand);
        store.Save();
      }
    });
  for (std::thread& t : stores) t.join();
  const std::vector<std::string> names = TKeyWordManager(items, td / "Main").GetNames("").Items();
  EXPECT_EQ(names.size(), static_cast<size_t>(kStores * kRounds + 1));
  for (int s = 0; s < kStores; ++s)
    for (int r = 0; r < kRounds; ++r)
      EXPECT_NE(std::find(names.begin(), names.end(), "s" + std::to_string(s) + "r" + std::to_string(r)), names.end());
}

// The lock of the data folder, held by another program.
class KeyWordStoreLock : public KeyWordStore {
 protected:
  // Starts the other program; returns once it holds the lock.
  void Hold() {
    ASSERT_TRUE(holder_.Hold(QV_LOCK_HOLDER_EXE, td.path(), td / "held.txt")) << "the holder did not take the lock";
  }
  void Kill() { holder_.Release(); }
  // The store has read keyword "a" from its file when the other program takes the lock.
  void ReadThenHeld() {
    Put("%.vane", "a\tType=0\r\n");
    Find("a");
    Hold();
  }
  TLockHolder holder_;
};

// A holder that was killed frees the lock at once: the save goes through.
TEST_F(KeyWordStoreLock, AHolderThatWasKilledBlocksNoSave) {
  Put("%.vane", "a\tType=0\r\n");
  Hold();
  Kill();
  m.NewKeyWord("b", "", kTypeCommand);
  const DWORD start = GetTickCount();
  m.Save();
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_EQ(Get("%.vane"), "b\tType=0\r\na\tType=0\r\n");
}

// A holder that hangs: the save gives up after its wait, changes nothing and
// keeps its change, which the next save writes once the lock is free. An
// identifier is not issued meanwhile: the name stays as it was typed.
TEST_F(KeyWordStoreLock, ASaveThatTimesOutKeepsItsChangeForTheNextSave) {
  ReadThenHeld();
  m.LockTimeoutMs = 200;
  m.NewKeyWord("b", "", kTypeCommand);
  const DWORD start = GetTickCount();
  EXPECT_THROW(m.Save(), EKeyWordStoreError);
  EXPECT_GE(GetTickCount() - start, 150u);
  EXPECT_EQ(Get("%.vane"), "a\tType=0\r\n");
  EXPECT_EQ(m.EncodeKeyWordIDs("a"), "a");
  Kill();
  m.Save();
  EXPECT_EQ(Get("%.vane"), "b\tType=0\r\na\tType=0\r\n");
  EXPECT_EQ(m.EncodeKeyWordIDs("a"), "<0>");
}

// A caller that has waited for the hold already is not kept waiting again:
// the save raises at once, saying that another program is saving (a store
// with nothing to save says nothing).
TEST_F(KeyWordStoreLock, ASaveAfterTheCallersOwnWaitDoesNotWaitAgain) {
  ReadThenHeld();
  EXPECT_NO_THROW(m.SaveHolding(false)) << "nothing to save: nothing to tell";
  m.NewKeyWord("b", "", kTypeCommand);
  const DWORD start = GetTickCount();
  try {
    m.SaveHolding(false);
    ADD_FAILURE() << "saved under another program's hold";
  } catch (const EKeyWordStoreError& e) {
    EXPECT_EQ(e.Cause(), EStoreFailure::Busy);
    EXPECT_EQ(StoreSaveFailureText(e), "キーワードデータ保存失敗\r\n\r\nフォルダ:" + m.DataFolder() +
                                           "は他のプログラムが保存中です。");
  }
  EXPECT_LT(GetTickCount() - start, 1000u);
  EXPECT_EQ(m.LockTimeoutMs, fileio::kFolderLockTimeoutMs) << "the store's own wait is as it was";
  Kill();
  m.SaveHolding(false);
  EXPECT_EQ(Get("%.vane"), "b\tType=0\r\na\tType=0\r\n");
}

// The programs' save (TKeyWordSave) waits once, when it takes the hold: a
// save under a hold not had tells at once that another program is saving. A
// store that moved to another folder under the hold (a shared-data switch
// followed) waits for its own folder's hold.
TEST_F(KeyWordStoreLock, TheProgramsSaveWaitsOnceForTheHoldOfTheStoresFolder) {
  ReadThenHeld();
  m.LockTimeoutMs = 300;
  m.NewKeyWord("b", "", kTypeCommand);
  {
    DWORD start = GetTickCount();
    TKeyWordSave missed(m.DataFolder(), 300);
    EXPECT_FALSE(missed.Held());
    EXPECT_GE(GetTickCount() - start, 250u);
    start = GetTickCount();
    bool busy = false;
    EXPECT_EQ(missed.SaveKeywords(m, &busy),
              "キーワードデータ保存失敗\r\n\r\nフォルダ:" + m.DataFolder() + "は他のプログラムが保存中です。");
    EXPECT_TRUE(busy);
    EXPECT_LT(GetTickCount() - start, 200u) << "waited a second time";
  }
  {
    const std::string elsewhere = td / "Elsewhere";
    ASSERT_TRUE(fileio::ForceDirectories(elsewhere));
    TKeyWordSave moved(elsewhere, 0);
    ASSERT_TRUE(moved.Held());
    const DWORD start = GetTickCount();
    bool busy = false;
    EXPECT_FALSE(moved.SaveKeywords(m, &busy).empty());
    EXPECT_TRUE(busy);
    EXPECT_GE(GetTickCount() - start, 250u) << "the store's own folder was not awaited";
  }
  EXPECT_EQ(Get("%.vane"), "a\tType=0\r\n");
  Kill();
  EXPECT_EQ(TKeyWordSave(m.DataFolder(), 0).SaveKeywords(m), "");
  EXPECT_EQ(Get("%.vane"), "b\tType=0\r\na\tType=0\r\n");
}

// Each way a save fails raises with its cause, writes nothing and keeps the
// change; an items folder that vanished is not made again (an empty folder
// would read as every keyword deleted), and once the folder is back the same
// store saves its change onto it.
TEST_F(KeyWordStore, AFailedSaveSaysWhyAndKeepsItsChange) {
  struct Case {
    const char* name;
    std::function<std::function<void()>()> fail;  // makes the failure; gives its end
    EStoreFailure cause;
    const char* said;
  };
  const std::string moved = td / "moved";
  const Case cases[] = {
      {"the folder deleted",
       [&] {
         // Out of its place first: Wine keeps a watched folder from being removed.
         const std::string gone = td / "gone";
         MoveFileA(items.c_str(), gone.c_str());
         fileio::DeleteFileAt(gone + "\\%.vane");
         RemoveDirectoryA(gone.c_str());
         return [&] { Put("%.vane", "a\tType=0\r\n"); };
       },
       EStoreFailure::FolderMissing, "が見つかりません"},
      {"the folder moved away",
       [&] {
         MoveFileA(items.c_str(), moved.c_str());
         return [&] { MoveFileA(moved.c_str(), items.c_str()); };
       },
       EStoreFailure::FolderMissing, "が見つかりません"},
      {"the file held open by another program",
       [&] {
         HANDLE held = CreateFileA((items + "\\%.vane").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   0, nullptr);
         return [held] { CloseHandle(held); };
       },
       EStoreFailure::CannotWrite, "書き込みに失敗しました。"},
  };
  for (const Case& c : cases) {
    Put("%.vane", "a\tType=0\r\n");
    TKeyWordManager store(items, td / "Main");
    ASSERT_TRUE(store.FindKeyWord("a")) << c.name;
    store.NewKeyWord("b", "", kTypeCommand);
    std::function<void()> end = c.fail();
    try {
      store.Save();
      ADD_FAILURE() << c.name << ": saved";
    } catch (const EKeyWordStoreError& e) {
      EXPECT_EQ(e.Cause(), c.cause) << c.name;
      EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << c.name << ": " << e.what();
    }
    if (c.cause == EStoreFailure::FolderMissing) {
      EXPECT_FALSE(fileio::DirectoryExists(items)) << c.name;
    }
    end();
    store.Save();
    EXPECT_EQ(Get("%.vane"), "b\tType=0\r\na\tType=0\r\n") << c.name;
  }
}

// A name holding a NUL byte is a name like any other: a save of its group
// keeps it, as it keeps a value holding one.
TEST_F(KeyWordStore, ANulInANameOrValueOutlivesASaveOfItsGroup) {
  const std::string nulName = std::string("a\0b", 3), nulValue = "Comment=x" + std::string(1, '\0') + "y";
  Put("%.vane", nulName + "\tType=0\tCommand=x.exe\r\nc\tType=0\t" + nulValue + "\r\nd\tType=0\r\n");
  EXPECT_EQ(Names(""), (V{nulName, "c", "d"}));
  Find("d")->SetComment("changed");
  Find(nulName)->SetIndex(2);
  m.Save();
  TKeyWordManager again(items, td / "Main");
  EXPECT_EQ(again.GetNames("").Items(), (V{"c", "d", nulName}));
  ASSERT_TRUE(again.FindKeyWord(nulName));
  EXPECT_EQ(again.FindKeyWord(nulName)->GetCommand(), "x.exe");
  EXPECT_EQ(again.FindKeyWord("c")->Data()->Lines.Items(), (V{"Type=0", nulValue}));
}

// ---------------------------------------------------------------------------
// Reading group files and looking keywords up

TEST_F(KeyWordStore, FoldersGetTrailingBackslash) {
  EXPECT_EQ(m.ItemsFolder(), items + "\\");
  EXPECT_EQ(m.MainFolder(), td / "Main\\");
  EXPECT_EQ(m.IconFolder, td / "Icons");
  EXPECT_EQ(m.ExecutableExtensions.Items(), (V{".exe", ".vbs"}));
}

TEST_F(KeyWordStore, LookupByPathIgnoresCaseAndKeepsStoredSpelling) {
  Put("%.vane", "Tools\tType=5\r\nonlyname\r\nbare\tType=0\r\n");
  Put("%Tools.vane", "Net\tType=5\r\n");
  Put("%Tools%Net.vane", "ftp\tType=0\tCommand=C:\\\\x.exe\tUseKeyword=0\r\n");

  auto ftp = Find("tools/NET/FTP");
  ASSERT_TRUE(ftp);
  EXPECT_EQ(ftp->Name, "ftp");
  EXPECT_EQ(ftp->Folder, "tools/NET");
  EXPECT_EQ(ftp->GetCommand(), "C:\\x.exe");
  EXPECT_FALSE(ftp->Data()->ValueExists("Keyword"));  // the lookup tag never stays

  EXPECT_TRUE(m.Exists("bare"));
  EXPECT_FALSE(m.Exists("onlyname"));  // a line with only a name is dropped
  EXPECT_TRUE(m.FindKeyWord("Tools/Net/"));
  EXPECT_FALSE(m.FindKeyWord("Tools/Net/ftp/"));  // a group was demanded
  EXPECT_FALSE(m.FindKeyWord("bare/ftp"));         // bare is no group
  EXPECT_FALSE(m.FindKeyWord("Tools//Net"));
  EXPECT_FALSE(m.FindKeyWord("Tools/N*t"));
  EXPECT_FALSE(m.FindKeyWord(""));
  EXPECT_FALSE(m.FindKeyWord("/"));
}

TEST_F(KeyWordStore, MissingGroupFileIsNothingAndNotCached) {
  EXPECT_EQ(m.GetFolderList("nothing"), nullptr);
  EXPECT_EQ(m.CachedGroupCount(), 0);
  EXPECT_TRUE(m.GetKeyWords("nothing").empty());
  EXPECT_TRUE(m.GetNames("nothing").Empty());
  EXPECT_FALSE(m.GetFirstKeyWord("nothing"));
}

TEST_F(KeyWordStore, AnyLineBreakAndNulInAGroupFile) {
  Put("%.vane", "a\tType=0\rb\tType=0\nc\tType=0\tComment=x" + std::string(1, '\0') + "junk\tMore=1\r\nd\tType=0");
  EXPECT_EQ(Names(""), (V{"a", "b", "c", "d"}));
  EXPECT_EQ(Find("c")->Data()->Lines.Items(), (V{"Type=0", "Comment=x" + std::string(1, '\0') + "junk", "More=1"}));
}

TEST_F(KeyWordStore, UnreadableGroupFileRaisesAndLookupSwallowsIt) {
  Put("%.vane", "a\tType=0\r\n");
  HANDLE h = CreateFileA((items + "\\%.vane").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  try {
    m.GetFolderList("");
    ADD_FAILURE() << "no error raised";
  } catch (const EKeyWordStoreError& e) {
    EXPECT_EQ(std::string(e.what()), "ファイル:" + items + "\\%.vane読み込みに失敗しました。\r\n" +
                                         "ファイルが読み取り可能かどうかチェックしてください。");
  }
  EXPECT_FALSE(m.FindKeyWord("a"));
  EXPECT_EQ(m.CachedGroupCount(), 0);
  CloseHandle(h);
  EXPECT_TRUE(m.FindKeyWord("a"));
}

// ---------------------------------------------------------------------------
// Saving

TEST_F(KeyWordStore, SaveWritesQuotedLinesAndReadsThemBack) {
  auto a = m.NewKeyWord("a", "", kTypeCommand);
  a->SetComment("say \"hi\" now");
  a->Data()->WriteString("Note", "tab\there");
  auto e = m.NewKeyWord("e", "", kTypeCommand);
  e->Data()->Lines.Clear();  // an item without data lines
  m.Save();
  EXPECT_EQ(Get("%.vane"), "e\t\r\na\tType=0\t\"Comment=say\\s\"\"hi\"\"\\snow\"\tNote=tab\\there\r\n");

  TKeyWordManager again(items, td / "Main");
  EXPECT_EQ(again.GetNames("").Items(), V{"a"});  // the name-only line is dropped on reading
  auto back = again.FindKeyWord("a");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetComment(), "say \"hi\" now");
  EXPECT_EQ(back->Data()->ReadString("Note", ""), "tab\there");
}

TEST_F(KeyWordStore, SaveWritesEveryCachedGroupAndCreatesTheFolder) {
  m.NewKeyWord("g", "", kTypeGroup);
  m.NewKeyWord("x", "g", kTypeCommand);
  ASSERT_FALSE(fileio::DirectoryExists(items));
  m.Save();
  EXPECT_EQ(Get("%.vane"), "g\tType=5\r\n");
  EXPECT_EQ(Get("%g.vane"), "x\tType=0\r\n");
  EXPECT_FALSE(Has("IDList.txt"));  // never loaded, never written
}

TEST_F(KeyWordStore, DoubleByteNamesMapToFiles) {
  m.NewKeyWord("ソフト", "", kTypeGroup);
  m.NewKeyWord("表", "ソフト", kTypeGroup);
  m.NewKeyWord("能力", "ソフト/表", kTypeCommand)->SetComment("説明");
  m.Save();
  EXPECT_EQ(Get("%ソフト%表.vane"), "能力\tType=0\tComment=説明\r\n");
  TKeyWordManager again(items, td / "Main");
  EXPECT_EQ(again.GetSubFolders("ソフト").Items(), V{"ソフト/表"});
  auto kw = again.FindKeyWord("ソフト/表/能力");
  ASSERT_TRUE(kw);
  EXPECT_EQ(kw->GetComment(), "説明");
}

// A save that cannot write one of its files changes none (the files written
// before it are put back), keeps its changes, and goes through once the
// file can be written.
TEST_F(KeyWordStore, FailedSaveChangesNoFileAndCanBeTriedAgain) {
  const struct {
    const char* name;
    const char* blocked;  // the file whose write fails
    bool folderInTheWay;  // a folder where its temporary goes, else the file held open
  } cases[] = {
      {"the root's file held open: the renamed group's new file goes again", "%.vane", false},
      {"the renamed group's new file held open", "%h.vane", false},
      {"IDList.txt held open", "IDList.txt", false},
      {"the root's temporary cannot be made", "%.vane", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::map<std::string, std::string> before = {
        {"%.vane", "g\tType=5\r\nref\tType=0\tCommand=<0>\\\\x.exe\r\n"},
        {"%g.vane", "dir\tType=0\r\n"},
        {"IDList.txt", "0\r\n0=g/dir\r\n"},
    };
    for (const auto& [file, text] : before) Put(file, text);
    if (!c.folderInTheWay) Put(c.blocked, Has(c.blocked) ? Get(c.blocked) : "");
    TKeyWordManager store(items, td / "Main");
    store.FindKeyWord("g")->SetName("h");
    std::string hole;
    HANDLE h = INVALID_HANDLE_VALUE;
    if (c.folderInTheWay) {
      hole = fileio::TemporaryName(items + "\\" + c.blocked, GetCurrentProcessId());
      ASSERT_TRUE(CreateDirectoryA(hole.c_str(), nullptr));
    } else {
      h = CreateFileA((items + "\\" + c.blocked).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                      nullptr);
      ASSERT_NE(h, INVALID_HANDLE_VALUE);
    }
    EXPECT_THROW(store.Save(), EKeyWordStoreError);
    for (const auto& [file, text] : before) EXPECT_EQ(Get(file), text) << file;
    if (std::string(c.blocked) == "%h.vane") EXPECT_EQ(Get("%h.vane"), "");
    else EXPECT_FALSE(Has("%h.vane"));
    if (c.folderInTheWay) RemoveDirectoryA(hole.c_str());
    else CloseHandle(h);

    store.Save();
    EXPECT_EQ(Get("%.vane"), "h\tType=5\r\nref\tType=0\tCommand=<0>\\\\x.exe\r\n");
    EXPECT_EQ(Get("%h.vane"), "dir\tType=0\r\n");
    EXPECT_EQ(Get("IDList.txt"), "0\r\n0=h/dir\r\n");
    EXPECT_FALSE(Has("%g.vane"));
    DeleteFileA((items + "\\%h.vane").c_str());
  }
}

// A renamed group's old file goes only after its new file is written.
TEST_F(KeyWordStore, FailedSaveNeverDropsARenamedGroup) {
  Put("%.vane", "g\tType=5\r\n");
  Put("%g.vane", "item\tType=0\r\n");
  Find("g")->SetName("h");
  HANDLE h = CreateFileA((items + "\\%.vane").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_THROW(m.Save(), EKeyWordStoreError);
  CloseHandle(h);
  EXPECT_EQ(Get("%g.vane"), "item\tType=0\r\n");
  m.Save();
  EXPECT_FALSE(Has("%g.vane"));
  EXPECT_EQ(Get("%h.vane"), "item\tType=0\r\n");
  EXPECT_EQ(Get("%.vane"), "h\tType=5\r\n");
}

// A group file that is to go while a reader holds it past the save's wait:
// the save stands, and until the file is gone no program takes it for the
// group, also not when a later rename takes its name again. Before, the
// deletion only failed in the log, the next program loaded the file with its
// old content beside the renamed group, and a rename back lost keywords.
TEST_F(KeyWordStore, AGroupFileAReaderKeepsFromGoingIsNeverReadAsTheGroup) {
  PutTree();
  Find("a/x")->SetName("x2");
  m.NewKeyWord("later", "a/x2", kTypeCommand);
  HANDLE reader = CreateFileA((items + "\\%a%x.vane").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  m.Save();
  EXPECT_TRUE(Has("%a%x2.vane"));
  ASSERT_TRUE(Has("%a%x.vane")) << "the reader let go";

  // Another program, while the file is still held.
  TKeyWordManager other(items, td / "Main");
  EXPECT_FALSE(other.Exists("a/x"));
  EXPECT_TRUE(other.Exists("a/x2/later"));
  V below = other.GetSubFolders("a").Items();
  std::sort(below.begin(), below.end());
  EXPECT_EQ(below, V({"a/x2", "a/x2/y"}));
  other.FindKeyWord("a/x2")->SetName("x");
  try {
    other.Save();
    ADD_FAILURE() << "saved onto a save that was not ended";
  } catch (const EKeyWordStoreError& e) {
    EXPECT_NE(std::string(e.what()).find("%a%x.vane"), std::string::npos) << e.what();
  }
  CloseHandle(reader);
  other.Save();
  EXPECT_EQ(other.GetNames("a/x").Items(), V({"later", "y", "in_x"}));
  EXPECT_EQ(TKeyWordManager(items, td / "Main").GetNames("a/x").Items(), V({"later", "y", "in_x"}));
  EXPECT_EQ(Get("%a%x%y.vane"), "in_y\tType=0\r\n");
  EXPECT_FALSE(Has("%a%x2.vane"));
  EXPECT_FALSE(Has("%a%x2%y.vane"));
  EXPECT_FALSE(Has("Save.~journal"));
}

TEST_F(KeyWordStore, RenameByCaseOnlyKeepsTheGroupFile) {
  Put("%.vane", "g\tType=5\r\n");
  Put("%g.vane", "item\tType=0\r\n");
  Find("g")->SetName("G");
  m.Save();
  EXPECT_EQ(Get("%G.vane"), "item\tType=0\r\n");
  EXPECT_EQ(Get("%.vane"), "G\tType=5\r\n");
}

// ---------------------------------------------------------------------------
// Identifiers, encoding and decoding

TEST_F(KeyWordStore, FirstIdentifierIsZeroAndIdListIsWritten) {
  Put("%.vane", "qvtool\tType=0\r\n");
  EXPECT_EQ(m.EncodeKeyWordIDs("qvtool"), "<0>");
  EXPECT_EQ(m.EncodeKeyWordIDs("QVTOOL"), "<0>");  // the same path has one identifier
  m.Save();
  EXPECT_EQ(Get("IDList.txt"), "0\r\n0=qvtool\r\n");
}

TEST_F(KeyWordStore, IdentifiersAreNeverIssuedTwice) {
  Put("%.vane", "a=b\tType=0\r\nnew\tType=0\r\n");
  Put("IDList.txt", "0\r\n5=gone\r\n");
  EXPECT_EQ(m.EncodeKeyWordIDs("new"), "<6>");    // above the largest listed, not 1
  EXPECT_EQ(m.EncodeKeyWordIDs("a=b"), "<7>");
  EXPECT_EQ(m.EncodeKeyWordIDs("a=b"), "<7>");    // a name holding "=" keeps its identifier
  EXPECT_EQ(m.IdList().Items(), (V{"5=gone", "6=new", "7=a=b"}));
  EXPECT_EQ(m.DecodeKeyWordIDs("<7>"), "a=b");
}

TEST_F(KeyWordStore, EncodeTokens) {
  Put("%.vane",
      "qvtool\tType=0\r\nsys3\tType=2\tCommandIndex=3\r\nsys9\tType=2\tCommandIndex=9\r\ngrp\tType=5\r\n");
  struct Case { const char* text; const char* stored; };
  const Case cases[] = {
      {"qvtool", "<0>"},
      {"qvtool\\bin\\x.exe", "<0>\\bin\\x.exe"},
      {"sys3\\x", "sys3\\x"},          // a system command that stands for no folder
      {"sys3", "<1>"},                 // ... is still a reference on its own
      {"sys9\\x", "<2>\\x"},
      {"grp", "<3>"},
      {"!qvtool", "qvtool"},           // "!" keeps a name from being a reference
      {"C:\\qvtool", "C:\\qvtool"},    // a head with ":" is never looked up
      {"A>B", "A>>B"},
      {"a<b", "a<<b"},
      {"qvtool  x", "<0>  x"},         // two blanks stay two blanks
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(m.EncodeKeyWordIDs(c.text), c.stored) << c.text;
}

TEST_F(KeyWordStore, EncodeKeepsAPathWithBlanksWhole) {
  std::string dir = td / "My Tools";
  ASSERT_TRUE(fileio::ForceDirectories(dir));
  WriteTextFile(dir + "\\x.exe", "");
  Put("%.vane", "Tools\tType=0\r\n");
  // Without the joined run, 'Tools\x.exe' would be read as the keyword Tools.
  EXPECT_EQ(m.EncodeKeyWordIDs(dir + "\\x.exe /p"), dir + "\\x.exe /p");
  EXPECT_EQ(m.EncodeKeyWordIDs("Tools\\x.exe"), "<0>\\x.exe");
}

TEST_F(KeyWordStore, Decode) {
  Put("IDList.txt", "3\r\n3=Tools/Net\r\n1=a=b\r\n");
  struct Case { const char* stored; const char* text; };
  const Case cases[] = {
      {"<3>\\ftp.exe", "Tools/Net\\ftp.exe"},
      {"A>>B", "A>B"},
      {"<<5>>", "<5>"},
      {"<9>", ""},       // an identifier without entry decodes to nothing
      {"x<y", "xy"},
      {"<1> <3>", "a=b Tools/Net"},
      {"<3", "3"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(m.DecodeKeyWordIDs(c.stored), c.text) << c.stored;
}

TEST_F(KeyWordStore, RenameKeyWordIdMovesAndRemovesTheWholeTree) {
  Put("IDList.txt", "6\r\n0=a\r\n1=a/x\r\n2=A/x/y\r\n3=ab\r\n4=q=a\r\n5=b/a\r\n");
  m.RenameKeyWordID("a", "b");
  EXPECT_EQ(m.IdList().Items(), (V{"0=b", "1=b/x", "2=b/x/y", "3=ab", "4=q=a", "5=b/a"}));
  m.RenameKeyWordID("B", "");
  EXPECT_EQ(m.IdList().Items(), (V{"3=ab", "4=q=a"}));
  m.RenameKeyWordID("", "z");
  EXPECT_EQ(m.IdList().Count(), 2);
}

// ---------------------------------------------------------------------------
// Names

TEST(KeyWordNames, InvalidCharacters) {
  struct Case { const char* name; bool valid; const char* replaced; };
  const Case cases[] = {
      {"ftp", true, "ftp"},
      {"50%off", false, "50_off"},
      {"a b", false, "a_b"},
      {"a/b\\c", false, "a_b_c"},
      {"!:,;<>*?\"|", false, "__________"},
      {"ソフト", true, "ソフト"},  // a trail byte 0x5C is no backslash
      {"表示", true, "表示"},
      {"ポ", true, "ポ"},          // nor is a trail byte 0x7C a bar
      {"a=b", true, "a=b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TKeyWordManager::FindInvalidChars(c.name).empty(), c.valid) << c.name;
    EXPECT_EQ(TKeyWordManager::ReplaceInvalidChars(c.name), c.replaced) << c.name;
  }
  EXPECT_EQ(TKeyWordManager::FindInvalidChars("a%b c"), "\r\n%");  // the last one in the list's order
}

TEST_F(KeyWordStore, IsValidPath) {
  PutTree();
  struct Case { const char* path; bool valid; };
  const Case cases[] = {
      {"new", true}, {"a/new", true}, {"a/x/new", true}, {"a/", true}, {"A/X/", true},
      {"", false}, {"/", false}, {"a//b", false}, {"cmd/new", false}, {"none/new", false},
      {"a/n w", false}, {"n%w", false},
  };
  for (const auto& c : cases) EXPECT_EQ(m.IsValidPath(c.path), c.valid) << c.path;
}

// ---------------------------------------------------------------------------
// Item values

TEST_F(KeyWordStore, ItemDefaultsAndResolvedCommands) {
  Put("%.vane",
      "sys\tType=2\r\nsys9\tType=2\tCommandIndex=9\r\nsys10\tType=2\tCommandIndex=10\r\n"
      "g\tType=5\r\ng1\tType=5\tRunMode=1\r\nplain\tType=0\tCommand=C:\\\\x.exe\tUseKeyword=0\r\n");
  Put("%g1.vane", "first\tType=0\tCommand=C:\\\\first.exe\tUseKeyword=0\r\n");
  EXPECT_EQ(Find("sys")->GetUseKeyWord(), 1);
  EXPECT_EQ(Find("g")->GetUseKeyWord(), 3);
  EXPECT_FALSE(Find("sys")->IsPathKeyWord());
  EXPECT_TRUE(Find("sys9")->IsPathKeyWord());
  EXPECT_EQ(Find("sys9")->GetCommand(), td / "Main");
  EXPECT_EQ(Find("sys10")->GetCommand(), td.path());
  EXPECT_EQ(Find("sys")->GetCommand(), "");
  EXPECT_EQ(Find("g")->GetCommand(), "\x08g");
  EXPECT_EQ(Find("g1")->GetCommand(), "C:\\first.exe");
  EXPECT_EQ(Find("plain")->GetCommand(), "C:\\x.exe");

  TKeyWordX empty(&m);
  EXPECT_EQ(empty.GetType(), 0);
  EXPECT_EQ(empty.GetCommand(), "");
  EXPECT_EQ(empty.GetUseKeyWord(), 0);
  EXPECT_FALSE(empty.IsPathKeyWord());
  EXPECT_EQ(empty.GetIndex(), -1);
}

TEST_F(KeyWordStore, CommandsResolveThroughKeywordsAndStopAtCycles) {
  std::string tools = td / "Tools";
  ASSERT_TRUE(fileio::ForceDirectories(tools + "\\bin"));
  auto t = m.NewKeyWord("qvtools", "", kTypeCommand);
  t->SetCommand(tools + "\\");
  auto x = m.NewKeyWord("qvx", "", kTypeCommand);
  x->SetCommand("qvtools\\bin\\x.exe");
  EXPECT_EQ(x->Data()->ReadString("Command", ""), "<0>\\bin\\x.exe");
  EXPECT_EQ(x->GetCommand(), tools + "\\bin\\x.exe");

  auto a = m.NewKeyWord("qva", "", kTypeCommand);
  auto b = m.NewKeyWord("qvb", "", kTypeCommand);
  a->SetCommand("qvb");
  b->SetCommand("qva");
  EXPECT_EQ(a->GetCommand(), "qva");  // the cycle ends at the guarded name
  EXPECT_TRUE(m.GuardList.Empty());
}

TEST_F(KeyWordStore, SetCommandMaintainsIsDir) {
  std::string dir = td / "folder";
  ASSERT_TRUE(fileio::ForceDirectories(dir));
  WriteTextFile(td / "file.txt", "");
  auto c = m.NewKeyWord("c", "", kTypeCommand);
  c->SetCommand(dir);
  EXPECT_EQ(c->Data()->ReadString("IsDir", ""), "1");
  EXPECT_EQ(m.GetNames("", false, true).Items(), V{"c\\"});
  c->SetCommand(td / "file.txt");
  EXPECT_FALSE(c->Data()->ValueExists("IsDir"));
  c->SetCommand(dir);
  c->SetCommand("");
  EXPECT_FALSE(c->Data()->ValueExists("IsDir"));

  auto g = m.NewKeyWord("g", "", kTypeGroup);
  g->Data()->WriteString("IsDir", "1");
  g->SetCommand(dir);
  EXPECT_FALSE(g->Data()->ValueExists("IsDir"));
}

TEST_F(KeyWordStore, SetUseKeyWordStoresValuesAgainUnderNewBits) {
  Put("%.vane", "qvtool\tType=0\tUseKeyword=0\tCommand=" + TStringIni::EscapeValue(td.path()) + "\r\n");
  auto c = m.NewKeyWord("c", "", kTypeCommand);
  c->SetUseKeyWord(0);
  c->SetCommand("qvtool\\x");
  EXPECT_EQ(c->Data()->ReadString("Command", ""), "qvtool\\x");
  EXPECT_EQ(c->GetCommand(), "qvtool\\x");
  c->SetUseKeyWord(3);
  EXPECT_EQ(c->Data()->ReadString("UseKeyword", ""), "3");
  EXPECT_EQ(c->Data()->ReadString("Command", ""), "<0>\\x");
  EXPECT_EQ(c->GetCommand(), td / "x");
  c->SetUseKeyWord(0);  // stored resolved
  EXPECT_EQ(c->Data()->ReadString("Command", ""), td / "x");
}

TEST_F(KeyWordStore, SyncIconComesFromTheFirstItem) {
  Put("%.vane", "g\tType=5\tSyncIcon=1\tIcon=own.ico\tIIndex=7\r\n");
  Put("%g.vane", "first\tType=0\tIcon=C:\\\\f.ico\tIIndex=2\tUseKeyword=0\r\n");
  auto g = Find("g");
  EXPECT_EQ(g->GetIcon(), "C:\\f.ico");
  EXPECT_EQ(g->GetIconIndex(), 2);
  g->SetIcon("C:\\n.ico");
  g->SetIconIndex(4);
  auto first = Find("g/first");
  EXPECT_EQ(first->GetIcon(), "C:\\n.ico");
  EXPECT_EQ(first->GetIconIndex(), 4);
  EXPECT_EQ(g->Data()->ReadString("Icon", ""), "own.ico");
  EXPECT_EQ(g->Data()->ReadInteger("IIndex", 0), 4);
}

TEST_F(KeyWordStore, SettersOnAViewWithoutDataMakeItsOwn) {
  TKeyWordX v(&m, "loose", "");
  v.SetComment("c");
  ASSERT_TRUE(v.Data());
  EXPECT_EQ(v.GetComment(), "c");
  EXPECT_FALSE(m.Exists("loose"));
}

// ---------------------------------------------------------------------------
// Renaming

TEST_F(KeyWordStore, RenameKeepsIndexAndIdentifiersOrMakesTheNameUnique) {
  Put("%.vane", "top\tType=0\r\nftp\tType=0\r\nMail\tType=0\r\n");
  EXPECT_EQ(m.EncodeKeyWordIDs("ftp"), "<0>");
  auto ftp = Find("ftp");
  ftp->SetName("FTP");
  EXPECT_EQ(Names(""), (V{"top", "FTP", "Mail"}));
  EXPECT_EQ(m.IdList().Items(), V{"0=FTP"});
  ftp->SetName("mail");
  EXPECT_EQ(ftp->Name, "mail(0)");
  EXPECT_EQ(Names(""), (V{"top", "mail(0)", "Mail"}));
  EXPECT_EQ(m.IdList().Items(), V{"0=mail(0)"});
}

TEST_F(KeyWordStore, RenameGroupMovesItsCachedTree) {
  PutTree();
  m.GetFolderList("a");
  m.GetFolderList("a/x");
  m.GetFolderList("a/x/y");
  Find("a")->SetName("c");
  EXPECT_TRUE(m.FindKeyWord("c/x/y/in_y"));
  EXPECT_FALSE(m.FindKeyWord("a/x"));
  m.Save();
  EXPECT_FALSE(Has("%a.vane") || Has("%a%x.vane") || Has("%a%x%y.vane"));
  EXPECT_EQ(Get("%c%x%y.vane"), "in_y\tType=0\r\n");
  EXPECT_EQ(Get("%c.vane"), "x\tType=5\r\nin_a\tType=0\r\n");
}

// Groups are found by their path however the cache changed before the look:
// the groups read after one that left it (deleted or renamed here, or
// deleted by another program) are each still found as themselves.
TEST(KeyWordStoreCache, GroupsStayFoundAsThemselvesAfterAnEarlierOneLeft) {
  using TWay = std::function<void(TKeyWordManager&, const std::string& items, const std::string& main)>;
  const std::pair<const char*, TWay> ways[] = {
      {"deleted here", [](TKeyWordManager& m, const std::string&, const std::string&) { m.FindKeyWord("a")->Delete(); }},
      {"renamed here", [](TKeyWordManager& m, const std::string&, const std::string&) { m.FindKeyWord("a")->SetName("z"); }},
      {"deleted by another program",
       [](TKeyWordManager& m, const std::string& items, const std::string& main) {
         TKeyWordManager other(items, main);
         other.FindKeyWord("a")->Delete();
         other.Save();
         EXPECT_TRUE(m.Refresh());
       }},
  };
  for (const auto& [name, way] : ways) {
    SCOPED_TRACE(name);
    TempDir td;
    const std::string items = td / "Items";
    WriteTextFile(items + "\\%.vane", "a\tType=5\r\nb\tType=5\r\nc\tType=5\r\n");
    for (const char* g : {"a", "b", "c"})
      WriteTextFile(items + "\\%" + g + ".vane", std::string("in_") + g + "\tType=0\r\n");
    TKeyWordManager m(items, td / "Main");
    for (const char* g : {"a", "b", "c"}) ASSERT_EQ(m.GetNames(g).Count(), 1) << g;
    way(m, items, td / "Main");
    EXPECT_EQ(m.CachedList("a"), nullptr);
    EXPECT_EQ(m.GetNames("b").Items(), (V{"in_b"}));
    EXPECT_EQ(m.GetNames("c").Items(), (V{"in_c"}));
    m.NewKeyWord("in_d", "d", kTypeCommand);
    EXPECT_EQ(m.GetNames("d").Items(), (V{"in_d"}));
    EXPECT_EQ(m.GetNames("c").Items(), (V{"in_c"}));
  }
}

// Renaming a group whose files were never read must carry them along.
TEST_F(KeyWordStore, RenameGroupLoadsUncachedFilesFirst) {
  PutTree();
  auto a = Find("a");  // reads only the root file
  ASSERT_EQ(m.CachedGroupCount(), 1);
  a->SetName("c");
  m.Save();
  EXPECT_FALSE(Has("%a.vane") || Has("%a%x.vane") || Has("%a%x%y.vane"));
  EXPECT_EQ(Get("%c.vane"), "x\tType=5\r\nin_a\tType=0\r\n");
  EXPECT_EQ(Get("%c%x.vane"), "y\tType=5\r\nin_x\tType=0\r\n");
  EXPECT_EQ(Get("%c%x%y.vane"), "in_y\tType=0\r\n");

  TKeyWordManager again(items, td / "Main");
  EXPECT_TRUE(again.FindKeyWord("c/x/y/in_y"));
}

// A name is refused when a group file at its path, or at the path of a group
// below it, would be longer than the ANSI file functions take, or its name
// longer than the file systems take, with the temporary name of its save.
// The longest names accepted are saved for real.
TEST_F(KeyWordStore, NamesThatMakeAGroupFileTooLongAreRefused) {
  // The bytes a group path may take here, in the whole path and in the
  // file's name (as UTF-8: 表 takes three there).
  const std::string around = "%.vane.~tmp4294967295";
  const size_t room = std::min(kwfile::kMaxPathBytes - (m.ItemsFolder() + around).size(),
                               kwfile::kMaxNameBytes - around.size());
  const size_t roomOfKanji = std::min((kwfile::kMaxPathBytes - (m.ItemsFolder() + around).size()) / 2,
                                   (kwfile::kMaxNameBytes - around.size()) / 3);
  const std::string deep(room - 6, 'd');  // p/deep leaves p five bytes
  const std::string taken(room - 3, 'y'), taken2(room - 2, 'z');
  Put("%.vane", "a\tType=0\r\np\tType=5\r\n" + taken + "\tType=0\r\n" + taken2 + "\tType=0\r\n");
  Put("%p.vane", deep + "\tType=5\r\n");
  Put("%p%" + deep + ".vane", "in\tType=0\r\n");
  auto times = [](const std::string& unit, size_t n) {
    std::string s;
    for (size_t i = 0; i < n; ++i) s += unit;
    return s;
  };
  struct Case {
    const char* name;
    const char* path;   // the keyword renamed or moved
    std::string group;  // where it goes
    std::string longest, refused;
  } cases[] = {
      {"ASCII", "a", "", std::string(room, 'x'), std::string(room + 1, 'x')},
      // The trail byte of 表 (0x95 0x5C) is that of a backslash.
      {"double-byte", "a", "", times("表", roomOfKanji), times("表", roomOfKanji + 1)},
      {"a short name of a group whose member group is long", "p", "", "qqqqq", "qqqqqq"},
      {"a taken name, made unique", "a", "", taken, taken2},
      {"moved into a deep group", "a", "p/" + deep, "abc", "abcd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(m.NameFits(c.path, c.group, c.longest));
    EXPECT_FALSE(m.NameFits(c.path, c.group, c.refused));
  }
  EXPECT_FALSE(m.NameFits("", "", std::string(room + 1, 'x'))) << "a new keyword";
  EXPECT_TRUE(m.NameFits(taken2, "", taken2)) << "its own name";
  EXPECT_FALSE(m.NameFits(taken2, "", taken2, true)) << "a copy beside it is made unique";

  auto a = Find("a");
  for (const std::string& name : {cases[0].longest, cases[1].longest}) {
    a->SetName(name);
    a->SetType(kTypeGroup);
    ASSERT_NO_THROW(m.Save());
    EXPECT_TRUE(Has("%" + name + ".vane")) << name;
  }
  Find("p")->SetName("qqqqq");
  ASSERT_NO_THROW(m.Save());
  EXPECT_EQ(Get("%qqqqq%" + deep + ".vane"), "in\tType=0\r\n");
}

TEST_F(KeyWordStore, NewGroupInTheRootLeavesTheOtherGroupsAlone) {
  PutTree();
  m.GetFolderList("a");
  auto g = m.NewKeyWord("new", "", kTypeGroup);
  ASSERT_TRUE(g);
  EXPECT_EQ(Names(""), (V{"new", "a", "b", "cmd"}));
  EXPECT_TRUE(m.FindKeyWord("a/in_a"));
  ASSERT_TRUE(m.CachedList("new"));
  EXPECT_EQ(m.CachedList("new")->Count(), 0);
  EXPECT_TRUE(m.DeleteList().Empty());
  EXPECT_FALSE(m.NewKeyWord("bad name", "", kTypeCommand));
}

// ---------------------------------------------------------------------------
// Moving between groups

TEST_F(KeyWordStore, MoveIntoGroupMakesNameUniqueAndGoesOnTop) {
  Put("%.vane", "x\tType=0\tComment=mine\r\ng\tType=5\r\n");
  Put("%g.vane", "x\tType=0\r\nx(0)\tType=0\r\n");
  Put("IDList.txt", "0\r\n0=x\r\n");
  auto x = Find("x");
  x->SetFolder("G");
  EXPECT_EQ(x->Name, "x(1)");
  EXPECT_EQ(Names("g"), (V{"x(1)", "x", "x(0)"}));
  EXPECT_EQ(Names(""), V{"g"});
  EXPECT_EQ(x->GetComment(), "mine");
  EXPECT_EQ(m.IdList().Items(), V{"0=G/x(1)"});
}

TEST_F(KeyWordStore, MoveGroupCarriesItsTree) {
  PutTree();
  Find("a")->SetFolder("b");
  EXPECT_TRUE(m.FindKeyWord("b/a/x/y/in_y"));
  EXPECT_FALSE(m.FindKeyWord("a"));
  m.Save();
  EXPECT_FALSE(Has("%a.vane") || Has("%a%x.vane") || Has("%a%x%y.vane"));
  EXPECT_EQ(Get("%b%a%x%y.vane"), "in_y\tType=0\r\n");
  EXPECT_EQ(Get("%b.vane"), "a\tType=5\r\nin_b\tType=0\r\n");
}

TEST_F(KeyWordStore, GroupNeverMovesOrCopiesIntoItself) {
  PutTree();
  Find("a")->SetFolder("a/x");
  EXPECT_TRUE(m.FindKeyWord("a/x/y/in_y"));
  EXPECT_EQ(Find("a")->CopyTo("a/x"), nullptr);
  EXPECT_EQ(Names("a/x"), (V{"y", "in_x"}));
}

// ---------------------------------------------------------------------------
// Reordering

TEST_F(KeyWordStore, Reorder) {
  struct Case { const char* name; const char* item; int op; const char* arg; V order; };
  enum { Up, Down, Before, Index };
  const Case cases[] = {
      {"up", "c", Up, "", {"a", "c", "b", "d", "e"}},
      {"up first", "a", Up, "", {"a", "b", "c", "d", "e"}},
      {"down", "c", Down, "", {"a", "b", "d", "c", "e"}},
      {"down last", "e", Down, "", {"a", "b", "c", "d", "e"}},
      {"before top sibling", "d", Before, "a", {"a", "d", "b", "c", "e"}},
      {"before missing sibling", "d", Before, "zz", {"a", "d", "b", "c", "e"}},
      {"before a later sibling", "a", Before, "d", {"b", "c", "a", "d", "e"}},
      {"before itself", "b", Before, "b", {"a", "b", "c", "d", "e"}},
      {"before at 1 from 1", "b", Before, "a", {"a", "b", "c", "d", "e"}},
      {"index clamped low", "c", Index, "-3", {"c", "a", "b", "d", "e"}},
      {"index clamped high", "a", Index, "99", {"b", "c", "d", "e", "a"}},
  };
  for (const auto& c : cases) {
    m.ClearCache();
    Put("%.vane", "a\tType=0\r\nb\tType=0\r\nc\tType=0\r\nd\tType=0\r\ne\tType=0\r\n");
    auto kw = Find(c.item);
    switch (c.op) {
      case Up: kw->MoveUp(); break;
      case Down: kw->MoveDown(); break;
      case Before: kw->MoveBefore(c.arg); break;
      case Index: kw->SetIndex(std::stoi(c.arg)); break;
    }
    EXPECT_EQ(Names(""), c.order) << c.name;
  }
}

TEST_F(KeyWordStore, SortFolder) {
  Put("%.vane", "b\tType=0\r\nC\tType=2\r\na\tType=5\r\nd\tType=3\r\ne\tType=0\r\n");
  m.SortFolder("", 0);
  EXPECT_EQ(Names(""), (V{"a", "b", "C", "d", "e"}));
  m.SortFolder("", 1);
  EXPECT_EQ(Names(""), (V{"a", "d", "C", "b", "e"}));
  m.Save();
  EXPECT_EQ(Get("%.vane").substr(0, 8), "a\tType=5");
}

// ---------------------------------------------------------------------------
// Deleting, type changes and copies

TEST_F(KeyWordStore, DeleteLeavesTheViewWithoutData) {
  Put("%.vane", "a\tType=0\r\nb\tType=0\r\n");
  Put("IDList.txt", "0\r\n0=a\r\n");
  auto a = Find("a");
  a->Delete();
  EXPECT_EQ(a->Data(), nullptr);
  EXPECT_EQ(a->GetCommand(), "");
  a->SetComment("again");  // a setter now makes the view's own data
  EXPECT_EQ(a->GetComment(), "again");
  EXPECT_EQ(Names(""), V{"b"});
  EXPECT_TRUE(m.IdList().Empty());
}

TEST_F(KeyWordStore, DeleteGroupRemovesItsTreeAtSave) {
  PutTree();
  m.GetFolderList("a/x");
  Find("a")->Delete();
  EXPECT_FALSE(m.CachedList("a/x"));
  EXPECT_EQ(m.GetFolderList("a/x"), nullptr);  // its file, still there, no longer counts
  m.Save();
  EXPECT_FALSE(Has("%a.vane") || Has("%a%x.vane") || Has("%a%x%y.vane"));
  EXPECT_TRUE(Has("%b.vane"));
  EXPECT_EQ(Get("%.vane"), "b\tType=5\r\ncmd\tType=0\r\n");
  // A new group of the old name starts empty, not with the old file's items.
  m.NewKeyWord("a", "", kTypeGroup);
  EXPECT_TRUE(m.GetNames("a").Empty());
}

// A group that stops being one loses its cached list too, so Save deletes its
// file instead of writing it back.
TEST_F(KeyWordStore, GroupChangedToCommandLosesItsFileAtSave) {
  PutTree();
  auto a = Find("a");
  EXPECT_EQ(m.GetNames("a").Count(), 2);
  a->SetType(kTypeCommand);
  V queued = m.DeleteList().Items();
  std::sort(queued.begin(), queued.end());
  EXPECT_EQ(queued, (V{"a", "a/x", "a/x/y"}));
  m.Save();
  EXPECT_FALSE(Has("%a.vane") || Has("%a%x.vane") || Has("%a%x%y.vane"));
  EXPECT_EQ(Get("%.vane"), "a\tType=0\r\nb\tType=5\r\ncmd\tType=0\r\n");

  a->SetType(kTypeGroup);  // back to a group: an empty one
  ASSERT_TRUE(m.GetFolderList("a"));
  EXPECT_EQ(m.GetFolderList("a")->Count(), 0);
}

TEST_F(KeyWordStore, CopyGroupKeepsOrderAndData) {
  PutTree();
  Put("%a.vane", "x\tType=5\r\nin_a\tType=0\tComment=c\r\nz\tType=0\r\n");
  auto copy = Find("a")->CopyTo("b");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetKeyWord(), "b/a");
  EXPECT_EQ(Names("b/a"), (V{"x", "in_a", "z"}));
  EXPECT_EQ(Find("b/a/in_a")->GetComment(), "c");
  EXPECT_TRUE(m.FindKeyWord("b/a/x/y/in_y"));
  EXPECT_TRUE(m.FindKeyWord("a/x/y/in_y"));  // the original stays

  auto again = Find("cmd")->CopyTo("");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Name, "cmd(0)");
  EXPECT_EQ(Names("").front(), "cmd(0)");
  EXPECT_EQ(Find("cmd")->CopyTo("none/deeper"), nullptr);
}

// ---------------------------------------------------------------------------
// Listings

TEST_F(KeyWordStore, NamesSubFoldersFirstAndPrevious) {
  PutTree();
  Put("%b.vane", "in_b\tType=0\tIsDir=1\r\nsys\tType=2\tCommandIndex=1\r\nsys9\tType=2\tCommandIndex=9\r\n");
  EXPECT_EQ(m.GetNames("", true).Items(), (V{"a/", "b/", "cmd"}));
  EXPECT_EQ(m.GetNames("b", false, true, true).Items(), (V{"in_b\\", "sys9"}));
  V sub = m.GetSubFolders("a").Items();
  std::sort(sub.begin(), sub.end());
  EXPECT_EQ(sub, (V{"a/x", "a/x/y"}));
  EXPECT_TRUE(m.GetSubFolders("").Empty());
  m.NewKeyWord("n", "b", kTypeGroup);
  EXPECT_EQ(m.GetSubFolders("b").Items(), V{"b/n"});  // cached only

  EXPECT_EQ(m.GetFirstKeyWord("a")->Name, "x");
  EXPECT_EQ(m.GetFirstKeyWord("")->Name, "a");
  auto inA = Find("a/in_a");
  EXPECT_EQ(m.GetPrevKeyWord(inA.get())->GetKeyWord(), "a/x");
  EXPECT_FALSE(m.GetPrevKeyWord(Find("a/x").get()));
  EXPECT_FALSE(m.GetPrevKeyWord(nullptr));
  EXPECT_EQ(m.GetKeyWords("a").size(), 2u);
}

// ---------------------------------------------------------------------------
// The icon factory's path hook

class FakeIconHook : public IIconPathHook {
 public:
  void SetOnGetPath(TIconPathHandler handler) override {
    handler_ = std::move(handler);
    ++calls_;
  }
  TIconPathHandler handler_;
  int calls_ = 0;
};

TEST(KeyWordIconHook, StoreSetsAndClearsThePathHandler) {
  FakeIconHook hook;
  {
    TKeyWordManager m("C:\\u\\Items", "C:\\q", &hook);
    ASSERT_TRUE(hook.handler_);
    std::string path = "%ICONDIR\\a.ico";
    hook.handler_(path);
    EXPECT_EQ(path, "C:\\u\\Icons\\a.ico");
    std::string other = "C:\\%Icondir\\b.ico";
    hook.handler_(other);
    EXPECT_EQ(other, "C:\\%Icondir\\b.ico");
  }
  EXPECT_FALSE(hook.handler_);
  EXPECT_EQ(hook.calls_, 2);
}

TEST(KeyWordItem, KeyWordPathAndParams) {
  TKeyWordManager m("C:\\u\\Items", "C:\\q");
  TKeyWordX v(&m, "/n", "g/");
  EXPECT_EQ(v.GetKeyWord(), "g/n");
  EXPECT_EQ(v.Folder, "g");
  TKeyWordX root(&m, "n", "/");
  EXPECT_EQ(root.GetKeyWord(), "n");
  v.AddParam("a b");
  v.AddParam("");
  ASSERT_TRUE(v.ArrayedParam);
  EXPECT_EQ(v.ArrayedParam->Items(), (V{"a b", ""}));
  EXPECT_NE(v.ToString().find("  ArrayedParam : \r\n    a b\r\n"), std::string::npos);
}

}  // namespace

/*
 * Tests a three-way line merge: MergeChanges takes the text now on disk, the text this process
 * loaded and its own edited text, and applies only the loaded-to-mine difference onto the disk
 * text. Lines are matched by a key (NameKey, FirstFieldKey or WholeLineKey). Under TOrder::Free a
 * reorder alone is no change, while under TOrder::Counts a move is a change. SaveChanges runs the
 * merge on a real file after waiting for another holder of the folder lock, writes the result and
 * hands it back, so the caller can pass it in as the next call's loaded text.
 */
#include "core/files/SharedFileSave.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/files/FileIO.h"
#include "tests/support/TempDir.h"

namespace {

// Builds a TStringList from CRLF text, so each case can be written as literal strings.
TStringList Lines(const char* text) {
  TStringList l;
  l.SetText(text);
  return l;
}

// Another process saved the file (onDisk) between this one's read (loaded)
// and its save (mine).
struct TMergeCase {
  const char* name;
  const char* onDisk;
  const char* loaded;
  const char* mine;
  // key decides which lines of the three texts count as the same line; merged is the expected
  // GetText output, with CRLF after every line.
  sharedsave::TLineKey key;
  const char* merged;
};

// SCOPED_TRACE puts the case name on any failure, so one loop can report each case on its own.
void ExpectMerged(const std::vector<TMergeCase>& cases, sharedsave::TOrder order) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sharedsave::MergeChanges(Lines(c.onDisk), Lines(c.loaded), Lines(c.mine), c.key, order).GetText(),
              c.merged);
  }
}

// Worked example from the first case: loaded has B=2 and disk has B=9, but mine changed only A
// from 1 to 5, so the result is A=5 with B=9 kept. In the third case N follows A in mine, so it
// lands right after A and before the X added by the other process.
TEST(SharedFileSave, OnlyWhatThisProcessChangedGoesOntoTheFileAsItIsNow) {
  ExpectMerged({
      {"a changed key goes in, another's change stays", "A=1\r\nB=9\r\n", "A=1\r\nB=2\r\n", "A=5\r\nB=2\r\n",
       sharedsave::NameKey, "A=5\r\nB=9\r\n"},
      {"names ignore case", "a=1\r\nB=9\r\n", "A=1\r\nB=2\r\n", "A=5\r\nB=2\r\n", sharedsave::NameKey,
       "A=5\r\nB=9\r\n"},
      {"a new key goes after the line before it", "A=1\r\nX=7\r\nB=2\r\n", "A=1\r\nB=2\r\n", "A=1\r\nN=3\r\nB=2\r\n",
       sharedsave::NameKey, "A=1\r\nN=3\r\nX=7\r\nB=2\r\n"},
      {"a removed key goes, another's new one stays", "A=1\r\nB=2\r\nX=7\r\n", "A=1\r\nB=2\r\n", "A=1\r\n",
       sharedsave::NameKey, "A=1\r\nX=7\r\n"},
      {"nothing changed: the file as it is", "A=1\r\nX=7\r\n", "A=1\r\n", "A=1\r\n", sharedsave::NameKey,
       "A=1\r\nX=7\r\n"},
      {"a hotkey added first, another's kept", "*c\t2\t76\t0\r\nm\t3\t77\t1\r\n", "m\t3\t77\t1\r\n",
       "k\t1\t75\t0\r\nm\t3\t77\t1\r\n", sharedsave::FirstFieldKey, "k\t1\t75\t0\r\n*c\t2\t76\t0\r\nm\t3\t77\t1\r\n"},
      {"a keyword's hotkey changed where another changed another's", "m\t3\t77\t1\r\nt\t2\t84\t0\r\n",
       "m\t3\t77\t1\r\nt\t1\t84\t0\r\n", "m\t3\t78\t1\r\nt\t1\t84\t0\r\n", sharedsave::FirstFieldKey,
       "m\t3\t78\t1\r\nt\t2\t84\t0\r\n"},
  }, sharedsave::TOrder::Free);
}

// Lists whose order means something (a higher hotkey wins; the newest
// history entry first): a move of mine stands like any other change, on what
// another program saved meanwhile.
TEST(SharedFileSave, InAnOrderedListAMoveIsSavedOntoTheFileAsItIsNow) {
  using sharedsave::FirstFieldKey;
  using sharedsave::WholeLineKey;
  // Worked example: loaded a,b,c and mine c,a,b move c to the top; disk y,a,b,c gives c,y,a,b, so
  // the move stands above the other side's new y. In the case-only case, mine's order applies but
  // the disk's spelling "Notepad" is kept.
  ExpectMerged({
      {"a hotkey moved down where another added one", "x\t1\t88\t0\r\na\t1\t65\t0\r\nb\t1\t66\t0\r\nc\t1\t67\t0\r\n",
       "a\t1\t65\t0\r\nb\t1\t66\t0\r\nc\t1\t67\t0\r\n", "a\t1\t65\t0\r\nc\t1\t67\t0\r\nb\t1\t66\t0\r\n", FirstFieldKey,
       "x\t1\t88\t0\r\na\t1\t65\t0\r\nc\t1\t67\t0\r\nb\t1\t66\t0\r\n"},
      {"a moved hotkey keeps another's change of its keys", "a\t1\t65\t0\r\nb\t4\t66\t1\r\n",
       "a\t1\t65\t0\r\nb\t1\t66\t0\r\n", "b\t1\t66\t0\r\na\t1\t65\t0\r\n", FirstFieldKey,
       "b\t4\t66\t1\r\na\t1\t65\t0\r\n"},
      {"a hotkey another removed stays removed", "a\t1\t65\t0\r\nc\t1\t67\t0\r\n",
       "a\t1\t65\t0\r\nb\t1\t66\t0\r\nc\t1\t67\t0\r\n", "a\t1\t65\t0\r\nc\t1\t67\t0\r\nb\t1\t66\t0\r\n", FirstFieldKey,
       "a\t1\t65\t0\r\nc\t1\t67\t0\r\n"},
      {"an entry added on each side: mine, the newest, first", "y\r\na\r\nb\r\n", "a\r\nb\r\n", "x\r\na\r\nb\r\n",
       WholeLineKey, "x\r\ny\r\na\r\nb\r\n"},
      {"an entry used again goes to the top, above another's new one", "y\r\na\r\nb\r\nc\r\n", "a\r\nb\r\nc\r\n",
       "c\r\na\r\nb\r\n", WholeLineKey, "c\r\ny\r\na\r\nb\r\n"},
      {"an entry deleted here, one added there", "y\r\na\r\nb\r\n", "a\r\nb\r\n", "a\r\n", WholeLineKey,
       "y\r\na\r\n"},
      {"entries differing in case only are one entry", "Notepad\r\nb\r\n", "notepad\r\nb\r\n", "b\r\nnotepad\r\n",
       WholeLineKey, "b\r\nNotepad\r\n"},
  }, sharedsave::TOrder::Counts);
  // In a settings file the order means nothing: a reorder alone is no change.
  EXPECT_EQ(sharedsave::MergeChanges(Lines("X=1\r\nA=1\r\nB=2\r\n"), Lines("A=1\r\nB=2\r\n"), Lines("B=2\r\nA=1\r\n"),
                                     sharedsave::NameKey)
                .GetText(),
            "X=1\r\nA=1\r\nB=2\r\n");
}

// Two programs saving one file at one moment: the second reads the file only
// once the first has written it, and both changes stand.
TEST(SharedFileSave, ASaveWaitsForAnotherProgramsSaveInTheFolder) {
  // The other thread holds the folder lock for 200 ms and then writes WindowLeft=300. The expected
  // result proves SaveChanges read the file only after that write: WindowLeft comes from disk and
  // UseThread=0 from mine.
  TempDir dir;
  const std::string path = dir / "quorvane.ini";
  WriteTextFile(path, "WindowLeft=10\r\nUseThread=1\r\n");
  // Atomic because one thread sets it while the main thread spins on it; the spin makes sure the
  // lock is held before SaveChanges starts.
  std::atomic<bool> holding{false};
  std::thread other([&] {
    fileio::TFolderLock lock(dir.path());
    holding = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Its own read-merge-write, under its hold.
    WriteTextFile(path, "WindowLeft=300\r\nUseThread=1\r\n");
  });
  while (!holding) std::this_thread::yield();
  std::string written;
  // Arguments are path, loaded text, this process's text, key and the out-parameter for what was
  // written.
  const bool saved = sharedsave::SaveChanges(path, "WindowLeft=10\r\nUseThread=1\r\n", "WindowLeft=10\r\nUseThread=0\r\n",
                                             sharedsave::NameKey, written);
  other.join();
  EXPECT_TRUE(saved);
  EXPECT_EQ(ReadTextFile(path), "WindowLeft=300\r\nUseThread=0\r\n");
}

// A count limit holds on the merged text: the first lines stay.
TEST(SharedFileSave, ACountLimitKeepsTheFirstLines) {
  // The merge gives x,y,a,b (four lines). The limit of 3 keeps the first three, x,y,a, and written
  // reports the trimmed text.
  TempDir dir;
  const std::string path = dir / "History.txt";
  WriteTextFile(path, "y\r\na\r\nb\r\n");
  std::string written;
  ASSERT_TRUE(sharedsave::SaveChanges(path, "a\r\nb\r\n", "a\r\nb\r\n", "x\r\na\r\nb\r\n", sharedsave::WholeLineKey,
                                      written, sharedsave::TOrder::Counts, 3));
  EXPECT_EQ(ReadTextFile(path), "x\r\ny\r\na\r\n");
  EXPECT_EQ(written, "x\r\ny\r\na\r\n");
}

// When disk equals loaded, mine is written unchanged, reorder and all (B,A becomes A,C).
TEST(SharedFileSave, AFileNobodyElseWroteGetsThisProcessesTextAsItIs) {
  TempDir dir;
  const std::string path = dir / "Dialogs.ini";
  WriteTextFile(path, "B=2\r\nA=1\r\n");
  std::string written;
  ASSERT_TRUE(sharedsave::SaveChanges(path, "B=2\r\nA=1\r\n", "A=1\r\nC=3\r\n", sharedsave::NameKey, written));
  EXPECT_EQ(ReadTextFile(path), "A=1\r\nC=3\r\n");
  EXPECT_EQ(written, "A=1\r\nC=3\r\n");

  // Another process appends D=4. Passing the previous written as the loaded base means only the
  // change to A applies, so D=4 survives.
  WriteTextFile(path, "A=1\r\nC=3\r\nD=4\r\n");
  ASSERT_TRUE(sharedsave::SaveChanges(path, written, "A=0\r\nC=3\r\n", sharedsave::NameKey, written));
  EXPECT_EQ(ReadTextFile(path), "A=0\r\nC=3\r\nD=4\r\n");
  EXPECT_EQ(written, "A=0\r\nC=3\r\nD=4\r\n");
}

}  // namespace

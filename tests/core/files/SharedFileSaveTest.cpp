#include "core/files/SharedFileSave.h"

#include <gtest/gtest.h>

#include "core/files/FileIO.h"
#include "tests/support/TempDir.h"

namespace {

TStringList Lines(const char* text) {
  TStringList l;
  l.SetText(text);
  return l;
}

// Another process saved the file between this one's read and its save.
TEST(SharedFileSave, OnlyWhatThisProcessChangedGoesOntoTheFileAsItIsNow) {
  const struct {
    const char* name;
    const char* onDisk;
    const char* loaded;
    const char* mine;
    sharedsave::TLineKey key;
    const char* merged;
  } cases[] = {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sharedsave::MergeChanges(Lines(c.onDisk), Lines(c.loaded), Lines(c.mine), c.key).GetText(), c.merged);
  }
}

TEST(SharedFileSave, AFileNobodyElseWroteGetsThisProcessesTextAsItIs) {
  TempDir dir;
  const std::string path = dir / "Dialogs.ini";
  WriteTextFile(path, "B=2\r\nA=1\r\n");
  std::string written;
  ASSERT_TRUE(sharedsave::SaveChanges(path, "B=2\r\nA=1\r\n", "A=1\r\nC=3\r\n", sharedsave::NameKey, written));
  EXPECT_EQ(ReadTextFile(path), "A=1\r\nC=3\r\n");
  EXPECT_EQ(written, "A=1\r\nC=3\r\n");

  WriteTextFile(path, "A=1\r\nC=3\r\nD=4\r\n");
  ASSERT_TRUE(sharedsave::SaveChanges(path, written, "A=0\r\nC=3\r\n", sharedsave::NameKey, written));
  EXPECT_EQ(ReadTextFile(path), "A=0\r\nC=3\r\nD=4\r\n");
  EXPECT_EQ(written, "A=0\r\nC=3\r\nD=4\r\n");
}

}  // namespace

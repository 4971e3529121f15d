/*
 * Checks the drag-and-drop data handlers and the multi-format data object in both directions. Each
 * read test puts raw blocks under clipboard formats in a DataSource, hands it to a handler's
 * ReadFrom and compares what the handler kept. Each render test asks a handler for a STGMEDIUM and
 * reads its global block back. FilesFixture gives a temporary folder holding plain files, a
 * Shift-JIS named file and a folder whose name ends in .txt. The last tests put a TMultiDataObject
 * on the real OLE clipboard, using the OLE unit that OleEnvironment starts for the whole run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/files/FileIO.h"
#include "core/text/Data_Blocks.h"
#include "launcher/dragdrop/DropEffect_Data_Handler.h"
#include "launcher/dragdrop/File_Data_Handler.h"
#include "launcher/dragdrop/DragOutData.h"
#include "launcher/dragdrop/Text_Data_Handler.h"
#include "launcher/dragdrop/URL_Data_Handler.h"
#include "tests/support/DataSource.h"
#include "tests/support/TempDir.h"

namespace {

using Source = DataSource;

// Registering the same name again returns the same number, so each call gives the format the URL
// handler reads and the multi object offers.
CLIPFORMAT UrlFormat() { return static_cast<CLIPFORMAT>(RegisterClipboardFormatA("UniformResourceLocator")); }

// Reads a format's global block through ui::GetGlobalData and returns its bytes, trailing zero
// included, failing the test when the format cannot be read.
std::string Fetch(IDataObject* data, CLIPFORMAT format) {
  std::string out;
  EXPECT_TRUE(ui::GetGlobalData(data, format, out)) << format;
  return out;
}

// Pattern matches come in the order the folder lists them, so results from patterns are compared
// sorted.
std::vector<std::string> Sorted(const TStringList& l) {
  std::vector<std::string> v = l.Items();
  std::sort(v.begin(), v.end());
  return v;
}

// A single-byte CF_HDROP block, as the shared data-block code builds it.
std::string DropBlock(const std::vector<std::string>& paths) { return datablock::BuildDropFiles(paths); }

// Builds a wide CF_HDROP block by hand, as a Unicode program would: a 20-byte DROPFILES header
// whose first field is the offset of the names and whose last field marks them wide, then each
// name converted from the ANSI code page, then the closing zero of the list.
std::string WideDropBlock(const std::vector<std::string>& paths) {
  std::string block = std::string("\x14\0\0\0", 4) + std::string(12, '\0') + std::string("\x01\0\0\0", 4);
  for (const std::string& p : paths) {
    wchar_t w[MAX_PATH];
    // With -1 as the input length, n counts the terminating zero, so each name goes in with its
    // own zero wide character.
    int n = MultiByteToWideChar(CP_ACP, 0, p.c_str(), -1, w, MAX_PATH);
    block.append(reinterpret_cast<const char*>(w), static_cast<size_t>(n) * 2);  // with its zero
  }
  return block + std::string(2, '\0');
}

class FilesFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteTextFile(dir_ / "a.txt", "a");
    WriteTextFile(dir_ / "b.txt", "b");
    WriteTextFile(dir_ / "c.log", "c");
    WriteTextFile(dir_ / "表ソ.txt", "d");
    // A folder named like a text file, so *.txt must match folders as well as files.
    ASSERT_TRUE(fileio::ForceDirectories(dir_ / "sub.txt"));
  }
  TempDir dir_;
};

TEST_F(FilesFixture, NormalisingKeepsExistingPathsAndExpandsPatterns) {
  TFileDataHandler h;
  TStringList lines;
  for (const std::string& l : {dir_ / "a.txt", dir_ / "missing.txt", dir_ / "sub.txt", std::string("C:\\"),
                               dir_ / "*.log", dir_ / "*.none", std::string("")})
    lines.Add(l);
  h.SetFiles(lines);
  // The missing file, the pattern with no match and the empty line are dropped; existing paths
  // keep their place, and *.log expands where it stood, after C:\.
  EXPECT_EQ(h.Files().Items(),
            (std::vector<std::string>{dir_ / "a.txt", dir_ / "sub.txt", "C:\\", dir_ / "c.log"}));
  EXPECT_TRUE(h.HasData());

  // Files and folders both match; Shift-JIS names come through whole.
  h.SetFilesText(dir_ / "*.txt");
  EXPECT_EQ(Sorted(h.Files()), (std::vector<std::string>{dir_ / "a.txt", dir_ / "b.txt", dir_ / "sub.txt",
                                                         dir_ / "表ソ.txt"}));
  h.ClearFiles();
  EXPECT_FALSE(h.HasData());
}

TEST_F(FilesFixture, NothingNamesAFolderItselfOrItsParent) {
  TFileDataHandler h;
  // Two patterns: every entry of the folder, then every entry of the empty sub.txt folder.
  h.SetFilesText(dir_ / "*" + "\r\n" + dir_ / "sub.txt\\*");
  for (const std::string& f : h.Files()) {
    EXPECT_NE(f.substr(f.size() - 2), "\\.") << f;
    EXPECT_NE(f.substr(f.size() - 3), "\\..") << f;
  }
  EXPECT_EQ(h.Files().Count(), 5);  // a.txt b.txt c.log 表ソ.txt sub.txt; the empty folder adds nothing
  // Each line ends in . or .. or is one of them, and all are dropped, even sub.txt\.. which would
  // resolve to an existing folder.
  h.SetFilesText(dir_ / "sub.txt\\..\r\n" + dir_ / "." + "\r\n..\r\n.");
  EXPECT_TRUE(h.Files().Empty());
}

TEST_F(FilesFixture, RendersTheFileListBlock) {
  TFileDataHandler h;
  h.SetFilesText(dir_ / "a.txt\r\n" + dir_ / "表ソ.txt");
  FORMATETC f = ui::MakeFormatEtc(CF_HDROP);
  // Allowing a stream as well must still yield an HGLOBAL.
  f.tymed = TYMED_HGLOBAL | TYMED_ISTREAM;  // the medium is one kind, whatever the request allows
  STGMEDIUM m = {};
  ASSERT_TRUE(h.Render(f, m));
  EXPECT_EQ(m.tymed, static_cast<DWORD>(TYMED_HGLOBAL));
  // The shell reads it as a drop handle.
  HDROP drop = static_cast<HDROP>(m.hGlobal);
  // Index 0xFFFFFFFF asks DragQueryFileA for the number of names rather than one name.
  ASSERT_EQ(DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0), 2u);
  char name[MAX_PATH];
  DragQueryFileA(drop, 1, name, MAX_PATH);
  EXPECT_EQ(std::string(name), dir_ / "表ソ.txt");
  ReleaseStgMedium(&m);
  // The file handler renders only the file list.
  EXPECT_FALSE(h.Render(ui::MakeFormatEtc(CF_TEXT), m));
}

TEST_F(FilesFixture, ReadsSingleByteAndWideFileListsFromAnotherProgram) {
  TFileDataHandler h;
  Source narrow;
  // gone.txt does not exist, so the read keeps two of the three names.
  narrow.Put(CF_HDROP, DropBlock({dir_ / "a.txt", dir_ / "gone.txt", dir_ / "表ソ.txt"}));
  ASSERT_TRUE(h.ReadFrom(narrow.get()));
  EXPECT_EQ(h.Files().Items(), (std::vector<std::string>{dir_ / "a.txt", dir_ / "表ソ.txt"}));

  Source wide;
  wide.Put(CF_HDROP, WideDropBlock({dir_ / "表ソ.txt", dir_ / "b.txt"}));
  // The second read replaces the earlier list rather than adding to it.
  ASSERT_TRUE(h.ReadFrom(wide.get()));
  EXPECT_EQ(h.Files().Items(), (std::vector<std::string>{dir_ / "表ソ.txt", dir_ / "b.txt"}));
}

// Each case starts from a handler already holding a.txt; a count of zero after a rejected block
// shows the old list is cleared, not kept.
TEST_F(FilesFixture, MalformedFileListBlocksAreBoundedByTheirSize) {
  const std::string name = dir_ / "a.txt";
  // DropBlock({}).substr(0, 20) is the bare header of a single-byte block, so the name follows it
  // directly; the wide case keeps its header and five bytes, two and a half UTF-16 units of the
  // name.
  struct Case {
    const char* what;
    std::string block;
    bool ok;
    int files;
  } cases[] = {
      {"shorter than its header", std::string(12, '\0'), false, 0},
      {"offset outside the block", std::string("\xff\xff\0\0", 4) + std::string(16, '\0') + name, false, 0},
      // The block ends inside the name: it is not taken, though a longer
      // path with the same start might exist.
      {"name without its zero", DropBlock({}).substr(0, 20) + name, true, 0},
      {"list without its closing zero", DropBlock({}).substr(0, 20) + name + '\0', true, 1},
      {"wide name cut in half", WideDropBlock({name}).substr(0, 20 + 5), true, 0},
  };
  for (const Case& c : cases) {
    TFileDataHandler h;
    h.SetFilesText(name);
    Source s;
    s.Put(CF_HDROP, c.block);
    // ok tells whether the CF_HDROP block was accepted at all; files counts the names that survive
    // it.
    EXPECT_EQ(h.ReadFrom(s.get()), c.ok) << c.what;
    EXPECT_EQ(h.Files().Count(), c.files) << c.what;
  }
  // No CF_HDROP at all.
  TFileDataHandler h;
  Source text;
  text.Put(CF_TEXT, std::string("x\0", 2));
  // A source with only CF_TEXT gives the file handler nothing to read.
  EXPECT_FALSE(h.ReadFrom(text.get()));
}

// Text ends at the first zero byte, or at the block's end when there is none; a Shift-JIS lead
// byte left alone at the end is kept as it is.
TEST(TextData, ReadsUpToTheZeroOrTheEndOfTheBlock) {
  struct Case {
    const char* what;
    std::string block;
    std::string text;
  } cases[] = {
      {"ended", std::string("表示\0junk", 9), "表示"},
      {"no zero at all", "abcdefghij", "abcdefghij"},
      {"empty block", "", ""},
      {"lone lead byte at the end", "ab\x81", "ab\x81"},
  };
  for (const Case& c : cases) {
    TTextDataHandler h;
    Source s;
    s.Put(CF_TEXT, c.block);
    EXPECT_TRUE(h.ReadFrom(s.get())) << c.what;
    EXPECT_EQ(h.Text, c.text) << c.what;
  }
  TTextDataHandler h;
  h.Text = "kept";
  Source none;
  // With no CF_TEXT in the source, ReadFrom reports failure.
  EXPECT_FALSE(h.ReadFrom(none.get()));
}

TEST(TextData, RendersTextWithItsZero) {
  TTextDataHandler h;
  // A text handler offers copy by default and has no data until Text is set.
  EXPECT_EQ(h.Effect, static_cast<DWORD>(DROPEFFECT_COPY));
  EXPECT_FALSE(h.HasData());
  h.Text = "行1\r\n行2";
  STGMEDIUM m = {};
  ASSERT_TRUE(h.Render(ui::MakeFormatEtc(CF_TEXT), m));
  std::string bytes;
  ui::ReadGlobalBlock(m.hGlobal, bytes);
  // The rendered block holds the text and one terminating zero, line breaks unchanged.
  EXPECT_EQ(bytes, std::string("行1\r\n行2") + '\0');
  ReleaseStgMedium(&m);
}

// Both the registered URL format and plain text are read; the scheme check ignores case and takes
// http but not ftp; a block without a zero is taken whole; reading a format never sets a title.
TEST(URLData, AddressesFromTextAndTheURLFormat) {
  struct Case {
    const char* what;
    CLIPFORMAT format;
    std::string block;
    bool ok;
    std::string url;
  } cases[] = {
      {"url format", UrlFormat(), std::string("http://h/x\0", 11), true, "http://h/x"},
      {"text", CF_TEXT, std::string("http://h/t\0", 11), true, "http://h/t"},
      {"upper case scheme", CF_TEXT, std::string("HTTP://H/\0", 10), true, "HTTP://H/"},
      {"ftp is no web address", CF_TEXT, std::string("ftp://h/\0", 9), false, ""},
      {"plain words", CF_TEXT, std::string("hello\0", 6), false, ""},
      {"no zero", UrlFormat(), "http://h/nozero", true, "http://h/nozero"},
  };
  for (const Case& c : cases) {
    TURLDataHandler h;
    Source s;
    s.Put(c.format, c.block);
    EXPECT_EQ(h.ReadFrom(s.get()), c.ok) << c.what;
    EXPECT_EQ(h.URL, c.url) << c.what;
    EXPECT_EQ(h.Title, "") << c.what;
  }
}

// h is reused across the three reads, so each one also shows what it leaves of the address and
// title of the read before.
TEST(URLData, ADroppedShortcutFileGivesAddressAndTitle) {
  TempDir dir;
  WriteTextFile(dir / "Site.url", "[InternetShortcut]\r\nURL=http://h/\r\n");
  WriteTextFile(dir / "Empty.url", "[Other]\r\nURL=http://no/\r\n");
  WriteTextFile(dir / "plain.txt", "http://no/");
  TURLDataHandler h;
  Source site;
  site.Put(CF_HDROP, DropBlock({dir / "Site.url"}));
  ASSERT_TRUE(h.ReadFrom(site.get()));
  EXPECT_EQ(h.URL, "http://h/");
  // The title is the shortcut's file name without its .url extension.
  EXPECT_EQ(h.Title, "Site");

  // A shortcut without an address is no address (the file handler may take it as a file).
  Source empty;
  empty.Put(CF_HDROP, DropBlock({dir / "Empty.url"}));
  // The address lies outside [InternetShortcut], so the read fails and clears the address and
  // title kept from the first read.
  EXPECT_FALSE(h.ReadFrom(empty.get()));
  EXPECT_EQ(h.URL, "");
  EXPECT_EQ(h.Title, "");

  // Other files fall back to the address formats.
  Source other;
  // Put returns the source, so formats chain; the text file is no shortcut, so the address comes
  // from the URL format.
  other.Put(CF_HDROP, DropBlock({dir / "plain.txt"})).Put(UrlFormat(), std::string("http://u/\0", 10));
  ASSERT_TRUE(h.ReadFrom(other.get()));
  EXPECT_EQ(h.URL, "http://u/");
  EXPECT_EQ(h.Title, "");
}

// The handler lists no formats and has no data, so a data object never offers it, yet it renders
// when asked for the Preferred DropEffect format directly.
TEST(DropEffectData, RendersItsValueButIsNeverOffered) {
  TDropEffectDataHandler h;
  EXPECT_EQ(h.Formats.Count(), 0);
  EXPECT_FALSE(h.HasData());
  FORMATETC f = ui::MakeFormatEtc(TDropEffectDataHandler::Format());
  EXPECT_EQ(f.cfFormat, RegisterClipboardFormatA("Preferred DropEffect"));
  STGMEDIUM m = {};
  h.Value = DROPEFFECT_LINK;
  ASSERT_TRUE(h.Render(f, m));
  std::string bytes;
  ui::ReadGlobalBlock(m.hGlobal, bytes);
  // DROPEFFECT_LINK, 4, as a four-byte little-endian DWORD.
  EXPECT_EQ(bytes, std::string("\x04\0\0\0", 4));
  ReleaseStgMedium(&m);
}

// SetContents splits the text into lines: the existing folder goes into the file list, the missing
// path is dropped, and the web address becomes an InternetShortcut file in the temp folder.
TEST(MultiDataObject, ContentsBecomeFilesAddressAndText) {
  TempDir dir;
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string shortcut = std::string(temp) + "http---h-p-q=1.url";
  const std::string text = dir.path() + "\r\n" + (dir / "missing") + "\r\nhttp://h/p?q=1\r\n";

  TMultiDataObject* object = new TMultiDataObject;
  object->SetContents(text);
  EXPECT_EQ(ReadTextFile(shortcut), "[InternetShortcut]\r\nURL=http://h/p?q=1\r\n");

  FORMATETC drop = ui::MakeFormatEtc(CF_HDROP);
  FORMATETC url = ui::MakeFormatEtc(UrlFormat());
  FORMATETC txt = ui::MakeFormatEtc(CF_TEXT);
  EXPECT_EQ(object->QueryGetData(&drop), S_OK);
  EXPECT_EQ(object->QueryGetData(&url), S_OK);
  EXPECT_EQ(object->QueryGetData(&txt), S_OK);

  datablock::DropFileNames names;
  ASSERT_TRUE(datablock::ParseDropFiles(Fetch(object, CF_HDROP), names));
  // The file list holds the folder, then the shortcut made for the address.
  EXPECT_EQ(names.names, (std::vector<std::string>{dir.path(), shortcut}));
  EXPECT_EQ(Fetch(object, UrlFormat()), std::string("http://h/p?q=1") + '\0');
  // CF_TEXT gives the whole contents unchanged, with a terminating zero.
  EXPECT_EQ(Fetch(object, CF_TEXT), text + '\0');

  // Contents without an address offer no address any more.
  object->SetContents(dir.path());
  // New contents without an address withdraw the address format offered before.
  EXPECT_EQ(object->QueryGetData(&url), DV_E_FORMATETC);
  object->Release();
  // The shortcut lies in the shared temp folder, outside the TempDir, so it is removed here.
  fileio::DeleteFileAt(shortcut);
}

// The unit's starts and ends are counted: OleEnvironment's start is the first, this test adds one
// more pair, so its end leaves the object on the clipboard and the following end closes the unit.
TEST(DataObjectUnit, TheLastEndLeavesClipboardDataInPlace) {
  TMultiDataObject* object = new TMultiDataObject;
  object->SetContents("クリップ");
  ASSERT_EQ(OleSetClipboard(object), S_OK);
  object->Release();  // the clipboard holds it now
  // A second user's end changes nothing; the last one flushes and lets OLE go.
  InitDataObjectUnit();
  FinalizeDataObjectUnit();
  // Still this object's clipboard after the inner end.
  EXPECT_EQ(OleIsCurrentClipboard(object), S_OK);
  FinalizeDataObjectUnit();
  // After the last end the text is read with the plain clipboard API, as a global block.
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  std::string block;
  ui::ReadGlobalBlock(h, block);
  // Emptied so later tests start from a clear clipboard.
  EmptyClipboard();
  CloseClipboard();
  InitDataObjectUnit();  // as the test environment had it
  // The block is compared only up to its first zero.
  EXPECT_EQ(datablock::TextUpToNul(block), "クリップ");
}

// Each handler takes its own part of what OLE returns for the clipboard: the shortcut and the
// folder as files, the shortcut's address and name as URL and title, and the contents as text.
TEST(MultiDataObject, ContentsReadBackThroughTheClipboard) {
  TempDir dir;
  WriteTextFile(dir / "Site.url", "[InternetShortcut]\r\nURL=http://h/site\r\n");
  TMultiDataObject* object = new TMultiDataObject;
  object->SetContents(dir / "Site.url" + "\r\n" + dir.path());
  ASSERT_EQ(OleSetClipboard(object), S_OK);
  object->Release();
  IDataObject* clip = nullptr;
  ASSERT_EQ(OleGetClipboard(&clip), S_OK);
  TFileDataHandler files;
  EXPECT_TRUE(files.ReadFrom(clip));
  EXPECT_EQ(files.Files().Items(), (std::vector<std::string>{dir / "Site.url", dir.path()}));
  TURLDataHandler url;
  EXPECT_TRUE(url.ReadFrom(clip));
  EXPECT_EQ(url.URL, "http://h/site");
  EXPECT_EQ(url.Title, "Site");
  TTextDataHandler text;
  EXPECT_TRUE(text.ReadFrom(clip));
  EXPECT_EQ(text.Text, dir / "Site.url" + "\r\n" + dir.path());
  clip->Release();
  // Clearing the clipboard releases the object it held.
  OleSetClipboard(nullptr);
}

}  // namespace

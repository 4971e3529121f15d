/*
 * Tests how editor requests are built and handed on. Fields become key=value lines, a command is
 * resolved against a keyword store, and the text reaches the editor either quoted on the command
 * line or through a param file. The notify file keeps a single entry, and the starter receives the
 * verb, file, folder and parameters. A recording starter stands in for process creation, except in
 * the optional test that copies a fake editor executable and reads back the arguments it records.
 */
#include "launcher/protocol/Editor_Requests.h"

#include <gtest/gtest.h>

#include "core/files/FileIO.h"
#include "core/keywords/KeyWordX.h"
#include "core/settings/Params.h"
#include "tests/support/TempDir.h"

using namespace editor_requests;

namespace {

// Counts calls to Start and keeps a copy of the last request instead of starting anything. It
// always reports 0.
class RecordingStarter : public IEditorStarter {
 public:
  int Calls = 0;
  TEditorStart Last;
  unsigned long Start(const TEditorStart& s) override {
    ++Calls;
    Last = s;
    return 0;
  }
};

// A request of one Comment line whose text (line end included) is size bytes.
std::unique_ptr<TStringIni> RequestOfSize(size_t size) {
  auto r = std::make_unique<TStringIni>();
  // The overhead is 10 bytes: "Comment=" (8) plus CR LF (2). A size of 260 thus writes 250 'x'.
  // Sizes below 10 would wrap the subtraction.
  const size_t overhead = std::string("Comment=\r\n").size();
  r->WriteString("Comment", std::string(size - overhead, 'x'));
  return r;
}

}  // namespace

TEST(EditorRequests, BuildRequest_Table) {
  struct Case {
    const char* name;
    TRequestFields fields;
    const char* text;
  };
  // Expected form: keys come in the order Action, KeyWord, Command, Comment, Type. The bool picks
  // the lower-case "Keyword" spelling. Inside values a backslash is doubled, a blank becomes \s
  // and CR LF becomes \n. An empty command is left out, while a Type of 0 is kept.
  const Case cases[] = {
      {"action alone", {"RegistActive"}, "Action=RegistActive\r\n"},
      {"new with type last", {"New", "grp/abc", false, std::nullopt, std::nullopt, -1},
       "Action=New\r\nKeyWord=grp/abc\r\nType=-1\r\n"},
      {"lower keyword key", {"ChangeToGroup", "abc", true}, "Action=ChangeToGroup\r\nKeyword=abc\r\n"},
      {"two-line command escaped", {"New", std::nullopt, false, "C:\\a b.txt\r\nC:\\c", "c m", std::nullopt},
       "Action=New\r\nCommand=C:\\\\a\\sb.txt\\nC:\\\\c\r\nComment=c\\sm\r\n"},
      {"empty command left out", {"New", std::nullopt, false, "", std::nullopt, 0}, "Action=New\r\nType=0\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(RequestText(*BuildRequest(c.fields)), c.text) << c.name;
}

TEST(EditorRequests, ResolveCommand_EmptyResultRemovesKey) {
  TempDir td;
  TKeyWordManager store{td / "Items", td / "Main"};
  TRequestFields f{"New"};
  // "!" alone leaves an empty command, and the key is removed rather than written empty.
  f.Command = "!";  // the "!" is dropped, nothing is left
  auto r = BuildRequest(f);
  ResolveCommand(*r, store);
  EXPECT_FALSE(r->ValueExists("Command"));
  // Only the leading "!" is dropped; the rest is kept unchanged.
  f.Command = "!C:\\x.exe";
  r = BuildRequest(f);
  ResolveCommand(*r, store);
  EXPECT_EQ(r->ReadString("Command", ""), "C:\\x.exe");
}

TEST(EditorRequests, EditorParams_260BytesOnCommandLine_261ThroughParamFile) {
  TempDir td;
  auto shortOne = RequestOfSize(260);
  ASSERT_EQ(RequestText(*shortOne).size(), 260u);
  // At 260 bytes the request goes on the command line, each line in quotes followed by CR LF, and
  // no param file is written.
  EXPECT_EQ(EditorParams(shortOne.get(), td.path()), "\"" + shortOne->Lines[0] + "\"\r\n");
  EXPECT_FALSE(fileio::FileExists(ParamFilePath(td.path())));

  auto longOne = RequestOfSize(261);
  ASSERT_EQ(RequestText(*longOne).size(), 261u);
  // The param file lives under temp\quorvane in the given folder.
  const std::string path = td.path() + "\\temp\\quorvane\\param.txt";
  EXPECT_EQ(ParamFilePath(td.path()), path);
  EXPECT_EQ(EditorParams(longOne.get(), td.path()), "/ParamFile \"" + path + "\"");
  TStringIni back;
  back.LoadFromFile(path);
  // The 261-byte request is read back from the file with its comment intact.
  EXPECT_EQ(back.ReadString("Comment", ""), longOne->ReadString("Comment", ""));
}

TEST(EditorRequests, EditorParams_QuotedLinesSplitIntoOneArgumentEach) {
  TempDir td;
  TRequestFields f{"New", "a/b", false, "C:\\p q\\x.exe", std::nullopt, -1};
  auto r = BuildRequest(f);
  const std::string params = EditorParams(r.get(), td.path());
  // The splitter yields the program name plus one argument per request line: Action, KeyWord,
  // Command and Type make 4, so 5 in all.
  const auto args = SplitCommandLine("QVEditor.exe " + params);
  ASSERT_EQ(args.size(), 5u);
  for (int i = 0; i < r->Lines.Count(); ++i) EXPECT_EQ(args[i + 1], r->Lines[i]);
  // No request gives empty parameters.
  EXPECT_EQ(EditorParams(nullptr, td.path()), "");
}

TEST(EditorRequests, EditorParams_QuoteInValueGoesThroughParamFile) {
  TempDir td;
  TRequestFields f{"New", std::nullopt, false, "\"C:\\x.exe\" /y"};
  auto r = BuildRequest(f);
  // The request is under the size limit, yet the quote in its value sends it through the param
  // file.
  ASSERT_LT(RequestText(*r).size(), 261u);
  EXPECT_EQ(EditorParams(r.get(), td.path()), "/ParamFile \"" + ParamFilePath(td.path()) + "\"");
  TStringIni back;
  back.LoadFromFile(ParamFilePath(td.path()));
  EXPECT_EQ(back.ReadString("Command", ""), "\"C:\\x.exe\" /y");
}

TEST(EditorRequests, AddNotifyLine_AddedOnceWhateverTheCase) {
  TempDir td;
  const std::string path = td.path() + "\\Files\\notify.txt";
  EXPECT_EQ(NotifyFilePath(td.path()), path);
  // With no notify file present, one is created holding the single entry.
  AddNotifyLine(td.path());  // no file yet: made with the one line
  EXPECT_EQ(ReadTextFile(path), "TZMRTMain\tquorvanemain\r\n");
  // A trailing backslash on the folder names the same file, and the entry is not added twice.
  AddNotifyLine(td.path() + "\\");
  EXPECT_EQ(ReadTextFile(path), "TZMRTMain\tquorvanemain\r\n");

  // An entry that differs only in case counts as present. The file is left untouched, and no line
  // end is appended.
  WriteTextFile(path, "TOther\tother\r\ntzmrtmain\tQUORVANEMAIN");
  AddNotifyLine(td.path());
  EXPECT_EQ(ReadTextFile(path), "TOther\tother\r\ntzmrtmain\tQUORVANEMAIN");

  // When the entry is absent, the last line gets its missing CR LF before the entry is appended.
  WriteTextFile(path, "TOther\tother");
  AddNotifyLine(td.path());
  EXPECT_EQ(ReadTextFile(path), "TOther\tother\r\nTZMRTMain\tquorvanemain\r\n");
}

TEST(EditorRequests, SendRequest_StartsEditorInFilesFolder) {
  TempDir td;
  RecordingStarter starter;
  const TEditorFolders folders{td.path(), td.path() + "\\Files", td.path() + "\\Users\\me"};
  // The editor is opened from the Files folder. The working directory keeps a trailing backslash,
  // and the notify file is written on the way.
  SendRequest(nullptr, BuildRequest({"RegistActive"}), nullptr, folders, starter);
  ASSERT_EQ(starter.Calls, 1);
  EXPECT_EQ(starter.Last.Verb, "open");
  EXPECT_EQ(starter.Last.File, td.path() + "\\Files\\QVEditor.exe");
  EXPECT_EQ(starter.Last.Directory, td.path() + "\\Files\\");
  EXPECT_EQ(starter.Last.Params, "\"Action=RegistActive\"\r\n");
  EXPECT_EQ(starter.Last.Show, SW_SHOWDEFAULT);
  EXPECT_TRUE(fileio::FileExists(NotifyFilePath(td.path())));

  SendRequest(nullptr, nullptr, nullptr, folders, starter);  // the keyword manager
  EXPECT_EQ(starter.Last.Params, "");

  // A switch is passed exactly as given, with no working directory.
  StartEditorSwitch(nullptr, "/version", folders.FilesDir, starter);
  EXPECT_EQ(starter.Last.Params, "/version");
  EXPECT_EQ(starter.Last.Directory, "");
}

#ifdef QV_FAKE_EDITOR_EXE
// This test is built only when a fake editor executable is defined. The fake is copied in as
// QVEditor.exe and writes its command line to args.txt.
TEST(EditorRequests, SendRequest_RealEditorGetsTheRequest) {
  TempDir td;
  const std::string files = td.path() + "\\Files";
  ASSERT_TRUE(fileio::ForceDirectories(files));
  ASSERT_TRUE(CopyFileA(QV_FAKE_EDITOR_EXE, (files + "\\QVEditor.exe").c_str(), FALSE));
  const TEditorFolders folders{td.path(), files, td.path() + "\\Users\\me"};
  const std::string args = files + "\\args.txt";
  // One request short enough for the command line, one through param.txt.
  for (size_t commentSize : {10u, 300u}) {
    SCOPED_TRACE(commentSize);
    DeleteFileA(args.c_str());
    TRequestFields f{"New", "grp/a b", false, std::nullopt, std::string(commentSize, 'c'), -1};
    SendRequest(nullptr, BuildRequest(f), nullptr, folders, DefaultEditorStarter());
    bool seen = false;
    // This polls at most 600 times 50 ms, that is 30 s, for the file to appear.
    for (int i = 0; i < 600 && !(seen = fileio::FileExists(args)); ++i) Sleep(50);  // a bound, not a timing
    ASSERT_TRUE(seen);
    const auto argv = SplitCommandLine(ReadTextFile(args));
    ASSERT_GE(argv.size(), 2u);
    // The 10-character comment fits on the command line. The 300-character one passes the 260-byte
    // limit and must come as /ParamFile.
    EXPECT_EQ(argv[1] == "/ParamFile", commentSize == 300u);
    // Either form, the program name left out, is turned back into request lines and read as an
    // ini.
    const TStringList list = BuildParamList(std::vector<std::string>(argv.begin() + 1, argv.end()));
    TStringIni got;
    got.Lines = list;
    EXPECT_EQ(got.ReadString("Action", ""), "New");
    EXPECT_EQ(got.ReadString("KeyWord", ""), "grp/a b");
    EXPECT_EQ(got.ReadString("Comment", ""), std::string(commentSize, 'c'));
    EXPECT_EQ(got.ReadInteger("Type", 0), -1);
  }
}
#endif

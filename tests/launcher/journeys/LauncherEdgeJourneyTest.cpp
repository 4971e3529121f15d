// The real quorvane.exe at the edges of what it is given: keywords that refer
// to each other in a circle, the clipboard's text as a parameter, pastes and
// command lines longer than anything can hold, broken Shift-JIS in the data,
// the icon the editor chose, the status line of a widening window, and the
// history of a run that ends the launcher.
#include "tests/launcher/LauncherJourneyFixture.h"

#include <cstring>
#include <functional>

#include "core/text/Sjis.h"
#include "tests/support/Pixels.h"

namespace {

// Keywords that lead back to themselves, the way the editor lets a person
// make them: the box completes them, shows them and, on Enter, says why they
// cannot start, and the launcher lives on, also through its next start.
TEST_F(LauncherJourney, KeywordsThatReferToThemselvesInACircleSaySoAndNeverEndTheLauncher) {
  WriteTextFile(user + "\\Items\\%.vane",
                "gx\tType=5\tAskRun=0\tRunMode=1\r\nqa\tType=0\tCommand=qb\r\nqb\tType=0\tCommand=qa\r\n"
                "again\tType=2\tCommandIndex=11\tParam=/RunCommand=again\r\n");
  WriteTextFile(user + "\\Items\\%gx.vane", "inner\tType=5\tAskRun=0\tRunMode=1\r\n");
  WriteTextFile(user + "\\Items\\%gx%inner.vane", "back\tType=0\tCommand=gx\r\n");
  Settings("");
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start ? "the next start" : "the first start");
    if (start) {
      PostMessageA(window, WM_CLOSE, 0, 0);
      ASSERT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0);
    }
    Start();
    Type("g");
    ASSERT_TRUE(Alive()) << "a letter of the circle ended the launcher";
    EXPECT_EQ(BoxText(), "gx/");
    const struct {
      const char* keys;
      const char* circle;  // how the message names it
    } runs[] = {
        {"{Enter}", "gx/inner/back → gx → gx/inner → gx/inner/back"},
        {"{^A}{BS}qa{Enter}", "qa → qb → qa"},
        {"{^A}{BS}again{Enter}", "again → again"},  // its run asks for it again
    };
    for (const auto& run : runs) {
      SCOPED_TRACE(run.keys);
      CallUp();
      Type(run.keys);
      const std::string text = AnswerBox(WaitForDialog());
      EXPECT_NE(text.find("キーワードの参照が循環しています"), std::string::npos) << text;
      EXPECT_NE(text.find(run.circle), std::string::npos) << text;
      ASSERT_TRUE(Alive());
    }
  }
}

// The clipboard's text reaches the program as it stands: one parameter,
// quoted when it holds blanks, with no placeholder in it taken for one.
TEST_F(LauncherJourney, TheClipboardsTextReachesTheProgramAsItStands) {
  std::string args;
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    args = Recorder(store, "pclip");
    store.FindKeyWord("pclip")->SetParam("%clip%");
    store.Save();
  }
  Settings("");
  Start();
  const struct {
    const char* clip;
    const char* keys;
    const char* gets;
  } cases[] = {
      {"simple", "pclip{Enter}", "simple"},
      {"simple", "pclip x{Enter}", "simple"},  // typed words go where the placeholders say
      {"two words", "pclip{Enter}", "\"two words\""},
      {"日本語 の 文", "pclip{Enter}", "\"日本語 の 文\""},
      {"%1 %* %% %clip% %ENV.PATH%", "pclip a{Enter}", "\"%1 %* %% %clip% %ENV.PATH%\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.clip) + " / " + c.keys);
    ASSERT_TRUE(SetClipboardText(c.clip));
    CallUp();
    Type(c.keys);
    EXPECT_EQ(ArgsOf(args), c.gets);
    fileio::DeleteFileAt(args);
    ExpectHidden();
  }
}

// More files than one command line can name: the program is never started
// with a cut list; the user is told the parameters are too long.
TEST_F(LauncherJourney, AWildcardWithMoreMatchesThanACommandLineHoldsIsNotStarted) {
  std::string args;
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    args = Recorder(store, "plain");
    store.Save();
  }
  const std::string many = dir / "many";
  fileio::ForceDirectories(many);
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "\\f%04d.txt", i);
    HANDLE f = CreateFileA((many + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
  }
  Settings("");
  Start();
  ASSERT_TRUE(SetClipboardText("plain " + many + "\\*.txt"));
  Type("{^V}{Enter}");
  const std::string text = AnswerBox(WaitForDialog(20000));
  EXPECT_EQ(text.rfind("起動失敗 - ", 0), 0u) << text;
  EXPECT_NE(text.find("パラメータが長すぎる"), std::string::npos) << text;
  EXPECT_FALSE(fileio::FileExists(args)) << ArgsOf(args).size() << " characters were started";
  EXPECT_TRUE(Alive());
}

// A paste longer than the box holds, with Ctrl+V or by another program's
// "/Paste": the box keeps its beginning and the status line says the rest was
// cut, until the next key.
TEST_F(LauncherJourney, APasteLongerThanTheBoxHoldsIsCutAndTheStatusLineSaysSo) {
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    Recorder(store, "recorder");
    store.Save();
  }
  Settings("");
  Start();
  // Long words: what the box holds is what counts here, not how many words
  // there are (bench/run-paste-bench.sh times thousands of them).
  std::string words;
  while (words.size() < 100000) words += std::string(999, static_cast<char>('a' + words.size() % 26)) + " ";
  const std::string line = "recorder " + words;
  const struct {
    const char* name;
    std::function<void()> paste;
  } ways[] = {
      {"Ctrl+V",
       [&] {
         ASSERT_TRUE(SetClipboardText(words));
         Type("{^A}{BS}recorder ");
         Type("{^V}");
       }},
      {"the switch of another program",
       [&] {
         std::string text = "/Paste\r\n" + line + std::string(1, '\0');
         COPYDATASTRUCT data = {1, static_cast<DWORD>(text.size()), text.data()};
         DWORD_PTR answer = 0;
         SendMessageTimeoutA(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_NORMAL, 10000, &answer);
         Idle();
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    way.paste();
    ASSERT_TRUE(Alive());
    EXPECT_TRUE(WaitFor([&] { return Status() == "入りきらない部分を切り捨てました"; }, 5000)) << Status();
    std::vector<char> text(200000);
    const LRESULT n = SendMessageA(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    const std::string box(text.data(), static_cast<size_t>(n));
    EXPECT_GT(box.size(), 1000u);
    EXPECT_LT(box.size(), line.size());
    EXPECT_EQ(box, line.substr(0, box.size()));
    // The next key is an ordinary key again.
    Type("{End}{BS}");
    EXPECT_TRUE(WaitFor([&] { return Status() != "入りきらない部分を切り捨てました"; }, 5000)) << Status();
  }
}

// A name and a history line that end in a lone lead byte: every box and list
// shows that byte as one "・", never what lies beyond the text.
TEST_F(LauncherJourney, ALoneLeadByteAtTheEndOfANameOrHistoryLineIsOneCharacter) {
  WriteTextFile(user + "\\Items\\%.vane", "bad\x83\tType=0\tCommand=x.exe\r\n");
  WriteTextFile(user + "\\History.txt", "hist\x83\r\n");
  Settings("");
  Start();
  const DWORD pid = GetProcessId(process);
  const struct {
    const char* keys;
    const char* shown;
  } cases[] = {{"ba", "bad・"}, {"{^A}{BS}hi", "hist・"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    Type(c.keys);
    EXPECT_EQ(BoxText(), c.shown);
    HWND list = realinput::ShownWindow(pid, "ListBox");
    ASSERT_TRUE(list) << "no candidate list";
    char row[256] = {};
    SendMessageA(list, WM_GETTEXT, sizeof row, reinterpret_cast<LPARAM>(row));
    EXPECT_STREQ(row, c.shown) << "the list's top row";
  }
  EXPECT_TRUE(Alive());
}

// The picture shows the icon the editor's chooser stored: IIndex counts from
// 0, for a program and for a library alike, as the manager shows them.
TEST_F(LauncherJourney, ThePictureShowsTheIconAtTheStoredPositionOfTheFile) {
  const std::string program = dir / "probe.exe", library = dir / "icons.dll";
  ASSERT_TRUE(CopyFileA(QV_ICON_PROBE_EXE, program.c_str(), FALSE));
  ASSERT_TRUE(CopyFileA(QV_ICON_LIBRARY, library.c_str(), FALSE));
  struct Case {
    std::string name, file;
    int index;
    COLORREF expected;
  };
  std::vector<Case> cases;
  std::string vane;
  for (const std::string* file : {&program, &library})
    for (int index = 0; index < 3; ++index) {
      HICON icon = nullptr;
      ASSERT_EQ(ExtractIconExA(file->c_str(), index, &icon, nullptr, 1), 1u) << *file << index;
      const COLORREF colour = IconCentre(icon, RGB(255, 255, 255));
      DestroyIcon(icon);
      for (const Case& other : cases) {
        if (other.file == *file) {
          ASSERT_NE(other.expected, colour) << "the file's icons differ at the centre";
        }
      }
      cases.push_back({(file == &program ? "exe" : "dll") + std::to_string(index), *file, index, colour});
      std::string escaped = *file;
      escaped = sjis::ReplaceAll(escaped, "\\", "\\\\");
      vane += cases.back().name + "\tType=0\tCommand=" + escaped + "\tIcon=" + escaped + "\tIIndex=" +
              std::to_string(index) + "\r\n";
    }
  WriteTextFile(user + "\\Items\\%.vane", vane);
  Settings("showicon=1\r\n");
  Start();
  HWND picture = FindWindowExA(window, nullptr, "TGetTargetExeFile", nullptr);
  ASSERT_TRUE(picture);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Type("{^A}{BS}" + c.name);
    ASSERT_EQ(BoxText(), c.name);
    RECT r = {};
    GetWindowRect(picture, &r);
    COLORREF shown = CLR_INVALID;
    EXPECT_TRUE(WaitFor(
        [&] {
          HDC screen = GetDC(nullptr);
          shown = GetPixel(screen, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
          ReleaseDC(nullptr, screen);
          return shown == c.expected;
        },
        5000))
        << std::hex << "shown " << shown << ", icon " << c.index << " of the file " << c.expected;
  }
}

// A comment wider than the window widens it: the status line then shows the
// comment whole, as a fresh drawing of the window shows it.
TEST_F(LauncherJourney, TheStatusLineIsDrawnWholeAfterTheWindowWidens) {
  {
    TKeyWordManager store(user + "\\Items", dir.path());
    Recorder(store, "plain", "", "plain recorder, a comment wider than the box");
    Recorder(store, "recorder", "", "recorder");
    store.Save();
  }
  Settings("ExtendWindow=1\r\nExtendByComment=1\r\nWindowWidth=120\r\n");
  Start();
  auto statusArea = [&] {
    RECT client = {};
    GetClientRect(window, &client);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    RECT box = {};
    GetWindowRect(edit, &box);
    return RECT{origin.x, origin.y, origin.x + client.right, box.top};
  };
  for (const char* keys : {"plain", "{^A}{BS}recorder"}) {
    SCOPED_TRACE(keys);
    RECT before = statusArea();
    Type(keys);
    Idle();
    const RECT area = statusArea();
    const std::vector<DWORD> shown = ScreenPixels(area);
    InvalidateRect(window, nullptr, TRUE);
    Idle();
    ASSERT_EQ(statusArea().right, area.right);
    EXPECT_TRUE(shown == ScreenPixels(area)) << "the line differs from a fresh drawing of it; width "
                                             << before.right - before.left << " -> " << area.right - area.left;
  }
}

// A system command that ends the launcher, run by its name or inside a group:
// the line is in the history the launcher leaves behind.
TEST_F(LauncherJourney, ALineThatEndsTheLauncherIsInItsHistory) {
  WriteTextFile(user + "\\Items\\%.vane", "quit\tType=2\tCommandIndex=0\r\ngq\tType=5\tAskRun=0\r\n");
  WriteTextFile(user + "\\Items\\%gq.vane", "quit\tType=2\tCommandIndex=0\r\n");
  Settings("UseHistory=1\r\n");
  const struct {
    const char* keys;
    const char* line;
  } runs[] = {{"quit", "quit"}, {"gq", "gq/"}};
  for (const auto& [keys, line] : runs) {
    SCOPED_TRACE(line);
    Start();
    Type(keys);
    ASSERT_EQ(BoxText(), line);
    Type("{Enter}");
    ASSERT_EQ(WaitForSingleObject(process, 10000), WAIT_OBJECT_0) << "the launcher did not end";
    TStringList lines;
    lines.SetText(Read(user + "\\History.txt"));
    ASSERT_FALSE(lines.Empty()) << "no history";
    EXPECT_EQ(lines[0], line);
  }
}

}  // namespace

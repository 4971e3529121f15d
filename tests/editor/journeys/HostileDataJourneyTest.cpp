// A data folder of bad values, fed to the real programs: every settings key of
// quorvane.ini, every key of RunCommand.ini and every key the editor keeps in
// Dialogs.ini get one bad value per start (a number past its range, a
// negative, a non-number, an empty value, 100,000 bytes); then every data
// file (those three, ShortCut.txt, History.txt, notify.txt, IDList.txt and
// the group files) truncated, binary, and with broken Shift-JIS. For each row
// the launcher shows its window and answers "/getUserDir", the settings window
// and the keyword manager show theirs, nothing ends, and no file changes.
#include "tests/launcher/LauncherJourneyFixture.h"

#include <map>
#include <mutex>
#include <thread>

#include "core/files/ForEachFile.h"
#include "core/text/Sjis.h"

namespace {

// quorvane.ini: every key of the settings object.
const char* const kSettingsKeys[] = {
    "HideCursor", "UpPriority", "UpPriorityByRate", "HideWhenRun", "HideWhenSetting", "RunWhenShowPopup",
    "UseAutoComplete", "SpaceAfterTab", "UseList", "UseTaskTray", "UseHistory", "AddSimpleHistory", "ExtendWindow",
    "ExtendByComment", "showicon", "showtop", "RegistByEnter", "UseThread", "ListScroll", "UpPriorityG",
    "hideWhenStart", "hideWhenDeActivate", "hideWhenReActivate", "hideWhenEditting", "HideWhenSysRun", "endWhenHide",
    "EnableRomajiMatch", "EnablePriorityBlock", "EnableBackSpaceCancel", "RomajiMatchOnlyUpper", "UseKeywordInParam",
    "AutoDecision", "SortList", "InputFirstCandidate", "HideTaskIcon", "MouseFocus", "ForceFocus", "OffIME", "small",
    "LimitComplete", "LimitComplete_One", "LimitExe", "LimitExe_One", "AlwaysForce",
    "UpPriorityCount", "MatchLevel", "TabMode", "Mode", "WindowLeft", "WindowTop", "WindowWidth", "BorderStyle",
    "Priority", "WaitTimeForIcon", "TransParentMode", "TransParentValue", "HistoryCount", "CountToHistory",
    "ListSize", "ListWidth", "FontSize", "HistoryMax", "MaxHP", "LimitComplete_time", "LimitExe_time",
    "Call_key", "Call_Mod", "Capture_key", "Capture_Mod",
    "CD", "Exe_S", "Font", "OtherCandidates", "ListOrder", "CheckedLists", "SpecialChars", "CompleteChars",
    "ExecutableFileList", "Back_C", "Comment_C", "InputBack_C", "Input_C",
};
// The data version stays good: an old one makes the launcher bring the
// shipped icons in and store the new version, which is a change it makes.
constexpr char kGoodVersion[] = "version=150103\r\n";
// Keys whose bad value reads as "on" make the launcher hide or end by design.
const char* const kHidingKeys[] = {"hideWhenStart", "endWhenHide", "hideWhenDeActivate"};

const char* const kRunKeys[] = {"RunByParam",  "QuoteParam", "MaxWildCardRunCount", "UseFiler",
                                "FilerName",   "FilerParam", "FileOpenMode",        "FileOpenFile"};
const char* const kDialogKeys[] = {
    "Setting_Selected", "Setting_Expanded", "TargetPath",    "FileListDialog_Width", "FileListDialog_Height",
    "TopMost",          "TopMostChild",     "ShowAdvanced",  "AnalyzeShortCut",      "DefaultPriority",
    "SelectPriority",   "ShowDialogWhenRegist",
};

// Good files, the base of the damaged ones.
const std::map<std::string, std::string>& GoodFiles() {
  static const std::map<std::string, std::string> files = {
      {"Users\\All Users\\quorvane.ini", std::string(kGoodVersion) + "Font=ＭＳ\\sゴシック\r\nMode=2\r\nHistoryCount=50\r\n"},
      {"Users\\All Users\\Dialogs.ini", "Setting_Selected=表示\r\nSetting_Expanded=基本,入力\r\nDefaultPriority=3\r\n"},
      {"Users\\All Users\\RunCommand.ini", "UseFiler=1\r\nFilerName=C:\\\\道具\\\\filer.exe\r\nFileOpenMode=1\r\n"},
      {"Users\\All Users\\ShortCut.txt", "道具\\メモ\t3\t77\t1\r\n*ForceExe\t2\t13\t0\r\n"},
      {"Users\\All Users\\History.txt", "メモ\r\n道具\r\nnotepad\r\n"},
      {"Users\\All Users\\Items\\IDList.txt", "2\r\n1=道具\r\n2=道具\\メモ\r\n"},
      {"Users\\All Users\\Items\\%.vane", "道具\tType=5\tRoopCount=2\r\nソフト\tType=0\tCommand=notepad.exe\r\n"},
      {"Users\\All Users\\Items\\%道具.vane", "メモ\tType=0\tCommand=notepad.exe\tComment=表示のメモ\r\n"},
      {"Files\\notify.txt", "TZMRTMain\tquorvanemain\r\n"},
  };
  return files;
}

// One bad value for every key at once.
struct TValueRow {
  const char* Name;
  std::string Value;
};
const TValueRow kValueRows[] = {
    {"past every range", "2147483647"},
    {"negative", "-2147483648"},
    {"no number", "x7"},
    {"empty", ""},
    {"100,000 bytes", std::string(100000, '9')},
};

std::string Lines(const char* const* keys, size_t count, const std::string& value, bool keepHiding = false) {
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    std::string v = value;
    if (keepHiding)
      for (const char* hiding : kHidingKeys)
        if (std::string_view(keys[i]) == hiding && sjis::StrToIntDef(value, 0) != 0) v = "0";
    text += std::string(keys[i]) + "=" + v + "\r\n";
  }
  return text;
}

// Damage done to every file at once.
enum class TDamage { Truncated, Binary, BrokenShiftJis };
struct TFileRow {
  const char* Name;
  TDamage Damage;
};
const TFileRow kFileRows[] = {
    {"truncated inside a double-byte character", TDamage::Truncated},
    {"binary", TDamage::Binary},
    {"broken Shift-JIS", TDamage::BrokenShiftJis},
};

std::string Damaged(const std::string& good, TDamage damage, unsigned seed) {
  switch (damage) {
    case TDamage::Truncated: {
      // Cut just after the first lead byte of the second half: a character torn in two.
      size_t i = 0;
      while (i < good.size() && (i < good.size() / 2 || !sjis::IsLeadByte(good[i]))) i += sjis::IsLeadByte(good[i]) ? 2 : 1;
      return good.substr(0, i < good.size() ? i + 1 : good.size() / 2);
    }
    case TDamage::Binary: {
      std::string bytes;
      unsigned state = seed;
      for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        bytes.push_back(static_cast<char>(state >> 16));
      }
      return bytes;
    }
    case TDamage::BrokenShiftJis: {
      // Lead bytes before line ends, tabs, "=" and the end; trail bytes alone.
      std::string text;
      for (char c : good) {
        if (c == '\r' || c == '\t' || c == '=' || c == '\\') text += '\x82';
        text += c;
      }
      return text + "\x80\xA0\xFD\xFE\xFF\x81";
    }
  }
  return good;
}

// A stand-in for a running program: it holds the program's mutex and a
// window of its class, reads nothing for BusyMs (busy, or hung for good),
// and then reads and keeps what it is handed (answering that it took it), or
// goes away (its window, its mutex and its thread), or hangs on.
class TStandIn {
 public:
  enum class TThen { Reads, GoesAway, Hangs };
  TStandIn(const char* mutex, const char* windowClass, const char* caption, DWORD busyMs, TThen then)
      : release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([=, this] {
      HANDLE held = CreateMutexA(nullptr, FALSE, mutex);
      WNDCLASSA wc = {};
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = windowClass;
      RegisterClassA(&wc);
      HWND w = CreateWindowA(windowClass, caption, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
      SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      SetEvent(ready);
      const bool released = WaitForSingleObject(release_, busyMs) == WAIT_OBJECT_0;
      if (!released && then == TThen::Reads) {
        MSG msg;
        while (MsgWaitForMultipleObjects(1, &release_, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0)
          while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      } else if (!released && then == TThen::Hangs) {
        WaitForSingleObject(release_, INFINITE);
      }
      DestroyWindow(w);
      UnregisterClassA(windowClass, wc.hInstance);
      CloseHandle(held);
    });
    WaitForSingleObject(ready, 10000);
    CloseHandle(ready);
  }
  ~TStandIn() {
    SetEvent(release_);
    thread_.join();
    CloseHandle(release_);
  }
  std::vector<std::string> Received() {
    std::lock_guard<std::mutex> hold(lock_);
    return received_;
  }

 private:
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TStandIn*>(GetWindowLongPtrA(w, GWLP_USERDATA));
    if (msg != WM_COPYDATA || !self) return DefWindowProcA(w, msg, wParam, lParam);
    const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    std::string text;
    if (data && data->lpData)
      text.assign(static_cast<const char*>(data->lpData), strnlen(static_cast<const char*>(data->lpData), data->cbData));
    std::lock_guard<std::mutex> hold(self->lock_);
    self->received_.push_back(text);
    return TRUE;
  }

  HANDLE release_;
  std::thread thread_;
  std::mutex lock_;
  std::vector<std::string> received_;
};

class HostileData : public LauncherJourney {
 protected:
  void SetUp() override {
    LauncherJourney::SetUp();
    ASSERT_TRUE(CopyFileA(QV_EDITOR_EXE, (dir / "Files\\QVEditor.exe").c_str(), FALSE));
    WNDCLASSA wc = {};
    wc.lpfnWndProc = AskerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QvHostileAsker";
    RegisterClassA(&wc);
    asker_ = CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(asker_);
  }
  void TearDown() override {
    if (asker_) DestroyWindow(asker_);
    LauncherJourney::TearDown();
  }

  void Write(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
      const std::string path = dir / name;
      fileio::ForceDirectories(sjis::ExcludeTrailingPathDelimiter(sjis::ExtractFilePath(path)));
      WriteTextFile(path, bytes);
    }
  }
  // Every file of the install folder with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    Walk(dir.path(), files);
    return files;
  }
  static void Walk(const std::string& folder, std::map<std::string, std::string>& files) {
    core::ForEachFile(folder + "\\*", [&](const WIN32_FIND_DATAA& found) {
      const std::string path = folder + "\\" + found.cFileName;
      if (core::IsDirectory(found)) return Walk(path, files);
      if (sjis::ExtractFileExt(path) == ".exe") return;
      std::string bytes;
      fileio::ReadWholeFile(path, bytes);
      files[path] = std::move(bytes);
    });
  }

  // The user folder as the launcher answers it to a WM_COPYDATA "/getUserDir".
  std::string AskUserDir(HWND launcher) {
    answer_.clear();
    char text[] = "/getUserDir";
    COPYDATASTRUCT data = {1, sizeof text, text};
    DWORD_PTR result = 0;
    SendMessageTimeoutA(launcher, WM_COPYDATA, reinterpret_cast<WPARAM>(asker_), reinterpret_cast<LPARAM>(&data),
                        SMTO_NORMAL, 5000, &result);
    return answer_;
  }
  static LRESULT CALLBACK AskerProc(HWND w, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COPYDATA) {
      const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (data && data->lpData)
        answer_ = std::string(static_cast<const char*>(data->lpData), strnlen(static_cast<const char*>(data->lpData), data->cbData));
      return TRUE;
    }
    return DefWindowProcA(w, msg, wParam, lParam);
  }
  static HWND Shown(const char* cls) {
    HWND w = nullptr;
    WaitFor([&] { return (w = FindWindowA(cls, nullptr)) && IsWindowVisible(w); });
    return w && IsWindowVisible(w) ? w : nullptr;
  }

  // Where a file's bytes first differ, with a little of each side.
  static std::string Difference(const std::string& a, const std::string& b) {
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return "at byte " + std::to_string(at) + ": was '" + a.substr(at, 40) + "', now '" + b.substr(at, 40) + "'";
  }
  // Ends a program and finds that it had not ended by itself and changed no file.
  void EndAndCompare(HANDLE process, const char* name, const std::map<std::string, std::string>& before) {
    EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the " << name << " ended";
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 10000);
    const auto after = Snapshot();
    for (const auto& [path, bytes] : before) {
      auto found = after.find(path);
      if (found == after.end()) ADD_FAILURE() << "the " << name << " removed " << path;
      else if (found->second != bytes) ADD_FAILURE() << "the " << name << " changed " << path << " " << Difference(bytes, found->second);
    }
  }

  // The three programs in turn on the files as they are; every check is
  // reported under the row's name.
  void StartAll(const std::string& row) {
    SCOPED_TRACE(row);
    const auto before = Snapshot();
    HANDLE launcher = StartInJob("\"" + exe + "\"");
    ASSERT_TRUE(launcher);
    HWND box = Shown("TZMRTMain");
    EXPECT_TRUE(box) << "the launcher shows no window";
    if (box) {
      const std::string answer = AskUserDir(box);
      EXPECT_TRUE(sjis::EqualsIgnoreCase(sjis::ExcludeTrailingPathDelimiter(answer), user)) << "answer: " << answer;
    }
    EndAndCompare(launcher, "launcher", before);
    HANDLE settings = StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\" /setting");
    EXPECT_TRUE(Shown("TRZSettingMain")) << "the settings window shows nothing";
    EndAndCompare(settings, "settings window", before);
    HANDLE manager = StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\"");
    EXPECT_TRUE(Shown("TRZEditorMain")) << "the keyword manager shows nothing";
    EndAndCompare(manager, "keyword manager", before);
  }

  static inline std::string answer_;
  HWND asker_ = nullptr;
};

TEST_F(HostileData, EveryKeyWithABadValueGivesWindowsThatAnswerAndKeepTheFiles) {
  for (const TValueRow& row : kValueRows) {
    std::map<std::string, std::string> files = GoodFiles();
    files["Users\\All Users\\quorvane.ini"] =
        kGoodVersion + Lines(kSettingsKeys, std::size(kSettingsKeys), row.Value, true);
    files["Users\\All Users\\RunCommand.ini"] = Lines(kRunKeys, std::size(kRunKeys), row.Value);
    files["Users\\All Users\\Dialogs.ini"] = Lines(kDialogKeys, std::size(kDialogKeys), row.Value);
    Write(files);
    StartAll(row.Name);
  }
}

TEST_F(HostileData, EveryDataFileDamagedGivesWindowsThatAnswerAndKeepTheFiles) {
  for (const TFileRow& row : kFileRows) {
    std::map<std::string, std::string> files;
    unsigned seed = 11;
    for (const auto& [name, good] : GoodFiles()) files[name] = Damaged(good, row.Damage, seed++);
    // The launcher reads the version to decide about the icon upgrade.
    files["Users\\All Users\\quorvane.ini"] = kGoodVersion + files["Users\\All Users\\quorvane.ini"];
    Write(files);
    StartAll(row.Name);
  }
}

// The value the settings window used to spin on: a mode with no item.
TEST_F(HostileData, AModeWithoutItemOpensTheSettingsWindow) {
  for (const char* mode : {"3", "-1", "99"}) {
    SCOPED_TRACE(mode);
    WriteTextFile(user + "\\quorvane.ini", std::string(kGoodVersion) + "Mode=" + mode + "\r\n");
    HANDLE settings = StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\" /setting");
    EXPECT_TRUE(Shown("TRZSettingMain")) << "no window";
    TerminateProcess(settings, 0);
    WaitForSingleObject(settings, 10000);
  }
}

// A running program whose window takes no messages (hung): a second start
// hands its parameters over, gives up waiting after a bounded time, says
// what it could not hand over, and ends. Both programs at once: the waits
// overlap. Before, the second start ended without a word.
TEST_F(HostileData, ASecondStartTheHungProgramDoesNotTakeSaysSoAndEnds) {
  const struct {
    const char* program;
    const char* args;
    const char* mutex;  // what tells a second start that one runs
    const char* windowClass;
    const char* told;   // what the box says first
    std::vector<std::string> lines;
    bool onTop;  // the box stands above every window, the hung one too
  } rows[] = {
      {"Files\\QVEditor.exe", "/setting /SelectedNode=登録", "RZSETTINGMADEBYPELLMAR20020127", "TRZSettingMain",
       "quorvaneの設定が応答しないため、次の要求を受け付けられませんでした:", {"/setting", "/SelectedNode=登録"}, true},
      {"Files\\QVEditor.exe", "Action=New Keyword=来た", "RZEDITORMADEBYPELLMAR20020122", "TRZEditorMain",
       "キーワードの編集中のため、次の要求を受け付けられませんでした:", {"Action=New", "Keyword=来た"}, true},
      {"quorvane.exe", "/hide", "RZMADEBYPELLMAR20020114", "TZMRTMain",
       "quorvaneが応答しないため、次の要求を受け付けられませんでした:", {"/hide"}, false},
  };
  std::vector<std::unique_ptr<TStandIn>> hung;
  std::vector<HANDLE> seconds;
  for (const auto& r : rows) {
    hung.push_back(std::make_unique<TStandIn>(r.mutex, r.windowClass, "", INFINITE, TStandIn::TThen::Hangs));
    seconds.push_back(StartInJob("\"" + dir / r.program + "\" " + r.args));
  }
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].program);
    HWND box = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (box = realinput::ShownWindow(GetProcessId(seconds[i]), "#32770")) != nullptr; },
                        30000))
        << "the second start says nothing";
    if (box) {
      const std::string told = ControlTexts(box);
      EXPECT_NE(told.find(rows[i].told), std::string::npos) << told;
      for (const std::string& line : rows[i].lines) EXPECT_NE(told.find(line), std::string::npos) << told;
      if (rows[i].onTop) EXPECT_TRUE(GetWindowLongA(box, GWL_EXSTYLE) & WS_EX_TOPMOST);
      PostMessageA(box, WM_COMMAND, IDOK, 0);
    }
    EXPECT_EQ(WaitForSingleObject(seconds[i], 10000), WAIT_OBJECT_0) << "the second start waits for good";
  }
}

// A plain second start of the manager (no request) while the running one
// takes no messages: it gives up after the same bounded wait, but ends
// without a box, since it handed over nothing that could be lost. Before, it
// told "キーワードの編集中のため…" over an empty list.
TEST_F(HostileData, APlainSecondStartOfAHungManagerEndsWithoutABox) {
  TStandIn hung("RZEDITORMADEBYPELLMAR20020122", "TRZEditorMain", "", INFINITE, TStandIn::TThen::Hangs);
  HANDLE second = StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\"");
  ASSERT_TRUE(second);
  HWND box = nullptr;
  const bool ended = WaitFor(
      [&] {
        box = realinput::ShownWindow(GetProcessId(second), "#32770");
        return box || WaitForSingleObject(second, 0) == WAIT_OBJECT_0;
      },
      30000);
  EXPECT_TRUE(ended) << "the second start waits for good";
  EXPECT_EQ(box, nullptr) << ControlTexts(box);
  if (box) PostMessageA(box, WM_COMMAND, IDOK, 0);
}

// Programs that read no messages for longer than the system counts them as
// hung (building a big tree, a long save) get what a second start or a save
// hands them once they read again: a second launcher start, a second settings
// start, and the reload notice of a request that saved. Before, every send
// gave up at once and nothing arrived.
TEST_F(HostileData, BusyProgramsGetWhatIsHandedToThemWhenTheyReadAgain) {
  WriteTextFile(dir / "Files\\notify.txt", "TZMRTMain\tquorvanemain\r\n");
  TStandIn launcher("RZMADEBYPELLMAR20020114", "TZMRTMain", "quorvanemain", 8000, TStandIn::TThen::Reads);
  TStandIn settings("RZSETTINGMADEBYPELLMAR20020127", "TRZSettingMain", "", 8000, TStandIn::TThen::Reads);
  // Both count as hung before anything is sent to them.
  Sleep(5500);
  const std::string editor = "\"" + dir / "Files\\QVEditor.exe" + "\" ";
  HANDLE starts[] = {
      StartInJob("\"" + exe + "\" /hide /Y=3"),
      StartInJob(editor + "/setting /SelectedNode=登録"),
      StartInJob(editor + "Action=New Keyword=通知 Command=notice.exe ShowDialog=0"),
  };
  for (HANDLE p : starts) {
    ASSERT_TRUE(p);
    EXPECT_EQ(WaitForSingleObject(p, 20000), WAIT_OBJECT_0);
    EXPECT_EQ(realinput::ShownWindow(GetProcessId(p), "#32770"), nullptr) << "a box came up";
  }
  const std::vector<std::string> toLauncher = launcher.Received();
  ASSERT_EQ(toLauncher.size(), 2u) << "the second start's lines and the notice";
  const std::string& lines = toLauncher[0].rfind("/hide", 0) == 0 ? toLauncher[0] : toLauncher[1];
  const std::string& notice = toLauncher[0].rfind("/hide", 0) == 0 ? toLauncher[1] : toLauncher[0];
  EXPECT_EQ(lines, "/hide\r\n/Y=3");
  EXPECT_EQ(notice.rfind("/ReLoad\r\n", 0), 0u) << notice;
  EXPECT_EQ(settings.Received(), std::vector<std::string>{"/SelectedNode=登録"});
  EXPECT_NE(Read(user + "\\Items\\%.vane").find("通知\tType=0"), std::string::npos);
}

// A running program that goes away while a second start waits for it (ends,
// or crashes): the second start is the program then and does the work
// itself. Before, it ended as if handed over, and the work was lost.
TEST_F(HostileData, ASecondStartWhoseProgramGoesAwayDoesTheWorkItself) {
  TStandIn manager("RZEDITORMADEBYPELLMAR20020122", "TRZEditorMain", "", 1500, TStandIn::TThen::GoesAway);
  TStandIn launcher("RZMADEBYPELLMAR20020114", "TZMRTMain", "quorvanemain", 1500, TStandIn::TThen::GoesAway);
  HANDLE request = StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\" Action=New Keyword=自分で Command=self.exe ShowDialog=0");
  HANDLE second = StartInJob("\"" + exe + "\" /Debug");
  ASSERT_TRUE(request && second);
  EXPECT_EQ(WaitForSingleObject(request, 20000), WAIT_OBJECT_0);
  EXPECT_NE(Read(user + "\\Items\\%.vane").find("自分で\tType=0"), std::string::npos) << "the request ran";
  HWND own = nullptr;
  EXPECT_TRUE(WaitFor([&] {
    own = FindWindowA("TZMRTMain", "quorvanemain");
    DWORD pid = 0;
    GetWindowThreadProcessId(own, &pid);
    return own && pid == GetProcessId(second);
  })) << "the second launcher start is the launcher now";
  if (own) PostMessageA(own, WM_CLOSE, 0, 0);
  EXPECT_EQ(WaitForSingleObject(second, 20000), WAIT_OBJECT_0);
}

}  // namespace

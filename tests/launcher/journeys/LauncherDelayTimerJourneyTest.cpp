// The real quorvane.exe's two delay timers, with keys typed at a person's
// pace: a pause after a whole keyword runs it (LimitExe), a pause after a
// candidate that ends in "\" takes it into the box (LimitComplete); each only
// while the candidates are down to one when its "_One" option is on, and
// neither when its option is off.
#include "tests/launcher/LauncherJourneyFixture.h"

namespace {

class DelayTimerJourney : public LauncherJourney {
 protected:
  void SetUp() override {
    LauncherJourney::SetUp();
    {
      TKeyWordManager store(user + "\\Items", dir.path());
      gamma = Recorder(store, "gamma");
      gammb = Recorder(store, "gammb");
      delta = Recorder(store, "delta");
      store.Save();
    }
    pick = dir / "pick";
    for (const char* folder : {"alpha1", "alpha2", "beta"}) fileio::ForceDirectories(pick + "\\" + folder);
  }
  // One key every 250 ms, each handled before the next goes.
  void TypePaced(const std::string& text) {
    for (char c : text) {
      Type(std::string(1, c));
      Sleep(250);
    }
  }
  // The folder put into the box as a person pastes it; its rows are listed.
  void PastePick() {
    ASSERT_TRUE(SetClipboardText(pick + "\\"));
    Type("{^V}");
    ASSERT_TRUE(WaitFor([&] { return BoxText() == pick + "\\"; })) << BoxText();
  }
  // Long past any of the times the tests give: what a pause does is done.
  void Pause() {
    Idle();
    Sleep(2500);
    Idle();
  }
  // The box's text with its selection: the selected part in brackets.
  std::string Shown() const {
    const std::string text = BoxText();
    const LRESULT sel = SendMessageA(edit, EM_GETSEL, 0, 0);
    const size_t from = LOWORD(sel), to = HIWORD(sel);  // characters; these paths are ASCII
    if (from == to || to > text.size()) return text;
    return text.substr(0, from) + "[" + text.substr(from, to - from) + "]" + text.substr(to);
  }
  bool Ran(const std::string& args) const { return fileio::FileExists(args); }

  std::string gamma, gammb, delta, pick;
};

// The one keyword starting with "d": wherever a busy machine paused the
// typing, the run is delta's.
TEST_F(DelayTimerJourney, LimitExeRunsATypedKeywordAfterThePause) {
  Settings("LimitExe=1\r\nLimitExe_One=0\r\nLimitExe_time=800\r\n");
  Start();
  TypePaced("delta");
  EXPECT_EQ(ArgsOf(delta), "");
  ExpectHidden();  // as after Enter
  EXPECT_FALSE(Ran(gamma) || Ran(gammb));
  // Enter before the pause is over runs it once: the timer goes with the run.
  fileio::DeleteFileAt(delta);
  CallUp();
  Type("delta{Enter}");
  EXPECT_EQ(ArgsOf(delta), "");
  ExpectHidden();
  fileio::DeleteFileAt(delta);
  CallUp();
  Pause();
  EXPECT_FALSE(Ran(delta)) << "run again";
  EXPECT_EQ(BoxText(), "");
}

// With LimitExe_One the pause runs nothing while two keywords are left.
TEST_F(DelayTimerJourney, LimitExeOneWaitsUntilOneKeywordIsLeft) {
  Settings("LimitExe=1\r\nLimitExe_One=1\r\nLimitExe_time=800\r\n");
  Start();
  TypePaced("gam");
  Pause();
  EXPECT_TRUE(Shown() == "gam[ma]" || Shown() == "gam[mb]") << Shown();
  EXPECT_FALSE(Ran(gamma) || Ran(gammb)) << "two keywords are left";
  TypePaced("ma");
  EXPECT_EQ(ArgsOf(gamma), "");
  ExpectHidden();
  EXPECT_FALSE(Ran(gammb) || Ran(delta));
}

TEST_F(DelayTimerJourney, LimitCompleteTakesATypedFolderAfterThePause) {
  Settings("LimitComplete=1\r\nLimitComplete_One=0\r\nLimitComplete_time=500\r\n");
  Start();
  PastePick();
  TypePaced("a");
  // The first of the two candidates, taken whole: the caret after it.
  EXPECT_TRUE(WaitFor([&] { return Shown() == pick + "\\alpha1\\"; }, 10000)) << Shown();
  EXPECT_TRUE(IsWindowVisible(window));
}

// With LimitComplete_One the pause takes nothing while two folders are left.
TEST_F(DelayTimerJourney, LimitCompleteOneWaitsUntilOneFolderIsLeft) {
  Settings("LimitComplete=1\r\nLimitComplete_One=1\r\nLimitComplete_time=500\r\n");
  Start();
  PastePick();
  TypePaced("a");
  Pause();
  EXPECT_EQ(Shown(), pick + "\\a[lpha1\\]") << "two folders are left";
  TypePaced("lpha2");
  EXPECT_TRUE(WaitFor([&] { return Shown() == pick + "\\alpha2\\"; }, 10000)) << Shown();
}

// Both off (as shipped), with short times given: typing and pausing only
// shows the candidate.
TEST_F(DelayTimerJourney, WithTheOptionsOffAPauseRunsAndCompletesNothing) {
  Settings("LimitExe=0\r\nLimitExe_time=100\r\nLimitComplete=0\r\nLimitComplete_time=100\r\n");
  Start();
  TypePaced("gamma");
  Pause();
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(Shown(), "gamma");
  EXPECT_FALSE(Ran(gamma) || Ran(gammb) || Ran(delta));
  Type("{Esc}");  // the list when it shows, else the text
  if (!BoxText().empty()) Type("{Esc}");
  ASSERT_EQ(BoxText(), "");
  ASSERT_TRUE(IsWindowVisible(window));
  PastePick();
  TypePaced("b");
  Pause();
  EXPECT_EQ(Shown(), pick + "\\b[eta\\]");
}

}  // namespace

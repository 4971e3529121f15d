/*
 * Tests for the icon picture control, each run on a visible topmost STATIC popup that hosts it.
 * RecordingImage subclasses the control: it copies each icon job's path, index and size before
 * passing the job on, and counts contents drags instead of running them. SetUp builds the picture
 * on a fresh host with a green background, so the centre pixel tells the drawn icon from the
 * background. TearDown releases the picture, then destroys the host, then frees the icon caches,
 * so no test sees icons cached by an earlier one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/StringList.h"
#include "launcher/icons/Icon_Cache.h"
#include "launcher/icons/IconJob.h"
#include "launcher/icons/IconPicture.h"
#include "launcher/platform/Work_Thread.h"
#include "tests/support/TestWindow.h"

namespace {

// Cuts the module path at its last backslash, giving the test program's folder with no trailing
// backslash; the fixture looks for icon_probe.exe there.
std::string ProgramDir() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s = path;
  return s.substr(0, s.find_last_of('\\'));
}

struct Posted {
  std::string path;
  int index, size;
};

// Records every job it hands on, and every contents drag it would run.
class RecordingImage : public TQVIconImage {
 public:
  using TQVIconImage::TQVIconImage;
  std::vector<Posted> posted;
  int drags = 0;
  HBITMAP dragImage = nullptr;

 protected:
  // The job is recorded before it is moved into the base call, because the unique_ptr is empty
  // after the move.
  void PostIconWork(std::unique_ptr<TIconThreadWork> work) override {
    posted.push_back({work->Path, work->IconIndex, work->Size});
    TQVIconImage::PostIconWork(std::move(work));
  }
  // Counts the call and never calls the base drag.
  void RunContentsDrag() override { ++drags; }
};

class IconImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "icon host", WS_POPUP | WS_VISIBLE | SS_NOTIFY, 300, 700, 200, 60,
                            nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(host_, nullptr);
    image_ = std::make_unique<RecordingImage>(host_, 4, 4);
    // Green is neither probe icon's colour, so a green centre pixel means nothing was drawn.
    image_->Color = RGB(0, 255, 0);
  }
  void TearDown() override {
    image_.reset();
    DestroyWindow(host_);
    FreeIconCaches();
  }

  // Selects the picture's bitmap into a memory DC and reads the pixel at side/2, which is (16,16)
  // when large and (8,8) when small. The old object is selected back before DeleteDC.
  COLORREF CentrePixel() {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, image_->Picture());
    int side = image_->Small() ? 16 : 32;
    COLORREF c = GetPixel(dc, side / 2, side / 2);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
  }
  SIZE WindowSize() {
    RECT r;
    GetWindowRect(image_->Handle(), &r);
    return {r.right - r.left, r.bottom - r.top};
  }

  HWND host_ = nullptr;
  std::unique_ptr<RecordingImage> image_;
  // A program with two icons of its own: the first red, the second blue.
  const std::string probe_ = ProgramDir() + "\\icon_probe.exe";
};

// Before any request the picture is 32×32 and hidden, and it does not use the thread, although its
// work thread's own flag starts as true.
TEST_F(IconImageTest, StartsLargeHiddenAndUnthreaded) {
  EXPECT_FALSE(image_->Small());
  EXPECT_EQ(WindowSize().cx, 32);
  EXPECT_EQ(WindowSize().cy, 32);
  EXPECT_FALSE(IsWindowVisible(image_->Handle()));
  EXPECT_FALSE(image_->UseThread());
  EXPECT_TRUE(image_->WorkThread().UseThread());
}

// All three requests come within the 200 ms delay, so nothing is posted at once. The extra 300 ms
// of pumping outlasts the delay, proving that only the last request (the probe, index 1, size 32)
// was ever posted, and that showing it made the window visible.
TEST_F(IconImageTest, ThreeRequestsWithinTheDelayLoadOnlyTheLast) {
  image_->SetUseThread(false);
  image_->DelayTime = 200;
  image_->SetIcon(ProgramDir() + "\\one.txt", 0);
  image_->SetIcon(ProgramDir() + "\\two.txt", 0);
  image_->SetIcon(probe_, 1);
  EXPECT_TRUE(image_->posted.empty());
  ASSERT_TRUE(PumpUntil([&] { return !image_->posted.empty(); }, 10000));
  PumpFor(300);
  ASSERT_EQ(image_->posted.size(), 1u);
  EXPECT_EQ(image_->posted[0].path, probe_);
  EXPECT_EQ(image_->posted[0].size, 32);
  EXPECT_TRUE(IsWindowVisible(image_->Handle()));
}

// A request equal to the pair shown is dropped, but the loaded pair is not stored, so the same
// probe request posts a job twice.
TEST_F(IconImageTest, RequestEqualToTheShownPairDoesNothing) {
  image_->SetUseThread(false);
  image_->SetIcon("", 0);  // the pair the picture starts with
  EXPECT_TRUE(image_->posted.empty());
  image_->SetIcon(probe_, 1);
  image_->SetIcon(probe_, 1);  // nothing records a loaded pair: it loads again
  EXPECT_EQ(image_->posted.size(), 2u);
}

// Without the thread the icon is drawn inside SetIcon, so the pixel can be read straight after
// each call.
TEST_F(IconImageTest, DrawsTheIconOverTheBackground) {
  image_->SetUseThread(false);
  image_->SetIcon(probe_, 0);
  EXPECT_EQ(CentrePixel(), RGB(255, 0, 0));
  image_->SetIcon(probe_, 1);
  EXPECT_EQ(CentrePixel(), RGB(0, 0, 255));
}

// With the worker the pixel only turns red after messages are pumped, so the test polls for up to
// 10 s.
TEST_F(IconImageTest, WorkerLoadsAndDrawsOnTheUserInterfaceThread) {
  image_->SetUseThread(true);
  image_->SetIcon(probe_, 0);
  EXPECT_TRUE(PumpUntil([&] { return CentrePixel() == RGB(255, 0, 0); }, 10000));
}

// SetSmall(true) resizes the window to 16×16 and reloads the shown pair at size 16. A second
// identical call posts nothing.
TEST_F(IconImageTest, SmallResizesAndReloadsAsSixteenPixels) {
  image_->SetUseThread(false);
  image_->SetIcon(probe_, 0);
  ASSERT_EQ(image_->posted.size(), 1u);
  image_->SetSmall(true);
  EXPECT_EQ(WindowSize().cx, 16);
  EXPECT_EQ(WindowSize().cy, 16);
  ASSERT_EQ(image_->posted.size(), 2u);
  EXPECT_EQ(image_->posted[1].path, probe_);
  EXPECT_EQ(image_->posted[1].size, 16);
  EXPECT_EQ(CentrePixel(), RGB(255, 0, 0));
  image_->SetSmall(true);  // no change, no reload
  EXPECT_EQ(image_->posted.size(), 2u);
}

// PriorityLevel keeps 0–5 as they are and maps every other value tried (6, -1, 100) to 2.
// ThreadPriority() returns the raw value given, while the work thread gets the mapped level.
TEST_F(IconImageTest, ThreadPriorityOutsideTheLevelsBecomesLower) {
  struct Case {
    int value, level;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 2}, {-1, 2}, {100, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(TQVIconImage::PriorityLevel(c.value), c.level) << c.value;
    image_->SetThreadPriority(c.value);
    EXPECT_EQ(image_->ThreadPriority(), c.value);
    EXPECT_EQ(image_->WorkThread().Priority(), static_cast<TThreadPriority>(c.level)) << c.value;
  }
}

// The drag goes from (5,5) to (100,20), which is beyond the 32-pixel picture. With an empty drop
// list, the drag reports the host window through OnTargetMove and runs no contents drag. Once the
// list has an entry, the same drag runs a contents drag instead, reports no window, and leaves
// neither picking nor the target cursor on.
TEST_F(IconImageTest, DragWithoutContentsPicksAWindowWithContentsDragsThem) {
  std::vector<HWND> picked;
  image_->OnTargetMove = [&](int, int, HWND h, const std::string&, const std::string&) { picked.push_back(h); };
  ShowWindow(image_->Handle(), SW_SHOW);
  auto drag = [&] {
    SendMessageA(image_->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageA(image_->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 20));
    SendMessageA(image_->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(100, 20));
  };
  drag();
  EXPECT_EQ(image_->drags, 0);
  ASSERT_EQ(picked.size(), 1u);
  EXPECT_EQ(picked[0], host_);

  image_->DropContents().Add("C:\\");
  drag();
  EXPECT_EQ(image_->drags, 1);
  EXPECT_EQ(picked.size(), 1u);
  EXPECT_FALSE(image_->Picking());
  EXPECT_FALSE(image_->TargetCursorShown());
}

}  // namespace

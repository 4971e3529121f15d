/*
 * Tests the launcher's drag source in three ways. First, the source's answers to the drag loop's
 * questions are checked against a table of key states. Second, a subclass that overrides RunDrag
 * captures the effects, image and data blocks a two-file drag would carry, without entering the
 * loop. Third, one real drag runs over a popup of the test's own that holds a TMultiDropTarget. In
 * every case the paths added through Contents() must come out as a CF_HDROP file list and as text
 * with CRLF after each path.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/FileIO.h"
#include "launcher/dragdrop/Data_Handler.h"
#include "launcher/dragdrop/Drop_Source.h"
#include "launcher/dragdrop/Drop_Target.h"
#include "launcher/dragdrop/File_Data_Handler.h"
#include "launcher/dragdrop/DragOutData.h"
#include "launcher/dragdrop/DragOut.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWindow.h"

namespace {

// The caller owns the returned source and ends it with Release, not delete.
TDropSource* NewSource() { return new TDropSource; }

TEST(DropSourceTest, QueryContinueDragFollowsTheButtonsAndEscape) {
  // The rows show that escape cancels only while the left or right button is held. With neither
  // held the answer is drop even when escape is down, and Ctrl alone or the middle button alone
  // counts as released.
  struct Case {
    const char* name;
    BOOL escape;
    DWORD keys;
    HRESULT expected;
  } cases[] = {
      {"left held", FALSE, MK_LBUTTON, S_OK},
      {"left held, escape", TRUE, MK_LBUTTON, DRAGDROP_S_CANCEL},
      {"right held", FALSE, MK_RBUTTON, S_OK},
      {"right held, escape", TRUE, MK_RBUTTON, DRAGDROP_S_CANCEL},
      {"both held with shift", FALSE, MK_LBUTTON | MK_RBUTTON | MK_SHIFT, S_OK},
      {"released", FALSE, 0, DRAGDROP_S_DROP},
      {"released, escape", TRUE, 0, DRAGDROP_S_DROP},
      {"only ctrl", FALSE, MK_CONTROL, DRAGDROP_S_DROP},
      {"only the middle button", FALSE, MK_MBUTTON, DRAGDROP_S_DROP},
  };
  TDropSource* source = NewSource();
  for (const Case& c : cases) EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.expected) << c.name;
  // Whatever effect is tried, the source asks for the default cursors.
  for (DWORD effect : {DROPEFFECT_NONE, DROPEFFECT_COPY, DROPEFFECT_LINK})
    EXPECT_EQ(source->GiveFeedback(effect), DRAGDROP_S_USEDEFAULTCURSORS);
  // By default a drag offers copy, move and link together.
  EXPECT_EQ(source->AllowedEffects, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK));
  source->Release();
}

// Records what the drag would carry instead of running the platform's loop.
class RecordingMultiSource : public TMultiDropSource {
 public:
  DWORD effects = 0;
  HBITMAP image = nullptr;
  std::vector<std::string> files;
  std::string text;
  int runs = 0;

 protected:
  // Stands in for the platform loop. It reads back the CF_HDROP block the data object holds and
  // parses it into names, then takes the CF_TEXT block without an expectation on the result.
  void RunDrag(TDropSource& source, TMultiDataObject& data) override {
    ++runs;
    effects = source.AllowedEffects;
    image = source.DragImage;
    std::string block;
    EXPECT_TRUE(ui::GetGlobalData(&data, CF_HDROP, block));
    TStringList names;
    EXPECT_TRUE(TFileDataHandler::NamesFromBlock(block, names));
    files = names.Items();
    ui::GetGlobalData(&data, CF_TEXT, text);
  }
};

TEST(DropSourceTest, ContentsBecomeTheDraggedFilesAndText) {
  TempDir dir;
  WriteTextFile(dir / "a.txt", "a");
  WriteTextFile(dir / "b.txt", "b");
  RecordingMultiSource source;
  source.Contents().Add(dir / "a.txt");
  source.Contents().Add(dir / "b.txt");
  // CRLF follows every path, the last included, so two paths give "a\r\nb\r\n".
  EXPECT_EQ(source.ContentsText(), (dir / "a.txt") + "\r\n" + (dir / "b.txt") + "\r\n");
  source.Execute();
  EXPECT_EQ(source.runs, 1);
  EXPECT_EQ(source.effects, static_cast<DWORD>(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK));
  // No DragImage was set, so the drag carries none.
  EXPECT_EQ(source.image, nullptr);
  EXPECT_EQ(source.files, (std::vector<std::string>{dir / "a.txt", dir / "b.txt"}));
  // The CF_TEXT block keeps its terminating NUL, so it is one byte longer than ContentsText.
  EXPECT_EQ(source.text, source.ContentsText() + std::string(1, '\0'));
}

// One real drag in this process: the pointer rests over a window of ours with
// the launcher's drop target and no button is held, so the platform's loop
// drops at once onto it, without a drag image (none was given).
TEST(DropSourceTest, RealDragDropsBothPathsOnATargetUnderThePointer) {
  TempDir dir;
  WriteTextFile(dir / "a.txt", "a");
  WriteTextFile(dir / "b.txt", "b");
  // The popup spans 600..800 by 600..700, so the cursor put at 700,650 is at its centre. Topmost
  // keeps other windows from covering that point.
  HWND host = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "drag sink", WS_POPUP | WS_VISIBLE | SS_NOTIFY, 600, 600, 200,
                              100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(host, nullptr);
  PumpFor(50);
  std::vector<std::string> dropped;
  {
    TMultiDropTarget target(host);
    target.OnDropFiles = [&](TMultiDropTarget*, const std::string& text) { dropped.push_back(text); };
    SetCursorPos(700, 650);
    TMultiDropSource source;
    source.Contents().Add(dir / "a.txt");
    source.Contents().Add(dir / "b.txt");
    source.Execute();
  }
  DestroyWindow(host);
  ASSERT_EQ(dropped.size(), 1u);
  // The target reports the same CRLF-terminated list that ContentsText gives.
  EXPECT_EQ(dropped[0], (dir / "a.txt") + "\r\n" + (dir / "b.txt") + "\r\n");
}

}  // namespace

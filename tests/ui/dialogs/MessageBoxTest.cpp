/*
 * Checks the message box wrapper both ways: the real box, found and answered from a second thread
 * while the main thread waits in ShowMessageBox, and the fixture's handler, which records each
 * request and returns a set answer. A third test checks which common controls module the process
 * loaded.
 */
#include "ui/dialogs/MessageBox.h"


#include <thread>

#include "tests/ui/UiFixture.h"

namespace {

using MessageBoxTest = UiTest;

TEST_F(MessageBoxTest, RealBoxShowsShiftJisTextsAndAnswers) {
  ui::SetMessageBoxHandler(nullptr);
  const char* caption = "キーワードの実行";
  std::string seenText, seenCaption;
  // ShowMessageBox blocks until it is answered, so a second thread polls for the box, up to 500
  // tries 20 ms apart.
  std::thread closer([&] {
    for (int i = 0; i < 500; ++i) {
      HWND box = FindWindowA("#32770", caption);
      if (box) {
        char buf[256] = {};
        GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
        seenText = buf;
        GetWindowTextA(box, buf, sizeof buf);
        seenCaption = buf;
        // A WM_COMMAND with IDNO ends the box with that answer.
        PostMessageA(box, WM_COMMAND, IDNO, 0);
        return;
      }
      Sleep(20);
    }
  });
  int answer = ui::ShowMessageBox(app->Handle(), "ファイルが見つかりません\r\n表示しますか?", caption, MB_YESNO | MB_ICONWARNING);
  closer.join();
  EXPECT_EQ(answer, IDNO);
  EXPECT_EQ(seenCaption, caption);
  EXPECT_EQ(seenText, "ファイルが見つかりません\r\n表示しますか?");
}

TEST_F(MessageBoxTest, ReplacedHandlerGetsTheRequest) {
  // answer and boxes belong to the UiTest fixture, whose handler returns answer and records each
  // request.
  answer = IDYES;
  EXPECT_EQ(ui::ShowMessageBox(nullptr, "設定を変更しますか?", "quorvane", MB_YESNO), IDYES);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "設定を変更しますか?");
  EXPECT_EQ(boxes[0].Caption, "quorvane");
  EXPECT_EQ(boxes[0].Flags, UINT(MB_YESNO));
}

// Wine's version 6 reports 5.81 from DllGetVersion; what tells it apart is the
// side-by-side copy that the manifest selects.
TEST_F(MessageBoxTest, ManifestBringsCommonControls6) {
  HMODULE comctl = LoadLibraryA("comctl32.dll");
  ASSERT_NE(comctl, nullptr);
  char path[MAX_PATH] = {};
  GetModuleFileNameA(comctl, path, MAX_PATH);
  std::string p = path;
  // Lowercased so the search ignores the case of the module path.
  for (char& c : p) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(p.find("microsoft.windows.common-controls_6595b64144ccf1df_6."), std::string::npos) << path;
}

}  // namespace

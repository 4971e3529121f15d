// Esc in a box whose completion list is open, in both real programs: it
// closes the list and nothing else; the window stays with the text, and the
// next Esc does what Esc does there.
#include "tests/editor/journeys/EditorDataSafetyFixture.h"

#include "core/text/Sjis.h"

namespace {

using CompletionListEsc = EditorDataSafety;

// The completion list a process shows, or null.
HWND ShownList(HANDLE process) { return realinput::ShownWindow(GetProcessId(process), "ListBox"); }

// The box that has the focus in w's thread, and its text.
HWND FocusedBox(HWND w) {
  GUITHREADINFO gui = {};
  gui.cbSize = sizeof gui;
  char cls[32] = {};
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &gui) || !gui.hwndFocus ||
      !GetClassNameA(gui.hwndFocus, cls, sizeof cls) || lstrcmpiA(cls, "Edit") != 0)
    return nullptr;
  return gui.hwndFocus;
}
std::string TextOf(HWND box) {
  char buffer[512] = {};
  SendMessageA(box, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

TEST_F(CompletionListEsc, InTheSettingsPathBoxEscClosesTheListAndTheNextEscTheWindow) {
  WriteTextFile(user + "\\RunCommand.ini", "UseFiler=1\r\n");
  HANDLE settings = nullptr;
  HWND window = StartSettings("/setting /SelectedNode=実行/ファイラー", settings);
  ASSERT_TRUE(window) << Describe(GetForegroundWindow());
  // ファイラーのパス(&N), pressed again when Wine lost it under load.
  ASSERT_TRUE(KeysUntil(window, {VK_MENU, 'N'}, [window] { return FocusedBox(window) != nullptr; }));
  HWND box = FocusedBox(window);
  const std::string typed = "C:\\windows\\sy";
  realinput::TypeHeld(typed, [window] { Settle(window); });
  ASSERT_TRUE(sjis::StartsWithIgnoreCase(TextOf(box), typed)) << TextOf(box);
  ASSERT_TRUE(WaitFor([&] { return ShownList(settings) != nullptr; }, 5000)) << "the list opens";
  const std::string shown = TextOf(box);

  Keys(window, {VK_ESCAPE});
  EXPECT_TRUE(WaitFor([&] { return !ShownList(settings); }, 5000)) << "Esc closes the list";
  Settle(window);
  ASSERT_FALSE(Ended(settings, 500)) << "Esc closed the window";
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(TextOf(box), shown);
  EXPECT_EQ(FocusedBox(window), box);

  Keys(window, {VK_ESCAPE});
  EXPECT_TRUE(Ended(settings)) << "the second Esc closes the window";
  EXPECT_EQ(Read(user + "\\RunCommand.ini").find("FilerName"), std::string::npos)
      << "closed as キャンセル: " << Read(user + "\\RunCommand.ini");
}

// The launcher's box: the list, then the text, then the window.
TEST_F(CompletionListEsc, InTheLaunchersBoxEscClosesTheListThenClearsTheTextThenHides) {
  WriteTextFile(Items(), "gamma\tType=0\r\ngammb\tType=0\r\n");
  Start();
  Type("gam");
  HWND list = ShownList(process);
  ASSERT_TRUE(list) << "the list opens";
  const std::string shown = BoxText();
  ASSERT_EQ(shown, "gamma");
  Type("{Esc}");
  EXPECT_FALSE(IsWindowVisible(list)) << "Esc closes the list";
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(BoxText(), shown);
  Type("{Esc}");
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(BoxText(), "");
  Type("{Esc}");
  ExpectHidden();
}

}  // namespace

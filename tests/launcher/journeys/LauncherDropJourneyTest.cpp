// The real quorvane.exe met on paths a person takes less often: files
// dragged from another program onto the box while it shows a keyword, and the
// tray icon's tip, each read from outside as the person gets or sees it.
#include "tests/launcher/LauncherJourneyFixture.h"

#include <ole2.h>

#include <thread>

#include "core/system/OSUtils.h"
#include "tests/support/DataSource.h"

namespace {

// Drops when the left button is up: the drag ends where the person lets go.
class ButtonDropSource final : public core::TComObject<IDropSource> {
 public:
  STDMETHODIMP QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  STDMETHODIMP GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  ~ButtonDropSource() override = default;
};

void LeftButton(bool down) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  SendInput(1, &in, sizeof in);
}

class LauncherDropJourney : public LauncherJourney {
 protected:
  void SetUp() override {
    LauncherJourney::SetUp();
    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
  }
  void TearDown() override {
    LauncherJourney::TearDown();
    OleUninitialize();
  }
  // Drags the files as another program's window does: the button goes down
  // on that window, which starts the platform's drag loop; the pointer then
  // travels onto the point of the launcher and the button is let go there.
  HRESULT DragFilesOnto(POINT end, const std::vector<std::string>& files) {
    RECT box = {};
    GetWindowRect(edit, &box);
    const POINT start = {box.left + 20, box.bottom + 140};
    WNDCLASSA wc = {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
    wc.lpszClassName = "QvTestFileList";
    RegisterClassA(&wc);  // again for a later drag: that fails harmlessly
    HWND from = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, "QvTestFileList", "files", WS_POPUP | WS_VISIBLE | WS_BORDER,
                                start.x - 30, start.y - 30, 60, 60, nullptr, nullptr, nullptr, nullptr);
    if (!from) return E_FAIL;
    realinput::PointerTo(start);
    Sleep(200);
    LeftButton(true);
    // The drag starts when the window has the button's press, as a list of
    // files starts one.
    MSG msg = {};
    bool pressed = false;
    for (int waited = 0; !pressed && waited < 5000; waited += 10) {
      while (!pressed && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        pressed = msg.message == WM_LBUTTONDOWN && msg.hwnd == from;
        DispatchMessageA(&msg);
      }
      if (!pressed) Sleep(10);
    }
    std::thread hand([&] {
      Sleep(300);
      for (int step = 1; step <= 8; ++step) {
        realinput::PointerTo({start.x + (end.x - start.x) * step / 8, start.y + (end.y - start.y) * step / 8});
        Sleep(60);
      }
      Sleep(300);
      LeftButton(false);
    });
    HRESULT result = E_FAIL;
    if (pressed) {
      DataSource source;
      source.Files(files);
      auto* dropSource = new ButtonDropSource;
      DWORD effect = 0;
      result = DoDragDrop(source.get(), dropSource, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect);
      dropSource->Release();
    }
    hand.join();
    DestroyWindow(from);
    return result;
  }
};

// The box shows a keyword; files dropped on the launcher are its parameters,
// one parameter a file (quoted where the name has a blank), with no line
// breaks: at once when dropped on the window, after Enter when dropped into
// the box.
TEST_F(LauncherDropJourney, FilesDroppedOnAKeywordAreItsParameters) {
  const std::string args = SavedRecorder("rectool");
  Settings("");
  fileio::ForceDirectories(dir / "dd");
  const std::string alpha = dir / "dd\\alpha.txt", beta = dir / "dd\\beta gamma.txt";
  for (const std::string& f : {alpha, beta}) WriteTextFile(f, "x");
  Start();
  const std::string both = alpha + " \"" + beta + "\"";
  const struct {
    const char* name;
    bool intoBox;
    std::vector<std::string> files;
    std::string args;
  } drops[] = {
      {"one file on the comment line", false, {alpha}, alpha},
      {"two files on the comment line, the second with a blank", false, {alpha, beta}, both},
      {"two files into the box", true, {alpha, beta}, both},
  };
  for (const auto& d : drops) {
    SCOPED_TRACE(d.name);
    CallUp();
    Type("rectool");
    ASSERT_EQ(BoxText(), "rectool");
    RECT box = {}, frame = {};
    GetWindowRect(edit, &box);
    GetWindowRect(window, &frame);
    POINT client = {0, 0};
    ClientToScreen(window, &client);
    ASSERT_GT(box.top, client.y) << "the comment line lies above the box";
    const POINT at = d.intoBox ? POINT{(box.left + box.right) / 2, (box.top + box.bottom) / 2}
                               : POINT{(box.left + box.right) / 2, (client.y + box.top) / 2};
    ASSERT_EQ(DragFilesOnto(at, d.files), DRAGDROP_S_DROP);
    if (d.intoBox) {
      Idle();
      EXPECT_EQ(BoxText(), "rectool " + d.args);
      Type("{Enter}");
    }
    EXPECT_EQ(ArgsOf(args), d.args);
    fileio::DeleteFileAt(args);
    ExpectHidden();  // HideWhenRun
    ASSERT_TRUE(Alive());
  }
}

// The notification area that shows the launcher's tray icon (a window of the
// shell's process), or null.
HWND TrayIconWindow() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND top, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<HWND*>(p);
        char cls[64] = {};
        GetClassNameA(top, cls, sizeof cls);
        // Wine draws its own tray when the display has none.
        if (lstrcmpiA(cls, "__winex11_standalone_tray") == 0 && IsWindowVisible(top)) *f = top;
        return *f == nullptr;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The top-level windows and their children, for a failure's message.
std::string TopWindows() {
  std::string text;
  EnumWindows(
      [](HWND top, LPARAM p) -> BOOL {
        auto* t = reinterpret_cast<std::string*>(p);
        char cls[64] = {};
        GetClassNameA(top, cls, sizeof cls);
        DWORD pid = 0;
        GetWindowThreadProcessId(top, &pid);
        RECT r = {};
        GetWindowRect(top, &r);
        *t += std::string(cls) + " pid " + std::to_string(pid) + (IsWindowVisible(top) ? " shown " : " hidden ") +
              std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
              std::to_string(r.bottom) + "\n";
        for (HWND c = FindWindowExA(top, nullptr, nullptr, nullptr); c; c = FindWindowExA(top, c, nullptr, nullptr)) {
          GetClassNameA(c, cls, sizeof cls);
          *t += std::string("  ") + cls + (IsWindowVisible(c) ? " shown\n" : " hidden\n");
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

// The tip of the tray icon, as a person reads it with the pointer on the icon:
// its first line names the program and its version.
TEST_F(LauncherJourney, TheTrayTipNamesTheProgramAndItsVersion) {
  EXPECT_EQ(GetVersionInfoString(QV_LAUNCHER_EXE, "OriginalFilename"), "quorvane.exe");
  Settings("UseTaskTray=1\r\n");
  Start();
  HWND icon = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (icon = TrayIconWindow()) != nullptr; }, 10000))
      << "no tray icon shown among\n" << TopWindows();
  DWORD shell = 0;
  GetWindowThreadProcessId(icon, &shell);
  // The first icon of the tray, which is the launcher's on a desktop of the
  // test's own.
  const int side = GetSystemMetrics(SM_CXSMICON);
  POINT middle = {side / 2 + 2, side / 2 + 2};
  ClientToScreen(icon, &middle);
  realinput::PointerTo({middle.x - 2, middle.y});
  Sleep(200);
  realinput::PointerTo(middle);
  HWND tip = nullptr;
  std::string text;
  EXPECT_TRUE(WaitFor([&] {
    tip = realinput::ShownWindow(shell, "tooltips_class32");
    text = tip ? realinput::ToolTipText(tip) : "";
    return !text.empty();
  }, 10000)) << "no tip shown";
  EXPECT_EQ(text.substr(0, text.find("\r\n")), "quorvane.exe ver1.0a") << text;
  realinput::PointerTo({GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1});
}

}  // namespace

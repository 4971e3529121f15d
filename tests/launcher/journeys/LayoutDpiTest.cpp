// Both programs' windows at the screen's DPI (tests/support/dpi-layout.sh runs
// this program on desktops of 120, 144 and 192 DPI; ctest runs it at 96): the
// launcher's icon picture is as large as the shell's icons drawn in it, and
// in every window checked no two controls overlap and none is cut by its
// parent. Read from outside the programs, as a person sees them.
#include "tests/launcher/LauncherJourneyFixture.h"

#include <commctrl.h>
#include <shellapi.h>

#include <sstream>

namespace {

std::string Name(HWND w) {
  char cls[64] = {}, text[64] = {};
  GetClassNameA(w, cls, sizeof cls);
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 2000, nullptr);
  return std::string(cls) + " '" + text + "'";
}

std::string Rect(const RECT& r) {
  std::ostringstream s;
  s << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
  return s.str();
}

bool IsGroupBox(HWND w) {
  char cls[32] = {};
  GetClassNameA(w, cls, sizeof cls);
  return lstrcmpiA(cls, "Button") == 0 && (GetWindowLongA(w, GWL_STYLE) & 0x0F) == BS_GROUPBOX;
}

// An up-down control and the box it belongs to: the arrows sit on the box's
// border, as the platform places them, and are one control to a person.
bool Buddies(HWND a, HWND b) {
  auto buddy = [](HWND w) {
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    return lstrcmpiA(cls, UPDOWN_CLASSA) == 0 ? reinterpret_cast<HWND>(SendMessageA(w, UDM_GETBUDDY, 0, 0)) : nullptr;
  };
  return buddy(a) == b || buddy(b) == a;
}

// What a person would see cut or covered in a window: a shown control that
// reaches out of its parent's client area, or two shown controls of one parent
// that overlap (a group box frames the controls laid over it).
std::vector<std::string> LayoutFaults(HWND top) {
  std::vector<HWND> shown;
  EnumChildWindows(
      top,
      [](HWND w, LPARAM p) -> BOOL {
        if (IsWindowVisible(w)) reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&shown));
  std::vector<std::string> faults;
  for (HWND w : shown) {
    RECT r = {}, client = {};
    GetWindowRect(w, &r);
    // A control of no area (a list view's header before its first layout) shows nothing.
    if (IsRectEmpty(&r)) continue;
    HWND parent = GetParent(w);
    GetClientRect(parent, &client);
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&client), 2);
    RECT inside = {};
    IntersectRect(&inside, &r, &client);
    if (!EqualRect(&inside, &r)) faults.push_back("cut: " + Name(w) + " " + Rect(r) + " in " + Rect(client));
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      HWND a = shown[i], b = shown[j];
      if (GetParent(a) != GetParent(b) || IsGroupBox(a) || IsGroupBox(b) || Buddies(a, b)) continue;
      RECT ra = {}, rb = {}, both = {};
      GetWindowRect(a, &ra);
      GetWindowRect(b, &rb);
      if (IntersectRect(&both, &ra, &rb))
        faults.push_back("overlap: " + Name(a) + " " + Rect(ra) + " and " + Name(b) + " " + Rect(rb));
    }
  return faults;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

class LayoutAtDpi : public LauncherJourney {
 protected:
  void SetUp() override {
    LauncherJourney::SetUp();
    HDC screen = GetDC(nullptr);
    dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    std::printf("screen: %d DPI\n", dpi);
  }
  int dpi = 96;
};

// The icon picture shows the keyword's whole icon, at the size the shell's
// icons have at this DPI, left of the box and inside the window.
TEST_F(LayoutAtDpi, TheLaunchersIconPictureHoldsTheWholeIcon) {
  SavedRecorder("alphabet");
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "small" : "normal");
    Settings(std::string("showicon=1\r\nWindowLeft=100\r\nWindowTop=100\r\nWindowWidth=300\r\n") +
             (small ? "small=1\r\n" : ""));
    Start();
    Type("alp");
    HWND picture = FindWindowExA(window, nullptr, "TGetTargetExeFile", nullptr);
    ASSERT_TRUE(picture && IsWindowVisible(picture));
    SHFILEINFOA info = {};
    auto list = reinterpret_cast<HIMAGELIST>(SHGetFileInfoA(
        "x.exe", FILE_ATTRIBUTE_NORMAL, &info, sizeof info,
        SHGFI_SYSICONINDEX | SHGFI_USEFILEATTRIBUTES | (small ? SHGFI_SMALLICON : 0)));
    int iconW = 0, iconH = 0;
    ASSERT_TRUE(list && ImageList_GetIconSize(list, &iconW, &iconH));
    EXPECT_EQ(iconW, GetSystemMetrics(small ? SM_CXSMICON : SM_CXICON));
    RECT r = {};
    GetClientRect(picture, &r);
    EXPECT_EQ(r.right, iconW) << "the picture's width";
    EXPECT_EQ(r.bottom, iconH) << "the picture's height";
    EXPECT_EQ(LayoutFaults(window), std::vector<std::string>{}) << Joined(LayoutFaults(window));
    // The comment line lies above the box and right of the picture.
    RECT box = {}, pic = {};
    GetWindowRect(edit, &box);
    GetWindowRect(picture, &pic);
    EXPECT_GE(box.left, pic.right);
    // The popup of candidates opens beside the box, not over its text, with rows
    // as high as its text at this DPI (a 9-point line is 12 pixels at 96).
    Type("{BS}");
    HWND popup = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (popup = realinput::ShownWindow(GetProcessId(process), "ListBox")) != nullptr; }, 5000))
        << "no popup";
    RECT rows = {}, both = {}, text = box;
    GetWindowRect(popup, &rows);
    // Its border may join the box's, as a drop-down list's does.
    InflateRect(&text, -GetSystemMetrics(SM_CXEDGE), -GetSystemMetrics(SM_CYEDGE));
    EXPECT_FALSE(IntersectRect(&both, &rows, &text)) << "popup " << Rect(rows) << " over the box " << Rect(box);
    EXPECT_GE(SendMessageA(popup, LB_GETITEMHEIGHT, 0, 0), MulDiv(12, dpi, 96));
    Type("{Esc}");
    PostMessageA(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process, 20000), WAIT_OBJECT_0);
    process = nullptr;  // its handle is closed with the others
  }
}

// The editor's windows, each of their pages shown in turn with Ctrl+Tab.
class EditorLayoutAtDpi : public LayoutAtDpi {
 protected:
  void SetUp() override {
    LayoutAtDpi::SetUp();
    ASSERT_TRUE(CopyFileA(QV_EDITOR_EXE, (dir / "Files\\QVEditor.exe").c_str(), FALSE));
    WriteTextFile(user + "\\Items\\%.vane", "memo\tType=0\tCommand=C:\\\\windows\\\\notepad.exe\r\n");
    WriteTextFile(user + "\\Dialogs.ini", "ShowAdvanced=1\r\n");
    Settings("");
  }
  // The faults of every page: page() names the page shown, and Ctrl+Tab
  // goes on until the first page comes again.
  std::string FaultsOfEveryPage(HWND w, const std::function<LRESULT()>& page) {
    std::string faults;
    const LRESULT first = page();
    for (int n = 0; n < 60; ++n) {
      WaitUntilHandled(w);
      for (const std::string& f : LayoutFaults(w)) faults += "page " + std::to_string(n) + ": " + f + "\n";
      realinput::Chord({VK_CONTROL, VK_TAB});
      WaitUntilHandled(w);
      if (page() == first) {
        std::printf("%d pages checked\n", n + 1);
        return faults;
      }
    }
    return faults + "Ctrl+Tab never came back to the first page\n";
  }
};

TEST_F(EditorLayoutAtDpi, TheKeywordDialog) {
  ASSERT_TRUE(StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\" Action=Edit KeyWord=memo"));
  HWND dialog = FrontWindow("通常コマンド設定");
  ASSERT_TRUE(dialog);
  HWND tabs = FindWindowExA(dialog, nullptr, "SysTabControl32", nullptr);
  ASSERT_TRUE(tabs);
  const std::string faults = FaultsOfEveryPage(dialog, [&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0); });
  EXPECT_EQ(faults, "");
  // Its icon chooser.
  realinput::Chord({VK_CONTROL, 'I'});
  HWND chooser = FrontWindow("アイコンの変更");
  ASSERT_TRUE(chooser);
  WaitUntilHandled(chooser);
  EXPECT_EQ(Joined(LayoutFaults(chooser)), "");
}

// Windows with no pages, each as its start shows it.
TEST_F(EditorLayoutAtDpi, TheOtherWindows) {
  const struct {
    const char* args;
    const char* caption;
  } windows[] = {
      {"/version", "バージョン情報"},
      {"Action=New KeyWord=newword", "新規作成 - 種類を選択"},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(w.caption);
    HANDLE editor = StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\" " + w.args);
    ASSERT_TRUE(editor);
    HWND shown = FrontWindow(w.caption);
    ASSERT_TRUE(shown);
    WaitUntilHandled(shown);
    EXPECT_EQ(Joined(LayoutFaults(shown)), "");
    PostMessageA(shown, WM_CLOSE, 0, 0);
    EXPECT_EQ(WaitForSingleObject(editor, 10000), WAIT_OBJECT_0);
  }
}

TEST_F(EditorLayoutAtDpi, TheSettingsWindow) {
  ASSERT_TRUE(StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\" /setting"));
  HWND settings = FrontWindow("quorvaneの設定");
  ASSERT_TRUE(settings);
  HWND tree = FindWindowExA(settings, nullptr, "SysTreeView32", nullptr);
  for (HWND child = nullptr; !tree && (child = FindWindowExA(settings, child, nullptr, nullptr));)
    tree = FindWindowExA(child, nullptr, "SysTreeView32", nullptr);
  ASSERT_TRUE(tree);
  const std::string faults =
      FaultsOfEveryPage(settings, [&] { return SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0); });
  EXPECT_EQ(faults, "");
}

TEST_F(EditorLayoutAtDpi, TheKeywordManager) {
  ASSERT_TRUE(StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\""));
  HWND manager = FrontWindow("キーワードマネージャ");
  ASSERT_TRUE(manager);
  WaitUntilHandled(manager);
  EXPECT_EQ(Joined(LayoutFaults(manager)), "");
}

}  // namespace

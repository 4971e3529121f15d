// The editor's windows from the keyboard alone, as a person without a mouse
// uses them: Tab and Shift+Tab reach every control a person can use, in
// reading order; a group's access key goes into the group; a button that
// disables itself leaves the keys working. Everything is read from outside
// the process: the focus of its thread, the windows' classes, styles and
// places.
#include "tests/launcher/LauncherJourneyFixture.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

std::string ClassOf(HWND w) {
  char name[64] = {};
  GetClassNameA(w, name, sizeof name);
  return name;
}

std::string TextOf(HWND w) {
  char text[256] = {};
  SendMessageTimeoutA(w, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_BLOCK, 2000, nullptr);
  return text;
}

std::string Name(HWND w) { return w ? ClassOf(w) + " '" + TextOf(w) + "'" : "(none)"; }

HWND FocusOf(HWND w) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  return GetGUIThreadInfo(GetWindowThreadProcessId(w, nullptr), &info) ? info.hwndFocus : nullptr;
}

LONG StyleOf(HWND w) { return GetWindowLongA(w, GWL_STYLE); }

bool Usable(HWND w) {
  if (!IsWindowVisible(w)) return false;
  for (; w; w = GetParent(w)) {
    if (!IsWindowEnabled(w)) return false;
    if (!(StyleOf(w) & WS_CHILD)) break;
  }
  return true;
}

bool IsRadio(HWND w) {
  const LONG type = StyleOf(w) & BS_TYPEMASK;
  return ClassOf(w) == "Button" && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

// The controls of w a person works with, whatever their styles say: every
// shown, usable window but texts, frames, pages, spin arrows and group boxes;
// of a group of radio buttons the checked one (the arrows move in a group).
std::vector<HWND> WorkingControls(HWND w) {
  std::vector<HWND> all;
  EnumChildWindows(
      w,
      [](HWND c, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(c);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&all));
  static const std::set<std::string> passive = {"QvLabel", "QvPanel",  "QvFrame",          "QvTabSheet",
                                                "QvBevel", "Static",   "msctls_updown32",  "msctls_progress32",
                                                "QvImage", "tooltips_class32", "SysHeader32"};
  std::vector<HWND> found;
  std::map<HWND, std::vector<HWND>> radios;  // by their group
  for (HWND c : all) {
    if (!Usable(c) || passive.count(ClassOf(c))) continue;
    if (ClassOf(c) == "Button" && (StyleOf(c) & BS_TYPEMASK) == BS_GROUPBOX) continue;
    // Containers hold controls; only a page control's strip of tabs is one.
    if (ClassOf(c) != "SysTabControl32" && (GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) continue;
    // A combo box with a box to type in is worked in that box.
    if (ClassOf(c) == "ComboBox" && FindWindowExA(c, nullptr, "Edit", nullptr)) continue;
    if (ClassOf(c) == "SysTabControl32" && SendMessageA(c, TCM_GETITEMCOUNT, 0, 0) == 0) continue;
    if (IsRadio(c)) {
      radios[GetParent(c)].push_back(c);
      continue;
    }
    found.push_back(c);
  }
  for (auto& [group, buttons] : radios) {
    auto checked = std::find_if(buttons.begin(), buttons.end(),
                                [](HWND b) { return SendMessageA(b, BM_GETCHECK, 0, 0) == BST_CHECKED; });
    found.push_back(checked != buttons.end() ? *checked : buttons.front());
  }
  return found;
}

std::vector<HWND> Descendants(HWND w, const char* className) {
  std::vector<HWND> found;
  struct TFind {
    const char* cls;
    std::vector<HWND>* out;
  } find{className, &found};
  EnumChildWindows(
      w,
      [](HWND c, LPARAM p) -> BOOL {
        auto* f = reinterpret_cast<TFind*>(p);
        if (ClassOf(c) == f->cls) f->out->push_back(c);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&find));
  return found;
}

// The shown one of these windows with that text.
HWND WithText(const std::vector<HWND>& windows, const std::string& text) {
  for (HWND w : windows)
    if (IsWindowVisible(w) && TextOf(w) == text) return w;
  return nullptr;
}

RECT ScreenRect(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  return r;
}

std::string Names(const std::vector<HWND>& windows) {
  std::string text;
  for (HWND w : windows) text += "\n  " + Name(w);
  return text;
}

class KeyboardJourney : public LauncherJourney {
 protected:
  void SetUp() override {
    LauncherJourney::SetUp();
    ASSERT_TRUE(CopyFileA(QV_EDITOR_EXE, (dir / "Files\\QVEditor.exe").c_str(), FALSE));
    Settings("");
  }
  HANDLE StartEditor(const std::string& args) { return StartInJob("\"" + dir / "Files\\QVEditor.exe" + "\" " + args); }
  // The window of that caption, once it is in front and has handled its start.
  HWND Opened(const char* caption) {
    HWND w = FrontWindow(caption);
    if (w) WaitUntilHandled(w);
    return w;
  }
  HWND OpenSettings() { return StartEditor("/setting") ? Opened("quorvaneの設定") : nullptr; }
  static void Press(HWND w, std::vector<WORD> keys) {
    realinput::Chord(keys);
    WaitUntilHandled(w);
  }
  // The page the settings window shows.
  static std::string ShownPage(HWND settings) {
    for (HWND page : Descendants(settings, "QvTabSheet"))
      if (IsWindowVisible(page)) return TextOf(page);
    return "";
  }
  // Shows a page of the settings window as the keys do (Ctrl+Tab).
  static bool ShowPage(HWND settings, const std::string& page) {
    for (int i = 0; i < 40 && ShownPage(settings) != page; ++i) Press(settings, {VK_CONTROL, VK_TAB});
    return ShownPage(settings) == page;
  }

  // The controls the focus goes through with Tab (Shift+Tab when backward)
  // from where it is until it is back there, the start first; closed tells
  // whether it came back.
  static std::vector<HWND> TabCycle(HWND w, bool backward, bool& closed) {
    std::vector<HWND> cycle = {FocusOf(w)};
    closed = false;
    for (int i = 0; i < 80 && !closed; ++i) {
      Press(w, backward ? std::vector<WORD>{VK_SHIFT, VK_TAB} : std::vector<WORD>{VK_TAB});
      HWND now = FocusOf(w);
      closed = now == cycle.front();
      if (!closed) cycle.push_back(now);
    }
    return cycle;
  }

  // How a dialog is opened from the window in front: a button of it,
  // reached by Tab and pressed with the space bar, or else these keys.
  struct TOpening {
    const char* button;
    const char* caption;
    std::vector<std::vector<WORD>> keys = {};
    WORD close = VK_ESCAPE;  // the key that closes it
  };

  // Alt+K goes to the key list; the list is opened, its last entry shown and taken.
  static std::vector<std::vector<WORD>> ToTheLastOfTheKeyList() {
    std::vector<std::vector<WORD>> keys = {{VK_MENU, 'K'}, {VK_F4}};
    keys.insert(keys.end(), 30, {VK_NEXT});
    keys.push_back({VK_RETURN});
    return keys;
  }

  // Opens the dialog of each step from the one before (the first from
  // owner), walks each as below, then closes them all by their keys, the last first.
  static void ExpectDialogsWalked(HWND owner, const std::vector<TOpening>& steps) {
    std::vector<HWND> opened = {owner};
    for (const TOpening& step : steps) {
      SCOPED_TRACE(step.caption);
      HWND from = opened.back();
      if (step.button) {
        HWND b = WithText(Descendants(from, "Button"), step.button);
        ASSERT_TRUE(b) << step.button;
        for (int i = 0; i < 40 && FocusOf(from) != b; ++i) Press(from, {VK_TAB});
        ASSERT_EQ(FocusOf(from), b) << Name(FocusOf(from));
        realinput::Chord({VK_SPACE});
      }
      for (const auto& chord : step.keys) Press(from, chord);
      HWND dialog = FrontWindow(step.caption);
      ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
      WaitUntilHandled(dialog);
      opened.push_back(dialog);
      ExpectTabWalksEveryControl(dialog);
    }
    for (size_t i = opened.size() - 1; i > 0; --i) {
      HWND dialog = opened[i], back = opened[i - 1];
      SCOPED_TRACE(steps[i - 1].caption);
      Press(dialog, {steps[i - 1].close});
      EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); })) << "its key closes it";
      EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == back; })) << Describe(GetForegroundWindow());
      WaitUntilHandled(back);
    }
  }
  static void ExpectDialogOfButtonWalked(HWND owner, const char* button, const char* caption) {
    ExpectDialogsWalked(owner, {{button, caption}});
  }

  // Tab goes round every control of the window a person works with, and
  // nothing else, once each and in reading order; Shift+Tab the same way back.
  static void ExpectTabWalksEveryControl(HWND w) {
    // What the window enables at idle (its actions' updates) is done first.
    std::vector<HWND> was;
    for (int i = 0; i < 20 && WorkingControls(w) != was; ++i) {
      was = WorkingControls(w);
      Sleep(100);
      WaitUntilHandled(w);
    }
    bool closed = false;
    const std::vector<HWND> forward = TabCycle(w, false, closed);
    const std::string walk = Names(forward);
    ASSERT_TRUE(closed) << "Tab does not come round:" << walk;
    const std::vector<HWND> controls = WorkingControls(w);
    const std::set<HWND> reached(forward.begin(), forward.end()), working(controls.begin(), controls.end());
    EXPECT_EQ(reached.size(), forward.size()) << "a control twice:" << walk;
    for (HWND c : controls) EXPECT_TRUE(reached.count(c)) << Name(c) << " is never reached; Tab goes" << walk;
    for (HWND f : forward) EXPECT_TRUE(working.count(f)) << "Tab stops at " << Name(f) << walk;
    // Reading order, from the window's first control on: among the controls
    // of one container each next one is lower, or beside it further right.
    auto before = [](HWND x, HWND y) {
      const RECT a = ScreenRect(x), b = ScreenRect(y);
      const bool beside = a.top < b.bottom && b.top < a.bottom;
      return beside ? a.left < b.left : a.top < b.top;
    };
    size_t first = 0;
    for (size_t i = 0; i < forward.size(); ++i)
      if (GetParent(forward[i]) == w && (GetParent(forward[first]) != w || before(forward[i], forward[first])))
        first = i;
    std::vector<HWND> read(forward.begin() + static_cast<ptrdiff_t>(first), forward.end());
    read.insert(read.end(), forward.begin(), forward.begin() + static_cast<ptrdiff_t>(first));
    for (size_t i = 1; i < read.size(); ++i)
      if (GetParent(read[i - 1]) == GetParent(read[i]))
        EXPECT_TRUE(before(read[i - 1], read[i])) << Name(read[i]) << " comes after " << Name(read[i - 1]) << walk;
    const std::vector<HWND> backward = TabCycle(w, true, closed);
    std::vector<HWND> reversed = {forward.front()};
    reversed.insert(reversed.end(), forward.rbegin(), forward.rend() - 1);
    EXPECT_EQ(backward, reversed) << "Shift+Tab goes" << Names(backward) << "\nTab goes" << walk;
  }
};

TEST_F(KeyboardJourney, TabAndShiftTabWalkEveryControlOfEverySettingsPage) {
  HWND settings = OpenSettings();
  ASSERT_TRUE(settings) << Describe(GetForegroundWindow());
  const std::string first = ShownPage(settings);
  std::vector<std::string> pages;
  do {
    pages.push_back(ShownPage(settings));
    SCOPED_TRACE(pages.back());
    ExpectTabWalksEveryControl(settings);
    ASSERT_TRUE(IsWindowVisible(settings)) << "no key closed the window";
    Press(settings, {VK_CONTROL, VK_TAB});
  } while (ShownPage(settings) != first && pages.size() < 40);
  for (const char* page : {"基本", "入力", "呼び出しキー", "表示", "タイマー", "関連付けのないとき", "キー割り当て"})
    EXPECT_NE(std::find(pages.begin(), pages.end(), page), pages.end()) << page << " was not walked";
}

TEST_F(KeyboardJourney, TabAndShiftTabWalkEveryControlOfTheDialogs) {
  WriteTextFile(user + "\\Items\\%.vane",
                "memo\tType=0\tCommand=C:\\\\windows\\\\notepad.exe\r\ngrp\tType=5\r\nsys\tType=2\tCommand=設定\r\n");
  WriteTextFile(user + "\\Dialogs.ini", "ShowAdvanced=1\r\nSelectPriority=1\r\n");
  const struct {
    const char* args;
    const char* caption;
    int pages;  // walked one after another with Ctrl+Tab
    const char* through = nullptr;  // a dialog confirmed with Enter on the way
  } dialogs[] = {
      {"Action=New KeyWord=fresh", "新規作成 - 種類を選択", 1},
      {"Action=Edit KeyWord=memo", "通常コマンド設定", 3},
      {"Action=Edit KeyWord=grp", "グループ編集 ", 1},
      {"Action=Edit KeyWord=sys", "システムコマンド編集", 1},
      {"/version", "バージョン情報", 1},
      {"", "キーワードマネージャ", 1},
      // Several lines of files are registered at once.
      {"Action=New KeyWord=fresh Command=alpha\\nbeta", "まとめて登録", 1},
      // Asked where a new keyword goes once its dialog is confirmed.
      {"Action=New KeyWord=fresh Command=notepad.exe", "優先度の設定", 1, "通常コマンド設定"},
      // What a bulk registration shows once its files are registered.
      {"Action=New KeyWord=done/ Command=alpha\\nbeta", "登録完了", 1, "まとめて登録"},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.caption);
    ASSERT_TRUE(StartEditor(d.args));
    if (d.through) {
      HWND first = Opened(d.through);
      ASSERT_TRUE(first) << Describe(GetForegroundWindow());
      Press(first, {VK_RETURN});
    }
    HWND dialog = Opened(d.caption);
    ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
    for (int page = 0; page < d.pages; ++page) {
      SCOPED_TRACE(page);
      ExpectTabWalksEveryControl(dialog);
      Press(dialog, {VK_CONTROL, VK_TAB});
    }
    Press(dialog, {VK_ESCAPE});
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); })) << "Esc closes it";
    WaitFor([&] { return !FindWindowA("QvApplication", nullptr); }, 5000);
  }
}

TEST_F(KeyboardJourney, TabAndShiftTabWalkEveryControlOfTheDialogsThatButtonsOpen) {
  WriteTextFile(user + "\\Items\\%.vane", "memo\tType=0\tCommand=C:\\\\windows\\\\notepad.exe\r\n");
  WriteTextFile(user + "\\Dialogs.ini", "ShowAdvanced=1\r\n");
  HWND settings = OpenSettings();
  ASSERT_TRUE(settings) << Describe(GetForegroundWindow());
  const struct {
    const char* page;
    WORD first;  // a box to tick first, by its access key
    std::vector<TOpening> steps;  // each opened from the one before
  } fromSettings[] = {
      // The key list's last entry, taken from the open list, asks for a key
      // code; that dialog has no cancel button and is left by Enter.
      {"呼び出しキー", 0,
       {{"...", "ホットキーの設定"}, {nullptr, "キーコードの入力", ToTheLastOfTheKeyList(), VK_RETURN}}},
      // The button needs データファイルを…開く(&P).
      {"実行", 'P', {{"拡張子の編集(&E)...", "拡張子の設定"}, {"追加(&A)", "EditFileExtLine"}}},
      {"キー割り当て", 0, {{"追加(&D)", "ショートカットの設定"}}},
  };
  for (const auto& d : fromSettings) {
    ASSERT_TRUE(ShowPage(settings, d.page));
    if (d.first) Press(settings, {VK_MENU, d.first});
    ExpectDialogsWalked(settings, d.steps);
  }
  Press(settings, {VK_ESCAPE});
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(settings); }));

  ASSERT_TRUE(StartEditor("Action=Edit KeyWord=memo"));
  HWND command = Opened("通常コマンド設定");
  ASSERT_TRUE(command) << Describe(GetForegroundWindow());
  ExpectDialogOfButtonWalked(command, "アイコンの変更", "アイコンの変更");
  // The shell's folder browser is the platform's own: opened and closed by
  // keys, it leaves the focus where Tab goes on.
  Press(command, {VK_MENU, 'D'});
  DWORD pid = 0;
  GetWindowThreadProcessId(command, &pid);
  HWND browser = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (browser = realinput::ShownWindow(pid, "#32770")) != nullptr; }, 10000));
  WaitUntilHandled(browser);
  realinput::Chord({VK_ESCAPE});
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(browser) || !IsWindowVisible(browser); })) << "Esc closes the browser";
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == command; })) << Describe(GetForegroundWindow());
  WaitUntilHandled(command);
  HWND back = FocusOf(command);
  EXPECT_TRUE(back && IsChild(command, back)) << Name(back);
  Press(command, {VK_TAB});
  EXPECT_TRUE(FocusOf(command) != back && IsChild(command, FocusOf(command))) << Name(FocusOf(command));
  Press(command, {VK_MENU, 'H'});  // 高度な設定
  ExpectDialogOfButtonWalked(command, "...", "ホットキーの設定");
}

// The access key of a group's caption puts the focus on its checked button,
// from wherever it was; nothing is ticked on the way.
TEST_F(KeyboardJourney, AGroupsAccessKeyPutsTheFocusIntoTheGroup) {
  HWND settings = OpenSettings();
  ASSERT_TRUE(settings) << Describe(GetForegroundWindow());
  HWND tree = Descendants(settings, "SysTreeView32").at(0);
  const struct {
    const char* page;
    WORD key;
    const char* group;
  } groups[] = {
      {"基本", 'M', "動作モード(&M)"},
      {"候補リスト", 'C', "表示する候補(&C)"},
      {"関連付けのないとき", 'N', "ファイルが関連付けされていないとき(&N)"},
      {"表示", 'W', "ウィンドウの大きさ(&W)"},
      {"半透明化", 'T', "半透明(&T)"},
  };
  auto checks = [&] {
    std::vector<LRESULT> states;
    for (HWND b : Descendants(settings, "Button")) states.push_back(SendMessageA(b, BM_GETCHECK, 0, 0));
    return states;
  };
  for (const auto& g : groups) {
    SCOPED_TRACE(g.page);
    ASSERT_TRUE(ShowPage(settings, g.page));
    ASSERT_EQ(FocusOf(settings), tree);
    const std::vector<LRESULT> before = checks();
    Press(settings, {VK_MENU, g.key});
    HWND focus = FocusOf(settings);
    ASSERT_TRUE(focus) << "no focus";
    EXPECT_EQ(TextOf(GetParent(focus)), g.group) << Name(focus);
    EXPECT_TRUE(IsRadio(focus)) << Name(focus);
    EXPECT_EQ(SendMessageA(focus, BM_GETCHECK, 0, 0), BST_CHECKED) << Name(focus);
    EXPECT_EQ(checks(), before) << "a box or button changed on the way";
    // The next page takes the focus from the page that goes.
    Press(settings, {VK_CONTROL, VK_TAB});
    focus = FocusOf(settings);
    EXPECT_TRUE(focus && Usable(focus) && IsChild(settings, focus)) << Name(focus) << " on " << ShownPage(settings);
    // Back to the tree for the next page: Shift+Tab round to it.
    for (int i = 0; i < 40 && FocusOf(settings) != tree; ++i) Press(settings, {VK_SHIFT, VK_TAB});
  }
}

// A button that disables itself hands the focus on; the keys go on working.
TEST_F(KeyboardJourney, AButtonThatDisablesItselfHandsTheFocusToTheNextControl) {
  WriteTextFile(user + "\\Items\\%.vane", "a\tType=0\tCommand=a.exe\r\nb\tType=0\tCommand=b.exe\r\n");
  WriteTextFile(user + "\\ShortCut.txt", "a\t3\t65\t1\r\nb\t3\t66\t1\r\n");
  HWND settings = OpenSettings();
  ASSERT_TRUE(settings) << Describe(GetForegroundWindow());

  // キー割り当て: 削除(&X) on the last row; then Tab, and Esc as キャンセル.
  ASSERT_TRUE(ShowPage(settings, "キー割り当て"));
  HWND keys = WithText(Descendants(settings, "SysListView32"), "");
  for (int i = 0; i < 10 && FocusOf(settings) != keys; ++i) Press(settings, {VK_TAB});
  ASSERT_EQ(FocusOf(settings), keys) << Name(FocusOf(settings));
  ASSERT_EQ(SendMessageA(keys, LVM_GETITEMCOUNT, 0, 0), 2);
  Press(settings, {VK_END});
  HWND remove = WithText(Descendants(settings, "Button"), "削除(&X)");
  Press(settings, {VK_MENU, 'X'});
  ASSERT_EQ(SendMessageA(keys, LVM_GETITEMCOUNT, 0, 0), 1);
  ASSERT_FALSE(IsWindowEnabled(remove));
  HWND after = FocusOf(settings);
  EXPECT_TRUE(after && IsChild(settings, after) && IsWindowEnabled(after)) << Name(after);
  Press(settings, {VK_TAB});
  HWND next = FocusOf(settings);
  EXPECT_TRUE(next && next != after && IsChild(settings, next)) << "Tab works: " << Name(next);
  Press(settings, {VK_ESCAPE});
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(settings); })) << "Esc did nothing; the focus is on " << Name(next);
  EXPECT_EQ(Read(user + "\\ShortCut.txt"), "a\t3\t65\t1\r\nb\t3\t66\t1\r\n") << "キャンセル keeps nothing";
  ASSERT_TRUE(WaitFor([&] { return !FindWindowA(nullptr, "quorvaneの設定"); })) << "the editor ends";

  // カスタマイズ: the second row up to the first; ↑ then cannot be used.
  settings = OpenSettings();
  ASSERT_TRUE(settings) << Describe(GetForegroundWindow());
  ASSERT_TRUE(ShowPage(settings, "カスタマイズ"));
  Press(settings, {VK_MENU, 'D'});  // the list, by its label's access key
  HWND list = FocusOf(settings);
  Press(settings, {VK_HOME});
  Press(settings, {VK_DOWN});
  const std::vector<HWND> buttons = Descendants(settings, "Button");
  HWND up = WithText(buttons, "↑"), down = WithText(buttons, "↓");
  for (int i = 0; i < 10 && FocusOf(settings) != up; ++i) Press(settings, {VK_TAB});
  ASSERT_EQ(FocusOf(settings), up) << Name(FocusOf(settings)) << "; Alt+D went to " << Name(list);
  Press(settings, {VK_SPACE});
  ASSERT_FALSE(IsWindowEnabled(up)) << "the row is the first";
  EXPECT_EQ(FocusOf(settings), down) << Name(FocusOf(settings));
  Press(settings, {VK_SHIFT, VK_TAB});
  EXPECT_EQ(FocusOf(settings), list) << "Shift+Tab works: " << Name(FocusOf(settings));
  // Enter is the window's OK: the new order is saved.
  Press(settings, {VK_RETURN});
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(settings); })) << "Enter did nothing";
  EXPECT_TRUE(WaitFor([&] { return Read(user + "\\quorvane.ini").find("ListOrder=") != std::string::npos; }))
      << Read(user + "\\quorvane.ini");
}

}  // namespace

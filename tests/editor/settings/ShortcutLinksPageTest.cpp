// The settings window's shell shortcut page and the shared data folder, as
// real windows under Wine. The shell's special folders point into a temporary
// profile tree (the user and two other profiles, each with Startup, SendTo,
// Desktop and Programs), so no test touches the real user's folders; every
// link is read back from its .lnk file.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>

#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/system/Handles.h"
#include "core/hotkeys/HotKeyUtils.h"
#include "core/keywords/KeyWordX.h"
#include "core/system/OSUtils.h"
#include "core/files/ShellLink.h"
#include "core/text/Sjis.h"
#include "core/text/StringIni.h"
#include "core/text/StringList.h"
#include "editor/completing/FileNameComplete.h"
#include "editor/hotkeys/HotKeyBox.h"
#include "editor/shared/TreePaths.h"
#include "editor/settings/SettingsWindow.h"
#include "tests/core/RunSeams.h"
#include "tests/support/RealInput.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"
#include "tests/ui/ControlsFixture.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/controls/Label.h"

namespace {

// Profile name the SpecialFolderPath service answers for. Profiles() lists it first, and the
// delete-all test compares each profile against it to pick which expectation applies.
constexpr char kLogin[] = "qvtester";
// Two more profiles beside the login's under the same Profiles root. One name is multi-byte, so
// link writing and deletion also run over non-ASCII folder names.
const char* const kOthers[] = {"他のユーザー", "guest"};
// Hotkey words in the HOTKEYF layout: modifier flags in the high byte, virtual key in the low
// byte. Here 0x02 << 8 | 0x20 gives 0x0220.
constexpr WORD kCtrlSpace = (HOTKEYF_CONTROL << 8) | VK_SPACE;
// 0x04 << 8 | 0x51 gives 0x0451. The links of another installation carry it, and a moved
// installation must keep it.
constexpr WORD kAltQ = (HOTKEYF_ALT << 8) | 'Q';

// Whether the read succeeded is not checked, so callers judge by the text they get back.
std::string ReadFile(const std::string& file) {
  std::string text;
  fileio::ReadWholeFile(file, text);
  return text;
}

// Dialogs.ini as the dialog store reads and writes it (its values escaped).
std::string DialogValue(const std::string& file, const char* key) {
  // Going through TStringIni undoes the value escaping the same way the dialog store does.
  // "(none)" comes back for an absent key, so it cannot be mistaken for an empty value.
  TStringIni ini;
  ini.LoadFromFile(file);
  return ini.ReadString(key, "(none)");
}
// Builds a fresh ini holding only this key and saves it over the whole file. Tests call it before
// Shown so the window opens with that value.
void WriteDialogValue(const std::string& file, const char* key, const std::string& value) {
  TStringIni ini;
  ini.WriteString(key, value);
  ini.SaveToFile(file);
}

// Raw values with no unescaping. Each line is split at its first '=', so "a=b=c" maps "a" to
// "b=c". Lines without '=' are skipped, and a repeated name keeps its last value.
std::map<std::string, std::string> IniLines(const std::string& file) {
  TStringList lines;
  lines.SetText(ReadFile(file));
  std::map<std::string, std::string> byName;
  for (int i = 0; i < lines.Count(); ++i) {
    const size_t eq = lines[i].find('=');
    if (eq != std::string::npos) byName[lines[i].substr(0, eq)] = lines[i].substr(eq + 1);
  }
  return byName;
}

// A link read back from its file: target, working folder and hotkey.
struct TLinkRead {
  // Target and working folder as the link file stores them, and its hotkey word (0 when none).
  std::string Target, Folder;
  WORD HotKey = 0;
  // The defaulted equality lets EXPECT_EQ compare a std::optional<TLinkRead> with a TLinkRead, and
  // operator<< prints both sides on a mismatch.
  bool operator==(const TLinkRead&) const = default;
};
std::ostream& operator<<(std::ostream& o, const TLinkRead& l) {
  return o << "{" << l.Target << ", " << l.Folder << ", " << l.HotKey << "}";
}
// Empty when the file is absent or fails to load, so comparing it with an expected link fails
// instead of crashing.
std::optional<TLinkRead> ReadLink(const std::string& file) {
  TShellLink link;
  if (!fileio::FileExists(file) || !link.Load(file)) return std::nullopt;
  return TLinkRead{link.Path(0), link.WorkingDirectory(), link.HotKey()};
}

// Each test gets its own temporary tree: an installation folder, its shared data folder and
// profile folders. Services() routes every shell folder lookup into this tree.
class SettingShortcutsTest : public ControlsTest {
 protected:
  // Owns the temporary tree every path below is built from.
  TempDir td;
  std::string main = td / "Main";
  // Installation folder with its trailing backslash, the form Launcher() and TargetPath are
  // compared in.
  std::string mainDir = main + "\\";
  std::string data = td / "Main\\Users\\All Users";
  // Copy of the global paths taken before SetUp changes them; TearDown puts it back.
  TFilePaths oldPaths = FilePathsInstance();
  TRecordingShell shell;
  // What the LoginName service reports; the delete-all cases change it before Shown.
  std::string login = kLogin;
  // Read by the ResolveLink service. When true, link resolution fails as it does for a target that
  // has gone.
  bool resolveFails = false;
  std::unique_ptr<TRZSettingMain> form;

  // The marker file UseSameData.ini is created here. The shared-data tests read its presence as
  // shared mode (Marker() must equal the shared flag). Each profile also gets its four shell
  // folders.
  void SetUp() override {
    ControlsTest::SetUp();
    fileio::ForceDirectories(data);
    WriteTextFile(main + "\\Users\\UseSameData.ini", "");
    for (const std::string& profile : Profiles())
      for (const char* f : {"Startup", "SendTo", "Desktop", "Programs"}) fileio::ForceDirectories(Folder(profile, f));
    FilePathsInstance().SetMainDir(main);
  }
  void TearDown() override {
    // The form is destroyed while the paths it was built with are still in place; only then are
    // the global paths restored.
    form.reset();
    FilePathsInstance() = oldPaths;
    ControlsTest::TearDown();
  }
  static std::vector<std::string> Profiles() { return {kLogin, kOthers[0], kOthers[1]}; }
  // A profile's shell folder, without its trailing backslash (the page adds it).
  std::string Folder(const std::string& profile, const char* name) { return td / ("Profiles\\" + profile + "\\" + name); }
  std::string Own(const char* name) { return Folder(kLogin, name); }
  // Ends in a backslash so a link file name can be appended directly, e.g.
  // <temp>\Profiles\qvtester\Programs\quorvane\quorvane.lnk.
  std::string StartMenuDir(const std::string& profile = kLogin) { return Folder(profile, "Programs") + "\\quorvane\\"; }
  // The launcher's link of a kind in a profile.
  std::string LinkOf(const TShortcutKind& k, const std::string& profile = kLogin) {
    // Maps a kind name to its profile folder. A kind that is neither StartMenu nor one of these
    // three makes dirs.at throw.
    static const std::map<std::string, const char*> dirs = {{"StartUp", "Startup"}, {"SendTo", "SendTo"}, {"DeskTop", "Desktop"}};
    return k.StartMenu ? StartMenuDir(profile) + k.LinkFile : Folder(profile, dirs.at(k.Kind)) + "\\" + k.LinkFile;
  }

  // Every hook is deterministic: both OS version checks say NT 5 or later, the clock stays at 0,
  // sleeping returns at once, and the launcher lookup returns the desktop window.
  TSettingServices Services() {
    TSettingServices s;
    s.Shell = &shell;
    s.NT5OrLater = [] { return true; };
    s.NT = [] { return true; };
    s.LoginName = [this] { return login; };
    s.Clock = [] { return DWORD{0}; };
    s.Sleep = [](DWORD) {};
    s.FindLauncher = [] { return GetDesktopWindow(); };
    // Returns folders without a trailing backslash, the form the shell gives. Any other folder id
    // fails the test and yields an empty path.
    s.SpecialFolderPath = [this](HWND, int id) -> std::string {
      switch (id) {
        case CSIDL_STARTUP: return Own("Startup");
        case CSIDL_SENDTO: return Own("SendTo");
        case CSIDL_DESKTOP:
        case CSIDL_DESKTOPDIRECTORY: return Own("Desktop");
        case CSIDL_PROGRAMS: return Own("Programs");
      }
      ADD_FAILURE() << "folder id " << id;
      return "";
    };
    // The ResolveLink lambda captures nothing and reads the flag through this static. Each
    // Services() call repoints it at the current fixture's resolveFails.
    static bool* fails;
    fails = &resolveFails;
    // A forced failure skips ResolveLinkWithoutUI entirely, so the page sees a link that cannot be
    // resolved.
    s.ResolveLink = [](TShellLink& link, HWND owner) { return !*fails && ResolveLinkWithoutUI(link, owner); };
    return s;
  }
  // Replaces any earlier form, so each call reads the files afresh. It waits until the window is
  // foreground because the tests click with real input, then drains pending messages.
  TRZSettingMain& Shown(std::vector<std::string> params = {"/setting"}) {
    TStringList list;
    for (auto& p : params) list.Add(p);
    form = std::make_unique<TRZSettingMain>(list, Services());
    form->Show();
    ForceForegroundWindow(form->Handle());
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }));
    Drain();
    return *form;
  }
  // Tree paths are '/'-separated captions. A failed ASSERT here leaves only this helper, so the
  // calling test carries on.
  void Select(const std::string& path) {
    ui::TTreeNode* node = FindNodeByPath(path, '/', &form->TreeView1());
    ASSERT_TRUE(node) << path;
    node->Select();
    Drain();
  }
  void ShortcutPage() { Select("基本/ショートカット登録"); }
  // A real mouse click 8 pixels into the control's client area.
  void Click(ui::TWindow& control) { ClickAt(control.Handle(), 8, 8); }
  // The page's check box for a kind, found through the Box name that FindShortcutKind gives for
  // it.
  ui::TCheckBox& Box(const char* kind) { return form->Control<ui::TCheckBox>(FindShortcutKind(kind)->Box); }
  THotKeyEdit& HotKeyBox() { return form->Control<THotKeyEdit>(kShortcutHotKeyBox); }
  // A set, so order is ignored. Duplicate entries are counted by reading PendingChanges().Count()
  // directly, as one test does.
  std::set<std::string> Pending() {
    std::set<std::string> p;
    for (int i = 0; i < form->PendingChanges().Count(); ++i) p.insert(form->PendingChanges()[i]);
    return p;
  }
  // The launcher's links as a folder layout of another installation wrote them.
  void WriteOldLinks(const std::string& oldMain, WORD hotKey) {
    const std::string exe = oldMain + "quorvane.exe";
    ASSERT_TRUE(WriteShellLink(Own("Startup") + "\\quorvane.lnk", exe, oldMain, std::nullopt));
    fileio::ForceDirectories(StartMenuDir());
    for (const TStartMenuLink& l : StartMenuLinks(oldMain))
      ASSERT_TRUE(WriteShellLink(StartMenuDir() + l.LinkFile, l.Target, oldMain,
                                 l.LinkFile == "quorvane.lnk" ? std::optional<WORD>(hotKey) : std::nullopt));
  }
  // The link expected after Apply: this installation's exe, its folder as working folder, and the
  // given hotkey.
  TLinkRead Launcher(WORD hotKey = 0) { return {mainDir + "quorvane.exe", mainDir, hotKey}; }
};

// ---- Set-up ----

TEST_F(SettingShortcutsTest, TheFirstVisitShowsTheLinksPresentAndTheStartHotKey) {
  // One case per state of the profile folders at open. present names the kinds whose link exists;
  // hotKey goes only into the start-menu link; shown is the hotkey box text the page should show.
  struct Case {
    const char* name;
    std::vector<const char*> present;  // kinds whose launcher link exists
    WORD hotKey;
    bool resolveFails;
    std::string shown;
  } cases[] = {
      {"none", {}, 0, false, "なし"},
      {"start menu with a hotkey", {"StartMenu", "SendTo"}, kAltQ, false, "Alt+Q"},
      {"start menu without one", {"StartMenu", "DeskTop"}, 0, false, "なし"},
      // The installation moved: the link's target is gone and cannot be found.
      {"target gone", {"StartMenu", "StartUp"}, kAltQ, true, "Alt+Q"},
  };
  // The cases share one profile tree, so each pass deletes every kind's link before writing its
  // own. Each link targets <temp>\gone, a file that is never created.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fileio::ForceDirectories(StartMenuDir());
    for (const TShortcutKind& k : ShortcutKinds()) {
      DeleteFileA(LinkOf(k).c_str());
      for (const char* p : c.present) {
        if (p != std::string(k.Kind)) continue;
        ASSERT_TRUE(WriteShellLink(LinkOf(k), td / "gone\\quorvane.exe", td.path(),
                                   k.StartMenu ? std::optional<WORD>(c.hotKey) : std::nullopt));
      }
    }
    resolveFails = c.resolveFails;
    // A new form per case, because the page reads the link files when first shown.
    TRZSettingMain& f = Shown();
    ShortcutPage();
    for (const TShortcutKind& k : ShortcutKinds()) {
      bool expected = false;
      for (const char* p : c.present) expected |= p == std::string(k.Kind);
      EXPECT_EQ(Box(k.Kind).Checked(), expected) << k.Kind;
    }
    // The hotkey still comes from the start-menu link when its target cannot be resolved ("target
    // gone" shows Alt+Q).
    EXPECT_EQ(HotKeyBox().Text(), c.shown);
    EXPECT_EQ(HotKeyBox().Kind(), kHotKeyKindShellLink);
    EXPECT_EQ(f.ShortcutHints().ToolText(HotKeyBox().Handle()), "修飾キーのみで「なし」");
    // The hotkey box belongs to the start-menu link, so it is enabled only while that box is
    // checked.
    EXPECT_EQ(HotKeyBox().Enabled(), Box("StartMenu").Checked());
    // With no TargetPath stored in Dialogs.ini, the page counts as changed at once, so Apply is
    // enabled before any click.
    EXPECT_EQ(Pending(), std::set<std::string>{"ショートカット登録"}) << "no TargetPath yet";
    EXPECT_TRUE(f.ApplyButton().Enabled());
    form.reset();
  }
}

TEST_F(SettingShortcutsTest, TheFirstRunChecksStartMenuAndSendToAndOKWritesThemWithCtrlSpace) {
  // "/new" opens the first-run defaults: start menu and SendTo checked, Ctrl+Space as the hotkey.
  TRZSettingMain& f = Shown({"/setting", "/new"});
  ShortcutPage();
  EXPECT_TRUE(Box("StartMenu").Checked());
  EXPECT_TRUE(Box("SendTo").Checked());
  EXPECT_FALSE(Box("StartUp").Checked());
  EXPECT_EQ(HotKeyBox().Text(), "Ctrl+Space");
  EXPECT_EQ(f.Settings()->Exe_S, "Ctrl+Space");
  // The per-user note shows here because the NT hook says true and the marker for the shared
  // folder exists.
  EXPECT_TRUE(f.Control(kPerUserNote).Visible()) << "NT with the shared folder";
  // Cleared so only the shell starts made by OK are checked.
  shell.starts.clear();
  Click(f.Control("Button1"));  // OK
  EXPECT_FALSE(f.Visible());

  EXPECT_EQ(ReadLink(Own("SendTo") + "\\quorvaneに登録.lnk"), Launcher());
  EXPECT_FALSE(fileio::FileExists(Own("Startup") + "\\quorvane.lnk"));
  EXPECT_FALSE(fileio::FileExists(Own("Desktop") + "\\quorvane.lnk"));
  // Of the start-menu links only quorvane.lnk carries the hotkey; every other link reads back 0.
  for (const TStartMenuLink& l : StartMenuLinks(mainDir))
    EXPECT_EQ(ReadLink(StartMenuDir() + l.LinkFile),
              (TLinkRead{l.Target, mainDir, l.LinkFile == "quorvane.lnk" ? kCtrlSpace : WORD{0}}))
        << l.LinkFile;
  ASSERT_FALSE(shell.starts.empty());
  // The start-menu folder was just created, so it is opened once, without its trailing backslash
  // and with no verb.
  EXPECT_EQ(shell.starts[0].file, StartMenuDir().substr(0, StartMenuDir().size() - 1)) << "the new folder is shown";
  EXPECT_FALSE(shell.starts[0].verbSet);
  // With the marker present, settings go to the shared data folder.
  EXPECT_EQ(IniLines(data + "\\quorvane.ini")["Exe_S"], "Ctrl+Space");
  EXPECT_EQ(DialogValue(data + "\\Dialogs.ini", "TargetPath"), mainDir);
}

TEST_F(SettingShortcutsTest, Screenshot) {
  TRZSettingMain& f = Shown({"/setting", "/new"});
  ShortcutPage();
  OfferScreenshot(f.Handle(), "editor-settings-shortcuts-first-run");
}

// ---- Apply ----

TEST_F(SettingShortcutsTest, AMovedInstallationRewritesEveryKindAndKeepsTheStartHotKey) {
  // Old links, an old TargetPath and failing resolution together make the page see a moved
  // installation.
  const std::string oldMain = td / "Old\\";
  WriteOldLinks(oldMain, kAltQ);
  WriteDialogValue(data + "\\Dialogs.ini", "TargetPath", oldMain);
  // A link in the same Desktop folder that Apply must leave alone.
  ASSERT_TRUE(WriteShellLink(Own("Desktop") + "\\unrelated.lnk", oldMain + "x.exe", oldMain, std::nullopt));
  resolveFails = true;  // the old target is gone

  TRZSettingMain& f = Shown();
  ShortcutPage();
  EXPECT_EQ(HotKeyBox().Text(), "Alt+Q");
  // The mismatch between TargetPath and this folder is a pending change before any click.
  EXPECT_EQ(Pending(), std::set<std::string>{"ショートカット登録"});
  ASSERT_TRUE(f.ApplyButton().Enabled());
  Click(f.ApplyButton());

  // Startup was checked because its old link existed, and Apply points it at this folder.
  EXPECT_EQ(ReadLink(Own("Startup") + "\\quorvane.lnk"), Launcher());
  EXPECT_FALSE(fileio::FileExists(Own("SendTo") + "\\quorvaneに登録.lnk")) << "unchecked: not made";
  for (const TStartMenuLink& l : StartMenuLinks(mainDir))
    EXPECT_EQ(ReadLink(StartMenuDir() + l.LinkFile),
              (TLinkRead{l.Target, mainDir, l.LinkFile == "quorvane.lnk" ? kAltQ : WORD{0}}))
        << l.LinkFile;
  EXPECT_TRUE(fileio::FileExists(Own("Desktop") + "\\unrelated.lnk"));
  // The start-menu folder already existed, so nothing is opened in the shell.
  EXPECT_TRUE(shell.starts.empty()) << "the folder was there";
  EXPECT_EQ(IniLines(data + "\\quorvane.ini")["Exe_S"], "Alt+Q");
  EXPECT_EQ(DialogValue(data + "\\Dialogs.ini", "TargetPath"), mainDir);
  EXPECT_TRUE(Pending().empty());
}

// The shortcut page restored at open is set up before the window shows: the
// links of the old folder must still enable Apply, so that OK rewrites them.
TEST_F(SettingShortcutsTest, AMovedInstallationOnTheRestoredPageIsRewrittenByOK) {
  // Setting_Selected makes the window open on the shortcut page, so its set-up runs before Show
  // and without any tree selection.
  const std::string oldMain = td / "Old\\";
  WriteOldLinks(oldMain, kAltQ);
  TStringIni dialogs;
  dialogs.WriteString("TargetPath", oldMain);
  dialogs.WriteString("Setting_Selected", "ショートカット登録");
  dialogs.SaveToFile(data + "\\Dialogs.ini");
  resolveFails = true;

  TRZSettingMain& f = Shown();
  ASSERT_EQ(f.PageControl1().ActivePage()->Caption(), "ショートカット登録");
  EXPECT_TRUE(f.ApplyButton().Enabled());
  Click(f.Control("Button1"));  // OK
  EXPECT_EQ(DialogValue(data + "\\Dialogs.ini", "TargetPath"), mainDir);
  EXPECT_EQ(ReadLink(Own("Startup") + "\\quorvane.lnk"), Launcher());
  EXPECT_EQ(ReadLink(StartMenuDir() + "quorvane.lnk"), Launcher(kAltQ));
}

TEST_F(SettingShortcutsTest, BoxesByRealClicksWriteOnlyTheirKindsAndClearingTheStartMenuEmptiesExeS) {
  // Links of this installation with Alt+Q, and a TargetPath equal to this folder, so the page
  // opens with nothing pending.
  WriteOldLinks(mainDir, kAltQ);
  const std::string keptStartUp = Own("Startup") + "\\quorvane.lnk";
  // Its target is somewhere else, and StartUp never becomes pending, so Apply must not touch it.
  ASSERT_TRUE(WriteShellLink(keptStartUp, td / "elsewhere.exe", td.path(), std::nullopt));  // not ours to rewrite
  WriteDialogValue(data + "\\Dialogs.ini", "TargetPath", mainDir);

  TRZSettingMain& f = Shown();
  ShortcutPage();
  EXPECT_TRUE(Pending().empty()) << "TargetPath is this folder";
  EXPECT_FALSE(f.ApplyButton().Enabled());
  // A box click marks both its kind and the page as pending.
  Click(Box("SendTo"));
  EXPECT_EQ(Pending(), (std::set<std::string>{"SendTo", "ショートカット登録"}));
  // Unchecking and checking again adds no second entry: the count stays 2.
  Click(Box("SendTo"));
  Click(Box("SendTo"));
  EXPECT_EQ(f.PendingChanges().Count(), 2) << "each once";
  Click(f.ApplyButton());
  EXPECT_EQ(ReadLink(Own("SendTo") + "\\quorvaneに登録.lnk"), Launcher());
  EXPECT_EQ(ReadLink(keptStartUp)->Target, td / "elsewhere.exe") << "StartUp was not pending";
  EXPECT_EQ(IniLines(data + "\\quorvane.ini")["Exe_S"], "Alt+Q") << "the start-menu link is there";

  // A new hotkey pressed into the box goes into the start-menu link only.
  Click(HotKeyBox());
  // Alt held with K, pressed as real keys into the hotkey box.
  Press({VK_MENU, 'K'});
  EXPECT_EQ(HotKeyBox().Text(), "Alt+K");
  EXPECT_EQ(Pending(), (std::set<std::string>{"StartMenu", "ショートカット登録"}));
  Click(f.ApplyButton());
  // 0x04 << 8 | 0x4B gives 0x044B.
  EXPECT_EQ(ReadLink(StartMenuDir() + "quorvane.lnk")->HotKey, HOTKEYF_ALT << 8 | 'K');
  EXPECT_EQ(IniLines(data + "\\quorvane.ini")["Exe_S"], "Alt+K");

  // Unchecking the start menu disables the hotkey box. Apply then removes the folder with its
  // links and stores an empty Exe_S.
  Click(Box("StartMenu"));
  EXPECT_FALSE(HotKeyBox().Enabled());
  Click(f.ApplyButton());
  EXPECT_FALSE(fileio::DirectoryExists(StartMenuDir())) << "its five links and the folder";
  EXPECT_EQ(IniLines(data + "\\quorvane.ini")["Exe_S"], "");
}

// Each case writes a fresh link, because the file is deleted after reading. So "" (no hotkey asked
// for) and "Ctrl" (modifier only) both read back 0, like "なし".
TEST_F(SettingShortcutsTest, CreateShortCutSetsAHotKeyForATextClearsItForNoneAndLeavesItForEmpty) {
  TRZSettingMain& f = Shown();
  struct Case {
    const char* text;
    WORD read;
  } cases[] = {{"Ctrl+Space", kCtrlSpace}, {"Alt+Q", kAltQ}, {"なし", 0}, {"", 0}, {"Ctrl", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string lnk = td / "作成.lnk";
    f.CreateShortCut(lnk, td / "表示.exe", c.text, mainDir);
    EXPECT_EQ(ReadLink(lnk), (TLinkRead{td / "表示.exe", mainDir, c.read}));
    DeleteFileA(lnk.c_str());
  }
  // GetSpecialFolder appends the backslash the service leaves off.
  EXPECT_EQ(f.GetSpecialFolder(CSIDL_SENDTO), Own("SendTo") + "\\") << "with its backslash";
}

// The shell's own folders, only where they lie in this test run's Wine
// prefix (its drive_c and its home both live in build/); what the test makes
// there goes again.
TEST_F(SettingShortcutsTest, TheShellsOwnFoldersTakeTheLinksWhenTheyLieInTheTestPrefix) {
  const char* prefix = getenv("WINEPREFIX");
  if (!prefix || !strstr(prefix, "/build/")) GTEST_SKIP() << "not the test prefix";
  std::map<int, std::string> real;
  for (int id : {CSIDL_STARTUP, CSIDL_SENDTO, CSIDL_DESKTOP, CSIDL_DESKTOPDIRECTORY, CSIDL_PROGRAMS}) {
    real[id] = ShellSpecialFolderPath(nullptr, id);
    if (!sjis::StartsWithIgnoreCase(real[id], "C:\\users\\")) GTEST_SKIP() << real[id];
  }
  const std::string sendTo = sjis::IncludeTrailingPathDelimiter(real[CSIDL_SENDTO]) + "quorvaneに登録.lnk";
  // An existing link there was not made by this test, so the test skips rather than overwrite it
  // and then delete it.
  if (fileio::FileExists(sendTo)) GTEST_SKIP() << "a link of someone else's";
  TStringList params;
  params.Add("/setting");
  TSettingServices s = Services();
  // With no hook, the form falls back to the shell's own folder lookup.
  s.SpecialFolderPath = nullptr;  // the shell's
  form = std::make_unique<TRZSettingMain>(params, s);
  form->Show();
  ForceForegroundWindow(form->Handle());
  Drain();
  ShortcutPage();
  EXPECT_EQ(form->GetSpecialFolder(CSIDL_SENDTO), sjis::IncludeTrailingPathDelimiter(real[CSIDL_SENDTO]));
  Click(Box("SendTo"));
  Click(form->ApplyButton());
  EXPECT_EQ(ReadLink(sendTo), Launcher());
  // Removes the one file the test made.
  fileio::DeleteFileAt(sendTo);
}

// ---- Delete all ----

TEST_F(SettingShortcutsTest, DeleteAllAsksThenRemovesTheLinksOfEveryProfile) {
  // Each case fixes the reply to the confirmation and which profiles must lose their links.
  // "nobody" cannot be found in the profile paths, so only the login's links go.
  struct Case {
    const char* name;
    std::string login;
    int answer;
    bool ownGone, othersGone;
  } cases[] = {
      {"No keeps everything", kLogin, IDNO, false, false},
      {"every profile", kLogin, IDYES, true, true},
      {"login name not in the path", "nobody", IDYES, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Every profile gets every kind's link plus the full start-menu folder, all pointing at this
    // installation.
    for (const std::string& p : Profiles()) {
      fileio::ForceDirectories(StartMenuDir(p));
      for (const TShortcutKind& k : ShortcutKinds())
        ASSERT_TRUE(WriteShellLink(LinkOf(k, p), mainDir + "quorvane.exe", mainDir, {}));
      for (const TStartMenuLink& l : StartMenuLinks(mainDir))
        ASSERT_TRUE(WriteShellLink(StartMenuDir(p) + l.LinkFile, l.Target, mainDir, {}));
    }
    login = c.login;
    TRZSettingMain& f = Shown();
    ShortcutPage();
    ASSERT_TRUE(Box("StartMenu").Checked());
    // Cleared so the confirmation is the only box counted, and given the case's reply.
    boxes.clear();
    answer = c.answer;
    Click(f.Control(kDeleteShortcutsButton));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text,
              "すべてのユーザのquorvaneへのショートカットを削除します。\r\nよろしいですか?\r\n\r\n"
              "※この変更は今すぐ反映されます");
    EXPECT_EQ(boxes[0].Flags, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    for (const std::string& p : Profiles()) {
      const bool gone = p == kLogin ? c.ownGone : c.othersGone;
      SCOPED_TRACE(p);
      // A link exists exactly when it is not meant to be gone, so one comparison covers both
      // outcomes.
      for (const TShortcutKind& k : ShortcutKinds()) EXPECT_NE(fileio::FileExists(LinkOf(k, p)), gone) << k.Kind;
      EXPECT_NE(fileio::DirectoryExists(StartMenuDir(p)), gone);
    }
    // After deleting, the page re-reads the files, so its boxes follow what is on disk.
    EXPECT_EQ(Box("StartMenu").Checked(), !c.ownGone) << "the page shows the files as they are now";
    EXPECT_EQ(HotKeyBox().Enabled(), !c.ownGone);
    form.reset();
  }
}

// ---- Apply's order and the launcher ----

// A window of the launcher's class and caption that reads, when "/ReLoad"
// comes, which of the files Apply writes are there.
struct StandInLauncher {
  // Lets the window procedure, a plain function, reach the live instance. The destructor sets it
  // back to null, and Proc ignores messages until an instance exists.
  static inline StandInLauncher* current = nullptr;
  HWND hwnd = nullptr;
  std::string data;
  std::vector<std::string> watched, seen;

  explicit StandInLauncher(std::vector<std::string> files) : watched(std::move(files)) {
    current = this;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TZMRTMain";
    RegisterClassA(&wc);
    hwnd = CreateWindowA("TZMRTMain", "quorvanemain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
  }
  ~StandInLauncher() {
    DestroyWindow(hwnd);
    UnregisterClassA("TZMRTMain", GetModuleHandleA(nullptr));
    current = nullptr;
  }
  // On WM_COPYDATA it keeps the cbData bytes sent, then records in watched order which watched
  // files exist at that moment. It returns 1 for the message.
  static LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_COPYDATA && current) {
      auto* cds = reinterpret_cast<COPYDATASTRUCT*>(lp);
      current->data.assign(static_cast<const char*>(cds->lpData), cds->cbData);
      for (const std::string& f : current->watched)
        if (fileio::FileExists(f)) current->seen.push_back(f);
      return 1;
    }
    return DefWindowProcA(w, msg, wp, lp);
  }
};

TEST_F(SettingShortcutsTest, TheLauncherIsToldToReloadAfterEveryFileIsWritten) {
  // Both ini files, Dialogs.ini, the SendTo link and each start-menu link must all exist when the
  // reload message arrives.
  std::vector<std::string> files = {data + "\\quorvane.ini", data + "\\RunCommand.ini", data + "\\Dialogs.ini",
                                    Own("SendTo") + "\\quorvaneに登録.lnk"};
  for (const TStartMenuLink& l : StartMenuLinks(mainDir)) files.push_back(StartMenuDir() + l.LinkFile);
  StandInLauncher launcher(files);
  TRZSettingMain& f = Shown({"/setting", "/new"});
  ShortcutPage();
  Click(f.ApplyButton());
  // 8 bytes: the seven characters of "/ReLoad" and their terminating NUL.
  EXPECT_EQ(launcher.data, std::string("/ReLoad", 8));
  // seen equals files only if every file already existed when the message came, i.e. it is sent
  // after the last write.
  EXPECT_EQ(launcher.seen, files);
}

// ---- The shared data folder ----

class SettingSharedDataTest : public SettingShortcutsTest {
 protected:
  // The per-user data folder a switch out of shared mode uses, named by the real login name. SetUp
  // makes the LoginName hook agree with it.
  std::string own = main + "\\Users\\" + GetLoginUserName();
  void SetUp() override {
    SettingShortcutsTest::SetUp();
    login = GetLoginUserName();
    // Items, settings, history and an icon in the shared folder, so each kind of file can be
    // checked after the switch.
    WriteTextFile(data + "\\Items\\%.vane", "memo\tType=0\tCommand=notepad.exe\r\n");
    WriteTextFile(data + "\\quorvane.ini", "version=150103\r\nMode=2\r\nHistoryCount=77\r\n");
    WriteTextFile(data + "\\History.txt", "memo\r\n");
    WriteTextFile(data + "\\Icons\\a.ico", "icon");
  }
  ui::TCheckBox& SharedBox() { return form->Control<ui::TCheckBox>("SharedData"); }
  // Presence of the marker file means shared mode.
  bool Marker() { return fileio::FileExists(main + "\\Users\\UseSameData.ini"); }
};

TEST_F(SettingSharedDataTest, TheBoxAndApplyMoveEveryFileToTheUsersFolderAndBack) {
  // Step one leaves the shared folder for the user's own, and step two comes back. Each step
  // starts from the folders the previous one left.
  struct Step {
    const char* name;
    std::string from, to;
    bool shared;
  } steps[] = {{"to the user's own folder", data, own, false}, {"back to the shared folder", own, data, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    FilePathsInstance().SetMainDir(main);  // as the editor's next start finds the folders
    TRZSettingMain& f = Shown();
    Select("基本");
    // The box is checked while the user's own folder is in use, so it reads the opposite of the
    // shared flag.
    ASSERT_EQ(SharedBox().Checked(), !s.shared);
    Click(SharedBox());
    EXPECT_EQ(f.Settings()->DataFolder, s.to);
    EXPECT_EQ(f.Settings()->version, 0);
    boxes.clear();
    Click(f.ApplyButton());
    ASSERT_EQ(boxes.size(), 1u);
    const std::string name = s.shared ? "All Users" : GetLoginUserName();
    EXPECT_EQ(boxes[0].Text, "データ保存フォルダが変更されました\r\n\r\n\r\n各種設定、データは\r\n\r\n"
                             "[ quorvaneのフォルダ ]\\Users\\" + name + "\r\n\r\nに保存されます。\r\n\r\n\r\n"
                             "データのバックアップを取る際には「" + name + "」フォルダごと保存してください");
    EXPECT_EQ(Marker(), s.shared);
    // Only the start is compared, so whatever follows the item name is not checked.
    EXPECT_EQ(ReadFile(s.to + "\\Items\\%.vane").substr(0, 4), "memo");
    EXPECT_EQ(IniLines(s.to + "\\quorvane.ini")["HistoryCount"], "77");
    EXPECT_EQ(ReadFile(s.to + "\\History.txt"), "memo\r\n");
    EXPECT_EQ(ReadFile(s.to + "\\Icons\\a.ico"), "icon");
    EXPECT_TRUE(fileio::FileExists(s.to + "\\Dialogs.ini"));
    EXPECT_EQ(f.DataFolder(), s.to);
    // A second Apply copies nothing again and writes into the new folder.
    boxes.clear();
    // A second Apply with the box toggled back shows no message. It must write RunCommand.ini
    // again, into the new folder.
    DeleteFileA((s.to + "\\RunCommand.ini").c_str());
    Click(SharedBox());
    Click(SharedBox());
    Click(f.ApplyButton());
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(fileio::FileExists(s.to + "\\RunCommand.ini"));
    form.reset();
    // A fresh TFilePaths reads the folder choice from disk, which checks that the switch
    // persisted.
    EXPECT_EQ(TFilePaths(main).UserDir, s.to) << "both programs now start in it";
  }
}

// An old folder without Items gets the shipped ones into the new folder, and
// the shipped icons when it has none either.
TEST_F(SettingSharedDataTest, WithoutItemsTheShippedItemsAndIconsAreCopied) {
  // Removes Items and Icons from the old folder, so the switch has to fall back to the copies
  // under Files.
  ASSERT_TRUE(DeleteFileA((data + "\\Items\\%.vane").c_str()) && RemoveDirectoryA((data + "\\Items").c_str()));
  ASSERT_TRUE(DeleteFileA((data + "\\Icons\\a.ico").c_str()) && RemoveDirectoryA((data + "\\Icons").c_str()));
  WriteTextFile(main + "\\Files\\Items\\%.vane", "shipped\tType=0\tCommand=notepad.exe\r\n");
  WriteTextFile(main + "\\Files\\Icons\\s.ico", "shipped icon");
  TRZSettingMain& f = Shown();
  Select("基本");
  Click(SharedBox());
  Click(f.ApplyButton());
  EXPECT_EQ(ReadFile(own + "\\Items\\%.vane").substr(0, 7), "shipped");
  EXPECT_EQ(ReadFile(own + "\\Icons\\s.ico"), "shipped icon");
  EXPECT_FALSE(Marker());
  EXPECT_EQ(f.DataFolder(), own);
}

TEST_F(SettingSharedDataTest, AFailedCopyLeavesTheOldFolderInUse) {
  // A file at the new folder's path stops the folder from being made, so the copy fails.
  WriteTextFile(own, "a file where the folder goes");
  TRZSettingMain& f = Shown();
  Select("基本");
  Click(SharedBox());
  Select("登録");
  // A change on another page, to show that the rest of Apply still runs and writes to the old
  // folder.
  Click(f.Control<ui::TCheckBox>("SelectPriority"));
  boxes.clear();
  Click(f.ApplyButton());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "データ保存フォルダを変更できませんでした");
  EXPECT_EQ(boxes[0].Caption, "quorvane");
  EXPECT_EQ(boxes[0].Flags, static_cast<UINT>(MB_OK));
  EXPECT_TRUE(Marker()) << "the marker as it was";
  EXPECT_TRUE(f.Shared());
  EXPECT_EQ(f.Settings()->DataFolder, data);
  EXPECT_TRUE(SharedBox().Checked());
  EXPECT_EQ(DialogValue(data + "\\Dialogs.ini", "SelectPriority"), "1") << "the rest of Apply went to the old folder";
  EXPECT_EQ(IniLines(data + "\\quorvane.ini")["HistoryCount"], "77");
  EXPECT_EQ(ReadFile(own), "a file where the folder goes");
  form.reset();
  EXPECT_EQ(TFilePaths(main).UserDir, data);
}

// Another program holds the old folder through the whole Apply: no copy is
// made behind its back, the marker stays, and the box says why.
TEST_F(SettingSharedDataTest, AHeldOldFolderIsNoSwitchAndIsTold) {
  std::atomic<bool> holding{false}, release{false};
  // Holds the shared folder's lock, waiting without limit to get it, until release is set. The
  // main thread waits for holding, so the lock is taken before Apply.
  std::thread holder([&] {
    fileio::TFolderLock lock(data, INFINITE);
    holding = lock.Held();
    while (!release) Sleep(5);
  });
  while (!holding) Sleep(5);
  TRZSettingMain& f = Shown();
  Select("基本");
  Click(SharedBox());
  boxes.clear();
  Click(f.ApplyButton());
  release = true;
  holder.join();
  ASSERT_GE(boxes.size(), 1u);
  // rfind at 0 checks that the message starts with the failure text.
  EXPECT_EQ(boxes[0].Text.rfind("データ保存フォルダを変更できませんでした\r\n\r\n", 0), 0u) << boxes[0].Text;
  EXPECT_NE(boxes[0].Text.find("保存中"), std::string::npos) << boxes[0].Text;
  EXPECT_TRUE(Marker()) << "the marker as it was";
  EXPECT_FALSE(fileio::DirectoryExists(own + "\\Items")) << "copied without the lock";
  EXPECT_EQ(f.Settings()->DataFolder, data);
}

// The switch replaces the keyword store; the path boxes then complete, colour
// and browse through the new one, never through the one that was freed.
TEST_F(SettingSharedDataTest, ThePathBoxesUseTheStoreOfTheNewFolderAfterTheSwitch) {
  const std::string tools = td / "tools", exe = tools + "\\ed.exe";
  WriteTextFile(exe, "");
  // The keyword's command is written with doubled backslashes, the escaped form the item file
  // holds.
  WriteTextFile(data + "\\Items\\%.vane", "ed\tType=0\tCommand=" + sjis::ReplaceAll(exe, "\\", "\\\\") + "\r\n");
  WriteTextFile(data + "\\RunCommand.ini", "UseFiler=1\r\nFilerName=ed\r\n");
  TRZSettingMain& f = Shown();
  Select("基本");
  Click(SharedBox());
  Click(f.ApplyButton());
  ASSERT_EQ(f.DataFolder(), own);
  Select("実行/ファイラー");
  auto& box = f.Control<TFileNameComplete>("FilerName");
  // After the switch, the completion box must use the form's current keyword store.
  EXPECT_EQ(box.Manager(), f.KeyWords());
  auto& label = f.Control<ui::TLabel>("FilerNameLabel");
  ClickAt(box.Handle(), 4, 4);
  realinput::TypeHeld("{End}x", [this] { Drain(); });
  // The label turns red while the typed name resolves to nothing, and returns to the window text
  // colour once "ed" resolves through the store.
  EXPECT_EQ(label.FontColor(), RGB(255, 0, 0)) << "edx is nothing";
  realinput::TypeHeld("{BS}", [this] { Drain(); });
  EXPECT_EQ(label.FontColor(), GetSysColor(COLOR_WINDOWTEXT)) << "ed resolves through the store";
  ui::TFileDialogRequest seen;
  // The handler records the request and returns false, so no dialog opens. The previous handler is
  // put back right after the click.
  auto old = ui::SetFileDialogHandler([&](ui::TFileDialogRequest& r) {
    seen = r;
    return false;
  });
  Click(f.Control("FilerNameButton"));
  ui::SetFileDialogHandler(old);
  EXPECT_EQ(sjis::ExcludeTrailingPathDelimiter(seen.InitialDir), tools) << "the folder of the keyword's file";
}


// Polls every 50 ms until done() holds or boundMs passes, then checks once more. The default gives
// 600 polls and a final check.
template <class F>
bool WaitFor(F done, DWORD boundMs = 30000) {
  for (DWORD waited = 0; waited < boundMs; waited += 50) {
    if (done()) return true;
    Sleep(50);
  }
  return done();
}

// The launcher started after a switch finds the keywords stored before it.
TEST_F(SettingSharedDataTest, TheRealLauncherStartedAfterTheSwitchRunsAKeywordStoredBefore) {
  // The recorder is a copy of the fake editor exe, stored as a keyword in the shared folder before
  // the switch.
  const std::string recorder = td / "rec\\rec.exe", args = td / "rec\\args.txt";
  fileio::ForceDirectories(td / "rec");
  ASSERT_TRUE(CopyFileA(QV_FAKE_EDITOR_EXE, recorder.c_str(), FALSE));
  {
    // The store is saved and destroyed before the window opens, so the keyword is on disk when the
    // switch copies Items.
    TKeyWordManager store(data + "\\Items", main);
    store.NewKeyWord("kirokuki", "", 0)->SetCommand(recorder);
    store.Save();
  }
  // Resident, called with Ctrl+Alt+Q.
  WriteTextFile(data + "\\quorvane.ini", "version=150103\r\nMode=0\r\nCall_Mod=3\r\nCall_key=81\r\n");
  TRZSettingMain& f = Shown();
  Select("基本");
  Click(SharedBox());
  Click(f.ApplyButton());
  form.reset();
  ASSERT_EQ(TFilePaths(main).UserDir, own);

  // The launcher copy is placed in the installation folder, so it finds its data through the same
  // marker.
  const std::string exe = main + "\\quorvane.exe";
  ASSERT_TRUE(CopyFileA(QV_LAUNCHER_EXE, exe.c_str(), FALSE));
  std::string line = "\"" + exe + "\" /Debug";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // Created suspended so it is in the job before it runs any code.
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, main.c_str(),
                             &si, &pi));
  // The launcher goes with this test, also when a time-out ends it.
  core::TUniqueKernelHandle job(CreateJobObjectA(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits = {};
  // Kill-on-close ends the launcher when the job handle closes, also when a failed assertion
  // leaves the test early.
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits, sizeof limits);
  AssignProcessToJobObject(job.get(), pi.hProcess);
  ResumeThread(pi.hThread);
  CloseHandle(pi.hThread);
  core::TUniqueKernelHandle process(pi.hProcess);
  const auto log = [&] { return ReadFile(main + "\\Debug.txt"); };
  // The debug log line marks that the launcher's main window has been created.
  ASSERT_TRUE(WaitFor([&] { return log().find("TZMRTMain.Craete:END") != std::string::npos; })) << log();
  HWND window = FindLauncherMainWindow();
  ASSERT_TRUE(window);
  // Waits for input idle, then makes three blocking WM_NULL round trips, so the launcher has
  // handled earlier input before more is sent.
  const auto idle = [&] {
    WaitForInputIdle(process.get(), 5000);
    for (int i = 0; i < 3; ++i) {
      DWORD_PTR r = 0;
      SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &r);
    }
  };
  idle();
  // A visible window only needs focus. A hidden one is called up with its hotkey, as the ini above
  // sets it.
  if (!IsWindowVisible(window) || GetForegroundWindow() != window) {
    if (IsWindowVisible(window)) ForceForegroundWindow(window);
    else realinput::Chord({VK_CONTROL, VK_MENU, 'Q'});
  }
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) && GetForegroundWindow() == window; }));
  idle();
  Sleep(300);
  // The keyword and Enter, typed as real keys; idle runs between them.
  realinput::TypeHeld("kirokuki{Enter}", idle);
  // Passes once args.txt appears beside the recorder, i.e. the keyword ran from the new folder.
  EXPECT_TRUE(WaitFor([&] { return fileio::FileExists(args); })) << log();
  // Asks the launcher to close and waits up to 10 s; whatever remains is killed when the job
  // handle closes.
  PostMessageA(window, WM_CLOSE, 0, 0);
  WaitForSingleObject(process.get(), 10000);
}

}  // namespace

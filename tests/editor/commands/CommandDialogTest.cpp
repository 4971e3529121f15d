// The keyword dialogs on a keyword store in a temp folder, shown modally and
// driven from the application's modal report with real keys.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "core/expand/Basic_Env_Handler.h"
#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/keywords/KeyWordX.h"
#include "core/text/Sjis.h"
#include "editor/commands/IconChooser.h"
#include "editor/commands/NormalCommandDialog.h"
#include "editor/hotkeys/SelectButton.h"
#include "editor/shared/EditorState.h"
#include "tests/support/DataSource.h"
#include "tests/support/DropBlocks.h"
#include "tests/support/RealInput.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiFixture.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/ComboBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Label.h"
#include "ui/controls/PageControl.h"
#include "ui/dialogs/Dialogs.h"

namespace {

using V = std::vector<std::string>;

// Records each shell start's file and verb, with "" for a null pointer, and reports success
// without starting anything.
class RecordingStarter : public IShellStarter {
 public:
  bool Start(SHELLEXECUTEINFOA& start) override {
    files.push_back(start.lpFile ? start.lpFile : "");
    verbs.push_back(start.lpVerb ? start.lpVerb : "");
    return true;
  }
  V files, verbs;
};

// A store: the root holds notepad (a command), other and the group tools,
// which holds ftp.
class CommandDialogTest : public UiTest {
 protected:
  // Builds a store in a temp folder. %.vane holds the root's items and %tools.vane holds the items
  // of group tools. Each line is a name followed by tab-separated key=value pairs.
  void SetUp() override {
    UiTest::SetUp();
    paths = TFilePaths(td / "Main");
    ASSERT_TRUE(fileio::ForceDirectories(paths.ItemsDir));
    ASSERT_TRUE(fileio::ForceDirectories(td / "Tools"));
    // App.exe really exists, so a target naming it is shown as found.
    WriteTextFile(td / "Tools\\App.exe", "MZ");
    // Backslashes in the command are doubled, as stored values are escaped.
    WriteTextFile(paths.ItemsDir + "\\%.vane",
                  "notepad\tType=0\tCommand=" + Escaped(td / "Tools\\App.exe") + "\tComment=メモ帳\tWait=1\tUseKeyword=0\r\n"
                  "other\tType=0\tCommand=x\tUseKeyword=0\r\n"
                  "tools\tType=5\r\n");
    WriteTextFile(paths.ItemsDir + "\\%tools.vane", "ftp\tType=0\tCommand=ftp.exe\tUseKeyword=0\r\n");
    state().Load(paths);
    // No delete handler is set by default. Only the delete test installs one.
    state().DeleteItem = nullptr;
    m = std::make_unique<TKeyWordManager>(state().ItemsDir, state().MainDir);
    // Help pages and other shell starts go to the recorder instead of the shell.
    m->RunServices.ShellStart = &starter;
  }
  void TearDown() override {
    // The handler is cleared again so a test's lambda does not outlive its test. The manager is
    // released before the UI base tears down.
    state().DeleteItem = nullptr;
    m.reset();
    UiTest::TearDown();
  }
  static std::string Escaped(const std::string& s) { return sjis::ReplaceAll(s, "\\", "\\\\"); }
  static TEditorState& state() { return EditorState(); }

  // Shows the dialog on the item; drive runs once the dialog is up and in
  // front. A dialog still open afterwards is ended with IDABORT.
  TKeyWordX* Run(TEditCommand& dlg, TKeyWordX& item, const std::function<void()>& drive, bool isNew = false) {
    // Other modal forms, such as the icon chooser, are ignored here; tests handle them with hooks
    // of their own.
    auto modal = app->OnModal.Add([&](ui::TForm& f) {
      if (&f != &dlg) return;
      // Real input goes to the foreground window, so drive must not start until the dialog is in
      // front.
      if (!PumpUntil([&] { return GetForegroundWindow() == dlg.Handle(); })) ADD_FAILURE() << "not in front";
      drive();
      Drain();
      // A dialog still open after drive is ended with IDABORT, so Execute returns and the test
      // cannot hang.
      if (dlg.Modal() && dlg.ModalResult() == 0) dlg.SetModalResult(IDABORT);
    });
    // The tests show that Execute returns the item on OK and nullptr on cancel or delete.
    return dlg.Execute(item, state().HotKeyLines, *m, isNew, item.Name);
  }
  // Replaces the box's text by typing it.
  void TypeInto(ui::TEdit& box, const std::string& text) {
    box.Focus();
    // Selecting all first makes the typed text replace the box's content. An empty text is typed
    // as Del, which clears the selection.
    SendMessageA(box.Handle(), EM_SETSEL, 0, -1);
    realinput::Type(text.empty() ? "{Del}" : text);
    Drain();
  }

  TempDir td;
  TFilePaths paths{td.path()};
  std::unique_ptr<TKeyWordManager> m;
  RecordingStarter starter;
};

// ---------------------------------------------------------------------------
// The hotkey line

TEST_F(CommandDialogTest, StoreHotKeyRewritesTheKeywordsFirstLine) {
  // Hotkey lines hold the keyword in encoded form, followed by modifier, key and scope. The cases
  // show "Ctrl+B" stored as 2 and 66, "Ctrl+C" as 2 and 67, and "Alt+F5" as 1 and 116.
  const std::string kw = m->EncodeKeyWordIDs("notepad");
  struct Case {
    const char* name;
    V before;
    const char* text;
    int scope;
    V after;
  } cases[] = {
      {"scope only: kept place", {"other\t2\t65\t0", kw + "\t2\t66\t0", "x\t2\t67\t0"}, "Ctrl+B", 1,
       {"other\t2\t65\t0", kw + "\t2\t66\t1", "x\t2\t67\t0"}},
      {"new key: moved to the top", {"other\t2\t65\t0", kw + "\t2\t66\t0"}, "Ctrl+C", 0,
       {kw + "\t2\t67\t0", "other\t2\t65\t0"}},
      {"cleared: removed", {"other\t2\t65\t0", kw + "\t2\t66\t0"}, "なし", 0, {"other\t2\t65\t0"}},
      {"none before: on top", {"other\t2\t65\t0"}, "Alt+F5", 1, {kw + "\t1\t116\t1", "other\t2\t65\t0"}},
      {"double press kept", {"other\t2\t65\t0", kw + "\t2\t0\t1"}, "Ctrl*2", 1, {"other\t2\t65\t0", kw + "\t2\t0\t1"}},
      {"second line of the keyword stays", {kw + "\t2\t65\t0", "other\t2\t66\t0", kw + "\t4\t67\t1"}, "Ctrl+A", 1,
       {kw + "\t2\t65\t1", "other\t2\t66\t0", kw + "\t4\t67\t1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStringList lines(c.before);
    // Only the keyword's first line is touched. A changed key moves it to the top, a scope-only
    // change rewrites it in place, "なし" removes it, and the double-press line with key 0 keeps its
    // key.
    TEditCommand::StoreHotKey("notepad", *m, lines, c.text, c.scope);
    EXPECT_EQ(lines.Items(), c.after);
  }
}

TEST_F(CommandDialogTest, DialogShowsTheFirstHotKeyLineOfTheKeyword) {
  // The first line naming notepad in any letter case is the NOTEPAD line. Its 2 and 66 show as
  // Ctrl+B with scope 1, and the later notepad line is ignored.
  state().HotKeyLines = TStringList(V{"other\t2\t65\t0", "NOTEPAD\t2\t66\t1", "notepad\t4\t67\t0"});
  auto item = m->FindKeyWord("notepad");
  TNormalCommandDlg dlg(nullptr);
  std::string shown;
  int scope = -1;
  Run(dlg, *item, [&] {
    shown = dlg.Control<ui::TEdit>("HotKeyEdit").Text();
    scope = dlg.Control<TSelectButton>("ScopeButton").Selected();
    realinput::Type("{Enter}");
  });
  EXPECT_EQ(shown, "Ctrl+B");
  EXPECT_EQ(scope, 1);
  // OK leaves both lines as they were: the first one kept its keys and place.
  EXPECT_EQ(state().HotKeyLines.Items(),
            (V{"other\t2\t65\t0", m->EncodeKeyWordIDs("notepad") + "\t2\t66\t1", "notepad\t4\t67\t0"}));
}

TEST_F(CommandDialogTest, OkWithDoublePressKeepsItsLine) {
  state().HotKeyLines = TStringList(V{"notepad\t2\t0\t1"});
  auto item = m->FindKeyWord("notepad");
  TNormalCommandDlg dlg(nullptr);
  EXPECT_EQ(Run(dlg, *item, [&] { realinput::Type("{Enter}"); }), item.get());
  // OK leaves the double-press line in place; the only change is that the keyword is now encoded.
  EXPECT_EQ(state().HotKeyLines.Items(), (V{m->EncodeKeyWordIDs("notepad") + "\t2\t0\t1"}));
}

TEST_F(CommandDialogTest, KeysPressedInTheHotKeyBoxAreStoredOnOk) {
  state().HotKeyLines = TStringList(V{"other\t2\t65\t0"});
  // ShowAdvanced set to 1 makes the third page available, so page index 2 can be chosen.
  state().Dialogs.WriteInteger("ShowAdvanced", 1);
  auto item = m->FindKeyWord("notepad");
  TNormalCommandDlg dlg(nullptr);
  std::string shown;
  Run(dlg, *item, [&] {
    dlg.Control<ui::TPageControl>("Pages").SetActivePageIndex(2);
    Drain();
    auto& box = dlg.Control<ui::TEdit>("HotKeyEdit");
    box.Focus();
    Drain();
    // Ctrl and K are pressed together. K is 75, so the stored line becomes 2 and 75, placed above
    // the other line as a new key.
    realinput::Chord({VK_CONTROL, 'K'});
    PumpUntil([&] { return box.Text() == "Ctrl+K"; });
    shown = box.Text();
    realinput::Type("{Enter}");  // the box lets a plain Enter go on to OK
  });
  EXPECT_EQ(shown, "Ctrl+K");
  EXPECT_EQ(state().HotKeyLines.Items(), (V{m->EncodeKeyWordIDs("notepad") + "\t2\t75\t0", "other\t2\t65\t0"}));
}

TEST_F(CommandDialogTest, CtrlIChoosesTheIconThroughTheIconChooser) {
  const std::string library = QV_ICON_DLL;
  auto item = m->FindKeyWord("notepad");
  TNormalCommandDlg dlg(nullptr);
  int shownIcons = -1;
  // A second hook handles only the icon chooser. Other forms are left to Run's hook.
  auto chooser = app->OnModal.Add([&](ui::TForm& f) {
    auto* d = dynamic_cast<TChangeIconDialog*>(&f);
    if (!d) return;
    PumpUntil([&] { return GetForegroundWindow() == d->Handle(); });
    d->FileBox().SetText(library);
    // A typed library's icons are read off the window's thread.
    PumpUntil([&] { return d->IconView().Count() > 2; });
    shownIcons = d->IconView().Count();
    // Choosing index 2 and running OK stores the library as Icon and 2 as IIndex.
    d->IconView().SetItemIndex(2);
    d->OKAction().Execute();
  });
  Run(dlg, *item, [&] {
    // {^I} types Ctrl+I, which opens the icon chooser from the command dialog.
    realinput::Type("{^I}");
    Drain();
    realinput::Type("{Enter}");
  });
  EXPECT_GT(shownIcons, 2);
  EXPECT_EQ(item->Data()->ReadString("Icon", ""), library);
  EXPECT_EQ(item->Data()->ReadInteger("IIndex", -1), 2);
}

// ---------------------------------------------------------------------------
// The name

TEST_F(CommandDialogTest, NameCheckShowsWhyAndRenamesAtOnce) {
  auto item = m->FindKeyWord("notepad");
  TNormalCommandDlg dlg(nullptr);
  struct Case {
    std::string typed;
    const char* label;
    bool ok;
  } cases[] = {
      {"", "キーワード(必ず何か入力してください)(&K)", false},
      {"a;b", "キーワード(使用できない文字列です)(&K)", false},
      {"other", "キーワード(すでに使用されています)(&K)", false},
      // A group of that name would have a file the platform cannot write.
      {std::string(kwfile::kMaxPathBytes, 'x'), "キーワード(名前が長すぎます)(&K)", false},
      {"fresh", "キーワード(&K)", true},
      {"NOTEPAD", "キーワード(&K)", true},  // its own old name in another case
  };
  Run(dlg, *item, [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed.substr(0, 20));
      TypeInto(dlg.Control<ui::TEdit>("NameEdit"), c.typed);
      auto& label = dlg.Control<ui::TLabel>("NameLabel");
      EXPECT_EQ(label.Caption(), c.label);
      // COLORREF 255 is pure red. A valid name brings the normal window text colour back and
      // enables OK.
      EXPECT_EQ(label.FontColor(), c.ok ? GetSysColor(COLOR_WINDOWTEXT) : COLORREF(255));
      EXPECT_EQ(dlg.Control("OKButton").Enabled(), c.ok);
      // A valid name renames the item in the store at once, before OK.
      if (c.ok) EXPECT_TRUE(m->Exists(c.typed));
    }
    // The last valid name was NOTEPAD, so the store holds NOTEPAD. "fresh" was renamed away again.
    EXPECT_TRUE(m->Exists("NOTEPAD"));
    EXPECT_FALSE(m->Exists("fresh"));
    realinput::Type("{Esc}");
  });
  // Esc cancels, and the item's name returns to notepad.
  EXPECT_EQ(item->Name, "notepad");
}

TEST_F(CommandDialogTest, CancelOfAnExistingItemPutsNameAndDataBack) {
  auto item = m->FindKeyWord("notepad");
  // The item's data lines are captured before any edit so that cancel can be checked against them.
  const V before = item->Data()->Lines.Items();
  TNormalCommandDlg dlg(nullptr);
  EXPECT_EQ(Run(dlg, *item, [&] {
              TypeInto(dlg.Control<ui::TEdit>("NameEdit"), "renamed");
              TypeInto(dlg.Control<ui::TEdit>("CommentEdit"), "changed");
              TypeInto(dlg.Control<ui::TEdit>("ParamEdit"), "-x");
              // Edits are written to the item as they are typed. Cancel must undo them.
              EXPECT_EQ(item->GetComment(), "changed");
              EXPECT_EQ(item->GetParam(), "-x");
              EXPECT_TRUE(m->Exists("renamed"));
              dlg.Control<ui::TButton>("CancelButton").Click();
            }),
            nullptr);
  EXPECT_FALSE(m->Exists("renamed"));
  auto back = m->FindKeyWord("notepad");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Data()->Lines.Items(), before);
}

TEST_F(CommandDialogTest, DeletedItemStaysDeletedAndIsReportedSo) {
  // The handler deletes the keyword at the path the dialog passes, which is the item's current
  // name after the rename.
  state().DeleteItem = [](ui::TAction*, TKeyWordManager& manager, const std::string& path) {
    auto kw = manager.FindKeyWord(path);
    if (!kw) return false;
    kw->Delete();
    return true;
  };
  auto item = m->FindKeyWord("notepad");
  TNormalCommandDlg dlg(nullptr);
  EXPECT_EQ(Run(dlg, *item, [&] {
              TypeInto(dlg.Control<ui::TEdit>("NameEdit"), "renamed");
              dlg.Control<ui::TButton>("DeleteButton").Click();
            }),
            nullptr);
  EXPECT_TRUE(dlg.Deleted());
  EXPECT_FALSE(m->Exists("renamed"));
  EXPECT_FALSE(m->Exists("notepad"));
  // Both the renamed item and the original name are gone. Only other and tools remain at the root.
  EXPECT_EQ(m->GetNames("").Items(), (V{"other", "tools"}));
}

// ---------------------------------------------------------------------------
// Keys, pages, defaults, help

TEST_F(CommandDialogTest, CtrlArrowsSwitchPagesAndShiftEnterConfirms) {
  state().Dialogs.WriteInteger("ShowAdvanced", 1);
  auto item = m->FindKeyWord("notepad");
  TNormalCommandDlg dlg(nullptr);
  std::vector<int> pages;
  EXPECT_EQ(Run(dlg, *item, [&] {
              auto& p = dlg.Control<ui::TPageControl>("Pages");
              pages.push_back(p.ActivePageIndex());
              // Each word picks Ctrl+Right or Ctrl+Left by its first letter.
              for (const char* keys : {"right", "right", "left"}) {
                realinput::Chord({VK_CONTROL, WORD(keys[0] == 'r' ? VK_RIGHT : VK_LEFT)});
                Drain();
                pages.push_back(p.ActivePageIndex());
              }
              realinput::Chord({VK_SHIFT, VK_RETURN});
            }),
            item.get());
  // Starting on page 0, Right, Right and Left give 1, 2 and 1. Shift+Enter then confirms, so the
  // item is returned.
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 1}));
}

TEST_F(CommandDialogTest, AdvancedSwitchFollowsAndStoresShowAdvanced) {
  auto item = m->FindKeyWord("notepad");
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    auto& sw = dlg.Control<ui::TButton>("AdvancedSwitch");
    EXPECT_FALSE(dlg.Control<ui::TTabSheet>("AdvancedSheet").TabVisible());
    // The advanced page starts hidden when ShowAdvanced is absent. The switch shows it, changes
    // its caption, and stores 1.
    EXPECT_EQ(sw.Caption(), TEditCommand::kShowAdvanced);
    sw.Click();
    EXPECT_TRUE(dlg.Control<ui::TTabSheet>("AdvancedSheet").TabVisible());
    EXPECT_EQ(sw.Caption(), TEditCommand::kHideAdvanced);
    EXPECT_EQ(state().Dialogs.ReadInteger("ShowAdvanced", 0), 1);
  });
}

TEST_F(CommandDialogTest, DefaultsKeepTheItemsOwnValuesOut) {
  auto item = m->FindKeyWord("notepad");
  // The confirmation box is answered Yes, and boxes records each box shown.
  answer = IDYES;
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    TypeInto(dlg.Control<ui::TEdit>("ParamEdit"), "-p");
    dlg.Control<ui::TButton>("DefaultsButton").Click();
  });
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].Text, "現在の設定をデフォルトに設定してもよいですか?");
  EXPECT_EQ(boxes[0].Flags & MB_YESNO, UINT(MB_YESNO));
  TStringIni saved;
  saved.LoadFromFile(state().UserDir + "Dialog_Default_info\\Normal.ini");
  EXPECT_EQ(saved.ReadString("Wait", ""), "1");
  EXPECT_EQ(saved.ReadString("Type", ""), "0");
  // Only general settings such as Wait and Type are saved as defaults. The item's own values, the
  // typed Param among them, are left out.
  for (const char* key : {"Comment", "Icon", "IIndex", "Command", "Dir", "Param"}) EXPECT_FALSE(saved.ValueExists(key)) << key;
}

TEST_F(CommandDialogTest, F1OpensTheHelpPageOrSaysItIsMissing) {
  auto item = m->FindKeyWord("notepad");
  const std::string page = state().MainDir + "Files\\doc\\window\\NormalCommand.html";
  {
    TNormalCommandDlg dlg(nullptr);
    Run(dlg, *item, [&] { realinput::Chord({VK_F1}); });
  }
  ASSERT_EQ(boxes.size(), 1u);
  // With no page on disk, a box names the missing file and nothing is started.
  EXPECT_EQ(boxes[0].Text, "ヘルプが見つかりません " + page);
  EXPECT_EQ(boxes[0].Caption, "quorvane");
  EXPECT_TRUE(starter.files.empty());

  WriteTextFile(page, "<html></html>");
  {
    TNormalCommandDlg dlg(nullptr);
    Run(dlg, *item, [&] { realinput::Chord({VK_F1}); });
  }
  ASSERT_EQ(starter.files.size(), 1u);
  // Once the page exists, it opens as a file URL with forward slashes and the #basic anchor, using
  // the default verb, which is an empty string.
  EXPECT_EQ(starter.files[0], "file:///" + sjis::ReplaceAll(page, "\\", "/") + "#basic");
  EXPECT_EQ(starter.verbs[0], "");
}

// ---------------------------------------------------------------------------
// The normal command's own boxes

TEST_F(CommandDialogTest, TargetFillsTheWorkingFolder) {
  // The command of other is "x", which names nothing, so the target label starts red.
  auto item = m->FindKeyWord("other");
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    auto& target = dlg.Control<ui::TEdit>("TargetEdit");
    auto& label = dlg.Control<ui::TLabel>("TargetLabel");
    EXPECT_EQ(label.FontColor(), COLORREF(255));  // "x" is nothing
    // A program's target fills the working folder with the program's folder plus a trailing
    // backslash. Both are written to the item at once.
    TypeInto(target, td / "Tools\\App.exe");
    EXPECT_EQ(dlg.Control<ui::TEdit>("DirEdit").Text(), td / "Tools\\");
    EXPECT_EQ(item->Data()->ReadString("Dir", ""), td / "Tools\\");
    EXPECT_EQ(item->GetCommand(), td / "Tools\\App.exe");
    EXPECT_EQ(label.FontColor(), GetSysColor(COLOR_WINDOWTEXT));
    EXPECT_FALSE(IsWindowVisible(dlg.Control("ReplaceLink").Handle()));
    // A folder as the target gives that folder itself as the working folder, with a trailing
    // backslash added.
    TypeInto(target, td / "Tools");
    EXPECT_EQ(dlg.Control<ui::TEdit>("DirEdit").Text(), td / "Tools\\");
    // A URL is shown as found even though no such file exists.
    TypeInto(target, "http://example.jp/");
    EXPECT_EQ(label.FontColor(), GetSysColor(COLOR_WINDOWTEXT));
  });
}

TEST_F(CommandDialogTest, TargetNamingAKeywordFillsTheWorkingFolderWithTheKeyword) {
  state().Dialogs.WriteInteger("ShowAdvanced", 1);
  auto item = m->FindKeyWord("other");
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    auto& pages = dlg.Control<ui::TPageControl>("Pages");
    pages.SetActivePageIndex(2);
    Drain();
    dlg.Control("UseIcon").Focus();
    // Space toggles the focused UseIcon box, which sets bit 1 of UseKeyWord.
    realinput::Type(" ");  // the keyword box of the target, working folder and icon
    Drain();
    EXPECT_EQ(item->GetUseKeyWord() & 1, 1);
    pages.SetActivePageIndex(0);
    Drain();
    TypeInto(dlg.Control<ui::TEdit>("TargetEdit"), "notepad");
    realinput::Type("{Esc}");  // closes a candidate list, if one opened
    Drain();
    // With that bit set, typing notepad makes GetCommand report notepad's own target.
    EXPECT_EQ(item->GetCommand(), td / "Tools\\App.exe");
    EXPECT_EQ(dlg.Control<ui::TEdit>("DirEdit").Text(), "notepad\\");
    // The working folder is shown as "notepad\" but stored with the keyword encoded. Decoding it
    // gives the text back.
    EXPECT_EQ(m->DecodeKeyWordIDs(item->Data()->ReadString("Dir", "")), "notepad\\");  // stored by its id
  });
}

TEST_F(CommandDialogTest, OptionBoxesWriteTheirKeys) {
  auto item = m->FindKeyWord("notepad");
  state().Dialogs.WriteInteger("ShowAdvanced", 1);
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    EXPECT_TRUE(dlg.Control<ui::TCheckBox>("WaitCheck").Checked());  // Wait=1 and no Icon
    auto click = [&](const char* name) {
      auto& box = dlg.Control<ui::TCheckBox>(name);
      // Wait and ExpandEnv are on the detail page and the rest on the advanced page. The right
      // page is made active before the box is focused.
      dlg.Control<ui::TPageControl>("Pages").SetActivePage(
          &dlg.Control<ui::TTabSheet>(std::string(name) == "WaitCheck" || std::string(name) == "ExpandEnvCheck"
                                          ? "DetailSheet"
                                          : "AdvancedSheet"));
      Drain();
      box.Focus();
      realinput::Type(" ");
      Drain();
    };
    click("ExpandEnvCheck");
    // ExpandEnv writes "1" when on and removes its key when off. ExpandWildCard and QuoteParam
    // start on and write "0" when turned off, and the key is removed again when ExpandWildCard is
    // turned back on.
    EXPECT_EQ(item->Data()->ReadString("ExpandEnvironmentStrings", ""), "1");
    click("ExpandEnvCheck");
    EXPECT_FALSE(item->Data()->ValueExists("ExpandEnvironmentStrings"));
    click("ExpandWildCard");
    EXPECT_EQ(item->Data()->ReadString("ExpandWildCard", ""), "0");
    click("ExpandWildCard");
    EXPECT_FALSE(item->Data()->ValueExists("ExpandWildCard"));
    click("QuoteParam");
    EXPECT_EQ(item->Data()->ReadString("QuoteParam", ""), "0");
    click("UseSetParam");
    // UseSetParam's box sets UseKeyWord to 4.
    EXPECT_EQ(item->GetUseKeyWord(), 4);
    click("WaitCheck");
    EXPECT_EQ(item->Data()->ReadString("Wait", ""), "0");
  });
}

// Saves a shell link the way the shell writes one.
void SaveLink(const std::string& file, const std::string& target) {
  // COM is initialised and uninitialised around the shell link in this one call.
  CoInitialize(nullptr);
  IShellLinkA* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                 reinterpret_cast<void**>(&link)))) {
    link->SetPath(target.c_str());
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      wchar_t wide[MAX_PATH] = {};
      // The file name is converted from the ANSI code page to wide characters, because
      // IPersistFile::Save takes a wide string.
      MultiByteToWideChar(CP_ACP, 0, file.c_str(), -1, wide, MAX_PATH);
      persist->Save(wide, TRUE);
      persist->Release();
    }
    link->Release();
  }
  CoUninitialize();
}

TEST_F(CommandDialogTest, LinkTargetReplacesTheLinkOrTheFailureIsSaid) {
  const std::string good = td / "good.lnk";  // typed: ASCII only
  const std::string broken = td / "broken.lnk";
  SaveLink(good, td / "Tools\\App.exe");
  WriteTextFile(td / "gone.exe", "MZ");
  SaveLink(broken, td / "gone.exe");
  // The broken link's target is deleted after the link is saved, so resolving the link fails.
  ASSERT_TRUE(fileio::DeleteFileAt(td / "gone.exe"));
  auto item = m->FindKeyWord("other");
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    auto& target = dlg.Control<ui::TEdit>("TargetEdit");
    TypeInto(target, broken);
    ASSERT_TRUE(IsWindowVisible(dlg.Control("ReplaceLink").Handle()));
    dlg.Control<ui::TButton>("ReplaceLink").Click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, TNormalCommandDlg::kLinkFailed);
    // A failed resolution leaves the typed link in the box and shows kLinkFailed.
    EXPECT_EQ(target.Text(), broken);

    TypeInto(target, good);
    dlg.Control<ui::TButton>("ReplaceLink").Click();
    Drain();
    // A link that resolves is replaced by its target, and the replace button is hidden again.
    EXPECT_EQ(target.Text(), td / "Tools\\App.exe");
    EXPECT_EQ(item->GetCommand(), td / "Tools\\App.exe");
    EXPECT_FALSE(IsWindowVisible(dlg.Control("ReplaceLink").Handle()));
  });
  // Only the failure box was shown during the whole run.
  EXPECT_EQ(boxes.size(), 1u);
}

// The left button pressed or released for real where the pointer is.
void LeftButton(bool down) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
  // One mouse input with no movement presses or releases the button at the pointer's current
  // position.
  SendInput(1, &in, sizeof in);
}

POINT CentreOf(HWND w) {
  RECT r = {};
  GetWindowRect(w, &r);
  // GetWindowRect gives screen coordinates, which is what the pointer moves use.
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST_F(CommandDialogTest, WindowDraggedOntoByThePickerFillsTheItem) {
  // A topmost popup window with a caption, made by this process, serves as the target for the
  // picker.
  HWND target = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "選ばれる窓", WS_POPUP | WS_VISIBLE | SS_NOTIFY, 700, 500,
                                160, 80, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(target, nullptr);
  char self[MAX_PATH] = {};
  // The target window belongs to this test process, so the picked command should be this
  // executable.
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  auto item = m->FindKeyWord("other");
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    if (!dlg.PickerShown()) dlg.Control<ui::TButton>("IconSwitch").Click();
    ASSERT_TRUE(IsWindowVisible(dlg.PickerWindow()));
    realinput::PointerTo(CentreOf(dlg.PickerWindow()));
    Drain();
    // This makes sure no other window covers the picker before the button is pressed on it.
    ASSERT_EQ(WindowFromPoint(CentreOf(dlg.PickerWindow())), dlg.PickerWindow());
    LeftButton(true);
    // The picker must capture the mouse on press. Otherwise the later moves would not reach it.
    ASSERT_TRUE(PumpUntil([&] { return GetCapture() == dlg.PickerWindow(); }));
    POINT over = CentreOf(target);
    // Two moves, first beside the target and then onto it, give the picker movement to follow.
    realinput::PointerTo({over.x - 20, over.y});
    Drain();
    realinput::PointerTo(over);
    Drain();
    LeftButton(false);
    Drain();
    EXPECT_TRUE(sjis::EqualsIgnoreCase(item->GetCommand(), self)) << item->GetCommand();
    EXPECT_EQ(item->GetComment(), "選ばれる窓");
    EXPECT_EQ(dlg.Control<ui::TEdit>("CommentEdit").Text(), "選ばれる窓");
    EXPECT_TRUE(sjis::EqualsIgnoreCase(item->GetDir(), sjis::ExtractFilePath(self))) << item->GetDir();
    // The picked program has an icon, so IIndex becomes 0 and the picker gives way to the icon
    // button.
    EXPECT_EQ(item->Data()->ReadInteger("IIndex", -1), 0);
    // The program has an icon: the icon button is back.
    EXPECT_FALSE(dlg.PickerShown());
  });
  DestroyWindow(target);
}

TEST_F(CommandDialogTest, ChosenProgramGivesItsVersionCommentWhileTheFileButtonHasTheFocus) {
  const std::string program = QV_VERSION_FIXTURE_EXE;
  // The file dialog answers with the version fixture at once. The old handler is put back at the
  // end.
  auto old = ui::SetFileDialogHandler([&](ui::TFileDialogRequest& r) {
    r.FileName = program;
    return true;
  });
  auto item = m->FindKeyWord("other");
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    auto& comment = dlg.Control<ui::TEdit>("CommentEdit");
    // Ctrl+O from the name box: the file is taken, the comment is not.
    realinput::Type("{^O}");
    Drain();
    EXPECT_EQ(item->GetCommand(), program);
    EXPECT_EQ(comment.Text(), "");
    // The target is changed to x so that choosing the same program again through the button is a
    // change.
    TypeInto(dlg.Control<ui::TEdit>("TargetEdit"), "x");
    realinput::PointerTo(CentreOf(dlg.Control("FileButton").Handle()));
    Drain();
    // A real click gives FileButton the focus. A program chosen this way also supplies its version
    // comment.
    LeftButton(true);
    LeftButton(false);
    Drain();
    EXPECT_EQ(item->GetCommand(), program);
    EXPECT_EQ(comment.Text(), "版を示す見本");
    EXPECT_EQ(item->GetComment(), "版を示す見本");
  });
  ui::SetFileDialogHandler(old);
}

TEST_F(CommandDialogTest, WorkingFolderLabelShowsWhetherTheFolderExists) {
  auto item = m->FindKeyWord("other");
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    dlg.Control<ui::TPageControl>("Pages").SetActivePageIndex(1);
    Drain();
    auto& dir = dlg.Control<ui::TEdit>("DirEdit");
    auto& label = dlg.Control<ui::TLabel>("DirLabel");
    struct Case {
      std::string typed;
      COLORREF color;
    } cases[] = {
        {td / "Nowhere", COLORREF(255)},
        {td / "Tools\\", GetSysColor(COLOR_WINDOWTEXT)},
        {"", GetSysColor(COLOR_WINDOWTEXT)},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed);
      TypeInto(dir, c.typed);
      realinput::Type("{Esc}");  // closes a candidate list, if one opened
      Drain();
      EXPECT_EQ(item->Data()->ReadString("Dir", ""), c.typed);
      EXPECT_EQ(label.FontColor(), c.color);
    }
  });
}

TEST_F(CommandDialogTest, FolderButtonsFillTheirBoxFromThePicker) {
  std::vector<std::string> titles, roots;
  // The handler records each request's title and root and answers with the Tools folder.
  auto old = ui::SetBrowseFolderHandler([&](ui::TBrowseFolderRequest& r) {
    titles.push_back(r.Title);
    roots.push_back(r.Root);
    r.Folder = td / "Tools";
    return true;
  });
  auto item = m->FindKeyWord("notepad");
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    dlg.Control<ui::TButton>("TargetFolder").Click();
    Drain();
    EXPECT_EQ(dlg.Control<ui::TEdit>("TargetEdit").Text(), td / "Tools");
    EXPECT_EQ(item->GetCommand(), td / "Tools");
    dlg.Control<ui::TButton>("DirFolder").Click();
    Drain();
    EXPECT_EQ(item->Data()->ReadString("Dir", ""), td / "Tools");
  });
  ui::SetBrowseFolderHandler(old);
  EXPECT_EQ(titles, (V{"フォルダの選択", "フォルダの選択"}));
  // The target's own folder first: the file's folder, then the folder itself.
  ASSERT_EQ(roots.size(), 2u);
  // The root starts at the target's folder and may be given with or without a trailing backslash.
  EXPECT_TRUE(sjis::EqualsIgnoreCase(roots[0], td / "Tools\\") || sjis::EqualsIgnoreCase(roots[0], td / "Tools"))
      << roots[0];
}

// A browser's link dragged for real: onto the target box it replaces the
// box's text by the chosen part; outside the boxes it makes the item.
TEST_F(CommandDialogTest, DraggedWebLinkGoesIntoTheBoxOrMakesTheItem) {
  std::vector<std::string> menu;
  // The handler records every menu text and chooses the paste-URL item. 0 is returned if no item
  // matches.
  auto oldMenu = ui::SetTrackMenuHandler([&](const ui::TTrackMenuRequest& r) -> UINT {
    UINT chosen = 0;
    for (int i = 0; i < GetMenuItemCount(r.Menu); ++i) {
      char text[64] = {};
      GetMenuStringA(r.Menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      menu.push_back(text);
      if (std::string(text) == TDropFormLite::kPasteURL) chosen = GetMenuItemID(r.Menu, i);
    }
    return chosen;
  });
  auto dragTo = [](POINT at) {
    realinput::PointerTo(at);
    DataSource source;
    // The drag data holds a file group descriptor for one "例のページ.url" and the URL as text.
    source.Put(TDropFormLite::Formats().FileGroupDescriptor, FileGroupDescriptorBlock(1, "例のページ.url"))
        .Text("http://example.jp/");
    auto* dropSource = new ImmediateDropSource;
    DWORD effect = 0;
    EXPECT_EQ(DoDragDrop(source.get(), dropSource, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect), DRAGDROP_S_DROP);
    // The drop source was made with new and is released once the drag ends.
    dropSource->Release();
  };
  // A new unnamed item is made at the root. Run is told it is new through its last argument.
  auto item = m->NewKeyWord("", "", kTypeCommand);
  ASSERT_TRUE(item);
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    auto& target = dlg.Control<ui::TEdit>("TargetEdit");
    TypeInto(target, "old");
    dragTo(CentreOf(target.Handle()));
    Drain();
    EXPECT_EQ(menu, (V{"URLを貼り付け", "タイトルを貼り付け", "キャンセル"}));
    EXPECT_EQ(target.Text(), "http://example.jp/");
    EXPECT_EQ(item->GetCommand(), "http://example.jp/");
    // A drop on the target box sets only the command. The name stays empty.
    EXPECT_TRUE(item->Name.empty());

    RECT r = {};
    GetWindowRect(dlg.Control("ParamEdit").Handle(), &r);
    // Dropping 12 px below the parameter box misses every box, so the link makes the item. Its
    // name and comment become the .url file's name without the extension.
    dragTo({r.left + 20, r.bottom + 12});  // the page below the parameter box
    Drain();
    EXPECT_EQ(dlg.Control<ui::TEdit>("NameEdit").Text(), "例のページ");
    EXPECT_EQ(item->Name, "例のページ");
    EXPECT_EQ(item->GetComment(), "例のページ");
    realinput::Type("{Enter}");
  }, true);
  ui::SetTrackMenuHandler(oldMenu);
  EXPECT_TRUE(m->Exists("例のページ"));
}

TEST_F(CommandDialogTest, ParameterMenuLeavesTheInsertedTextOnTheClipboard) {
  auto item = m->FindKeyWord("notepad");
  TNormalCommandDlg dlg(nullptr);
  std::vector<std::string> seen;
  auto old = ui::SetTrackMenuHandler([&](const ui::TTrackMenuRequest& r) -> UINT {
    // パラメータの挿入 > %1 [第1パラメータ]
    HMENU insert = GetSubMenu(r.Menu, 0);
    char text[128] = {};
    for (int i = 0; i < GetMenuItemCount(insert); ++i) {
      GetMenuStringA(insert, i, text, sizeof text, MF_BYPOSITION);
      seen.push_back(text);
    }
    // Position 1 of the insert submenu is "%1". Position 0 is "%*".
    return GetMenuItemID(insert, 1);
  });
  Run(dlg, *item, [&] {
    auto& param = dlg.Control<ui::TEdit>("ParamEdit");
    TypeInto(param, "a ");
    RECT r = {};
    GetWindowRect(param.Handle(), &r);
    SendMessageA(param.Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(param.Handle()),
                 MAKELPARAM(r.left + 5, r.top + 5));
    Drain();
    // The inserted text goes in at the caret, after the typed "a ".
    EXPECT_EQ(param.Text(), "a %1");
    EXPECT_EQ(item->GetParam(), "a %1");
  });
  ui::SetTrackMenuHandler(old);
  EXPECT_EQ(ReadClipboardText(), "%1");
  // 11 items: %*, %1 to %9, and 環境変数.
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen[0], "%* [パラメータすべて]");
  EXPECT_EQ(seen[9], "%9 [第9パラメータ]");
  EXPECT_EQ(seen[10], "環境変数");
}

TEST_F(CommandDialogTest, DroppedTextNamesTheItemByItsFirstLineThroughTheCheck) {
  struct Case {
    const char* name;
    std::string dropped;
    std::string expectedName;
  } cases[] = {
      {"text with slash, blank and lines", "a/b c\r\nsecond line", "a_b_c"},
      {"file list", (td / "Tools\\App.exe") + "\r\n" + (td / "Tools"), "App"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto item = m->NewKeyWord("", "tools", kTypeCommand);
    ASSERT_TRUE(item);
    TNormalCommandDlg dlg(nullptr);
    Run(dlg, *item, [&] {
      dlg.DropFileOrText(c.dropped);
      Drain();
      EXPECT_EQ(dlg.Control<ui::TEdit>("NameEdit").Text(), c.expectedName);
      EXPECT_EQ(item->Name, c.expectedName);
      // The item was made in group tools, so its full name is tools/ followed by the new name.
      EXPECT_TRUE(m->Exists("tools/" + c.expectedName));
      realinput::Type("{Enter}");
    }, true);
    // The keyword never takes a carriage return from the dropped text.
    EXPECT_FALSE(sjis::Contains(item->GetKeyWord(), "\r"));
  }
}

// ---------------------------------------------------------------------------
// Pictures of the three pages and of the name label in the warning colour.

TEST_F(CommandDialogTest, ScreenshotOfThePages) {
  state().Dialogs.WriteInteger("ShowAdvanced", 1);
  // 2 and 70 make ftp's hotkey Ctrl+F with scope 1 in the picture.
  state().HotKeyLines = TStringList(V{"tools/ftp\t2\t70\t1"});
  auto item = m->FindKeyWord("tools/ftp");
  TNormalCommandDlg dlg(nullptr);
  Run(dlg, *item, [&] {
    dlg.Control<ui::TEdit>("CommentEdit").SetText("ファイル転送の道具");
    dlg.Control<ui::TEdit>("NameEdit").SetText("転送");
    dlg.Control<ui::TEdit>("TargetEdit").SetText(td / "Tools\\App.exe");
    dlg.Control<ui::TEdit>("ParamEdit").SetText("-s %1");
    auto& pages = dlg.Control<ui::TPageControl>("Pages");
    const char* names[] = {"basic", "detail", "advanced"};
    for (int i = 0; i < 3; ++i) {
      pages.SetActivePageIndex(i);
      Drain();
      OfferScreenshot(dlg.Handle(), std::string("editor-normal-") + names[i]);
    }
    pages.SetActivePageIndex(0);
    // The semicolon makes the name invalid, so the last picture shows the label in the warning
    // colour.
    dlg.Control<ui::TEdit>("NameEdit").SetText("転送;");
    Drain();
    OfferScreenshot(dlg.Handle(), "editor-normal-name-warning");
  });
}

}  // namespace

// Keyword requests run in process without the manager window, on a store in a
// temp folder: what each leaves in the files, with the real dialogs driven by
// keys once they are up.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/keywords/KeyWordX.h"
#include "core/text/Sjis.h"
#include "editor/bulk/ProgressDialog.h"
#include "editor/commands/GroupCommandDialog.h"
#include "editor/commands/KindDialog.h"
#include "editor/commands/NormalCommandDialog.h"
#include "editor/requests/RequestRunner.h"
#include "editor/shared/EditorState.h"
#include "tests/support/RealInput.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiFixture.h"
#include "ui/controls/Button.h"
#include "ui/controls/TreeView.h"
#include "ui/dialogs/MessageBox.h"

namespace {

using V = std::vector<std::string>;

// The root holds メモ (a command) and the group 道具, which holds 電卓.
class RequestTest : public UiTest {
 protected:
  // Items live under td/Main. Tools/App.exe is a small file standing as a program, and the state
  // is loaded from these files.
  void SetUp() override {
    UiTest::SetUp();
    saved = EditorState();
    paths = TFilePaths(td / "Main");
    ASSERT_TRUE(fileio::ForceDirectories(paths.ItemsDir));
    ASSERT_TRUE(fileio::ForceDirectories(td / "Tools"));
    WriteTextFile(td / "Tools\\App.exe", "MZ");
    // Each line holds a name, then tab-separated key=value fields. A group's children sit in a
    // file named % plus the group's name.
    WriteTextFile(paths.ItemsDir + "\\%.vane",
                  "メモ\tType=0\tCommand=notepad.exe\tComment=書く\tUseKeyword=0\r\n"
                  "道具\tType=5\r\n");
    WriteTextFile(paths.ItemsDir + "\\%道具.vane", "電卓\tType=0\tCommand=calc.exe\r\n");
    EditorState().Load(paths);
    // Cleared after Load so no request is refused as busy.
    EditorState().Busy = false;
    previousBox = ui::SetMessageBoxHandler([this](const ui::TMessageBoxRequest& r) {
      boxes.push_back(r.Text);
      return boxAnswer;
    });
  }
  void TearDown() override {
    ui::SetMessageBoxHandler(previousBox);
    EditorState() = saved;
    UiTest::TearDown();
  }

  // Builds a request from key/value pairs, written in the order given.
  static TStringIni Request(std::initializer_list<std::pair<const char*, std::string>> values) {
    TStringIni r;
    for (const auto& [key, value] : values) r.WriteString(key, value);
    return r;
  }
  // What a fresh read of the files holds.
  V Names(const std::string& group) {
    // A new manager reads the files, so what it returns is what the request saved, not what sits
    // in memory.
    TKeyWordManager fresh(EditorState().ItemsDir, EditorState().MainDir);
    return fresh.GetNames(group).Items();
  }
  std::unique_ptr<TKeyWordX> Saved(const std::string& path) {
    // The manager is kept in a member until the next Saved call replaces it.
    fresh = std::make_unique<TKeyWordManager>(EditorState().ItemsDir, EditorState().MainDir);
    return fresh->FindKeyWord(path);
  }
  // Runs the request; drive gets each dialog once it is up and in front. A
  // dialog still open afterwards is cancelled.
  bool Run(TStringIni request, const std::function<void(ui::TForm&)>& drive = {}) {
    // Runs for each modal form. It waits for the form to come to the front, records its kind, and
    // lets drive act. A form still modal with no result is then cancelled, so Run cannot hang on
    // it.
    auto modal = app->OnModal.Add([&](ui::TForm& f) {
      if (!PumpUntil([&] { return GetForegroundWindow() == f.Handle(); })) ADD_FAILURE() << "not in front";
      Drain();
      dialogs.push_back(Kind(f));
      if (drive) drive(f);
      Drain();
      // A ModalResult of 0 means nothing has closed the form yet.
      if (f.Modal() && f.ModalResult() == 0) f.SetModalResult(IDCANCEL);
    });
    return ExecuteParamAction(request);
  }
  static std::string Kind(ui::TForm& f) {
    if (dynamic_cast<TSelectCommand*>(&f)) return "kind";
    if (dynamic_cast<TNormalCommandDlg*>(&f)) return "normal";
    if (dynamic_cast<TEditGroupCommand*>(&f)) return "group";
    return "other";
  }
  void Keys(const std::string& script) { realinput::TypeHeld(script, [this] { Drain(); }); }
  // Shift+Enter is the confirming chord the command dialogs take.
  void Confirm() { realinput::Chord({VK_SHIFT, VK_RETURN}); }

  TempDir td;
  TFilePaths paths{td.path()};
  TEditorState saved;
  std::unique_ptr<TKeyWordManager> fresh;
  ui::TMessageBoxHandler previousBox;
  V boxes;
  int boxAnswer = IDYES;
  V dialogs;
};

TEST_F(RequestTest, NewWithoutADialogPlacesTheItemAsTheRequestSays) {
  struct TCase {
    const char* what;
    std::string keyword, command, type;
    std::string path;        // where the item ends up
    int savedType;
  };
  // The cases share one store and run in order. The fourth takes the name Keyword, so the fifth,
  // also unnamed, becomes Keyword(0). A copy of the existing メモ keeps its comment, checked below.
  const TCase cases[] = {
      {"a named command; one trailing backslash and line break cut", "新規\\", "x.exe\r\n", "", "新規", 0},
      {"a group path with a slash: an unnamed group, no kind asked", "道具/", "", "", "道具/Keyword", 5},
      {"an existing command without a type: its copy in its group", "メモ", "", "", "メモ(0)", 0},
      {"a second empty name", "", "", "0", "Keyword", 0},
      {"and a third", "", "", "0", "Keyword(0)", 0},
  };
  // Registering would normally show a dialog, so ShowDialog=0 in each request is what keeps them
  // away.
  EditorState().Dialogs.WriteInteger("ShowDialogWhenRegist", 1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TStringIni r = Request({{"Action", "New"}, {"Keyword", c.keyword}, {"Command", c.command}, {"ShowDialog", "0"}});
    // Type is written only when the case gives one, so the other cases have no Type key at all.
    if (!c.type.empty()) r.WriteString("Type", c.type);
    EXPECT_FALSE(Run(r));
    auto item = Saved(c.path);
    ASSERT_TRUE(item) << c.path;
    EXPECT_EQ(item->GetType(), c.savedType);
  }
  EXPECT_EQ(Saved("新規")->GetCommand(), "x.exe");
  EXPECT_EQ(Saved("メモ(0)")->GetComment(), "書く");
  EXPECT_TRUE(dialogs.empty());
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(EditorState().Busy);
}

TEST_F(RequestTest, NewOfAProgramNamesTheItemFromIt) {
  // No Keyword: the name is App, from the file. The folder, with its backslash, and the icon come
  // from the program.
  EXPECT_FALSE(Run(Request({{"Action", "New"}, {"Command", td / "Tools\\App.exe"}, {"ShowDialog", "0"}})));
  auto item = Saved("App");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetDir(), td / "Tools\\");
  EXPECT_EQ(item->GetIcon(), td / "Tools\\App.exe");
}

// A path too long for the platform's file functions, were it a group: a
// typed Keyword and a keyword made a group are refused with a warning; a
// name made from a program's file is cut to fit.
TEST_F(RequestTest, NamesTooLongForAGroupFileAreRefusedOrCut) {
  // room counts the bytes left under kMaxPathBytes once the items folder and the longest temporary
  // group file name are taken. A name of room+1 bytes would not fit as a group.
  const size_t room = kwfile::kMaxPathBytes - (EditorState().ItemsDir + "%.vane.~tmp4294967295").size();
  const std::string tooLong(room + 1, 'x');
  // Adds a root command with that too long name, so ChangeToGroup has something to refuse.
  WriteTextFile(paths.ItemsDir + "\\%.vane", ReadTextFile(paths.ItemsDir + "\\%.vane") + tooLong + "\tType=0\r\n");
  const V root = Names(""), tools = Names("道具");
  const std::string warning = "名前が長すぎます(ファイル名の長さの上限を超えます)  ";
  EXPECT_FALSE(Run(Request({{"Action", "New"}, {"Keyword", "道具/" + tooLong.substr(5)}, {"Command", "x.exe"},
                            {"ShowDialog", "0"}})));
  EXPECT_FALSE(Run(Request({{"Action", "ChangeToGroup"}, {"Keyword", tooLong}})));
  // Two warnings in order, each naming the refused path after two spaces.
  EXPECT_EQ(boxes, (V{warning + "道具/" + tooLong.substr(5), warning + tooLong}));
  // Neither refusal changed either group.
  EXPECT_EQ(Names(""), root);
  EXPECT_EQ(Names("道具"), tools);

  // The program's file name is well past room. The item name made from it is cut to room-5 p's, so
  // it fits with 道具/ in front.
  const std::string program = td / "Tools\\" + std::string(room + 20, 'p') + ".exe";
  WriteTextFile(program, "MZ");
  EXPECT_FALSE(Run(Request({{"Action", "New"}, {"Keyword", "道具/"}, {"Command", program}, {"ShowDialog", "0"}})));
  EXPECT_TRUE(Saved("道具/" + std::string(room - 5, 'p'))) << testing::PrintToString(Names("道具"));
  EXPECT_FALSE(EditorState().Busy);
}

TEST_F(RequestTest, NewAsksTheKindThenRunsItsDialog) {
  // With neither a command nor ShowDialog, the kind dialog comes first. Home then Enter picks the
  // tree's first entry, and the command dialog that follows is confirmed.
  EXPECT_FALSE(Run(Request({{"Action", "New"}, {"Keyword", "ノート"}}), [&](ui::TForm& f) {
    if (Kind(f) == "kind") {
      auto& d = static_cast<TSelectCommand&>(f);
      d.Tree().Focus();
      Keys("{Home}{Enter}");  // 通常コマンド
    } else if (Kind(f) == "normal") {
      Confirm();
    }
  }));
  EXPECT_EQ(dialogs, (V{"kind", "normal"}));
  auto item = Saved("ノート");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->GetType(), 0);
  EXPECT_EQ(Names("")[1], "ノート") << "DefaultPriority 1: second place";
  EXPECT_FALSE(EditorState().Busy);
}

TEST_F(RequestTest, CancelsLeaveNothingAndTheFlagClear) {
  struct TCase {
    const char* what;
    const char* cancelIn;
  };
  // Each case cancels in a different dialog. A kind dialog reached before the one to cancel picks
  // the first kind, as above.
  for (const TCase& c : {TCase{"Esc in the kind dialog", "kind"}, TCase{"Esc in the command dialog", "normal"}}) {
    SCOPED_TRACE(c.what);
    dialogs.clear();
    const V before = Names("");
    EXPECT_FALSE(Run(Request({{"Action", "New"}, {"Keyword", "ノート"}}), [&](ui::TForm& f) {
      if (Kind(f) == c.cancelIn) {
        Keys("{Esc}");
      } else if (Kind(f) == "kind") {
        static_cast<TSelectCommand&>(f).Tree().Focus();
        Keys("{Home}{Enter}");
      }
    }));
    // The last dialog seen is the one cancelled, so the second case got past the kind dialog.
    EXPECT_EQ(dialogs.back(), c.cancelIn);
    EXPECT_EQ(Names(""), before);
    EXPECT_FALSE(EditorState().Busy) << "a later request must not be refused";
  }
  EXPECT_TRUE(boxes.empty()) << "nothing was refused";
}

TEST_F(RequestTest, EditWithACommandKeepsItOnlyWhenConfirmed) {
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    // Cancel runs first, so the OK case still starts from notepad.exe.
    Run(Request({{"Action", "Edit"}, {"Keyword", "メモ"}, {"Command", "wordpad.exe"}}), [&](ui::TForm& f) {
      if (confirm) Confirm();
      else Keys("{Esc}");
    });
    EXPECT_EQ(Saved("メモ")->GetCommand(), confirm ? "wordpad.exe" : "notepad.exe");
  }
}

TEST_F(RequestTest, ChangeToGroupMakesAGroupWhateverTheTypeAndUndoesOnCancel) {
  // Even with Type 0 the group dialog opens. Esc leaves メモ as it was.
  Run(Request({{"Action", "ChangeToGroup"}, {"Keyword", "メモ"}, {"Type", "0"}}), [&](ui::TForm&) { Keys("{Esc}"); });
  EXPECT_EQ(dialogs, V{"group"});
  EXPECT_EQ(Names(""), (V{"メモ", "道具"})) << "cancelled: saved as it was";
  EXPECT_EQ(Saved("メモ")->GetType(), 0);

  dialogs.clear();
  // Confirmed: メモ becomes a type 5 group holding a copy of itself with its command, in the same
  // place in the root.
  Run(Request({{"Action", "ChangeToGroup"}, {"Keyword", "メモ"}, {"Type", "-1"}}), [&](ui::TForm&) { Confirm(); });
  EXPECT_EQ(dialogs, V{"group"});
  ASSERT_TRUE(Saved("メモ"));
  EXPECT_EQ(Saved("メモ")->GetType(), 5);
  EXPECT_EQ(Names("メモ"), V{"メモ"});
  EXPECT_EQ(Saved("メモ/メモ")->GetCommand(), "notepad.exe");
  EXPECT_EQ(Names(""), (V{"メモ", "道具"})) << "the group took the item's place";

  boxes.clear();
  // Already a group: a warning and no dialog.
  Run(Request({{"Action", "ChangeToGroup"}, {"Keyword", "道具"}}));
  EXPECT_EQ(boxes, V{"そのキーワードはすでにグループです  道具"});
}

TEST_F(RequestTest, DeleteSelectAndUnknownKeywords) {
  boxAnswer = IDYES;
  EXPECT_FALSE(Run(Request({{"Action", "Delete"}, {"Keyword", "道具/電卓"}})));
  EXPECT_EQ(Names("道具"), V{});
  EXPECT_EQ(boxes.size(), 1u) << "asked once";

  // Shift held as the request ends asks for the manager window after all.
  boxAnswer = IDYES;
  // Shift goes down before Run and comes up only after it, so it is held as the request ends.
  INPUT shift[2] = {};
  shift[0].type = shift[1].type = INPUT_KEYBOARD;
  shift[0].ki.wVk = shift[1].ki.wVk = VK_SHIFT;
  shift[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(1, &shift[0], sizeof(INPUT));
  Drain();
  const bool withShift = Run(Request({{"Action", "Delete"}, {"Keyword", "メモ"}}));
  SendInput(1, &shift[1], sizeof(INPUT));
  Drain();
  EXPECT_TRUE(withShift);
  EXPECT_EQ(Names(""), V{"道具"}) << "saved all the same";

  boxes.clear();
  EXPECT_TRUE(Run(Request({{"Action", "Select"}, {"Keyword", "道具"}})));
  EXPECT_EQ(EditorState().SelectKeyword, "道具");
  // A lowercase "select" is still recognised: it reaches the keyword lookup and gets the same
  // not-found warning as Edit.
  EXPECT_FALSE(Run(Request({{"Action", "select"}, {"Keyword", "無い"}})));
  EXPECT_FALSE(Run(Request({{"Action", "Edit"}, {"Keyword", "無い"}})));
  EXPECT_EQ(boxes, (V{"該当するキーワードはありません  無い", "該当するキーワードはありません  無い"}));
  // Edit with no Keyword returns true.
  EXPECT_TRUE(Run(Request({{"Action", "Edit"}})));
  EXPECT_FALSE(Run(Request({{"Action", "Other"}, {"Keyword", "メモ"}})));
}

TEST_F(RequestTest, ABusyEditorRefusesAndKeepsItsFlag) {
  EditorState().Busy = true;
  // Refused with the busy warning. The flag set by the other edit stays, and nothing is saved.
  EXPECT_FALSE(Run(Request({{"Action", "New"}, {"Keyword", "x"}, {"ShowDialog", "0"}})));
  EXPECT_EQ(boxes, V{"他のキーワードを編集中です"});
  EXPECT_TRUE(EditorState().Busy);
  EXPECT_FALSE(Saved("x"));
}

TEST_F(RequestTest, SeveralFilesGoThroughTheListAndAreRegisteredInOneSave) {
  WriteTextFile(td / "Tools\\資料.txt", "x");
  // Several files go in one Command, each ending in CRLF. Enter in the list confirms, Esc cancels
  // it.
  const std::string files = td / "Tools\\App.exe" + "\r\n" + td / "Tools\\資料.txt" + "\r\n";
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Esc");
    dialogs.clear();
    EXPECT_FALSE(Run(Request({{"Action", "New"}, {"Command", files}}), [&](ui::TForm& f) {
      if (auto* progress = dynamic_cast<TProgressDialog*>(&f)) {
        // The registration runs inside this modal loop; then the user closes it.
        for (int i = 0; i < 1000 && !progress->Complete() && f.ModalResult() == 0; ++i) {
          app->ProcessMessages();
          Sleep(5);
        }
        Drain();
        Keys("{Esc}");
      } else {
        Keys(confirm ? "{Enter}" : "{Esc}");
      }
    }));
    EXPECT_EQ(Saved("App") != nullptr, confirm);
    EXPECT_EQ(Saved("資料") != nullptr, confirm);
    // Confirming shows the list and then the progress. Cancelling shows only the list.
    EXPECT_EQ(dialogs.size(), confirm ? 2u : 1u) << "the list, then the progress; no dialog per file";
  }
}

}  // namespace

// Deleting a keyword from a request: the question as the user reads it, the
// answer, the hotkey lines of keywords gone, and the busy flag on every way out.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/keywords/KeyWordX.h"
#include "editor/requests/DeleteItem.h"
#include "editor/shared/EditorState.h"
#include "tests/support/TempDir.h"
#include "ui/dialogs/MessageBox.h"

namespace {

class DeleteItemConfirmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global editor state is copied here and put back in TearDown, so the Busy flag and hotkey
    // lines each test changes do not reach other tests.
    saved = EditorState();
    // Busy must start cleared, or DeleteItemConfirm refuses before asking anything.
    EditorState().Busy = false;
    auto g = store.NewKeyWord("道具", "", kTypeGroup);
    auto memo = store.NewKeyWord("メモ帳", "道具", kTypeCommand);
    memo->SetCommand("C:\\windows\\notepad.exe");
    memo->SetComment("テキストを書く");
    store.NewKeyWord("電卓", "道具", kTypeCommand);
    store.NewKeyWord("終了", "", kTypeSystem)->SetComment("閉じる");
    // Each hotkey line starts with a keyword path. The tests check which lines survive a delete:
    // the two under 道具, the "*" line and the one for 終了.
    EditorState().HotKeyLines.SetText(
        "道具/メモ帳\t2\t77\t0\r\n道具/電卓\t2\t67\t0\r\n*DeleteRightToken\t2\t46\t1\r\n終了\t3\t81\t0\r\n");
    // Replaces the real message box with one that records the text and flags and returns answer.
    // The handler it displaces is put back in TearDown.
    previous = ui::SetMessageBoxHandler([this](const ui::TMessageBoxRequest& r) {
      boxes.push_back(r.Text);
      flags.push_back(r.Flags);
      // answer is read when the box is shown, so a test sets it before calling DeleteItemConfirm.
      return answer;
    });
  }
  void TearDown() override {
    ui::SetMessageBoxHandler(previous);
    EditorState() = saved;
  }
  TempDir dir;
  TKeyWordManager store{dir / "Items", dir.path()};
  TEditorState saved;
  ui::TMessageBoxHandler previous;
  std::vector<std::string> boxes;
  std::vector<UINT> flags;
  // The default IDYES means a test that never sets answer confirms the delete.
  int answer = IDYES;
};

TEST_F(DeleteItemConfirmTest, TheQuestionNamesTheItemByItsKind) {
  struct TCase {
    const char* path;
    std::string text;
  };
  // A グループ line appears only for a keyword inside a group, and a リンク先 line only for a command with
  // a command set. An empty comment still gets its line and break, while the command's last line
  // ends without one.
  const TCase cases[] = {
      {"道具/メモ帳",
       "以下のキーワードを削除してもよいですか?\r\n\r\n"
       "キーワード      メモ帳\r\n"
       "グループ        道具\r\n"
       "種類            通常コマンド\r\n"
       "コメント        テキストを書く\r\n"
       "リンク先        C:\\windows\\notepad.exe"},
      {"終了",
       "以下のキーワードを削除してもよいですか?\r\n\r\n"
       "キーワード      終了\r\n"
       "種類            システムコマンド\r\n"
       "コメント        閉じる\r\n"},
      {"道具",
       "以下のキーワードを削除してもよいですか?\r\n\r\n"
       "キーワード      道具\r\n"
       "種類            グループ\r\n"
       "コメント        \r\n"},
  };
  // IDNO keeps every keyword, so the same store serves all three cases and each shows only its one
  // question.
  answer = IDNO;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    boxes.clear();
    EXPECT_FALSE(DeleteItemConfirm(nullptr, store, c.path));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], c.text);
    EXPECT_TRUE(store.Exists(c.path)) << "No keeps the keyword";
    EXPECT_FALSE(EditorState().Busy);
  }
}

TEST_F(DeleteItemConfirmTest, YesDeletesAndDropsTheHotKeysOfKeywordsGone) {
  EXPECT_TRUE(DeleteItemConfirm(nullptr, store, "道具"));
  EXPECT_FALSE(store.Exists("道具"));
  EXPECT_FALSE(store.Exists("道具/メモ帳")) << "a group goes with its contents";
  // Both 道具/ lines are gone. The "*" line and the 終了 line stay, in their order.
  EXPECT_EQ(EditorState().HotKeyLines.GetText(), "*DeleteRightToken\t2\t46\t1\r\n終了\t3\t81\t0\r\n")
      << "command lines (\"*\") stay";
  EXPECT_FALSE(EditorState().Busy);
}

TEST_F(DeleteItemConfirmTest, RefusedWhileBusyAndWarnedWhenMissing) {
  // Set as if another edit were running.
  EditorState().Busy = true;
  EXPECT_FALSE(DeleteItemConfirm(nullptr, store, "終了"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "他のキーワードを編集中です");
  EXPECT_TRUE(EditorState().Busy) << "a refused call leaves the other's flag";
  EXPECT_TRUE(store.Exists("終了"));

  EditorState().Busy = false;
  boxes.clear();
  // The group exists but the keyword under it does not.
  EXPECT_FALSE(DeleteItemConfirm(nullptr, store, "道具/ない"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "指定されたキーワードは存在しません\r\n    道具/ない");
  EXPECT_FALSE(EditorState().Busy) << "the flag is cleared when the path is missing";
}

}  // namespace

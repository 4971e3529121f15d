// The new-item kind dialog for real under Wine: the tree of kinds walked with
// keys and double clicks through SendInput, the help box read back, and the
// template handed out on OK.
#include "editor/commands/KindDialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/files/File_Paths.h"
#include "editor/shared/TreePaths.h"
#include "editor/commands/SysCommandTable.h"
#include "editor/commands/KindTemplates.h"
#include "tests/editor/DialogFixture.h"
#include "ui/controls/Memo.h"
#include "ui/controls/TreeView.h"

namespace {

std::vector<std::string> KeyNames(const TStringIni& t) {
  std::vector<std::string> keys;
  for (int i = 0; i < t.Lines.Count(); ++i) keys.push_back(t.GetName(i));
  return keys;
}

class SelectCommandTest : public DialogTest {
 protected:
  // Shows the dialog modally through the fixture's RunModal, runs act while it is up and returns
  // whatever Execute handed out, null when nothing was confirmed; the empty default suffix gives
  // the plain caption.
  std::unique_ptr<TStringIni> Run(TSelectCommand& d, const std::function<void()>& act, const std::string& suffix = "") {
    return RunModal(d, act, [&] { return d.Execute(nullptr, suffix, "C:\\"); });
  }
  // Counts the nodes that still hold data; once the dialog has closed this should be 0, meaning
  // every node's template was let go, including when one of them was handed out.
  int TemplatesLeft(TSelectCommand& d) {
    int left = 0;
    for (ui::TTreeNode* n = d.Tree().FirstNode(); n; n = n->GetNext()) left += n->HasData();
    return left;
  }
  // Each node's path as GetNodeKeywordName builds it, in the order GetNext walks the tree, so it
  // can be compared with the order of KindTemplates.
  std::vector<std::string> Paths(TSelectCommand& d) {
    std::vector<std::string> paths;
    for (ui::TTreeNode* n = d.Tree().FirstNode(); n; n = n->GetNext()) paths.push_back(GetNodeKeywordName(n));
    return paths;
  }
  // DisplayRect(true) gives the label's text rectangle only, not the indent or picture, so a click
  // lands on the text; a label at 20..80 by 0..16 gives (50, 8).
  static POINT LabelCenter(ui::TTreeNode* node) {
    const RECT r = node->DisplayRect(true);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

// Nothing is confirmed here, so the run gives null; the walk checks that paths and picture indexes
// follow KindTemplates one for one.
TEST_F(SelectCommandTest, TheTreeHoldsEveryKindInOrderWithItsImage) {
  TSelectCommand d(&form);
  std::vector<std::string> paths;
  std::vector<int> images;
  std::string caption;
  bool okEnabled = true, okWhenSelected = false;
  auto chosen = Run(d, [&] {
    paths = Paths(d);
    for (ui::TTreeNode* n = d.Tree().FirstNode(); n; n = n->GetNext()) images.push_back(n->ImageIndex());
    caption = d.Caption();
    // Wine's tree selects its first node when it gets the focus.
    d.Tree().SetSelected(nullptr);
    // Idle lets the dialog catch up with the cleared selection before the OK action's Enabled is
    // read; the same holds after the first node is selected.
    Idle();
    okEnabled = d.OKAction().Enabled();
    d.Tree().FirstNode()->Select();
    Idle();
    okWhenSelected = d.OKAction().Enabled();
  });
  std::vector<std::string> expected;
  std::vector<int> expectedImages;
  for (const TKindTemplate& k : KindTemplates()) {
    expected.push_back(k.Path);
    expectedImages.push_back(k.Image);
  }
  EXPECT_EQ(paths, expected);
  EXPECT_EQ(images, expectedImages);
  EXPECT_EQ(caption, "新規作成 - 種類を選択");
  EXPECT_FALSE(okEnabled) << "no node chosen";
  EXPECT_TRUE(okWhenSelected);
  EXPECT_EQ(chosen, nullptr);
  // Even with no template handed out, closing releases every node's data.
  EXPECT_EQ(TemplatesLeft(d), 0);
}

// The kinds' pictures come from the user's icon folder, as shipped; one that
// is missing is left out.
// The picture at index drawn on white, as its pixels (index -1: nothing drawn).
std::vector<COLORREF> Pixels(const ui::TImageList& images, int index) {
  // A 16 by 16 memory bitmap compatible with the screen; the screen DC is only needed to make it
  // and is released at once.
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 16, 16};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // With index -1 the bitmap stays plain white, the reference for a picture that draws nothing.
  if (index >= 0) images.Draw(dc, 0, 0, index);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) pixels.push_back(GetPixel(dc, x, y));
  // The old bitmap goes back into the DC before the new one is deleted, since GDI must not delete
  // a bitmap still selected into a DC.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return pixels;
}

TEST_F(SelectCommandTest, ThePicturesComeFromTheUserIconFolder) {
  TempDir icons;
  const std::string shipped = QV_EDITOR_FIXTURES "/../../../dist-data/Files/Icons/";
  for (const char* file : {"excommand_small.ico", "normalcommand_small.ico", "systemcommand_small.ico", "groupcommand_small2.ico"})
    ASSERT_TRUE(CopyFileA((shipped + file).c_str(), (icons / file).c_str(), FALSE)) << file;
  // The shared paths object is pointed at the temp folder and put back before the first ASSERT
  // below, so a failing check cannot leave later tests reading this folder.
  const std::string old = FilePathsInstance().IconsDir;
  FilePathsInstance().IconsDir = icons.path();
  TSelectCommand all(&form);
  // Deleting the system icon between the two constructions shows each dialog loads its pictures
  // when it is built.
  DeleteFileA((icons / "systemcommand_small.ico").c_str());
  TSelectCommand three(&form);
  FilePathsInstance().IconsDir = old;
  EXPECT_EQ(all.Images().Count(), 4);
  // The missing picture keeps its place empty; the group keeps its own.
  ASSERT_EQ(three.Images().Count(), 4);
  // Indexes 1 and 3 (the normal command and the group, per the kinds' Image values) must draw the
  // same in both lists, while index 2 is blank only where its file was missing.
  EXPECT_EQ(Pixels(three.Images(), 3), Pixels(all.Images(), 3));
  EXPECT_EQ(Pixels(three.Images(), 1), Pixels(all.Images(), 1));
  EXPECT_EQ(Pixels(three.Images(), 2), Pixels(ui::TImageList(16, 16), -1)) << "nothing drawn";
  EXPECT_NE(Pixels(all.Images(), 2), Pixels(ui::TImageList(16, 16), -1));
}

TEST_F(SelectCommandTest, KeysChooseTheManagerActionAndItsTemplateComesOutWithoutHelpOrPath) {
  TSelectCommand d(&form);
  std::string help;
  auto chosen = Run(d, [&] {
    d.Tree().Focus();
    // From the top: システムコマンド, open it, its third action.
    Keys("{Home}{Down}{Right}{Down}{Down}{Down}");
    // The help box is read before Enter, while the action is still selected.
    help = d.HelpBox().Text();
    Keys("{Enter}");
  });
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(help, std::string(SysCommands[2].Description));
  // The handed-out template has lost the kind's Help and Path keys; the rest keep their order.
  EXPECT_EQ(KeyNames(*chosen), (std::vector<std::string>{"Type", "Icon", "IIndex", "CommandIndex", "Comment"}));
  EXPECT_EQ(chosen->ReadInteger("Type", -1), 2);
  EXPECT_EQ(chosen->ReadString("Icon", ""), "%IconDir\\systemkeyword.ico");
  EXPECT_EQ(chosen->ReadInteger("IIndex", -1), 0);
  EXPECT_EQ(chosen->ReadInteger("CommandIndex", -1), 8);
  EXPECT_EQ(chosen->ReadString("Comment", ""), "【キーワードマネージャ】");
  EXPECT_EQ(TemplatesLeft(d), 0) << "the others went with the dialog";
}

TEST_F(SelectCommandTest, EachKindGivesItsTemplate) {
  const std::vector<TKindTemplate> kinds = KindTemplates();
  for (const TKindTemplate& kind : kinds) {
    SCOPED_TRACE(kind.Path);
    TSelectCommand d(&form);
    std::string help;
    auto chosen = Run(d, [&] {
      ui::TTreeNode* node = FindTreeNode(kind.Path, d.Tree(), false);
      ASSERT_NE(node, nullptr);
      d.Tree().Focus();
      node->Select();
      // Drain lets the selection change reach the help box before it is read.
      Drain();
      help = d.HelpBox().Text();
      Keys("{Enter}");
    });
    ASSERT_NE(chosen, nullptr);
    // The expected template is the kind's own data minus Help and Path, compared line by line, so
    // order counts as well.
    TStringIni expected = kind.Data;
    EXPECT_EQ(help, expected.ReadString("Help", "?"));
    expected.DeleteKey("Help");
    expected.DeleteKey("Path");
    EXPECT_EQ(chosen->Lines, expected.Lines);
  }
}

TEST_F(SelectCommandTest, TheSystemCommandNodeGivesATemplateWithoutAnAction) {
  TSelectCommand d(&form);
  auto chosen = Run(d, [&] {
    d.Tree().Focus();
    // Home then Down selects the システムコマンド node itself, not one of its actions.
    Keys("{Home}{Down}{Enter}");
  });
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->ReadInteger("Type", -1), 2);
  // The node gives only the system command's type and icon; an action key comes from its children
  // alone.
  EXPECT_FALSE(chosen->ValueExists("CommandIndex"));
  EXPECT_FALSE(chosen->ValueExists("Comment"));
}

TEST_F(SelectCommandTest, CancelAndTheCloseBoxGiveNothingAndLeaveNoTemplate) {
  for (const char* how : {"cancel", "close"}) {
    SCOPED_TRACE(how);
    TSelectCommand d(&form);
    auto chosen = Run(d, [&] {
      d.Tree().Focus();
      // A node is selected first, so the null result comes from closing, not from having nothing
      // to take.
      Keys("{Home}{Down}");
      if (std::string(how) == "cancel")
        Keys("{Esc}");
      else
        Type({VK_MENU, VK_F4});
    });
    EXPECT_EQ(chosen, nullptr);
    EXPECT_EQ(TemplatesLeft(d), 0);
  }
}

// A double click does what OK does, and only when OK can: on empty space
// before any node was chosen it does nothing (it once took the template of
// no node).
TEST_F(SelectCommandTest, ADoubleClickOnEmptySpaceWithNothingSelectedDoesNothing) {
  TSelectCommand d(&form);
  bool openAfterEmpty = false;
  int selectedAfterEmpty = 1;
  auto chosen = Run(d, [&] {
    ui::TTreeView& tree = d.Tree();
    // Cleared because Wine's tree selects its first node when it gets the focus, which would make
    // OK possible.
    tree.SetSelected(nullptr);
    Drain();
    const RECT client = tree.Bounds();
    // The point is 12 pixels above the tree's client bottom, meant to be below the last node.
    DoubleClickAt(tree.Handle(), 40, client.bottom - client.top - 12);  // below the last node
    Drain();
    // Still visible with ModalResult 0 means the empty-space double click neither confirmed nor
    // closed.
    openAfterEmpty = d.Visible() && d.ModalResult() == 0;
    selectedAfterEmpty = tree.Selected() != nullptr;
    ui::TTreeNode* group = FindTreeNode("グループ", tree, false);
    ASSERT_NE(group, nullptr);
    const POINT label = LabelCenter(group);
    // A double click on the group label then confirms like OK, so the run gives the group's
    // template (Type 5).
    DoubleClickAt(tree.Handle(), label.x, label.y);
  });
  EXPECT_TRUE(openAfterEmpty);
  EXPECT_EQ(selectedAfterEmpty, 0);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->ReadInteger("Type", -1), 5);
  EXPECT_EQ(chosen->ReadString("Icon", ""), "%IconDir\\group.ico");
}

TEST_F(SelectCommandTest, ASuffixNamesWhatTheKeywordIsFor) {
  TSelectCommand d(&form);
  std::string caption;
  // With a suffix the caption becomes "種類を選択 - " plus the suffix, instead of the plain "新規作成 -
  // 種類を選択".
  Run(d, [&] { caption = d.Caption(); }, "メモ帳");
  EXPECT_EQ(caption, "種類を選択 - メモ帳");
}

TEST_F(SelectCommandTest, ResizingKeepsTheButtonsCentredAndTheHelpDownToThem) {
  TSelectCommand d(&form);
  RECT ok = {}, cancel = {}, help = {}, tree = {}, panel = {};
  SIZE inner = {};
  Run(d, [&] {
    RECT w = {};
    GetWindowRect(d.Handle(), &w);
    // The window grows by 120 by 60 pixels and keeps its place and z order, then Drain lets the
    // resize layout run.
    SetWindowPos(d.Handle(), nullptr, 0, 0, w.right - w.left + 120, w.bottom - w.top + 60, SWP_NOMOVE | SWP_NOZORDER);
    Drain();
    inner = d.ClientSize();
    ok = d.Control("OKButton").Bounds();
    cancel = d.Control("CancelButton").Bounds();
    help = d.HelpBox().Bounds();
    tree = d.Tree().Bounds();
    panel = d.Control("Panel1").Bounds();
  });
  const int okWidth = ok.right - ok.left, cancelWidth = cancel.right - cancel.left;
  // With a client width of 400 and both buttons 75 wide, OK sits at (400 - 150) / 2 - 10 = 115 and
  // Cancel starts 10 pixels past OK's right edge.
  EXPECT_EQ(ok.left, (inner.cx - okWidth - cancelWidth) / 2 - 10);
  EXPECT_EQ(cancel.left, ok.right + 10);
  EXPECT_EQ(tree.right - tree.left, inner.cx);
  EXPECT_EQ(help.right - help.left, inner.cx);
  // The help box reaches down to the button panel, which sits at the client's bottom.
  EXPECT_EQ(help.bottom, panel.top);
  EXPECT_EQ(panel.bottom, inner.cy);
}

// The picture: the system commands open under the kinds (tests/support/editor-screenshot.sh).
TEST_F(SelectCommandTest, ScreenshotTheKinds) {
  // Runs only when pictures are asked for, and takes the same keys as the manager test so the
  // system commands are open in the shot.
  if (!ScreenshotsWanted()) GTEST_SKIP() << "no pictures asked for";
  TSelectCommand d(&form);
  Run(d, [&] {
    d.Tree().Focus();
    Keys("{Home}{Down}{Right}{Down}{Down}{Down}");
    Shot(d, "editor-select-command");
  });
}

}  // namespace

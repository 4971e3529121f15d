// The drop-target form base: drops through the form's own IDropTarget (and
// one real in-process drag), the shell's WM_DROPFILES, WM_COPYDATA and the end
// of the session, on a real form under Wine. Another program's data object
// is stood in for by DataSource; the paste menu is answered through the
// TrackMenu handler.
#include "editor/shared/DropForm.h"

#include "ui/controls/ThemedGroupBox.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "completion/DynamicComplete.h"
#include "core/system/ComObject.h"
#include "core/text/Data_Blocks.h"
#include "core/text/StringUtils.h"
#include "tests/ui/ClassicDesktop.h"
#include "tests/support/DataSource.h"
#include "tests/support/DropBlocks.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"
#include "tests/ui/UiFixture.h"
#include "ui/dialogs/Dialogs.h"
#include "ui/controls/Edit.h"
#include "ui/controls/Label.h"
#include "ui/exchange/OleData.h"

namespace {

// Drives a TDropFormLite built from these layout rows and checks what each kind of drop does to
// it. SetUp wires every form event into the fixture's vectors, so a test asserts on recorded
// strings and points: "kind:text" per drop, then "end" from onDragEnd. DropAt plays the DragEnter,
// DragOver, Drop sequence against the form's own target. ChooseFromMenu installs an answer for the
// paste menu before a link drop, and TearDown removes it again. The third field of each row names
// the parent, so Edit2 and Label2 sit in the group box's coordinates.
const ui::TLayoutRow kRows[] = {
    {ui::Kind<ui::TLabel>, "Label1", "", "キーワード(&K)", 10, 12, 90, 18},
    {ui::Kind<ui::TEdit>, "Edit1", "", "", 100, 10, 220, 22},
    {ui::Kind<TXPGroupBox>, "Group", "", "コマンド", 10, 44, 330, 64},
    {ui::Kind<ui::TEdit>, "Edit2", "Group", "", 90, 24, 220, 22},
    {ui::Kind<ui::TLabel>, "Label2", "Group", "ファイル名", 10, 27, 76, 18},
    {ui::Kind<ui::TLabel>, "Free", "", "ここにファイルやアドレスを落とす", 10, 130, 300, 18},
};

// Each test gets a fresh form with Edit1 holding "abc", empty logs and its own temporary
// directory.
class DropFormTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The OLE use object is made before the form is created and reset only after the form is
    // destroyed in TearDown, so the form's drop-target registration falls within it.
    ole = std::make_unique<ui::TOleUse>();
    ui::TFormParams p;
    p.Caption = "ドロップを受けるフォーム";
    p.X = 120;
    p.Y = 120;
    p.ClientWidth = 360;
    p.ClientHeight = 200;
    p.BorderStyle = ui::TBorderStyle::Single;
    ASSERT_TRUE(form.Create(p));
    form.BuildLayout(kRows);
    // Appended text therefore shows up as "abc " followed by what was dropped.
    Edit1().SetText("abc");
    // Each handler logs "kind:text" and keeps the point, so a test can compare the whole sequence
    // of events, and their points, at once.
    form.onFileDrop = [this](POINT pt, const std::string& files) { Record("file", files, pt); };
    form.onURLDrop = [this](POINT pt, const std::string& a, const std::string& t) { Record("url", a + "|" + t, pt); };
    form.onTextDrop = [this](POINT pt, const std::string& text) { Record("text", text, pt); };
    // Logged after every drop and after DragLeave, so even a drop that fires nothing leaves
    // {"end"}.
    form.onDragEnd = [this] { log.push_back("end"); };
    // copied and senders grow together, one entry per WM_COPYDATA that reaches the handler.
    form.onCopyData = [this](const std::string& text, HWND sender) {
      copied.push_back(text);
      senders.push_back(sender);
    };
    form.Show();
    // Foreground and drained so that later messages and the real drag meet a shown, active window.
    SetForegroundWindow(form.Handle());
    Drain();
  }
  void TearDown() override {
    // The menu handler captures this, so it is cleared before the fixture goes away and cannot
    // reach a later test.
    ui::SetTrackMenuHandler(nullptr);
    form.Destroy();
    ole.reset();
    UiTest::TearDown();
  }

  void Record(const char* kind, const std::string& text, POINT pt) {
    log.push_back(std::string(kind) + ":" + text);
    points.push_back(pt);
  }
  // Looked up by the names given in kRows.
  ui::TEdit& Edit1() { return form.Control<ui::TEdit>("Edit1"); }
  ui::TEdit& Edit2() { return form.Control<ui::TEdit>("Edit2"); }

  // Screen points: the middle of a control, and a free place of the form.
  static POINT Middle(HWND w) {
    RECT r = {};
    GetClientRect(w, &r);
    POINT p = {r.right / 2, r.bottom / 2};
    ClientToScreen(w, &p);
    return p;
  }
  // Client point (4, 12) of the group box lies left of Label2 (x 10) and above it (y 27), so it
  // hits the group box itself.
  POINT GroupCorner() {
    POINT p = {4, 12};
    ClientToScreen(form.Control("Group").Handle(), &p);
    return p;
  }
  // Client point (340, 180) is right of the Free label (ends at x 310) and below the group box
  // (ends at y 108), so no control is under it.
  POINT Outside() const {
    POINT p = {340, 180};
    ClientToScreen(form.Handle(), &p);
    return p;
  }

  // A drag that enters at a point, moves there and drops, as OLE calls it.
  void DropAt(IDataObject* data, POINT at) {
    // The data object is handed straight to the target, so no platform drag loop runs and the
    // form's answers are checked at each step.
    IDropTarget* target = form.DropTarget();
    POINTL pt = {at.x, at.y};
    // All three effects are offered on entry; the form is expected to settle on a link at every
    // step.
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
    EXPECT_EQ(target->DragEnter(data, MK_LBUTTON, pt, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(target->DragOver(MK_LBUTTON, pt, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    EXPECT_EQ(target->Drop(data, 0, pt, &effect), S_OK);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
    // Lets any work the form posts after Drop run before the test looks at boxes and logs.
    Drain();
  }

  // The paste menu: its captions are kept and the item with the caption
  // chosen (none for an empty one).
  void ChooseFromMenu(const std::string& caption) {
    // The handler logs where the menu was asked to appear and every caption in order, then returns
    // the matching item's ID, or 0, meaning the menu was closed without a choice.
    ui::SetTrackMenuHandler([this, caption](const ui::TTrackMenuRequest& r) -> UINT {
      menuAt.push_back({r.X, r.Y});
      UINT chosen = 0;
      for (int i = 0; i < GetMenuItemCount(r.Menu); ++i) {
        // Captions longer than 63 bytes would be cut here.
        char text[64] = {};
        GetMenuStringA(r.Menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        menu.push_back(text);
        if (caption == text) chosen = GetMenuItemID(r.Menu, i);
      }
      return chosen;
    });
  }

  std::unique_ptr<ui::TOleUse> ole;
  TDropFormLite form;
  TempDir dir;
  std::vector<std::string> log, copied, menu;
  std::vector<POINT> points, menuAt;
  std::vector<HWND> senders;
};

// The contents of a .url file that points at the given address.
std::string Shortcut(const std::string& address) { return datablock::InternetShortcutText(address); }

TEST_F(DropFormTest, TheFormIsItsWindowsDropTargetAndTakesTheShellsDrops) {
  EXPECT_TRUE(form.DropTargetRegistered());
  // The form takes part in both paths: the OLE target and the shell's WM_DROPFILES through the
  // accept-files style.
  EXPECT_TRUE(GetWindowLongA(form.Handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  // Registering again fails while the form holds the window's registration.
  EXPECT_EQ(RegisterDragDrop(form.Handle(), form.DropTarget()), DRAGDROP_E_ALREADYREGISTERED);
}

TEST_F(DropFormTest, FilesDroppedOutsideAnyBoxFireOneFileDrop) {
  const std::string a = dir / "a.txt", b = dir / "日本語の名前.txt";
  WriteTextFile(a, "a");
  WriteTextFile(b, "b");
  struct TCase {
    const char* Name;
    std::vector<std::string> Files;
    std::string Text;
  } cases[] = {
      {"two files", {a, b}, a + "\r\n" + b + "\r\n"},
      {"one file", {b}, b},
      {"a folder", {dir.path()}, dir.path()},
  };
  // Logs and points are cleared per case so each case checks only its own drop.
  for (const TCase& c : cases) {
    log.clear();
    points.clear();
    DataSource source;
    source.Files(c.Files);
    DropAt(source.get(), Outside());
    // OLE-dropped files are joined with "\r\n" and each ends with one when there are several; a
    // single file or folder comes with no line break.
    EXPECT_EQ(log, (std::vector<std::string>{"file:" + c.Text, "end"})) << c.Name;
    ASSERT_EQ(points.size(), 1u) << c.Name;
    EXPECT_EQ(points[0].x, Outside().x) << c.Name;
    // A drop outside the boxes leaves their text as it was.
    EXPECT_EQ(Edit1().Text(), "abc") << c.Name;
  }
}

TEST_F(DropFormTest, AFileDroppedOnABoxIsAppendedAfterASpaceAndSelected) {
  const std::string path = dir / "日本語の名前.txt";
  WriteTextFile(path, "x");
  struct TCase {
    const char* Name;
    ui::TEdit* Box;
    std::string Before, After;
  } cases[] = {
      {"box with text", &Edit1(), "abc", "abc " + path},
      {"empty box in a group box", &Edit2(), "", path},
  };
  for (const TCase& c : cases) {
    log.clear();
    // Before decides whether a space is added: only a non-empty box gets one.
    c.Box->SetText(c.Before);
    DataSource source;
    source.Files({path});
    DropAt(source.get(), Middle(c.Box->Handle()));
    EXPECT_EQ(c.Box->Text(), c.After) << c.Name;
    // Example: "abc" becomes "abc " plus the path, so the selection starts at CharLength("abc ") =
    // 4; an empty box selects from 0.
    EXPECT_EQ(c.Box->SelStart(), CharLength(c.Before.empty() ? "" : c.Before + " ")) << c.Name;
    // The Japanese path has more bytes than characters, so a byte count would fail here.
    EXPECT_EQ(c.Box->SelLength(), CharLength(path)) << c.Name << ": characters, not bytes";
    // A file dropped on a box fills the box and fires no file event.
    EXPECT_EQ(log, std::vector<std::string>{"end"}) << c.Name << ": no file drop fires";
  }
}

TEST_F(DropFormTest, AShortcutFileGivesItsAddressAndItsNameAsTheTitle) {
  struct TCase {
    const char* Name;
    std::string File, Contents, Event;
  } cases[] = {
      {"shortcut", "例のページ.url", Shortcut("http://example.com/ja/"), "url:http://example.com/ja/|例のページ"},
      {"upper-case extension", "Page.URL", Shortcut("http://a/"), "url:http://a/|Page"},
      {"no address section", "none.url", "[Other]\r\nURL=http://b/\r\n", "url:|none"},
      {"name of four characters", ".url", Shortcut("http://c/"), "url:http://c/|"},
  };
  // A dropped .url file fires a url event instead of a file event; the title is the name without
  // its extension, found whatever its case.
  for (const TCase& c : cases) {
    log.clear();
    const std::string path = dir / c.File;
    WriteTextFile(path, c.Contents);
    DataSource source;
    source.Files({path});
    DropAt(source.get(), Outside());
    // A .url without an [InternetShortcut] address still fires, with an empty address; ".url"
    // alone gives an empty title.
    EXPECT_EQ(log, (std::vector<std::string>{c.Event, "end"})) << c.Name;
  }
}

TEST_F(DropFormTest, APathThatDoesNotExistGivesNothingButTheEnd) {
  DataSource source;
  source.Files({dir / "gone.txt"});
  // A missing path fires no file event, only the end.
  DropAt(source.get(), Outside());
  EXPECT_EQ(log, std::vector<std::string>{"end"});
}

// A browser's link: a file descriptor for the title and the address as text.
TEST_F(DropFormTest, ALinkDroppedOnABoxAsksWhatGoesIn) {
  struct TCase {
    const char* Name;
    std::string Choice, After;
  } cases[] = {
      {"address", TDropFormLite::kPasteURL, "abc http://example.com/"},
      {"title", TDropFormLite::kPasteTitle, "abc 例のページ"},
      {"cancel", TDropFormLite::kCancel, "abc"},
      {"menu closed", "", "abc"},
  };
  for (const TCase& c : cases) {
    log.clear();
    menu.clear();
    menuAt.clear();
    Edit1().SetText("abc");
    // Installed per case, since each case answers with a different caption.
    ChooseFromMenu(c.Choice);
    DataSource source;
    // The descriptor gives the title from the .url name, and the text gives the address.
    source.Put(TDropFormLite::Formats().FileGroupDescriptor, FileGroupDescriptorBlock(1, "例のページ.url"))
        .Text("http://example.com/");
    const POINT at = Middle(Edit1().Handle());
    DropAt(source.get(), at);
    // The same three captions appear whatever is chosen; the choice only decides what is appended.
    EXPECT_EQ(menu, (std::vector<std::string>{"URLを貼り付け", "タイトルを貼り付け", "キャンセル"})) << c.Name;
    ASSERT_EQ(menuAt.size(), 1u);
    // Only x is compared; the menu must open at the drop point, not at the box's corner.
    EXPECT_EQ(menuAt[0].x, at.x) << c.Name << ": at the drop point";
    EXPECT_EQ(Edit1().Text(), c.After) << c.Name;
    EXPECT_EQ(log, std::vector<std::string>{"end"}) << c.Name;
  }
}

TEST_F(DropFormTest, ALinkDroppedOutsideFiresTheAddressDropOnce) {
  DataSource source;
  source.Put(TDropFormLite::Formats().FileGroupDescriptor, FileGroupDescriptorBlock(1, "Example Page.url"))
      .Text("http://example.com/");
  DropAt(source.get(), Outside());
  // Outside the boxes no menu is asked; the title is the descriptor's name without ".url".
  EXPECT_EQ(log, (std::vector<std::string>{"url:http://example.com/|Example Page", "end"}));
}

TEST_F(DropFormTest, PlainTextAndFileNameMapsOutsideTheBoxes) {
  const TDropFormLite::TFormats& f = TDropFormLite::Formats();
  std::string wideMap;
  // Each UTF-16 unit is written as two little-endian bytes, then four zero bytes end the list with
  // two wide zeros.
  for (char16_t c : std::u16string(u"C:\\日本\\a.txt")) wideMap += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
  wideMap += std::string(4, '\0');
  struct TCase {
    const char* Name;
    CLIPFORMAT Format;
    std::string Block, Event;
  } cases[] = {
      {"text", CF_TEXT, std::string("日本語のテキスト\0junk", 22), "text:日本語のテキスト"},
      {"text without a zero", CF_TEXT, "abc", "text:abc"},
      {"file name map", f.FileNameMap, std::string("C:\\a.txt\0\0", 10), "file:C:\\a.txt"},
      {"wide file name map", f.FileNameMapW, wideMap, "file:C:\\日本\\a.txt"},
  };
  // Each case offers a single format, so the event shows which reader took it.
  for (const TCase& c : cases) {
    log.clear();
    DataSource source;
    source.Put(c.Format, c.Block);
    DropAt(source.get(), Outside());
    // Plain text stops at its first zero or, without one, at the block's end; a file-name map
    // gives a file event with the one path.
    EXPECT_EQ(log, (std::vector<std::string>{c.Event, "end"})) << c.Name;
  }
}

// The title comes only from a counted, whole descriptor; a shortcut's
// contents give an address only when the block reaches it.
TEST_F(DropFormTest, DescriptorsAndContentsAreReadWithinTheirSize) {
  const TDropFormLite::TFormats& f = TDropFormLite::Formats();
  const std::string whole = FileGroupDescriptorBlock(1, "Page.url");
  struct TCase {
    const char* Name;
    std::string Descriptor;  // empty: none
    std::string Contents;    // empty: none
    std::string Event;
  } cases[] = {
      {"whole descriptor and text", whole, "", "url:http://t/|Page"},
      {"count of zero", FileGroupDescriptorBlock(0, "Page.url"), "", "text:http://t/"},
      {"descriptor cut short", whole.substr(0, 100), "", "text:http://t/"},
      {"count only", whole.substr(0, 4), "", "text:http://t/"},
      {"a name under four characters", FileGroupDescriptorBlock(1, "ab"), "", "text:http://t/"},
      {"contents of a shortcut", FileGroupDescriptorBlock(0, "x"), Shortcut("http://c/"), "url:http://c/|"},
      {"contents under 24 bytes", "", "[InternetShortcut]\r\nU", "text:http://t/"},
      {"contents of the header only", "", Shortcut("").substr(0, 24), "text:http://t/"},
  };
  for (const TCase& c : cases) {
    log.clear();
    DataSource source;
    // Only the formats a case names are offered, so an empty field means the format is absent
    // altogether.
    if (!c.Descriptor.empty()) source.Put(f.FileGroupDescriptor, c.Descriptor);
    if (!c.Contents.empty()) source.Put(f.FileContents, c.Contents);
    // With a title the text is the address; without one a shortcut's
    // contents come before it, and the text is plain text.
    source.Text("http://t/");
    DropAt(source.get(), Outside());
    EXPECT_EQ(log, (std::vector<std::string>{c.Event, "end"})) << c.Name;
  }
}

// A box marked in an earlier drag is not where the shell's later drop goes.
TEST_F(DropFormTest, TheShellsDroppedFilesGoToTheFileDropAtTheOrigin) {
  const std::string a = dir / "a.txt", b = dir / "b.txt", c = dir / "c.txt";
  // Three real files, since a path that does not exist gives no file event.
  for (const std::string& p : {a, b, c}) WriteTextFile(p, "x");
  {
    DataSource source;
    source.Text("first");
    // This first drag marks Edit1 and appends to it, setting up a box the later shell drop must
    // not reach.
    DropAt(source.get(), Middle(Edit1().Handle()));
    ASSERT_EQ(Edit1().Text(), "abc first");
  }
  log.clear();
  points.clear();
  // The block is built in the layout WM_DROPFILES expects and sent synchronously, so the form has
  // handled it when SendMessageA returns.
  HGLOBAL drop = ui::NewGlobalBlock(datablock::BuildDropFiles({a, b, c}));
  ASSERT_NE(drop, nullptr);
  SendMessageA(form.Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  // Unlike the OLE path, the shell's list has no line break after the last file.
  EXPECT_EQ(log, (std::vector<std::string>{"file:" + a + "\r\n" + b + "\r\n" + c, "end"}));
  ASSERT_EQ(points.size(), 1u);
  // The shell drop is reported at (0, 0), not at the earlier drag's point.
  EXPECT_EQ(points[0].x, 0);
  EXPECT_EQ(points[0].y, 0);
  EXPECT_EQ(Edit1().Text(), "abc first");
}

TEST_F(DropFormTest, TheDragMarksTheTextBoxUnderThePointerOnly) {
  // A completing edit made at run time as a child of the form, to show marking covers that kind of
  // box too.
  TDynamicComplete complete;
  ui::TEditParams p;
  p.Parent = form.Handle();
  p.X = 100;
  p.Y = 160;
  p.Width = 220;
  p.Height = 22;
  ASSERT_TRUE(complete.Create(p));
  DWORD over = 0;
  // This handler asks for no effect; the form is expected to answer with a link anyway.
  form.onDragOver = [&](POINT, DWORD& effect) {
    ++over;
    effect = DROPEFFECT_NONE;
  };
  struct TCase {
    const char* Name;
    POINT At;
    ui::TEdit* Marked;
  } cases[] = {
      {"a box", Middle(Edit1().Handle()), &Edit1()},
      {"a box inside a group box", Middle(Edit2().Handle()), &Edit2()},
      {"a completing edit", Middle(complete.Handle()), &complete},
      {"a label", Middle(form.Control("Free").Handle()), nullptr},
      {"a label inside the group box", Middle(form.Control("Label2").Handle()), nullptr},
      {"the group box itself", GroupCorner(), nullptr},
      {"the form", Outside(), nullptr},
  };
  DataSource source;
  source.Text("x");
  IDropTarget* target = form.DropTarget();
  DWORD effect = DROPEFFECT_COPY;
  // One DragEnter, then a DragOver per case, as a single drag moving across the form.
  target->DragEnter(source.get(), MK_LBUTTON, {cases[0].At.x, cases[0].At.y}, &effect);
  for (const TCase& c : cases) {
    effect = DROPEFFECT_COPY;
    target->DragOver(MK_LBUTTON, {c.At.x, c.At.y}, &effect);
    // Only edit boxes are marked; labels, the group box and the bare form clear the mark.
    EXPECT_EQ(form.MarkedEdit(), c.Marked) << c.Name;
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK)) << c.Name << ": a link, whatever onDragOver says";
  }
  // The handler runs at least once per DragOver.
  EXPECT_GE(over, std::size(cases));
  target->DragLeave();
  // Leaving clears the mark and still fires onDragEnd, but no drop and no text change.
  EXPECT_EQ(form.MarkedEdit(), nullptr);
  EXPECT_EQ(log, std::vector<std::string>{"end"});
  EXPECT_EQ(Edit1().Text(), "abc");
}

// One real drag in this process: the pointer rests over the box, no button is
// held, so the platform's loop drops at once onto the form's target.
TEST_F(DropFormTest, ARealDragDropsIntoTheBoxUnderThePointer) {
  const POINT at = Middle(Edit1().Handle());
  INPUT in = {};
  in.type = INPUT_MOUSE;
  // Absolute input is scaled so 0 to 65535 spans the screen; example: on a 1024-wide screen, x
  // 1023 gives 65535; the 0.5 rounds to the nearest step.
  in.mi.dx = static_cast<LONG>((at.x * 65535.0) / (GetSystemMetrics(SM_CXSCREEN) - 1) + 0.5);
  in.mi.dy = static_cast<LONG>((at.y * 65535.0) / (GetSystemMetrics(SM_CYSCREEN) - 1) + 0.5);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
  // The drag starts only once the cursor really rests on the box, since the drop lands under the
  // pointer.
  ASSERT_TRUE(PumpUntil([&] {
    POINT p;
    GetCursorPos(&p);
    return p.x == at.x && p.y == at.y;
  }));
  DataSource source;
  source.Text("ドラッグした文字");
  // The source is released here once the drag is over.
  auto* dropSource = new ImmediateDropSource;
  DWORD effect = 0;
  // The platform loop reports a drop, and the effect it gives back is the link the form chose.
  EXPECT_EQ(DoDragDrop(source.get(), dropSource, DROPEFFECT_COPY | DROPEFFECT_LINK, &effect), DRAGDROP_S_DROP);
  dropSource->Release();
  Drain();
  EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_LINK));
  // A real drag goes the same way as DropAt: text onto a box is appended after a space.
  EXPECT_EQ(Edit1().Text(), "abc ドラッグした文字");
  EXPECT_EQ(log, std::vector<std::string>{"end"});
}

TEST_F(DropFormTest, CopyDataTextIsBoundedByItsSizeAndEndsAtItsFirstZero) {
  TestWindow sender;
  struct TCase {
    const char* Name;
    bool Record;
    ULONG_PTR DataWord;
    std::string Bytes;
    DWORD Size;
    LRESULT Answer;
    std::string Text;
  } cases[] = {
      {"text with its zero", true, 1, std::string("abc\0", 4), 4, TRUE, "abc"},
      {"settings hand-over", true, 2, std::string("/setting\r\n/new\0", 15), 15, TRUE, "/setting\r\n/new"},
      {"no zero", true, 1, "abc", 3, TRUE, "abc"},
      {"size shorter than the text", true, 1, std::string("abcdef\0", 7), 3, TRUE, "abc"},
      // Handed on without text, and taken: the sender learns it arrived.
      {"data word 0", true, 0, std::string("abc\0", 4), 4, TRUE, ""},
      {"no record", false, 1, "", 0, TRUE, ""},
  };
  for (const TCase& c : cases) {
    copied.clear();
    senders.clear();
    // A copy of exactly the bytes sent: nothing past them may be read.
    std::vector<char> bytes(c.Bytes.begin(), c.Bytes.end());
    // The pointer is null when there are no bytes, so nothing at all is offered to read.
    COPYDATASTRUCT data = {c.DataWord, c.Size, bytes.empty() ? nullptr : bytes.data()};
    // Example: "size shorter than the text" sends 7 bytes but says 3, so only "abc" may come out.
    LRESULT answer = SendMessageA(form.Handle(), WM_COPYDATA, reinterpret_cast<WPARAM>(sender.hwnd),
                                  c.Record ? reinterpret_cast<LPARAM>(&data) : 0);
    // Every case is answered TRUE, even one with no record or a data word of 0.
    EXPECT_EQ(answer, c.Answer) << c.Name;
    // The handler runs once per message in every case, with empty text when there is no record or
    // the data word is 0.
    EXPECT_EQ(copied, std::vector<std::string>{c.Text}) << c.Name;
    EXPECT_EQ(senders, std::vector<HWND>{sender.hwnd}) << c.Name;
  }
}

TEST_F(DropFormTest, TheEndOfTheSessionClosesEveryForm) {
  TDropFormLite second;
  ui::TFormParams p;
  p.Caption = "二つ目のフォーム";
  p.X = 520;
  p.Y = 120;
  // A second form of the same kind shows that each form answers the query for itself.
  ASSERT_TRUE(second.Create(p));
  second.Show();
  int closed = 0;
  form.OnClose = [&](ui::TCloseAction&) { ++closed; };
  second.OnClose = [&](ui::TCloseAction&) { ++closed; };
  for (HWND w : {form.Handle(), second.Handle()})
    EXPECT_EQ(SendMessageA(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
  Drain();
  // Each form's OnClose runs once, and after draining both windows are hidden.
  EXPECT_EQ(closed, 2);
  EXPECT_FALSE(IsWindowVisible(form.Handle()));
  EXPECT_FALSE(IsWindowVisible(second.Handle()));
}

// Pictures for the screenshot script: the form while a drag marks its box,
// themed and on a classic desktop.
class DropFormScreenshot : public DropFormTest {
 protected:
  // Gives both boxes text, then holds a drag over Edit2 so the picture shows it marked; DragLeave
  // ends the drag after the picture.
  void Show(const char* name) {
    Edit1().SetText("メモ帳");
    Edit2().SetText("C:\\Windows\\notepad.exe");
    DataSource source;
    source.Text("x");
    IDropTarget* target = form.DropTarget();
    DWORD effect = DROPEFFECT_COPY;
    const POINT at = Middle(Edit2().Handle());
    target->DragEnter(source.get(), MK_LBUTTON, {at.x, at.y}, &effect);
    target->DragOver(MK_LBUTTON, {at.x, at.y}, &effect);
    EXPECT_EQ(form.MarkedEdit(), &Edit2());
    OfferScreenshot(form.Handle(), name);
    target->DragLeave();
  }
};

TEST_F(DropFormScreenshot, Themed) { Show("editor-drop-form"); }

TEST_F(DropFormScreenshot, Classic) {
  // The classic desktop lasts until this test ends; the form is unstyled and the group box told of
  // the theme change before the picture.
  ClassicDesktop classic;
  ClassicDesktop::Unstyle(form.Handle());
  SendMessageA(form.Control("Group").Handle(), WM_THEMECHANGED, 0, 0);
  Show("editor-drop-form-classic");
}

}  // namespace

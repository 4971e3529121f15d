// Enter and Esc in the editor's completing boxes, typed for real: with the
// popup shown Enter takes the selected row and hides the popup whatever the
// rows hold (also one row the text already equals), and the next Enter
// reaches the form's default button; Esc only closes the popup, and the next
// Esc reaches the form's cancel button.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editor/completing/FileNameComplete.h"
#include "editor/completing/ParamEdit.h"
#include "tests/editor/EditFixture.h"
#include "ui/controls/Button.h"

namespace {

class CompletingEnterTest : public EditWindowTest {
 protected:
  void SetUp() override {
    EditWindowTest::SetUp();
    ok = &form.Own(std::make_unique<ui::TButton>());
    ASSERT_TRUE(ok->Create(ui::TButtonParams(Form(), "OK", 10, 60, 75, 25)));
    ok->OnClick = [this] { ++clicks; };
    form.SetDefaultButton(ok);
    cancel = &form.Own(std::make_unique<ui::TButton>());
    ASSERT_TRUE(cancel->Create(ui::TButtonParams(Form(), "キャンセル", 90, 60, 75, 25)));
    cancel->OnClick = [this] { ++cancels; };
    form.SetCancelButton(cancel);
  }

  ui::TButton* ok = nullptr;
  ui::TButton* cancel = nullptr;
  int clicks = 0, cancels = 0;
};

// The boxes as the editor sets them up.
void AsLinkBox(TFileNameComplete& box, TKeyWordManager& store) {  // the command dialog's link and folder boxes
  box.UseList = true;
  box.SetManager(&store, nullptr);
}
void AsIconFileBox(TFileNameComplete& box, TKeyWordManager&) {  // the icon chooser's file box
  box.SetListSize(10);
  box.FileFilter = "*.*";
  box.SetMatchLevel(0);
  box.SpecialChars = "\\";
  box.UseHistory = false;
}
void AsSettingsPathBox(TFileNameComplete& box, TKeyWordManager&) {  // the settings window's filer path
  box.ListOrder = "0231";
  box.CheckedLists = "1111";
}

using TSetUp = std::function<void(TFileNameComplete&, TKeyWordManager&)>;

// A completing box set up as one of the editor's (none: the parameter box).
std::unique_ptr<TDynamicComplete> MakeBox(const TSetUp& fileBox, TKeyWordManager& store) {
  if (fileBox) {
    auto file = std::make_unique<TFileNameComplete>();
    fileBox(*file, store);
    return file;
  }
  auto param = std::make_unique<TParamEdit>();
  param->SetManager(&store);
  return param;
}

TEST_F(CompletingEnterTest, EnterHidesThePopupAndTheNextOneReachesTheForm) {
  struct Case {
    const char* box;
    TSetUp fileBox;  // none: the parameter box
    std::string typed, text;
  } cases[] = {
      // The whole name typed: the one row equals the text.
      {"link", AsLinkBox, "alpha.txt", "alpha.txt"},
      {"icon file", AsIconFileBox, "alpha.txt", "alpha.txt"},
      {"settings path", AsSettingsPathBox, "alpha.txt", "alpha.txt"},
      {"parameter", nullptr, "alpha.txt", "alpha.txt"},
      // A part typed: Enter takes the inline completion.
      {"link, part", AsLinkBox, "alp", "alpha.txt"},
      {"parameter, part", nullptr, "alp", "alpha.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    std::unique_ptr<TDynamicComplete> box = MakeBox(c.fileBox, store);
    Place(*box);
    clicks = 0;
    // The folder is put in as it stands; the name is typed.
    const std::string folder = (c.fileBox ? "" : "x ") + tree + "\\";
    box->SetText(folder);
    box->SetSelStart(box->TextLength());
    Keys(c.typed);
    ASSERT_TRUE(ListShown()) << "the popup lists the file";
    Keys("{Enter}");
    EXPECT_FALSE(ListShown()) << "Enter hides the popup";
    EXPECT_EQ(box->Text(), folder + c.text);
    EXPECT_EQ(clicks, 0) << "the first Enter is the box's";
    Keys("{Enter}");
    EXPECT_EQ(clicks, 1) << "the second Enter presses the default button";
    EXPECT_FALSE(ListShown());
    box.reset();
    Drain();
  }
}

// Esc with the popup open closes the popup and leaves the text as it shows;
// the form's cancel button comes with the next Esc.
TEST_F(CompletingEnterTest, EscClosesOnlyThePopupAndTheNextOneReachesTheForm) {
  const struct {
    const char* box;
    TSetUp fileBox;  // none: the parameter box
    std::string typed;
  } cases[] = {
      {"link", AsLinkBox, "al"},
      {"icon file", AsIconFileBox, "al"},
      {"settings path", AsSettingsPathBox, "al"},
      {"parameter", nullptr, "al"},
      {"settings path, the whole name", AsSettingsPathBox, "alpha.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box);
    std::unique_ptr<TDynamicComplete> box = MakeBox(c.fileBox, store);
    Place(*box);
    cancels = clicks = 0;
    const std::string folder = (c.fileBox ? "" : "x ") + tree + "\\";
    box->SetText(folder);
    box->SetSelStart(box->TextLength());
    Keys(c.typed);
    ASSERT_TRUE(ListShown()) << "the popup lists the files";
    const std::string shown = box->Text();
    Keys("{Esc}");
    EXPECT_FALSE(ListShown()) << "Esc closes the popup";
    EXPECT_EQ(cancels, 0) << "the first Esc is the box's";
    EXPECT_EQ(box->Text(), shown);
    EXPECT_EQ(GetFocus(), box->Handle());
    Keys("{Esc}");
    EXPECT_EQ(cancels, 1) << "the second Esc presses the cancel button";
    EXPECT_EQ(clicks, 0);
    box.reset();
    Drain();
  }
}

}  // namespace

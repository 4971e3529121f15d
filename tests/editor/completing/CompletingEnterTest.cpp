// Enter in the editor's completing boxes, typed for real: with the popup shown
// it takes the selected row and hides the popup whatever the rows hold (also
// one row the text already equals), and the next Enter reaches the form's
// default button.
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
  }

  ui::TButton* ok = nullptr;
  int clicks = 0;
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

TEST_F(CompletingEnterTest, EnterHidesThePopupAndTheNextOneReachesTheForm) {
  using TSetUp = std::function<void(TFileNameComplete&, TKeyWordManager&)>;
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
    std::unique_ptr<TDynamicComplete> box;
    if (c.fileBox) {
      auto file = std::make_unique<TFileNameComplete>();
      c.fileBox(*file, store);
      box = std::move(file);
    } else {
      auto param = std::make_unique<TParamEdit>();
      param->SetManager(&store);
      box = std::move(param);
    }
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

}  // namespace

// The dialog keys of a form across its containers: Tab through pages, group
// boxes and radio groups in the order the controls were made, a group box's
// access key into the group, and the focus handed on by a control disabled
// while it had it. Keys are real input (SendInput) into an active form.
#include <windows.h>

#include "tests/support/RealInput.h"
#include "tests/ui/ControlsFixture.h"
#include "ui/base/TabOrder.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Edit.h"
#include "ui/controls/GroupBox.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/RadioGroup.h"

namespace {

using ui::Kind;

// clang-format off
const ui::TLayoutRow kRows[] = {
  {Kind<ui::TEdit>,        "Name",   "",      "",             8,   8, 120, 21},
  {Kind<ui::TPageControl>, "Pages",  "",      "",             8,  40, 300, 200},
  {Kind<ui::TTabSheet>,    "Page1",  "Pages", "一枚目",        0,   0,   0,   0},
  {Kind<ui::TCheckBox>,    "Check",  "Page1", "表示する(&S)",  8,   8, 120, 18},
  {Kind<ui::TRadioGroup>,  "Mode",   "Page1", "動作モード(&M)", 8,  32, 200, 80},
  {Kind<ui::TGroupBox>,    "Group",  "Page1", "範囲(&R)",       8, 120, 200, 50},
  {Kind<ui::TButton>,      "InGroup","Group", "内側",          10,  20,  60, 22},
  {Kind<ui::TTabSheet>,    "Page2",  "Pages", "二枚目",        0,   0,   0,   0},
  {Kind<ui::TButton>,      "Hidden", "Page2", "隠れた",        8,   8,  75, 25},
  {Kind<ui::TButton>,      "Up",     "",      "↑",          320,  40,  25, 25},
  {Kind<ui::TButton>,      "Down",   "",      "↓",          320,  70,  25, 25},
  {Kind<ui::TButton>,      "OK",     "",      "OK",         320, 250,  75, 25},
};
// clang-format on

class DialogKeysTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form.BuildLayout(kRows);
    auto& pages = *form.FindControl<ui::TPageControl>("Pages");
    for (int i = 0; i < pages.PageCount(); ++i) pages.Page(i)->SetTabVisible(false);
    auto& mode = *form.FindControl<ui::TRadioGroup>("Mode");
    mode.SetItems({"常駐", "非常駐", "カスタム"});
    mode.SetItemIndex(1);
    Drain();
  }
  HWND H(const char* name) const { return form.FindControl(name)->Handle(); }
  HWND Checked() const { return form.FindControl<ui::TRadioGroup>("Mode")->Button(1)->Handle(); }
  void Keys(std::vector<WORD> keys) {
    realinput::Chord(keys);
    Drain();
  }
};

TEST_F(DialogKeysTest, TabGoesIntoThePageShownAndItsGroupsThenBackRound) {
  const std::vector<HWND> order = {H("Name"), H("Check"), Checked(), H("InGroup"), H("Up"), H("Down"), H("OK")};
  EXPECT_EQ(ui::TabStops(Form()), order) << "a tab control without tabs is no stop; one radio button of the group";
  SetFocus(H("Name"));
  for (size_t i = 1; i <= order.size(); ++i) {
    Keys({VK_TAB});
    EXPECT_EQ(GetFocus(), order[i % order.size()]) << i;
  }
  for (size_t i = order.size(); i-- > 0;) {
    Keys({VK_SHIFT, VK_TAB});
    EXPECT_EQ(GetFocus(), order[i]) << i;
  }
  EXPECT_EQ(form.FindControl<ui::TRadioGroup>("Mode")->ItemIndex(), 1) << "the walk checks nothing";
}

// The focus on a page that goes goes to the new page's first control when
// the strip shows no tabs.
TEST_F(DialogKeysTest, ThePageShownNextTakesTheFocusOfThePageThatGoes) {
  auto& pages = *form.FindControl<ui::TPageControl>("Pages");
  SetFocus(H("Check"));
  pages.SetActivePage(pages.Page(1));
  EXPECT_EQ(GetFocus(), H("Hidden"));
  pages.Page(0)->SetTabVisible(true);
  pages.SetActivePage(pages.Page(0));
  EXPECT_EQ(GetFocus(), H("Pages")) << "a strip with tabs takes it";
}

TEST_F(DialogKeysTest, AGroupsAccessKeyFocusesItsCheckedButtonOrFirstControl) {
  SetFocus(H("Name"));
  Keys({VK_MENU, 'M'});
  EXPECT_EQ(GetFocus(), Checked());
  SetFocus(H("Name"));
  Keys({VK_MENU, 'R'});
  EXPECT_EQ(GetFocus(), H("InGroup"));
  // A check box keeps its own access key.
  Keys({VK_MENU, 'S'});
  EXPECT_EQ(SendMessageA(H("Check"), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(DialogKeysTest, AControlDisabledWithTheFocusHandsItToTheNextOne) {
  const struct {
    const char* name;
    std::vector<const char*> disabled;  // in this order, each while it has the focus
    const char* next;
  } cases[] = {
      {"the next button", {"Up"}, "Down"},
      {"past another disabled one", {"Down", "OK"}, "Name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* n : {"Up", "Down", "OK"}) EnableWindow(H(n), TRUE);
    for (const char* n : c.disabled) {
      SetFocus(H(n));
      EnableWindow(H(n), FALSE);
    }
    Drain();
    EXPECT_EQ(GetFocus(), H(c.next));
  }
  // The last control of a form hands the focus to the form: Tab still works.
  for (const char* n : {"Name", "Check", "InGroup", "Up", "Down"}) EnableWindow(H(n), FALSE);
  EnableWindow(H("Pages"), FALSE);
  EnableWindow(H("OK"), TRUE);
  SetFocus(H("OK"));
  EnableWindow(H("OK"), FALSE);
  EXPECT_EQ(GetFocus(), Form());
}

}  // namespace

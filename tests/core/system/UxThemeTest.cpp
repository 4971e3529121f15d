/*
 * Checks the UxTheme entry-point table: loading by name, overrides that swap in a whole table
 * while they live, and a theme handle that opens and closes through whatever table is current.
 * Overrides nest: each one gives back the table that was active when it was made.
 */
#include "core/system/UxThemeRT.h"

#include <gtest/gtest.h>

#include "core/system/XPTheme.h"
#include "tests/support/TestWindow.h"

namespace {

TEST(ThemeBinding, LibraryIsBoundByNameAndUsable) {
  InitXPTheme();
  InitXPTheme();  // once is enough; again does no harm
  ASSERT_TRUE(IsThemeLibraryLoaded());
  const auto& ux = UxTheme();
  ASSERT_NE(ux.OpenThemeData, nullptr);
  ASSERT_NE(ux.CloseThemeData, nullptr);
  ASSERT_NE(ux.IsThemeActive, nullptr);
  TestWindow w;
  if (HTHEME theme = ux.OpenThemeData(w.hwnd, L"BUTTON")) EXPECT_EQ(ux.CloseThemeData(theme), S_OK);
}

BOOL WINAPI StylesOff() { return FALSE; }

TEST(ThemeBinding, AnOverrideStandsInWhileItLivesAndTheOneBeforeComesBack) {
  // The real IsThemeActive is kept to prove the outermost override puts it back.
  auto* const real = UxTheme().IsThemeActive;
  {
    TUxThemeEntryPoints off = UxTheme();
    off.IsThemeActive = StylesOff;
    TUxThemeOverride classic(off);
    EXPECT_EQ(UxTheme().IsThemeActive, &StylesOff);
    EXPECT_TRUE(IsThemeLibraryLoaded());
    {
      // A table with no entry points and false as the second argument makes the library count as
      // not loaded for this scope.
      TUxThemeOverride missing(TUxThemeEntryPoints{}, false);
      EXPECT_FALSE(IsThemeLibraryLoaded());
      EXPECT_EQ(UxTheme().OpenThemeData, nullptr);
    }
    EXPECT_EQ(UxTheme().IsThemeActive, &StylesOff);
    EXPECT_TRUE(IsThemeLibraryLoaded());
  }
  EXPECT_EQ(UxTheme().IsThemeActive, real);
}

// A handle is closed by the library that opened it, even when another stands
// in by then; nothing is opened without the library.
TEST(ThemeBinding, ThemeHandleOpensThroughTheEntryPointsAndClosesOnce) {
  TestWindow w;
  TThemeHandle handle;
  {
    TUxThemeOverride missing(TUxThemeEntryPoints{}, false);
    // With the library missing, Open leaves the handle empty and Themed reports false.
    handle.Open(w.hwnd, L"BUTTON");
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_FALSE(handle.Themed());
  }
  handle.Open(w.hwnd, L"BUTTON");
  ASSERT_NE(handle.get(), nullptr);
  EXPECT_TRUE(handle.Themed()) << "Wine reports styles on";
  {
    TUxThemeEntryPoints off = UxTheme();
    off.IsThemeActive = StylesOff;
    TUxThemeOverride classic(off);
    // Themed asks the current IsThemeActive, so the override turns it off for an open handle.
    EXPECT_FALSE(handle.Themed());
  }
  {
    TUxThemeOverride missing(TUxThemeEntryPoints{}, false);
    // The close happens while the empty table stands in, yet the handle is cleared, so closing
    // does not depend on the current table.
    handle.Close();
  }
  EXPECT_EQ(handle.get(), nullptr);
  // A second Close on the empty handle has nothing left to close.
  handle.Close();
}

}  // namespace

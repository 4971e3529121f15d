/*
 * Shows message boxes for the request routines, titled with the current application's title. While
 * a box is up, TOutsideTopMost keeps the caller's window out of the top-most band.
 */
#include "editor/requests/RequestBoxes.h"

#include "ui/base/Application.h"
#include "ui/dialogs/MessageBox.h"

HWND ApplicationWindow() {
  ui::TApplication* app = ui::TApplication::Current();
  return app ? app->Handle() : nullptr;
}

namespace {

std::string ApplicationTitle() {
  ui::TApplication* app = ui::TApplication::Current();
  // With no current application, or an empty title, the box is titled "quorvane".
  return app && !app->Title().empty() ? app->Title() : std::string("quorvane");
}

}  // namespace

int AskOutsideTopMost(ui::TAction* topMost, const std::string& text, UINT flags) {
  // The guard lives until ShowMessageBox returns, so the window goes back into the top-most band
  // only after the box has closed.
  TOutsideTopMost outside(topMost);
  return ui::ShowMessageBox(GetActiveWindow(), text, ApplicationTitle(), flags);
}

void ShowWarning(ui::TAction* topMost, const std::string& text) {
  MessageBeep(MB_ICONEXCLAMATION);
  AskOutsideTopMost(topMost, text, MB_OK | MB_ICONWARNING);
}

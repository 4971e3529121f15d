/*
 * Every box goes through one function-local handler: when one is set it gets the request and its
 * answer is returned; otherwise MessageBoxA shows the box, with a thread-local CBT hook putting it
 * top-most when MB_TOPMOST is asked.
 */
#include "ui/dialogs/MessageBox.h"
#include "core/text/Sjis.h"

namespace ui {

namespace {
TMessageBoxHandler& Handler() {
  static TMessageBoxHandler handler;
  return handler;
}
}  // namespace

int ShowMessageBox(HWND owner, std::string_view text, std::string_view caption, UINT flags) {
  TMessageBoxRequest request{owner, std::string(text), std::string(caption), flags};
  if (Handler()) {
    // The std::function is copied before the call, so a handler that calls SetMessageBoxHandler
    // keeps running on its own copy.
    TMessageBoxHandler handler = Handler();
    return handler(request);
  }
  // Wine's boxes leave MB_TOPMOST out: the box is put into the top-most band
  // as it activates.
  HHOOK hook = nullptr;
  if (flags & MB_TOPMOST) {
    hook = SetWindowsHookExA(
        WH_CBT,
        [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
          if (code == HCBT_ACTIVATE)
            SetWindowPos(reinterpret_cast<HWND>(wParam), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
          return CallNextHookEx(nullptr, code, wParam, lParam);
        },
        nullptr, GetCurrentThreadId());
  }
  const int answer =
      MessageBoxA(owner, sjis::MendCutEnd(request.Text).c_str(), sjis::MendCutEnd(request.Caption).c_str(), flags);
  if (hook) UnhookWindowsHookEx(hook);
  return answer;
}

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler) {
  // Moving out leaves the stored handler in an unspecified state, which the next line overwrites.
  TMessageBoxHandler old = std::move(Handler());
  Handler() = std::move(handler);
  return old;
}

}  // namespace ui

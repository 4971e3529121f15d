#include "ui/exchange/HandOver.h"

#include <string>

namespace ui {

TSendResult SendCopyDataAndWait(HWND target, HWND from, ULONG_PTR dataWord, std::string_view bytes, TCopyDataEnd end,
                                unsigned timeoutMs) {
  if (!target) return TSendResult::Refused;
  // The receiver may want the foreground for what it was handed (a dialog).
  DWORD pid = 0;
  if (GetWindowThreadProcessId(target, &pid) && pid != GetCurrentProcessId()) AllowSetForegroundWindow(pid);
  DWORD_PTR answer = 0;
  SetLastError(ERROR_SUCCESS);
  if (SendCopyDataBlock(target, from, dataWord, bytes, end, SMTO_NORMAL, timeoutMs, answer))
    return answer ? TSendResult::Taken : TSendResult::Refused;
  // A window destroyed before it read the block fails the send at once.
  return GetLastError() == ERROR_TIMEOUT ? TSendResult::NoAnswer : TSendResult::Refused;
}

THandOver HandOver(IHandOverSteps& steps, unsigned patienceMs) {
  const DWORD start = steps.Now();
  auto left = [&]() -> unsigned {
    const DWORD spent = steps.Now() - start;
    return spent >= patienceMs ? 0 : patienceMs - spent;
  };
  for (;;) {
    if (left() > 0) {
      if (HWND receiver = steps.FindReceiver()) {
        if (steps.Send(receiver, left()) == TSendResult::Taken) return THandOver::Delivered;
      }
    }
    // Refused, gone, or no window yet: a program that is ending refuses, and
    // once it has ended this start does the work.
    if (steps.TakeOver()) return THandOver::RunHere;
    if (left() == 0) return THandOver::NotTaken;
    steps.Pause(100);
  }
}

std::string NotTakenText(std::string_view sentence, const TStringList& lines) {
  std::string text(sentence);
  for (const std::string& line : lines) text += "\r\n" + line;
  return text;
}

}  // namespace ui

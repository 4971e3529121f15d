// Handing parameters, requests and notices to another running program of the
// system by WM_COPYDATA, so that none is dropped without a word: a receiver
// that is merely busy gets the block when it reads its queue again, within a
// bounded wait; only its answer TRUE counts as taken; a start whose receiver
// went away meanwhile takes the running program's place and does the work
// itself; and the caller learns when nobody took it.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/text/StringList.h"
#include "ui/exchange/CopyData.h"

namespace ui {

// How long a hand-over waits for a receiver that does not answer: twice the
// time after which the system counts a program as hung.
inline constexpr unsigned kHandOverPatienceMs = 10000;

// What a start tells after a program's name when that program took nothing.
inline constexpr char kNoAnswerSentence[] = "が応答しないため、次の要求を受け付けられませんでした:";

enum class TSendResult {
  Taken,     // the receiver answered TRUE
  Refused,   // it answered otherwise, or its window went away first
  NoAnswer,  // it did not read its queue within the time given
};

// Sends the block once and waits up to timeoutMs for the answer, however long
// the receiver has not read its queue (no hung-window short cut). Messages
// sent to this thread meanwhile are still handled. A block not read within
// the time is taken back by the system, so it never arrives late.
TSendResult SendCopyDataAndWait(HWND target, HWND from, ULONG_PTR dataWord, std::string_view bytes,
                                TCopyDataEnd end = TCopyDataEnd::Nul, unsigned timeoutMs = kHandOverPatienceMs);

// What a hand-over needs of the world around it; tests script it.
class IHandOverSteps {
 public:
  virtual ~IHandOverSteps() = default;
  // The running program's receiving window now; none between two of its
  // windows, while it starts or while it ends.
  virtual HWND FindReceiver() = 0;
  virtual TSendResult Send(HWND receiver, unsigned timeoutMs) = 0;
  // Whether the running program has gone; when it has, this start holds its
  // place (its mutex) from now on and does the work itself.
  virtual bool TakeOver() = 0;
  virtual DWORD Now() = 0;
  virtual void Pause(unsigned ms) = 0;
};

enum class THandOver {
  Delivered,  // a running program took it
  RunHere,    // none runs any more: this start is the program now
  NotTaken,   // the patience ran out: the caller tells the user
};

// Tries until a receiver takes it, the running program has gone, or
// patienceMs have passed; each try waits only for what is left of them.
THandOver HandOver(IHandOverSteps& steps, unsigned patienceMs = kHandOverPatienceMs);

// The text that tells the user what a start could not hand over: the
// sentence, then each line of the request on a line of its own.
std::string NotTakenText(std::string_view sentence, const TStringList& lines);

}  // namespace ui

// Keys another program holds as a global hotkey never reach the thread of a
// hotkey capture box: the system runs them first. While a box has the focus a
// low-level hook looks at each key before that and takes those that a trial
// registration finds taken, so that the box shows the clash instead of the
// other program running its command. The keys taken are handed to the box in
// their place among the keys that went on to the thread (a modifier pressed
// first comes first, its release after).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

namespace heldkeys {

// Starts taking keys for the box (posting Message() to it when it has some),
// or stops and forgets what was taken.
void Start(HWND box);
void Stop();
// The thread's keyboard hook took a key message.
void ThreadTook(DWORD key, bool down);
UINT Message();
// On Message(): handles the thread's earlier key messages first, then hands
// each key taken to apply (key, down, modifier bits as HotKeyModifierBits
// gives them) until apply answers false.
void HandOver(const std::function<bool(int key, bool down, uint8_t bits)>& apply);

}  // namespace heldkeys

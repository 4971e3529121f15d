// The text of a WM_COPYDATA block. What arrives is another program's and
// untrusted: the text is bounded by cbData whether or not a NUL comes.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace ui {

// The block's bytes up to the first NUL, at most cbData of them; false (and no
// text) when there is no block or its data word is 0.
bool CopyDataText(const COPYDATASTRUCT* data, std::string& text);

// Whether the block ends in a NUL counted in cbData.
enum class TCopyDataEnd { Nul, NoNul };

// Sends bytes to target as a WM_COPYDATA block with the data word given
// (wParam: from). The block is always a real record, also for no bytes:
// across processes the system copies the record, and a null one reaches the
// receiver as nothing at all. What the receiver's procedure returned; 0 when
// another thread's receiver did not answer within the time-out, or at once
// when it has not read its queue for a while (the system counts it as hung):
// for hints and answers, which are not to wait. What must arrive goes by
// SendCopyDataAndWait (HandOver.h).
inline constexpr unsigned kCopyDataTimeoutMs = 5000;
LRESULT SendCopyData(HWND target, HWND from, ULONG_PTR dataWord, std::string_view bytes,
                     TCopyDataEnd end = TCopyDataEnd::Nul, unsigned timeoutMs = kCopyDataTimeoutMs);

// The send under both: SendMessageTimeoutA with the flags given; false when
// the receiver did not answer (GetLastError tells why), else its answer.
bool SendCopyDataBlock(HWND target, HWND from, ULONG_PTR dataWord, std::string_view bytes, TCopyDataEnd end,
                       UINT flags, unsigned timeoutMs, DWORD_PTR& answer);

}  // namespace ui

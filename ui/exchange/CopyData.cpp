/*
 * Reads and sends WM_COPYDATA blocks. CopyDataText copies incoming bytes up to a NUL, never past
 * cbData. SendCopyDataBlock builds a local copy of the bytes, optionally NUL-ended, and sends it
 * with SendMessageTimeoutA. SendCopyData adds the hung-abort flags and turns every failure into 0.
 */
#include "ui/exchange/CopyData.h"

#include <string_view>

#include "core/text/Data_Blocks.h"

namespace ui {

bool CopyDataText(const COPYDATASTRUCT* data, std::string& text) {
  text.clear();
  if (!data || data->dwData == 0) return false;
  // A nonzero data word with no bytes is a success with empty text.
  if (!data->lpData || data->cbData == 0) return true;
  text = datablock::TextUpToNul(std::string_view(static_cast<const char*>(data->lpData), data->cbData));
  return true;
}

bool SendCopyDataBlock(HWND target, HWND from, ULONG_PTR dataWord, std::string_view bytes, TCopyDataEnd end,
                       UINT flags, unsigned timeoutMs, DWORD_PTR& answer) {
  std::string block(bytes);
  // For example, "ab" with Nul gives cbData 3 and with NoNul gives 2.
  if (end == TCopyDataEnd::Nul) block.push_back('\0');
  COPYDATASTRUCT data = {};
  data.dwData = dataWord;
  data.cbData = static_cast<DWORD>(block.size());
  // The local block stays alive through the synchronous send, which returns only after the answer
  // or the time-out.
  data.lpData = block.empty() ? nullptr : block.data();
  // Messages sent to this thread meanwhile are still handled (an answer sent
  // back from inside the receiver's handler arrives so).
  answer = 0;
  return SendMessageTimeoutA(target, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data),
                             flags, timeoutMs, &answer) != 0;
}

LRESULT SendCopyData(HWND target, HWND from, ULONG_PTR dataWord, std::string_view bytes, TCopyDataEnd end,
                     unsigned timeoutMs) {
  if (!target) return 0;
  DWORD_PTR answer = 0;
  if (!SendCopyDataBlock(target, from, dataWord, bytes, end, SMTO_NORMAL | SMTO_ABORTIFHUNG, timeoutMs, answer))
    return 0;
  return static_cast<LRESULT>(answer);
}

}  // namespace ui

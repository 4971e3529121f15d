// Puts text on the clipboard as another program copies it: Shift-JIS bytes
// as CF_TEXT. For the journeys and the benchmark drivers that paste.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>

inline bool PutClipboardText(const std::string& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  const bool put = mem && (std::memcpy(GlobalLock(mem), text.c_str(), text.size() + 1), GlobalUnlock(mem),
                           SetClipboardData(CF_TEXT, mem) != nullptr);
  if (!put && mem) GlobalFree(mem);
  CloseClipboard();
  return put;
}

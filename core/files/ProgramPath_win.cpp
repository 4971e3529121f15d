/*
 * Asks Windows for the program's module file name, growing the buffer until it fits.
 */
#include "core/files/ProgramPath.h"

#include <windows.h>

#include "core/text/Sjis.h"

std::string ProgramFileName() {
  std::string buf(MAX_PATH, '\0');
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return std::string();
    // A name that fills the whole buffer may be cut off, so the size is doubled and asked again.
    if (n < buf.size()) { buf.resize(n); return buf; }
    buf.resize(buf.size() * 2);
  }
}

std::string ProgramDir() { return sjis::ExcludeTrailingPathDelimiter(sjis::ExtractFilePath(ProgramFileName())); }

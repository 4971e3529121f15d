/*
 * BusyText prefers the lock's own problem text. With none, a fixed Japanese message says another
 * program is saving in the folder.
 */
#include "core/files/DataFolderHold.h"

namespace fileio {

TDataFolderHold::TDataFolderHold(const std::string& folder, unsigned long waitMs)
    : folder_(folder), lock_(folder, waitMs) {}

std::string TDataFolderHold::BusyText(const std::string& folder) const {
  return Problem().empty() ? "フォルダ:" + folder + "は他のプログラムが保存中です。" : Problem();
}

}  // namespace fileio

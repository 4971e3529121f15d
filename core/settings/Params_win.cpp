/*
 * Splits the process's command line once and keeps it without the program name.
 */
#include <windows.h>

#include "core/settings/Params.h"

const std::vector<std::string>& ProgramArgs() {
  static const std::vector<std::string> args = [] {
    std::vector<std::string> all = SplitCommandLine(GetCommandLineA());
    if (!all.empty()) all.erase(all.begin());
    return all;
  }();
  return args;
}

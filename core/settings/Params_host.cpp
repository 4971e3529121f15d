/*
 * Gives the program's arguments on the host from /proc/self/cmdline, where each argument ends in a
 * NUL, without the program name, built once.
 */
#include "core/settings/Params.h"

#include "core/files/FileIO.h"

const std::vector<std::string>& ProgramArgs() {
  static const std::vector<std::string> args = [] {
    std::vector<std::string> all;
    std::string data;
    if (fileio::ReadWholeFile("/proc/self/cmdline", data)) {
      size_t start = 0;
      for (size_t i = 0; i < data.size(); ++i) {
        // Only bytes ended by a NUL become an argument; a failed read leaves the list empty.
        if (data[i] == '\0') { all.push_back(data.substr(start, i - start)); start = i + 1; }
      }
    }
    if (!all.empty()) all.erase(all.begin());
    return all;
  }();
  return args;
}

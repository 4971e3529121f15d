// Another program that holds a data folder's lock (the lock holder fixture
// program), for tests of what a save does meanwhile. It holds until Release
// or the end of this object, and ends as a killed program does.
#pragma once

#include <windows.h>

#include <string>

#include "core/files/FileIO.h"

class TLockHolder {
 public:
  TLockHolder() = default;
  ~TLockHolder() { Release(); }
  TLockHolder(const TLockHolder&) = delete;
  TLockHolder& operator=(const TLockHolder&) = delete;

  // Starts program on folder; true once it holds the lock, which it tells by
  // making marker (a file outside the folder).
  bool Hold(const std::string& program, const std::string& folder, const std::string& marker) {
    std::string line = "\"" + program + "\" \"" + folder + "\" \"" + marker + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    CloseHandle(pi.hThread);
    process_ = pi.hProcess;
    for (int i = 0; i < 400 && !fileio::FileExists(marker); ++i) Sleep(25);
    return fileio::FileExists(marker);
  }
  // Kills the holder: the lock is free at once.
  void Release() {
    if (!process_) return;
    TerminateProcess(process_, 0);
    WaitForSingleObject(process_, 5000);
    CloseHandle(process_);
    process_ = nullptr;
  }

 private:
  HANDLE process_ = nullptr;
};

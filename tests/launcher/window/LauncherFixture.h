// A launcher window on a temporary main folder with the shared user data
// folder "Users\All Users", its tray, shell starts, beeps and clock recorded
// or set by the test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "launcher/tray/NotifyAreaIcon.h"
#include "launcher/window/MainWindow.h"
#include "tests/support/TempDir.h"
#include "ui/base/Application.h"
#include "ui/dialogs/MessageBox.h"

// Records every tray message in the order it arrives. Notify always reports success and LastError
// is always 0, so the window's tray code never takes a failure path in these tests.
struct FakeShell : INotifyIconShell {
  std::vector<DWORD> calls;
  std::function<void(DWORD)> onCall;
  // The message is recorded before onCall runs, so a hook already sees the current message in
  // calls.
  bool Notify(DWORD message, NOTIFYICONDATAA*) override {
    calls.push_back(message);
    if (onCall) onCall(message);
    return true;
  }
  DWORD LastError() override { return 0; }
  void Wait(DWORD) override {}
};

struct StartCall {
  std::string file, params;
};

struct ShellCall {
  HWND owner;
  std::string verb, file, params, dir;
  int show;
};

// A main folder with the shared user data folder "Users\All Users".
class LauncherWindow : public ::testing::Test {
 protected:
  // Items and Icons must both exist for a normal start; a test that removes one of them gets the
  // first-run path. SetMainDir changes the global paths, and saved_ still holds the copy taken
  // before this change.
  void SetUp() override {
    fileio::ForceDirectories(dir / "Users");
    WriteTextFile(dir / "Users\\UseSameData.ini", "");
    user = dir / "Users\\All Users";
    fileio::ForceDirectories(user + "\\Items");
    fileio::ForceDirectories(user + "\\Icons");
    fileio::ForceDirectories(dir / "Files");
    FilePathsInstance().SetMainDir(dir.path());
  }
  // main is destroyed first, while the paths still point at the temp folder and the test's message
  // box handler is still installed. After that, the global paths and the default box handler come
  // back.
  void TearDown() override {
    main.reset();
    FilePathsInstance() = saved_;
    ui::SetMessageBoxHandler(nullptr);
  }
  // Every settings file starts with a version line. A test that needs another version writes the
  // ini itself, as the icon upgrade test does.
  void Settings(const std::string& lines) { WriteTextFile(user + "\\quorvane.ini", "version=150103\r\n" + lines); }
  // Program starts are always recorded and report success. With realShell set, only the tray, the
  // starts and the GUI thread info are replaced. ShellOpen, Beep and Now stay as TLauncherServices
  // gives them.
  TZMRTMain& Make(const TStringList& params = {}) {
    TLauncherServices services;
    services.TrayShell = &shell;
    services.GuiThreadInfo = guiThreadInfo;
    services.StartProgram = [this](const std::string& file, const std::string& params, DWORD&) {
      starts.push_back({file, params});
      return true;
    };
    if (realShell) return MakeWith(params, services);
    services.ShellOpen = [this](HWND owner, const std::string& verb, const std::string& file,
                                const std::string& params, const std::string& dir, int show) {
      shellCalls.push_back({owner, verb, file, params, dir, show});
      return 0ul;
    };
    services.Beep = [this] { ++beeps; };
    services.Now = [this] { return now; };
    return MakeWith(params, services);
  }
  // The new window is built while any window held in main still exists. Tests that make several
  // windows therefore reset main between them.
  TZMRTMain& MakeWith(const TStringList& params, const TLauncherServices& services) {
    main = std::make_unique<TZMRTMain>(params, services);
    return *main;
  }
  // cbData is exactly bytes.size(), so no terminating NUL is added and embedded NULs or cut texts
  // arrive as given. from travels as wParam and names the window that receives answers.
  static LRESULT SendCopyData(HWND to, ULONG_PTR word, const std::string& bytes, HWND from = nullptr) {
    COPYDATASTRUCT data = {word, static_cast<DWORD>(bytes.size()), const_cast<char*>(bytes.data())};
    return SendMessageA(to, WM_COPYDATA, reinterpret_cast<WPARAM>(from), reinterpret_cast<LPARAM>(&data));
  }

  ui::TApplication app;
  TempDir dir;
  std::string user;
  FakeShell shell;
  std::vector<StartCall> starts;
  std::vector<ShellCall> shellCalls;
  int beeps = 0;
  bool realShell = false;  // shell starts and beeps for real
  TGuiThreadInfo guiThreadInfo = nullptr;  // the system's
  double now = 46000.5;  // the window's clock, in days; tests move it
  std::unique_ptr<TZMRTMain> main;

 private:
  // Initialised when the fixture is constructed, before SetUp points the paths at the temp folder.
  TFilePaths saved_ = FilePathsInstance();
};


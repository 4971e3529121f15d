// The launcher program: one instance per desktop. A second start hands its
// parameters to the running launcher and ends.
#include <windows.h>

#include <exception>

#include "core/log/Debug_Unit.h"
#include "core/expand/ExpandEnvStrings.h"
#include "core/files/File_Paths.h"
#include "core/system/Handles.h"
#include "core/system/ProgramWindows.h"
#include "core/settings/Params.h"
#include "launcher/dragdrop/Drop_Source.h"
#include "launcher/protocol/QVNames.h"
#include "launcher/window/MainWindow.h"
#include "ui/base/Application.h"
#include "ui/exchange/OleStart.h"

namespace {

// The process's services, in the order later steps rely on.
void InitialiseUnits() {
  const TStringList& params = ParamList();
  InitDebugLog(TDebugStyle::Launcher, params, kLauncherTitle);
  QVEnvHandler();
  SetPathFlavour(TPathFlavour::Launcher);
  SetIgnoreFileFolder(FilePathsInstance().UserDir);
  // OLE for drops onto the window and drags out of the icon picture.
  ui::InitOle();
  InitDropSourceUnit();
}

void FinaliseUnits() {
  FinalizeDropSourceUnit();
  ui::FinalizeOle();
  FinishDebugLog();
}

int RunLauncher() {
  InitialiseUnits();
  const TStringList& params = ParamList();

  core::TUniqueKernelHandle mutex;
  if (HANDLE running = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, program_windows::kLauncherMutexName)) {
    CloseHandle(running);
    // A running launcher takes the lines; one that has gone meanwhile leaves
    // this start in its place.
    if (!StartsInPlaceOfRunningLauncher(params, static_cast<int>(ProgramArgs().size()), mutex)) {
      FinaliseUnits();
      return 0;
    }
  } else {
    // Not owned: it only tells later starts that this one runs.
    mutex.reset(CreateMutexA(nullptr, FALSE, program_windows::kLauncherMutexName));
  }
  try {
    ui::TApplication app;
    app.SetTitle(kLauncherTitle);
    app.HelpFile = kLauncherHelpFile;
    {
      TZMRTMain main(params, DefaultLauncherServices(), &app);
      if (main.Started() && !main.FirstRun) {
        app.SetMainForm(&main);
        if (!main.Hidden) main.Show();
        app.Run();
        app.SetMainForm(nullptr);
      } else {
        app.ProcessMessages();
      }
    }
  } catch (...) {
    // Whatever escapes the window's making or the loop ends the program quietly.
    LogSwallowed("quorvane.RunLauncher");
  }
  FinaliseUnits();
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    return RunLauncher();
  } catch (...) {
    LogSwallowed("quorvane.WinMain");
    return 0;
  }
}

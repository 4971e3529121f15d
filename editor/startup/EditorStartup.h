// The editor program's start-up: the log, the folder layout based on the
// main folder, the mode of the first parameter, one instance per mode, and
// the mode's window. What each mode opens comes through hooks, so that the
// windows still to be built plug in where the start-up expects them.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/text/StringIni.h"
#include "core/text/StringList.h"
#include "editor/startup/EditorModes.h"
#include "ui/exchange/HandOver.h"

struct TEditorModeHooks {
  // The settings window for the program's parameters, until it closes.
  std::function<void(const TStringList& params)> RunSetting;
  // One keyword request run without the manager window; true when the
  // manager window is to open after it.
  std::function<bool(TStringIni& request)> ExecuteParamAction;
  // The keyword manager window, until it closes.
  std::function<void()> RunManager;
};

// The hooks of the program as built so far.
TEditorModeHooks DefaultEditorModeHooks();

// Holds the mode's mutex for its lifetime. One create decides: when the
// mutex already existed another instance of the mode runs.
class TModeInstance {
 public:
  explicit TModeInstance(const TEditorModeInfo& mode);
  ~TModeInstance();
  TModeInstance(const TModeInstance&) = delete;
  TModeInstance& operator=(const TModeInstance&) = delete;
  bool First() const { return first_; }

 private:
  void* mutex_ = nullptr;
  bool first_ = false;
};

// What a keyword request start tells when the running editor took nothing.
inline constexpr char kRequestNotTaken[] = "キーワードの編集中のため、次の要求を受け付けられませんでした:";
// The sentence a second start of the mode tells when nothing took it.
std::string NotTakenSentence(const TEditorModeInfo& mode);

// A second start of a mode: hands the parameters to the running window of the
// mode (found by class), waiting up to patienceMs while it is busy or has no
// window. True when the running instance ended meanwhile and instance now
// holds the mode for this start; false when handed over, or, after telling
// the user, when nothing took it.
bool HandOverToRunningEditor(const TEditorModeInfo& mode, const TStringList& params,
                             std::optional<TModeInstance>& instance,
                             unsigned long patienceMs = ui::kHandOverPatienceMs);

// The whole start-up, after the log is on: returns the exit code.
int RunEditorStartup(const TStringList& params, const TEditorModeHooks& hooks);

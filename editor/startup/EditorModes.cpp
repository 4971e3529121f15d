/*
 * Maps the parameters to one of three fixed mode records (mutex, window class, title). It then
 * derives the text and data word that a second start hands over, and the start-up log lines.
 */
#include "editor/startup/EditorModes.h"

#include "core/settings/Params.h"
#include "core/system/ProgramWindows.h"
#include "core/text/Sjis.h"
#include "core/text/StringList.h"

namespace {

namespace pw = program_windows;
const TEditorModeInfo kVersion = {TEditorMode::Version, pw::kVersionMutexName, pw::kVersionClassName,
                                  pw::kVersionCaption};
const TEditorModeInfo kSetting = {TEditorMode::Setting, pw::kSettingMutexName, pw::kSettingClassName,
                                  pw::kSettingCaption};
// The manager's title changes to kManagerWindowTitle once its window opens.
const TEditorModeInfo kManager = {TEditorMode::Manager, pw::kManagerMutexName, pw::kManagerClassName,
                                  pw::kEditorTitle};

}  // namespace

const TEditorModeInfo& EditorModeOf(const TStringList& params) {
  // No parameters at all is a plain manager start.
  if (params.Empty()) return kManager;
  if (sjis::EqualsIgnoreCase(params[0], "/version")) return kVersion;
  if (sjis::EqualsIgnoreCase(params[0], "/setting")) return kSetting;
  return kManager;
}

std::string EditorHandOverText(TEditorMode mode, const TStringList& params) {
  switch (mode) {
    case TEditorMode::Version:
      return {};
    case TEditorMode::Setting: {
      // A copy, so that dropping the "/setting" switch leaves the caller's list whole.
      TStringList rest(params);
      if (!rest.Empty()) rest.Delete(0);
      return BuildHandOverText(rest);
    }
    case TEditorMode::Manager:
      break;
  }
  return BuildHandOverText(params);
}

unsigned EditorHandOverDataWord(TEditorMode mode) { return mode == TEditorMode::Version ? 0 : 1; }

std::string EditorParamLogText(const TStringList& params) {
  std::string text = " Param : ";
  for (int i = 0; i < params.Count(); ++i) {
    // Nine blanks are the width of " Param : ", so each later line lines up under the first; "a"
    // and "b" give " Param : 1: a", then "         2: b".
    if (i > 0) text += "\r\n" + std::string(9, ' ');
    text += std::to_string(i + 1) + ": " + params[i];
  }
  return text + "\r\n\r\n\r\n";
}

// The names by which the two programs, their second starts and other programs
// find the programs' windows: window classes, captions and single-instance
// mutexes. Other programs and the notify file (Files\notify.txt) name them
// too, so they are kept byte for byte.
#pragma once

#include <string>

namespace program_windows {

// The launcher's main window, and the mutex its one instance holds.
inline constexpr char kLauncherClassName[] = "TZMRTMain";
inline constexpr char kLauncherCaption[] = "quorvanemain";
inline constexpr char kLauncherMutexName[] = "RZMADEBYPELLMAR20020114";

// The editor's windows (one program in three modes), each with its caption
// and mutex. The manager's program is titled kEditorTitle until its window
// opens.
inline constexpr char kManagerClassName[] = "TRZEditorMain";
inline constexpr char kManagerCaption[] = "キーワードマネージャ";
inline constexpr char kEditorTitle[] = "キーワードの編集";
inline constexpr char kManagerMutexName[] = "RZEDITORMADEBYPELLMAR20020122";
inline constexpr char kSettingClassName[] = "TRZSettingMain";
inline constexpr char kSettingCaption[] = "quorvaneの設定";
inline constexpr char kSettingMutexName[] = "RZSETTINGMADEBYPELLMAR20020127";
inline constexpr char kVersionClassName[] = "TQVVersionDialog";
inline constexpr char kVersionCaption[] = "バージョン情報";
inline constexpr char kVersionMutexName[] = "RZVERSIONMADEBYPELLMAR20020519";

// The launcher's line in Files\notify.txt: its class and caption, a tab between.
inline std::string LauncherNotifyLine() { return std::string(kLauncherClassName) + '\t' + kLauncherCaption; }

}  // namespace program_windows

// The options of quorvane.ini, each declared once, on one line: its field of
// TZMRTData, its key, its default and what a stored value must be to be used.
// TZMRTData's fields, the defaults a missing or unusable key reads as
// (ReadSettings) and what a save writes all come from this list. Its order is
// the order in which a new quorvane.ini gets its keys: a new option goes at
// the end of its kind.
//
// Not in the list, read and written by hand in ZMRTData.cpp: ExecutableFileList
// (a comma list held as a TStringList) and the call and capture hotkeys
// (Call_key, Call_Mod, Capture_key, Capture_Mod: two keys for each hotkey item,
// which the items hold rather than fields).
#pragma once

#include <climits>

// QV_BOOL(field, key, default)
// QV_INT(field, key, default, min, max): a number outside min..max, or no
//   number, reads as the default; INT_MIN..INT_MAX is used whatever it holds.
// QV_TEXT(field, key, default, maxBytes, maxLine): a longer text, or one with a
//   longer line, is of no use to its readers and reads as the default; 0 is no
//   limit.
// A macro's lines take only /* */ comments.
#define QV_SETTINGS(QV_BOOL, QV_INT, QV_TEXT) \
  QV_BOOL(HideCursor, "HideCursor", true) \
  QV_BOOL(UpPriority, "UpPriority", true) \
  QV_BOOL(UpPriorityByRate, "UpPriorityByRate", true) \
  QV_BOOL(HideWhenRun, "HideWhenRun", true) \
  QV_BOOL(HideWhenSetting, "HideWhenSetting", true) \
  QV_BOOL(RunWhenShowPopup, "RunWhenShowPopup", true) \
  QV_BOOL(UseAutoComplete, "UseAutoComplete", true) \
  QV_BOOL(SpaceAfterTab, "SpaceAfterTab", true) \
  QV_BOOL(UseList, "UseList", true) \
  QV_BOOL(UseTaskTray, "UseTaskTray", true) \
  QV_BOOL(UseHistory, "UseHistory", true) \
  QV_BOOL(AddSimpleHistory, "AddSimpleHistory", true) \
  QV_BOOL(ExtendWindow, "ExtendWindow", true) \
  QV_BOOL(ExtendByComment, "ExtendByComment", true) \
  QV_BOOL(showicon, "showicon", true) \
  QV_BOOL(showtop, "showtop", true) \
  QV_BOOL(RegistByEnter, "RegistByEnter", true) \
  QV_BOOL(UseThread, "UseThread", true) \
  QV_BOOL(ListScroll, "ListScroll", true) \
  QV_BOOL(UpPriorityG, "UpPriorityG", false) \
  QV_BOOL(hideWhenStart, "hideWhenStart", false) \
  QV_BOOL(hideWhenDeActivate, "hideWhenDeActivate", false) \
  QV_BOOL(hideWhenReActivate, "hideWhenReActivate", false) \
  QV_BOOL(hideWhenEditting, "hideWhenEditting", false) \
  QV_BOOL(HideWhenSysRun, "HideWhenSysRun", false) \
  QV_BOOL(endWhenHide, "endWhenHide", false) \
  QV_BOOL(EnableRomajiMatch, "EnableRomajiMatch", false) \
  QV_BOOL(EnablePriorityBlock, "EnablePriorityBlock", false) \
  QV_BOOL(EnableBackSpaceCancel, "EnableBackSpaceCancel", false) \
  QV_BOOL(RomajiMatchOnlyUpper, "RomajiMatchOnlyUpper", false) \
  QV_BOOL(UseKeywordInParam, "UseKeywordInParam", false) \
  QV_BOOL(AutoDecision, "AutoDecision", false) \
  QV_BOOL(SortList, "SortList", false) \
  QV_BOOL(InputFirstCandidate, "InputFirstCandidate", false) \
  QV_BOOL(HideTaskIcon, "HideTaskIcon", false) \
  QV_BOOL(MouseFocus, "MouseFocus", false) \
  QV_BOOL(ForceFocus, "ForceFocus", false) \
  QV_BOOL(OffIME, "OffIME", false) \
  QV_BOOL(Small, "small", false) /* windows.h defines small as a macro */ \
  QV_BOOL(LimitComplete, "LimitComplete", false) \
  QV_BOOL(LimitComplete_One, "LimitComplete_One", false) \
  QV_BOOL(LimitExe, "LimitExe", false) \
  QV_BOOL(LimitExe_One, "LimitExe_One", false) \
  QV_BOOL(AlwaysForce, "AlwaysForce", false) \
  \
  /* Each number is held to what its users can take. */ \
  QV_INT(UpPriorityCount, "UpPriorityCount", 5, INT_MIN, INT_MAX) \
  QV_INT(MatchLevel, "MatchLevel", 2, 0, 2) \
  QV_INT(TabMode, "TabMode", 0, INT_MIN, INT_MAX) \
  QV_INT(Mode, "Mode", 0, 0, 2) \
  /* A window position on any screen; -1 means none. The launcher keeps the \
     window inside the work area when it places it. */ \
  QV_INT(WindowLeft, "WindowLeft", -1, -32768, 32767) \
  QV_INT(WindowTop, "WindowTop", -1, -32768, 32767) \
  QV_INT(WindowWidth, "WindowWidth", 120, 1, 32767) \
  QV_INT(BorderStyle, "BorderStyle", 0, 0, 3) \
  QV_INT(Priority, "Priority", 3, 0, 5) \
  QV_INT(WaitTimeForIcon, "WaitTimeForIcon", 50, 0, 600) \
  QV_INT(TransParentMode, "TransParentMode", 0, 0, 2) \
  QV_INT(TransParentValue, "TransParentValue", 200, 0, 255) \
  QV_INT(HistoryCount, "HistoryCount", 100, 0, 100000) \
  QV_INT(CountToHistory, "CountToHistory", 0, 0, 50) \
  QV_INT(ListSize, "ListSize", 10, 1, 300) \
  QV_INT(ListWidth, "ListWidth", 0, 0, 1000) \
  QV_INT(FontSize, "FontSize", 9, 1, 200) \
  QV_INT(HistoryMax, "HistoryMax", 0, INT_MIN, INT_MAX) \
  QV_INT(MaxHP, "MaxHP", 10, INT_MIN, INT_MAX) \
  QV_INT(LimitComplete_time, "LimitComplete_time", 500, 0, 10000) \
  QV_INT(LimitExe_time, "LimitExe_time", 800, 0, 10000) \
  QV_INT(version, "version", 0, INT_MIN, INT_MAX) \
  \
  QV_TEXT(CD, "CD", "", 259, 0) /* a folder: MAX_PATH with its NUL */ \
  QV_TEXT(Exe_S, "Exe_S", "", 63, 0) /* a hotkey text */ \
  QV_TEXT(Font, "Font", "ＭＳ ゴシック", 31, 0) /* a face name: LF_FACESIZE with its NUL */ \
  /* Lines of candidate beginnings; an edit box takes minutes over a line of \
     tens of thousands of bytes. */ \
  QV_TEXT(OtherCandidates, "OtherCandidates", "http://\r\nmailto:", 32767, 1024) \
  QV_TEXT(ListOrder, "ListOrder", "203451", 0, 0) \
  QV_TEXT(CheckedLists, "CheckedLists", "111111", 0, 0) \
  /* Sets of characters. */ \
  QV_TEXT(SpecialChars, "SpecialChars", " \\/.", 255, 0) \
  QV_TEXT(CompleteChars, "CompleteChars", "", 255, 0) \
  /* The colours: comma texts of four quoted numbers (normal, error, \
     unregistered or mode, busy); a system colour is its index with the top bit set. */ \
  QV_TEXT(Back_C, "Back_C", "\"-2147483633\",\"-2147483633\",\"-2147483646\",\"-2147483633\"", 0, 0) \
  QV_TEXT(Comment_C, "Comment_C", "\"-2147483640\",\"255\",\"-2147483639\",\"255\"", 0, 0) \
  QV_TEXT(InputBack_C, "InputBack_C", "\"-2147483643\",\"-2147483643\",\"-2147483643\",\"-2147483643\"", 0, 0) \
  QV_TEXT(Input_C, "Input_C", "\"-2147483640\",\"255\",\"-2147483640\",\"255\"", 0, 0)

// Each option's default under its field's name, for what needs one without a
// settings object (a box's fallback, the colour page's reset).
namespace setting_defaults {
#define QV_SETTING_DEFAULT(field, key, def, ...) inline constexpr auto field = def;
QV_SETTINGS(QV_SETTING_DEFAULT, QV_SETTING_DEFAULT, QV_SETTING_DEFAULT)
#undef QV_SETTING_DEFAULT
}  // namespace setting_defaults

// The number options of RunCommand.ini (how keywords run) and Dialogs.ini
// (how a new keyword is made) that a settings page offers, each declared once:
// the page's row and the code that reads the option take its key and default
// from here. Their texts (the filer, the program for unassociated files)
// default to empty.
struct TNumberOption {
  const char* Key;
  int Default;
  // Its value in an ini text (TStringIni), the default when absent.
  template <class Ini>
  int From(const Ini& ini) const {
    return ini.ReadInteger(Key, Default);
  }
};
namespace run_options {
inline constexpr TNumberOption RunByParam{"RunByParam", 0};
inline constexpr TNumberOption QuoteParam{"QuoteParam", 1};
inline constexpr TNumberOption MaxWildCardRunCount{"MaxWildCardRunCount", 10};
inline constexpr TNumberOption UseFiler{"UseFiler", 0};
inline constexpr TNumberOption FileOpenMode{"FileOpenMode", 0};  // 0..2
}  // namespace run_options
namespace dialog_options {
inline constexpr TNumberOption SelectPriority{"SelectPriority", 0};
inline constexpr TNumberOption DefaultPriority{"DefaultPriority", 1};
inline constexpr TNumberOption AnalyzeShortCut{"AnalyzeShortCut", 0};
inline constexpr TNumberOption ShowDialogWhenRegist{"ShowDialogWhenRegist", 1};
}  // namespace dialog_options

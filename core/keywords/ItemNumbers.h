// The numbers an item's data holds, shared by the launcher and the editor:
// its type, its UseKeyword bits and, for a system command, which command.
// Pure: no Windows header.
#pragma once

// Item types (key Type).
inline constexpr int kTypeCommand = 0;
inline constexpr int kTypeSystem = 2;
inline constexpr int kTypeTemp = 3;
inline constexpr int kTypeGroup = 5;
// In an editor request to make an item (Action=New): the user picks the type.
inline constexpr int kTypeAskKind = -1;

// The bits of an item's UseKeyword: where a keyword name in its values stands
// for that keyword's command. Stored in the keyword files, so they never change.
inline constexpr int kUseKeyWordInPaths = 1;  // Command, Icon and Dir
inline constexpr int kUseKeyWordInTyped = 2;  // the parameters typed after the keyword
inline constexpr int kUseKeyWordInParam = 4;  // the stored Param

// The launcher's system commands (items of type kTypeSystem): the launcher
// runs them, the editor offers them. The keyword files store these numbers
// ("CommandIndex"), so they never change.
enum ESysCommand : int {
  kSysQuit = 0,
  kSysEdit = 1,
  kSysSettings = 2,
  kSysNewItem = 3,
  kSysDelete = 4,
  kSysVersion = 5,
  kSysWorkFolder = 6,
  kSysRegisterActive = 7,
  kSysManager = 8,
  kSysMainFolder = 9,
  kSysUserFolder = 10,
  kSysSendParams = 11,
};

/*
 * Holds the shortcut page's fixed data as constant tables, served by span or by name, and derives
 * the paths of profile folders by plain string work on one user's folder. kRows takes each check
 * box's name and caption from kKinds by index 0 to 3, so the two tables match only while kKinds
 * keeps its order. The profile helpers treat the login name as a whole path part between
 * backslashes. Nothing here reads the file system or touches a window.
 */
#include "editor/settings/ShortcutLinks.h"

#include <windows.h>
#include <shlobj.h>

#include "core/text/Sjis.h"
#include "editor/hotkeys/HotKeyBox.h"
#include "ui/controls/Button.h"
#include "ui/controls/CheckBox.h"
#include "ui/controls/Label.h"

namespace {

// The order is StartUp, SendTo, DeskTop, StartMenu. Only StartMenu has its flag set, so only its
// LinkFile is looked for below kStartMenuFolder, inside its own folder of the programs menu.
constexpr TShortcutKind kKinds[] = {
    {"StartUp", "ShortcutStartUp", "スタートアップに登録(&U)", CSIDL_STARTUP, CSIDL_STARTUP, "quorvane.lnk", false},
    {"SendTo", "ShortcutSendTo", "「送る」から登録できるようにする(推奨)(&N)", CSIDL_SENDTO, CSIDL_SENDTO,
     "quorvaneに登録.lnk", false},
    // Reading and writing name the same folder by two ids.
    {"DeskTop", "ShortcutDeskTop", "デスクトップに登録(&D)", CSIDL_DESKTOPDIRECTORY, CSIDL_DESKTOP, "quorvane.lnk",
     false},
    {"StartMenu", "ShortcutStartMenu", "スタートメニューに登録(&M)", CSIDL_PROGRAMS, CSIDL_PROGRAMS, "quorvane.lnk",
     true},
};

// The four boxes stand 24 pixels apart from y 10. The hot-key label, the hot-key box and its note
// are indented to x 30 under the start-menu box, since the hot key belongs to that link alone.
const ui::TLayoutRow kRows[] = {
    {ui::Kind<ui::TCheckBox>, kKinds[0].Box, kShortcutPage, kKinds[0].Caption, 12, 10, 372, 17, WS_TABSTOP},
    {ui::Kind<ui::TCheckBox>, kKinds[1].Box, kShortcutPage, kKinds[1].Caption, 12, 34,
     372, 17, WS_TABSTOP},
    {ui::Kind<ui::TCheckBox>, kKinds[2].Box, kShortcutPage, kKinds[2].Caption, 12, 58, 372, 17, WS_TABSTOP},
    {ui::Kind<ui::TCheckBox>, kKinds[3].Box, kShortcutPage, kKinds[3].Caption, 12, 82, 372, 17,
     WS_TABSTOP},
    {ui::Kind<ui::TLabel>, "ShortcutHotKeyLabel", kShortcutPage, "起動用ホットキー(&H)", 30, 108, 200, 14},
    {ui::Kind<THotKeyEdit>, kShortcutHotKeyBox, kShortcutPage, "", 30, 126, 200, 21, WS_TABSTOP},
    {ui::Kind<ui::TLabel>, "ShortcutHotKeyNote", kShortcutPage, "※システムのショートカットとかぶらないよう注意してください",
     30, 152, 360, 14},
    {ui::Kind<ui::TLabel>, "ShortcutRestartNote", kShortcutPage, "※再起動するまで反映されないことがあります", 12, 180,
     372, 14},
    {ui::Kind<ui::TLabel>, "ShortcutUncheckNote", kShortcutPage,
     "※チェックをはずすと作成されたショートカットは削除されます", 12, 198, 372, 14},
    {ui::Kind<ui::TButton>, kDeleteShortcutsButton, kShortcutPage, "作成したショートカットをすべて削除(&X)", 12, 226,
     260, 25, WS_TABSTOP},
    {ui::Kind<ui::TLabel>, kPerUserNote, kShortcutPage, "※このページの設定は各ユーザーごとに行ってください。", 12, 266,
     372, 14},
};

}  // namespace

std::span<const TShortcutKind> ShortcutKinds() { return kKinds; }

// A linear search comparing the name exactly, case included. It returns a pointer into the static
// table, or nullptr for an unknown kind.
const TShortcutKind* FindShortcutKind(std::string_view kind) {
  for (const TShortcutKind& k : kKinds)
    if (kind == k.Kind) return &k;
  return nullptr;
}

std::span<const ui::TLayoutRow> ShortcutPageLayout() { return kRows; }

// The launcher's link must stay first. WriteShortcutKind gives the hot key only to the front
// entry, and the launcher's link file is what marks another profile's folder as ours when every
// profile's links are deleted.
std::vector<TStartMenuLink> StartMenuLinks(const std::string& mainFolder) {
  return {
      {"quorvane.lnk", mainFolder + "quorvane.exe"},
      {"キーワードマネージャ.lnk", mainFolder + "Files\\QVEditor.exe"},
      {"更新履歴.lnk", mainFolder + "更新履歴.txt"},
      {"サポートページ.lnk", mainFolder + "サポートページ.url"},
      {"ヘルプ.lnk", mainFolder + "ヘルプ.chm"},
  };
}

// An empty login returns at once; otherwise the search would look for two backslashes in a row.
// The search ignores case. Example: "C:\Profiles\Ann\SendTo" with login "ann" finds "\Ann\" at
// index 11 and gives "C:\Profiles".
std::string ProfilesFolderOf(std::string_view userFolder, std::string_view loginName) {
  if (loginName.empty()) return std::string();
  const std::string part = "\\" + std::string(loginName) + "\\";
  const size_t at = sjis::FindIgnoreCase(userFolder, part);
  return at == std::string_view::npos ? std::string() : std::string(userFolder.substr(0, at));
}

// Every match is replaced, ignoring case. Example: "C:\Profiles\Ann\SendTo", "Ann" and "Bob" give
// "C:\Profiles\Bob\SendTo". Unlike ProfilesFolderOf, there is no check for an empty login here.
std::string ProfileFolderOf(std::string_view userFolder, std::string_view loginName, std::string_view profile) {
  return sjis::ReplaceAll(userFolder, "\\" + std::string(loginName) + "\\", "\\" + std::string(profile) + "\\", true);
}

// The note tells the user that the deletion acts at once; it does not wait for Apply.
std::string DeleteAllShortcutsQuestion() {
  return "すべてのユーザのquorvaneへのショートカットを削除します。\r\nよろしいですか?\r\n\r\n※この変更は今すぐ反映されます";
}

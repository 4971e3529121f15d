/*
 * Decides what the status line shows (text, colour set and icon) for a chosen item or for typed
 * text that is no keyword, reads one colour out of a comma-separated colour setting, takes the
 * leading number of a version text and builds the tray tooltip. The functions keep no state and
 * read only their arguments, with one exception: TextStatus asks its exists callback whether a
 * group path is registered. An empty Icon in a TStatusChoice leaves the item's own icon.
 */
#include "launcher/window/StatusChoice.h"

#include "core/files/File_Utils.h"
#include "core/keywords/KeyWordX.h"
#include "core/text/Sjis.h"
#include "core/text/StringList.h"
#include "core/text/WebAddress.h"

namespace {

constexpr char kBrokenLink[] = "!リンク切れ!";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// "C:" and "\\server\share" are their own drive part.
bool IsBareDrive(const std::string& path) {
  // For UNC paths the share is bare when no backslash follows it: "\\srv\share" finds its first
  // backslash at index 5 and none after it, giving true, while "\\srv\share\x" gives false.
  if (path.size() == 2 && path[1] == ':') return true;
  if (path.size() < 3 || path[0] != '\\' || path[1] != '\\') return false;
  const size_t first = sjis::FindChar(path, '\\', 2);
  return first != sjis::npos && sjis::FindChar(path, '\\', first + 1) == sjis::npos;
}

}  // namespace

TStatusChoice ItemStatus(int type, bool runModeOne, const std::string& command, const std::string& comment,
                         int pathKind) {
  TStatusChoice c;
  // A comment wins for every type but commands, which go on to the path and address checks first.
  if (!comment.empty() && type != kTypeCommand) {
    c.Text = comment;
    return c;
  }
  const bool pathType =
      type == kTypeCommand || type == kTypeTemp || (type == kTypeGroup && runModeOne);
  if (pathType && pathKind >= pkFile && pathKind <= pkWildFolder) {
    if (!comment.empty()) {
      c.Text = comment;
    } else {
      // One trailing backslash is dropped first, so "C:\Tools\" shows "Tools" and "C:\" shows
      // "C:", a bare drive shown whole.
      const std::string bare = sjis::EndsWithChar(command, '\\') ? command.substr(0, command.size() - 1) : command;
      c.Text = IsBareDrive(bare) ? bare : sjis::ExtractFileName(bare);
    }
    return c;
  }
  // A command whose path kind lies outside the file-to-wild-folder range and that is no internet
  // address is shown as a broken link.
  if (type == kTypeCommand && !IsInternetAddress(command)) {
    c.Text = kBrokenLink;
    c.ColorSet = kColorWarning;
    return c;
  }
  if (!comment.empty()) c.Text = comment;
  else if (type == kTypeCommand || type == kTypeTemp) c.Text = command;
  else if (type == kTypeSystem) c.Text = command.empty() ? "システムコマンド" : command;
  else if (type == kTypeGroup) c.Text = runModeOne ? command : "グループ";
  return c;
}

TStatusChoice TextStatus(const std::string& text, bool validPath, bool registByEnter, const std::string& title,
                         const std::function<bool(const std::string&)>& exists) {
  // Checked in order, so an empty text always shows the title, even when it would not be a valid
  // path.
  if (text.empty()) return {title, kColorOfMode, "%IconDir\\main.ico"};
  if (!validPath) return {"使用できない文字列", kColorWarning, "%IconDir\\Forbidden.ico"};
  if (!registByEnter) return {"未登録キーワード", kColorUnregistered, "%IconDir\\Forbidden.ico"};
  TStatusChoice c{"", kColorUnregistered, "%IconDir\\New.ico"};
  const bool group = sjis::EndsWithChar(text, '/');
  const std::string path = group ? text.substr(0, text.size() - 1) : text;
  // With "a/b/" and exists("a/b") false: group holds, path is "a/b", the slash is at 1, and the
  // text reads "a"に"b"をグループとして登録.
  const size_t slash = sjis::FindLastChar(path, '/');
  if (group && exists && exists(path)) c.Text = Quoted(path) + "をグループ化";
  else if (slash == sjis::npos) c.Text = Quoted(path) + (group ? "をグループとして登録" : "を登録");
  else
    c.Text = Quoted(path.substr(0, slash)) + "に" + Quoted(path.substr(slash + 1)) +
             (group ? "をグループとして登録" : "を登録");
  return c;
}

COLORREF SettingColor(const std::string& commaText, int n, int sysDefault) {
  TStringList entries;
  entries.SetCommaText(commaText);
  int value = 0;
  if (n < 0 || n >= entries.Count() || !sjis::TryStrToInt(sjis::Trim(entries[n]), value))
    return GetSysColor(sysDefault);
  // A negative entry names a system colour by its low byte; a positive one is cut to its 24 RGB
  // bits.
  if (value < 0) return GetSysColor(value & 0xFF);  // a system colour
  return static_cast<COLORREF>(value) & 0xFFFFFF;
}

int LeadingVersionNumber(const std::string& version) {
  int n = 0;
  for (char ch : sjis::TrimLeft(version)) {
    // Reading stops at the first non-digit, and stops early once n passes 100000, so n stays at
    // most 1000009 and cannot overflow an int.
    if (ch < '0' || ch > '9' || n > 100000) break;
    n = n * 10 + (ch - '0');
  }
  return n;
}

std::string TrayTipText(const std::string& firstLine, int shellMajor, const std::string& exeS,
                        const std::string& callHotKey) {
  if (shellMajor < 5) return firstLine;
  // With exeS "X" and no call key the tip is firstLine, then "\r\n  起動:[X]", then the double-click
  // line.
  const std::string start = exeS.empty() || exeS == "なし" ? std::string() : "\r\n  起動:[" + exeS + "]";
  if (!callHotKey.empty()) return firstLine + start + "\r\n  表示:[" + callHotKey + "]";
  return firstLine + start + "\r\n  ダブルクリックで本体表示";
}


/*
 * Builds the bulk registration's texts. ShortenPath splits a path into its drive (DrivePart), the
 * folders between (Folders) and the file name, then rebuilds it from the file name outward until
 * the next folder would pass the limit. Each character count and split walks the text with
 * sjis::NextPos, so a double-byte character counts as one and its second byte is never taken for a
 * "\". CharsPerLine gives the limit the list uses, and the last three functions build the name and
 * the status lines shown while registering.
 */
#include "editor/bulk/BulkTexts.h"

#include <vector>

#include "core/text/Sjis.h"

namespace {

constexpr std::string_view kEllipsis = "\\...\\";

bool IsDelimiter(char c) { return c == '\\' || c == '/'; }

// The drive part: "C:" or "\\server\share"; empty when the path has neither.
std::string_view DrivePart(std::string_view path) {
  // A lead byte in front of ':' would make that byte part of a double-byte character, not a drive
  // letter.
  if (path.size() >= 2 && !sjis::IsLeadByte(path[0]) && path[1] == ':') return path.substr(0, 2);
  if (path.size() < 2 || !IsDelimiter(path[0]) || !IsDelimiter(path[1])) return {};
  // Past the server's name and the share's.
  int delimiters = 0;
  for (size_t i = 2; i < path.size(); i = sjis::NextPos(path, i)) {
    // "\\srv\share\a.txt" stops at the "\" after "share" and gives "\\srv\share".
    if (IsDelimiter(path[i]) && ++delimiters == 2) return path.substr(0, i);
  }
  // One delimiter means the path is only "\\server\share", so the whole path is the drive; none
  // means no share name.
  return delimiters == 1 ? path : std::string_view{};
}

// The folders between the drive and the file name, outermost first.
std::vector<std::string> Folders(std::string_view between) {
  std::vector<std::string> folders;
  std::string current;
  for (size_t i = 0; i < between.size();) {
    const size_t next = sjis::NextPos(between, i);
    // Only a single-byte delimiter splits; runs of delimiters leave no empty folder.
    if (next == i + 1 && IsDelimiter(between[i])) {
      if (!current.empty()) folders.push_back(std::move(current));
      current.clear();
    } else {
      current.append(between.substr(i, next - i));
    }
    i = next;
  }
  if (!current.empty()) folders.push_back(std::move(current));
  return folders;
}

int Chars(std::string_view s) { return static_cast<int>(sjis::CharCount(s)); }

}  // namespace

std::string ShortenPath(std::string_view path, int maxChars) {
  // Equal to the limit already goes on to be shortened.
  if (Chars(path) < maxChars) return std::string(path);
  const std::string_view drive = DrivePart(path);
  if (drive.empty()) return std::string(path);
  const std::string name = sjis::ExtractFileName(path);
  const std::string folder = sjis::ExtractFilePath(path);
  // Taking the drive's length off the folder part below needs it to be at least that long.
  if (folder.size() < drive.size()) return std::string(path);
  const std::vector<std::string> folders = Folders(std::string_view(folder).substr(drive.size()));
  if (folders.empty()) return std::string(path);
  std::string head = std::string(drive) + std::string(kEllipsis);
  std::string tail = name;
  for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
    std::string candidate = *it + "\\" + tail;
    // Trace "C:\a\b\docs\a.txt" with a limit of 17: head "C:\...\" is 7 characters, "docs\a.txt"
    // makes 17 and is kept, and "b\docs\a.txt" would make 19, so the result is
    // "C:\...\docs\a.txt".
    if (Chars(head) + Chars(candidate) > maxChars) break;
    tail = std::move(candidate);
  }
  return head + tail;
}

int CharsPerLine(int clientWidth, int dotWidth) {
  if (dotWidth <= 0) return 0;
  // Client width 396 and a dot 6 pixels wide give 62 characters. A width of zero or less gives 0.
  return (clientWidth - 20) / dotWidth;
}

std::string RegisteredName(std::string_view path) {
  // The trailing delimiter goes first, or a folder path would give an empty name.
  return sjis::ExtractFileName(sjis::ExcludeTrailingPathDelimiter(path));
}

std::string RegisteringText(std::string_view name, int number, int count) {
  return std::string(name) + "を登録中...(" + std::to_string(number) + "/" + std::to_string(count) + ")";
}

std::string RegisteredAllText(int count) { return "登録完了(" + std::to_string(count) + "個のアイテム追加)!"; }

/*
 * Reads and writes web addresses. ReadFrom first looks for a dropped ".url" internet shortcut
 * file, whose address and file name become URL and Title. Otherwise it takes the text of the
 * registered "UniformResourceLocator" format or, failing that, CF_TEXT, and keeps it only when it
 * is a web address. Render offers URL in both of those text formats. The static helpers read an
 * address out of a shortcut file and write one into the temporary folder.
 */
#include "launcher/dragdrop/URL_Data_Handler.h"
#include "core/text/WebAddress.h"

#include "core/files/FileIO.h"
#include "core/text/Sjis.h"
#include "core/text/Data_Blocks.h"
#include "launcher/dragdrop/File_Data_Handler.h"

namespace {
// Shortcut files are a few lines; a "shortcut" bigger than this is not one.
constexpr size_t kMaxShortcutFileSize = 1 << 20;
}  // namespace

TURLDataHandler::TURLDataHandler()
    : urlFormat_(static_cast<CLIPFORMAT>(RegisterClipboardFormatA("UniformResourceLocator"))) {
  Formats.Add(ui::MakeFormatEtc(urlFormat_));
  Formats.Add(ui::MakeFormatEtc(CF_HDROP));
  Effect = DROPEFFECT_LINK;
}

bool TURLDataHandler::Render(const FORMATETC& format, STGMEDIUM& medium) {
  if ((format.cfFormat != urlFormat_ && format.cfFormat != CF_TEXT) || !(format.tymed & TYMED_HGLOBAL)) return false;
  HGLOBAL block = ui::NewGlobalBlock(datablock::TextUpToNul(URL) + '\0');
  if (!block) return false;
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  medium.pUnkForRelease = nullptr;
  return true;
}

std::string TURLDataHandler::ReadShortcutFile(const std::string& path) {
  std::string text;
  // Files larger than the limit are rejected before they are parsed.
  if (!fileio::ReadWholeFile(path, text) || text.size() > kMaxShortcutFileSize) return std::string();
  return datablock::InternetShortcutAddress(text);
}

std::string TURLDataHandler::WriteShortcutFile(const std::string& address) {
  char temp[MAX_PATH + 1] = {};
  DWORD n = GetTempPathA(sizeof(temp), temp);
  // Zero means failure; a larger value is the size the path would need, so the buffer was too
  // small.
  if (n == 0 || n > MAX_PATH) return std::string();
  const std::string path =
      sjis::IncludeTrailingPathDelimiter(temp) + datablock::InternetShortcutFileName(address);
  if (!fileio::WriteFileReplacing(path, datablock::InternetShortcutText(address))) return std::string();
  return path;
}

bool TURLDataHandler::ReadFrom(IDataObject* data) {
  URL.clear();
  Title.clear();
  TFileDataHandler files;
  // Only the first dropped file is looked at.
  if (files.ReadFrom(data) && files.HasData()) {
    const std::string& first = files.Files()[0];
    if (fileio::FileExists(first) && sjis::ToLowerAscii(sjis::ExtractFileExt(first)) == ".url") {
      URL = ReadShortcutFile(first);
      // A shortcut without an address fails the read and does not fall back to the text formats.
      if (URL.empty()) return false;
      // "Example.url" gives the title "Example".
      Title = sjis::ChangeFileExt(sjis::ExtractFileName(first), "");
      return true;
    }
  }
  std::string block;
  // CF_TEXT is asked for only when the URL format is missing.
  if (!ui::GetGlobalData(data, urlFormat_, block) && !ui::GetGlobalData(data, CF_TEXT, block)) return false;
  URL = datablock::TextUpToNul(block);
  if (!IsWebAddress(URL)) URL.clear();
  return !URL.empty();
}

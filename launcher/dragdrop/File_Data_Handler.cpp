/*
 * Keeps a list of existing files and exchanges it as CF_HDROP data. Every list handed in passes
 * through Normalize, which drops empty lines and "." or ".." entries, keeps a plain path only when
 * it exists, and turns a wildcard line into the entries it matches. ReadFrom parses a data
 * object's file list block, converting wide names to ANSI, and stores the names through SetFiles.
 * Render builds such a block from the kept list.
 */
#include "launcher/dragdrop/File_Data_Handler.h"

#include <shellapi.h>

#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/files/ForEachFile.h"
#include "core/system/ScopeGuard.h"
#include "core/text/Sjis.h"
#include "core/text/AnsiText.h"
#include "core/text/Data_Blocks.h"

namespace {

// The last part of a path, whether or not it ends with a delimiter.
std::string LastPart(const std::string& path) {
  return sjis::ExtractFileName(sjis::ExcludeTrailingPathDelimiter(path));
}

}  // namespace

TFileDataHandler::TFileDataHandler() {
  Formats.Add(ui::MakeFormatEtc(CF_HDROP));
  Effect = DROPEFFECT_LINK;
}

TStringList TFileDataHandler::Normalize(const TStringList& lines) {
  TStringList out;
  // Probing paths on missing drives or media must not pop up system error boxes; the scope guard
  // restores the previous mode on every exit.
  const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  auto restoreMode = core::ScopeExit([oldMode] { SetErrorMode(oldMode); });
  for (const std::string& line : lines) {
    // The dot test is made on the last part after any trailing delimiter is removed, so "C:\a\..\"
    // is skipped as well as "C:\a\..".
    if (line.empty() || core::IsDotEntry(LastPart(line))) continue;
    const bool pattern = line.find_first_of("*?") != std::string::npos;
    if (!pattern) {
      if (fileio::FileExists(line) || fileio::DirectoryExists(line)) out.Add(line);
      continue;
    }
    const std::string folder = sjis::ExtractFilePath(line);
    // A match gives only its name, so the wildcard line's folder is put back in front:
    // "C:\t\*.txt" matching a.txt adds "C:\t\a.txt".
    core::ForEachFile(line, [&](const WIN32_FIND_DATAA& fd) { out.Add(folder + fd.cFileName); });
  }
  return out;
}

void TFileDataHandler::SetFiles(const TStringList& files) {
  files_ = Normalize(files);
  DebugOut().Write("File_Data_Type.Data=").Write(files_.GetText()).WriteLn();
}

void TFileDataHandler::SetFilesText(std::string_view text) {
  TStringList l;
  l.SetText(text);
  SetFiles(l);
}

bool TFileDataHandler::Render(const FORMATETC& format, STGMEDIUM& medium) {
  if (format.cfFormat != CF_HDROP || !(format.tymed & TYMED_HGLOBAL)) return false;
  // GMEM_SHARE lets the block be handed to another program.
  HGLOBAL block = ui::NewGlobalBlock(datablock::BuildDropFiles(files_.Items()), GMEM_SHARE);
  if (!block) return false;
  medium.tymed = TYMED_HGLOBAL;
  medium.hGlobal = block;
  medium.pUnkForRelease = nullptr;
  return true;
}

bool TFileDataHandler::NamesFromBlock(const std::string& block, TStringList& out) {
  out.Clear();
  datablock::DropFileNames names;
  if (!datablock::ParseDropFiles(block, names)) return false;
  if (names.wide)
    for (const std::u16string& w : names.wideNames) out.Add(WideToAnsi(w));
  else
    for (std::string& n : names.names) out.Add(std::move(n));
  return true;
}

bool TFileDataHandler::ReadFrom(IDataObject* data) {
  std::string block;
  // Without a CF_HDROP block the kept list is left as it was.
  if (!ui::GetGlobalData(data, CF_HDROP, block)) return false;
  TStringList names;
  // On a malformed block names stays empty, so the kept list is cleared and false is returned.
  const bool ok = NamesFromBlock(block, names);
  SetFiles(names);
  return ok;
}

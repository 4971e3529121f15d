/*
 * Converts a hotkey list to tab-separated lines and back, one line per item, and reads or writes
 * that text through a file or a stream. Loading clears the list first and always reports success,
 * whatever the source holds.
 */
#include "core/hotkeys/HotKey_Loader_File.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "core/files/FileIO.h"
#include "core/hotkeys/HotKey_Factory.h"
#include "core/text/Sjis.h"
#include "core/text/StringList.h"

std::string THotKeyLoaderFile::ItemToLine(const THotKeyItem& item) {
  return item.GetName() + "\t" + sjis::IntToStr(item.GetModifiers()) + "\t" + sjis::IntToStr(item.GetKey()) + "\t" +
         sjis::IntToStr(item.GetClassId());
}

std::unique_ptr<THotKeyItem> THotKeyLoaderFile::LineToItem(std::string_view line) {
  TStringList fields;
  fields.SetDelimitedText(line, '\t', '"');
  int n = fields.Count();
  auto number = [&](int i) { return sjis::StrToIntDef(fields[i], 0); };
  // Fewer than four fields give the default kind; otherwise the low byte of field 3 picks the
  // kind, so "Calc\t6\t67\t1" makes an item of class 1.
  auto item = n < 4 ? HotKeyFactory().CreateDefault() : HotKeyFactory().CreateByClassId(static_cast<uint8_t>(number(3) & 0xFF));
  if (n >= 1) item->SetName(fields[0]);
  // Only the low four bits are kept here, and SetModifiers then applies kModMask to them.
  if (n >= 2) item->SetModifiers(static_cast<uint8_t>(number(1) & 0x0F));
  // A key is a 16-bit virtual-key code; anything else names no key.
  if (n >= 3) item->SetKey(number(2) >= 0 && number(2) <= 0xFFFF ? number(2) : 0);
  return item;
}

std::string THotKeyLoaderFile::ListToText(const THotKeyList& list) {
  std::string text;
  for (int i = 0; i < list.GetCount(); ++i) text += ItemToLine(list.GetItem(i)) + "\r\n";
  return text;
}

void THotKeyLoaderFile::TextToList(std::string_view text, THotKeyList& list) {
  list.Clear();
  for (const std::string& line : sjis::SplitLines(text)) list.Add(LineToItem(line));
}

bool THotKeyLoaderFile::LoadFromFile(const std::string& fileName, THotKeyList& list) {
  std::string data;
  fileio::RemoveStaleTemporaries(fileName);
  // A missing or unreadable file reads as empty text, which leaves the list empty.
  if (!fileio::FileExists(fileName) || !fileio::ReadWholeFile(fileName, data)) data.clear();
  TextToList(data, list);
  return true;
}

bool THotKeyLoaderFile::LoadFromStream(std::istream* stream, THotKeyList& list) {
  std::string data;
  // A null stream loads as empty text.
  if (stream) data.assign(std::istreambuf_iterator<char>(*stream), std::istreambuf_iterator<char>());
  TextToList(data, list);
  return true;
}

bool THotKeyLoaderFile::SaveToFile(const std::string& fileName, const THotKeyList& list) {
  std::string text = ListToText(list);
  std::string folder = sjis::ExcludeTrailingPathDelimiter(sjis::ExtractFilePath(fileName));
  // A bare file name has no folder part and skips the folder check.
  if (!folder.empty() && !fileio::DirectoryExists(folder) && !fileio::ForceDirectories(folder)) return false;
  return fileio::WriteFileReplacing(fileName, text);
}

bool THotKeyLoaderFile::SaveToStream(std::ostream* stream, const THotKeyList& list) {
  if (!stream) return false;
  *stream << ListToText(list);
  // The result is the stream's state after writing, so it is false once the write has failed.
  return static_cast<bool>(*stream);
}

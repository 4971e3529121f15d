// Reads arbitrary bytes as a save journal, with a correct end line put on
// them as anyone can compute it: whatever it reads as whole names only files
// of the journal's own folder, by bare name, of the kinds the reader allows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/files/FileCommit.h"
#include "core/files/FileIO.h"

namespace {

constexpr char kFolder[] = "/folder/Items/";

void InFolder(const std::string& path, bool (*names)(std::string_view)) {
  const std::string folder = kFolder;
  if (path.compare(0, folder.size(), folder) != 0) __builtin_trap();
  const std::string name = path.substr(folder.size());
  if (!fileio::IsBareFileName(name)) __builtin_trap();
  // A temporary or kept copy is a file of an allowed kind with a suffix.
  const size_t mark = name.rfind(".~tmp");
  if (!names(name) && (mark == std::string::npos || !names(name.substr(0, mark)))) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string raw(reinterpret_cast<const char*>(data), size);
  const std::string journal = std::string(kFolder) + fileio::kCommitJournalName;
  for (const std::string& body : {raw, "quorvane save journal 2\r\n" + raw, "quorvane save journal 1 forward\r\n" + raw}) {
    const std::string text = body + "end\t" + fileio::HexFingerprint(body) + "\r\n";
    std::vector<fileio::TCommitStep> steps;
    bool undo = false;
    if (fileio::ReadCommitJournal(journal, text, fileio::IsKeywordStoreFileName, steps, undo) !=
        fileio::TJournalRead::Whole)
      continue;
    for (const fileio::TCommitStep& s : steps) {
      InFolder(s.Path, fileio::IsKeywordStoreFileName);
      if (!s.Temporary.empty()) InFolder(s.Temporary, fileio::IsKeywordStoreFileName);
      if (!s.Kept.empty()) InFolder(s.Kept, fileio::IsKeywordStoreFileName);
    }
    // What is written back reads back the same.
    std::vector<fileio::TCommitStep> again;
    if (!undo && body.rfind("quorvane save journal 2", 0) == 0 &&
        (fileio::ReadCommitJournal(journal, fileio::CommitJournalText(journal, steps), fileio::IsKeywordStoreFileName,
                                   again, undo) != fileio::TJournalRead::Whole ||
         again.size() != steps.size()))
      __builtin_trap();
  }
  return 0;
}

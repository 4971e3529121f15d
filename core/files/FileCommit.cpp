#include "core/files/FileCommit.h"

#include <algorithm>

#include "core/files/FileIO.h"
#include "core/log/Debug_Unit.h"
#include "core/text/Sjis.h"

namespace fileio {

namespace {

constexpr char kForward[] = "quorvane save journal 1 forward";
constexpr char kUndo[] = "quorvane save journal 1 undo";

// A file of the journal's folder is named alone, so that the journal holds
// whatever spelling reaches the folder (another drive letter, a share).
std::string Short(const std::string& folder, const std::string& path) {
  if (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0) {
    const std::string name = path.substr(folder.size());
    if (sjis::ExtractFilePath(name).empty()) return name;
  }
  return path;
}

std::string Full(const std::string& folder, const std::string& name) {
  return sjis::ExtractFilePath(name).empty() ? folder + name : name;
}

// Writes the journal whole or not at all: beside it, then renamed into place.
bool PutJournal(const std::string& journalPath, const std::string& text) {
  std::string temp;
  if (!WriteTemporary(journalPath, text, temp)) return false;
  if (ReplaceWithTemporary(temp, journalPath)) return true;
  DeleteFileAt(temp);
  return false;
}

// The deletions of the steps, once every replace stands.
void DeleteGone(const std::vector<TCommitStep>& steps) {
  for (const TCommitStep& s : steps)
    if (s.Temporary.empty() && FileExists(s.Path) && !DeleteFileAt(s.Path))
      // A file left behind is one nothing points at: the save still stands.
      DebugOut().Write("FileCommit: could not delete ").Write(s.Path).WriteLn();
}

// Carries the steps out; a temporary that is gone was put in place already.
bool RunSteps(const std::vector<TCommitStep>& steps) {
  for (const TCommitStep& s : steps) {
    if (s.Temporary.empty() || !FileExists(s.Temporary)) continue;
    if (!ReplaceWithTemporary(s.Temporary, s.Path)) return false;
  }
  DeleteGone(steps);
  return true;
}

void DropTemporaries(const std::vector<TCommitStep>& steps) {
  for (const TCommitStep& s : steps)
    if (!s.Temporary.empty()) DeleteFileAt(s.Temporary);
}

}  // namespace

std::string CommitJournalText(const std::string& journalPath, const std::vector<TCommitStep>& steps, bool undo) {
  const std::string folder = sjis::ExtractFilePath(journalPath);
  std::string body = std::string(undo ? kUndo : kForward) + "\r\n";
  for (const TCommitStep& s : steps)
    body += s.Temporary.empty() ? "D\t" + Short(folder, s.Path) + "\r\n"
                                : "R\t" + Short(folder, s.Temporary) + "\t" + Short(folder, s.Path) + "\r\n";
  return body + "end\t" + HexFingerprint(body) + "\r\n";
}

bool ParseCommitJournal(const std::string& journalPath, const std::string& text, std::vector<TCommitStep>& steps,
                        bool& undo) {
  const std::string folder = sjis::ExtractFilePath(journalPath);
  steps.clear();
  const size_t end = text.rfind("end\t");
  if (end == std::string::npos || (end > 0 && text[end - 1] != '\n')) return false;
  const std::string body = text.substr(0, end);
  if (text.compare(end + 4, std::string::npos, HexFingerprint(body) + "\r\n") != 0) return false;
  const std::vector<std::string> lines = sjis::SplitLines(body);
  if (lines.empty() || (lines[0] != kForward && lines[0] != kUndo)) return false;
  undo = lines[0] == kUndo;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line.size() < 3 || line[1] != '\t') return false;
    const std::string rest = line.substr(2);
    const size_t tab = rest.find('\t');
    if (line[0] == 'D' && tab == std::string::npos && !rest.empty()) {
      steps.push_back(TCommitStep{std::string(), Full(folder, rest)});
    } else if (line[0] == 'R' && tab != std::string::npos && tab > 0 && tab + 1 < rest.size()) {
      steps.push_back(TCommitStep{Full(folder, rest.substr(0, tab)), Full(folder, rest.substr(tab + 1))});
    } else {
      return false;
    }
  }
  return true;
}

std::string CommitFiles(const std::string& journalPath, std::vector<TCommitFile>& files) {
  auto discard = [&](size_t from) {
    for (size_t k = from; k < files.size(); ++k)
      if (!files[k].Temporary.empty()) DeleteFileAt(files[k].Temporary);
  };
  std::vector<TCommitStep> steps;
  for (size_t k = 0; k < files.size(); ++k) {
    if (files[k].Text && !WriteTemporary(files[k].Path, *files[k].Text, files[k].Temporary)) {
      discard(0);
      return files[k].Path;
    }
    steps.push_back(TCommitStep{files[k].Temporary, files[k].Path});
  }
  if (steps.empty()) return std::string();
  // One file is replaced in one rename: whole or not at all without a journal.
  if (files.size() == 1 && files[0].Text) {
    if (ReplaceWithTemporary(files[0].Temporary, files[0].Path)) return std::string();
    DeleteFileAt(files[0].Temporary);
    return files[0].Path;
  }
  // The replaces first, then the deletions: a file goes only once nothing points at it.
  std::stable_partition(steps.begin(), steps.end(), [](const TCommitStep& s) { return !s.Temporary.empty(); });
  if (!PutJournal(journalPath, CommitJournalText(journalPath, steps, false))) {
    discard(0);
    return journalPath;
  }
  // From here on the save is made: a kill leaves it to the next program.
  size_t k = 0;
  for (; k < files.size(); ++k)
    if (files[k].Text && !ReplaceWithTemporary(files[k].Temporary, files[k].Path)) break;
  if (k == files.size()) {
    DeleteGone(steps);
    DeleteFileAt(journalPath);
    return std::string();
  }
  // Undo: the old texts beside their files, then a journal that puts them
  // back (replacing the one that would go forward), then the rest dropped.
  const std::string failed = files[k].Path;
  std::vector<TCommitStep> back;
  for (size_t i = 0; i < k; ++i) {
    if (!files[i].Text) continue;
    TCommitStep s{std::string(), files[i].Path};
    if (files[i].Old && !WriteTemporary(files[i].Path, *files[i].Old, s.Temporary)) {
      DebugOut().Write("FileCommit: could not undo ").Write(files[i].Path).WriteLn();
      DropTemporaries(back);
      return failed;  // the forward journal stands: the next program completes the save
    }
    back.push_back(std::move(s));
  }
  if (!PutJournal(journalPath, CommitJournalText(journalPath, back, true))) {
    DropTemporaries(back);
    return failed;
  }
  discard(k);
  if (RunSteps(back)) DeleteFileAt(journalPath);
  else DebugOut().Write("FileCommit: undo left to the next program: ").Write(journalPath).WriteLn();
  return failed;
}

TCutCommit FinishCutCommit(const std::string& journalPath) {
  if (!FileExists(journalPath)) return TCutCommit::None;
  std::string text;
  if (!ReadWholeFile(journalPath, text)) return TCutCommit::Left;
  std::vector<TCommitStep> steps;
  bool undo = false;
  if (!ParseCommitJournal(journalPath, text, steps, undo)) {
    // Never a journal this program put in place: it renames only whole ones.
    DebugOut().Write("FileCommit: dropped a journal that is not whole: ").Write(journalPath).WriteLn();
    DeleteFileAt(journalPath);
    return TCutCommit::Dropped;
  }
  if (!RunSteps(steps)) {
    DebugOut().Write("FileCommit: a cut save could not be ended yet: ").Write(journalPath).WriteLn();
    return TCutCommit::Left;
  }
  DeleteFileAt(journalPath);
  DebugOut()
      .Write(undo ? "FileCommit: undid a save that was cut off: " : "FileCommit: completed a save that was cut off: ")
      .Write(journalPath)
      .WriteLn();
  return undo ? TCutCommit::Undone : TCutCommit::Completed;
}

}  // namespace fileio

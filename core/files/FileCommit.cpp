#include "core/files/FileCommit.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/files/FileIO.h"
#include "core/log/Debug_Unit.h"
#include "core/text/Sjis.h"

namespace fileio {

namespace {

constexpr char kFormat[] = "quorvane save journal 2";
// Journals of the format before fingerprints: still ended, their names checked.
constexpr char kForwardV1[] = "quorvane save journal 1 forward";
constexpr char kUndoV1[] = "quorvane save journal 1 undo";
constexpr char kJournalPrefix[] = "quorvane save journal ";
constexpr char kAsideMark[] = ".kept";

std::string NameIn(const std::string& folder, const std::string& path) {
  if (path.size() > folder.size() && sjis::EqualsIgnoreCase(std::string_view(path).substr(0, folder.size()), folder))
    return path.substr(folder.size());
  return path;  // never carried: reading it back refuses it
}

bool IsFingerprint(std::string_view s) {
  return s.size() == 16 && std::all_of(s.begin(), s.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
         });
}

// A temporary (or kept copy) of the file name, of this folder.
bool IsTemporaryOf(const std::string& temporary, const std::string& name) {
  unsigned long pid = 0;
  return IsBareFileName(temporary) && IsTemporaryNameOf(temporary, name, pid);
}

void Sleep5() { std::this_thread::sleep_for(std::chrono::milliseconds(5)); }

bool TimeLeft(std::chrono::steady_clock::time_point start, unsigned long waitMs) {
  return std::chrono::steady_clock::now() - start < std::chrono::milliseconds(waitMs);
}

// Deletes the file, waiting a bounded time for a reader that keeps it.
bool DeleteWaiting(const std::string& path, unsigned long waitMs) {
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (!FileExists(path) || DeleteFileAt(path)) return true;
    if (!TimeLeft(start, waitMs)) return !FileExists(path);
    Sleep5();
  }
}

// The fingerprint of the file's text; empty when there is no file to read.
std::string FileFingerprint(const std::string& path) {
  std::string text;
  if (!FileExists(path) || !ReadWholeFile(path, text)) return std::string();
  return HexFingerprint(text);
}

// Writes the journal whole or not at all: beside it, then renamed into place.
bool PutJournal(const std::string& journalPath, const std::string& text) {
  std::string temp;
  if (!WriteTemporary(journalPath, text, temp)) return false;
  if (ReplaceWithTemporary(temp, journalPath)) return true;
  DeleteFileAt(temp);
  return false;
}

// The name the old text of path is kept under while a commit runs: a
// temporary of path, apart from the one the new text is written to.
std::string KeptName(const std::string& path, const std::string& temporary) {
  unsigned long pid = 0;
  if (!IsTemporaryNameOf(temporary, path, pid)) return std::string();
  const std::string name = TemporaryName(path, pid) + "0";
  return IsTemporaryNameOf(name, path, pid) ? name : std::string();
}

// Moves the journal aside, never over another: the user sees what it held.
std::string SetAside(const std::string& journalPath) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = journalPath + kAsideMark + std::to_string(n);
    if (FileExists(aside) || DirectoryExists(aside)) continue;
    return ReplaceWithTemporary(journalPath, aside, 0) ? aside : std::string();
  }
  return std::string();
}

std::string WhyNotReplaced(const std::string& path) {
  if (DirectoryExists(path)) return "の場所にフォルダがあります。";
  if (LastWriteFailure() == TWriteFailure::NoRoom) return "を書き込めません(ディスクの空き領域が足りません)。";
  return "を置き換えられません(ほかのプログラムが開いているか、読み取り専用です)。";
}

void Log(const std::string& what, const std::string& path) {
  DebugOut().Write("FileCommit: ").Write(what).Write(path).WriteLn();
}

// A journal of the format before fingerprints: a temporary that is gone was put in place.
TCutCommit EndOldJournal(const std::string& journalPath, const std::vector<TCommitStep>& steps, bool undo,
                         unsigned long waitMs, TCutCommitReport& report) {
  for (const TCommitStep& s : steps) {
    if (s.Temporary.empty() || !FileExists(s.Temporary)) continue;
    if (!ReplaceWithTemporary(s.Temporary, s.Path, waitMs)) {
      report.File = s.Path;
      report.Text = "中断された保存が終わるのを待っています。\r\nファイル:" + s.Path + WhyNotReplaced(s.Path);
      return report.State = TCutCommit::Left;
    }
  }
  for (const TCommitStep& s : steps)
    if (s.Temporary.empty() && !DeleteWaiting(s.Path, waitMs)) {
      report.File = s.Path;
      report.Text = "中断された保存が終わるのを待っています。\r\nファイル:" + s.Path + "を削除できません(ほかのプログラムが開いています)。";
      return report.State = TCutCommit::Left;
    }
  DeleteFileAt(journalPath);
  return report.State = undo ? TCutCommit::Undone : TCutCommit::Completed;
}

}  // namespace

bool IsBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == '/' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' ||
        c == '>' || c == '|')
      return false;
  // A backslash may be the second byte of a double-byte character.
  if (sjis::FindChar(name, '\\') != sjis::npos) return false;
  // The system drops trailing dots and spaces: the name would reach another file.
  return name.back() != '.' && name.back() != ' ';
}

bool IsKeywordStoreFileName(std::string_view name) {
  if (!IsBareFileName(name)) return false;
  if (sjis::EqualsIgnoreCase(name, "IDList.txt")) return true;
  return name.size() > 5 && sjis::StartsWithChar(name, '%') && sjis::EndsWithIgnoreCase(name, ".vane");
}

std::string CommitJournalText(const std::string& journalPath, const std::vector<TCommitStep>& steps) {
  const std::string folder = sjis::ExtractFilePath(journalPath);
  std::string body = std::string(kFormat) + "\r\n";
  for (const TCommitStep& s : steps)
    body += s.Temporary.empty() ? "D\t" + NameIn(folder, s.Path) + "\r\n"
                                : "R\t" + NameIn(folder, s.Temporary) + "\t" + NameIn(folder, s.Path) + "\t" +
                                      s.Fingerprint + "\t" + (s.Kept.empty() ? "" : NameIn(folder, s.Kept)) + "\t" +
                                      s.OldFingerprint + "\r\n";
  return body + "end\t" + HexFingerprint(body) + "\r\n";
}

TJournalRead ReadCommitJournal(const std::string& journalPath, const std::string& text, TJournalNames names,
                               std::vector<TCommitStep>& steps, bool& undo) {
  const std::string folder = sjis::ExtractFilePath(journalPath);
  steps.clear();
  undo = false;
  const size_t end = text.rfind("end\t");
  if (end == std::string::npos || (end > 0 && text[end - 1] != '\n')) return TJournalRead::NotWhole;
  const std::string body = text.substr(0, end);
  if (text.compare(end + 4, std::string::npos, HexFingerprint(body) + "\r\n") != 0) return TJournalRead::NotWhole;
  const std::vector<std::string> lines = sjis::SplitLines(body);
  if (lines.empty() || lines[0].compare(0, sizeof kJournalPrefix - 1, kJournalPrefix) != 0)
    return TJournalRead::NotWhole;
  const bool v1 = lines[0] == kForwardV1 || lines[0] == kUndoV1;
  if (!v1 && lines[0] != kFormat) return TJournalRead::OtherFormat;
  undo = lines[0] == kUndoV1;
  auto file = [&](const std::string& name) { return IsBareFileName(name) && names(name); };
  bool foreign = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> f;
    for (size_t at = 0;;) {
      const size_t tab = lines[i].find('\t', at);
      f.push_back(lines[i].substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    TCommitStep s;
    if (f[0] == "D" && f.size() == 2) {
      foreign = foreign || !file(f[1]);
      s.Path = folder + f[1];
    } else if (f[0] == "R" && ((v1 && f.size() == 3) || (!v1 && f.size() == 6))) {
      foreign = foreign || !file(f[2]) || !IsTemporaryOf(f[1], f[2]);
      if (!v1) {
        if (!IsFingerprint(f[3]) || (f[5].empty() != f[4].empty()) || (!f[5].empty() && !IsFingerprint(f[5])))
          return TJournalRead::NotWhole;
        foreign = foreign || (!f[4].empty() && !IsTemporaryOf(f[4], f[2]));
        s.Fingerprint = f[3];
        s.Kept = f[4].empty() ? std::string() : folder + f[4];
        s.OldFingerprint = f[5];
      }
      s.Temporary = folder + f[1];
      s.Path = folder + f[2];
    } else {
      return TJournalRead::NotWhole;
    }
    steps.push_back(std::move(s));
  }
  if (foreign) {
    steps.clear();
    return TJournalRead::ForeignNames;
  }
  return TJournalRead::Whole;
}

std::string CommitFiles(const std::string& journalPath, std::vector<TCommitFile>& files) {
  std::vector<std::string> kept(files.size());
  auto discard = [&] {
    for (size_t k = 0; k < files.size(); ++k) {
      if (!files[k].Temporary.empty()) DeleteFileAt(files[k].Temporary);
      if (!kept[k].empty()) DeleteFileAt(kept[k]);
    }
  };
  for (size_t k = 0; k < files.size(); ++k)
    if (files[k].Text && !WriteTemporary(files[k].Path, *files[k].Text, files[k].Temporary)) {
      discard();
      return files[k].Path;
    }
  if (files.empty()) return std::string();
  // One file is replaced in one rename: whole or not at all without a journal.
  if (files.size() == 1 && files[0].Text) {
    if (ReplaceWithTemporary(files[0].Temporary, files[0].Path)) return std::string();
    DeleteFileAt(files[0].Temporary);
    return files[0].Path;
  }
  // Each old file kept beside under a second name, so that the save can go back.
  std::vector<TCommitStep> steps;
  for (size_t k = 0; k < files.size(); ++k) {
    TCommitStep s{files[k].Temporary, files[k].Path, {}, {}, {}};
    if (files[k].Text) {
      s.Fingerprint = HexFingerprint(*files[k].Text);
      if (FileExists(files[k].Path)) {
        s.Kept = KeptName(files[k].Path, files[k].Temporary);
        if (!s.Kept.empty()) DeleteFileAt(s.Kept);  // a leftover of a process of the same id
        if (s.Kept.empty() || !KeepCopy(files[k].Path, s.Kept)) {
          discard();
          return files[k].Path;
        }
        kept[k] = s.Kept;
        s.OldFingerprint = files[k].Old ? HexFingerprint(*files[k].Old) : FileFingerprint(s.Kept);
      }
    }
    steps.push_back(std::move(s));
  }
  // The replaces first, then the deletions: a file goes only once nothing points at it.
  std::stable_partition(steps.begin(), steps.end(), [](const TCommitStep& s) { return !s.Temporary.empty(); });
  if (!PutJournal(journalPath, CommitJournalText(journalPath, steps))) {
    discard();
    return journalPath;
  }
  // From here on the save is made: a kill leaves it to the next program.
  size_t k = 0;
  for (; k < steps.size() && !steps[k].Temporary.empty(); ++k)
    if (!ReplaceWithTemporary(steps[k].Temporary, steps[k].Path)) break;
  if (k < steps.size() && !steps[k].Temporary.empty()) {
    // Back: the new texts not yet in place go first (from then on any program
    // that finds the journal goes back too), then the kept old texts return.
    const std::string failed = steps[k].Path;
    for (size_t i = k; i < steps.size(); ++i)
      if (!steps[i].Temporary.empty()) DeleteFileAt(steps[i].Temporary);
    bool back = true;
    for (size_t i = 0; i < k && back; ++i)
      back = steps[i].Kept.empty() ? DeleteWaiting(steps[i].Path, kReplaceWaitMs)
                                   : ReplaceWithTemporary(steps[i].Kept, steps[i].Path);
    if (back) {
      for (const std::string& copy : kept)
        if (!copy.empty()) DeleteFileAt(copy);
      DeleteFileAt(journalPath);
    } else {
      Log("going back left to the next program: ", journalPath);
    }
    return failed;
  }
  for (const std::string& copy : kept)
    if (!copy.empty()) DeleteFileAt(copy);
  bool gone = true;
  for (size_t i = k; i < steps.size(); ++i) gone = DeleteWaiting(steps[i].Path, kReplaceWaitMs) && gone;
  // A file that could not go yet keeps the journal: the save stands, and no
  // later save or read takes the file for live data before it is gone.
  if (gone) DeleteFileAt(journalPath);
  else Log("a deletion is left to the next save: ", journalPath);
  return std::string();
}

TCutCommit FinishCutCommit(const std::string& journalPath) {
  TCutCommitReport report;
  return FinishCutCommit(journalPath, IsKeywordStoreFileName, kReplaceWaitMs, report);
}

TCutCommit FinishCutCommit(const std::string& journalPath, TJournalNames names, unsigned long waitMs,
                           TCutCommitReport& report) {
  report = TCutCommitReport{};
  if (!FileExists(journalPath)) {
    if (DirectoryExists(journalPath)) {
      report.File = journalPath;
      report.Text = "ファイル:" + journalPath + "の場所にフォルダがあるため、保存できません。";
      return report.State = TCutCommit::Left;
    }
    return report.State = TCutCommit::None;
  }
  std::string text;
  if (!ReadWholeFile(journalPath, text)) {
    report.File = journalPath;
    report.Text = "中断された保存が終わるのを待っています。\r\nファイル:" + journalPath + "を読み込めません。";
    return report.State = TCutCommit::Left;
  }
  std::vector<TCommitStep> steps;
  bool undo = false;
  const TJournalRead read = ReadCommitJournal(journalPath, text, names, steps, undo);
  if (read != TJournalRead::Whole) {
    // Never carried out: this program renames only whole journals into place,
    // and names only its own files. What it held stays for the user to see.
    const std::string aside = SetAside(journalPath);
    Log(read == TJournalRead::ForeignNames ? "a journal naming other files was not carried out: "
        : read == TJournalRead::OtherFormat ? "a journal of another format was not carried out: "
                                            : "a journal that is not whole was not carried out: ",
        journalPath + (aside.empty() ? std::string(" (could not be set aside)") : " -> " + aside));
    report.File = journalPath;
    const std::string why = read == TJournalRead::ForeignNames ? "このフォルダの保存するファイル以外を指している"
                            : read == TJournalRead::OtherFormat ? "ほかの形式の記録である"
                                                                : "壊れている";
    report.Text = "ファイル:" + journalPath + "は中断された保存の記録ですが、" + why + "ため、実行しませんでした。";
    if (aside.empty()) {
      report.Text += "\r\nこのファイルを移動できません。";
      return report.State = TCutCommit::Left;
    }
    report.Text += "\r\n" + aside + "として残してあります。";
    return report.State = TCutCommit::Dropped;
  }
  if (text.rfind(kFormat, 0) != 0) {
    const TCutCommit cut = EndOldJournal(journalPath, steps, undo, waitMs, report);
    if (cut != TCutCommit::Left) Log(undo ? "undid a save that was cut off: " : "completed a save that was cut off: ", journalPath);
    return cut;
  }

  // Each replace: already done, ready to be done, or neither.
  enum TState { Done, Ready, Broken };
  std::vector<TState> state(steps.size(), Done);
  std::string broken, brokenWhy;
  for (size_t i = 0; i < steps.size(); ++i) {
    const TCommitStep& s = steps[i];
    if (s.Temporary.empty()) continue;
    if (DirectoryExists(s.Path)) state[i] = Broken;
    else if (FileFingerprint(s.Path) == s.Fingerprint) state[i] = Done;
    else if (FileFingerprint(s.Temporary) == s.Fingerprint) state[i] = Ready;
    else state[i] = Broken;
    if (state[i] == Broken && broken.empty()) {
      broken = s.Path;
      brokenWhy = DirectoryExists(s.Path) ? "ファイル:" + s.Path + "の場所にフォルダがあります。"
                                          : "ファイル:" + s.Temporary + "がないか、書き換えられています。";
    }
  }
  const bool forward = broken.empty();
  auto waiting = [&](const std::string& path, const std::string& why) {
    report.File = path;
    report.Text = "中断された保存が終わるのを待っています。\r\nファイル:" + path + why;
    // Meanwhile the files read as the journal has them, whole.
    for (size_t i = 0; i < steps.size(); ++i) {
      const TCommitStep& s = steps[i];
      if (forward && state[i] == Ready) report.ReadFrom.emplace_back(s.Path, s.Temporary);
      if (forward && s.Temporary.empty() && FileExists(s.Path)) report.Gone.push_back(s.Path);
      if (!forward && state[i] == Done && !s.Kept.empty() && FileExists(s.Kept))
        report.ReadFrom.emplace_back(s.Path, s.Kept);
      if (!forward && state[i] == Done && !s.Temporary.empty() && s.Kept.empty()) report.Gone.push_back(s.Path);
    }
    Log("a cut save could not be ended yet: ", path);
    return report.State = TCutCommit::Left;
  };

  if (forward) {
    for (size_t i = 0; i < steps.size(); ++i) {
      const TCommitStep& s = steps[i];
      if (state[i] == Ready) {
        if (!ReplaceWithTemporary(s.Temporary, s.Path, waitMs)) return waiting(s.Path, WhyNotReplaced(s.Path));
        state[i] = Done;
      } else if (!s.Temporary.empty() && FileExists(s.Temporary)) {
        DeleteFileAt(s.Temporary);
      }
    }
    for (const TCommitStep& s : steps)
      if (!s.Kept.empty()) DeleteFileAt(s.Kept);
    for (const TCommitStep& s : steps)
      if (s.Temporary.empty() && !DeleteWaiting(s.Path, waitMs))
        return waiting(s.Path, DirectoryExists(s.Path) ? "の場所にフォルダがあります。"
                                                       : "を削除できません(ほかのプログラムが開いています)。");
    if (!DeleteFileAt(journalPath)) return waiting(journalPath, "を削除できません。");
    Log("completed a save that was cut off: ", journalPath);
    return report.State = TCutCommit::Completed;
  }

  // Back, when every file already replaced can get its old text again.
  report.File = broken;
  for (size_t i = 0; i < steps.size(); ++i) {
    const TCommitStep& s = steps[i];
    if (state[i] != Done || s.OldFingerprint.empty() || FileFingerprint(s.Kept) == s.OldFingerprint) continue;
    const std::string aside = SetAside(journalPath);
    Log("a cut save can be neither ended nor put back: ", journalPath);
    report.Text = "中断された保存を終えることも、保存の前に戻すこともできません。\r\n" + brokenWhy +
                  "\r\nファイル:" + s.Kept + "(" + s.Path + "の前の内容)もありません。\r\nファイルはそのままにし、" +
                  (aside.empty() ? journalPath : aside) + "を残してあります。";
    return report.State = aside.empty() ? TCutCommit::Left : TCutCommit::Stuck;
  }
  // The new texts not yet in place go first: from then on the save goes back
  // whoever ends it.
  for (size_t i = 0; i < steps.size(); ++i)
    if (state[i] != Done && !steps[i].Temporary.empty() && FileExists(steps[i].Temporary))
      DeleteFileAt(steps[i].Temporary);
  for (size_t i = 0; i < steps.size(); ++i) {
    const TCommitStep& s = steps[i];
    if (state[i] != Done || s.Temporary.empty()) continue;
    const bool back = s.OldFingerprint.empty() ? DeleteWaiting(s.Path, waitMs) : ReplaceWithTemporary(s.Kept, s.Path, waitMs);
    if (!back) return waiting(s.Path, WhyNotReplaced(s.Path));
    state[i] = Broken;  // as it was: nothing of it left to put back
  }
  for (const TCommitStep& s : steps)
    if (!s.Kept.empty()) DeleteFileAt(s.Kept);
  if (!DeleteFileAt(journalPath)) return waiting(journalPath, "を削除できません。");
  Log("put back a save that could not be ended: ", journalPath);
  report.Text = "中断された保存を終えられないため、保存の前の状態に戻しました。\r\n" + brokenWhy;
  return report.State = TCutCommit::Undone;
}

}  // namespace fileio

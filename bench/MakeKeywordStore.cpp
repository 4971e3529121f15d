// Writes a keyword store for the latency benchmark: a main folder with the
// shared user data folder "Users\All Users", default settings and an Items
// folder holding N keywords in the group file format. Most keywords lie in the
// root group, the rest in a few groups; names are ASCII words, Japanese words
// or both, as real stores mix them. The same seed gives the same store. With
// --group-files N the root holds COUNT keywords and N numbered groups of five
// keywords each, every group in a file of its own.
//
// Usage: MakeKeywordStore MAINFOLDER COUNT [--root-only] [--plain-window] [--cut-save] [--group-files N]
// --cut-save leaves a save cut off after its journal (a keyword added to the
// root group and to Tools, nothing replaced yet), as a killed program does.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/BenchNames.h"
#include "core/files/FileCommit.h"
#include "core/files/FileIO.h"
#include "core/keywords/KeyWordFile.h"
#include "core/text/StringIni.h"

namespace {

using benchnames::TRandom;

// No blank: a keyword name may not hold one.
const char* const kSeparators[] = {"", "_", "-", "", "."};
// Groups below the root and the share of the keywords each holds (per mille);
// the root keeps the rest.
struct TGroupShare { const char* Name; int PerMille; };
const TGroupShare kGroups[] = {{"Tools", 150}, {"Net", 120}, {"Docs", 90}, {"ゲーム", 70}};

std::string MakeName(TRandom& r) { return benchnames::MakeName(r, kSeparators, "_"); }

std::string Lower(std::string s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) { ++i; continue; }
    if (b >= 'A' && b <= 'Z') s[i] = char(b + 32);
  }
  return s;
}

void AddItem(TKeyWordGroupList& list, std::unordered_set<std::string>& names, std::string name,
             const TStringList& lines) {
  // Names are unique in their group without regard to case.
  std::string unique = name;
  for (int n = 0; !names.insert(Lower(unique)).second; ++n) unique = name + "(" + std::to_string(n) + ")";
  auto data = std::make_unique<TStringIni>();
  data->Lines = lines;
  list.Insert(list.Count(), unique, std::move(data));
}

TStringList KeywordData(const std::string& name, TRandom& r) {
  TStringIni d;
  d.WriteInteger("Type", 0);
  d.WriteString("Command", r.Next() % 2 ? "C:\\windows\\notepad.exe" : "C:\\windows\\system32\\winver.exe");
  if (r.Next() % 4 == 0) d.WriteString("Param", "%1");
  d.WriteString("Comment", name + " のキーワード");
  return d.Lines;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: MakeKeywordStore MAINFOLDER COUNT [--root-only] [--plain-window]\n");
    return 2;
  }
  const std::string main = argv[1];
  const int count = std::atoi(argv[2]);
  bool rootOnly = false, plainWindow = false, cutSave = false;
  int groupFiles = 0;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--root-only") == 0) rootOnly = true;
    else if (std::strcmp(argv[i], "--plain-window") == 0) plainWindow = true;
    else if (std::strcmp(argv[i], "--cut-save") == 0) cutSave = true;
    else if (std::strcmp(argv[i], "--group-files") == 0 && i + 1 < argc) groupFiles = std::atoi(argv[++i]);
  }
  if (groupFiles > 0) rootOnly = true;
  // The plain window has no scroll bar on its popup and does not widen with
  // its text: what is left is the launcher's work that the stand-in lacks.
  const std::string settings =
      std::string("version=150103\r\n") + (plainWindow ? "ListScroll=0\r\nExtendWindow=0\r\n" : "");
  const std::string user = main + "\\Users\\All Users";
  for (const std::string& d : {main + "\\Files", user + "\\Items", user + "\\Icons"}) fileio::ForceDirectories(d);
  if (!WriteFile(main + "\\Users\\UseSameData.ini", "") ||
      !WriteFile(user + "\\quorvane.ini", settings)) {
    std::fprintf(stderr, "cannot write below %s\n", main.c_str());
    return 1;
  }

  TRandom rnd;
  TKeyWordGroupList root;
  std::unordered_set<std::string> rootNames;
  std::vector<TKeyWordGroupList> groups(rootOnly ? 0 : std::size(kGroups));
  std::vector<std::unordered_set<std::string>> groupNames(groups.size());
  if (!rootOnly)
    for (const TGroupShare& g : kGroups) {
      TStringIni d;
      d.WriteInteger("Type", 5);
      d.WriteString("Comment", std::string(g.Name) + " のグループ");
      AddItem(root, rootNames, g.Name, d.Lines);
    }
  for (int i = 0; i < count; ++i) {
    std::string name = MakeName(rnd);
    TStringList data = KeywordData(name, rnd);
    int pick = static_cast<int>(rnd.Next() % 1000), g = 0;
    for (; g < static_cast<int>(groups.size()) && pick >= kGroups[g].PerMille; ++g) pick -= kGroups[g].PerMille;
    if (g < static_cast<int>(groups.size())) AddItem(groups[g], groupNames[g], name, data);
    else AddItem(root, rootNames, name, data);
  }
  const std::string items = user + "\\Items\\";
  bool ok = true;
  for (int g = 0; g < groupFiles; ++g) {
    // Numbered, as a tool that makes many groups names them: names of one
    // length, which differ only late.
    char number[16];
    std::snprintf(number, sizeof number, "%05d", g);
    const std::string name = std::string("group") + number;
    TStringIni d;
    d.WriteInteger("Type", 5);
    d.WriteString("Comment", name + " のグループ");
    AddItem(root, rootNames, name, d.Lines);
    const std::string path = root.Items.back().Name;
    TKeyWordGroupList members;
    std::unordered_set<std::string> memberNames;
    for (int k = 0; k < 5; ++k) {
      std::string member = MakeName(rnd);
      TStringList data = KeywordData(member, rnd);
      AddItem(members, memberNames, member, data);
    }
    ok = WriteFile(kwfile::GroupFileName(items, path), kwfile::BuildGroupText(members)) && ok;
  }
  ok = WriteFile(kwfile::GroupFileName(items, ""), kwfile::BuildGroupText(root)) && ok;
  for (size_t g = 0; g < groups.size(); ++g)
    ok = WriteFile(kwfile::GroupFileName(items, kGroups[g].Name), kwfile::BuildGroupText(groups[g])) && ok;
  if (!ok) {
    std::fprintf(stderr, "cannot write the group files below %s\n", items.c_str());
    return 1;
  }
  if (cutSave) {
    std::vector<fileio::TCommitStep> steps;
    for (const std::string& group : rootOnly ? std::vector<std::string>{""} : std::vector<std::string>{"Tools", ""}) {
      fileio::TCommitStep s;
      s.Path = kwfile::GroupFileName(items, group);
      std::string old;
      fileio::ReadWholeFile(s.Path, old);
      const std::string text = old + "cutsave" + group + "\tType=0\tCommand=C:\\windows\\notepad.exe\r\n";
      s.Fingerprint = fileio::HexFingerprint(text);
      s.OldFingerprint = fileio::HexFingerprint(old);
      ok = fileio::WriteTemporary(s.Path, text, s.Temporary) && ok;
      s.Kept = s.Temporary + "0";
      ok = fileio::KeepCopy(s.Path, s.Kept) && ok;
      steps.push_back(s);
    }
    const std::string journal = items + fileio::kCommitJournalName;
    if (!ok || !WriteFile(journal, fileio::CommitJournalText(journal, steps))) {
      std::fprintf(stderr, "cannot leave a cut save below %s\n", items.c_str());
      return 1;
    }
  }
  std::printf("%d keywords: %d in the root group", count + groupFiles * 5,
              root.Count() - static_cast<int>(groups.size()) - groupFiles);
  if (groupFiles > 0) std::printf(", 5 in each of %d groups of their own files", groupFiles);
  for (size_t g = 0; g < groups.size(); ++g) std::printf(", %d in %s", groups[g].Count(), kGroups[g].Name);
  std::printf("\n");
  return 0;
}

// Times a save of one keyword group of 10,000 keywords (one keyword edited)
// beside a plain write of the same text to the same file: the save with
// nobody else writing the file meanwhile, and the save after another store
// changed another keyword of the group (its save merges). The save holds the
// data folder's lock and writes the group all or nothing; the plain write is
// the replacing write alone. Also the look the launcher takes at every key
// (Refresh): when nothing changed, and when another store saved. Prints the
// medians and the ratios. Not a test: run it by hand (bench/run-save-bench.sh).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchTiming.h"
#include "core/files/FileIO.h"
#include "core/keywords/KeyWordX.h"

namespace {

constexpr int kKeywords = 10000;
constexpr int kRounds = 21;

std::string Num(int v) {
  char s[16];
  std::snprintf(s, sizeof s, "%05d", v);
  return s;
}

// The group "big" with data lines like the dialogs write.
void BuildGroup(const std::string& items, const std::string& main) {
  TKeyWordManager m(items, main);
  m.NewKeyWord("big", "", kTypeGroup);
  for (int k = kKeywords - 1; k >= 0; --k) {
    auto kw = m.NewKeyWord("kw" + Num(k), "big", kTypeCommand);
    TStringIni& d = *kw->Data();
    d.WriteString("Command", "C:\\Program Files\\アプリ" + Num(k) + "\\app.exe");
    d.WriteString("Param", "%1 /x \"%2\"");
    d.WriteString("Comment", "キーワード " + Num(k) + " の説明");
    d.WriteInteger("UseKeyword", 3);
    d.WriteInteger("UpPriority", 1);
  }
  m.Save();
}

void Edit(TKeyWordManager& m, int k, int round) {
  m.FindKeyWord("big/kw" + Num(k))->SetComment("round " + std::to_string(round));
}

double Median(std::vector<double> v) { return bench::Quantile(std::move(v), 0.5); }

}  // namespace

int main() {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string root = std::string(temp) + "qvsave" + std::to_string(GetCurrentProcessId());
  const std::string items = root + "\\Items", main = root + "\\Main";
  const std::string file = items + "\\%big.vane";
  try {
    BuildGroup(items, main);
    std::string text;
    fileio::ReadWholeFile(file, text);

    std::vector<double> plain, alone, merged;
    TKeyWordManager mine(items, main), other(items, main);
    mine.GetFolderList("big");
    other.GetFolderList("big");
    for (int r = 0; r < kRounds; ++r) {
      // The plain write of the text this store's save writes.
      Edit(mine, r, r);
      const double t0 = bench::NowMs();
      if (!fileio::WriteFileReplacing(file, text)) throw EKeyWordStoreError("plain write failed");
      const double t1 = bench::NowMs();
      plain.push_back(t1 - t0);

      // The save when the file is as this store last wrote it.
      const double t2 = bench::NowMs();
      mine.Save();
      const double t3 = bench::NowMs();
      alone.push_back(t3 - t2);
      fileio::ReadWholeFile(file, text);

      // The save after another store changed another keyword.
      other.Refresh();
      Edit(other, kKeywords - 1 - r, r);
      other.Save();
      Edit(mine, r + kRounds, r);
      const double t4 = bench::NowMs();
      mine.Save();
      const double t5 = bench::NowMs();
      merged.push_back(t5 - t4);
      fileio::ReadWholeFile(file, text);
    }
    // The launcher's look before each key: nothing changed, then another's save.
    std::vector<double> quiet, taken;
    for (int r = 0; r < kRounds; ++r) {
      const double t0 = bench::NowMs();
      for (int k = 0; k < 100; ++k) mine.Refresh();
      const double t1 = bench::NowMs();
      quiet.push_back((t1 - t0) * 10.0);  // microseconds a call
      other.Refresh();
      Edit(other, r, r + 100);
      other.Save();
      // The change notification comes a moment after the write.
      for (int wait = 0; wait < 100; ++wait) {
        const double t2 = bench::NowMs();
        const bool changed = mine.Refresh();
        const double t3 = bench::NowMs();
        if (changed) {
          taken.push_back(t3 - t2);
          break;
        }
        Sleep(1);
      }
    }
    // Both changes of every round are in the file.
    TKeyWordManager check(items, main);
    int found = 0;
    for (int r = 0; r < kRounds; ++r)
      found += (check.FindKeyWord("big/kw" + Num(r + kRounds))->GetComment() == "round " + std::to_string(r)) +
               (check.FindKeyWord("big/kw" + Num(kKeywords - 1 - r))->GetComment() == "round " + std::to_string(r));
    std::printf("one group of %d keywords, %zu bytes, %d rounds (median, best)\n", kKeywords, text.size(), kRounds);
    std::printf("plain whole-file write:          %7.2f ms %7.2f ms\n", Median(plain),
                *std::min_element(plain.begin(), plain.end()));
    std::printf("save, nobody else wrote:         %7.2f ms %7.2f ms  (%.2fx)\n", Median(alone),
                *std::min_element(alone.begin(), alone.end()), Median(alone) / Median(plain));
    std::printf("save merging another's change:   %7.2f ms %7.2f ms  (%.2fx)\n", Median(merged),
                *std::min_element(merged.begin(), merged.end()), Median(merged) / Median(plain));
    std::printf("look before a key, nothing changed: %6.1f us a look\n", Median(quiet));
    std::printf("look before a key after another's save: %6.2f ms (%zu of %d seen)\n", Median(taken), taken.size(),
                kRounds);
    std::printf("changes kept: %d of %d\n", found, 2 * kRounds);
    if (found != 2 * kRounds) return 1;
  } catch (const std::exception& e) {
    std::printf("error: %s\n", e.what());
    return 1;
  }
  // The bench's folder goes with its files.
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((items + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do DeleteFileA((items + "\\" + fd.cFileName).c_str());
    while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(items.c_str());
  RemoveDirectoryA(root.c_str());
  return 0;
}

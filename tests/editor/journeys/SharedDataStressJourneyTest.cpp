// Every program of one data folder at once, round after round, driven from
// outside as people and other programs drive them; the files read back at
// the end hold every change exactly once.
#include "tests/editor/journeys/EditorDataSafetyFixture.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/files/ForEachFile.h"
#include "core/keywords/KeyWordFile.h"
#include "core/text/Sjis.h"

namespace {

// Everything at once, round after round: the launcher runs keywords (each run
// raises one and saves), the manager renames, deletes and adds with Apply,
// dialog-less requests are handed to it meanwhile, some naming other keywords,
// and the settings window saves options and a path that names a keyword.
// Afterwards every change is in the files exactly once, the identifiers name
// what they named, and every file is whole.

class SharedDataStress : public SharedKeywordFiles {
 protected:
  // A keyword the test made, renamed or deleted, as the files must hold it at
  // the end. Names are unique over every group.
  struct TMade {
    std::string Group;  // known once it is on disk: the manager puts a request's keyword beside its selection
    std::string Name;
    std::vector<std::string> FormerNames;
    std::string Command;  // empty when the command named another keyword, or is not checked
    std::string Comment;
    int Refers = -1;  // that keyword
    bool Deleted = false;
  };
  // A keyword the launcher runs, and the file its recorder writes.
  struct TRun {
    std::string Name;
    std::string Recorder;
    bool Ran = false;
  };
  struct TPending {
    HANDLE Process;
    size_t Made;
  };
  // An item as the files hold it at the end.
  struct TStored {
    std::string Group;
    std::string Name;
    TStringIni Data;
  };

  void SetUp() override {
    SharedKeywordFiles::SetUp();
    DeleteFileA(Group().c_str());
    TKeyWordManager store(user + "\\Items", dir.path());
    for (int i = 9; i >= 0; --i) Make("", "d" + std::to_string(i), &store);
    for (int i = 5; i >= 0; --i) Make("", "m" + std::to_string(i), &store);
    store.NewKeyWord("道具", "", kTypeGroup);
    for (int i = 3; i >= 0; --i) Make("道具", "g" + std::to_string(i), &store);
    for (const char* name : {"ld", "lc", "lb", "la"}) {
      runs_.push_back({name, Recorder(store, name)});
      made_.push_back(TMade{"", name, {}, "", "", -1, false});
    }
    store.Save();
    // Custom mode: the launcher stays up through its runs and hides when
    // another window takes the front, so that the requests' saves do not
    // call it up.
    Settings("Mode=2\r\nHideWhenRun=0\r\nhideWhenDeActivate=1\r\nWindowLeft=20\r\nWindowTop=20\r\n");
    WriteTextFile(user + "\\RunCommand.ini", "UseFiler=1\r\n");
    // The manager right of the settings window, which is centred.
    WriteTextFile(DialogsIni(), "Manager_X=955\r\nManager_Y=10\r\nManager_Width=320\r\nManager_Height=700\r\n");
  }
  void TearDown() override {
    if (HasFailure())
      for (const char* f : {"quorvane.ini", "RunCommand.ini", "History.txt", "Items\\IDList.txt", "Items\\%.vane",
                            "Items\\%道具.vane"})
        std::printf("--- %s ---\n%s\n", f, Read(user + "\\" + f).c_str());
    for (TPending& p : pending_) CloseHandle(p.Process);
    SharedKeywordFiles::TearDown();
  }

  size_t Make(const std::string& group, const std::string& name, TKeyWordManager* store = nullptr) {
    made_.push_back(TMade{group, name, {}, name + ".exe", "", -1, false});
    if (store) store->NewKeyWord(name, group, kTypeCommand)->SetCommand(made_.back().Command);
    return made_.size() - 1;
  }
  size_t Named(const std::string& name) const {
    for (size_t k = 0; k < made_.size(); ++k)
      if (made_[k].Name == name) return k;
    ADD_FAILURE() << "no keyword " << name;
    return 0;
  }
  std::string PathOf(size_t k) const { return made_[k].Group.empty() ? made_[k].Name : made_[k].Group + "/" + made_[k].Name; }

  // ---- The launcher: called up with its hotkey, then keywords typed and run one after another.
  void LauncherRounds(int cycle, int count, const std::function<void()>& afterLastEnter) {
    Quiet();
    realinput::Chord({VK_CONTROL, VK_MENU, 'Q'});
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(window) && GetForegroundWindow() == window; }))
        << Describe(GetForegroundWindow());
    Idle();
    // Placed somewhere else each time, as another program places it.
    place_ = {20 + 7 * cycle, 20 + 3 * cycle};
    SendLines(window, "/X=" + std::to_string(place_.x) + "\r\n/Y=" + std::to_string(place_.y));
    RECT r = {};
    ASSERT_TRUE(WaitFor([&] { return GetWindowRect(window, &r) && r.left == place_.x && r.top == place_.y; }));
    for (int i = 0; i < count; ++i) {
      TRun& run = runs_[rounds_.Launcher++ % runs_.size()];
      if (run.Ran) {
        ASSERT_NE(ArgsOf(run.Recorder), "(not run)") << run.Name;
        fileio::DeleteFileAt(run.Recorder);
      }
      // A key lost on its way is typed again, as a person would, the
      // launcher called up again when another window took the front.
      for (int tries = 0; tries < 3 && BoxText() != run.Name; ++tries) {
        if (GetForegroundWindow() != window) {
          realinput::Chord({VK_CONTROL, VK_MENU, 'Q'});
          WaitFor([&] { return IsWindowVisible(window) && GetForegroundWindow() == window; });
          Idle();
        }
        for (int esc = 0; esc < 3 && !BoxText().empty(); ++esc) Type("{Esc}");
        Type(run.Name);
      }
      ASSERT_EQ(BoxText(), run.Name) << "the keys went elsewhere: " << Describe(GetForegroundWindow());
      if (i + 1 < count) {
        Type("{Enter}");
      } else {
        // The key is the launcher's before anything else can take the front.
        realinput::Chord({VK_RETURN});
        afterLastEnter();
      }
      ASSERT_TRUE(WaitFor([&] { return BoxText().empty(); })) << BoxText();
      run.Ran = true;
      ran_.push_back(run.Name);
    }
  }

  // ---- The settings window, driven by clicks: a page by its node, an option, Apply.
  void ShowPage(const std::string& path) {
    TRemoteTree tree(FindWindowExA(settings_, nullptr, "SysTreeView32", nullptr));
    HTREEITEM node = tree.Find(path);
    ASSERT_TRUE(node) << path;
    for (int click = 0; click < 3; ++click) {
      realinput::LeftClicks(tree.Label(node), 1);
      if (WaitFor([&] { return tree.Selected() == node && GetForegroundWindow() == settings_; }, 2000)) return;
    }
    FAIL() << "the page did not come: " << path << " " << Describe(GetForegroundWindow());
  }
  void ToggleOption(const std::string& key, const std::string& caption) {
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (box = FindChild(settings_, caption)) != nullptr; })) << caption;
    const bool checked = SendMessageA(box, BM_GETCHECK, 0, 0) != BST_CHECKED;
    ASSERT_TRUE(ClickUntil(box, {8, 8}, [&] { return (SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) == checked; }))
        << caption;
    options_[key] = checked;
  }
  void ApplySettings() {
    HWND apply = FindChild(settings_, "適用(&A)");
    ASSERT_TRUE(apply);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(apply) != FALSE; })) << "nothing to apply";
    for (int click = 0; click < 3 && IsWindowEnabled(apply); ++click) {
      ClickOn(apply);
      WaitFor([&] { return !IsWindowEnabled(apply); }, 3000);
    }
    ASSERT_FALSE(IsWindowEnabled(apply)) << "Apply did not end";
    // The window takes the front again 100 and 200 ms after its save.
    quietAt_ = GetTickCount() + 300;
    ++rounds_.Settings;
  }
  // The filer's path typed as a person types it: a keyword's name, which the
  // window stores as a reference to it (an identifier issued there).
  // With path, the keyword is typed by that path (the name the files still
  // give it while the manager has renamed it without saving).
  void TypeFilerPath(size_t keyword, const std::string& path = std::string()) {
    Quiet();
    Keys(settings_, {VK_MENU, 'N'});  // ファイラーのパス(&N)
    TypeInFocus(settings_, path.empty() ? PathOf(keyword) : path);
    filer_ = keyword;
  }

  // ---- Typing: a key lost on its way (another window took the front for a
  // moment) is typed again, as a person would.
  // Waits until no program is about to take the front again.
  void Quiet() {
    const auto wait = static_cast<LONG>(quietAt_ - GetTickCount());
    if (wait > 0) Sleep(static_cast<DWORD>(wait));
  }

  // ---- Requests: second starts of the editor, handed to the open manager.
  void FireRequest(const std::string& group, int refers = -1) {
    const size_t k = Make(group, "r" + std::to_string(rounds_.Requests++));
    made_[k].Comment = "c" + made_[k].Name;
    if (refers >= 0) {
      made_[k].Command.clear();
      made_[k].Refers = refers;
    }
    const std::string command = refers >= 0 ? PathOf(static_cast<size_t>(refers)) : made_[k].Command;
    HANDLE process = StartEditor("Action=New Keyword=" + PathOf(k) + " Command=" + command + " Comment=" +
                                 made_[k].Comment + " ShowDialog=0");
    ASSERT_TRUE(process);
    pending_.push_back({process, k});
  }
  // The requests handed over: whatever the manager is asked next runs after them.
  void HandedOver() {
    for (TPending& p : pending_) EXPECT_TRUE(Ended(p.Process)) << "the request start stays: " << made_[p.Made].Name;
  }
  // Every request has ended and its keyword is on disk, and the manager has
  // taken the front for the last time: it does so 100 and 200 ms after each
  // save.
  void WaitForRequests() {
    HandedOver();
    std::string missing;
    WaitFor([&] {
      const std::string all = Read(Items()) + Read(Group());
      missing.clear();
      for (TPending& p : pending_)
        if (!HasLine(all, made_[p.Made].Name + "\t")) missing += made_[p.Made].Name + " ";
      return missing.empty();
    }, 10000);
    EXPECT_EQ(missing, "") << "requests' keywords are missing";
    for (TPending& p : pending_) {
      made_[p.Made].Group = HasLine(Read(Group()), made_[p.Made].Name + "\t") ? "道具" : "";
      CloseHandle(p.Process);
    }
    pending_.clear();
    Settle(manager_);
    quietAt_ = GetTickCount() + 300;
  }

  // ---- The manager: a keyword selected by a Select request, renamed with
  // F2, deleted with Del, a new one through its dialogs, Apply.
  void SelectInManager(size_t k) {
    HandedOver();
    Quiet();
    Request("Action=Select Keyword=" + PathOf(k));
    TRemoteTree tree(Tree(manager_));
    ASSERT_TRUE(WaitFor([&] {
      HTREEITEM s = tree.Selected();
      return s && tree.Text(s) == made_[k].Name;
    })) << made_[k].Name;
    ManagerInFront();
  }
  void ManagerInFront() { BringToFront(manager_); }
  void RenameInManager(size_t k, const std::string& name, const std::function<void()>& afterEnter = [] {}) {
    SelectInManager(k);
    if (HasFatalFailure()) return;
    TRemoteTree tree(Tree(manager_));
    ASSERT_TRUE(KeysUntil(manager_, {VK_F2}, [&] { return tree.Editing(); }));
    HWND label = FindWindowExA(Tree(manager_), nullptr, "Edit", nullptr);
    char text[256] = {};
    SendMessageA(label, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
    ASSERT_EQ(std::string(text), made_[k].Name) << "another keyword's name is edited";
    TypeInFocus(manager_, name);
    if (HasFatalFailure()) return;
    realinput::Chord({VK_RETURN});
    afterEnter();
    ASSERT_TRUE(WaitFor([&] { return !tree.Editing(); }));
    ASSERT_EQ(tree.Text(tree.Selected()), name);
    made_[k].FormerNames.push_back(made_[k].Name);
    made_[k].Name = name;
    ++rounds_.Manager;
  }
  void DeleteInManager(size_t k) {
    SelectInManager(k);
    if (HasFatalFailure()) return;
    Keys(manager_, {VK_DELETE});
    HWND box = FrontWindow(editor_, "", "#32770");
    ASSERT_TRUE(box) << "no question: " << Describe(GetForegroundWindow());
    char text[1024] = {};
    GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    ASSERT_TRUE(Has(text, "キーワード      " + made_[k].Name + "\r\n")) << text;
    Keys(box, {'Y'});
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }));
    made_[k].Deleted = true;
    ++rounds_.Manager;
  }
  void AddInManager(const std::string& name) {
    const size_t k = Make("", name);
    made_[k].Comment = "c" + name;
    HWND dialog = NewCommandDialog(manager_, editor_);
    ASSERT_TRUE(dialog) << Describe(GetForegroundWindow());
    for (const auto& [key, text] : {std::pair<WORD, std::string>{'K', name}, {'C', made_[k].Comment}, {'L', made_[k].Command}}) {
      Keys(dialog, {VK_MENU, key});
      TypeInFocus(dialog, text);
      if (HasFatalFailure()) return;
    }
    realinput::Chord({VK_SHIFT, VK_RETURN});
    ASSERT_EQ(Manager(editor_), manager_) << Describe(GetForegroundWindow());
    ++rounds_.Manager;
  }
  // Alt+A, and what comes while the manager saves.
  void ApplyInManager(const std::function<void()>& during) {
    HWND apply = FindChild(manager_, "適用(&A)");
    ASSERT_TRUE(apply);
    ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(apply) != FALSE; })) << "nothing to apply";
    Quiet();
    ManagerInFront();
    if (HasFatalFailure()) return;
    realinput::Chord({VK_MENU, 'A'});
    during();
    // The requests that came during the save are saved at once too; the
    // rounds go on when they are not, for the files to tell what is lost. A
    // save beside every other program takes some seconds on a busy desktop.
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(apply); }, 15000)) << "the manager holds changes not saved: " << Describe(GetForegroundWindow());
    ++rounds_.Manager;
  }

  // ---- The files at the end.
  // Every group file, each checked whole: every line ends with CR LF and
  // holds a name and data.
  std::vector<TStored> StoredItems() {
    std::vector<TStored> items;
    core::ForEachFile(user + "\\Items\\%*.vane", [&](const WIN32_FIND_DATAA& found) {
      const std::string text = Read(user + "\\Items\\" + found.cFileName);
      const std::string group = kwfile::GroupPathFromFileName(found.cFileName);
      EXPECT_TRUE(text.empty() || text.ends_with("\r\n")) << found.cFileName << " ends in a partial line";
      for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        const std::string line = text.substr(at, end - at);
        at = end == std::string::npos ? text.size() : end + 2;
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << found.cFileName << ": " << line;
        const std::vector<std::string> fields = kwfile::SplitItemLine(line);
        ASSERT_GE(fields.size(), 2u) << found.cFileName << ": " << line;
        TStored item{group, fields[0], {}};
        for (size_t f = 1; f < fields.size(); ++f) item.Data.Lines.Add(fields[f]);
        items.push_back(std::move(item));
      }
    });
    return items;
  }
  // A name=value file whole: each line ends with CR LF and holds a name.
  void ExpectWholeIni(const std::string& name) {
    const std::string text = Read(user + "\\" + name);
    EXPECT_TRUE(text.ends_with("\r\n")) << name << ":\n" << text;
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i) EXPECT_NE(lines[i].find('='), std::string::npos) << name << ": " << lines[i];
  }

  std::vector<TMade> made_;
  std::vector<TRun> runs_;
  std::vector<std::string> ran_;  // the launcher's runs in order
  std::vector<TPending> pending_;
  std::map<std::string, bool> options_;  // the settings window's last choices
  size_t filer_ = 0;
  POINT place_ = {20, 20};
  DWORD quietAt_ = 0;
  HWND settings_ = nullptr, manager_ = nullptr;
  HANDLE editor_ = nullptr;
  struct {
    size_t Launcher = 0, Settings = 0, Manager = 0, Requests = 0;
  } rounds_;
};

TEST_F(SharedDataStress, EveryChangeStandsAfterRoundsOfEveryProgramAtOnce) {
  const DWORD begun = GetTickCount();
  std::map<std::string, DWORD> spent;
  DWORD mark = begun;
  auto lap = [&](const char* what) {
    const DWORD now = GetTickCount();
    spent[what] += now - mark;
    mark = now;
  };
  std::vector<size_t> root, group, doomed;
  for (int i = 0; i < 6; ++i) root.push_back(Named("m" + std::to_string(i)));
  for (int i = 0; i < 4; ++i) group.push_back(Named("g" + std::to_string(i)));
  for (int i = 0; i < 10; ++i) doomed.push_back(Named("d" + std::to_string(i)));
  Start();
  HANDLE settings = nullptr;
  settings_ = StartSettings("/setting /SelectedNode=入力", settings);
  ASSERT_TRUE(settings_) << Describe(GetForegroundWindow());
  manager_ = StartManager(editor_);
  ASSERT_TRUE(manager_) << Describe(GetForegroundWindow());
  quietAt_ = GetTickCount() + 300;
  lap("start");
  const struct {
    const char* key;
    const char* caption;
  } options[] = {
      {"HideCursor", "入力中マウスカーソルを隠す(&U)"},
      {"OffIME", "入力ウィンドウを呼び出す時、IMEをオフにする(&F)"},
      {"SpaceAfterTab", "[Tab]で確定した時、半角スペースを後ろに追加(&T)"},
  };
  const int cycles = 6;
  size_t option = 0;
  size_t settled = 0;  // the last request on disk
  for (int cycle = 0; cycle < cycles; ++cycle) {
    SCOPED_TRACE("cycle " + std::to_string(cycle));
    std::printf("cycle %d at %lu ms:", cycle, GetTickCount() - begun);
    for (const auto& [what, ms] : spent) std::printf(" %s %lu", what.c_str(), ms);
    std::printf("\n");
    const auto c = static_cast<size_t>(cycle);
    // Requests saved while the launcher saves its last run.
    LauncherRounds(cycle, 17, [&] {
      FireRequest("");
      FireRequest("道具");
      FireRequest("", static_cast<int>(Named("la")));
    });
    if (HasFatalFailure()) return;
    lap("launcher");

    // The settings window saves options while requests naming keywords that
    // the manager renames later are handed to the manager, whose own
    // changes are all saved now.
    ShowPage("入力");
    if (HasFatalFailure()) return;
    FireRequest("", static_cast<int>(root[(c + 1) % root.size()]));
    FireRequest("道具", static_cast<int>(group[(c + 2) % group.size()]));
    if (settled > 0) FireRequest("", static_cast<int>(settled));
    for (int i = 0; i < 2; ++i, ++option) {
      ToggleOption(options[option % 3].key, options[option % 3].caption);
      ApplySettings();
      if (HasFatalFailure()) return;
    }
    lap("settings");

    // The manager renames in both groups, with requests saved alone between,
    // deletes, adds, and applies with requests coming during the save.
    RenameInManager(root[c % root.size()], "m" + std::to_string(c % root.size()) + "v" + std::to_string(cycle), [&] {
      FireRequest("", static_cast<int>(Named("lb")));
      FireRequest("道具");
    });
    if (HasFatalFailure()) return;
    RenameInManager(group[c % group.size()], "g" + std::to_string(c % group.size()) + "v" + std::to_string(cycle));
    if (HasFatalFailure()) return;
    DeleteInManager(doomed[c]);
    if (HasFatalFailure()) return;
    if (cycle % 2 == 0) {
      AddInManager("n" + std::to_string(cycle));
      if (HasFatalFailure()) return;
    }
    // The settings window saves while the manager holds those changes
    // unsaved: the filer path names the renamed keyword by the name the
    // files still give it, and its identifier must follow the manager's
    // rename at Apply.
    if (cycle % 2 == 0) {
      ShowPage("実行/ファイラー");
      if (HasFatalFailure()) return;
      const TMade& renamed = made_[root[c % root.size()]];
      TypeFilerPath(root[c % root.size()], renamed.FormerNames.back());
      if (HasFatalFailure()) return;
      ApplySettings();
      if (HasFatalFailure()) return;
      lap("settings beside unsaved");
    }
    ApplyInManager([&] {
      FireRequest("道具");
      FireRequest("");
    });
    if (HasFatalFailure()) return;
    lap("manager");
    WaitForRequests();
    settled = made_.size() - 1;
    lap("wait");

    // A path typed into the settings window, naming a keyword renamed since
    // or one a request added.
    if (cycle % 2 == 1) {
      ShowPage("実行/ファイラー");
      if (HasFatalFailure()) return;
      TypeFilerPath(cycle % 4 == 1 || !made_[settled].Group.empty() ? root[c % root.size()] : settled);
      if (HasFatalFailure()) return;
      ApplySettings();
      if (HasFatalFailure()) return;
      lap("filer");
    }
  }

  // The manager's tree shows what the files hold, its own saves and the
  // others' alike, once it is in front again.
  ManagerInFront();
  if (HasFatalFailure()) return;
  {
    const std::vector<TStored> now = StoredItems();
    TRemoteTree tree(Tree(manager_));
    for (const std::string& group : {std::string(), std::string("道具")}) {
      std::vector<std::string> shown = tree.Children(group), stored;
      for (const TStored& item : now)
        if (item.Group == group) stored.push_back(item.Name);
      std::sort(shown.begin(), shown.end());
      std::sort(stored.begin(), stored.end());
      EXPECT_EQ(shown, stored) << "group " << group;
    }
  }

  // Everything ends: the manager with OK, the settings window and the launcher closed.
  OK(manager_);
  ASSERT_TRUE(Ended(editor_)) << Describe(GetForegroundWindow());
  Close(settings_, settings);
  PostMessageA(window, WM_CLOSE, 0, 0);
  ASSERT_TRUE(Ended(process));
  lap("end");
  for (const auto& [what, ms] : spent) std::printf("%s %lu ms\n", what.c_str(), ms);
  std::printf("%lu ms; rounds: launcher %zu, settings %zu, manager %zu, requests %zu\n", GetTickCount() - begun,
              rounds_.Launcher, rounds_.Settings, rounds_.Manager, rounds_.Requests);
  EXPECT_GE(rounds_.Launcher + rounds_.Settings + rounds_.Manager + rounds_.Requests, 200u);

  // No file left half-written, nor a temporary beside one.
  for (const std::string& folder : {user, user + "\\Items"})
    core::ForEachFile(folder + "\\*", [&](const WIN32_FIND_DATAA& found) {
      EXPECT_EQ(std::string(found.cFileName).find(".~tmp"), std::string::npos) << folder << "\\" << found.cFileName;
    });
  const std::vector<TStored> items = StoredItems();
  for (const char* name : {"quorvane.ini", "RunCommand.ini", "Dialogs.ini"}) ExpectWholeIni(name);

  // IDList.txt: whole, no identifier twice, no path twice, each path a keyword.
  auto stored = [&](const std::string& path) -> const TStored* {
    for (const TStored& item : items)
      if (sjis::EqualsIgnoreCase(item.Group.empty() ? item.Name : item.Group + "/" + item.Name, path)) return &item;
    return nullptr;
  };
  const std::string idText = Read(IdList());
  EXPECT_TRUE(idText.ends_with("\r\n")) << idText;
  int lastId = -1;
  TStringList entries;
  kwfile::ParseIdListText(idText, lastId, entries);
  std::map<int, std::string> paths;
  std::map<std::string, int> ids;
  for (int i = 0; i < entries.Count(); ++i) {
    int id = -1;
    std::string path;
    ASSERT_TRUE(kwfile::SplitIdEntry(entries[i], id, path)) << entries[i];
    EXPECT_TRUE(paths.emplace(id, path).second) << "identifier " << id << " twice";
    EXPECT_TRUE(ids.emplace(sjis::ToUpperAscii(path), id).second) << path << " twice";
    EXPECT_TRUE(stored(path)) << "identifier " << id << " names no keyword: " << path;
    EXPECT_LE(id, lastId);
  }
  // Every reference written resolves.
  auto expectResolved = [&](const std::string& where, const std::string& value) {
    for (size_t at = value.find('<'); at != std::string::npos; at = value.find('<', at + 1)) {
      const size_t end = value.find('>', at);
      ASSERT_NE(end, std::string::npos) << where << ": " << value;
      EXPECT_TRUE(paths.count(std::stoi(value.substr(at + 1, end - at - 1)))) << where << ": " << value;
    }
  };
  for (const TStored& item : items)
    for (int i = 0; i < item.Data.Lines.Count(); ++i) expectResolved(item.Name, item.Data.Lines[i]);
  const std::string runCommand = Read(user + "\\RunCommand.ini");
  expectResolved("RunCommand.ini", runCommand);

  // Every keyword made is there once with its fields, every rename and
  // deletion stands, every reference names the keyword it named.
  auto pathOf = [&](const TMade& made) {
    for (const TStored& item : items)
      if (item.Name == made.Name) return item.Group.empty() ? item.Name : item.Group + "/" + item.Name;
    return std::string("(none)");
  };
  for (const TMade& made : made_) {
    int count = 0;
    const TStored* found = nullptr;
    for (const TStored& item : items) {
      for (const std::string& former : made.FormerNames) EXPECT_NE(item.Name, former) << "renamed to " << made.Name;
      if (item.Name == made.Name) ++count, found = &item;
    }
    if (made.Deleted) {
      EXPECT_EQ(count, 0) << made.Name << " was deleted";
      continue;
    }
    EXPECT_EQ(count, 1) << made.Name;
    if (count != 1) continue;
    if (!made.Command.empty()) {
      EXPECT_EQ(found->Data.ReadString("Command", ""), made.Command) << made.Name;
    }
    if (!made.Comment.empty()) {
      EXPECT_EQ(found->Data.ReadString("Comment", ""), made.Comment) << made.Name;
    }
    if (made.Refers >= 0) {
      const std::string command = found->Data.ReadString("Command", "");
      if (command.size() < 3 || command.front() != '<' || command.back() != '>') {
        ADD_FAILURE() << made.Name << " names no keyword: " << command;
        continue;
      }
      EXPECT_EQ(paths[std::stoi(command.substr(1))], pathOf(made_[static_cast<size_t>(made.Refers)])) << made.Name;
    }
  }

  // The settings window's last choices and the launcher's last place, the
  // filer's path naming its keyword, and the launcher's runs newest first.
  const std::string ini = Read(user + "\\quorvane.ini");
  for (const auto& [key, on] : options_) EXPECT_TRUE(HasLine(ini, key + (on ? "=1\r\n" : "=0\r\n"))) << key << "\n" << ini;
  EXPECT_TRUE(HasLine(ini, "WindowLeft=" + std::to_string(place_.x) + "\r\n")) << ini;
  EXPECT_TRUE(HasLine(ini, "WindowTop=" + std::to_string(place_.y) + "\r\n")) << ini;
  TStringIni run;
  run.Lines.SetText(runCommand);
  const std::string filer = run.ReadString("FilerName", "");
  ASSERT_TRUE(filer.size() > 2 && filer.front() == '<') << runCommand;
  EXPECT_EQ(paths[std::stoi(filer.substr(1))], pathOf(made_[filer_])) << runCommand;
  std::string history;
  for (auto it = ran_.rbegin(); it != ran_.rend(); ++it)
    if (!Has("\r\n" + history, "\r\n" + *it + "\r\n")) history += *it + "\r\n";
  EXPECT_EQ(Read(user + "\\History.txt"), history);
  for (const TRun& r : runs_) EXPECT_NE(ArgsOf(r.Recorder), "(not run)") << r.Name;
}

}  // namespace

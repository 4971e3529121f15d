/*
 * Runs a keyword item. RunCommand copies the item's data into a run record, expands wildcards in
 * its values and parameters, and processes the parameters. It then sends the work by type to
 * Execute, to the manager's system command runner, or to RunGroup. Execute gives each line of a
 * multi-line command its own run, may put the filer in front of a folder, builds the parameter
 * line and hands a start record to ShellExecute. ShellExecute starts through the manager's
 * RunServices and may pump messages while the program runs. On failure it picks a fallback by
 * FileOpenMode. CreateTemp builds an unstored item from typed text.
 */
#include "core/keywords/KeyWordX.h"
#include "core/keywords/KeyWordXParts.h"

#include "core/text/WebAddress.h"
#include "core/expand/Expand_Env_String.h"
#include <windows.h>
#include <algorithm>
#include <climits>
#include <functional>
#include "core/system/AppEvents.h"
#include "core/system/AppFlags.h"
#include "core/expand/Basic_Env_Handler.h"
#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/files/File_Lists.h"
#include "core/files/File_Utils.h"
#include "core/system/OSUtils.h"
#include "core/text/Sjis.h"
#include "core/text/StringUtils.h"
#include "core/settings/ZMRTData.h"

using namespace keyword_x;

// ===========================================================================
// Running

namespace {

// Texts of the run's message boxes, as the user sees them.
constexpr char kReasonBadExe[] =
    "※考えられる主な原因\r\n     ・適切な実行ファイルでない\r\n     ・パラメータが長すぎる";
constexpr char kReasonNoAssociation[] = "ファイルがアプリケーションに関連付けられていません";
constexpr char kReasonMissing[] = "ファイルが存在しません";
constexpr char kWildCardCaption[] = "ワイルドカード実行の確認";
constexpr char kGroupCaption[] = "グループ実行の確認";
constexpr char kGroupAskAgainHint[] =
    "※もう一度確認ダイアログを出すようにするには、キーワードの設定画面の 「詳細」 タブで、\r\n\r\n"
    "       「実行するかどうかダイアログで確認する」   \r\n\r\n"
    "   にチェックを入れてください";

class TSystemMessageBox : public IRunMessageBox {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned int type) override {
    return MessageBoxA(static_cast<HWND>(app::ApplicationWindow()), text.c_str(), caption.c_str(), type);
  }
};

class TSystemShellStart : public IShellStarter {
 public:
  bool Start(SHELLEXECUTEINFOA& start) override { return ShellExecuteExA(&start) != FALSE; }
};

class TSystemClipboard : public IClipboardText {
 public:
  std::string Read() override { return ReadClipboardText(); }
};

class TSystemMessagePump : public IMessagePump {
 public:
  // Drains the queue without blocking. A WM_QUIT is posted again and marks the application
  // terminated, which also ends ShellExecute's wait loop.
  void ProcessMessages() override {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The message loop that is waiting for it still has to see it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        app::SetTerminated(true);
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
};

// Closes the process handle a start record holds, on every way out.
class TProcessHandleGuard {
 public:
  explicit TProcessHandleGuard(SHELLEXECUTEINFOA& start) : start_(start) {}
  // hProcess is cleared too, so the record never keeps a handle that is already closed.
  ~TProcessHandleGuard() {
    if (start_.hProcess) CloseHandle(start_.hProcess);
    start_.hProcess = nullptr;
  }
  TProcessHandleGuard(const TProcessHandleGuard&) = delete;
  TProcessHandleGuard& operator=(const TProcessHandleGuard&) = delete;

 private:
  SHELLEXECUTEINFOA& start_;
};

// A second start (the "open with" dialog, the opener program) with everything
// of the first record but file, parameters and show state; true on success.
bool StartAgain(IShellStarter& shell, const SHELLEXECUTEINFOA& first, const std::string& file,
                const std::string& params, int show) {
  // The copy keeps the mask, owner window and directory of the first start. hProcess is cleared so
  // this guard closes only the handle of the second start; the first record has its own guard.
  SHELLEXECUTEINFOA again = first;
  again.lpFile = file.c_str();
  again.lpParameters = params.c_str();
  again.nShow = show;
  again.hProcess = nullptr;
  TProcessHandleGuard guard(again);
  return shell.Start(again);
}

// For the log: CR LF shows as a literal \n, so a multi-line command stays on one log line.
std::string ShowBreaks(const std::string& s) { return sjis::ReplaceAll(s, "\r\n", "\\n"); }

// The longest command line a process can be started with, in characters
// (32,767 with the terminating one); the shell cuts a longer one.
constexpr size_t kMaxCommandLine = 32766;

// The characters of the line the shell starts: the file in quotes, a blank
// and the parameters. A Shift-JIS character is one character of it.
size_t CommandLineLength(const std::string& file, const std::string& params) {
  // For example, file "a b.exe" (7 characters) with parameters "x y" (3) gives 7 + 2 + 1 + 3 = 13.
  // With no parameters it gives 9.
  return sjis::CharCount(file) + 2 + (params.empty() ? 0 : 1 + sjis::CharCount(params));
}

}  // namespace

// The statics live until program end, so every call returns pointers to the same four objects.
TRunServices DefaultRunServices() {
  static TSystemMessageBox boxes;
  static TSystemShellStart shell;
  static TSystemClipboard clipboard;
  static TSystemMessagePump pump;
  return TRunServices{&boxes, &shell, &clipboard, &pump};
}

// Each key that is missing keeps the member's default. FileOpenMode is read within 0 to 2,
// matching the cases ShellExecute handles.
TRunOptions TRunOptions::Read(const TStringIni& ini) {
  TRunOptions o;
  o.RunByParam = ini.ReadBool(run_options::RunByParam.Key, o.RunByParam);
  o.QuoteParam = ini.ReadBool(run_options::QuoteParam.Key, o.QuoteParam);
  o.MaxWildCardRunCount = ini.ReadInteger(run_options::MaxWildCardRunCount.Key, o.MaxWildCardRunCount);
  o.UseFiler = ini.ReadBool(run_options::UseFiler.Key, o.UseFiler);
  o.FilerName = ReadRunOptionText(ini, "FilerName", o.FilerName);
  o.FilerParam = ReadRunOptionText(ini, "FilerParam", o.FilerParam);
  o.FileOpenMode = ini.ReadIntegerIn(run_options::FileOpenMode.Key, o.FileOpenMode, 0, 2);
  o.FileOpenFile = ReadRunOptionText(ini, "FileOpenFile", o.FileOpenFile);
  return o;
}

// Works on a copy of the item's data lines, so wildcard expansion and parameter processing never
// change the stored item.
void TKeyWordX::RunCommand() {
  DebugOut().Write("TKeywordX.RunCommand").WriteLn();
  TStringIni& data = EnsureData();
  TStringIni run;
  run.Lines = data.Lines;
  // The result of this first call is dropped, so runCycle_ holds only what is taken after
  // GetCommand. MissingReason reports it when the start fails.
  Manager->TakeCycle();
  run.WriteString("Command", GetCommand());
  runCycle_ = Manager->TakeCycle();
  run.WriteString("FParam", GetParam());
  run.WriteString("Dir", GetDir());
  if (!ArrayedParam) ArrayedParam = std::make_unique<TStringList>();
  // TypedParams starts as a copy of ArrayedParam when it is absent.
  if (!TypedParams) TypedParams = std::make_unique<TStringList>(*ArrayedParam);

  std::string command;
  if (data.ReadBool("ExpandWildCard", true)) ExpandWildCard(run, command);
  else command = run.ReadString("Command", "");
  ProcessParam(run, command, std::string());

  switch (GetType()) {
    case kTypeCommand:
    case kTypeTemp: Execute(command, &run); break;
    case kTypeSystem:
      try {
        // CommandIndex is -1 when the key is absent. ArrayedParam goes to the runner as %1, %2 and
        // so on.
        Manager->RunSystemCommand(run.ReadInteger("CommandIndex", -1), ArrayedParam.get());
      } catch (...) {
        // A runner that fails ends the command silently.
      }
      break;
    case kTypeGroup: RunGroup(run); break;
    default: break;
  }
  DebugOut().Write("TKeywordX.RunCommand:END").WriteLn();
}

// Each value of the run record is matched as a wildcard. A Command value that matches becomes
// commandLine, with one line per matched file, and other keys are rewritten with the escaped list.
// Then each parameter that matches is replaced in place by its matches. For example, ["*.txt","x"]
// with a.txt and b.txt gives ["a.txt","b.txt","x"].
void TKeyWordX::ExpandWildCard(TStringIni& runData, std::string& commandLine) {
  commandLine = runData.ReadString("Command", "");
  TFileLists& lists = FileListsInstance();
  for (int i = 0; i < runData.Lines.Count(); ++i) {
    const std::string key = runData.Lines.Name(i);
    std::unique_ptr<TStringList> matches =
        lists.GetWildList(TStringIni::UnescapeValue(runData.Lines.ValueFromIndex(i)), false, false);
    // No list: the value stays as written.
    if (!matches) continue;
    if (sjis::EqualsIgnoreCase(key, "Command")) commandLine = matches->GetText();
    else runData.Lines[i] = key + "=" + TStringIni::EscapeValue(matches->GetText());
  }
  if (!ArrayedParam) ArrayedParam = std::make_unique<TStringList>();
  TStringList& params = *ArrayedParam;
  for (int i = 0; i < params.Count();) {
    std::unique_ptr<TStringList> matches = lists.GetWildList(params[i], false, false);
    if (!matches) {
      ++i;
      continue;
    }
    // Checked before the delete, because TypedParams may be shorter than ArrayedParam and is then
    // left unchanged.
    const bool typedToo = TypedParams && i < TypedParams->Count();
    params.Delete(i);
    if (typedToo) TypedParams->Delete(i);
    for (int k = 0; k < matches->Count(); ++k) {
      params.Insert(i + k, (*matches)[k]);
      if (typedToo) TypedParams->Insert(i + k, (*matches)[k]);
    }
    // Skips the inserted names so they are not expanded again. An empty match list removes the
    // parameter, and i stays put.
    i += matches->Count();
  }
}

// A null record does nothing. The options come from RunFile when that file exists; otherwise the
// defaults apply.
void TKeyWordX::Execute(const std::string& commandLine, TStringIni* runData) {
  if (!runData) return;
  TStringIni& run = *runData;
  TStringIni options;
  if (!RunFile.empty() && fileio::FileExists(RunFile)) options.LoadFromFile(RunFile);
  const TRunOptions opts = TRunOptions::Read(options);
  RunByParam = opts.RunByParam;
  Manager->QuoteParam = opts.QuoteParam;
  if (!ArrayedParam) ArrayedParam = std::make_unique<TStringList>();
  if (!TypedParams) TypedParams = std::make_unique<TStringList>(*ArrayedParam);
  DebugOut().Write("KeywordX.Arrayedparam=" + ArrayedParam->GetText()).WriteLn();
  TFileUtils& fu = FileUtilsInstance();

  std::string command = commandLine;
  // A command with several lines, such as one made by wildcard expansion, runs each line through a
  // recursive Execute.
  if (sjis::Contains(command, "\r\n")) {
    TStringList lines;
    lines.SetText(command);
    // The confirmation appears from MaxWildCardRunCount lines on. Any answer but Yes cancels every
    // line.
    if (lines.Count() >= opts.MaxWildCardRunCount) {
      std::string question = "一度に" + sjis::IntToStr(lines.Count()) + "のファイルを開きます" + "実行しますか?";
      if (Manager->RunServices.MessageBoxes->Show(question, kWildCardCaption, MB_YESNO) != IDYES) return;
    }
    // Each line starts from the parameters the run had: what a line's filer
    // start put in must not become a parameter of the next line's.
    const TStringList params = *ArrayedParam;
    const TStringList typed = *TypedParams;
    for (const std::string& line : lines) {
      *ArrayedParam = params;
      *TypedParams = typed;
      run.WriteString("Command", line);
      Execute(line, runData);
    }
    return;
  }

  std::string params;
  bool filer = false;
  // A folder opens in the filer only when UseFiler is set and FilerName resolves to an existing
  // file; otherwise the folder starts as it is.
  if (opts.UseFiler && fu.IsDirectory(command)) {
    DebugOut().Write("Keyword.FilerSet:Start").WriteLn();
    std::string program = ResolveKeyWordPath(Manager->DecodeKeyWordIDs(opts.FilerName), *Manager);
    if (!program.empty() && fu.IsFile(program)) {
      filer = true;
      // A trailing backslash is removed except at a drive root: "D:\work\" becomes "D:\work",
      // while "C:\" stays.
      if (sjis::EndsWithChar(command, '\\') && !sjis::EndsWithIgnoreCase(command, ":\\")) command.pop_back();
      run.WriteString("Dir", command);
      if (!opts.FilerParam.empty()) {
        run.WriteString("FParam", " " + opts.FilerParam);
        // The folder becomes the first parameter, and ProcessParam runs again with the filer
        // program and FilerParam as its parameter text.
        ArrayedParam->Insert(0, command);
        TypedParams->Insert(0, command);
        ProcessParam(run, program, run.ReadString("FParam", ""));
      } else {
        // Only ArrayedParam gets the folder here; TypedParams is left as it was.
        ArrayedParam->Insert(0, command);
      }
      command = program;
    }
    DebugOut().Write("Keyword.FilerSet:End").WriteLn();
  }

  TStringList list = *ArrayedParam;
  // When the command is not an executable, each executable parameter in turn swaps places with the
  // command. For example, command "doc.txt" with ["app.exe"] becomes command "app.exe" with
  // ["doc.txt"].
  if (RunByParam && !IsExecutableFile(command) && !list.Empty()) {
    for (std::string& p : list)
      if (IsExecutableFile(p)) std::swap(command, p);
  }
  // Measured before the trailing empty entry is dropped. Beyond 1024 bytes, each parameter is
  // replaced by its short path.
  const bool isLong = list.GetText().size() > 1024;
  if (!list.Empty() && list[list.Count() - 1].empty()) list.Delete(list.Count() - 1);
  // A filer start uses the manager's QuoteParam. Any other start uses the item's own setting,
  // which defaults to quoting.
  const bool quote = filer ? Manager->QuoteParam : run.ReadBool("QuoteParam", true);
  for (int i = 0; i < list.Count(); ++i) {
    std::string p = list[i];
    if (isLong) p = fu.GetShortPath(p);
    // The length test keeps the backslash of a root such as "C:\".
    if (p.size() > 3 && sjis::EndsWithChar(p, '\\') && fu.IsDirectory(p)) p.pop_back();
    // Only text that has a blank and exists as a path (wildcards allowed) is quoted. Other text
    // with blanks is passed as it stands.
    if (quote && !p.empty() && sjis::FindChar(p, ' ') != sjis::npos && fu.ExistsWild(p)) p = "\"" + p + "\"";
    if (i) params += ' ';
    params += p;
  }

  const std::string dir = run.ReadString("Dir", "");
  // 0, 1 and 2 map to default, maximized and minimized. Any other number passes through as the
  // nShow value.
  int show = run.ReadInteger("ShowState", 0);
  if (show == 0) show = SW_SHOWDEFAULT;
  else if (show == 1) show = SW_SHOWMAXIMIZED;
  else if (show == 2) show = SW_MINIMIZE;
  // A folder command gets a trailing backslash.
  if (!sjis::EndsWithChar(command, '\\') && fu.IsDirectory(command)) command += '\\';

  SHELLEXECUTEINFOA start = {};
  start.cbSize = sizeof(start);
  // NOCLOSEPROCESS returns the process handle that the Wait option needs. NO_UI stops the shell's
  // own error dialogs, so failures reach ShellExecute's fallback.
  start.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  start.hwnd = static_cast<HWND>(app::ApplicationWindow());
  start.lpFile = command.c_str();
  start.lpParameters = params.c_str();
  // An empty directory is passed as null.
  start.lpDirectory = dir.empty() ? nullptr : dir.c_str();
  start.nShow = show;
  DebugOut().Write("TKeywordX.RunCommand:").WriteLn();
  DebugOut().Write("  Command : " + ShowBreaks(command)).WriteLn();
  DebugOut().Write("  Param   : " + ShowBreaks(params)).WriteLn();
  DebugOut().Write("  Dir     : " + ShowBreaks(dir)).WriteLn();

  // A program started with a cut list of parameters would work on the wrong
  // ones, and the shell may cut without saying so: such a line never starts.
  if (CommandLineLength(command, params) > kMaxCommandLine) {
    DebugOut().Write("TKeywordX.RunCommand:TooLong ").WriteInt(static_cast<long long>(params.size())).WriteLn();
    ReportStartFailure(command, kReasonBadExe);
    return;
  }
  // RunParam and Wait reach ShellExecute through the options record. FileOpenMode 1 puts RunParam
  // in front of the file.
  options.WriteString("RunParam", params);
  options.WriteBool("Wait", ReadFlag("Wait", false));
  ShellExecute(start, options);
}

void TKeyWordX::ReportStartFailure(const std::string& command, const std::string& reason) {
  Manager->RunServices.MessageBoxes->Show(StartFailureText(command, reason), kRunCaption, MB_OK);
}

std::string StartFailureText(const std::string& command, const std::string& reason) {
  return "起動失敗 - " + command + "\r\n\r\n" + reason;
}

std::string CycleReason(const std::string& circle) { return "キーワードの参照が循環しています: " + circle; }

std::string TKeyWordX::MissingReason() const {
  return runCycle_.empty() ? std::string(kReasonMissing) : CycleReason(runCycle_);
}

// The guard closes any process handle on every way out, including exceptions.
void TKeyWordX::ShellExecute(SHELLEXECUTEINFOA& start, const TStringIni& options) {
  TRunServices& services = Manager->RunServices;
  start.hProcess = nullptr;
  TProcessHandleGuard guard(start);
  try {
    const std::string command = start.lpFile ? start.lpFile : "";
    DWORD began = GetTickCount();
    const bool started = services.ShellStart->Start(start);
    DebugOut().Write("TKeywordX.ShellExecute:").WriteInt(GetTickCount() - began).WriteLn();
    if (started) {
      // The wait happens only when the shell returned a handle and the item's Wait flag is set.
      if (start.hProcess && options.ReadBool("Wait", false)) {
        // The windows stay alive while the program runs; a handle that cannot
        // be waited on ends the wait at once.
        while (WaitForSingleObject(start.hProcess, 0) == WAIT_TIMEOUT && !app::Terminated()) {
          // Polls every 50 ms and keeps the application's windows responsive until the process
          // ends or the application terminates.
          Sleep(50);
          services.Pump->ProcessMessages();
        }
      }
      return;
    }
    TFileUtils& fu = FileUtilsInstance();
    // A start that fails on a path that does not exist reports the missing file, or the keyword
    // cycle when one was noted.
    if (!fu.Exists(command)) {
      ReportStartFailure(command, MissingReason());
      return;
    }
    const TRunOptions opts = TRunOptions::Read(options);
    switch (opts.FileOpenMode) {
      case 0:
        // Mode 0: an .exe is reported as a bad executable. Any other file opens the "open with"
        // dialog, and if that fails the missing association is reported.
        if (sjis::EndsWithIgnoreCase(command, ".exe")) ReportStartFailure(command, kReasonBadExe);
        else if (!StartAgain(*services.ShellStart, start, "RUNDLL32.exe", "Shell32.dll,OpenAs_RunDLL " + command,
                             SW_SHOWDEFAULT))
          ReportStartFailure(command, kReasonNoAssociation);
        break;
      case 1: {
        // Mode 1: the opener gets the run's parameters followed by the file in quotes. For
        // example, RunParam "-a" and file C:\x.dat give -a "C:\x.dat".
        std::string opener = ResolveKeyWordPath(Manager->DecodeKeyWordIDs(opts.FileOpenFile), *Manager);
        if (fu.IsFile(opener)) {
          std::string params = options.ReadString("RunParam", "");
          params += (params.empty() ? "\"" : " \"") + command + "\"";
          StartAgain(*services.ShellStart, start, opener, params, start.nShow);
        } else {
          ReportStartFailure(command, std::string(kReasonMissing) + "(" + opts.FileOpenFile + ")");
        }
        break;
      }
      case 2: ReportStartFailure(command, kReasonNoAssociation); break;
      default: break;
    }
  } catch (...) {
    // A failed start has been reported; nothing of it reaches the caller.
  }
}

// RunMode 2 runs nothing. Mode 1 skips the question and runs only the first member in each round.
// Other modes ask first while AskRun is set.
void TKeyWordX::RunGroup(TStringIni& runData) {
  if (!Parser) return;
  const int mode = runData.ReadInteger("RunMode", 0);
  if (mode == 2) return;
  IRunMessageBox& boxes = *Manager->RunServices.MessageBoxes;
  if (mode != 1 && runData.ReadBool("AskRun", true)) {
    int answer = boxes.Show("グループ : " + GetKeyWord() + " を実行します。次回からも確認ダイアログを出しますか?",
                            kGroupCaption, MB_YESNOCANCEL);
    // No still runs the group but turns AskRun off and shows how to turn it back on. Cancel, or
    // any answer but Yes, stops the run.
    if (answer == IDNO) {
      EnsureData().WriteBool("AskRun", false);
      boxes.Show(kGroupAskAgainHint, kGroupCaption, MB_OK);
    } else if (answer != IDYES) {
      return;
    }
  }
  // The group dialog offers 0 to 10 rounds; a count beyond would run the
  // items for hours.
  const int rounds = runData.ReadIntegerIn("RoopCount", 1, 0, 10);
  const bool sameParam = runData.ReadBool("SetSameParam", false);
  if (!ArrayedParam) ArrayedParam = std::make_unique<TStringList>();
  std::string text;
  // Quotes each parameter in place when it has a blank and neither starts nor ends with a quote.
  // Each is added after a blank: ["a b","c"] gives ' "a b" c'.
  for (std::string& p : *ArrayedParam) {
    if (sjis::FindChar(p, ' ') != sjis::npos && !sjis::StartsWithChar(p, '"') && !sjis::EndsWithChar(p, '"'))
      p = "\"" + p + "\"";
    text += " " + p;
  }
  const bool hasParams = !ArrayedParam->Empty();
  const std::string path = GetKeyWord();
  for (int round = 0; round < rounds; ++round) {
    // The members are fetched again in every round.
    TKeyWordList items = Manager->GetKeyWords(path);
    for (size_t i = 0; i < items.size(); ++i) {
      // Parameters go to every member with SetSameParam, and otherwise only to the first.
      const bool give = hasParams && (sameParam || i == 0);
      if (TKeyWordX* item = Parser->ParseByKeyword(items[i].get(), give ? text : std::string(), false)) {
        item->Parser = Parser;
        // The members read the same run options as the group.
        item->RunFile = RunFile;
        // Each member runs through RunCommand, so it takes its own type's path.
        item->RunCommand();
      }
      if (mode == 1) break;
    }
  }
}

bool TKeyWordX::IsExecutableFile(const std::string& path) {
  if (!FileUtilsInstance().IsFile(path)) return false;
  const std::string ext = sjis::ExtractFileExt(path);
  return !ext.empty() && Manager->ExecutableExtensions.IndexOf(ext) >= 0;
}

// Nothing happens without a runner. Parameters ["a","b"] give %1=a, %2=b and %*="a b"; with no
// parameters, %* is empty.
void TKeyWordManager::RunSystemCommand(int commandIndex, const TStringList* params) {
  if (!SystemCommandRunner) return;
  auto request = std::make_unique<TStringIni>();
  request->WriteInteger("CommandIndex", commandIndex);
  std::string all;
  if (params) {
    for (int k = 0; k < params->Count(); ++k) {
      request->WriteString("%" + sjis::IntToStr(k + 1), (*params)[k]);
      if (k) all += ' ';
      all += (*params)[k];
    }
  }
  request->WriteString("%*", all);
  SystemCommandRunner->ExecuteSysCommand(std::move(request));
}

// For a file, folder or wildcard path, Dir is set and the command becomes the expanded path. Web
// addresses and mail targets only get a comment.
std::unique_ptr<TKeyWordX> TKeyWordManager::CreateTemp(const std::string& name, const std::string& text) {
  auto item = std::make_unique<TKeyWordX>(this, name, std::string());
  // Temporary items are never stored, so their values are written as typed.
  TStringIni& data = item->EnsureData();
  data.WriteString("Icon", text);
  data.WriteString("Command", text);
  data.WriteInteger("Type", kTypeTemp);
  item->TypeCache = kTypeTemp;

  TFileUtils& fu = FileUtilsInstance();
  const int kind = fu.GetPathKind(text, true);
  if (kind == pkFile || kind == pkDirectory || kind == pkWildFile) {
    // "C:" and "C:\" both give the drive's root with its one backslash.
    if (kind == pkDirectory) data.WriteString("Dir", sjis::IncludeTrailingPathDelimiter(sjis::ExcludeTrailingPathDelimiter(text)));
    else data.WriteString("Dir", CurrentFolder());
    const std::string command = fu.ExpandPath(text);
    DebugOut().WriteFmt("CreateTemp:FomarlFileName:%s >> %s", text.c_str(), command.c_str()).WriteLn();
    data.WriteString("Command", command);
    data.WriteString("Icon", command);
    // The comment shows the expanded path only when it differs from the typed text, ignoring case.
    if (!sjis::EqualsIgnoreCase(text, command)) data.WriteString("Comment", command);
    // A ? or * marks the item as a wildcard temp, with the wildcard icon and comment.
    if (sjis::FindChar(command, '?') != sjis::npos || sjis::FindChar(command, '*') != sjis::npos) {
      data.WriteString("Comment", "ワイルドカード");
      item->WildCardTemp = true;
      data.WriteString("Icon", IconFolder + "\\WildCard.ico");
    }
  } else if (IsWebAddress(text) || sjis::StartsWith(text, "www.")) {
    data.WriteString("Comment", "URLを指定して開く");
  } else if (sjis::StartsWith(text, "mailto:")) {
    data.WriteString("Comment", "あて先を指定してメール");
  }
  return item;
}

/*
 * Builds editor requests as text stores, turns them into command-line parameters or a parameter
 * file, records the launcher in the notify file and starts QVEditor.exe through a replaceable
 * starter. SendRequest runs its steps in a fixed order: resolve Command, add the notify line,
 * build the parameters, then start. So the editor reads the resolved path and finds the launcher's
 * line already written. DefaultEditorStarter hands out one shared shell starter, and callers can
 * pass their own in its place.
 */
#include "launcher/protocol/Editor_Requests.h"

#include <shellapi.h>

#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/keywords/KeyWordX.h"
#include "core/system/ProgramWindows.h"
#include "core/text/Sjis.h"

namespace editor_requests {

namespace {

std::string WithBackslash(std::string folder) {
  // Appends a backslash when the folder is empty, when its last byte is not a backslash, or when
  // that byte is not the backslash sjis::FindLastSlash reports, as when it is the trail byte of a
  // double-byte character. "C:\Q" becomes "C:\Q\" and "" becomes "\".
  if (folder.empty() || folder.back() != '\\' || sjis::FindLastSlash(folder) != folder.size() - 1) folder += '\\';
  return folder;
}

}  // namespace

std::unique_ptr<TStringIni> BuildRequest(const TRequestFields& fields) {
  auto request = std::make_unique<TStringIni>();
  request->WriteString("Action", fields.Action);
  // Keys are written only for fields that hold a value, so an absent Comment leaves no Comment
  // line at all.
  if (fields.KeyWord) request->WriteString(fields.KeyWordLower ? "Keyword" : "KeyWord", *fields.KeyWord);
  if (fields.Command) request->WriteString("Command", *fields.Command);
  if (fields.Comment) request->WriteString("Comment", *fields.Comment);
  if (fields.Type) request->WriteInteger("Type", *fields.Type);
  return request;
}

void ResolveCommand(TStringIni& request, TKeyWordManager& manager) {
  // Without a Command key nothing is written, so no empty Command is added.
  if (!request.ValueExists("Command")) return;
  const std::string command = request.ReadString("Command", "");
  // WriteString of an empty value removes the key.
  request.WriteString("Command", ResolveKeyWordPath(command, manager));
}

std::string RequestText(const TStringIni& request) {
  std::string text;
  // Example: lines "Action=Open" and "Type=2" give "Action=Open\r\nType=2\r\n"; an empty store
  // gives "".
  for (int i = 0; i < request.Lines.Count(); ++i) text += request.Lines[i] + "\r\n";
  return text;
}

std::string NotifyFilePath(const std::string& mainFolder) { return WithBackslash(mainFolder) + "Files\\notify.txt"; }

void AddNotifyLine(const std::string& mainFolder) {
  const std::string path = NotifyFilePath(mainFolder);
  std::string text;
  // Rewriting a file we could not read would lose the other programs' lines.
  if (fileio::FileExists(path) && !fileio::ReadWholeFile(path, text)) return;
  for (const std::string& line : sjis::SplitLines(text))
    if (sjis::CompareIgnoreCase(line, program_windows::LauncherNotifyLine()) == 0) return;
  // An unterminated last line is ended first so the new line does not join it.
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  text += program_windows::LauncherNotifyLine() + "\r\n";
  fileio::WriteFileReplacing(path, text);  // a failure does not stop the request
}

std::string ParamFilePath(const std::string& userDir) { return WithBackslash(userDir) + "temp\\quorvane\\param.txt"; }

std::string EditorParams(const TStringIni* request, const std::string& userDir) {
  if (!request) return std::string();
  const std::string text = RequestText(*request);
  // A quote inside a line would end its argument early and split the request.
  if (text.size() <= kMaxCommandLineText && text.find('"') == std::string::npos) {
    std::string params;
    // Example: "Action=Open" and "KeyWord=abc" become "\"Action=Open\"\r\n\"KeyWord=abc\"\r\n",
    // one quoted argument per line.
    for (int i = 0; i < request->Lines.Count(); ++i) params += "\"" + request->Lines[i] + "\"\r\n";
    return params;
  }
  const std::string path = ParamFilePath(userDir);
  fileio::ForceDirectories(sjis::ExtractFilePath(path));
  request->SaveToFile(path);
  return "/ParamFile \"" + path + "\"";
}

unsigned long ShellStartError(HINSTANCE result) {
  const INT_PTR code = reinterpret_cast<INT_PTR>(result);
  // ShellExecute reports success with a value above 32.
  if (code > 32) return 0;
  const DWORD error = GetLastError();
  // Prefers the thread's last error, then the returned value itself, and ERROR_FILE_NOT_FOUND when
  // that is 0, so a failure never reads as 0. Example: a return of 2 with no last error gives 2.
  return error ? error : static_cast<unsigned long>(code ? code : ERROR_FILE_NOT_FOUND);
}

unsigned long TShellEditorStarter::Start(const TEditorStart& s) {
  // An empty verb, parameter string or directory goes as a null pointer, which the shell takes as
  // the default verb, no parameters and no working folder.
  return ShellStartError(ShellExecuteA(s.Owner, s.Verb.empty() ? nullptr : s.Verb.c_str(), s.File.c_str(),
                s.Params.empty() ? nullptr : s.Params.c_str(), s.Directory.empty() ? nullptr : s.Directory.c_str(),
                s.Show));
}

IEditorStarter& DefaultEditorStarter() {
  // One function-local instance, made on first use and shared by all callers.
  static TShellEditorStarter starter;
  return starter;
}

std::string EditorFile(const std::string& filesDir) { return WithBackslash(filesDir) + "QVEditor.exe"; }

unsigned long SendRequest(HWND owner, std::unique_ptr<TStringIni> request, TKeyWordManager* manager,
                 const TEditorFolders& folders, IEditorStarter& starter) {
  // Without a manager the Command goes as written.
  if (request && manager) ResolveCommand(*request, *manager);
  AddNotifyLine(folders.MainDir);
  TEditorStart start;
  start.Owner = owner;
  start.Verb = "open";
  start.File = EditorFile(folders.FilesDir);
  // A null request yields empty parameters, which opens the editor without a request.
  start.Params = EditorParams(request.get(), folders.UserDir);
  start.Directory = WithBackslash(folders.FilesDir);
  DebugOut().Write("TZMRTMain.ShowEditor:").WriteLn().Indent();
  DebugOut().Write("Command:").Write(start.File).WriteLn();
  DebugOut().Write("Param  :").Write(start.Params).WriteLn().Outdent();
  // The request is freed when this function returns, after the start.
  return starter.Start(start);
}

unsigned long StartEditorSwitch(HWND owner, const std::string& switches, const std::string& filesDir,
                       IEditorStarter& starter) {
  TEditorStart start;
  start.Owner = owner;
  start.Verb = "open";
  start.File = EditorFile(filesDir);
  // No Directory is set, so the shell gets no working folder.
  start.Params = switches;
  return starter.Start(start);
}

}  // namespace editor_requests

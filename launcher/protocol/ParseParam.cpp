/*
 * Turns one list of switch lines into calls on an IParamParserHost and sends any result back.
 * Parse copies the lines into a per-call TCall. Its Keys view answers name and name=value lookups,
 * and its Lines view keeps positions for switches that read the following line. Setparam applies
 * the position switches, then the first match in a fixed chain of actions; ParseOptions then
 * settles the parse and activate flags and acts on them. ReturnResult delivers a non-empty result
 * last, and the flags and pendingText_ are parser fields reset at the start of each call.
 */
#include "launcher/protocol/ParseParam.h"

#include <stdexcept>

#include "core/system/AppFlags.h"
#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/text/Sjis.h"

namespace {

// The line after the line at index, or "" when there is none.
std::string LineAfter(const TStringList& lines, int index, int distance) {
  // A missing switch (index -1) gives "" instead of reading a line near the top.
  if (index < 0) return std::string();
  const int i = index + distance;
  return i < lines.Count() ? lines[i] : std::string();
}

// The line equal to name, else the first beginning with name and "=".
int IndexOfSwitch(const TStringList& lines, std::string_view name) {
  // An exact line match wins over a name=value line, even one earlier in the list.
  int i = lines.IndexOf(name);
  if (i >= 0) return i;
  const std::string prefix = std::string(name) + "=";
  for (int j = 0; j < lines.Count(); ++j)
    if (sjis::StartsWithIgnoreCase(lines[j], prefix)) return j;
  return -1;
}

int IndexOfKey(const TStringList& keys, std::string_view name) {
  // Only name= lines count, so a bare "/X" has no value.
  const std::string prefix = std::string(name) + "=";
  for (int j = 0; j < keys.Count(); ++j)
    if (sjis::StartsWithIgnoreCase(keys[j], prefix)) return j;
  return -1;
}

}  // namespace

// ---- One call's view ---------------------------------------------------

bool TParamParser::TCall::Has(std::string_view name) const { return Keys.IndexOf(name) >= 0; }

// True even for an empty value: "/X=" counts.
bool TParamParser::TCall::HasValue(std::string_view name) const { return IndexOfKey(Keys, name) >= 0; }

// The value is the rest of the line as sent: nothing in it is unescaped, so a
// path like C:\temp\new stays what it was.
std::string TParamParser::TCall::Value(std::string_view name) const {
  const int i = IndexOfKey(Keys, name);
  // Example: "/X=40" with name "/X" gives "40"; only the first matching line is read.
  return i < 0 ? std::string() : Keys[i].substr(name.size() + 1);
}

int TParamParser::TCall::Integer(std::string_view name, int def) const {
  // Example: "/X= 12 " gives 12; "/X=abc" and a missing /X give def.
  return HasValue(name) ? sjis::StrToIntDef(sjis::Trim(Value(name)), def) : def;
}

void TParamParser::TCall::DeleteKey(std::string_view name) {
  const int i = IndexOfKey(Keys, name);
  // Only Keys loses the line; Lines keeps it, so GetNextParam still sees the same positions.
  if (i >= 0) Keys.Delete(i);
}

// ---- The parser ----------------------------------------------------------

TParamParser::TParamParser(IParamParserHost* owner) : owner_(owner) {
  // Afterwards owner_ is never null, so no method checks it.
  if (!owner_) throw std::invalid_argument("TParamParser.Create:オーナーが空です");
}

std::string TParamParser::JoinSwitches(const TStringList& lines) {
  std::string text;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string& line = lines[i];
    if (i > 0) text += ' ';
    // Example: "/X=1" and "C:\My Files" join as /X=1 "C:\My Files"; a line say "hi" becomes "say
    // ""hi""" with its inner quotes doubled.
    if (sjis::FindChar(line, ' ') != std::string::npos || sjis::FindChar(line, '"') != std::string::npos)
      text += '"' + sjis::ReplaceAll(line, "\"", "\"\"") + '"';
    else
      text += line;
  }
  return text;
}

bool TParamParser::AsksForResult(const TStringList& lines) {
  // Exact line matches only; "/getUserDir=x" does not ask.
  return lines.IndexOf("/getUserDir") >= 0 || lines.IndexOf("/getCurrentDir") >= 0;
}

void TParamParser::Parse(const TStringList* lines, uintptr_t sender) {
  // A null list carries no switches, so the window is only brought forward and no result is sent.
  if (!lines) {
    owner_->ActivateWindow();
    return;
  }
  // Everything of this call lives here, so a switch that parses again (system
  // command 11) neither replaces nor frees what this call still reads.
  TCall call;
  call.Keys = *lines;
  call.Lines = *lines;
  // Reset before the switches run so a flag left by an earlier call does not leak in.
  parse_ = false;
  // Set before Setparam so host calls made while parsing already see this call's text.
  pendingText_ = JoinSwitches(call.Lines);
  const std::string result = Setparam(call);
  ReturnResult(call, result, sender);
}

void TParamParser::ParsePosition(const TCall& call) {
  activate_ = false;
  // Percent mode applies to /X and /Y but not to /CaretPos, which always moves in plain
  // coordinates.
  const bool percent = call.Has("/ActivePos");
  if (call.HasValue("/X")) {
    // X and Y move separately, passing -1 for the coordinate left alone; a value that does not
    // parse also becomes -1.
    owner_->MoveTo(call.Integer("/X", -1), -1, percent);
    activate_ = true;
  }
  if (call.HasValue("/Y")) {
    owner_->MoveTo(-1, call.Integer("/Y", -1), percent);
    activate_ = true;
  }
  // Checked after /X and /Y so the caret position has the last word.
  if (call.Has("/CaretPos")) {
    int x = -1, y = -1;
    owner_->CaretPoint(x, y);
    owner_->MoveTo(x, y, false);
    activate_ = true;
  }
}

std::string TParamParser::Setparam(TCall& call) {
  std::string result;
  parse_ = false;
  ParsePosition(call);
  DebugOut().Write("TZMRTMain.Setparam:").WriteLn().Indent().WriteStrings(&call.Lines).Outdent();

  // Only the first matching switch of this chain acts, so /ReLoad with /hide reloads without
  // hiding here; ParseOptions still applies /hide.
  if (call.Has("/ReLoad")) {
    // "/OldItem=" and "/NewItem=" come with it from the editor and are not used.
    if (!owner_->IsStarting()) owner_->ReLoad(false);
  } else if (call.Has("/hide")) {
    owner_->ShowOrHide(false);
  } else if (call.Has("/getUserDir")) {
    result = owner_->UserDir();
  } else if (call.Has("/getCurrentDir")) {
    result = owner_->CurrentDir();
  } else if (call.Has("/New")) {
    owner_->ReLoad(true);
    owner_->ShowOrHide(true);
    owner_->ResetIcon();
  } else if (call.HasValue("/RunCommand")) {
    const std::string name = call.Value("/RunCommand");
    owner_->RunCommand(name);
    // Later key lookups of this call no longer see /RunCommand.
    call.DeleteKey("/RunCommand");
  } else if (call.HasValue("/RunSysCommand")) {
    // The index defaults to -1 when the value does not parse; the line after the switch is passed
    // as text.
    owner_->RunSysCommand(call.Integer("/RunSysCommand", -1), GetNextParam(call, "/RunSysCommand"));
  } else if (call.Has("/Paste")) {
    owner_->ActivateWindow();
    owner_->PasteText(GetNextParam(call, "/Paste"), false);
    // The window was activated just above, so ParseOptions need not do it again. parse_ makes it
    // call ParseInput unless /noParse or a selection switch clears it.
    activate_ = false;
    parse_ = true;
  } else if (call.Has("/SetConfig")) {
    const int i = IndexOfSwitch(call.Lines, "/SetConfig");
    // The two lines after /SetConfig are passed in order; missing ones come as "".
    owner_->SetConfig(LineAfter(call.Lines, i, 1), LineAfter(call.Lines, i, 2));
  } else if (call.Lines.Count() > 0 && !call.Lines[0].empty() && owner_->PathExists(call.Lines[0])) {
    std::string text;
    for (int i = 0; i < call.Lines.Count(); ++i) {
      if (i > 0) text += "\r\n";
      text += call.Lines[i];
    }
    // Example: lines "C:\a.txt" and "C:\b.txt" are dropped as "C:\a.txt\r\nC:\b.txt".
    owner_->DropFiles(text);
  }

  // Options are skipped once the application is ending, so nothing activates a closing window.
  if (!app::Terminated()) ParseOptions(call);
  return result;
}

void TParamParser::ParseOptions(const TCall& call) {
  if (call.HasValue("/SelStart")) {
    owner_->SetSelStart(call.Integer("/SelStart", 0));
    // A selection means the text is already placed, so input is not parsed, even after /Paste.
    parse_ = false;
  }
  if (call.HasValue("/SelLength")) {
    owner_->SetSelLength(call.Integer("/SelLength", 0));
    parse_ = false;
    activate_ = true;
  }
  if (call.HasValue("/DefaultKeyword")) owner_->SetMode(call.Value("/DefaultKeyword"));
  // /Activate is checked after /noActivate, so with both the window is activated.
  if (call.Has("/noActivate")) activate_ = false;
  if (call.Has("/Activate")) {
    activate_ = true;
    DebugOut().Write("ParseParam./Activete").WriteLn();
  }
  if (call.Has("/hide")) {
    // No method here clears sawHide_, so it stays set for later calls.
    sawHide_ = true;
    owner_->ShowOrHide(false);
  }
  if (call.Has("/Parse")) parse_ = true;
  // /noParse comes after /Parse and wins when both are given.
  if (call.Has("/noParse")) parse_ = false;
  if (activate_) owner_->ActivateWindow();
  if (parse_) owner_->ParseInput();
}

std::string TParamParser::GetNextParam(const TCall& call, std::string_view name) {
  // Example: lines "/Paste" and "hello" give "hello"; with /Paste as the last line, "".
  return LineAfter(call.Lines, IndexOfSwitch(call.Lines, name), 1);
}

void TParamParser::ReturnResult(const TCall& call, const std::string& result, uintptr_t sender) {
  // An empty result uses no channel, so actions without a result never write a file or touch the
  // clipboard.
  if (result.empty()) return;
  // A sending window comes first, then a result file, then the clipboard; only one of them gets
  // the result.
  if (sender != 0) {
    owner_->SendResult(sender, result);
  } else if (call.HasValue("/ResultFile") && !call.Value("/ResultFile").empty()) {
    const std::string path = call.Value("/ResultFile");
    const std::string folder = sjis::ExtractFilePath(path);
    if (!folder.empty()) {
      fileio::ForceDirectories(folder);
      // A folder that still cannot be made leaves the result unwritten; a bare file name skips
      // folder creation.
      if (!fileio::DirectoryExists(folder)) return;
    }
    fileio::WriteFileReplacing(path, result);
  } else if (call.Has("/OutToClip")) {
    owner_->PutOnClipboard(result);
  }
}

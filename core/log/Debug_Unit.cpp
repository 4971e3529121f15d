/*
 * Runs the process's diagnostic log. TDebug keeps its style, sink, indent level, open line and
 * text, or a TStringFormater, under one mutex; Start sets that state up and Finish tears it down.
 * Every write first reads the atomic on_ flag, so an off log costs one load. Text goes from Write
 * and its typed forms into WriteLocked. There it either goes to the launcher's formatter, whose
 * callback echoes and appends it, or is indented by EditorFormat, kept in text_, echoed and saved
 * as the whole file. InitDebugLog starts the logs once from the parameters, and FinishDebugLog
 * saves and stops them.
 */
#include "core/log/Debug_Unit.h"

#include <exception>

#include <algorithm>
#include <cstdio>

#include "core/log/DebugLine.h"
#include "core/files/FileIO.h"
#include "core/files/ProgramPath.h"
#include "core/text/Sjis.h"
#include "core/text/StringList.h"

namespace {

// The separator line WriteHeader writes under the header block.
constexpr const char* kDashes = "-------------------------------------------";

class TConsoleFileSink : public TDebugSink {
 public:
  // Opening the console here means each sink InitDebugLog makes calls OpenConsole; in the editor
  // style that is two sinks on one file.
  explicit TConsoleFileSink(std::string fileName) : file_(std::move(fileName)) { debugsys::OpenConsole(); }
  void Echo(std::string_view text) override { debugsys::ConsoleWrite(text); }
  // Replaces the whole file with text, which is how the editor style keeps the file equal to
  // everything written so far.
  void SaveFile(std::string_view text) override { fileio::WriteFileReplacing(file_, std::string(text)); }
  void AppendFile(std::string_view text) override { fileio::AppendToFile(file_, std::string(text)); }
  void RemoveFile() override { fileio::DeleteFileAt(file_); }

 private:
  std::string file_;
};

// What saving a list of lines writes: each line followed by CR LF. The logs
// keep their text whole, which is one entry.
std::string AsSavedList(const std::string& text) { return text.empty() ? std::string() : text + "\r\n"; }

}  // namespace

// Hands ownership of the sink to the caller, which passes it on to TDebug::Start or
// DebugLine().Start.
std::unique_ptr<TDebugSink> NewConsoleFileSink(std::string fileName) {
  return std::make_unique<TConsoleFileSink>(std::move(fileName));
}

TDebugHeader CollectDebugHeader(std::string_view title) {
  TDebugHeader h;
  h.start = LocalNow();
  h.programFile = ProgramFileName();
  // An empty title falls back to the program file's name with its extension cut, so a program file
  // "app.exe" gives the title "app".
  h.title = title.empty() ? sjis::ChangeFileExt(sjis::ExtractFileName(h.programFile), "") : std::string(title);
  h.version = GetFileVersionText(h.programFile);
  h.timeStamp = GetFileTimeText(h.programFile);
  h.os = GetOSVersionText();
  return h;
}

void TDebug::Start(TDebugStyle style, std::unique_ptr<TDebugSink> sink) {
  // The whole reset happens under the lock, so a writer blocked on mu_ never sees half of an old
  // state and half of a new one.
  std::lock_guard<std::mutex> lock(mu_);
  style_ = style;
  sink_ = std::move(sink);
  level_ = 0;
  indentWidth_ = 2;
  openLine_.clear();
  text_.clear();
  formater_.reset();
  if (style == TDebugStyle::Launcher) {
    formater_ = std::make_unique<TStringFormater>();
    formater_->LineNumbers = true;
    // The formatter's output reaches the sink piece by piece: each piece is echoed and then
    // appended, so the file grows without being rewritten.
    formater_->OnOutput = [this](const std::string& out) {
      if (!sink_) return;
      sink_->Echo(out);
      sink_->AppendFile(out);
    };
  }
  // Set last with release order, so a thread that sees Enabled() true also sees the sink and
  // formatter set above.
  on_.store(true, std::memory_order_release);
}

void TDebug::WriteHeader(const TDebugHeader& h) {
  if (!Enabled()) return;
  std::lock_guard<std::mutex> lock(mu_);
  // Runs under mu_, so it calls WriteLocked directly; going through Write would lock the same
  // mutex again.
  auto line = [this](const std::string& s) { WriteLocked(s); WriteLocked("\r\n"); };
  auto level = [this](int delta) {
    if (formater_) {
      delta > 0 ? formater_->Indent() : formater_->Unindent();
    } else {
      // The editor level never goes below 0, matching Outdent.
      level_ = std::max(0, level_ + delta);
    }
  };
  line("Starting Debug(@" + FormatLogDateTime(h.start) + ")...");
  level(+1);
  line("Title     : " + h.title);
  line("ExeName   : " + sjis::ExtractFileName(h.programFile));
  line("Dir       : " + sjis::ExtractFilePath(h.programFile));
  line("Version   : " + h.version);
  line("TimeStamp : " + h.timeStamp);
  line("OS        : " + h.os);
  // Only the launcher's header has the DebugVer. line.
  if (style_ == TDebugStyle::Launcher) line("DebugVer. : 1.20.0");
  level(-1);
  line(kDashes);
}

void TDebug::Finish() {
  std::lock_guard<std::mutex> lock(mu_);
  // A second Finish, or one before Start, returns here without touching the file.
  if (!on_.load(std::memory_order_relaxed)) return;
  try {
    // A failing save is dropped so that Finish still turns the log off and releases the sink.
    if (sink_) sink_->SaveFile(AsSavedList(TextLocked()));
  } catch (...) {
  }
  // on_ goes false before the sink and formatter are destroyed. A writer that passed Enabled() but
  // waited for the lock rechecks on_ and skips them.
  on_.store(false, std::memory_order_release);
  formater_.reset();
  sink_.reset();
}

std::string TDebug::EditorFormat(std::string_view text) {
  const std::vector<std::string> lines = sjis::SplitLines(text);
  // The indent is level_ * indentWidth_ + 1 spaces when the level is positive, else none: level 1
  // with width 2 gives 3 spaces.
  const std::string indent(static_cast<size_t>(level_ > 0 ? level_ * indentWidth_ + 1 : 0), ' ');
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Indents only when no line is open. If SplitLines gives "a" and "b" at level 1 from the start
    // of a line, the result is "   a\r\n   b" and "b" stays open for the next write.
    if (openLine_.empty()) out += indent;
    out += line;
    // A break follows every piece but the last; an empty last piece also gets one, which closes
    // the line.
    if (line.empty() || i + 1 < lines.size()) out += "\r\n";
    // The last piece becomes the open line, so an empty piece marks the start of a fresh line.
    openLine_ = line;
  }
  return out;
}

void TDebug::WriteLocked(std::string_view text) {
  try {
    if (formater_) {
      formater_->Write(text);
      return;
    }
    // Editor style: the formatted text is echoed, and the file is saved whole from text_ after
    // every write.
    std::string out = EditorFormat(text);
    text_ += out;
    if (sink_) {
      sink_->Echo(out);
      sink_->SaveFile(AsSavedList(text_));
    }
  } catch (...) {
    // Logging never disturbs the program, not even when memory runs out.
  }
}

std::string TDebug::TextLocked() const { return formater_ ? formater_->GetText() : text_; }

std::string TDebug::Text() const {
  std::lock_guard<std::mutex> lock(mu_);
  return TextLocked();
}

TDebug& TDebug::Write(std::string_view text) {
  if (!Enabled()) return *this;
  std::lock_guard<std::mutex> lock(mu_);
  // Rechecks on_ under the lock, because Finish may have run between the unlocked check and taking
  // mu_.
  if (on_.load(std::memory_order_relaxed)) WriteLocked(text);
  return *this;
}

// The pairing of WriteLn with the editor's open-line tracking depends on how SplitLines splits a
// lone CR LF.
TDebug& TDebug::WriteLn() { return Write("\r\n"); }
TDebug& TDebug::WriteInt(long long value) { return Write(std::to_string(value)); }

TDebug& TDebug::WriteDateTime() {
  if (!Enabled()) return *this;
  // The Enabled check comes first so the clock is not read and formatted for a log that is off.
  return Write(FormatLogDateTime(LocalNow()));
}

TDebug& TDebug::Indent() {
  if (!Enabled()) return *this;
  std::lock_guard<std::mutex> lock(mu_);
  if (formater_) formater_->Indent();
  else ++level_;
  return *this;
}

TDebug& TDebug::Outdent() {
  if (!Enabled()) return *this;
  std::lock_guard<std::mutex> lock(mu_);
  if (formater_) formater_->Unindent();
  else if (level_ > 0) --level_;
  return *this;
}

TDebug& TDebug::WriteFloat(double value) {
  if (!Enabled()) return *this;
  return Write(FloatText(value));
}

TDebug& TDebug::WriteKeyWord(const TLoggable* object) {
  if (!Enabled()) return *this;
  // A null object is written as "nil".
  return Write(object ? object->ToString() : std::string("nil"));
}

TDebug& TDebug::WriteFmt(const char* format, ...) {
  if (!Enabled()) return *this;
  va_list args;
  va_start(args, format);
  // The arguments are formatted before the lock is taken; Write takes it afterwards.
  std::string text = FormatV(format, args);
  va_end(args);
  return Write(text);
}

TDebug& TDebug::WriteStrings(const TStringList* list) {
  if (!Enabled()) return *this;
  // The lock is held across the loop, so no other thread's text lands between the items.
  std::lock_guard<std::mutex> lock(mu_);
  if (!on_.load(std::memory_order_relaxed)) return *this;
  if (!list) {
    WriteLocked("NIL");
  } else {
    for (const std::string& s : *list) WriteLocked(s);
  }
  return *this;
}

TDebug& TDebug::SaveToFile(const std::string& fileName) {
  if (!Enabled()) return *this;
  // Text() takes and releases the lock, and the file is written outside it; text written in
  // between is not in the copy.
  std::string text = Text();
  fileio::WriteFileReplacing(fileName, AsSavedList(text));
  return *this;
}

TDebug& DebugOut() {
  // A function-local static, built on the first call; C++ makes that first construction
  // thread-safe.
  static TDebug log;
  return log;
}

void LogSwallowed(std::string_view where) noexcept {
  try {
    std::string what = "unknown exception";
    try {
      // Rethrowing the current exception is how its what() text is read. Outside a catch block
      // current_exception is empty and the text stays "unknown exception".
      if (std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    // The outer try covers the string building here, which can throw when memory runs out.
    DebugOut().Write(std::string(where) + ":swallowed:" + what).WriteLn();
  } catch (...) {
    // The log itself failed: there is nowhere left to say so.
  }
}

bool HasDebugSwitch(const TStringList& params) {
  for (const std::string& p : params)
    if (sjis::EqualsIgnoreCase(p, "/Debug")) return true;
  return false;
}

void InitDebugLog(TDebugStyle style, const TStringList& params, std::string_view title) {
  // A second call, or one without the switch, changes nothing.
  if (!HasDebugSwitch(params) || DebugOut().Enabled()) return;
  const TDebugHeader header = CollectDebugHeader(title);
  const std::string file = debugsys::LogFileName();
  if (style == TDebugStyle::Editor) {
    // In the editor style DebugLine starts first and gets its own sink on the same file, so both
    // logs write the header.
    DebugLine().Start(NewConsoleFileSink(file));
    DebugLine().WriteHeader(header);
  }
  auto sink = NewConsoleFileSink(file);
  // The launcher deletes an old file before starting, because its sink only appends; the editor's
  // saves replace the file anyway.
  if (style == TDebugStyle::Launcher) sink->RemoveFile();
  DebugOut().Start(style, std::move(sink));
  DebugOut().WriteHeader(header);
}

void FinishDebugLog() {
  // DebugOut saves before DebugLine, so DebugLine's text is what the file holds last.
  DebugOut().Finish();
  DebugLine().Finish();
}

std::string FormatOSVersionText(TOSPlatform platform, unsigned major, unsigned minor, unsigned build) {
  std::string name;
  const char* tag = "[9x]";
  if (platform == TOSPlatform::Win9x) {
    // Major and minor pick the name; for example Win9x with 4.10 is "Windows 98", and any other 9x
    // pair is "Windows Me later".
    if (major == 4 && minor == 0) name = "Windows 95";
    else if (major == 4 && minor == 10) name = "Windows 98";
    else if (major == 4 && minor == 90) name = "Windows Me";
    else name = "Windows Me later";
  } else if (platform == TOSPlatform::NT) {
    tag = "[NT]";
    if (major >= 6) name = "Windows Longhorn or Later";
    else if (major == 5) name = minor == 0 ? "Windows 2000" : "Windows XP";
    else name = "Windows NT" + std::to_string(major) + "." + std::to_string(minor);
  } else {
    name = "Unkown OS";
  }
  return name + " (" + std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + tag + ")";
}

std::string FormatFileVersionText(unsigned ms, unsigned ls) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%u.%u.%u.%u", ms >> 16, ms & 0xFFFFu, ls >> 16, ls & 0xFFFFu);
  return buf;
}

std::string FormatFileTimeText(const TDateTimeParts& t) {
  char buf[64];
  // Zero-padded fields: a four-digit year, then two digits for each other field; snprintf keeps
  // the text within buf.
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

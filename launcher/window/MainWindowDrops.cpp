// What a drop onto the main window becomes: a new keyword for the editor, an
// item of the group shown, or the parameter of the keyword shown, run at once.
#include "launcher/window/MainWindow.h"

#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/settings/ZMRTData.h"
#include "core/text/Sjis.h"
#include "core/text/StringIni.h"
#include "core/text/StringList.h"
#include "core/text/WebAddress.h"
#include "launcher/dragdrop/Drop_Target.h"
#include "launcher/window/TypedText.h"

namespace {

// Cuts at the first CR or LF, so a multi-line drop is judged by its first line; text with no line
// break comes back whole.
std::string FirstLine(const std::string& text) {
  const size_t end = text.find_first_of("\r\n");
  return end == std::string::npos ? text : text.substr(0, end);
}

// Counts lines as the string list splits them; TargetDrop uses this so only a single-line drop
// takes the typed text as its keyword.
int LineCount(const std::string& text) {
  TStringList lines;
  lines.SetText(text);
  return lines.Count();
}

}  // namespace

void TZMRTMain::TargetDrop(TCustomDropTarget*, const std::string& text) {
  if (!Edit1 || !KeyWordManager) return;
  std::string head = FirstLine(text);
  auto r = std::make_unique<TStringIni>();
  r->WriteString("Action", "New");
  // When the first line is neither an existing file or folder nor a web address, the whole text
  // becomes both command and comment, with no keyword.
  if (!(fileio::FileExists(head) || fileio::DirectoryExists(head)) && !IsWebAddress(head)) {
    r->WriteString("Command", text);
    r->WriteString("Comment", text);
    ShowEditor(std::move(r));
    return;
  }
  r->WriteString("Command", text);
  // The trailing delimiter goes before the bare name is taken below for a group keyword.
  head = sjis::ExcludeTrailingPathDelimiter(head);
  const std::string input = Edit1->Text();
  // A non-empty typed valid path with no current item names the new item, losing its last
  // character when it ends in a slash.
  if (KeyWordManager->IsValidPath(input) && !CurrentItem() && !input.empty() && LineCount(text) <= 1) {
    r->WriteString("KeyWord", EndsWithSlash(input) ? WithoutLastChar(input) : input);
    ShowEditor(std::move(r));
    return;
  }
  // Inside a shown group the new item is filed under it: the group keyword, "/" and the dropped
  // name with invalid characters replaced.
  if (CurrentItem() && CurrentItem()->GetType() == kTypeGroup) {
    r->WriteString("KeyWord", CurrentItem()->GetKeyWord() + "/" +
                                  TKeyWordManager::ReplaceInvalidChars(BareFileName(head)));
    ShowEditor(std::move(r));
    return;
  }
  if (CurrentItem() && CurrentItem()->GetType() == kTypeCommand) {
    // Run the shown keyword with the dropped item as its parameter.
    std::unique_ptr<TKeyWordX> item = Edit1->Parser().Parse(input + " " + DroppedAsParameters(text));
    // A failed parse runs nothing, yet the item, the text and, if set, the window are still
    // cleared or hidden below.
    if (item) {
      item->Parser = Edit1.get();
      item->RunFile = UserDir + "\\RunCommand.ini";
      try {
        item->RunCommand();
      } catch (...) {
        LogSwallowed("TZMRTMain.TargetDrop");
      }
    }
    ClearCurrentItem();
    Edit1->SetText("");
    if (Data->HideWhenRun) ShowHideActionExecute();
    return;
  }
  // An existing path or web address with no keyword to take opens the editor with only the
  // command.
  ShowEditor(std::move(r));
}

void TZMRTMain::TargetDropURL(const std::string& address, const std::string& title) {
  if (!Edit1 || !KeyWordManager) return;
  const std::string input = Edit1->Text();
  // A typed valid path with no current item names the bookmark and the title becomes its comment;
  // otherwise the address goes through TargetDrop as plain text.
  if (KeyWordManager->IsValidPath(input) && !CurrentItem()) {
    auto r = std::make_unique<TStringIni>();
    r->WriteString("Action", "New");
    r->WriteString("Command", address);
    r->WriteString("Comment", title);
    r->WriteString("KeyWord", input);
    ShowEditor(std::move(r));
    return;
  }
  TargetDrop(nullptr, address);
}

void TZMRTMain::IconImageTargetDrop(const std::string& program, const std::string& caption) {
  if (!Edit1 || !KeyWordManager) return;
  char self[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, self, sizeof self);
  // Dropping nothing, or this program's own file, only refreshes the status.
  if (program.empty() || sjis::EqualsIgnoreCase(program, self)) {
    UpdateStatus();
    return;
  }
  auto r = std::make_unique<TStringIni>();
  r->WriteString("Action", "New");
  r->WriteString("Command", program);
  const std::string named = sjis::ExcludeTrailingPathDelimiter(program);
  const std::string file = TKeyWordManager::ReplaceInvalidChars(BareFileName(named));
  const std::string input = Edit1->Text();
  if (!input.empty() && KeyWordManager->IsValidPath(input) && !CurrentItem()) {
    r->WriteString("KeyWord", input);
  } else if (CurrentItem() && CurrentItem()->GetType() == kTypeGroup) {
    r->WriteString("KeyWord", CurrentItem()->GetKeyWord() + "/" + file);
  } else if (!CurrentItem() || CurrentItem()->GetType() != kTypeCommand) {
    // Here the bare name is used without replacing invalid characters, unlike the group case.
    r->WriteString("KeyWord", BareFileName(named));
  } else {
    r->WriteString("KeyWord", CurrentItem()->GetKeyWord());
    // Overwrites the earlier "New", so the editor gets the shown command's keyword with the
    // dropped program as command.
    r->WriteString("Action", "Edit");
  }
  r->WriteString("Comment", caption);
  ShowEditor(std::move(r));
}

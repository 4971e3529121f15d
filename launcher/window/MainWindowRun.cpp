// The main window's execution road: Enter on the typed text or the current
// item, runs by name and by hotkey, the mode keyword, system commands, and the
// save of the keyword store after a run.
#include "launcher/window/MainWindow.h"

#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/files/File_Paths.h"
#include "core/keywords/KeyWordSave.h"
#include "core/settings/ZMRTData.h"
#include "core/system/ScopeGuard.h"
#include "core/text/Sjis.h"
#include "core/text/StringIni.h"
#include "core/text/StringUtils.h"
#include "core/text/WebAddress.h"
#include "launcher/window/StatusChoice.h"
#include "launcher/window/TypedText.h"
#include "ui/base/Application.h"
#include "ui/dialogs/MessageBox.h"

// Forwards to services_.ShellOpen with the window as owner. The result is dropped here, while the
// editor starter keeps it.
void TZMRTMain::ShellOpen(const std::string& verb, const std::string& file, const std::string& params,
                          const std::string& dir, int show) {
  services_.ShellOpen(Handle(), verb, file, params, dir, show);
}

// An item the window owns, as set by SetCurrentItem from ExecuteByKeyword, takes precedence over
// what the input box has parsed.
TKeyWordX* TZMRTMain::CurrentItem() const {
  if (ownedItem_) return ownedItem_.get();
  return Edit1 ? Edit1->CurrentKeyword() : nullptr;
}

// Passing null releases the owned item and also drops the box's keyword, which leaves no current
// item.
void TZMRTMain::SetCurrentItem(std::unique_ptr<TKeyWordX> item) {
  ownedItem_ = std::move(item);
  if (!ownedItem_ && Edit1) Edit1->DropCurrentKeyword();
}

void TZMRTMain::ClearCurrentItem() {
  ownedItem_.reset();
  if (Edit1) Edit1->DropCurrentKeyword();
}

// Ownership moves to the caller, so CurrentItem no longer returns the owned item afterwards. With
// no owned item, the parser's current item is taken instead.
std::unique_ptr<TKeyWordX> TZMRTMain::TakeCurrentItem() {
  if (ownedItem_) return std::move(ownedItem_);
  return Edit1 ? Edit1->Parser().TakeCurrent() : nullptr;
}

// Queued actions run in order until the queue is empty, a run starts or the window closes. Each
// one runs with the chain it was queued with, and the chain is restored even on a throw. The front
// is removed first, so actions queued meanwhile are handled by the same loop.
void TZMRTMain::RunDeferred() {
  while (!deferred_.empty() && !Running && !Closing) {
    TDeferred next = std::move(deferred_.front());
    deferred_.erase(deferred_.begin());
    auto restore = core::ScopeExit([this, chain = runChain_] { runChain_ = chain; });
    runChain_ = std::move(next.Chain);
    next.Action();
  }
}

// Queues only while a run is in progress; a false return tells the caller to act at once. The
// current chain is stored so the action later sees the same chain.
bool TZMRTMain::DeferWhileRunning(std::function<void()> action) {
  if (!Running) return false;
  deferred_.push_back(TDeferred{std::move(action), runChain_});
  return true;
}

void TZMRTMain::ExecuteActionExecute() { Execute(true, false); }

// throughAction is true only from the Execute action, and forced runs even without a matched item,
// as the *ForceExe hotkey does. A second Enter is refused during a run. A mode keyword then takes
// over, a current item runs, and otherwise the text picks a group change, a new keyword or a beep.
void TZMRTMain::Execute(bool throughAction, bool forced) {
  ShownStamp = -1;
  DebugOut().Write("UZMRT.Execute:Start").WriteLn().Indent();
  auto end = [] { DebugOut().Outdent().Write("UZMRT.Execute:END").WriteLn(); };
  if (!Edit1 || !KeyWordManager || Running) {
    end();
    return;
  }
  if (throughAction && !ModeKeyWord.empty()) {
    // The mode is copied because the run can clear ModeKeyWord, since ShowEditor calls
    // SetMode(""), while the name is still in use by reference.
    const std::string mode = ModeKeyWord;
    ExecuteByKeyword(mode);
    SetMode("");
    end();
    return;
  }
  // What the box shows is what runs: a text changed without a refresh (the
  // window hidden, a switch) is parsed here, and so is one whose keyword
  // another program changed since.
  if (!ownedItem_) {
    // When Refresh reports a change, the box's keyword is dropped so FollowLine parses the line
    // against the new store.
    if (KeyWordManager->Refresh()) Edit1->DropCurrentKeyword();
    Edit1->FollowLine();
  }
  if (CurrentItem() || forced || Data->AlwaysForce) {
    RunCurrentItem();
    end();
    // RunDeferred comes after the run, once Running is false again, so actions queued during the
    // run go now.
    RunDeferred();
    return;
  }

  SetStateColor(kColorRunning);
  const std::string text = Edit1->Text();
  auto request = std::make_unique<TStringIni>();
  // For example, the text "tools/" with a keyword "tools" gives a ChangeToGroup request for
  // "tools". An empty text passes all three branches and sends an empty request, which just opens
  // the editor.
  if (EndsWithSlash(text) && KeyWordManager->Exists(WithoutLastChar(text))) {
    request->WriteString("Action", "ChangeToGroup");
    request->WriteString("Keyword", WithoutLastChar(text));
  } else if (KeyWordManager->IsValidPath(text) && Data->RegistByEnter) {
    request->WriteString("Action", "New");
    request->WriteString("KeyWord", text);
    request->WriteInteger("Type", kTypeAskKind);
  } else if (!text.empty()) {
    services_.Beep();
    // A valid but unregistered path shows kColorUnregistered; any other text shows the warning
    // colour.
    SetStateColor(KeyWordManager->IsValidPath(text) ? kColorUnregistered : kColorWarning);
    end();
    return;
  }
  ShowEditor(std::move(request));
  SetStateColor(kColorOfMode);
  end();
}

void TZMRTMain::RunCurrentItem() {
  SetStateColor(kColorRunning);
  int type = 0;
  std::string before, saveFailure;
  {
    // Whatever escapes below, the next Enter is not refused and the box's
    // switches are the settings' again.
    Running = true;
    // Running is set for the whole run, so Execute refuses a second Enter and DeferWhileRunning
    // queues. Both guards undo their change on every way out of the block.
    auto stopRunning = core::ScopeExit([this] { Running = false; });
    auto restoreSwitches = core::ScopeExit([this] {
      Edit1->UseList = Data->UseList;
      Edit1->AutoComplete = Data->UseAutoComplete;
    });
    try {
      // Completion comes first so the item taken next matches the completed text. A failure is
      // logged and the run goes on.
      Edit1->DoComplete();
    } catch (...) {
      LogSwallowed("UZMRT.Execute:DoComplete");
    }
    if (Parser) Parser->ClearParams();
    // The run owns its item: typing or a switch handled while it waits cannot
    // free it under the run.
    std::unique_ptr<TKeyWordX> running = TakeCurrentItem();
    // An empty string marks a run with no item in the chain; the entry is popped when the block
    // ends.
    runChain_.push_back(running ? running->GetKeyWord() : std::string());
    auto leaveChain = core::ScopeExit([this] { runChain_.pop_back(); });
    if (running) {
      try {
        const std::string line = Edit1->GetLineText();
        // For this run, the box is the item's parser, and RunCommand.ini in the user folder is its
        // run file.
        running->Parser = Edit1.get();
        running->RunFile = UserDir + "\\RunCommand.ini";
        type = running->GetType();
        if (Data->UpPriority) {
          if (Data->UpPriorityByRate) Edit1->UpPriorityByPer(Data->UpPriorityCount);
          else Edit1->UpPriority(Data->UpPriorityCount);
        }
        Edit1->HidePopup();
        // Pending messages are handled so the hidden popup is gone before the command starts.
        // Input handled here cannot free the item, because the run owns it.
        if (app_) app_->ProcessMessages();
        // The text is kept from before the run. If the run leaves it unchanged the box is emptied
        // below; otherwise the new text is taken as a keyword change.
        before = Edit1->Text();
        {
          Edit1->UseList = false;
          Edit1->AutoComplete = false;
          auto restore = core::ScopeExit([this] {
            Edit1->UseList = Data->UseList;
            Edit1->AutoComplete = Data->UseAutoComplete;
          });
          // List and autocomplete stay off while the command runs, so text it puts into the box
          // opens no list. The inner guard restores them right after.
          running->RunCommand();
        }
        Edit1->HidePopup();
        if (Data->UseHistory) Edit1->AddHistoryLine(line);
        // When the folder is busy, this returns empty and the timer saves later. A real failure is
        // told only at the end, after the box is reset.
        saveFailure = SaveKeywordsNowOrLater();
      } catch (...) {
        // A failing run still hides and resets the box below.
        LogSwallowed("UZMRT.Execute:RunCommand");
      }
    } else {
      std::string text = Edit1->Text();
      // A leading '!' is removed, so "!notepad" runs "notepad" through the shell.
      if (sjis::StartsWithChar(text, '!')) text.erase(0, 1);
      ShellRun(text);
      SetStateColor(kColorOfMode);
    }
    ClearCurrentItem();
    running.reset();
    // The window hides only if no parameter text is pending, HideWhenRun is set and the window is
    // visible. A system-type item also needs HideWhenSysRun.
    if (Parser && Parser->PendingText().empty() && Data->HideWhenRun && !Hidden &&
        (Data->HideWhenSysRun || type != kTypeSystem))
      ShowHideActionExecute();
  }
  {
    Edit1->UseList = false;
    Edit1->AutoComplete = false;
    auto restoreSwitches = core::ScopeExit([this] {
      Edit1->UseList = Data->UseList;
      Edit1->AutoComplete = Data->UseAutoComplete;
    });
    Edit1->SetKeywordManager(KeyWordManager.get());
    const std::string now = Edit1->Text();
    // An empty box, or one the run changed, is parsed again; an unchanged text is cleared, so a
    // plain run leaves the box empty.
    if (now.empty() || now != before) Edit1->KeywordChange();
    else Edit1->SetText("");
    UpdateStatus();
  }
  if (Parser && Parser->ParseFlag()) ParseInput();
  if (!saveFailure.empty()) TellFailure(saveFailure);
}

bool TZMRTMain::HoldMissedLately() const {
  // True for kHoldMissedForMs after a save made without the folder lock. Unsigned tick subtraction
  // keeps the test right when the tick count wraps.
  return holdMissedAt_ && GetTickCount() - *holdMissedAt_ < kHoldMissedForMs;
}

std::string TZMRTMain::SaveKeywords(TKeyWordSave& hold, bool* busy) {
  if (busy) *busy = false;
  if (!KeyWordManager) return std::string();
  // Stamps when a save ran without the lock; HoldMissedLately reads the stamp.
  if (!hold.Held()) holdMissedAt_ = GetTickCount();
  // A change not saved stays in the store: the next save writes it.
  const std::string failure = hold.SaveKeywords(*KeyWordManager, busy);
  // A failure leaves keywordsUnsaved_ set, which is what makes SaveKeywordsAtClose try again.
  keywordsUnsaved_ = !failure.empty();
  return failure;
}

std::string TZMRTMain::SaveKeywordsNowOrLater() {
  if (!KeyWordManager) return std::string();
  // Under the data folder's lock: a shared-data switch copying it is done
  // first, and then the save goes to the new folder.
  TKeyWordSave hold(UserDir, 0);
  // The hold is taken before FollowDataFolder, so the folder cannot change between following it
  // and saving.
  FollowDataFolder();
  bool busy = false;
  const std::string failure = SaveKeywords(hold, &busy);
  if (!busy) {
    // A successful save stops a pending retry, because it already wrote what the timer was waiting
    // to write.
    if (failure.empty() && keywordsAgainTimer_) keywordsAgainTimer_->SetEnabled(false);
    return failure;
  }
  // Another program holds the folder: the keys are answered meanwhile, and
  // the timer saves once the hold is gone.
  if (!keywordsAgainTimer_) {
    keywordsAgainTimer_ = std::make_unique<ui::TTimer>(kKeywordsAgainMs);
    keywordsAgainTimer_->OnTimer = [this] { SaveKeywordsAgain(); };
  }
  // The wait start is set only when the timer starts. Repeated busy saves therefore do not push
  // back the time after which SaveKeywordsAgain tells the failure.
  if (!keywordsAgainTimer_->Enabled()) {
    keywordsWaitSince_ = GetTickCount();
    keywordsWaitTold_ = false;
    keywordsAgainTimer_->SetEnabled(true);
  }
  // An empty result means the run tells nothing now; the timer tells later if it has to.
  return std::string();
}

void TZMRTMain::SaveKeywordsAgain() {
  // A run in progress saves when it ends; a box of this timer's is up.
  if (Running || keywordsTelling_ || !KeyWordManager) return;
  TKeyWordSave hold(UserDir, 0);
  FollowDataFolder();
  // Without the lock a try only tells, once, and no sooner than a save that
  // waited for the hold would have told it.
  const bool late = GetTickCount() - keywordsWaitSince_ >= fileio::kFolderLockTimeoutMs;
  // Without the lock, tries stay silent until fileio::kFolderLockTimeoutMs has passed since the
  // first busy save. After that one try is made, and its failure is told once.
  if (!hold.Held() && (!late || keywordsWaitTold_)) return;
  bool busy = false;
  const std::string failure = SaveKeywords(hold, &busy);
  // Any other failure is told and left to the next save, as a run's is.
  if (failure.empty() || !busy) keywordsAgainTimer_->SetEnabled(false);
  // A busy failure that was already told stays silent on later tries, until a try gets the hold.
  if (failure.empty() || (busy && keywordsWaitTold_)) return;
  // keywordsTelling_ blocks this handler while its box is up, because the timer keeps firing
  // inside the box's message loop.
  keywordsWaitTold_ = keywordsTelling_ = true;
  auto told = core::ScopeExit([this] { keywordsTelling_ = false; });
  TellFailure(failure);
}

void TZMRTMain::SaveKeywordsAtClose() {
  // The retry timer stops first so it cannot save during or after this save. Nothing is written
  // when the last save succeeded.
  if (keywordsAgainTimer_) keywordsAgainTimer_->SetEnabled(false);
  if (!KeyWordManager || !keywordsUnsaved_) return;
  std::string failure;
  {
    TKeyWordSave hold(UserDir);
    FollowDataFolder();
    // The hold ends with this block, before any failure box is shown.
    failure = SaveKeywords(hold);
  }
  if (!failure.empty()) TellFailure(failure + "\r\n保存できなかった変更は、終了で失われます。");
}

void TZMRTMain::TellFailure(const std::string& text, const char* caption) {
  // A program that sent the request waits for no box.
  if (InSendMessage()) ReplyMessage(TRUE);
  // The box's owner is the application window when there is one, and this window otherwise.
  ui::ShowMessageBox(app_ ? app_->Handle() : Handle(), text, caption, MB_OK);
}

void TZMRTMain::ExecuteByKeyword(const std::string& name) {
  if (!KeyWordManager || !Edit1) return;
  // The store is refreshed first, so a keyword that another program added is found. An unknown
  // name shows a box and runs nothing.
  KeyWordManager->Refresh();
  std::unique_ptr<TKeyWordX> found = KeyWordManager->FindKeyWord(KeyWordManager->DecodeKeyWordIDs(name));
  if (!found) {
    ui::ShowMessageBox(app_ ? app_->Handle() : Handle(), "該当するキーワードがありません  " + name, kLauncherTitle, MB_OK);
    return;
  }
  // The found item is parsed into the box with the completed text, and then the window owns it.
  // Execute therefore runs it, even though the box never selected it.
  Edit1->ParseByKeyword(found.get(), Edit1->CompletedText(), false);
  SetCurrentItem(std::move(found));
  DebugOut().Write("UZMRT.ExecuteByKeyword").WriteLn().Indent();
  {
    // A run by name raises nothing; the setting is back even when the run throws.
    const bool up = Data->UpPriority;
    Data->UpPriority = false;
    auto restore = core::ScopeExit([this, up] { Data->UpPriority = up; });
    Execute(false, false);
  }
  DebugOut().Outdent().Write("UZMRT.ExecuteByKeyword:END").WriteLn();
}

void TZMRTMain::HotKeyCommand(const std::string& name) {
  if (!Edit1) return;
  // Names with '*' pick built-in edits or a forced run and are compared without case. Any other
  // name runs as a keyword.
  if (sjis::EqualsIgnoreCase(name, "*DeleteRightToken")) Edit1->DeleteWordRight();
  else if (sjis::EqualsIgnoreCase(name, "*DeleteLeftToken")) Edit1->DeleteWordLeft();
  else if (sjis::EqualsIgnoreCase(name, "*ForceExe")) Execute(false, true);
  else ExecuteByKeyword(name);
}

void TZMRTMain::SetMode(const std::string& name) {
  // Only a name whose keyword exists enters mode; any other name, empty included, returns to
  // normal. UpdateStatus runs only when a mode is actually left.
  if (!name.empty() && KeyWordManager && KeyWordManager->Exists(KeyWordManager->DecodeKeyWordIDs(name))) {
    ModeKeyWord = name;
    ModeColor = kColorUnregistered;
    SetStateColor(kColorUnregistered);
    TitleText = "Mode:" + name;
    UpdateStatus();
    return;
  }
  ModeColor = kColorNormal;
  SetStateColor(kColorNormal);
  TitleText = kLauncherTitle;
  if (!ModeKeyWord.empty()) {
    ModeKeyWord.clear();
    UpdateStatus();
  }
}

bool TZMRTMain::IsRegistrableTarget(const std::string& value) {
  if (!KeyWordManager) return false;
  const std::string path = ResolveKeyWordPath(value, *KeyWordManager);
  if (path.empty()) return false;
  // True when the resolved path is an existing file or folder, a web address or a mailto: address.
  // A value that does not resolve gives false.
  return fileio::FileExists(path) || fileio::DirectoryExists(path) || IsWebAddress(path) ||
         sjis::StartsWithIgnoreCase(path, "mailto:");
}

void TZMRTMain::ExecuteSysCommand(std::unique_ptr<TStringIni> request) {
  if (!request) return;
  // A missing CommandIndex reads -1, and an index that matches no case does nothing.
  const int index = request->ReadInteger("CommandIndex", -1);
  const std::string p1 = request->ReadString("%1", ""), p2 = request->ReadString("%2", "");
  DebugOut().Write("TZMRTMain.ExecuteSysCommand ").WriteInt(index).WriteLn();
  auto editor = [this](std::initializer_list<std::pair<const char*, std::string>> keys) {
    auto r = std::make_unique<TStringIni>();
    for (const auto& [key, value] : keys) r->WriteString(key, value);
    ShowEditor(std::move(r));
  };
  switch (index) {
    case kSysQuit:
      // Closing frees what the caller may still be using: post it.
      PostMessageA(Handle(), WM_CLOSE, 0, 0);
      break;
    case kSysEdit: editor({{"Action", "Edit"}, {"KeyWord", p1}}); break;
    case kSysSettings: SettingActionExecute(); break;
    case kSysNewItem: {
      auto r = std::make_unique<TStringIni>();
      r->WriteString("Action", "New");
      r->WriteInteger("Type", kTypeAskKind);
      // ValueExists lets an explicitly empty %1 count as given. A registrable target becomes a
      // command, anything else the keyword. For example, %1 "memo" and an existing file in %2 give
      // KeyWord "memo", a command Type and that file as Command.
      if (!p1.empty() || request->ValueExists("%1")) {
        if (IsRegistrableTarget(p1)) {
          r->WriteInteger("Type", kTypeCommand);
          r->WriteString("Command", p1);
        } else {
          r->WriteString("KeyWord", p1);
        }
      }
      if (!p2.empty() || request->ValueExists("%2")) {
        if (IsRegistrableTarget(p2)) {
          r->WriteInteger("Type", kTypeCommand);
          r->WriteString("Command", p2);
        } else if (!r->ValueExists("KeyWord")) {
          r->WriteString("KeyWord", p2);
        }
      }
      ShowEditor(std::move(r));
      break;
    }
    case kSysDelete: {
      auto r = std::make_unique<TStringIni>();
      r->WriteString("Action", "Delete");
      if (Edit1 && !Edit1->Text().empty()) r->WriteString("Keyword", p1);
      ShowEditor(std::move(r));
      break;
    }
    case kSysVersion: VersionActionExecute(); break;
    case kSysWorkFolder: {
      std::string folder = p1;
      // A file path is cut to its folder, and a trailing delimiter is added before the current
      // directory changes.
      if (fileio::FileExists(folder)) folder = sjis::ExtractFilePath(folder);
      folder = sjis::IncludeTrailingPathDelimiter(folder);
      SetCurrentDirectoryA(folder.c_str());
      break;
    }
    case kSysRegisterActive: editor({{"Action", "RegistActive"}, {"KeyWord", p1}}); break;
    case kSysManager: editor({{"Action", "Select"}, {"KeyWord", p1}}); break;
    case kSysMainFolder: ShellOpen("", FilePathsInstance().MainDir, "", "", SW_SHOWNORMAL); break;
    case kSysUserFolder: ShellOpen("", UserDir, "", "", SW_SHOWNORMAL); break;
    case kSysSendParams: {
      // %* is split on spaces, with double-quoted parts kept together, and then parsed as
      // parameters from index 0.
      const TStringList lines = SplitStringQuoted(request->ReadString("%*", ""), " ", '"');
      if (Parser) Parser->Parse(&lines, 0);
      break;
    }
    default: break;
  }
}

void TZMRTMain::ShellRun(const std::string& text) { ShellOpen("", text, "", "", SW_SHOWDEFAULT); }

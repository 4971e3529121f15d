/*
 * Moves keywords up in their folder's order, lets a keyword defend its place, and takes a
 * completion back when Backspace follows it at once. RaisePriority raises the folder items first
 * and then steps the item up one index at a time through StepUp. With blocking on, StepUp asks
 * IsNotBlocked whether the item above holds its place by its PriorityHP and its remembered typed
 * texts. Complemented records the completion's tick, index and path and arms a key source. The
 * first key then reaches KeyEvent from the journal hook procedure or from BoxKeyDown, and a plain
 * Backspace in time runs DoBackSpaceCancel.
 */
#include "launcher/input/Priority_Manager.h"

#include <cstdint>
#include <cstdlib>
#include <exception>

#include "core/log/Debug_Unit.h"
#include "core/keywords/KeyWordX.h"
#include "core/text/Sjis.h"

namespace {

// Item data keys: the points a keyword defends its place with, and the comma list of texts it was
// completed from.
constexpr char kHPKey[] = "PriorityHP";
constexpr char kWordKey[] = "ComplementedWord";

// The manager whose journal hook is installed.
TPriorityManager* g_hooked = nullptr;
// The one installed hook handle, which the hook procedure passes to CallNextHookEx.
HHOOK g_hook = nullptr;

// A key state has its high bit set while the key is down.
bool Down(SHORT state) { return (state & 0x8000) != 0; }

// Only key-downs reach the manager, including WM_SYSKEYDOWN (keys with Alt). The virtual-key code
// comes from the low byte of paramL and the time from the event. The modifiers are read from the
// asynchronous key state at the moment the hook runs.
LRESULT CALLBACK PriorityHookProc(int code, WPARAM wParam, LPARAM lParam) {
  const auto* ev = reinterpret_cast<const EVENTMSG*>(lParam);
  if (code != HC_ACTION || !ev || (ev->message != WM_KEYDOWN && ev->message != WM_SYSKEYDOWN))
    return CallNextHookEx(g_hook, code, wParam, lParam);
  const bool modifier = Down(GetAsyncKeyState(VK_SHIFT)) || Down(GetAsyncKeyState(VK_LWIN)) ||
                        Down(GetAsyncKeyState(VK_CONTROL)) || Down(GetAsyncKeyState(VK_MENU));
  const WORD key = LOBYTE(ev->paramL);
  const DWORD time = ev->time;
  // The chain is called before the manager acts, because KeyEvent may stop the hook and clear
  // g_hook.
  LRESULT r = CallNextHookEx(g_hook, code, wParam, lParam);
  // No message box from here: a modal loop inside a system-wide input hook
  // would hold up the desktop's input. The failure is logged and the key passes.
  try {
    if (g_hooked) g_hooked->KeyEvent(key, modifier, time);
  } catch (...) {
    try {
      DebugOut().Write("Priority_Manager.PriorityHookProc:exception").WriteLn();
    } catch (...) {
    }
  }
  return r;
}

void LogFailure(const char* where, const std::exception& e) {
  DebugOut().Write(where).Write(":").Write(e.what()).WriteLn();
}

}  // namespace

// ---------------------------------------------------------------------------
// TJournalKeySource

TJournalKeySource::~TJournalKeySource() { Stop(); }

bool TJournalKeySource::Start(TPriorityManager& target) {
  Stop();
  if (g_hook) {  // another manager's hook: one per process
    UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
  }
  // Thread id 0 with WH_JOURNALRECORD records input for the whole desktop; the procedure lives in
  // this module.
  hook_ = SetWindowsHookExA(WH_JOURNALRECORD, PriorityHookProc, GetModuleHandleA(nullptr), 0);
  if (!hook_) return false;
  g_hook = hook_;
  g_hooked = &target;
  return true;
}

void TJournalKeySource::Stop() {
  if (!hook_) return;
  // The system may have removed the hook already (Ctrl+Esc); unhooking again only fails.
  UnhookWindowsHookEx(hook_);
  // The globals are cleared only while they still belong to this source, so stopping a replaced
  // source leaves the newer hook running.
  if (g_hook == hook_) {
    g_hook = nullptr;
    g_hooked = nullptr;
  }
  hook_ = nullptr;
}

// ---------------------------------------------------------------------------
// TPriorityManager

TPriorityManager::TPriorityManager(TKeyWordManager* keywords)
    : TickCount([] { return GetTickCount(); }), keywords_(keywords) {
  // Romaji matching is off for the comparisons in IsNotBlocked.
  match_.UseRomaji = false;
}

TPriorityManager::~TPriorityManager() { StopHook(); }

void TPriorityManager::SetKeySource(IPriorityKeySource* source) {
  // Any running hook of the old source is stopped before the switch.
  StopHook();
  source_ = source ? source : &journal_;
}

bool TPriorityManager::HookStarted() const { return source_->Started(); }

// The folder item is raised first and recursively, so each ancestor folder whose own folder allows
// it moves by the same n. The item then steps up one place at a time. The loop ends early once
// StepUp leaves the index unchanged, at row 0 or when blocked. Any exception is logged and gives
// -1.
int TPriorityManager::RaisePriority(TKeyWordX* item, int n) {
  if (!item || !keywords_) return -1;
  try {
    int result = item->GetIndex();
    if (!item->Folder.empty())
      if (std::unique_ptr<TKeyWordX> folder = keywords_->FindKeyWord(item->Folder)) RaisePriority(folder.get(), n);
    // A negative index, or a folder without UpPriority, returns the index without a move.
    if (result < 0 || !CanUpPriority(item)) return result;
    long long steps = n;
    // Example: with n 10 and 45 names in the folder, steps is 10*45/100 = 4. The product is taken
    // in long long so it cannot overflow int.
    if (!ByCount) steps = steps * keywords_->GetNames(item->Folder).Count() / 100;  // truncates toward zero
    for (long long k = 0; k < steps; ++k) {
      int a = StepUp(item);
      if (a == result) break;
      result = a;
    }
    return result;
  } catch (const std::exception& e) {
    LogFailure("Priority_Manager.RaisePriority", e);
    return -1;
  }
}

// Root keywords (empty Folder) may always move. Any other keyword moves only when its folder item
// is found, has data and has UpPriority true.
bool TPriorityManager::CanUpPriority(TKeyWordX* item) {
  if (!item) return false;
  if (item->Folder.empty()) return true;
  std::unique_ptr<TKeyWordX> folder = keywords_->FindKeyWord(item->Folder);
  return folder && folder->Data() && folder->Data()->ReadBool("UpPriority", false);
}

// Returns the index afterwards. An unchanged index means no move, which ends RaisePriority's loop.
int TPriorityManager::StepUp(TKeyWordX* item) {
  if (EnablePriorityBlock) {
    std::unique_ptr<TKeyWordX> above = keywords_->GetPrevKeyWord(item);
    if (above && !IsNotBlocked(item, above.get())) return item->GetIndex();
  }
  int index = item->GetIndex();
  if (index > 0) item->SetIndex(index - 1);
  return item->GetIndex();
}

// The upper keyword blocks only while it has remembered texts and PriorityHP above 0, and each
// block costs it one point. Example: HP 2 blocks two raises and the third passes.
bool TPriorityManager::IsNotBlocked(TKeyWordX* item, TKeyWordX* above) {
  if (!item || !above || !above->Data()) return true;
  TStringList words;
  words.SetCommaText(above->Data()->ReadString(kWordKey, ""));
  const int hp = above->Data()->ReadInteger(kHPKey, 0);
  if (words.Empty() || hp <= 0) return true;
  const std::string lower = item->GetKeyWord(), upper = above->GetKeyWord();
  for (const std::string& w : words) {
    // The lower keyword passes only by matching every remembered text better
    // than the upper one; not matching a text that the upper one does not
    // match either is no better.
    if (match_.Match(lower, w, 0) >= match_.Match(upper, w, 0)) {
      // Only the first text that blocks costs a point, since the check returns at once.
      DecreaseHP(above, 1);
      return false;
    }
  }
  return true;
}

int TPriorityManager::DecreaseHP(TKeyWordX* item, int n) {
  if (!item || !item->Data()) return 0;
  // The subtraction is done in long long and clamped to 0..INT32_MAX. Example: HP 1 less 2 stores
  // 0. Returns the stored value, or 0 without data.
  const long long hp = static_cast<long long>(item->Data()->ReadInteger(kHPKey, 0)) - n;
  const int value = hp < 0 ? 0 : hp > INT32_MAX ? INT32_MAX : static_cast<int>(hp);
  item->Data()->WriteInteger(kHPKey, value);
  return value;
}

void TPriorityManager::AddComplementedWord(TKeyWordX* item, const std::string& typed) {
  if (typed.empty() || !item || !item->Data()) return;
  TStringList words;
  words.SetCommaText(item->Data()->ReadString(kWordKey, ""));
  words.Add(typed);
  while (words.Count() > ComplementedWordMemory && words.Count() > 1) words.Delete(0);
  bool allSame = true;
  for (const std::string& w : words)
    if (!sjis::EqualsIgnoreCase(w, words[words.Count() - 1])) allSame = false;
  // When every kept text equals the newest one, ignoring case with Shift-JIS awareness, the list
  // shrinks to that single text.
  if (allSame) {
    std::string last = words[words.Count() - 1];
    words.Clear();
    words.Add(last);
  }
  item->Data()->WriteString(kWordKey, words.GetCommaText());
}

// An empty typed text arms nothing and is not remembered, but with blocking it still adds a point
// up to MaxHP.
int TPriorityManager::Complemented(TKeyWordX* item, const std::string& typed) {
  if (!item || !item->Data()) return 0;
  try {
    TStringIni& data = *item->Data();
    int hp = data.ReadInteger(kHPKey, 0);
    // Typing the whole keyword is no completion: nothing is armed or counted.
    if (typed == item->GetKeyWord()) return hp;  // the whole keyword typed out
    if (!typed.empty() && EnableBackSpaceCancel) {
      completedTick_ = TickCount();
      // The index is taken now, so the cancel puts the item one row below where the completion
      // found it.
      completedIndex_ = item->GetIndex();
      completedPath_ = item->GetKeyWord();
      StartHook();
    }
    if (EnablePriorityBlock) {
      AddComplementedWord(item, typed);
      if (hp < MaxHP) data.WriteInteger(kHPKey, ++hp);
    }
    return hp;
  } catch (const std::exception& e) {
    LogFailure("Priority_Manager.Complemented", e);
    return 0;
  }
}

void TPriorityManager::StartHook() {
  // Stopping first lets a new completion restart the window. armed_ is set even if the source
  // fails, so BoxKeyDown still delivers the key.
  StopHook();
  armed_ = true;
  // Without the hook the input box's key-downs (BoxKeyDown) serve.
  source_->Start(*this);
}

void TPriorityManager::StopHook() {
  armed_ = false;
  source_->Stop();
}

void TPriorityManager::KeyEvent(WORD key, bool modifierDown, DWORD time) {
  // Both paths end in StopHook, which disarms. Whichever source calls second therefore returns
  // here.
  if (!armed_) return;
  lastKeyTime_ = time;
  if (key == VK_BACK && !modifierDown) DoBackSpaceCancel();
  else StopHook();
}

void TPriorityManager::BoxKeyDown(WORD key) {
  if (!armed_) return;
  // GetKeyState gives the modifiers as of the message being handled on this thread.
  const bool modifier = Down(GetKeyState(VK_SHIFT)) || Down(GetKeyState(VK_LWIN)) || Down(GetKeyState(VK_CONTROL)) ||
                        Down(GetKeyState(VK_MENU));
  KeyEvent(key, modifier, TickCount());
}

void TPriorityManager::DoBackSpaceCancel() {
  StopHook();
  // Tick counts wrap after 49.7 days: the difference is taken modulo 2^32.
  const long long d = std::llabs(static_cast<long long>(static_cast<int32_t>(lastKeyTime_ - completedTick_)));
  // A difference equal to BackSpaceWindow is already too late.
  if (d >= BackSpaceWindow) {
    DebugOut().WriteFmt("Priority_Manager.DoBackSpaceCancel:TimeOver!![%d]", static_cast<int>(d)).WriteLn();
    return;
  }
  if (!keywords_) return;
  try {
    // The keyword is looked up again by its path. It goes one row below its index at completion,
    // loses two points, and the store is saved.
    std::unique_ptr<TKeyWordX> item = keywords_->FindKeyWord(completedPath_);
    if (!item) return;
    DebugOut().Write("Priority_Manager.DoBackSpaceCancel!").WriteLn();
    item->SetIndex(completedIndex_ + 1);
    DecreaseHP(item.get(), 2);
    keywords_->Save();
  } catch (const std::exception& e) {
    LogFailure("Priority_Manager.DoBackSpaceCancel", e);
  }
}

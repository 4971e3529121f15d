#include "editor/requests/KindDialogs.h"

#include "core/keywords/KeyWordX.h"
#include "core/log/Debug_Unit.h"
#include "editor/commands/GroupCommandDialog.h"
#include "editor/commands/NormalCommandDialog.h"
#include "editor/commands/SysCommandDialog.h"
#include "editor/requests/RequestBoxes.h"
#include "editor/shared/EditorState.h"

const char* KeywordTypeName(int type) {
  switch (type) {
    case kTypeCommand: return "通常コマンド";
    case 1: return "拡張コマンド";
    case kTypeSystem: return "システムコマンド";
    case kTypeGroup: return "グループ";
    default: return "";
  }
}

namespace {

template <class Dialog>
TKeyWordX* RunKindDialog(ui::TForm* owner, TKeyWordX& item, TKeyWordManager& manager, bool isNew, bool& deleted) {
  Dialog dialog(owner);
  TKeyWordX* result = dialog.Execute(item, EditorState().HotKeyLines, manager, isNew, item.Name);
  deleted = dialog.Deleted();
  return result;
}

}  // namespace

bool EditItemDialog(ui::TAction* topMost, std::unique_ptr<TKeyWordX>& item, bool isNew, TKeyWordManager& manager,
                    ui::TForm* owner, bool* deleted) {
  if (deleted) *deleted = false;
  TEditorState& state = EditorState();
  if (state.Busy) {
    ShowWarning(topMost, "他のキーワードを編集中です");
    return false;
  }
  if (!item) return false;
  TBusyScope busy(state);
  TOutsideTopMost outside(topMost);
  TKeyWordX* result = nullptr;
  bool gone = false;
  try {
    switch (item->GetType()) {
      case kTypeCommand: result = RunKindDialog<TNormalCommandDlg>(owner, *item, manager, isNew, gone); break;
      case kTypeSystem: result = RunKindDialog<TEditSysCommand>(owner, *item, manager, isNew, gone); break;
      case kTypeGroup: result = RunKindDialog<TEditGroupCommand>(owner, *item, manager, isNew, gone); break;
      default: break;
    }
  } catch (...) {
    // A fault inside a dialog counts as a cancel; the caller undoes its part.
    LogSwallowed("URZEditorMain.EditItemDialog");
    result = nullptr;
  }
  if (deleted) *deleted = gone;
  return result != nullptr;
}

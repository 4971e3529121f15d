#include "editor/requests/DeleteItem.h"

#include "core/keywords/KeyWordX.h"
#include "core/text/Sjis.h"
#include "editor/requests/KindDialogs.h"
#include "editor/requests/RequestBoxes.h"
#include "editor/shared/EditorState.h"

namespace {

// A label padded with blanks to 16 bytes.
std::string Label(const std::string& label) {
  std::string l = label;
  if (l.size() < 16) l.append(16 - l.size(), ' ');
  return l;
}

}  // namespace

std::string DeleteConfirmText(const std::string& name, const std::string& groupPath, int type,
                              const std::string& comment, const std::string& command) {
  std::string text = "以下のキーワードを削除してもよいですか?\r\n\r\n";
  text += Label("キーワード") + name + "\r\n";
  if (!groupPath.empty()) text += Label("グループ") + groupPath + "\r\n";
  text += Label("種類") + KeywordTypeName(type) + "\r\n";
  text += Label("コメント") + comment + "\r\n";
  if (type == kTypeCommand) text += Label("リンク先") + command;
  return text;
}

void DropStaleHotKeyLines(TStringList& lines, TKeyWordManager& manager) {
  for (int i = lines.Count() - 1; i >= 0; --i) {
    const std::string& line = lines[i];
    const std::string name = line.substr(0, line.find('\t'));
    if (sjis::StartsWithChar(name, '*')) continue;
    if (!manager.Exists(manager.DecodeKeyWordIDs(name))) lines.Delete(i);
  }
}

bool NamesKeyword(const std::string& path) { return !path.empty() && !sjis::EndsWithChar(path, '/'); }

bool DeleteItemConfirm(ui::TAction* topMost, TKeyWordManager& manager, const std::string& path) {
  TEditorState& state = EditorState();
  if (state.Busy) {
    ShowWarning(topMost, "他のキーワードを編集中です");
    return false;
  }
  TBusyScope busy(state);
  // The store's lookup takes "g/" for the group g: a nameless path must not.
  std::unique_ptr<TKeyWordX> item = NamesKeyword(path) ? manager.FindKeyWord(path) : nullptr;
  if (!item) {
    ShowWarning(topMost, "指定されたキーワードは存在しません\r\n    " + path);
    return false;
  }
  const int type = item->GetType();
  const std::string text =
      DeleteConfirmText(item->Name, item->Folder, type, item->GetComment(), type == kTypeCommand ? item->GetCommand() : "");
  MessageBeep(MB_ICONQUESTION);
  if (AskOutsideTopMost(topMost, text, MB_YESNO | MB_ICONQUESTION) != IDYES) return false;
  item->Delete();
  DropStaleHotKeyLines(state.HotKeyLines, manager);
  return true;
}

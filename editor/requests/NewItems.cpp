#include "editor/requests/NewItems.h"

#include "core/files/FileIO.h"
#include "core/files/ShellLink.h"
#include "core/keywords/KeyWordX.h"
#include "core/log/Debug_Unit.h"
#include "core/system/OSUtils.h"
#include "core/text/Sjis.h"
#include "editor/commands/KindDialog.h"
#include "editor/requests/RequestBoxes.h"
#include "editor/shared/EditorState.h"
#include "ui/dialogs/MessageBox.h"

std::string TooLongNameWarning(const std::string& path) {
  return "名前が長すぎます(ファイル名の長さの上限を超えます)  " + path;
}

std::string FittingName(TKeyWordManager& manager, const std::string& groupPath, std::string name) {
  while (!name.empty() && !manager.NameFits(std::string(), groupPath, name))
    name.resize(sjis::PrevPos(name, name.size()));
  return name;
}

namespace {

const char* DefaultsFileOf(int type) {
  switch (type) {
    case kTypeCommand: return "Normal.ini";
    case kTypeSystem: return "System.ini";
    case kTypeGroup: return "Group.ini";
    default: return nullptr;
  }
}

bool PathExists(const std::string& path) { return fileio::FileExists(path) || fileio::DirectoryExists(path); }

}  // namespace

std::string ItemNameFromCommand(const std::string& command) {
  const std::string last = sjis::ExtractFileName(sjis::ExcludeTrailingPathDelimiter(command));
  const std::string ext = sjis::ExtractFileExt(last);
  std::string name = TKeyWordManager::ReplaceInvalidChars(last.substr(0, last.size() - ext.size()));
  if (name.empty() && !command.empty()) {
    // One whole character: the first byte alone may be half of one.
    name = TKeyWordManager::ReplaceInvalidChars(command.substr(0, sjis::CharLen(command, 0)));
  }
  return name;
}

namespace {

void ApplyDefaultsFile(TKeyWordX& item, int type) {
  const char* file = DefaultsFileOf(type);
  if (!file) return;
  const std::string folder = EditorState().UserFile("Dialog_Default_info");
  fileio::ForceDirectories(folder);
  std::string text;
  if (!fileio::ReadWholeFile(folder + "\\" + file, text)) return;
  TStringList lines;
  lines.SetText(text);
  TStringIni* data = item.Data();
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string name = lines.Name(i);
    if (name.empty() || name == "IsDir") continue;
    const std::string value = lines.ValueFromIndex(i);
    if (sjis::EqualsIgnoreCase(name, "Keyword")) {
      if (item.Name.empty()) item.SetName(FittingName(*item.Manager, item.Folder, value));
    } else if (data && data->ReadString(name, "").empty()) {
      data->WriteString(name, value);
    }
  }
}

}  // namespace

bool ReadShortCutInto(TKeyWordX& item) {
  const std::optional<TShellLinkTarget> target = ReadShellLinkTarget(item.GetCommand(), ApplicationWindow());
  if (!target) return false;
  item.SetCommand(target->Target);
  item.SetDir(target->Folder);
  item.SetParam(target->Arguments);
  item.SetIcon(target->Icon);
  item.SetIconIndex(target->IconIndex);
  return true;
}

void ApplyItemDefaults(TKeyWordX& item, bool analyzeShortCut) {
  const int type = item.GetType();
  if (!DefaultsFileOf(type)) return;
  ApplyDefaultsFile(item, type);
  if (type == kTypeCommand && PathExists(item.GetCommand())) {
    if (item.Name.empty())
      item.SetName(FittingName(*item.Manager, item.Folder, ItemNameFromCommand(item.GetCommand())));
    if (analyzeShortCut) ReadShortCutInto(item);
    const std::string command = item.GetCommand();
    if (item.GetDir().empty())
      item.SetDir(fileio::DirectoryExists(command) ? command : sjis::ExtractFilePath(command));
    if (!item.GetDir().empty()) item.SetDir(sjis::IncludeTrailingPathDelimiter(item.GetDir()));
    if (sjis::CharCount(command) > 4 && sjis::EndsWithIgnoreCase(command, ".exe")) {
      const std::string comments = GetVersionInfoString(command, "Comments");
      if (!comments.empty()) item.SetComment(comments);
    }
  }
  const std::string command = item.GetCommand();
  if (item.GetIcon().empty() && (type != kTypeCommand || !command.empty())) {
    if (type == kTypeCommand) item.SetIcon(command);
    else if (type == kTypeSystem) item.SetIcon("%IconDir\\SYSTEMKEYWORD.ico");
    else item.SetIcon("%IconDir\\Group.ico");
  }
}

namespace {

// The folder part of a keyword path ("" in the root) and its last part.
void SplitKeywordPath(const std::string& path, std::string& folder, std::string& name) {
  const size_t slash = sjis::FindLastChar(path, '/');
  folder = slash == sjis::npos ? std::string() : path.substr(0, slash);
  name = slash == sjis::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::unique_ptr<TKeyWordX> CreateItem(ui::TAction* topMost, TKeyWordManager& manager, const std::string& path,
                                      bool analyzeShortCut, int type, const std::string& comment,
                                      const std::string& command) {
  TEditorState& state = EditorState();
  if (state.Busy) {
    ShowWarning(topMost, "他のキーワードを編集中です");
    return nullptr;
  }
  TBusyScope busy(state);

  std::string p = path;
  if (sjis::EndsWithChar(p, '/') && command.empty()) {
    p.pop_back();
    type = kTypeGroup;
  }
  std::string folder;
  std::string name;
  if (manager.IsValidPath(p)) {
    if (manager.Exists(p)) p = path;
    SplitKeywordPath(p, folder, name);
  } else {
    name = TKeyWordManager::ReplaceInvalidChars(path);
  }
  if (!command.empty() && type == kTypeAskKind) type = kTypeCommand;

  std::unique_ptr<TKeyWordX> item;
  std::unique_ptr<TKeyWordX> existing =
      command.empty() && type == kTypeAskKind && !p.empty() ? manager.FindKeyWord(p) : nullptr;
  const bool fits = existing ? existing->GetType() == kTypeGroup ||
                                   manager.NameFits(p, existing->Folder, existing->Name, true)
                             : name.empty() || manager.NameFits(std::string(), folder, name);
  if (!fits) {
    ShowWarning(topMost, TooLongNameWarning(existing ? p : folder.empty() ? name : folder + "/" + name));
    return nullptr;
  }
  if (existing && existing->GetType() == kTypeGroup) {
    item = manager.NewKeyWord(std::string(), existing->GetKeyWord(), kTypeAskKind);
  } else if (existing) {
    type = existing->GetType();
    item = existing->CopyTo(existing->Folder);
  } else {
    item = manager.NewKeyWord(name, folder, type);
  }
  if (!item) {
    ui::ShowMessageBox(ApplicationWindow(), "キーワード作成失敗 (" + name + ")", "quorvane", MB_OK);
    return nullptr;
  }
  if (!command.empty()) item->SetCommand(command);

  if (type == kTypeAskKind) {
    const std::string plugins = state.UserDir + "plugin";
    fileio::ForceDirectories(plugins);
    std::unique_ptr<TStringIni> kind;
    try {
      TSelectCommand dialog(nullptr);
      kind = dialog.Execute(&manager, std::string(), plugins);
    } catch (...) {
      LogSwallowed("URZEditorMain.CreateItem");
      kind.reset();
    }
    if (!kind) {
      item->Delete();
      return nullptr;
    }
    if (TStringIni* data = item->Data()) data->Lines = kind->Lines;
    item->TypeCache = -1;
  }
  if (!comment.empty()) item->SetComment(comment);
  item->MoveDown();
  ApplyItemDefaults(*item, analyzeShortCut);
  return item;
}

std::unique_ptr<TKeyWordX> GroupItem(ui::TAction* topMost, TKeyWordManager& manager, TKeyWordX& item,
                                     const std::string& comment, const std::string& command,
                                     std::unique_ptr<TKeyWordX>& moved) {
  const std::string path = item.GetKeyWord();
  const int position = item.GetIndex();
  const std::string folder = item.Folder;
  const std::string name = item.Name;
  if (!manager.NameFits(path, folder, name)) {
    ShowWarning(topMost, TooLongNameWarning(path));
    return nullptr;
  }
  std::unique_ptr<TKeyWordX> group = CreateItem(topMost, manager, path, false, kTypeGroup, comment, command);
  if (!group) {
    ShowWarning(topMost, "変換失敗" + path);
    return nullptr;
  }
  if (TStringIni* data = group->Data()) {
    data->WriteInteger("RunMode", 1);
    data->WriteInteger("SyncIcon", 1);
  }
  group->SetUseKeyWord(item.GetUseKeyWord());
  group->SetFolder(folder);
  item.SetFolder(group->GetKeyWord());
  group->SetName(name);
  group->SetIndex(position);
  moved = manager.FindKeyWord(group->GetKeyWord() + "/" + name);
  if (!moved) {
    ShowWarning(topMost, "変換失敗" + path);
    return nullptr;
  }
  return group;
}

// The icon chooser: the user picks the icon of a keyword, a file (program,
// library, icon library, control-panel item or icon file) typed with
// completion, picked with the file dialog or dropped on the window, and one of
// the icons it holds, shown as large images. The caller sets IconFile and
// IconIndex, runs Execute and reads them back.
//
// Drops: a file or text dropped on the window (outside its boxes) ends in
// DropText.
#pragma once

#include <memory>
#include <string>

#include "core/keywords/KeyWordX.h"
#include "editor/shared/DropForm.h"
#include "editor/completing/FileNameComplete.h"
#include "editor/commands/IconListLoader.h"
#include "ui/base/ActionList.h"
#include "ui/base/Event.h"
#include "ui/base/Form.h"
#include "ui/controls/ImageList.h"
#include "ui/controls/ListView.h"

inline constexpr char kIconFileFilter[] = "アイコンファイル(*.ico,*.icl,*.dll,*.exe)|*.ico;*.icl;*.dll;*.exe";

class TChangeIconDialog : public TDropFormLite {
 public:
  explicit TChangeIconDialog(ui::TForm* owner = nullptr);
  ~TChangeIconDialog() override;

  // The icon path as the user typed it, and the icon's index: in and out.
  std::string IconFile;
  int IconIndex = 0;

  // Gives the file box the keyword store and the item being edited (either may be null).
  void SetManager(TKeyWordManager* store, TKeyWordX* item);
  // True when an icon was chosen.
  bool Execute();

  // The file the text names: "%Icondir" at its start is the icons folder;
  // otherwise keyword references are resolved.
  std::string ResolvedPath(const std::string& text);
  // The preview of what the file box names, at once.
  void ShowIcons();
  // The same as the text changes: a file's icons are listed off this thread
  // once the typing rests (IconsPending meanwhile), an icon file at once.
  void FollowText();
  bool IconsPending() const { return loader_ && loader_->Pending(); }
  void ListIconsOfFile(const std::string& file);
  // Shows the images (taking them over) as the view's items, the first selected.
  void ShowLoadedIcons(ui::TImageList& images);
  void ShowIconFile(const std::string& file);
  // A dropped file name or text becomes the file box's text (its first line).
  void DropText(const std::string& text);

  TFileNameComplete& FileBox() { return Control<TFileNameComplete>("FileNameComplete1"); }
  ui::TListView& IconView() { return Control<ui::TListView>("ListView1"); }
  ui::TImageList& Images() { return images_; }
  ui::TAction& OKAction() { return okAction_; }
  ui::TAction& CancelAction() { return cancelAction_; }
  ui::TAction& BrowseAction() { return browseAction_; }
  ui::TAction& ZOrderAction() { return zOrderAction_; }

 private:
  void FormCreate();
  void FormShow();
  void FormClose(ui::TCloseAction& action);
  bool Unhandled(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
  void ClearIcons();
  void OK();
  void Browse();
  void ZOrderChange();
  // While shown: another program's activation leaves the dialog top-most
  // and the foreground where that program put it.
  void MainWindowHook(bool active);

  ui::TImageList images_{32, 32};
  ui::TActionList actions_{*this};
  ui::TAction cancelAction_{"キャンセル"};
  ui::TAction okAction_{"OK"};
  ui::TAction browseAction_{"参照(&B)"};
  ui::TAction zOrderAction_{"最前面に表示"};
  bool result_ = false;
  // The file whose icons the view shows, and the one they are being read of.
  std::string listedFile_, pendingFile_;
  std::unique_ptr<icon_list::TLoader> loader_;
  ui::TConnection onAppActivate_, onAppDeactivate_;
};

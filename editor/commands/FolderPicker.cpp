/*
 * Runs the shell's folder browser with OLE held for the call, files included in the tree, and
 * keeps the chosen folder in FolderName, or clears it when nothing is chosen.
 */
#include "editor/commands/FolderPicker.h"

#include <shlobj.h>

#include "ui/dialogs/Dialogs.h"
#include "ui/exchange/OleStart.h"

bool TFolderDlg::Browse() {
  ui::TOleUse ole;
  ui::TBrowseFolderRequest request;
  request.Owner = owner_ ? owner_->Handle() : nullptr;
  request.Title = Title;
  request.Root = Root;
  request.Flags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS | BIF_EDITBOX | BIF_NEWDIALOGSTYLE |
                  BIF_BROWSEINCLUDEFILES;
  const bool chosen = ui::BrowseForFolder(request);
  FolderName = chosen ? request.Folder : std::string();
  return chosen;
}

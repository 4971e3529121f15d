// The dialog of a system-command keyword: which of the launcher's own actions
// it runs (the table of SysCommandTable.h), that action's description
// and the parameters handed to it. Everything else is the base dialog's.
#pragma once

#include "editor/commands/CommandDialog.h"

class TEditSysCommand : public TEditCommand {
 public:
  explicit TEditSysCommand(ui::TForm* owner);
  ~TEditSysCommand() override;

  void ReadItem(TKeyWordX& item) override;

  static constexpr char kCaption[] = "システムコマンド編集";

 private:
  void FormCreate();
  void ComboBox1Change();
  void Edit3Change();

  bool filling_ = false;
};

// The names of the keyword kinds and the dialog of each kind.
#pragma once

#include <memory>
#include <string>

class TKeyWordManager;
class TKeyWordX;
namespace ui {
class TAction;
class TForm;
}  // namespace ui

// The name of a keyword type: 通常コマンド, 拡張コマンド, システムコマンド,
// グループ; empty for others.
const char* KeywordTypeName(int type);

// Opens the dialog of the item's kind; true when confirmed. deleted tells
// that the dialog itself deleted the item (nothing is then to be undone).
// owner is the window the dialog belongs to (none: ownerless).
bool EditItemDialog(ui::TAction* topMost, std::unique_ptr<TKeyWordX>& item, bool isNew, TKeyWordManager& manager,
                    ui::TForm* owner = nullptr, bool* deleted = nullptr);

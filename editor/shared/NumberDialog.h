// The dialog that asks for one whole number (0 to 10000), centred over the
// window of its owner (ui/base/WindowPlacement.h).
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "editor/shared/DropForm.h"

namespace ui {
class TSpinEdit;
}

class TIntInput : public TDropFormLite {
 public:
  // The owner is any window of the program (a form or a control in one): the
  // dialog belongs to its form and is centred over it.
  explicit TIntInput(ui::TWindow* owner);

  // Shows the dialog modally: the number when it ended with OK, else -1.
  int Execute();
  ui::TSpinEdit& Field() const;

 private:
  ui::TWindow* centreOwner_;
};

// Asks with the caption given; -1 when the user did not answer with OK.
int InputInteger(ui::TWindow* owner, std::string_view caption);

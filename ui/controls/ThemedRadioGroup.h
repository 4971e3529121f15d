// A radio group that draws itself with the platform's visual styles: it
// behaves exactly as the themed group box (ThemedGroupBox.h) and falls back to the
// layer's radio group without visual styles.
#pragma once

#include "ui/controls/ThemedGroupBox.h"
#include "ui/controls/RadioGroup.h"

class TXPRadioGroup : public TXPGroupControl<ui::TRadioGroup> {};

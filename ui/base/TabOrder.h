// The order in which the dialog keys of a form walk its controls.
//
// The walk goes through the children of a window in their z-order (the
// order they were made in, which the layouts keep to reading order) and down
// into every container (WS_EX_CONTROLPARENT: frames, panels, group boxes,
// radio groups, page controls and their pages); a hidden or disabled window
// is passed over with everything inside it. A control is a stop when it has
// WS_TABSTOP; a container that is a stop itself (a page control showing
// tabs) comes before its controls. Of a run of radio buttons (up to the next
// WS_GROUP) only one is a stop: the checked one, else the first; the arrow
// keys move inside the run.
//
// The platform's own walk (GetNextDlgTabItem) never stops on a container and
// has no answer for a control that just went away, so the forms use this one.
#pragma once

#include <windows.h>

#include <vector>

namespace ui {

// The stops below root, in order.
std::vector<HWND> TabStops(HWND root);

// The stop after from (before it when backward), going round at the end.
// from need not be a stop: a container gives the first stop inside it, a
// disabled control the one that follows where it stands, a window the walk
// does not reach (the edit of a combo box) the place of its nearest
// ancestor that it does. Null when root has no stop.
HWND NextTabStop(HWND root, HWND from, bool backward);

// Gives the focus to a control as Tab does: an edit box's text is selected.
void FocusAsByTab(HWND control);

// Tab and Shift+Tab on a control that does not want them: the focus goes to
// the next or previous stop. True when the key was taken.
bool HandleTabKey(HWND root, const MSG& msg);

// A group box caption's mnemonic (Alt and the key, or the key alone where the
// focused control takes no characters) puts the focus into the group: on its
// checked radio button or its first control, or the control after the group
// box when nothing is inside. True when the key was such a mnemonic; a button
// or label that comes first with the same mnemonic keeps it.
bool FocusGroupOfMnemonic(HWND root, const MSG& msg);

}  // namespace ui

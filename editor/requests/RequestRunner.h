// The keyword requests (Action, Keyword, Command, ...) that the launcher and
// other programs hand the editor, run on the manager window while it is open
// (through IRequestWindow) or on a store of their own.
#pragma once

#include <memory>
#include <string>

#include "core/text/StringIni.h"

class TKeyWordManager;
class TKeyWordX;
namespace ui {
class TAction;
}  // namespace ui

// What a request does on the keyword manager window while it is open: the
// window implements it, and the request routines use it in place of their
// own dialogs, saves and notices.
class IRequestWindow {
 public:
  virtual ~IRequestWindow() = default;
  virtual TKeyWordManager& RequestManager() = 0;
  virtual ui::TAction* TopMostAction() = 0;
  // Selects the keyword's node and scrolls it into view; false when it has none.
  virtual bool SelectAndShow(const std::string& path) = 0;
  virtual void ClearSelection() = 0;
  // The window's own actions on the selected node. The edit reports whether
  // its dialog was confirmed.
  virtual bool RunEditAction() = 0;
  virtual void RunDeleteAction() = 0;
  virtual void RunGroupAction() = 0;
  // Places a new item in the tree next to the selected node (with no
  // selection, in the item's own group) and runs its dialog when asked; the
  // path it got, or none when the dialog was cancelled.
  virtual std::string PlaceNewItem(std::unique_ptr<TKeyWordX> item, bool showDialog) = 0;
  // The keyword of the selected node; none without one.
  virtual std::string SelectedPath() = 0;
};

// Runs one keyword request (Action, Keyword, Command, ...; see the launcher's
// editor requests) on manager, or on the manager window's when none is given,
// or on a store of its own. True when the manager window is to open or come
// to the front.
bool ExecuteParamActionEx(TStringIni& request, TKeyWordManager* manager);
bool ExecuteParamAction(TStringIni& request);
// Whether a request's Action is one that does something (any case).
bool IsRequestAction(const std::string& action);

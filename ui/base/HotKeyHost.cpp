/*
 * Connects core's hotkey containers to the GUI layer. THotKeyHost installs a factory that gives
 * the global container a THotKeyWindow, whose WM_HOTKEY messages go back to that container, and it
 * hooks the application's shortcut event so that local hotkeys run. On destruction it releases the
 * global window before removing the factory.
 */
#include "ui/base/HotKeyHost.h"

#include "core/hotkeys/HotKey_Local_Container.h"
#include "ui/base/Application.h"

namespace ui {

THotKeyWindow::THotKeyWindow(TGlobalHotKeyContainer& container) : container_(container) {
  Create("QvHotKeyWindow");
}

bool THotKeyWindow::Register(int id, uint8_t modifiers, int key) {
  return Handle() && RegisterHotKey(Handle(), id, modifiers, static_cast<UINT>(key));
}

void THotKeyWindow::Unregister(int id) {
  if (Handle()) UnregisterHotKey(Handle(), id);
}

unsigned THotKeyWindow::DoubleClickTime() const { return GetDoubleClickTime(); }

LRESULT THotKeyWindow::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_HOTKEY) return TMessageWindow::WndProc(msg, wParam, lParam);
  // wParam is the id that Register passed to RegisterHotKey.
  container_.HotKey(static_cast<int>(wParam));
  return 0;
}

THotKeyHost::THotKeyHost(TApplication& app) {
  SetHotKeyWindowFactory([](TGlobalHotKeyContainer& c) { return std::make_unique<THotKeyWindow>(c); });
  shortCuts_ = app.OnShortCut.Add([](WORD shortCut, bool& handled) {
    // A key already taken by an earlier handler is left alone.
    if (!handled) handled = LocalHotKeyContainer().ExecuteShortCut(shortCut);
  });
}

THotKeyHost::~THotKeyHost() {
  GlobalHotKeyContainer().ReleaseWindow();
  SetHotKeyWindowFactory(nullptr);
}

}  // namespace ui

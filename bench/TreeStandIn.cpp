// The floor of the manager-open benchmark: a bare window with a tree view,
// filled with the nodes of a keyword store as the manager fills its tree (a
// node per keyword, a group's members below it, each group file read whole
// and cut into lines, the name being a line's first field) with the control's
// drawing held, and nothing else. The window takes no input until the tree is
// there, as the manager's.
// Usage: tree_standin ITEMSFOLDER
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <string_view>
#include <vector>

#include "bench/BenchTiming.h"

namespace {

HWND g_tree = nullptr;

// The group of groupPath ("" the root, "a/b" below a): its file is the path
// with "%" for each "/".
void Fill(const std::string& items, HTREEITEM parent, const std::string& groupPath) {
  std::string file = "%";
  for (char c : groupPath) file += c == '/' ? '%' : c;
  const std::string text = bench::ReadWhole(items + file + ".vane");
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    const size_t tab = line.find('\t');
    std::string name(line.substr(0, tab));
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (name.empty()) continue;
    const bool group = tab != std::string_view::npos && line.find("\tType=5", tab) != std::string_view::npos;
    TVINSERTSTRUCTA ins = {};
    ins.hParent = parent;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = name.data();
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(g_tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    if (group && item) Fill(items, item, groupPath.empty() ? name : groupPath + "/" + name);
  }
}

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SIZE:
      if (g_tree) MoveWindow(g_tree, 8, 8, LOWORD(lParam) - 16, HIWORD(lParam) - 16, TRUE);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR args, int) {
  std::string items = args ? args : "";
  if (!items.empty() && items.front() == '"') items = items.substr(1, items.find('"', 1) - 1);
  if (!items.empty() && items.back() != '\\') items += '\\';
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = FormProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "QvTreeStandIn";
  RegisterClassA(&wc);
  HWND form = CreateWindowExA(0, wc.lpszClassName, "tree stand-in", WS_OVERLAPPEDWINDOW | WS_DISABLED, 100, 100, 458,
                              494, nullptr, nullptr, instance, nullptr);
  g_tree = CreateWindowExA(WS_EX_CLIENTEDGE, WC_TREEVIEWA, "",
                           WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS | TVS_EDITLABELS |
                               TVS_SHOWSELALWAYS,
                           8, 8, 430, 440, form, nullptr, instance, nullptr);
  ShowWindow(form, SW_SHOW);
  UpdateWindow(form);
  SendMessageA(g_tree, WM_SETREDRAW, FALSE, 0);
  Fill(items, TVI_ROOT, "");
  SendMessageA(g_tree, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(g_tree, nullptr, TRUE);
  EnableWindow(form, TRUE);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

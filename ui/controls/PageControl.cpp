/*
 * Keeps a tab control's row of tabs in step with a list of TTabSheet pages that live inside it,
 * and shows only the active page in the display area. A sheet joins its owner in Create through
 * AddPage and leaves in its destructor through RemovePage. The page control's destructor clears
 * each sheet's back pointer, so neither side calls the other after it is gone. Every change to the
 * visible tabs or to a caption goes through RebuildTabs, which recreates all tab items, reselects
 * the active page's tab, updates the tab stop and ends with PlacePages. User changes come from tab
 * notifications or page keys and pass OnChanging before SetActivePage.
 */
#include "ui/controls/PageControl.h"

#include <commctrl.h>

#include <algorithm>
#include "core/text/Sjis.h"
#include "ui/base/PageKeys.h"
#include "ui/base/TabOrder.h"

namespace ui {

// ---- TTabSheet

TTabSheet::~TTabSheet() {
  // Takes the page out of the control's list so no pointer to a destroyed sheet stays behind; if
  // this page was shown, RemovePage picks another one.
  if (pageControl_) pageControl_->RemovePage(this);
}

bool TTabSheet::Create(const TTabSheetParams& p) {
  auto* owner = dynamic_cast<TPageControl*>(TWindow::FromHandle(p.Parent));
  if (!owner) return false;
  tabVisible_ = p.TabVisible;
  TFrameParams c = p;
  // WS_VISIBLE is dropped because PlacePages decides which page is shown, and WS_TABSTOP is
  // dropped so the page itself is never a Tab stop.
  c.Style = (p.Style & ~(WS_VISIBLE | WS_TABSTOP)) | WS_CLIPSIBLINGS;
  // These bounds are the display area before this page is added; AddPage then runs RebuildTabs and
  // PlacePages, which move the page again if a row of tabs appears.
  RECT r = owner->DisplayRect();
  c.X = r.left;
  c.Y = r.top;
  c.Width = r.right - r.left;
  c.Height = r.bottom - r.top;
  if (!CreateContainer(c, "QvTabSheet")) return false;
  owner->AddPage(this);
  return true;
}

int TTabSheet::PageIndex() const { return pageControl_ ? pageControl_->IndexOf(this) : -1; }

// Counts only the visible tabs before this page: with A shown, B hidden and C shown, C gets tab 1
// and B gets -1.
int TTabSheet::TabIndex() const {
  if (!pageControl_ || !tabVisible_) return -1;
  int tab = 0;
  for (TTabSheet* p : pageControl_->pages_) {
    if (p == this) return tab;
    if (p->tabVisible_) ++tab;
  }
  return -1;
}

void TTabSheet::SetTabVisible(bool on) {
  if (tabVisible_ == on) return;
  tabVisible_ = on;
  if (pageControl_) pageControl_->RebuildTabs();
}

LRESULT TTabSheet::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_SETTEXT) {
    LRESULT r = TFrame::WndProc(msg, wParam, lParam);
    // The caption is the tab text, so the tabs are rebuilt after the frame has stored the new
    // text.
    if (pageControl_) pageControl_->RebuildTabs();
    return r;
  }
  return TFrame::WndProc(msg, wParam, lParam);
}

// ---- TPageControl

TPageControl::~TPageControl() {
  // The sheets are not owned here; clearing their back pointers keeps their destructors from
  // calling RemovePage on a freed control.
  for (TTabSheet* p : pages_) p->pageControl_ = nullptr;
}

// A container for the dialog keys: Tab goes on into the page shown.
bool TPageControl::Create(const TPageControlParams& p) {
  // The requested stop is remembered here; RebuildTabs sets WS_TABSTOP only while at least one tab
  // is shown.
  tabStop_ = (p.Style & WS_TABSTOP) != 0;
  TPageControlParams c = p;
  c.Style &= ~WS_TABSTOP;  // until there are tabs
  return CreateControl(c, WC_TABCONTROLA, WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT);
}

TTabSheet* TPageControl::Page(int index) const {
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int TPageControl::IndexOf(const TTabSheet* page) const {
  auto it = std::find(pages_.begin(), pages_.end(), page);
  return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

int TPageControl::TabCount() const { return Handle() ? static_cast<int>(SendMessageA(Handle(), TCM_GETITEMCOUNT, 0, 0)) : 0; }

void TPageControl::AddPage(TTabSheet* page) {
  page->pageControl_ = this;
  pages_.push_back(page);
  RebuildTabs();
  // The first page added becomes active; pages added later are only placed, which hides them.
  if (!active_) SetActivePage(page);
  else PlacePages();
}

void TPageControl::RemovePage(TTabSheet* page) {
  int index = IndexOf(page);
  if (index < 0) return;
  pages_.erase(pages_.begin() + index);
  page->pageControl_ = nullptr;
  if (active_ == page) {
    active_ = nullptr;
    // The page now at the removed index becomes active, or the last page: removing index 2 of 3
    // leaves 2 pages and picks min(2, 1) = 1. RebuildTabs below sets the selection again for the
    // new tabs.
    if (!pages_.empty()) SetActivePage(pages_[static_cast<size_t>(std::min(index, PageCount() - 1))]);
  }
  RebuildTabs();
}

TTabSheet* TPageControl::PageOfTab(int tab) const {
  if (tab < 0) return nullptr;
  for (TTabSheet* p : pages_)
    if (p->tabVisible_ && tab-- == 0) return p;
  return nullptr;
}

// The tabs are made again from the pages whenever one is added, removed,
// hidden, shown or renamed: the tab control has no hidden tabs of its own.
void TPageControl::RebuildTabs() {
  if (!Handle()) return;
  int before = TabCount();
  SendMessageA(Handle(), TCM_DELETEALLITEMS, 0, 0);
  int tab = 0;
  for (TTabSheet* p : pages_) {
    if (!p->tabVisible_) continue;
    std::string text = sjis::MendCutEnd(p->Caption());
    TCITEMA item = {};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    SendMessageA(Handle(), TCM_INSERTITEMA, static_cast<WPARAM>(tab++), reinterpret_cast<LPARAM>(&item));
  }
  // -1 clears the selection when no page is active or the active page's tab is hidden.
  SendMessageA(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(active_ ? active_->TabIndex() : -1), 0);
  // A strip without tabs is nothing to stop at.
  const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
  SetWindowLongA(Handle(), GWL_STYLE, tabStop_ && tab > 0 ? style | WS_TABSTOP : style & ~WS_TABSTOP);
  // The display area grows or shrinks when the row of tabs comes or goes.
  if ((before == 0) != (tab == 0)) InvalidateRect(Handle(), nullptr, TRUE);
  PlacePages();
}

RECT TPageControl::DisplayRect() const {
  RECT r = ClientRect();
  // TCM_ADJUSTRECT with FALSE shrinks the client rectangle to the area below the tabs; with no
  // tabs the pages get the whole client area.
  if (Handle() && TabCount() > 0) SendMessageA(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  return r;
}

void TPageControl::PlacePages() {
  if (!Handle()) return;
  RECT r = DisplayRect();
  // Every page gets the same bounds and only the active one is shown; pages without a window
  // handle yet are skipped.
  for (TTabSheet* p : pages_)
    if (p->Handle())
      SetWindowPos(p->Handle(), HWND_TOP, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOACTIVATE | (p == active_ ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TPageControl::SetActivePage(TTabSheet* page) {
  if (page && page->pageControl_ != this) return;
  if (page == active_) return;
  // The focus leaves a page that is hidden.
  HWND focus = GetFocus();
  // Tested before active_ changes, because PlacePages below hides the old page and the focus
  // inside it would be lost.
  bool focusInside = active_ && active_->Handle() && focus && IsChild(active_->Handle(), focus);
  active_ = page;
  if (Handle()) SendMessageA(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(page ? page->TabIndex() : -1), 0);
  PlacePages();
  if (!focusInside) return;
  // To the strip while it is a stop of the keys, else to the new page's first
  // control: a strip without tabs shows no focus.
  HWND to = (GetWindowLongA(Handle(), GWL_STYLE) & WS_TABSTOP) ? Handle()
                                                                : NextTabStop(GetAncestor(Handle(), GA_ROOT), Handle(), false);
  // If NextTabStop finds nothing, the focus still goes to the strip.
  SetFocus(to ? to : Handle());
}

void TPageControl::SelectNextPage(bool forward) { SelectByUser(NextPage(forward)); }

TTabSheet* TPageControl::NextPage(bool forward) const {
  int n = PageCount();
  if (n == 0) return nullptr;
  int start = std::max(0, IndexOf(active_));
  for (int step = 1; step <= n; ++step) {
    // The double modulo keeps a backward step in range: with n = 4, start 0 and step 1, (-1 % 4 +
    // 4) % 4 = 3. At step n it reaches the start, so a lone visible page returns itself.
    TTabSheet* p = pages_[static_cast<size_t>(((start + (forward ? step : -step)) % n + n) % n)];
    if (p->tabVisible_) return p;
  }
  return nullptr;
}

void TPageControl::SelectByUser(TTabSheet* page) {
  if (!page || page == active_) return;
  bool allow = true;
  // The same veto as TCN_SELCHANGING, so changes from page keys obey OnChanging as clicks do.
  if (OnChanging) OnChanging(allow);
  if (!allow) return;
  SetActivePage(page);
  if (OnChange) OnChange();
}

bool TPageControl::PageKey(WPARAM request, char mnemonic) {
  TTabSheet* page = nullptr;
  if (request == pkMnemonic) {
    for (TTabSheet* p : pages_)
      if (p->tabVisible_ && MnemonicOf(p->Caption()) == mnemonic) page = page ? page : p;
  } else {
    page = NextPage(request == pkNext);
  }
  if (!page) return false;
  // The focus stays where it was, or goes to the strip when it was on the
  // page that goes: the next page key works from there too.
  SelectByUser(page);
  return true;
}

bool TPageControl::Notify(NMHDR& header, LRESULT& result) {
  if (header.code == TCN_SELCHANGING) {
    bool allow = true;
    if (OnChanging) OnChanging(allow);
    // Answering TRUE to TCN_SELCHANGING stops the tab control from changing its selection.
    result = allow ? FALSE : TRUE;
    return true;
  }
  if (header.code == TCN_SELCHANGE) {
    // The tab control has already moved its selection; the tab index is mapped back to a page over
    // the visible tabs only.
    TTabSheet* page = PageOfTab(static_cast<int>(SendMessageA(Handle(), TCM_GETCURSEL, 0, 0)));
    if (page) SetActivePage(page);
    if (OnChange) OnChange();
    return true;
  }
  return false;
}

bool TPageControl::Unhandled(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  return PassToParent(msg, wParam, lParam, result);
}

LRESULT TPageControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  // lParam carries the mnemonic character, and the answer 1 reports that the key selected a page.
  if (msg == PageKeyMessage()) return PageKey(wParam, static_cast<char>(lParam)) ? 1 : 0;
  // A new size or font changes the display area, so the pages are placed again after the tab
  // control has handled the message.
  if (msg == WM_SIZE || msg == WM_SETFONT) {
    LRESULT r = TControl::WndProc(msg, wParam, lParam);
    PlacePages();
    return r;
  }
  return TControl::WndProc(msg, wParam, lParam);
}

}  // namespace ui

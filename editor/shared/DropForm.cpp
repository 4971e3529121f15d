/*
 * Makes a form into the target of OLE drags and of the shell's WM_DROPFILES, and routes what is
 * dropped either into the text box under the pointer or to the form's drop events. DragEnter,
 * DragOver, DragLeave and Drop come in through the guarded TTarget. They track the box under the
 * pointer in marked_ and markDrawn_, and data_ holds the drag in progress. Drop hands the data
 * object to ReadDrop, which tries the formats in a fixed order and passes the first that yields
 * something to FileDrop, URLDrop or TextDrop. Each of those ends the drag through FireDragEnd.
 */
#include "editor/shared/DropForm.h"

#include <shellapi.h>
#include <shlobj.h>

#include <memory>

#include "core/text/AnsiText.h"
#include "core/text/Data_Blocks.h"
#include "core/log/Debug_Unit.h"
#include "core/files/FileIO.h"
#include "core/system/Handles.h"
#include "core/text/Sjis.h"
#include "core/text/StringUtils.h"
#include "ui/controls/Control.h"
#include "ui/exchange/CopyData.h"
#include "ui/controls/Edit.h"
#include "ui/base/ErrorHandler.h"
#include "ui/exchange/OleData.h"
#include "ui/controls/PopupMenu.h"

namespace {

// Reads the formats of one drop in turn. Only global memory is read: a
// format offered in any other medium (released unread) ends the drop, and
// every read after it finds nothing.
class TDropReader {
 public:
  explicit TDropReader(IDataObject* data) : data_(data) {}
  // Returns false without marking the drop refused when the format is simply not offered; only a
  // failed global-memory read refuses the rest.
  bool Read(FORMATETC format, std::string& block) {
    block.clear();
    if (refused_ || !data_ || data_->QueryGetData(&format) != S_OK) return false;
    if (ui::GetGlobalData(data_, format, block)) return true;
    refused_ = true;
    return false;
  }
  bool Read(CLIPFORMAT format, std::string& block) { return Read(ui::MakeFormatEtc(format), block); }

 private:
  IDataObject* data_;
  bool refused_ = false;
};

// A name less its last four characters (".url"); a shorter one leaves nothing.
std::string LessLastFour(const std::string& name) {
  // Counted in Shift JIS characters, so a double-byte character is never split: "Page.url" has 8
  // characters and keeps the first 4, "Page".
  size_t n = sjis::CharCount(name);
  if (n < 4) return std::string();
  return name.substr(0, sjis::CharToBytePos(name, n - 4));
}

}  // namespace

const TDropFormLite::TFormats& TDropFormLite::Formats() {
  // Registered once, on the first call; every later call returns the same values.
  static const TFormats formats = {
      static_cast<CLIPFORMAT>(RegisterClipboardFormatA("FileContents")),
      static_cast<CLIPFORMAT>(RegisterClipboardFormatA("FileGroupDescriptor")),
      static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Shell IDList Array")),
      static_cast<CLIPFORMAT>(RegisterClipboardFormatA("Preferred DropEffect")),
      static_cast<CLIPFORMAT>(RegisterClipboardFormatA("UniformResourceLocator")),
      static_cast<CLIPFORMAT>(RegisterClipboardFormatA("FileNameMap")),
      static_cast<CLIPFORMAT>(RegisterClipboardFormatA("FileNameMapW")),
  };
  return formats;
}

TDropFormLite::TDropFormLite(ui::TForm* owner) : ui::TForm(owner) {
  OnCopyData = [this](ui::TCopyDataEvent& e) { CopyDataReceived(e); };
  OnDropFiles = [this](ui::TDropFilesEvent& e) { FilesDropped(e); };
  // Closing the form and answering TRUE lets the session end without waiting on this window.
  OnQueryEndSession = [this](ui::TQueryEndSessionEvent& e) {
    Close();
    e.Answer(TRUE);
  };
}

TDropFormLite::~TDropFormLite() {
  // Revoked only when registration succeeded and the window still exists.
  if (registered_ && Handle()) RevokeDragDrop(Handle());
  registered_ = false;
}

bool TDropFormLite::Create(const ui::TFormParams& params) {
  // Registers the formats before any drag can arrive.
  Formats();
  if (!ui::TForm::Create(params)) return false;
  DragAcceptFiles(Handle(), TRUE);
  // A failed OLE registration does not fail Create: the form still takes WM_DROPFILES drops, and
  // DropTargetRegistered reports it.
  registered_ = SUCCEEDED(RegisterDragDrop(Handle(), &target_));
  return true;
}

ui::TEdit* TDropFormLite::MarkedEdit() const {
  // Null when no box is marked or the handle no longer maps to a ui::TEdit.
  return marked_ ? dynamic_cast<ui::TEdit*>(ui::TWindow::FromHandle(marked_)) : nullptr;
}

// ---- the drag

// An inverting focus rectangle over the box's client area: the same draw
// again takes it off.
void TDropFormLite::Mark(HWND box) {
  marked_ = box;
  markDrawn_ = false;
  if (!box || !IsWindow(box)) return;
  core::TWindowDC dc(box);
  if (!dc) return;
  RECT r = {};
  GetClientRect(box, &r);
  DrawFocusRect(dc.get(), &r);
  markDrawn_ = true;
}

void TDropFormLite::Unmark() {
  // Drawing the inverting rectangle a second time is what erases it, so it is drawn only if it is
  // known to be on screen.
  if (markDrawn_ && marked_ && IsWindow(marked_)) {
    core::TWindowDC dc(marked_);
    RECT r = {};
    GetClientRect(marked_, &r);
    if (dc) DrawFocusRect(dc.get(), &r);
  }
  markDrawn_ = false;
  marked_ = nullptr;
}

// Repainting the form wipes the mark off the screen: the next move over the
// box draws it again.
void TDropFormLite::Refresh() {
  if (!Handle()) return;
  RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  // After the repaint nothing is on screen, and a later Unmark must not draw the rectangle back.
  markDrawn_ = false;
}

void TDropFormLite::FireDragEnd() {
  dragEndFired_ = true;
  if (onDragEnd) onDragEnd();
}

HRESULT TDropFormLite::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  // A new drag starts with no box and no drag end fired yet.
  marked_ = nullptr;
  markDrawn_ = false;
  dragEndFired_ = false;
  data_ = core::TComPtr<IDataObject>::Share(data);
  // Marks the box under the entry point at once. The Refresh that follows wipes that mark while
  // keeping marked_, so the next DragOver over the same box takes the redraw branch.
  DragOver(keyState, point, effect);
  Refresh();
  if (effect) *effect = DROPEFFECT_LINK;
  return S_OK;
}

HRESULT TDropFormLite::DragOver(DWORD, POINTL point, DWORD* effect) {
  if (!data_) return S_OK;
  DWORD answer = DROPEFFECT_LINK;
  const POINT at = {point.x, point.y};
  if (onDragOver) onDragOver(at, answer);
  auto* box = dynamic_cast<ui::TEdit*>(ui::FindControlAt(at, *this));
  if (box) {
    // Moving from one box to another erases the old mark before drawing the new one.
    if (box->Handle() != marked_) {
      Unmark();
      Mark(box->Handle());
    } else if (!markDrawn_) {
      // Pending paints run first; otherwise they would wipe the mark just drawn.
      UpdateWindow(marked_);
      Mark(marked_);
    }
  } else {
    Unmark();
  }
  // Whatever onDragOver chose, the drag is offered a link.
  if (effect) *effect = DROPEFFECT_LINK;
  return S_OK;
}

HRESULT TDropFormLite::DragLeave() {
  data_.reset();
  Unmark();
  FireDragEnd();
  return S_OK;
}

HRESULT TDropFormLite::Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  // Clearing the drag makes any later DragOver do nothing.
  data_.reset();
  if (effect) *effect = DROPEFFECT_LINK;
  // The repaint happens before reading, so the mark is gone from the screen while marked_ still
  // names the box the drop handlers write into.
  Refresh();
  ReadDrop(data, {point.x, point.y});
  // The box is forgotten with its mark: a later drop by WM_DROPFILES must
  // not land in it.
  Unmark();
  // The drop handlers fire the drag end themselves; this covers a drop that yields nothing.
  if (!dragEndFired_) FireDragEnd();
  return S_OK;
}

void TDropFormLite::ReadDrop(IDataObject* data, POINT point) {
  const TFormats& f = Formats();
  TDropReader reader(data);
  std::string block;

  // A files drop ends here whatever it holds. If its memory read fails, the reader refuses every
  // later format and nothing is dropped.
  if (reader.Read(CF_HDROP, block)) {
    datablock::DropFileNames names;
    std::vector<std::string> paths;
    if (datablock::ParseDropFiles(block, names)) {
      paths = names.names;
      // Narrow names come first, then the wide names, converted.
      for (const std::u16string& w : names.wideNames) paths.push_back(WideToAnsi(w));
    }
    if (paths.empty()) return;
    const std::string& first = paths.front();
    // Only the first path is checked: if it is neither a file nor a folder, the whole drop is
    // ignored.
    if (!fileio::FileExists(first) && !fileio::DirectoryExists(first)) return;
    // A ".url" first path wins even among several paths: its file text gives the address, and its
    // name less the extension is the title.
    if (sjis::ToLowerAscii(sjis::ExtractFileExt(first)) == ".url") {
      std::string text;
      fileio::ReadWholeFile(first, text);
      URLDrop(point, datablock::InternetShortcutAddress(text), LessLastFour(sjis::ExtractFileName(first)));
    } else if (paths.size() == 1) {
      FileDrop(point, first);
    } else {
      std::string all;
      // Every path, the last too, is followed by CR LF: "a" and "b" give "a\r\nb\r\n".
      for (const std::string& p : paths) all += p + "\r\n";
      FileDrop(point, all);
    }
    return;
  }

  // Without files, a title taken from the first file descriptor is kept for the URL drops below.
  std::string title, name;
  if (reader.Read(f.FileGroupDescriptor, block) && datablock::FirstDescriptorName(block, name))
    title = LessLastFour(name);
  if (reader.Read(f.FileNameMap, block)) return FileDrop(point, datablock::TextUpToNul(block));
  if (reader.Read(f.FileNameMapW, block)) return FileDrop(point, WideToAnsi(datablock::WideTextUpToNul(block)));
  // Text counts as an address only when a title was found; otherwise it falls through to the
  // contents and plain-text reads.
  if (!title.empty() && reader.Read(CF_TEXT, block)) return URLDrop(point, datablock::TextUpToNul(block), title);
  FORMATETC contents = ui::MakeFormatEtc(f.FileContents);
  contents.lindex = 0;  // the first file
  if (reader.Read(contents, block)) {
    const std::string address = datablock::FileContentsAddress(block);
    if (!address.empty()) return URLDrop(point, address, title);
  }
  if (reader.Read(CF_TEXT, block)) TextDrop(point, datablock::TextUpToNul(block));
}

// ---- what a drop gives

void TDropFormLite::AppendToMarked(const std::string& text) {
  ui::TEdit* box = MarkedEdit();
  if (!box) return;
  std::string before = box->Text();
  // Example: the box holds "abc" and "x" is dropped; the box becomes "abc x", and the selection
  // starts at 4 for the 1 dropped character.
  if (!before.empty()) before += ' ';
  box->SetText(before + text);
  // Positions count as the box counts them: characters.
  box->SetSel(CharLength(before), CharLength(text));
}

void TDropFormLite::FileDrop(POINT point, const std::string& files) {
  // A marked box takes the drop before the event does; either way the drag end fires.
  if (MarkedEdit()) AppendToMarked(files);
  else if (onFileDrop) onFileDrop(point, files);
  FireDragEnd();
}

void TDropFormLite::TextDrop(POINT point, const std::string& text) {
  if (MarkedEdit()) AppendToMarked(text);
  else if (onTextDrop) onTextDrop(point, text);
  FireDragEnd();
}

void TDropFormLite::URLDrop(POINT point, const std::string& address, const std::string& title) {
  if (MarkedEdit()) {
    auto menu = std::make_unique<ui::TPopupMenu>();
    auto paste = [this](const std::string& text) {
      // Replacing sets the box's text without the space or the selection that appending gives.
      if (!URLReplacesBoxText) return AppendToMarked(text);
      if (ui::TEdit* box = MarkedEdit()) box->SetText(text);
    };
    // Each item keeps its own copies of paste and the text, and the cancel item has no action.
    menu->Items().Add(kPasteURL, [paste, address] { paste(address); });
    menu->Items().Add(kPasteTitle, [paste, title] { paste(title); });
    menu->Items().Add(kCancel);
    menu->Popup(point.x, point.y, Handle());
  } else if (onURLDrop) {
    onURLDrop(point, address, title);
  }
  FireDragEnd();
}

// ---- messages

void TDropFormLite::CopyDataReceived(ui::TCopyDataEvent& e) {
  std::string text;
  ui::CopyDataText(reinterpret_cast<const COPYDATASTRUCT*>(e.LParam), text);
  DebugOut().Write("TDropFormLite:MessageSended:").Write(text).WriteLn();
  // The answer tells the sender that the form took it: a record without text
  // to read (a second start of the version window) is taken all the same.
  if (onCopyData) onCopyData(text, e.Sender);
  // With no handler set, the sender is answered FALSE.
  e.Answer(onCopyData ? TRUE : FALSE);
}

void TDropFormLite::FilesDropped(ui::TDropFilesEvent& e) {
  std::string joined;
  for (const std::string& name : e.Files) {
    // CR LF goes only between names, never after the last.
    if (!joined.empty()) joined += "\r\n";
    joined += name;
  }
  // An empty list drops nothing and fires no drag end.
  if (!joined.empty()) FileDrop({0, 0}, joined);
}

// ---- IDropTarget: the platform calls these inside its drag loop, so nothing
// may escape them.

STDMETHODIMP TDropFormLite::TTarget::DragEnter(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  // Each operation runs the form's virtual under its own name through ui::Guarded, with S_OK given
  // as the fallback answer.
  return ui::Guarded("TDropFormLite.DragEnter", [&] { return form_.DragEnter(data, keyState, point, effect); }, S_OK);
}

STDMETHODIMP TDropFormLite::TTarget::DragOver(DWORD keyState, POINTL point, DWORD* effect) {
  return ui::Guarded("TDropFormLite.DragOver", [&] { return form_.DragOver(keyState, point, effect); }, S_OK);
}

STDMETHODIMP TDropFormLite::TTarget::DragLeave() {
  return ui::Guarded("TDropFormLite.DragLeave", [&] { return form_.DragLeave(); }, S_OK);
}

STDMETHODIMP TDropFormLite::TTarget::Drop(IDataObject* data, DWORD keyState, POINTL point, DWORD* effect) {
  return ui::Guarded("TDropFormLite.Drop", [&] { return form_.Drop(data, keyState, point, effect); }, S_OK);
}

/*
 * Fills the launcher's drag-out data object. The constructor adds the file, web-address, text and
 * drop-effect handlers in that order, so a format listed by more than one goes to the earliest.
 * SetContents spreads one text over all of them.
 */
#include "launcher/dragdrop/DragOutData.h"
#include "core/text/WebAddress.h"

#include "core/text/StringList.h"
#include "launcher/dragdrop/DropEffect_Data_Handler.h"
#include "launcher/dragdrop/File_Data_Handler.h"
#include "launcher/dragdrop/Text_Data_Handler.h"
#include "launcher/dragdrop/URL_Data_Handler.h"

TMultiDataObject::TMultiDataObject() {
  auto file = std::make_unique<TFileDataHandler>();
  auto text = std::make_unique<TTextDataHandler>();
  auto url = std::make_unique<TURLDataHandler>();
  auto effect = std::make_unique<TDropEffectDataHandler>();
  file_ = file.get();
  text_ = text.get();
  url_ = url.get();
  effect_ = effect.get();
  AddHandler(std::move(file));
  AddHandler(std::move(url));
  AddHandler(std::move(text));
  AddHandler(std::move(effect));
}

void TMultiDataObject::SetContents(const std::string& text) {
  contents_ = text;
  url_->URL.clear();
  text_->Text = text;
  TStringList lines;
  lines.SetText(text);
  // The files start as all the lines. Each web-address line adds a shortcut file, and the URL
  // handler ends up with the last address found.
  TStringList files = lines;
  for (const std::string& line : lines) {
    if (!IsWebAddress(line)) continue;
    // A shortcut that could not be written leaves an empty line, which the
    // normalisation drops.
    files.Add(TURLDataHandler::WriteShortcutFile(line));
    url_->URL = line;
  }
  file_->SetFiles(files);
}

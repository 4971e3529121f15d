// Pieces of typed and dropped text that more than one section of the main
// window reads.
#pragma once

#include <string>

#include "core/text/Sjis.h"

// Typed text that ends in "/" names a group.
inline bool EndsWithSlash(const std::string& text) { return sjis::EndsWithChar(text, '/'); }

// Only called after EndsWithSlash, so the last byte is a whole "/".
inline std::string WithoutLastChar(const std::string& text) {
  return text.empty() ? text : text.substr(0, text.size() - 1);
}

// The file name without folder and extension.
inline std::string BareFileName(const std::string& path) {
  return sjis::ChangeFileExt(sjis::ExtractFileName(path), "");
}

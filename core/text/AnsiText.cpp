/*
 * Converts between the system ANSI code page and UTF-16. Each conversion asks the platform for the
 * output length first, then fills a buffer of exactly that length.
 */
#include "core/text/AnsiText.h"

#include <windows.h>

std::wstring AnsiToWide(std::string_view text) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  // A failed length query, like empty input, yields an empty string.
  if (n <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), size, out.data(), n);
  return out;
}

std::string WideToAnsi(std::wstring_view text) {
  if (text.empty()) return std::string();
  const int size = static_cast<int>(text.size());
  int n = WideCharToMultiByte(CP_ACP, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

std::string WideToAnsi(std::u16string_view text) {
  // Relies on wchar_t being 16 bits, as it is on Windows.
  return WideToAnsi(std::wstring_view(reinterpret_cast<const wchar_t*>(text.data()), text.size()));
}

/*
 * Converts by calling the system twice, first for the length and then for the text, so each result
 * is exactly as long as needed.
 */
#pragma once
// UTF-8 <-> UTF-16 for the Windows calls (Windows builds only).
#include <windows.h>

#include <string>
#include <string_view>

namespace quorvane {

inline std::wstring wideText(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // With flags 0, malformed bytes become U+FFFD instead of failing the call, so different bad
  // texts can give the same result.
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), units);
  return out;
}

inline std::string utf8Text(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, out.data(), bytes, nullptr, nullptr);
  return out;
}

}  // namespace quorvane

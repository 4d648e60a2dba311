#pragma once
// The tool's own name and keyword tests (element names, keywords, encoding
// and registry names, target names): letter case ignored for A to Z only,
// every other byte compared as it is. Texts in the user's language are
// compared by the collation (collation.h) instead.
#include <cstddef>
#include <string_view>

namespace quorvane {

inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i] && lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

inline bool startsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace quorvane

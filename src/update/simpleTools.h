#pragma once
// General helpers of the update.
#include <cstddef>
#include <string_view>

namespace quorvane {

// True when text begins with prefix. Shorter text is never a match; an empty
// prefix matches every text. When caseSensitive is false only the letters A to
// Z are compared without regard to case; every other byte must be equal.
// Defined here so that the update's many short comparisons inline it.
inline bool startsWith(std::string_view text, std::string_view prefix, bool caseSensitive) {
  if (text.size() < prefix.size()) return false;
  const auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (text[i] == prefix[i]) continue;
    if (caseSensitive || fold(text[i]) != fold(prefix[i])) return false;
  }
  return true;
}

}  // namespace quorvane

#pragma once
// General helpers of the update.
#include <string_view>

#include "platform/ascii.h"

namespace quorvane {

// True when text begins with prefix. Shorter text is never a match; an empty
// prefix matches every text. When caseSensitive is false only the letters A to
// Z are compared without regard to case; every other byte must be equal.
// Defined here so that the update's many short comparisons inline it.
inline bool startsWith(std::string_view text, std::string_view prefix, bool caseSensitive) {
  return caseSensitive ? text.starts_with(prefix) : startsWithIgnoringAsciiCase(text, prefix);
}

}  // namespace quorvane

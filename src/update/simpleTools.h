#pragma once
// General helpers of the update.
#include <string_view>

namespace quorvane {

// True when text begins with prefix. Shorter text is never a match; an empty
// prefix matches every text. When caseSensitive is false only the letters A to
// Z are compared without regard to case; every other byte must be equal.
bool startsWith(std::string_view text, std::string_view prefix, bool caseSensitive);

}  // namespace quorvane

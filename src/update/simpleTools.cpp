#include "simpleTools.h"

namespace quorvane {
namespace {

char foldAsciiLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool startsWith(std::string_view text, std::string_view prefix, bool caseSensitive) {
  if (text.size() < prefix.size()) return false;
  // One pass: the prefixes compared are short words and paths.
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (text[i] == prefix[i]) continue;
    if (caseSensitive || foldAsciiLetter(text[i]) != foldAsciiLetter(prefix[i])) return false;
  }
  return true;
}

}  // namespace quorvane

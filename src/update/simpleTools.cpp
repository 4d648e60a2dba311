#include "simpleTools.h"

namespace quorvane {
namespace {

char foldAsciiLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool startsWith(std::string_view text, std::string_view prefix, bool caseSensitive) {
  if (text.size() < prefix.size()) return false;
  const std::string_view head = text.substr(0, prefix.size());
  if (head == prefix) return true;
  if (caseSensitive) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (foldAsciiLetter(head[i]) != foldAsciiLetter(prefix[i])) return false;
  return true;
}

}  // namespace quorvane

// Stand-in until the ICU collator lands: ASCII letters compared without case,
// other bytes by value.
#include "collation.h"

#include <algorithm>

namespace quorvane {
namespace {
unsigned char fold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
}  // namespace

int collateCompare(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool collateEqual(std::string_view a, std::string_view b) { return collateCompare(a, b) == 0; }

std::string collationKey(std::string_view text) {
  std::string key(text);
  for (char& c : key) c = static_cast<char>(fold(static_cast<unsigned char>(c)));
  return key;
}

void setCollationLocale(const std::string&) {}

}  // namespace quorvane

// The part of the collation that is the same on every system.
#include "collation.h"

namespace quorvane {
namespace {

// Letters, digits and the punctuation of XML names: every one of them has a
// weight of its own in every locale, so two such texts are equal exactly when
// they are equal with ASCII case folded (the system's case folding, which
// knows no Turkish dotless i).
bool isPlainNameChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == ':';
}

bool isPlainName(std::string_view s) {
  for (char c : s)
    if (!isPlainNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

unsigned char foldAscii(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

bool equalAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldAscii(static_cast<unsigned char>(a[i])) != foldAscii(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

bool collateEqual(std::string_view a, std::string_view b) {
  if (isPlainName(a) && isPlainName(b)) return equalAsciiNoCase(a, b);
  return collateCompare(a, b) == 0;
}

}  // namespace quorvane

// Upper case of UTF-16 units with ICU's simple case mapping, one unit at a
// time as the NTFS upcase table maps them.
#include <unicode/uchar.h>

#include "name_order.h"

namespace quorvane {

void upcaseUnits(std::u16string& units) {
  for (char16_t& unit : units) {
    if (unit < 0x80) {
      if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;  // surrogates stay
    const UChar32 upper = u_toupper(static_cast<UChar32>(unit));
    if (upper >= 0 && upper <= 0xFFFF && (upper < 0xD800 || upper > 0xDFFF)) unit = static_cast<char16_t>(upper);
  }
}

}  // namespace quorvane

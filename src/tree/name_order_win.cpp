// Upper case of UTF-16 units with the system's invariant mapping, which maps
// one unit to one unit as the NTFS upcase table does.
#include <windows.h>

#include "name_order.h"

namespace quorvane {

void upcaseUnits(std::u16string& units) {
  if (units.empty()) return;
  std::u16string upper(units.size(), u'\0');
  const int length = static_cast<int>(units.size());
  const int done = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, reinterpret_cast<LPCWSTR>(units.data()),
                                 length, reinterpret_cast<LPWSTR>(upper.data()), length, nullptr, nullptr, 0);
  if (done == length) {
    units = std::move(upper);
    return;
  }
  for (char16_t& unit : units)  // the mapping failed: ASCII letters at least
    if (unit >= u'a' && unit <= u'z') unit = static_cast<char16_t>(unit - u'a' + u'A');
}

}  // namespace quorvane

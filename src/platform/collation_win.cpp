// Collation by the system: CompareStringEx with the user's default locale (or
// the pinned one) and NORM_IGNORECASE alone, the system's word sort; keys from
// LCMapStringEx with LCMAP_SORTKEY under the same flag.
#include <windows.h>

#include <string>

#include "collation.h"
#include "wide_text_win.h"

namespace quorvane {
namespace {

// The pinned locale as a Windows locale name ("en_US" -> "en-US"); empty for
// the user's own. One UI thread uses it.
std::wstring& pinnedLocale() {
  static std::wstring name;
  return name;
}

LPCWSTR localeName() {
  const std::wstring& name = pinnedLocale();
  return name.empty() ? LOCALE_NAME_USER_DEFAULT : name.c_str();
}

// The text in UTF-16 for the system's comparison. A byte that is not UTF-8
// becomes U+FFFD, which the system's sort ignores: it is given a private-use
// character instead, so that a.png and a<bad byte>.png stay apart.
std::wstring collationText(std::string_view text) {
  std::wstring units = wideText(text);
  const int size = static_cast<int>(text.size());
  if (!text.empty() && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0) == 0)
    for (wchar_t& c : units)
      if (c == 0xFFFD) c = 0xE000;
  return units;
}

}  // namespace

int collateCompare(std::string_view a, std::string_view b) {
  const std::wstring wa = collationText(a), wb = collationText(b);
  const int r = CompareStringEx(localeName(), NORM_IGNORECASE, wa.c_str(), static_cast<int>(wa.size()),
                                wb.c_str(), static_cast<int>(wb.size()), nullptr, nullptr, 0);
  if (r == 0) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return r - CSTR_EQUAL;
}

std::string collationKey(std::string_view text) {
  const std::wstring units = collationText(text);
  // An empty text is passed as a terminated empty string: a length of zero is
  // refused by the system.
  const int length = units.empty() ? -1 : static_cast<int>(units.size());
  const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
  const int bytes = LCMapStringEx(localeName(), flags, units.c_str(), length, nullptr, 0, nullptr, nullptr, 0);
  if (bytes <= 0) return std::string(text);
  std::string key(static_cast<size_t>(bytes), '\0');
  const int written = LCMapStringEx(localeName(), flags, units.c_str(), length,
                                    reinterpret_cast<LPWSTR>(key.data()), bytes, nullptr, nullptr, 0);
  // The key ends with one zero byte; without it the plain byte order (shorter
  // first on a tie) is the same.
  key.resize(written > 0 ? static_cast<size_t>(written - 1) : 0);
  return key;
}

void setCollationLocale(const std::string& locale) {
  std::wstring name = wideText(locale);
  for (wchar_t& c : name)
    if (c == L'_') c = L'-';
  pinnedLocale() = name;
}

}  // namespace quorvane

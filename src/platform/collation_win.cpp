// Collation by the system: CompareStringEx with the user's default locale (or
// the pinned one) and NORM_IGNORECASE alone, the system's word sort; keys from
// LCMapStringEx with LCMAP_SORTKEY under the same flag.
#include <windows.h>

#include <string>

#include "collation.h"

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

std::wstring toUtf16(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring out(static_cast<size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, out.data(), units);
  return out;
}

// Letters, digits and the punctuation of XML names: every one of them has a
// weight of its own, so two such texts are equal exactly when they are equal
// with ASCII case folded.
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

int collateCompare(std::string_view a, std::string_view b) {
  const std::wstring wa = toUtf16(a), wb = toUtf16(b);
  const int r = CompareStringEx(localeName(), NORM_IGNORECASE, wa.c_str(), static_cast<int>(wa.size()),
                                wb.c_str(), static_cast<int>(wb.size()), nullptr, nullptr, 0);
  if (r == 0) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return r - CSTR_EQUAL;
}

bool collateEqual(std::string_view a, std::string_view b) {
  if (isPlainName(a) && isPlainName(b)) return equalAsciiNoCase(a, b);
  return collateCompare(a, b) == 0;
}

std::string collationKey(std::string_view text) {
  const std::wstring units = toUtf16(text);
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
  std::wstring name = toUtf16(locale);
  for (wchar_t& c : name)
    if (c == L'_') c = L'-';
  pinnedLocale() = name;
}

}  // namespace quorvane

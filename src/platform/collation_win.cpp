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

// The text in UTF-16 for the system's comparison, into `units` (a buffer of
// the thread, filled again for every text). A byte that is not UTF-8 becomes
// U+FFFD, which the system's sort ignores: it is given a private-use
// character instead, so that a.png and a<bad byte>.png stay apart.
void collationText(std::string_view text, std::wstring& units) {
  const int size = static_cast<int>(text.size());
  units.resize(text.size());  // never more units than bytes
  if (size == 0) return;
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, units.data(), size);
  if (length > 0) {
    units.resize(static_cast<size_t>(length));
    return;
  }
  length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, units.data(), size);
  units.resize(length > 0 ? static_cast<size_t>(length) : 0);
  for (wchar_t& c : units)
    if (c == 0xFFFD) c = 0xE000;
}

std::wstring& buffer(int which) {
  thread_local std::wstring units[2];
  return units[which];
}

}  // namespace

int collateCompare(std::string_view a, std::string_view b) {
  std::wstring& wa = buffer(0);
  std::wstring& wb = buffer(1);
  collationText(a, wa);
  collationText(b, wb);
  const int r = CompareStringEx(localeName(), NORM_IGNORECASE, wa.c_str(), static_cast<int>(wa.size()),
                                wb.c_str(), static_cast<int>(wb.size()), nullptr, nullptr, 0);
  if (r == 0) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return r - CSTR_EQUAL;
}

std::string collationKey(std::string_view text) {
  std::wstring& units = buffer(0);
  collationText(text, units);
  // An empty text is passed as a terminated empty string: a length of zero is
  // refused by the system.
  const int length = units.empty() ? -1 : static_cast<int>(units.size());
  const DWORD flags = LCMAP_SORTKEY | NORM_IGNORECASE;
  // One call into a buffer of the thread that is large enough for the keys of
  // common texts; a longer key asks for its size first.
  thread_local std::string key;
  if (key.size() < units.size() * 8 + 64) key.resize(units.size() * 8 + 64);
  int written = LCMapStringEx(localeName(), flags, units.c_str(), length, reinterpret_cast<LPWSTR>(key.data()),
                              static_cast<int>(key.size()), nullptr, nullptr, 0);
  if (written <= 0) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::string(text);
    const int bytes = LCMapStringEx(localeName(), flags, units.c_str(), length, nullptr, 0, nullptr, nullptr, 0);
    if (bytes <= 0) return std::string(text);
    key.resize(static_cast<size_t>(bytes));
    written = LCMapStringEx(localeName(), flags, units.c_str(), length, reinterpret_cast<LPWSTR>(key.data()), bytes,
                            nullptr, nullptr, 0);
  }
  // The key ends with one zero byte; without it the plain byte order (shorter
  // first on a tie) is the same.
  return key.substr(0, written > 0 ? static_cast<size_t>(written - 1) : 0);
}

void setCollationLocale(const std::string& locale) {
  std::wstring name = wideText(locale);
  for (wchar_t& c : name)
    if (c == L'_') c = L'-';
  pinnedLocale() = name;
}

}  // namespace quorvane

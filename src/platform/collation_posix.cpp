// Collation by ICU: the user's locale (LC_ALL, LC_COLLATE, LANG), strength
// secondary, so letter case is ignored while accents count. Punctuation keeps
// its own weight (no "shifted" handling): a-b.png, a_b.png and ab.png stay
// three different names, as they are three different files.
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "collation.h"

namespace quorvane {
namespace {

struct CollatorCloser {
  void operator()(UCollator* c) const { ucol_close(c); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

// The collator in use and the locale it was opened for. One UI thread uses it;
// the platform's collator is an object with state, hence this one global.
struct CollatorCache {
  CollatorPtr collator;
  std::string pinned;  // empty: the user's own locale
};

CollatorCache& cache() {
  static CollatorCache c;
  return c;
}

// "de_DE.UTF-8@euro" -> "de_DE"; "C" and "POSIX" -> root.
std::string icuLocaleName(std::string posixName) {
  posixName = posixName.substr(0, posixName.find_first_of(".@"));
  if (posixName == "C" || posixName == "POSIX") return "";
  return posixName;
}

std::string environmentLocale() {
  for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return value;
  }
  return "";
}

CollatorPtr openCollator(const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  CollatorPtr c(ucol_open(locale.c_str(), &status));
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    c.reset(ucol_open("", &status));
  }
  if (U_FAILURE(status) || !c) throw std::runtime_error("Cannot open the collator");
  ucol_setStrength(c.get(), UCOL_SECONDARY);
  return c;
}

UCollator* collator() {
  CollatorCache& c = cache();
  if (!c.collator) {
    const std::string name = c.pinned.empty() ? environmentLocale() : c.pinned;
    c.collator = openCollator(icuLocaleName(name));
  }
  return c.collator.get();
}


// UTF-8 -> UTF-16; ill-formed bytes become U+FFFD, as in ucol_strcollUTF8.
std::u16string toUtf16(std::string_view text) {
  std::u16string out(text.size(), u'\0');  // never more units than bytes
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()), &length,
                       text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) length = 0;
  out.resize(static_cast<size_t>(length));
  return out;
}

}  // namespace

int collateCompare(std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  UCollationResult r = ucol_strcollUTF8(collator(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                                        static_cast<int32_t>(b.size()), &status);
  if (U_FAILURE(status)) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return r == UCOL_LESS ? -1 : (r == UCOL_EQUAL ? 0 : 1);
}

std::string collationKey(std::string_view text) {
  const std::u16string units = toUtf16(text);
  const UChar* source = reinterpret_cast<const UChar*>(units.data());
  const auto length = static_cast<int32_t>(units.size());
  std::string key(units.size() * 4 + 16, '\0');
  int32_t needed = ucol_getSortKey(collator(), source, length, reinterpret_cast<uint8_t*>(key.data()),
                                   static_cast<int32_t>(key.size()));
  if (needed > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<size_t>(needed));
    needed = ucol_getSortKey(collator(), source, length, reinterpret_cast<uint8_t*>(key.data()), needed);
  }
  // The key ends with one zero byte; without it the plain byte order (shorter
  // first on a tie) is the same.
  key.resize(needed > 0 ? static_cast<size_t>(needed - 1) : 0);
  return key;
}

void setCollationLocale(const std::string& locale) {
  CollatorCache& c = cache();
  c.pinned = locale;
  c.collator.reset();
}

}  // namespace quorvane

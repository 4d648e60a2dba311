// Collation by ICU, built to give the order and equality of the Windows
// comparison (CompareString with NORM_IGNORECASE alone, the system's word
// sort), so that the same data folder gives the same files on both systems:
//
// - Letter case is ignored: both texts are case-folded (full folding, so ß
//   and ss, ﬁ and fi are one, as on Windows), as are the expansions Windows
//   makes of æ, œ, þ and ĳ.
// - Everything else that tells texts apart stays: the folded texts are
//   compared at tertiary strength, so accents, width (a and ａ) and
//   compatibility forms (Ⅸ and ix) keep names apart.
// - Hyphens and apostrophes (the word sort's special characters) do not take
//   part in that comparison: texts equal without them are ordered by them
//   afterwards (coop, co-op, c-oop), as Windows orders its special weights.
// - The ASCII punctuation is tailored into the Windows order (space ! " # $
//   % & ( ) * , . / : ; ? @ [ \ ] ^ _ ` { | } ~ + < = >, all before the
//   digits) and the small Roman numerals sort as letters of their own between
//   the digits and a, as on Windows.
//
// The user's locale (LC_ALL, LC_COLLATE, LANG) gives the base order.
#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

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

// The tailoring added to the locale's own rules (characters of the rule
// syntax in apostrophes).
constexpr char16_t kWindowsOrder[] =
    u"&[before 1]0<' '<'!'<'\"'<'#'<'$'<'%'<'&'<'('<')'<'*'<','<'.'<'/'<':'<';'<'?'<'@'<'['<'\\'<']'<'^'"
    u"<'_'<'`'<'{'<'|'<'}'<'~'<'+'<'<'<'='<'>'"
    u"&[before 1]a<\u2170<\u2171<\u2172<\u2173<\u2174<\u2175<\u2176<\u2177<\u2178<\u2179<\u217A<\u217B"
    u"<\u217C<\u217D<\u217E<\u217F";

CollatorPtr openCollator(const std::string& locale) {
  UErrorCode status = U_ZERO_ERROR;
  CollatorPtr base(ucol_open(locale.c_str(), &status));
  if (U_FAILURE(status)) {
    status = U_ZERO_ERROR;
    base.reset(ucol_open("", &status));
  }
  if (U_FAILURE(status) || !base) throw std::runtime_error("Cannot open the collator");
  int32_t length = 0;
  const UChar* own = ucol_getRules(base.get(), &length);
  std::u16string rules(reinterpret_cast<const char16_t*>(own), static_cast<size_t>(length));
  rules += kWindowsOrder;
  CollatorPtr c(ucol_openRules(reinterpret_cast<const UChar*>(rules.data()), static_cast<int32_t>(rules.size()),
                               UCOL_OFF, UCOL_TERTIARY, nullptr, &status));
  if (U_FAILURE(status) || !c) throw std::runtime_error("Cannot open the collator");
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

// The rank of a special character of the word sort, 0 for any other.
int specialRank(UChar32 c) {
  switch (c) {
    case 0x0027: return 1;  // apostrophe
    case 0xFF07: return 2;  // full-width apostrophe
    case 0x002D:            // hyphen-minus
    case 0xFE63: return 3;  // small hyphen-minus
    case 0xFF0D: return 4;  // full-width hyphen-minus
    case 0x2212: return 5;  // minus sign
    case 0x2010: return 6;  // hyphen
    case 0x2011: return 7;  // non-breaking hyphen
    default: return 0;
  }
}

// The expansions Windows makes that case folding does not.
const char16_t* expansionOf(UChar32 c) {
  switch (c) {
    case 0x00E6: return u"ae";
    case 0x0153: return u"oe";
    case 0x00FE: return u"th";
    case 0x0133: return u"ij";
    default: return nullptr;
  }
}

struct Special {
  uint32_t position;  // in code points of the whole text
  int rank;
};

// A text as it is compared: folded without its special characters, and the
// special characters with their places.
struct Prepared {
  std::u16string folded;
  std::vector<Special> specials;
};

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

Prepared prepare(std::string_view text) {
  const std::u16string units = toUtf16(text);
  std::u16string kept;
  kept.reserve(units.size());
  Prepared p;
  uint32_t position = 0;
  for (int32_t i = 0, n = static_cast<int32_t>(units.size()); i < n; ++position) {
    UChar32 c;
    U16_NEXT(units.data(), i, n, c);
    if (const int rank = specialRank(c)) {
      p.specials.push_back({position, rank});
    } else {
      UChar buffer[2];
      int32_t length = 0;
      U16_APPEND_UNSAFE(buffer, length, c);
      kept.append(reinterpret_cast<const char16_t*>(buffer), static_cast<size_t>(length));
    }
  }
  // Full case folding: at most three units for one.
  p.folded.resize(kept.size() * 3 + 1);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length =
      u_strFoldCase(reinterpret_cast<UChar*>(p.folded.data()), static_cast<int32_t>(p.folded.size()),
                    reinterpret_cast<const UChar*>(kept.data()), static_cast<int32_t>(kept.size()),
                    U_FOLD_CASE_DEFAULT, &status);
  p.folded.resize(U_FAILURE(status) ? 0 : static_cast<size_t>(length));
  for (size_t i = 0; i < p.folded.size(); ++i)
    if (const char16_t* e = expansionOf(p.folded[i])) p.folded.replace(i, 1, e), ++i;
  return p;
}

// Texts equal but for their special characters: a special character further
// on sorts first, then by its rank; fewer of them sort first.
int compareSpecials(const std::vector<Special>& a, const std::vector<Special>& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i].position != b[i].position) return a[i].position > b[i].position ? -1 : 1;
    if (a[i].rank != b[i].rank) return a[i].rank < b[i].rank ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int collateCompare(std::string_view a, std::string_view b) {
  const Prepared pa = prepare(a), pb = prepare(b);
  const UCollationResult r = ucol_strcoll(
      collator(), reinterpret_cast<const UChar*>(pa.folded.data()), static_cast<int32_t>(pa.folded.size()),
      reinterpret_cast<const UChar*>(pb.folded.data()), static_cast<int32_t>(pb.folded.size()));
  if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  return compareSpecials(pa.specials, pb.specials);
}

std::string collationKey(std::string_view text) {
  const Prepared p = prepare(text);
  const UChar* source = reinterpret_cast<const UChar*>(p.folded.data());
  const auto length = static_cast<int32_t>(p.folded.size());
  std::string key(p.folded.size() * 6 + 16, '\0');
  int32_t needed = ucol_getSortKey(collator(), source, length, reinterpret_cast<uint8_t*>(key.data()),
                                   static_cast<int32_t>(key.size()));
  if (needed > static_cast<int32_t>(key.size())) {
    key.resize(static_cast<size_t>(needed));
    needed = ucol_getSortKey(collator(), source, length, reinterpret_cast<uint8_t*>(key.data()), needed);
  }
  // The collator's key ends with its only zero byte, which keeps it apart
  // from the special characters' part that follows.
  key.resize(needed > 0 ? static_cast<size_t>(needed) : 0);
  for (const Special& s : p.specials) {
    const uint32_t later = 0xFFFFFFFFu - s.position;  // further on sorts first
    for (int shift = 24; shift >= 0; shift -= 8) key += static_cast<char>((later >> shift) & 0xFF);
    key += static_cast<char>(s.rank);
  }
  return key;
}

void setCollationLocale(const std::string& locale) {
  CollatorCache& c = cache();
  c.pinned = locale;
  c.collator.reset();
}

}  // namespace quorvane

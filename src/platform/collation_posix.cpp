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
#include <unicode/uversion.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

#include "collation.h"
#include "collator_image.h"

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

std::string icuVersion() {
  UVersionInfo version;
  u_getVersion(version);
  char text[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(version, text);
  return text;
}

// The collator of a locale without rules of its own (the root order: en,
// de, fr, ...) with the Windows order added is the same wherever it is built,
// so the build keeps its binary form (collator_image.h) and a process opens
// that instead of building it from the rules again, which costs tens of ms.
// A locale with rules of its own, or another version of ICU than the build's,
// builds it from the rules.
CollatorPtr openImage() {
  if (collatorImageIcuVersion() != icuVersion()) return nullptr;
  UErrorCode status = U_ZERO_ERROR;
  // The image holds what its rules change; the root collator, which must
  // outlive it, gives the rest.
  static const CollatorPtr root(ucol_open("", &status));
  if (U_FAILURE(status) || !root) return nullptr;
  const std::string_view image = collatorImage();
  CollatorPtr c(ucol_openBinary(reinterpret_cast<const uint8_t*>(image.data()), static_cast<int32_t>(image.size()),
                                root.get(), &status));
  if (U_FAILURE(status)) return nullptr;
  return c;
}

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
  if (length == 0)
    if (CollatorPtr c = openImage()) return c;
  std::u16string rules(reinterpret_cast<const char16_t*>(own), static_cast<size_t>(length));
  rules += kWindowsOrderRules;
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
// special characters with their places. Each thread that collates keeps two
// and fills them again for every text, so that making a key allocates only
// the key; the buffers only ever grow.
struct Prepared {
  std::vector<UChar> units;  // the text in UTF-16, then without its special characters
  std::vector<UChar> folded;
  int32_t length = 0;        // of folded
  std::vector<Special> specials;

  const UChar* text() const { return folded.data(); }
};

Prepared& scratch(int which) {
  thread_local Prepared prepared[2];
  return prepared[which];
}

void atLeast(std::vector<UChar>& buffer, size_t size) {
  if (buffer.size() < size) buffer.resize(std::max(size, 2 * buffer.size()));
}

// The expansions Windows makes that case folding does not, of the folded
// text, in place; rare, so the text moves along for each.
void expand(Prepared& p) {
  for (int32_t i = 0; i < p.length; ++i) {
    const char16_t* e = expansionOf(p.folded[static_cast<size_t>(i)]);
    if (!e) continue;
    atLeast(p.folded, static_cast<size_t>(p.length) + 1);
    UChar* f = p.folded.data();
    std::copy_backward(f + i + 1, f + p.length, f + p.length + 1);
    f[i] = static_cast<UChar>(e[0]);
    f[i + 1] = static_cast<UChar>(e[1]);
    ++p.length;
    ++i;
  }
}

// Ill-formed bytes become U+FFFD, as in ucol_strcollUTF8.
void prepare(std::string_view text, Prepared& p) {
  // UTF-8 -> UTF-16: never more units than bytes.
  atLeast(p.units, text.size() + 1);
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(p.units.data(), static_cast<int32_t>(p.units.size()), &length, text.data(),
                       static_cast<int32_t>(text.size()), 0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) length = 0;
  // The special characters (none of them a surrogate) leave the text, in
  // place, and note where they were, counted in code points: the second unit
  // of a surrogate pair starts none.
  UChar* units = p.units.data();
  p.specials.clear();
  int32_t kept = 0;
  uint32_t position = 0;
  bool afterLead = false;
  for (int32_t i = 0; i < length; ++i) {
    const UChar u = units[i];
    if (afterLead && U16_IS_TRAIL(u)) {
      afterLead = false;
      units[kept++] = u;
      continue;
    }
    afterLead = U16_IS_LEAD(u);
    if (const int rank = specialRank(u))
      p.specials.push_back({position, rank});
    else
      units[kept++] = u;
    ++position;
  }
  // Full case folding: at most three units for one.
  atLeast(p.folded, static_cast<size_t>(kept) * 3 + 1);
  status = U_ZERO_ERROR;
  p.length = u_strFoldCase(p.folded.data(), static_cast<int32_t>(p.folded.size()), units, kept, U_FOLD_CASE_DEFAULT,
                           &status);
  if (U_FAILURE(status)) p.length = 0;
  expand(p);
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
  Prepared& pa = scratch(0);
  Prepared& pb = scratch(1);
  prepare(a, pa);
  prepare(b, pb);
  const UCollationResult r = ucol_strcoll(collator(), pa.text(), pa.length, pb.text(), pb.length);
  if (r != UCOL_EQUAL) return r == UCOL_LESS ? -1 : 1;
  return compareSpecials(pa.specials, pb.specials);
}

std::string collationKey(std::string_view text) {
  Prepared& p = scratch(0);
  prepare(text, p);
  const UChar* source = p.text();
  const int32_t length = p.length;
  // The key is written into a buffer of the thread and then copied once, at
  // its own size, into the text that is kept.
  thread_local std::vector<uint8_t> buffer(256);
  int32_t needed = ucol_getSortKey(collator(), source, length, buffer.data(), static_cast<int32_t>(buffer.size()));
  if (needed > static_cast<int32_t>(buffer.size())) {
    buffer.resize(static_cast<size_t>(needed));
    needed = ucol_getSortKey(collator(), source, length, buffer.data(), needed);
  }
  // The collator's key ends with its only zero byte, which keeps it apart
  // from the special characters' part that follows.
  std::string key;
  key.reserve(static_cast<size_t>(needed > 0 ? needed : 0) + 5 * p.specials.size());
  key.append(reinterpret_cast<const char*>(buffer.data()), needed > 0 ? static_cast<size_t>(needed) : 0);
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

// Text rules of the document: escaping what the tool sets, resolving
// references in what it reads, unquoting attribute values, and the
// conversion between the tool's UTF-8 and a windows-1252 document's bytes.
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUORVANE_XML_SSE2 1
#endif

#include "platform/collation.h"
#include "xml_internal.h"

namespace quorvane::xml {
namespace {

// Code points of the bytes 0x80-0x9F in windows-1252. The five bytes the code
// page leaves undefined map to the control character of the same value, so
// that every byte goes there and back unchanged.
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t cp1252ToCodePoint(unsigned char b) {
  return (b >= 0x80 && b <= 0x9F) ? kCp1252High[b - 0x80] : char32_t{b};
}

// The windows-1252 byte of a code point, or -1 when the code page lacks it.
int codePointToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool isAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Adds held bytes to out as UTF-8.
void appendHeldAsUtf8(std::string& out, std::string_view held, HeldCodec codec) {
  if (codec == HeldCodec::Utf8) {
    out.append(held);
    return;
  }
  for (char ch : held) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80)
      out += ch;
    else
      appendUtf8(out, cp1252ToCodePoint(b));
  }
}

void appendCharacterReference(std::string& out, char32_t c) {
  out += "&#";
  out += std::to_string(static_cast<std::uint32_t>(c));
  out += ';';
}

// Appends one byte of held form, escaped.
void appendEscaped(std::string& out, unsigned char b) {
  switch (b) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '\'': out += "&apos;"; return;
    case '"': out += "&quot;"; return;
    default: break;
  }
  if (b <= 0x09 || (b >= 0x0E && b <= 0x1F))
    out += ' ';
  else
    out += static_cast<char>(b);
}

// The bytes that appendEscaped does not pass through unchanged.
constexpr std::array<bool, 256> kEscapeChanges = [] {
  std::array<bool, 256> table{};
  for (int b = 0x00; b <= 0x09; ++b) table[static_cast<std::size_t>(b)] = true;
  for (int b = 0x0E; b <= 0x1F; ++b) table[static_cast<std::size_t>(b)] = true;
  for (unsigned char b : {'&', '<', '>', '\'', '"'}) table[b] = true;
  return table;
}();

#ifdef QUORVANE_XML_SSE2
// One bit per byte of the block (lowest bit first) that may need escaping:
// & < > ' " and every byte below 0x20 (LF, CR and their neighbours among
// them, which a closer look lets pass).
unsigned suspectBytes(__m128i v) {
  const __m128i amp = _mm_set1_epi8('&'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>');
  const __m128i apos = _mm_set1_epi8('\''), quot = _mm_set1_epi8('"'), control = _mm_set1_epi8(0x1F);
  __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmpeq_epi8(v, lt));
  hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, gt), _mm_cmpeq_epi8(v, apos)));
  hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(v, quot), _mm_cmpeq_epi8(_mm_min_epu8(v, control), v)));
  return static_cast<unsigned>(_mm_movemask_epi8(hit));
}
#endif

// Length of the leading run of bytes that escaping leaves unchanged.
std::size_t unchangedRun(const char* p, std::size_t n) {
  std::size_t i = 0;
#ifdef QUORVANE_XML_SSE2
  // Sixteen bytes at a time; the last block of a longer text overlaps the one
  // before, and a shorter text is copied into a block of plain letters.
  std::size_t suspect = n;
  if (n >= 16) {
    for (; i + 16 <= n; i += 16)
      if (const unsigned mask = suspectBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)))) {
        suspect = i + static_cast<std::size_t>(std::countr_zero(mask));
        break;
      }
    if (suspect == n && i < n) {
      const std::size_t last = n - 16;
      if (const unsigned mask = suspectBytes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + last))) >> (i - last))
        suspect = i + static_cast<std::size_t>(std::countr_zero(mask));
    }
  } else if (n > 0) {
    alignas(16) char block[16];
    std::memset(block, 'a', sizeof block);
    std::memcpy(block, p, n);
    if (const unsigned mask = suspectBytes(_mm_load_si128(reinterpret_cast<const __m128i*>(block))))
      suspect = static_cast<std::size_t>(std::countr_zero(mask));
  }
  i = suspect;
#endif
  while (i < n && !kEscapeChanges[static_cast<unsigned char>(p[i])]) ++i;
  return i;
}

// Converts UTF-8 to windows-1252, calling emit(byte) for each held byte and
// reference(codePoint) for each character the code page lacks. A byte that
// is no valid UTF-8 is taken as its Latin-1 character.
template <class Emit, class Reference>
void utf8ToCp1252(std::string_view utf8, Emit emit, Reference reference) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    char32_t c = decodeUtf8(utf8, i);
    int b = codePointToCp1252(c);
    if (b >= 0)
      emit(static_cast<unsigned char>(b));
    else
      reference(c);
  }
}

constexpr std::array<bool, 256> kAsciiNameChar = [] {
  std::array<bool, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[static_cast<std::size_t>(c)] = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                         (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
  return table;
}();

bool isAsciiNameChar(unsigned char c) { return kAsciiNameChar[c]; }

bool isAsciiName(std::string_view s) {
  for (char c : s)
    if (!isAsciiNameChar(static_cast<unsigned char>(c))) return false;
  return true;
}

unsigned char asciiFold(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// Names made only of ASCII letters, digits and _ - . : compare as ASCII
// without case, the same result as the collation gives them. Returns -1
// when either name holds anything else.
int asciiNameEquals(std::string_view a, std::string_view b) {
  if (!isAsciiName(a) || !isAsciiName(b)) return -1;
  return asciiFoldEquals(a, b) ? 1 : 0;
}

// Names that are not both plain ASCII names: compared by the collation.
bool collatedNameEquals(std::string_view held, HeldCodec codec, std::string_view utf8) {
  if (codec == HeldCodec::Utf8 || isAscii(held)) return collateEqual(held, utf8);
  return collateEqual(heldToUtf8(held, codec), utf8);
}

// The code point of a character reference body (the part between "&#" and
// ";"), or 0 when it is no number or names no character.
char32_t characterReferenceValue(std::string_view body) {
  unsigned base = 10;
  if (!body.empty() && (body[0] == 'x' || body[0] == 'X')) {
    base = 16;
    body.remove_prefix(1);
  }
  if (body.empty()) return 0;
  std::uint32_t value = 0;
  for (char ch : body) {
    unsigned digit;
    if (ch >= '0' && ch <= '9')
      digit = ch - '0';
    else if (base == 16 && ch >= 'a' && ch <= 'f')
      digit = ch - 'a' + 10;
    else if (base == 16 && ch >= 'A' && ch <= 'F')
      digit = ch - 'A' + 10;
    else
      return 0;
    value = value * base + digit;
    if (value > 0x10FFFF) return 0;
  }
  if (value >= 0xD800 && value <= 0xDFFF) return 0;
  return value;
}

// The character a candidate reference ("&...;") stands for, or 0.
char32_t referenceValue(std::string_view candidate) {
  std::string_view body = candidate.substr(1, candidate.size() - 2);
  if (body == "amp") return '&';
  if (body == "lt") return '<';
  if (body == "gt") return '>';
  if (body == "apos") return '\'';
  if (body == "quot") return '"';
  if (!body.empty() && body[0] == '#') return characterReferenceValue(body.substr(1));
  return 0;
}

}  // namespace

char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return b0;
  }
  char32_t c = b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return b0;
    }
    c = (c << 6) | (b & 0x3F);
  }
  bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return b0;
  }
  i += len;
  return c;
}

void escapeInto(std::string& out, std::string_view held) {
  // Runs of bytes that escaping leaves unchanged are appended whole.
  std::size_t pos = 0;
  while (true) {
    const std::size_t run = unchangedRun(held.data() + pos, held.size() - pos);
    out.append(held.data() + pos, run);
    pos += run;
    if (pos == held.size()) return;
    appendEscaped(out, static_cast<unsigned char>(held[pos++]));
  }
}

bool asciiFoldEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (asciiFold(static_cast<unsigned char>(a[i])) != asciiFold(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool readsAsHeld(std::string_view held, HeldCodec codec) {
  return held.find('&') == std::string_view::npos && (codec == HeldCodec::Utf8 || isAscii(held));
}

std::string resolveToUtf8(std::string_view held, HeldCodec codec) {
  if (readsAsHeld(held, codec)) return std::string(held);
  std::string out;
  out.reserve(held.size());
  std::size_t pos = 0;
  while (pos < held.size()) {
    std::size_t amp = held.find('&', pos);
    if (amp == std::string_view::npos) break;
    std::size_t semi = held.find(';', amp + 1);
    if (semi == std::string_view::npos) break;
    appendHeldAsUtf8(out, held.substr(pos, amp - pos), codec);
    std::string_view candidate = held.substr(amp, semi + 1 - amp);
    if (char32_t c = referenceValue(candidate))
      appendUtf8(out, c);
    else
      appendHeldAsUtf8(out, candidate, codec);
    pos = semi + 1;
  }
  appendHeldAsUtf8(out, held.substr(pos), codec);
  return out;
}

std::string_view entryName(std::string_view entry) {
  return entry.substr(0, std::min(entry.find('='), entry.size()));
}

std::optional<std::string_view> unquotedView(std::string_view entry) {
  const std::size_t eq = entry.find('=');
  if (eq == std::string_view::npos) return std::string_view{};
  return unquotedView(entry, eq);
}

std::optional<std::string_view> unquotedView(std::string_view entry, std::size_t eq) {
  std::string_view value = entry.substr(eq + 1);
  if (value.size() <= 1 || (value[0] != '"' && value[0] != '\'')) return value;
  const std::size_t close = value.find(value[0], 1);
  if (close == std::string_view::npos) return value.substr(1);
  if (close + 1 < value.size() && value[close + 1] == value[0]) return std::nullopt;  // doubled quote
  return value.substr(1, close - 1);
}

std::string unquotedValue(std::string_view entry) {
  if (std::optional<std::string_view> view = unquotedView(entry)) return std::string(*view);
  std::string_view value = entry.substr(entry.find('=') + 1);
  const char quote = value[0];
  std::string out;
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (value[i] != quote) {
      out += value[i];
    } else if (i + 1 < value.size() && value[i + 1] == quote) {
      out += quote;
      ++i;
    } else {
      break;
    }
  }
  return out;
}

bool entryValueEmpty(std::string_view entry) {
  // The "=" is searched for eight bytes at a time (the last word overlaps the
  // one before it); entries shorter than a word go byte by byte.
  std::size_t eq = std::string_view::npos;
  const std::size_t n = entry.size();
  if (n >= 8) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    for (std::size_t at = 0;; at += 8) {
      if (at > n - 8) at = n - 8;
      std::uint64_t w;
      std::memcpy(&w, entry.data() + at, 8);
      std::uint64_t y = w ^ (kOnes * '=');
      // Exact per byte, so that the lowest marked byte is the first "=" on
      // either byte order.
      std::uint64_t marks = ~(((y & ~kHigh) + ~kHigh) | y) & kHigh;
      if (marks != 0) {
        eq = at + static_cast<std::size_t>(std::endian::native == std::endian::little ? std::countr_zero(marks)
                                                                                        : std::countl_zero(marks)) /
                      8;
        break;
      }
      if (at == n - 8) break;
    }
  } else {
    eq = entry.find('=');
  }
  if (eq == std::string_view::npos) return true;
  std::string_view value = entry.substr(eq + 1);
  if (value.empty()) return true;
  if (value.size() <= 1 || (value[0] != '"' && value[0] != '\'')) return false;
  // Quoted: empty when the first character after the opening quote is a
  // closing quote that is not doubled.
  return value[1] == value[0] && (value.size() == 2 || value[2] != value[0]);
}

void escapeForHeldInto(std::string& out, std::string_view utf8, HeldCodec codec) {
  // ASCII is the same in UTF-8 and in windows-1252.
  if (codec == HeldCodec::Utf8 || isAscii(utf8)) {
    escapeInto(out, utf8);
    return;
  }
  utf8ToCp1252(
      utf8, [&](unsigned char b) { appendEscaped(out, b); },
      [&](char32_t c) { appendCharacterReference(out, c); });
}

bool escapesToItself(std::string_view utf8, HeldCodec codec) {
  if (unchangedRun(utf8.data(), utf8.size()) != utf8.size()) return false;
  return codec == HeldCodec::Utf8 || isAscii(utf8);
}

std::string escapeForHeld(std::string_view utf8, HeldCodec codec) {
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 8);
  escapeForHeldInto(out, utf8, codec);
  return out;
}

std::string heldToUtf8(std::string_view held, HeldCodec codec) {
  if (codec == HeldCodec::Utf8 || isAscii(held)) return std::string(held);
  std::string out;
  out.reserve(held.size() + 8);
  appendHeldAsUtf8(out, held, codec);
  return out;
}

std::string utf8ToHeld(std::string_view utf8, HeldCodec codec) {
  std::string out;
  appendUtf8AsHeld(out, utf8, codec);
  return out;
}

void appendUtf8AsHeld(std::string& out, std::string_view utf8, HeldCodec codec) {
  if (codec == HeldCodec::Utf8 || isAscii(utf8)) {
    out.append(utf8);
    return;
  }
  utf8ToCp1252(
      utf8, [&](unsigned char b) { out += static_cast<char>(b); },
      [&](char32_t c) { appendCharacterReference(out, c); });
}

bool heldNameEquals(std::string_view held, HeldCodec codec, std::string_view utf8) {
  int fast = asciiNameEquals(held, utf8);
  if (fast >= 0) return fast == 1;
  return collatedNameEquals(held, codec, utf8);
}

NameLookup::NameLookup(std::string_view utf8) : utf8_(utf8), asciiName_(isAsciiName(utf8)) {}

bool NameLookup::matches(std::string_view held, HeldCodec codec) const {
  if (asciiName_) {
    // The same bytes: the same plain name in every held form.
    if (held == utf8_) return true;
    if (held.size() != utf8_.size()) {
      if (isAsciiName(held)) return false;
    } else {
      // One pass: whether the held name is a plain ASCII name, and whether it
      // matches ignoring case.
      bool equal = true;
      std::size_t i = 0;
      for (; i < held.size(); ++i) {
        const auto c = static_cast<unsigned char>(held[i]);
        if (!isAsciiNameChar(c)) break;
        equal = equal && asciiFold(c) == asciiFold(static_cast<unsigned char>(utf8_[i]));
      }
      if (i == held.size()) return equal;
    }
  }
  return collatedNameEquals(held, codec, utf8_);
}

}  // namespace quorvane::xml

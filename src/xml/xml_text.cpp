// Text rules of the document: escaping what the tool sets, resolving
// references in what it reads, unquoting attribute values, comparing names,
// and the conversion between the tool's UTF-8 and an 8-bit document's bytes
// (windows-1252 here, other code pages through the platform).
#include <array>
#include <cstring>
#include <string>

#include "code_page.h"
#include "platform/ascii.h"
#include "platform/collation.h"
#include "platform/utf8.h"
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

// Decodes the UTF-8 character at s[i] and moves i past it; a byte that does
// not start a valid sequence is taken as its Latin-1 character (i moves by 1).
char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  const Utf8Sequence sequence = quorvane::decodeUtf8(s.substr(i));
  if (sequence.length == 0) return static_cast<unsigned char>(s[i++]);
  i += sequence.length;
  return sequence.code;
}

// Adds held bytes to out as UTF-8.
void appendHeldAsUtf8(std::string& out, std::string_view held, HeldCodec codec) {
  switch (codec.kind) {
    case HeldCodec::Kind::Utf8: out.append(held); return;
    case HeldCodec::Kind::CodePage: codec.page->appendUtf8(out, held); return;
    case HeldCodec::Kind::Windows1252: break;
  }
  for (char ch : held) appendUtf8(out, cp1252ToCodePoint(static_cast<unsigned char>(ch)));
}

void appendCharacterReference(std::string& out, char32_t c) {
  out += "&#";
  out += std::to_string(static_cast<std::uint32_t>(c));
  out += ';';
}

// How a byte of held form is escaped: kept as it is, or replaced.
constexpr std::array<bool, 256> kKeptByte = [] {
  std::array<bool, 256> kept{};
  for (int b = 0; b < 256; ++b)
    kept[b] = !(b <= 0x09 || (b >= 0x0E && b <= 0x1F) || b == '&' || b == '<' || b == '>' || b == '\'' || b == '"');
  return kept;
}();

// What a byte that is not kept is held as.
std::string_view replacementOf(unsigned char b) {
  switch (b) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\'': return "&apos;";
    case '"': return "&quot;";
    default: return " ";  // 0x00-0x09, 0x0E-0x1F
  }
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

// Converts UTF-8 to the bytes of a platform code page: ASCII through
// ascii(byte), every other character the page has appended to out, those it
// lacks through reference(codePoint). A byte that is no valid UTF-8 is taken
// as its Latin-1 character.
template <class Ascii, class Reference>
void utf8ToCodePage(std::string_view utf8, const CodePage& page, std::string& out, Ascii ascii,
                    Reference reference) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = decodeUtf8(utf8, i);
    if (c < 0x80)
      ascii(static_cast<unsigned char>(c));
    else if (!page.appendCharacter(out, c))
      reference(c);
  }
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

namespace {

// Hands the held, escaped form of a value the tool sets to put, in pieces:
// each run of bytes that stand for themselves at once, and what each other
// byte or character becomes. put(piece) returns false to stop (a comparison
// that has met a difference); escapeInto then returns false.
//
// UTF-8 documents hold the value's bytes; windows-1252 and other code pages
// hold it converted (ASCII unchanged), a character the page lacks as "&#N;".
// A code page's multi-byte characters are held as the page gives them.
template <class Put>
bool escapeInto(std::string_view utf8, HeldCodec codec, std::string& scratch, Put put) {
  const char* const begin = utf8.data();
  const std::size_t size = utf8.size();
  const bool converted = codec.kind != HeldCodec::Kind::Utf8;
  std::size_t i = 0;
  while (i < size) {
    // A run of bytes held as they are (ASCII only where the value is converted).
    std::size_t run = i;
    while (run < size) {
      const auto b = static_cast<unsigned char>(begin[run]);
      if (!kKeptByte[b] || (converted && b >= 0x80)) break;
      ++run;
    }
    if (run > i && !put(std::string_view(begin + i, run - i))) return false;
    i = run;
    if (i == size) break;
    const auto b = static_cast<unsigned char>(begin[i]);
    if (b < 0x80 || !converted) {
      if (!put(replacementOf(b))) return false;
      ++i;
      continue;
    }
    // A character beyond ASCII in a converted document.
    const char32_t c = decodeUtf8(utf8, i);
    scratch.clear();
    if (codec.kind == HeldCodec::Kind::CodePage) {
      if (!codec.page->appendCharacter(scratch, c)) appendCharacterReference(scratch, c);
    } else if (const int held = codePointToCp1252(c); held >= 0) {
      scratch += static_cast<char>(held);  // 0x80 and above: held as it is
    } else {
      appendCharacterReference(scratch, c);
    }
    if (!put(std::string_view(scratch))) return false;
  }
  return true;
}

}  // namespace

std::string escapeForHeld(std::string_view utf8, HeldCodec codec) {
  std::string out, scratch;
  out.reserve(utf8.size());
  escapeInto(utf8, codec, scratch, [&](std::string_view piece) {
    out.append(piece);
    return true;
  });
  return out;
}

bool escapesTo(std::string_view utf8, HeldCodec codec, std::string_view held) {
  std::string scratch;
  std::size_t at = 0;
  const bool same = escapeInto(utf8, codec, scratch, [&](std::string_view piece) {
    if (held.size() - at < piece.size() || held.compare(at, piece.size(), piece) != 0) return false;
    at += piece.size();
    return true;
  });
  return same && at == held.size();
}

std::string_view escapeIntoArena(std::string_view utf8, HeldCodec codec, Arena& arena) {
  std::string scratch;
  std::size_t size = 0;
  escapeInto(utf8, codec, scratch, [&](std::string_view piece) {
    size += piece.size();
    return true;
  });
  if (size == 0) return {};
  char* const into = static_cast<char*>(arena.allocate(size, 1));
  std::size_t at = 0;
  escapeInto(utf8, codec, scratch, [&](std::string_view piece) {
    std::memcpy(into + at, piece.data(), piece.size());
    at += piece.size();
    return true;
  });
  return {into, size};
}

std::string resolveToUtf8(std::string_view held, HeldCodec codec) {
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

std::string heldToUtf8(std::string_view held, HeldCodec codec) {
  std::string out;
  appendHeldAsUtf8(out, held, codec);
  return out;
}

std::string utf8ToHeld(std::string_view utf8, HeldCodec codec) {
  if (codec.kind == HeldCodec::Kind::Utf8) return std::string(utf8);
  std::string out;
  if (codec.kind == HeldCodec::Kind::CodePage) {
    utf8ToCodePage(
        utf8, *codec.page, out, [&](unsigned char b) { out += static_cast<char>(b); },
        [&](char32_t c) { appendCharacterReference(out, c); });
    return out;
  }
  utf8ToCp1252(
      utf8, [&](unsigned char b) { out += static_cast<char>(b); },
      [&](char32_t c) { appendCharacterReference(out, c); });
  return out;
}

std::string_view entryName(std::string_view entry) { return entry.substr(0, entry.find('=')); }

std::string unquotedValue(std::string_view entry) {
  const std::size_t eq = entry.find('=');
  if (eq == std::string_view::npos) return {};
  const std::string_view value = entry.substr(eq + 1);
  if (value.size() <= 1 || (value[0] != '"' && value[0] != '\'')) return std::string(value);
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
  const std::size_t eq = entry.find('=');
  if (eq == std::string_view::npos) return true;
  const std::string_view value = entry.substr(eq + 1);
  if (value.empty()) return true;
  if (value.size() == 1 || (value[0] != '"' && value[0] != '\'')) return false;
  // Quoted: empty when the first character after the opening quote is a
  // closing quote that is not doubled.
  return value[1] == value[0] && (value.size() == 2 || value[2] != value[0]);
}

bool isPlainName(std::string_view name) {
  for (char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || c == '.' || c == ':';
    if (!plain) return false;
  }
  return true;
}

bool namesEqual(std::string_view held, HeldCodec codec, std::string_view given, bool givenPlain) {
  if (givenPlain && isPlainName(held)) return equalsIgnoringAsciiCase(held, given);
  return collateEqual(heldToUtf8(held, codec), given);
}

}  // namespace quorvane::xml

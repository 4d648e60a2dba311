#pragma once
// UTF-8 one code point at a time: the one decoder and the one encoder of the
// tool. A decoder of its own elsewhere would draw the line between valid and
// not valid UTF-8 somewhere else.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane {

// One sequence at the start of a text: its code point and its length in bytes
// (1 to 4); length 0 when the text is empty or starts with no well-formed
// sequence: a stray continuation byte, an overlong form, a value above
// U+10FFFF, a sequence cut short, or a surrogate (U+D800..U+DFFF), unless
// surrogates are accepted (WTF-8, the form a lone UTF-16 surrogate takes).
struct Utf8Sequence {
  char32_t code;
  std::size_t length;
};

enum class Surrogates { Refused, Accepted };

inline Utf8Sequence decodeUtf8(std::string_view text, Surrogates surrogates = Surrogates::Refused) {
  if (text.empty()) return {0, 0};
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t code;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;  // no overlong forms
    if (lead == 0xED && surrogates == Surrogates::Refused) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return {0, 0};
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return {0, 0};
  code = (code << 6) | (byte(1) & 0x3Fu);
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return {0, 0};
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  return {code, length};
}

// One code point appended as UTF-8. A surrogate (U+D800..U+DFFF) gets the
// three-byte form of its number, which is no valid UTF-8: a lone surrogate
// of a UTF-16 text stays visible instead of being replaced.
inline void appendUtf8(std::string& out, char32_t c) {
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

}  // namespace quorvane

/*
 * Walks a text one UTF-8 sequence at a time with decodeUtf8(), where a length of 0 marks a byte
 * that starts no valid sequence. The check stops at such a byte, while printableText() escapes it
 * and goes on.
 */
#include "printable_text.h"

#include "utf8.h"

namespace quorvane {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendByteEscape(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

void appendCodeEscape(std::string& out, char32_t code) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(code >> shift) & 0xF];
}

bool isDirectionControl(char32_t code) {
  return (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view bytes) { return decodeUtf8(bytes).length; }

bool isValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = decodeUtf8(bytes).length;
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string printableText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    const auto [code, length] = decodeUtf8(bytes);
    if (length == 0) {
      appendByteEscape(out, static_cast<unsigned char>(bytes.front()));
      // Only the one bad byte is dropped, so decoding resumes right after it: the bytes FF 61 give
      // "\xFFa".
      bytes.remove_prefix(1);
      continue;
    }
    if (code < 0x20 || code == 0x7F)
      appendByteEscape(out, static_cast<unsigned char>(code));
    else if ((code >= 0x80 && code <= 0x9F) || isDirectionControl(code))
      appendCodeEscape(out, code);
    else
      out.append(bytes.substr(0, length));
    bytes.remove_prefix(length);
  }
  return out;
}

}  // namespace quorvane

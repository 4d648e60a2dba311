// Conversions between UTF-16 file bytes and the UTF-8 held while loaded.
#include "utf16.h"

#include <cstdint>

#include "platform/utf8.h"

namespace quorvane::xml::utf16 {
namespace {

std::uint32_t unitAt(const unsigned char* p, ByteOrder order) {
  return order == ByteOrder::LittleEndian ? (p[0] | (p[1] << 8)) : ((p[0] << 8) | p[1]);
}

bool isHigh(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

void appendUnit(std::string& out, std::uint32_t unit, ByteOrder order) {
  char lo = static_cast<char>(unit & 0xFF);
  char hi = static_cast<char>(unit >> 8);
  if (order == ByteOrder::LittleEndian) {
    out.push_back(lo);
    out.push_back(hi);
  } else {
    out.push_back(hi);
    out.push_back(lo);
  }
}

// One sequence of the UTF-8 (WTF-8) input: its code point and length. A byte
// that starts no valid sequence stands for the code point of its own value.
struct Sequence {
  std::uint32_t cp;
  std::size_t length;
};

// Surrogates (ED A0..BF) are accepted: they are the lone units of decode.
Sequence sequenceAt(const unsigned char* p, std::size_t left) {
  const Utf8Sequence s = decodeUtf8(std::string_view(reinterpret_cast<const char*>(p), left), Surrogates::Accepted);
  if (s.length == 0) return {p[0], 1};
  return {s.code, s.length};
}

}  // namespace

std::string decode(std::string_view bytes, ByteOrder order) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t units = bytes.size() / 2;
  std::string out;
  out.reserve(units + units / 2);
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t u = unitAt(p + 2 * i, order);
    if (isHigh(u) && i + 1 < units) {
      std::uint32_t next = unitAt(p + 2 * (i + 1), order);
      if (isLow(next)) {
        appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    appendUtf8(out, u);  // lone surrogates included
  }
  return out;
}

std::string encode(std::string_view utf8, ByteOrder order) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t n = utf8.size();
  std::string out;
  out.reserve(2 * n);
  for (std::size_t i = 0; i < n;) {
    Sequence s = sequenceAt(p + i, n - i);
    i += s.length;
    if (s.cp >= 0x10000) {
      std::uint32_t v = s.cp - 0x10000;
      appendUnit(out, 0xD800 + (v >> 10), order);
      appendUnit(out, 0xDC00 + (v & 0x3FF), order);
    } else {
      appendUnit(out, s.cp, order);
    }
  }
  return out;
}

std::size_t unitCount(std::string_view utf8) {
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  std::size_t n = utf8.size();
  std::size_t units = 0;
  for (std::size_t i = 0; i < n;) {
    Sequence s = sequenceAt(p + i, n - i);
    i += s.length;
    units += s.cp >= 0x10000 ? 2 : 1;
  }
  return units;
}

}  // namespace quorvane::xml::utf16

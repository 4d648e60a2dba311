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

bool inRange(unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

// One sequence of the UTF-8 (WTF-8) input: its code point and length. A byte
// that starts no valid sequence stands for the code point of its own value.
struct Sequence {
  std::uint32_t cp;
  std::size_t length;
};

Sequence sequenceAt(const unsigned char* p, std::size_t left) {
  unsigned char b = p[0];
  if (b < 0x80) return {b, 1};
  auto cont = [&](std::size_t i) { return i < left && inRange(p[i], 0x80, 0xBF); };
  if (inRange(b, 0xC2, 0xDF) && cont(1)) {
    return {((b & 0x1Fu) << 6) | (p[1] & 0x3Fu), 2};
  }
  if (inRange(b, 0xE0, 0xEF) && left >= 3) {
    // Surrogates (ED A0..BF) are accepted: they are the lone units of decode.
    unsigned lo2 = b == 0xE0 ? 0xA0 : 0x80;
    if (inRange(p[1], lo2, 0xBF) && cont(2)) {
      return {((b & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu), 3};
    }
  }
  if (inRange(b, 0xF0, 0xF4) && left >= 4) {
    unsigned lo2 = b == 0xF0 ? 0x90 : 0x80;
    unsigned hi2 = b == 0xF4 ? 0x8F : 0xBF;
    if (inRange(p[1], lo2, hi2) && cont(2) && cont(3)) {
      return {((b & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu), 4};
    }
  }
  return {b, 1};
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

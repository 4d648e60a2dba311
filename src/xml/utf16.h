#pragma once
// UTF-16 files are held as UTF-8 while loaded and turned back into UTF-16 when
// saved. The two conversions are exact inverses: a lone surrogate unit is kept
// as the three-byte sequence of its code point (the WTF-8 form), so every
// sequence of 16-bit units comes back unchanged.
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane::xml::utf16 {

enum class ByteOrder { LittleEndian, BigEndian };

// UTF-16 bytes (no byte-order mark expected; one is converted like any other
// character) -> UTF-8. A last odd byte is not a unit and is dropped.
std::string decode(std::string_view bytes, ByteOrder order);

// UTF-8 (WTF-8 surrogates accepted) -> UTF-16 bytes, without a byte-order
// mark. A byte that starts no valid sequence becomes the unit of its own value.
std::string encode(std::string_view utf8, ByteOrder order);

// The number of 16-bit units that encode gives for these bytes.
std::size_t unitCount(std::string_view utf8);

}  // namespace quorvane::xml::utf16

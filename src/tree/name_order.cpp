#include "name_order.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <vector>

#include "platform/utf8.h"

namespace quorvane {
namespace {

// Appends the UTF-16 units of a UTF-8 name, without upper-casing.
void appendUtf16(std::string_view utf8, std::u16string& out) {
  while (!utf8.empty()) {
    auto [code, length] = decodeUtf8(utf8);
    if (length == 0) {
      out.push_back(static_cast<char16_t>(0xDC00u + static_cast<unsigned char>(utf8.front())));  // the lone byte, kept apart
      utf8.remove_prefix(1);
      continue;
    }
    if (code < 0x10000) {
      out.push_back(static_cast<char16_t>(code));
    } else {
      code -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800u + (code >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00u + (code & 0x3FFu)));
    }
    utf8.remove_prefix(length);
  }
}

}  // namespace

std::u16string ntfsSortKey(std::string_view utf8Name) {
  std::u16string key;
  key.reserve(utf8Name.size());
  appendUtf16(utf8Name, key);
  upcaseUnits(key);
  return key;
}

int ntfsCompare(std::string_view a, std::string_view b) {
  return ntfsSortKey(a).compare(ntfsSortKey(b));
}

bool ntfsSameName(std::string_view a, std::string_view b) {
  bool ascii = true;
  for (const char c : a) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  for (const char c : b) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) return ntfsCompare(a, b) == 0;
  if (a.size() != b.size()) return false;
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upper(a[i]) != upper(b[i])) return false;
  return true;
}

namespace {

bool isAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Puts the items in the order of their keys. Each key is the name's sort key,
// a zero unit (which no name holds) and the name's own units, so names that
// differ in letter case alone keep a fixed order, and one compare decides.
template <typename Char>
void sortByKeys(FolderListing& listing, const std::basic_string<Char>& keys, const std::vector<std::uint32_t>& start) {
  struct Keyed {
    std::basic_string_view<Char> key;
    std::uint32_t item;
  };
  const std::size_t count = listing.items.size();
  std::vector<Keyed> keyed(count);
  for (std::uint32_t i = 0; i < count; ++i)
    keyed[i] = {std::basic_string_view<Char>(keys).substr(start[i], start[i + 1] - start[i]), i};
  auto before = [](const Keyed& x, const Keyed& y) { return x.key < y.key; };
  if (std::is_sorted(keyed.begin(), keyed.end(), before)) return;  // NTFS lists them so already
  std::sort(keyed.begin(), keyed.end(), before);
  std::vector<FolderListing::Item> sorted;
  sorted.reserve(count);
  for (const Keyed& k : keyed) sorted.push_back(listing.items[k.item]);
  listing.items = std::move(sorted);
}

}  // namespace

void sortInNtfsOrder(FolderListing& listing) {
  const std::size_t count = listing.items.size();
  if (count < 2) return;
  std::vector<std::uint32_t> start(count + 1);
  if (isAscii(listing.names)) {
    // ASCII names: UTF-16 units compare as their bytes do.
    std::string keys;
    keys.reserve(2 * listing.names.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
      start[i] = static_cast<std::uint32_t>(keys.size());
      const std::string_view name = listing.name(listing.items[i]);
      const std::size_t upper = keys.size();
      keys.append(name);
      for (std::size_t k = upper; k < keys.size(); ++k)
        if (keys[k] >= 'a' && keys[k] <= 'z') keys[k] = static_cast<char>(keys[k] - 'a' + 'A');
      keys.push_back('\0');
      keys.append(name);
    }
    start[count] = static_cast<std::uint32_t>(keys.size());
    sortByKeys(listing, keys, start);
    return;
  }
  // Every name's units back to back, upper-cased in one go, then the keys.
  std::u16string units;
  units.reserve(listing.names.size());
  std::vector<std::uint32_t> unitStart(count + 1);
  for (std::size_t i = 0; i < count; ++i) {
    unitStart[i] = static_cast<std::uint32_t>(units.size());
    appendUtf16(listing.name(listing.items[i]), units);
  }
  unitStart[count] = static_cast<std::uint32_t>(units.size());
  std::u16string upper = units;
  upcaseUnits(upper);
  std::u16string keys;
  keys.reserve(2 * units.size() + count);
  for (std::size_t i = 0; i < count; ++i) {
    start[i] = static_cast<std::uint32_t>(keys.size());
    const std::size_t from = unitStart[i], length = unitStart[i + 1] - unitStart[i];
    keys.append(upper, from, length);
    keys.push_back(u'\0');
    keys.append(units, from, length);
  }
  start[count] = static_cast<std::uint32_t>(keys.size());
  sortByKeys(listing, keys, start);
}

}  // namespace quorvane

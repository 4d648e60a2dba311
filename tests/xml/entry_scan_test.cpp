// The save's test for an empty attribute value finds the "=" a word at a
// time; every place of the "=" in entries of every length around the word
// size must give the answer of a plain search, also next to bytes that
// differ from "=" only in their high bit or by one.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "xml/xml_internal.h"

namespace quorvane::xml {
namespace {

bool emptyByPlainSearch(std::string_view entry) {
  std::size_t eq = entry.find('=');
  if (eq == std::string_view::npos) return true;
  std::string_view value = entry.substr(eq + 1);
  if (value.empty()) return true;
  if (value.size() <= 1 || (value[0] != '"' && value[0] != '\'')) return false;
  return value[1] == value[0] && (value.size() == 2 || value[2] != value[0]);
}

TEST(EntryScan, EqualsAtEveryPlaceAgreesWithPlainSearch) {
  const std::string values[] = {"", "\"\"", "''", "\"x\"", "\"\"\"\"", "\"", "bare", "\"\"x"};
  const char fillers[] = {'a', '\xBD', '<', '>', '\x1D', '\0', '\xFF'};
  for (char filler : fillers) {
    for (std::size_t length = 0; length <= 40; ++length) {
      const std::string plain(length, filler);
      EXPECT_EQ(entryValueEmpty(plain), emptyByPlainSearch(plain)) << length;
      for (std::size_t at = 0; at < length; ++at) {
        for (const std::string& value : values) {
          std::string entry = plain;
          entry[at] = '=';
          entry.replace(at + 1, std::min(value.size(), length - at - 1), value.substr(0, length - at - 1));
          // A second "=" further on must not be taken for the first.
          if (at + value.size() + 3 < length) entry[length - 1] = '=';
          EXPECT_EQ(entryValueEmpty(entry), emptyByPlainSearch(entry)) << entry << " at " << at;
        }
      }
    }
  }
}

}  // namespace
}  // namespace quorvane::xml

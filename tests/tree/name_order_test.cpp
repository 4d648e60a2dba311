// The NTFS order of names: upper-cased UTF-16 units compared one by one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#ifndef _WIN32
#include <unicode/uchar.h>
#include <unicode/uversion.h>

#include <cstring>
#endif

#include "tree/folder_listing.h"
#include "tree/name_order.h"

namespace quorvane {
namespace {

struct OrderCase {
  const char* a;
  const char* b;
  int sign;  // of ntfsCompare(a, b)
};

class NtfsOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(NtfsOrder, ComparesUpperCasedUtf16Units) {
  const OrderCase& c = GetParam();
  const int result = ntfsCompare(c.a, c.b);
  EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " / " << c.b;
  const int reverse = ntfsCompare(c.b, c.a);
  EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.b << " / " << c.a;
  // The quick equality (ASCII without keys) says what the keys say.
  EXPECT_EQ(ntfsSameName(c.a, c.b), c.sign == 0) << c.a << " / " << c.b;
  EXPECT_EQ(ntfsSameName(c.b, c.a), c.sign == 0) << c.b << " / " << c.a;
}

INSTANTIATE_TEST_SUITE_P(
    Names, NtfsOrder,
    ::testing::Values(OrderCase{"a", "B", -1},                       // case ignored
                      OrderCase{"Readme.TXT", "readme.txt", 0},      // differ in case alone
                      OrderCase{"_x", "zz", 1},                      // "_" lies after "Z", before "a"
                      OrderCase{"a-b", "a.b", -1},                   // punctuation by its code, no word sort
                      OrderCase{"abc", "abcd", -1},                  // a prefix first
                      OrderCase{"file10", "file9", -1},              // no number sense
                      OrderCase{"A[", "a{", -1},                     // only a to z have capitals in ASCII
                      OrderCase{"x@", "X`", -1},
                      OrderCase{"same", "same", 0},
                      OrderCase{"\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", 0},  // beyond ASCII too
                      OrderCase{"\xcf\x83", "\xcf\x82", 0},          // both sigmas upper-case alike
                      OrderCase{"\xc3\xbf", "\xc5\xb8", 0},          // y with diaeresis, far from its capital
                      OrderCase{"\xc4\x81", "\xc4\x80", 0},          // every other unit a capital
                      OrderCase{"\xc7\x86", "\xc7\x84", 0},          // dz with caron
                      OrderCase{"\xc9\x90", "\xe2\xb1\xaf", 0},      // turned a: its capital lies beyond
                      OrderCase{"\xc3\x9f", "ss", 1},                // sharp s has no single upper unit
                      OrderCase{"\xc3\xa9", "z", 1},                 // letters beyond ASCII after "Z"
                      // UTF-16 units, not code points: a surrogate pair (U+1F600)
                      // sorts before U+E000.
                      OrderCase{"\xf0\x9f\x98\x80", "\xee\x80\x80", -1},
                      OrderCase{"a\xff", "a\xfe", 1}));              // stray bytes stay apart

#ifndef _WIN32
// The mapping's table against ICU's simple upper case, for every unit of the
// Unicode version the table was made from (later versions add letters).
TEST(NtfsOrder, UpperCaseIsUnicodesSimpleMapping) {
  const UVersionInfo made = {15, 0, 0, 0};
  for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
    if (unit >= 0xD800 && unit <= 0xDFFF) continue;
    UVersionInfo age;
    u_charAge(static_cast<UChar32>(unit), age);
    if (std::memcmp(age, made, sizeof age) > 0) continue;
    const UChar32 upper = u_toupper(static_cast<UChar32>(unit));
    const char16_t expected =
        upper <= 0xFFFF && (upper < 0xD800 || upper > 0xDFFF) ? static_cast<char16_t>(upper) : static_cast<char16_t>(unit);
    std::u16string units(1, static_cast<char16_t>(unit));
    upcaseUnits(units);
    EXPECT_EQ(static_cast<unsigned>(units[0]), static_cast<unsigned>(expected)) << std::hex << unsigned(unit);
  }
}
#endif

TEST(NtfsOrder, SortingAListingKeepsEachItemsNameAndKind) {
  FolderListing listing;
  for (const auto& [name, folder] : std::vector<std::pair<std::string, bool>>{
           {"b.txt", false}, {"A", true}, {"a", false}, {"_z", true}, {"C.txt", false}})
    listing.add(name, folder);
  sortInNtfsOrder(listing);
  std::vector<std::string> names;
  std::vector<bool> folders;
  for (const FolderListing::Item& item : listing.items) {
    names.push_back(std::string(listing.name(item)));
    folders.push_back(item.folder);
  }
  // "A" and "a" differ in case alone: the smaller units ("A") first, every time.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "b.txt", "C.txt", "_z"}));
  EXPECT_EQ(folders, (std::vector<bool>{true, false, false, false, true}));
}

}  // namespace
}  // namespace quorvane

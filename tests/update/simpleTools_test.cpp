#include "update/simpleTools.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

struct StartsWithCase {
  const char* text;
  const char* prefix;
  bool caseSensitive;
  bool expected;
};

class StartsWithTest : public ::testing::TestWithParam<StartsWithCase> {};

TEST_P(StartsWithTest, MatchesTable) {
  const auto& c = GetParam();
  EXPECT_EQ(startsWith(c.text, c.prefix, c.caseSensitive), c.expected)
      << "text '" << c.text << "' prefix '" << c.prefix << "' sensitive " << c.caseSensitive;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartsWithTest,
    ::testing::Values(
        StartsWithCase{"data\\a.png", "data\\", false, true},
        StartsWithCase{"DATA\\a.png", "data\\", false, true},
        StartsWithCase{"DATA\\a.png", "data\\", true, false},
        StartsWithCase{"data\\a.png", "data\\", true, true},
        StartsWithCase{"data", "data\\", false, false},       // shorter than the prefix
        StartsWithCase{"data\\", "data\\", false, true},      // equal to the prefix
        StartsWithCase{"", "", true, true},                   // empty prefix matches all
        StartsWithCase{"anything", "", false, true},
        StartsWithCase{"", "a", false, false},
        StartsWithCase{"data/a.png", "data\\", false, false}, // slash is not a backslash
        // Only A to Z fold: other pairs that differ by 0x20 stay different.
        StartsWithCase{"@x", "`x", false, false},
        StartsWithCase{"[x", "{x", false, false},
        // Letters outside ASCII are compared byte for byte.
        StartsWithCase{"\xC3\x89t\xC3\xA9\\x", "\xC3\xA9t\xC3\xA9\\", false, false},
        StartsWithCase{"\xC3\xA9T\xC3\xA9\\x", "\xC3\xA9t\xC3\xA9\\", false, true}));

}  // namespace
}  // namespace quorvane

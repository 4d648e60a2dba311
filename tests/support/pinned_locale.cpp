// Every test of this program runs with the collation pinned to en_US, so that
// the order they expect holds on any machine.
#include <gtest/gtest.h>

#include "platform/collation.h"

namespace {
class PinnedLocale : public ::testing::Environment {
 public:
  void SetUp() override { quorvane::setCollationLocale("en_US"); }
};
[[maybe_unused]] ::testing::Environment* const pinned = ::testing::AddGlobalTestEnvironment(new PinnedLocale);
}  // namespace

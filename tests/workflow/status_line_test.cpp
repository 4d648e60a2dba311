// The status line's counts, which quorvane-sync prints as its summary.
#include <gtest/gtest.h>

#include "workflow/status_line.h"

namespace quorvane {
namespace {

TEST(DeploySummary, CountsInTheirOrder) {
  DeployReport report;
  report.added = 2;
  report.removed = 1;
  report.updated = 3;
  report.kept = 10;
  EXPECT_EQ(deploySummary(report), "2 added, 1 removed, 3 updated, 10 kept");
  EXPECT_EQ(deploySummary(DeployReport{}), "0 added, 0 removed, 0 updated, 0 kept");
}

}  // namespace
}  // namespace quorvane

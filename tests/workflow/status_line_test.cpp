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
  // Four different numbers, so two counts put in each other's place would change the text and fail
  // here.
  EXPECT_EQ(deploySummary(report), "2 added, 1 removed, 3 updated, 10 kept");
  // The braces value-initialize the report: a run that changed nothing still names all four
  // counts.
  EXPECT_EQ(deploySummary(DeployReport{}), "0 added, 0 removed, 0 updated, 0 kept");
}

// Paths in the line carry the system's separator; each line as it reads on
// POSIX, where the backslashes of the tool's paths become "/".
struct StatusCase {
  // Becomes the last part of the test's name, so it must be unique in the list and hold only
  // letters, digits or underscores.
  const char* name;
  // Filled by calling the status function while the parameter list is built, so the test body only
  // compares.
  std::string line;
  const char* posix;
};

// Found by GoogleTest through the argument's namespace; it makes a failure show the case's name
// instead of the struct's raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class StatusLine : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLine, Reads) {
#ifdef _WIN32
  std::string expected = GetParam().posix;
  // Turns every "/" round, so data/images/ is expected as data\images\. An expected line may
  // therefore use "/" only as a path separator.
  for (char& c : expected)
    if (c == '/') c = '\\';
  EXPECT_EQ(GetParam().line, expected);
#else
  EXPECT_EQ(GetParam().line, GetParam().posix);
#endif
}

// Single-digit parts show the padding: 14, 5, 7 must read 14:05:07. The date and the 42 do not
// appear in the time at the line's end.
const StampTime kTime{2024, 3, 9, 14, 5, 7, 42};

// The untouched entries are counted apart from the kept ones: with 3 the line still says "1 kept"
// and names the 3 beside the unreadable folder. The backup path is fixed text, not derived from
// kTime, and is expected cut to its last folder and file name.
UpdateResult updated(std::size_t untouched) {
  UpdateResult result;
  result.report.added = 2;
  result.report.kept = 1;
  result.report.untouched = untouched;
  result.backup.path = "C:\\Work\\Demo\\backup.dproj\\Demo.dproj-09.03.2024-14.05.07.042";
  return result;
}

UpdateResult withoutBackup() {
  UpdateResult result = updated(0);
  // The reason is expected in parentheses in place of the backup's name; the path ending in x does
  // not show in the line.
  result.backup = {std::string(), "No space left on device", "C:\\Work\\Demo\\backup.dproj\\x"};
  return result;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StatusLine,
    ::testing::Values(
        StatusCase{"Reload", reloadStatus("C:\\Work\\Demo\\Demo.dproj", "data\\images\\", 12, 2, kTime),
                   "Demo.dproj: 12 files in data/images/, 2 ticked; 14:05:07"},
        StatusCase{"ReloadOfOneFileWithTargets",
                   reloadStatus("Demo.dproj", "data\\", 1, 0, kTime, "taken from the project: targets Android, iOSDevice64"),
                   "Demo.dproj: 1 file in data/, 0 ticked; taken from the project: targets Android, iOSDevice64; "
                   "14:05:07"},
        StatusCase{"ReloadWithAnUnreadableFolder",
                   reloadStatus("Demo.dproj", "data\\", 3, 1, kTime, "", {"sub\\locked\\"}),
                   "Demo.dproj: 3 files in data/, 1 ticked; the folder data/sub/locked could not be read; 14:05:07"},
        StatusCase{"ReloadOfAnUnreadableDataFolder", reloadStatus("Demo.dproj", "..\\Shared\\", 0, 0, kTime, "", {""}),
                   "Demo.dproj: 0 files in ../Shared/, 0 ticked; the data folder ../Shared/ could not be read; "
                   "14:05:07"},
        StatusCase{"Update", updateStatus("C:\\Work\\Demo\\Demo.dproj", updated(0), kTime, {}, "data\\"),
                   "Demo.dproj: 2 added, 0 removed, 0 updated, 1 kept; backup "
                   "backup.dproj/Demo.dproj-09.03.2024-14.05.07.042; 14:05:07"},
        StatusCase{"UpdateWithoutABackup", updateStatus("Demo.dproj", withoutBackup(), kTime),
                   "Demo.dproj: 2 added, 0 removed, 0 updated, 1 kept; no backup could be made (No space left on "
                   "device); 14:05:07"},
        StatusCase{"UpdateKeepingTheEntriesOfAFolder",
                   updateStatus("Demo.dproj", updated(3), kTime, {}, "data\\", {"locked\\"}),
                   "Demo.dproj: 2 added, 0 removed, 0 updated, 1 kept; backup "
                   "backup.dproj/Demo.dproj-09.03.2024-14.05.07.042; the folder data/locked could not be read, its 3 "
                   "entries were kept; 14:05:07"},
        StatusCase{"UpdateKeepingTheEntriesOfFolders",
                   updateStatus("Demo.dproj", updated(1), kTime, {}, "data\\", {"a\\", "b\\c\\", "d\\"}),
                   "Demo.dproj: 2 added, 0 removed, 0 updated, 1 kept; backup "
                   "backup.dproj/Demo.dproj-09.03.2024-14.05.07.042; the folders data/a, data/b/c and data/d could "
                   "not be read, their 1 entry was kept; 14:05:07"},
        StatusCase{"UpdateKeepingTheEntriesOfTheDataFolder",
                   updateStatus("Demo.dproj", updated(0), kTime, {}, "data\\", {""}),
                   "Demo.dproj: 2 added, 0 removed, 0 updated, 1 kept; backup "
                   "backup.dproj/Demo.dproj-09.03.2024-14.05.07.042; the data folder data/ could not be read, its 0 "
                   "entries were kept; 14:05:07"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane

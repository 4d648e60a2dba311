/*
 * Checks how a backup's time stamp and paths are built, and how a project file is copied into the
 * backup.dproj folder beside it. The stamp tests compare against literal text. The file tests work
 * in a temporary folder with a fixed moment and build the expected name with backupStamp itself,
 * so a wrong stamp format shows up in the stamp tests, not in those.
 */
#include "update/backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "test_helpers.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

struct StampCase {
  StampTime time;
  const char* expected;
};

class BackupStampTest : public ::testing::TestWithParam<StampCase> {};

TEST_P(BackupStampTest, FormatsZeroPadded) {
  EXPECT_EQ(backupStamp(GetParam().time), GetParam().expected);
}

// The fields run from year down to milliseconds, while the text puts the day first: 2024, 3, 9
// becomes 09.03.2024, and 42 milliseconds become 042.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackupStampTest,
    ::testing::Values(StampCase{{2024, 3, 9, 14, 5, 7, 42}, "09.03.2024-14.05.07.042"},
                      StampCase{{2025, 1, 1, 0, 0, 0, 7}, "01.01.2025-00.00.00.007"},
                      StampCase{{1999, 12, 31, 23, 59, 59, 999}, "31.12.1999-23.59.59.999"},
                      StampCase{{2024, 6, 15, 0, 0, 0, 0}, "15.06.2024-00.00.00.000"}));

// Builds a moment from local clock fields, so the expected text holds in whatever time zone the
// tests run. std::tm counts years from 1900 and months from 0: March 2024 is stored as 124 and 2.
std::chrono::system_clock::time_point localMoment(int y, int mo, int d, int h, int mi, int s, int ms) {
  std::tm tm{};
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value lets mktime work out whether daylight saving applies; a fixed 0 could move a
  // summer moment by an hour.
  tm.tm_isdst = -1;
  // time_t carries whole seconds here, so the milliseconds are added afterwards.
  return std::chrono::system_clock::from_time_t(std::mktime(&tm)) + std::chrono::milliseconds(ms);
}

TEST(BackupStamp, TakesTheLocalTimeOfTheMoment) {
  EXPECT_EQ(backupStamp(localMoment(2024, 3, 9, 14, 5, 7, 42)), "09.03.2024-14.05.07.042");
  EXPECT_EQ(backupStamp(localMoment(2025, 1, 1, 0, 0, 0, 7)), "01.01.2025-00.00.00.007");
}

TEST(BackupStamp, PresentMomentHasTheFixedShape) {
  const std::string stamp = backupStamp(std::chrono::system_clock::now());
  // Ten characters of date, a hyphen, eight of time, a dot and three of milliseconds make 23. The
  // positions checked below mean something only at that length.
  ASSERT_EQ(stamp.size(), 23u);
  for (std::size_t i = 0; i < stamp.size(); ++i) {
    if (i == 2 || i == 5 || i == 13 || i == 16 || i == 19)
      EXPECT_EQ(stamp[i], '.') << stamp;
    else if (i == 10)
      EXPECT_EQ(stamp[i], '-') << stamp;
    else
      EXPECT_TRUE(stamp[i] >= '0' && stamp[i] <= '9') << stamp;
  }
}

TEST(BackupPaths, FolderBesideTheProject) {
  EXPECT_EQ(backupFolderPath("C:\\Work\\Demo\\Demo.dproj"), "C:\\Work\\Demo\\backup.dproj\\");
  EXPECT_EQ(backupFilePath("C:\\Work\\Demo\\Demo.dproj", "09.03.2024-14.05.07.042"),
            "C:\\Work\\Demo\\backup.dproj\\Demo.dproj-09.03.2024-14.05.07.042");
  // With a drive but no folder, no backslash may follow the colon: "C:\" would mean the drive's
  // root instead of its current folder.
  EXPECT_EQ(backupFolderPath("C:Demo.dproj"), "C:backup.dproj\\");
  EXPECT_EQ(backupFolderPath("Demo.dproj"), "backup.dproj\\");
}

// GoogleTest builds a new fixture for each test, so each starts with its own temporary folder.
class BackupFileTest : public ::testing::Test {
 protected:
  TempFolder dir;
  // A byte order mark, mixed line endings and a NUL show up any copy that converts text or stops
  // at a zero byte.
  static constexpr char kBytes[] = "\xEF\xBB\xBF<Project>\r\n  <a/>\n</Project>\r\n\0x";
  // The length is passed explicitly because building from the pointer alone would stop at the
  // inner NUL. The 1 taken off is the literal's own terminator.
  const std::string bytes = std::string(kBytes, sizeof kBytes - 1);  // with the NUL byte inside
  std::chrono::system_clock::time_point moment = localMoment(2024, 3, 9, 14, 5, 7, 42);
  fs::path expectedCopy(const fs::path& folder, std::chrono::system_clock::time_point m) const {
    return folder / "backup.dproj" / ("Demo.dproj-" + backupStamp(m));
  }
};

TEST_F(BackupFileTest, CopiesBytesUnchanged) {
  writeFile(dir.path() / "Demo.dproj", bytes);
  const BackupResult result = backupProjectFile(dir.text("Demo.dproj"), moment);
  const fs::path copy = expectedCopy(dir.path(), moment);
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_TRUE(result.made());
  EXPECT_EQ(fsPath(result.path), copy);
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(readFile(copy), bytes);
  EXPECT_EQ(readFile(dir.path() / "Demo.dproj"), bytes);
}

TEST_F(BackupFileTest, UsesAnExistingBackupFolder) {
  writeFile(dir.path() / "Demo.dproj", bytes);
  fs::create_directories(dir.path() / "backup.dproj");
  writeFile(dir.path() / "backup.dproj" / "other.txt", "keep");
  backupProjectFile(dir.text("Demo.dproj"), moment);
  EXPECT_EQ(readFile(expectedCopy(dir.path(), moment)), bytes);
  EXPECT_EQ(readFile(dir.path() / "backup.dproj" / "other.txt"), "keep");
}

TEST_F(BackupFileTest, BackslashPathsReachTheDisk) {
  fs::create_directories(dir.path() / "proj");
  writeFile(dir.path() / "proj" / "Demo.dproj", bytes);
  // The path mixes the native form with backslashes, which must act as separators even where the
  // file system treats them as ordinary characters.
  backupProjectFile(dir.path().string() + "\\proj\\Demo.dproj", moment);
  EXPECT_EQ(readFile(expectedCopy(dir.path() / "proj", moment)), bytes);
}

TEST_F(BackupFileTest, TwoBackupsGiveTwoCopies) {
  writeFile(dir.path() / "Demo.dproj", bytes);
  backupProjectFile(dir.text("Demo.dproj"), moment);
  writeFile(dir.path() / "Demo.dproj", "changed");
  // One millisecond is the smallest step that changes the stamp, here from .042 to .043, and so
  // gives a second file name.
  const auto later = moment + std::chrono::milliseconds(1);
  backupProjectFile(dir.text("Demo.dproj"), later);
  EXPECT_EQ(readFile(expectedCopy(dir.path(), moment)), bytes);
  EXPECT_EQ(readFile(expectedCopy(dir.path(), later)), "changed");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "backup.dproj"), fs::directory_iterator()), 2);
}

TEST_F(BackupFileTest, ExistingCopyIsNeverReplaced) {
  writeFile(dir.path() / "Demo.dproj", bytes);
  fs::create_directories(dir.path() / "backup.dproj");
  writeFile(expectedCopy(dir.path(), moment), "older copy");
  BackupResult result;
  EXPECT_NO_THROW(result = backupProjectFile(dir.text("Demo.dproj"), moment));
  EXPECT_EQ(readFile(expectedCopy(dir.path(), moment)), "older copy");
  EXPECT_FALSE(result.made());
  // The message text depends on the platform, so it is taken from the standard library rather than
  // written out.
  EXPECT_EQ(result.failure, std::make_error_code(std::errc::file_exists).message());
}

// No error here means no exception: the reason still arrives in failure. The folder is made before
// the copy is tried, so it is left behind empty.
TEST_F(BackupFileTest, MissingProjectMakesNoCopyAndNoError) {
  BackupResult result;
  EXPECT_NO_THROW(result = backupProjectFile(dir.text("Missing.dproj"), moment));
  EXPECT_FALSE(result.made());
  EXPECT_FALSE(result.failure.empty());
  // Stops the test here if the folder is absent, since is_empty would throw on a missing path.
  ASSERT_TRUE(fs::is_directory(dir.path() / "backup.dproj"));
  EXPECT_TRUE(fs::is_empty(dir.path() / "backup.dproj"));
}

TEST_F(BackupFileTest, MissingFoldersAreCreated) {
  // The project's own folder does not exist: every folder up to backup.dproj
  // is made, the copy fails silently.
  const fs::path deep = dir.path() / "a" / "b";
  EXPECT_NO_THROW(backupProjectFile((deep / "Demo.dproj").string(), moment));
  EXPECT_TRUE(fs::is_directory(deep / "backup.dproj"));
}

TEST_F(BackupFileTest, FolderThatCannotBeMadeIsSilent) {
  // A file stands where the backup folder should be.
  writeFile(dir.path() / "Demo.dproj", bytes);
  writeFile(dir.path() / "backup.dproj", "a file");
  BackupResult result;
  EXPECT_NO_THROW(result = backupProjectFile(dir.text("Demo.dproj"), moment));
  EXPECT_FALSE(result.made());
  EXPECT_FALSE(result.failure.empty());
  // The file in the way must survive: it is neither removed nor overwritten to make room for the
  // folder.
  EXPECT_EQ(readFile(dir.path() / "backup.dproj"), "a file");
}

TEST_F(BackupFileTest, PresentMomentMakesOneCopy) {
  writeFile(dir.path() / "Demo.dproj", bytes);
  // Without a moment the current time is used, so the exact name is unknown and the folder is
  // searched instead.
  backupProjectFile(dir.text("Demo.dproj"));
  int copies = 0;
  for (const auto& e : fs::directory_iterator(dir.path() / "backup.dproj")) {
    ++copies;
    const std::string name = e.path().filename().string();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(name.rfind("Demo.dproj-", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("Demo.dproj-").size() + 23) << name;
    EXPECT_EQ(readFile(e.path()), bytes);
  }
  // Without this count, an empty folder would pass, as the loop would check nothing.
  EXPECT_EQ(copies, 1);
}

}  // namespace
}  // namespace quorvane

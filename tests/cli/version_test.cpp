// The version has one source, the project line of the top CMakeLists.txt:
// --version and (on Windows) the program's version information take it.
#include <gtest/gtest.h>

#include <regex>

#ifdef _WIN32
#include <windows.h>
#endif

#include "cli_test_support.h"
#include "sync_options.h"
#include "version.h"

namespace quorvane::cli::testing {
namespace {

// "1.0" from "project(quorvane VERSION 1.0 LANGUAGES CXX)".
std::string versionOfTheProjectLine() {
  const std::string cmake = readFile(fs::path(QUORVANE_TEST_DATA_DIR) / ".." / ".." / "CMakeLists.txt");
  // The match keeps iterators into the searched text rather than a copy, so cmake has to be a
  // named string that lives until the return.
  std::smatch match;
  // Group 1 takes digits and dots and stops at the blank before LANGUAGES. Without a match,
  // "(none)" comes back, which no numeric version equals, so the comparisons fail.
  if (!std::regex_search(cmake, match, std::regex(R"(project\(quorvane VERSION ([0-9.]+))"))) return "(none)";
  return match[1];
}

TEST(Version, IsTheProjectLinesEverywhere) {
  const std::string version = versionOfTheProjectLine();
  EXPECT_EQ(std::string(QUORVANE_VERSION), version);
  EXPECT_EQ(std::string(QUORVANE_CAPTION), "Quorvane v " + version);
  EXPECT_EQ(versionText(), "quorvane-sync " + version + "\n");
  TempFolder scratch;
  const RunResult r = runProgram(scratch.path(), scratch.path(), {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "quorvane-sync " + version + "\n");
}

#ifdef _WIN32
// The version information Explorer shows for quorvane-sync.exe.
TEST(Version, OfTheWindowsProgramsVersionInformation) {
  const std::wstring exe = wideOf(QUORVANE_SYNC_EXE);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  // A size of 0 means the version information could not be read; stopping here keeps the later
  // calls off an empty buffer.
  ASSERT_NE(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoW(exe.c_str(), 0, size, info.data()));
  wchar_t* value = nullptr;
  UINT length = 0;
  // The pointer received points into info, so info must outlive value and fixed.
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\040904B0\\ProductVersion",
                             reinterpret_cast<void**>(&value), &length));
  // For a string value the length counts the closing null: "1.0" gives 4, and 3 characters are
  // kept. The test for 0 stops the unsigned subtraction from wrapping.
  const std::wstring product(value, length > 0 ? length - 1 : 0);
  EXPECT_EQ(product, wideOf(versionOfTheProjectLine()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // The major number sits in the upper 16 bits and the minor in the lower: 1.0 is 0x00010000.
  EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), QUORVANE_VERSION_MAJOR);
  EXPECT_EQ(LOWORD(fixed->dwProductVersionMS), QUORVANE_VERSION_MINOR);
}
#endif

}  // namespace
}  // namespace quorvane::cli::testing

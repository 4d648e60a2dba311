// The input/output error of a failed change of directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "tree/in_out_error.h"
#include "tree/reload.h"
#include "tree_test_support.h"

namespace quorvane {
namespace {

TEST(InOutError, MessageIsPickedByTheCode) {
  const struct {
    int code;
    const char* message;
  } cases[] = {
      {2, "File not found"},        {3, "Invalid filename"},       {4, "Too many open files"},
      {5, "File access denied"},    {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {1, "I/O error 1"},          {13, "I/O error 13"},
      {267, "I/O error 267"},       {0, "I/O error 0"},
  };
  for (const auto& c : cases) {
    InOutError error(c.code);
    EXPECT_STREQ(error.what(), c.message) << c.code;
    EXPECT_EQ(error.code(), c.code);
  }
}

TEST(InOutError, SystemErrorsMapOntoTheCodesWithMessages) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows passes its own error codes through";
#else
  const struct {
    int error;
    int code;
  } cases[] = {
      {ENOENT, 2}, {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4}, {ENFILE, 4},
      {EACCES, 5}, {EPERM, 5},   {ENOSPC, 101},     {ELOOP, ELOOP}, {EIO, EIO},
  };
  for (const auto& c : cases)
    EXPECT_EQ(inOutErrorCode(std::error_code(c.error, std::system_category())), c.code) << c.error;
#endif
}

// A failed change of directory raises the error of the system's own code:
// Windows reports what SetCurrentDirectory found, POSIX its errno mapped onto
// those codes. The current directory stays where it was.
TEST(InOutError, FailedChangeOfDirectoryReportsTheSystemsReason) {
  testing_support::DataFolder folder;
  folder.file("a.txt");
  folder.folder("sub");
  std::filesystem::current_path(folder.root());
  const struct {
    const char* path;
    const char* windows;
    const char* posix;
  } cases[] = {
      {"missing", "File not found", "File not found"},
      {"missing\\below", "Invalid filename", "File not found"},  // Windows: the path is not found
      {"a.txt", "I/O error 267", "Invalid filename"},             // a file: Windows' "not a directory"
      {"a.txt\\below", "Invalid filename", "Invalid filename"},
  };
  for (const auto& c : cases) {
    try {
      changeDirectory(c.path);
      ADD_FAILURE() << c.path << ": no error";
    } catch (const InOutError& e) {
#ifdef _WIN32
      EXPECT_STREQ(e.what(), c.windows) << c.path;
#else
      EXPECT_STREQ(e.what(), c.posix) << c.path;
#endif
    }
    EXPECT_EQ(std::filesystem::current_path(), folder.root()) << c.path;
  }
  changeDirectory("sub");
  EXPECT_EQ(std::filesystem::current_path(), folder.root() / "sub");
}

}  // namespace
}  // namespace quorvane

// The input/output error of a failed change of directory.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "tree/in_out_error.h"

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

}  // namespace
}  // namespace quorvane

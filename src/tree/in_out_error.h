#pragma once
// The input/output error raised when the reload cannot change the current
// directory: its message is picked by the error code.
#include <stdexcept>
#include <string>
#include <system_error>

namespace quorvane {

class InOutError : public std::runtime_error {
 public:
  explicit InOutError(int code);
  // The error of that code with a message of its own.
  InOutError(int code, const std::string& message);
  int code() const { return code_; }

  // "File not found", "Invalid filename", ... or "I/O error <code>".
  static std::string messageFor(int code);

 private:
  int code_;
};

// The code for a failed directory change on POSIX: the errno mapped onto the
// Windows codes that have a message of their own (ENOENT 2, ENOTDIR and
// ENAMETOOLONG 3, EMFILE and ENFILE 4, EACCES and EPERM 5, ENOSPC 101); any
// other errno is kept as it is.
int inOutErrorCode(const std::error_code& error);

// Makes the folder (a path text of the tool, UTF-8) the process's current
// directory. 0 when done, else the code of the failure: on Windows the
// system's own error code (GetLastError of SetCurrentDirectoryW), on POSIX
// inOutErrorCode of the errno.
int setCurrentDirectory(const std::string& folder);

}  // namespace quorvane

// The input/output error codes for a failed change of directory on POSIX:
// errno values that have a code of their own are mapped to it, the others
// are reported with their errno value.
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "in_out_error.h"
#include "platform/files.h"

namespace quorvane {

int inOutErrorCode(const std::error_code& error) {
  switch (error.value()) {
    case ENOENT: return 2;
    case ENOTDIR:
    case ENAMETOOLONG: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM: return 5;
    case ENOSPC: return 101;
    default: return error.value();
  }
}

int setCurrentDirectory(const std::string& folder) {
  std::error_code ec;
  std::filesystem::current_path(fsPath(folder), ec);
  return ec ? inOutErrorCode(ec) : 0;
}

}  // namespace quorvane

// The input/output error codes for a failed change of directory on Windows:
// the system's own error code, as the change is made by the system call
// itself (the C library's errno values are another numbering).
#include <windows.h>

#include <system_error>

#include "in_out_error.h"
#include "platform/files.h"

namespace quorvane {

int inOutErrorCode(const std::error_code& error) { return error.value(); }

int setCurrentDirectory(const std::string& folder) {
  if (SetCurrentDirectoryW(fsPath(folder).c_str())) return 0;
  const DWORD code = GetLastError();
  return code != 0 ? static_cast<int>(code) : static_cast<int>(ERROR_INVALID_FUNCTION);
}

}  // namespace quorvane

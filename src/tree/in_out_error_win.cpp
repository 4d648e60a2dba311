// The input/output error codes for a failed change of directory on Windows:
// the system's own error code.
#include <system_error>

#include "in_out_error.h"

namespace quorvane {

int inOutErrorCode(const std::error_code& error) { return error.value(); }

}  // namespace quorvane

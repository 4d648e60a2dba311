/*
 * Builds an exception from an error code, its text either looked up here or given by the caller.
 */
#include "in_out_error.h"

namespace quorvane {

std::string InOutError::messageFor(int code) {
  switch (code) {
    case 2: return "File not found";
    case 3: return "Invalid filename";
    case 4: return "Too many open files";
    case 5: return "File access denied";
    case 100: return "Read beyond end of file";
    case 101: return "Disk full";
    case 106: return "Invalid numeric input";
    // Other codes stay readable by number: 13 gives "I/O error 13".
    default: return "I/O error " + std::to_string(code);
  }
}

// Being static, messageFor can run before the base is constructed.
InOutError::InOutError(int code) : std::runtime_error(messageFor(code)), code_(code) {}

InOutError::InOutError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}

}  // namespace quorvane

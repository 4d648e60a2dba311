#pragma once
// What the two platform parts of the safe write share (safe_write.cpp); not
// part of the interface.
#include <string>
#include <string_view>

#include "safe_write.h"

namespace quorvane::safe_write_parts {

// The temporary file's name for a target name (UTF-8): ".", the target's
// name (its first 100 bytes, not cut inside a character), ".~quorvane-", the
// process, "-", a counter of this process, "-", a number that varies, ".tmp".
std::string temporaryName(std::string_view targetName, unsigned long process, unsigned salt);

// Runs the test hook, when one is set.
void reach(safe_write_test::Moment moment);
// Whether temporary files are plain named ones (safe_write_test::forcePlainTemporaries).
bool plainTemporariesForced();

}  // namespace quorvane::safe_write_parts

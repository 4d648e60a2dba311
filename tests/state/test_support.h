#pragma once
// Helpers of the state tests: the shared temporary folder, file reads and
// writes, and settings changed for one test.
#include "support/scoped_env.h"
#include "support/temp_files.h"

namespace quorvane::testing {

using testing_support::readFile;
using testing_support::ScopedCurrentDir;
using testing_support::ScopedEnv;
using testing_support::TempFolder;
using testing_support::writeFile;

}  // namespace quorvane::testing

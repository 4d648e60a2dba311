#pragma once
// The program's arguments as UTF-8 texts (platform code).
#include <string>
#include <vector>

namespace quorvane::cli {

// The arguments after the program name.
std::vector<std::string> commandLineArguments(int argc, char** argv);

}  // namespace quorvane::cli

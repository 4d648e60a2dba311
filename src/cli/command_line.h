#pragma once
// The program's arguments as UTF-8 texts (platform code).
#include <string>
#include <vector>

namespace quorvane::cli {

// The arguments after the program name.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// Standard output and error pass the program's bytes unchanged: a line ends
// in LF on every system (Windows would otherwise turn it into CR LF).
void useBinaryStandardStreams();

}  // namespace quorvane::cli

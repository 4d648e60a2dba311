// On POSIX the arguments arrive as the bytes the user typed, UTF-8 on any
// current system.
#include "command_line.h"

namespace quorvane::cli {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return args;
}

void useBinaryStandardStreams() {}  // POSIX streams never translate line ends

}  // namespace quorvane::cli

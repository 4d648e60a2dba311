// quorvane-sync: the window's reload and "Update DPROJ" from the command line.
#include <iostream>

#include "command_line.h"
#include "sync_run.h"

int main(int argc, char** argv) {
  using namespace quorvane::cli;
  useBinaryStandardStreams();
  return runCommandLine(commandLineArguments(argc, argv), std::cout, std::cerr);
}

// On Windows argv holds the arguments in the ANSI code page, which loses what
// it cannot show: the wide command line is split and converted to UTF-8.
#include "command_line.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
#include "platform/wide_text_win.h"

namespace quorvane::cli {
namespace {


}  // namespace

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  if (!wide) {
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
  }
  for (int i = 1; i < count; ++i) args.push_back(utf8Text(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace quorvane::cli

#pragma once
// The command line of quorvane-sync: what the user asked for, parsed without
// touching any file.
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

// Exit statuses of the program.
enum ExitStatus : int {
  ExitOk = 0,          // done, or (with --check) the project file is in step
  ExitOutOfStep = 1,   // --check: the project file is out of step
  ExitUsage = 2,       // bad command line
  ExitFailure = 3,     // any other error (files, folders, XML)
};

// What a run does with the files.
enum class RunMode {
  Update,  // back up and rewrite the project file, save the selection file
  Check,   // write nothing; exit 1 when the project file is out of step
  DryRun,  // write nothing; show what an update would change
};

// How the entries --check finds out of step, and the errors and warnings,
// are printed.
enum class OutputFormat {
  Plain,    // quorvane-sync's own lines
  MSBuild,  // MSBuild's canonical error format, which MSBuild and the IDE show as errors
  GitHub,   // GitHub Actions workflow commands, shown as annotations
};

// One deployment target asked for with --targets, before the prefixes are known.
enum class TargetKind { Android, IOS, MacOS, Windows, Linux };
struct TargetName {
  std::string name;
  TargetKind kind;
};

struct SyncOptions {
  std::string project;                      // PROJECT.dproj (or GROUP.groupproj) as given
  std::optional<std::string> data;          // --data
  std::optional<std::string> iosPrefix;     // --ios-prefix
  std::optional<std::string> androidPrefix; // --android-prefix
  std::optional<std::string> macOSPrefix;   // --macos-prefix
  std::optional<std::string> windowsPrefix; // --windows-prefix
  std::optional<std::string> linuxPrefix;   // --linux-prefix
  std::optional<std::vector<TargetName>> targets;  // --targets
  bool all = false;                         // --all
  bool quiet = false;                       // --quiet
  bool ideLayout = false;                   // --ide-layout
  RunMode mode = RunMode::Update;
  OutputFormat format = OutputFormat::Plain;  // --format
};

// A command line that cannot be run; what() is shown after "quorvane-sync: ".
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the command line asks for: help, the version, or a run.
struct Command {
  enum class Kind { Run, Help, Version } kind = Kind::Run;
  SyncOptions options;
};

// Parses the arguments after the program name. --help or --version ends the
// parsing: what came before must be valid, what follows is not looked at.
// Throws UsageError.
Command parseCommandLine(const std::vector<std::string>& args);

// The --targets list: comma-separated platform names, each beginning with
// "Android", "iOS", "OSX", "Win" or "Linux" (case counts); blanks around a name
// are ignored.
// Throws UsageError for an empty list, an empty name, another name or a
// repeated one.
std::vector<TargetName> parseTargetList(std::string_view list);

// The value of --format: "plain", "msbuild" or "github". Throws UsageError
// for any other.
OutputFormat parseOutputFormat(std::string_view name);

// The texts of --help and --version, each ending in a line feed.
std::string helpText();
std::string versionText();

}  // namespace quorvane::cli

#pragma once
// What quorvane-sync prints, in the format asked for with --format: the
// entries --check finds out of step, what --dry-run would change, the
// summary, warnings and errors. Everything from outside (names, bytes of a
// broken file) is printed escaped (printable_text.h), never raw.
#include <exception>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

#include "sync_options.h"
#include "update/reconcile.h"

namespace quorvane::cli {

// The codes of the msbuild format ("error QV0001: ...").
inline constexpr const char* kOutOfStepCode = "QV0001";  // an entry of the deployment list out of step
inline constexpr const char* kFailureCode = "QV0002";    // the run failed
inline constexpr const char* kWarningCode = "QV0003";    // a warning; the run went on

// What is out of step about one entry, for whoever must bring it in step:
// "data\a.png: selected, but not in the deployment list",
// "data\old.png: in the deployment list, but not selected",
// "data\b.png: Android RemoteDir is "wrong\", should be "assets\internal\";
// iOSDevice platform missing". Not yet printable.
std::string outOfStepText(const DeployChange& change);

// The escapes of GitHub's workflow commands: in a command's value "%", CR
// and LF become %25, %0D and %0A; in a property (file=...) ":" and ","
// become %3A and %2C as well.
std::string githubData(std::string_view text);
std::string githubProperty(std::string_view text);

// An error as quorvane-sync shows it after "quorvane-sync: ": the file or
// folder it concerns, when it names one that the message does not name in
// quotes already, then the message with a final "." as the window shows it
// (errorBoxMessage: "/work/App/data: The data folder "data" does not
// exist."); both printable.
std::string errorLine(const std::exception& error);

// The kinds of warning; the plain format words each its own way.
enum class WarningKind {
  LeftOut,   // "<folder>: left out "<name>": <why>"
  NoBackup,  // "<copy>: warning: no backup could be made (<why>)..."
  Skipped,   // "skipped "<path>": ..." (names no file)
};

class SyncOutput {
 public:
  // Reports go to `out` (nothing with quiet), warnings and errors to `err`.
  // The github format names files relative to the current directory at
  // construction (the folder the program started in) when they lie below it.
  SyncOutput(OutputFormat format, bool quiet, std::ostream& out, std::ostream& err);

  // --check: an entry of the project file (its full path) that is out of step.
  void outOfStep(const std::string& project, const DeployChange& change);
  // --dry-run: a change an update would make, as one line in every format.
  void wouldChange(const DeployChange& change);
  void summary(const DeployReport& report);
  // A line of its own on standard output (a project's heading in a group).
  void line(std::string_view text);

  // A warning about `subject` (a full path; empty for none); the run goes on.
  void warning(WarningKind kind, const std::string& subject, const std::string& message);
  // An error about `subject` (a full path; empty for none): the message gets
  // the final "." of the window's error box.
  void error(const std::string& subject, std::string_view message);
  void error(const std::exception& error);

 private:
  // The file= of an annotation: relative to the starting folder when below
  // it, with slashes.
  std::string annotatedFile(const std::string& path) const;
  void diagnostic(const char* category, const char* code, const std::string& subject, std::string_view text);

  OutputFormat format_;
  bool quiet_;
  std::ostream& out_;
  std::ostream& err_;
  std::filesystem::path start_;
};

}  // namespace quorvane::cli

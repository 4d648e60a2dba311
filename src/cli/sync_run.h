#pragma once
// One run of quorvane-sync: the window's Open, its reload and its "Update
// DPROJ", without the window, through the same operations (ReloadTree,
// updateDproj) with the options of a run from the command line: nothing is
// written before every check has passed, a folder that cannot be read is
// refused, --all ticks every file, --check and --dry-run write nothing.
#include <exception>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/working_state.h"
#include "sync_options.h"
#include "sync_output.h"
#include "tree/reload.h"
#include "tree/scan_report.h"
#include "update/backup.h"

namespace quorvane::cli {

// The project path made absolute (against the current directory) and free of
// "." and ".." parts, as a path text of the tool.
std::string absoluteProjectPath(std::string_view given);

// The settings boxes as the window shows them after Open: the root
// attributes of the project's selection file when it exists (which also
// fills state.Selection); without one, the presets from the project itself
// (update/presets.h), its selection too, for the data folder given (--data)
// when there is one. Reads, never writes. Errors of the selection file
// (cannot be opened, not well-formed) pass through.
Settings projectSettings(WorkingState& state, const std::string& absoluteProject,
                         std::optional<std::string_view> dataFolder = {});

// --data, --ios-prefix, --android-prefix, --macos-prefix, --windows-prefix,
// --linux-prefix and --targets replace
// what the selection file gave, and --ide-layout ticks "Keep IDE layout"; an
// update records them in it. The data folder is a path text of the tool, so
// its slashes become backslashes.
void applyOverrides(const SyncOptions& options, Settings& boxes);

// The message (after the folder) for a name the scan left out, not yet
// printable: "left out "caf\xE9.png": the name is not valid UTF-8".
std::string leftOutText(const LeftOutName& name);

// False for a relative path that could lead out of the data folder once it is
// a LocalName: an empty part, a "." or ".." part, a colon or a slash. Names
// like these can only come from a file system that allows backslashes in names.
bool isSafeRelativePath(std::string_view path);

// Why a data folder that the selection file names (or the default "data")
// is refused, after its real path: "the data folder "..\home\.ssh" lies
// outside the project's folder /work/App; nothing was written. A data
// folder outside it is used only when given on the command line: --data
// "..\home\.ssh"". Not yet printable.
std::string dataFolderOutsideText(const DataFolderOutsideError& outside);

// The warning (after the copy's path and "warning: ") that tells of an update
// that had no backup: "no backup could be made (No space left on device)",
// followed by "; the project file was updated all the same" once it was.
std::string backupWarning(const BackupResult& backup, bool projectWritten);

// One project: what the window's Open, reload and update do, printed through
// `output`; returns the exit status. Errors pass through.
int runProject(const SyncOptions& options, const std::string& absoluteProject, SyncOutput& output);

// Each project a group lists that has a selection file, under its name as
// the group lists it; the others are listed as skipped. Returns the worst
// exit status of them. Errors of the group file pass through.
int runGroup(const SyncOptions& options, const std::string& absoluteGroup, SyncOutput& output);

// The whole run (a project or a group); returns the exit status. Reports go
// to `out`, errors to `err`.
int runSync(const SyncOptions& options, std::ostream& out, std::ostream& err);

// Parses and runs a whole command line (the arguments after the program name).
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quorvane::cli

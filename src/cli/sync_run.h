#pragma once
// One run of quorvane-sync: the window's reload followed by its "Update DPROJ",
// without the window. Every step that can fail runs before the first write.
#include <exception>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "state/selection_list.h"
#include "state/working_state.h"
#include "sync_options.h"
#include "tree/scan_report.h"
#include "update/backup.h"
#include "update/reconcile.h"
#include "xml/xml_document.h"

namespace quorvane::cli {

// The window's designed texts of the three boxes, used without a selection file.
inline constexpr const char* kDefaultData = "data";
inline constexpr const char* kDefaultIOSPrefix = "StartUp\\Documents\\";
inline constexpr const char* kDefaultAndroidPrefix = "assets\\internal\\";

// The project path made absolute (against the current directory) and free of
// "." and ".." parts, as a path text of the tool.
std::string absoluteProjectPath(std::string_view given);

// The settings boxes as the window shows them after Open and a reload: the
// designed defaults, replaced by the root attributes of the project's selection
// file when it exists (which also fills state.Selection); without one, the
// targets the project file switches on. Reads, never writes. Errors of the
// selection file (cannot be opened, not well-formed) pass through.
Settings projectSettings(WorkingState& state, const std::string& absoluteProject);

// --data, --ios-prefix, --android-prefix, --macos-prefix and --targets replace
// what the selection file gave, and --ide-layout ticks "Keep IDE layout"; an
// update records them in it. The data folder is a path text of the tool, so
// its slashes become backslashes.
void applyOverrides(const SyncOptions& options, Settings& boxes);

// The targets of the run with their prefixes: those of --targets, or else
// those of the settings.
std::vector<DeployTarget> runTargets(const SyncOptions& options, const Settings& boxes);

// The reload's change of directory: to the project's folder, then to the data
// folder as typed (a relative one is thereby taken relative to the project's
// folder). Returns the data root: the data folder's text with one trailing
// backslash. Throws InOutError when a folder cannot be entered.
std::string enterDataFolder(const Settings& boxes);

// Scans the current directory (the data folder) as the reload does, ticks the
// files that `selection` holds (or every file, with `all`) and returns the
// capture: the relative paths of the ticked files, in display order, with
// their keys. `report` gets what the scan left out or could not read.
std::vector<KeyedText> scanTicks(const SelectionList& selection, bool all, ScanReport& report);

// The line (after "quorvane-sync: ") for a name the scan left out: the full
// path of its folder, then the name and why, all printable:
// "/work/App/data/images/: left out "caf\xE9.png": the name is not valid UTF-8".
std::string leftOutLine(const LeftOutName& name);

// The error line (after "quorvane-sync: ") for a folder the scan could not
// read: its full path, then why nothing was written.
std::string unreadableLine(const UnreadableFolder& folder);

// False for a relative path that could lead out of the data folder once it is
// a LocalName: an empty part, a "." or ".." part, a colon or a slash. Names
// like these can only come from a file system that allows backslashes in names.
bool isSafeRelativePath(std::string_view path);

// The writing half of an update, once everything that can be checked has
// been: the backup (a warning on `err` when none can be made), the project
// file, then the selection file with the settings recorded and the ticks.
// When the project file cannot be written, the selection file is left as it
// was; when the selection file cannot be written, the project file has
// already been updated. Errors pass through.
void writeUpdate(WorkingState& state, const Settings& boxes, std::vector<KeyedText> ticked,
                 xml::Document& project, std::ostream& err);

// The line (after "quorvane-sync: ") that tells of an update that went on
// without a backup: the file that failed, then the reason ("/work/App/
// backup.dproj/App.dproj-09.03.2024-14.05.07.042: warning: no backup could be
// made (No space left on device); the project file was updated all the same").
std::string backupWarning(const BackupResult& backup);

// An error as quorvane-sync shows it after "quorvane-sync: ": the file or
// folder it concerns, when it names one, then the message with a final "."
// as the window shows it ("/work/App/data: File not found."); both printable.
std::string errorLine(const std::exception& error);

// The window's error box text: a "." is appended when the message is not empty
// and its last byte is greater than ".".
std::string finishedMessage(std::string_view message);

// "2 added, 1 removed, 3 updated, 10 kept"
std::string summaryLine(const DeployReport& report);

// The whole run; returns the exit status. Reports go to `out`, errors to `err`.
int runSync(const SyncOptions& options, std::ostream& out, std::ostream& err);

// Parses and runs a whole command line (the arguments after the program name).
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace quorvane::cli

#pragma once
// The window's "Update DPROJ", without the window: save the ticks, back the
// project file up, reconcile its deployment list. quorvane-sync runs the same
// update with its own options (a dry run, every check before the first write).
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "state/working_state.h"
#include "update/backup.h"
#include "update/reconcile.h"

namespace quorvane {

// An update that must not run; what() is the message the user sees.
class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The message when the tree does not show the data folder of the project in
// the project box (no reload yet, or another path typed or opened since).
inline constexpr const char* kReloadBeforeUpdate =
    "The tree does not show the data folder of this project. Press Reload before updating";

// The message when the tree shows the data folder of another project than
// the one in the project box: "The tree shows the data folder of another
// project. Press Reload to take up Beta.dproj" (the box's file name).
std::string reloadToTakeUpText(std::string_view projectInBox);

// The message when the data folder is empty (that of the last reload, for
// an update; the box, for the window's reload): every File entry of the
// project would count as lying in it.
inline constexpr const char* kNoDataFolder =
    "The data folder is empty: name it in the Data Folder Root box and press Reload";

// The message when no target platform is ticked.
inline constexpr const char* kNoTargetTicked = "No target platform is ticked. Tick at least one before updating";

// The message for a project file that is a selection file (root ZELK): an
// update would turn the selection file into a project file.
inline constexpr const char* kSelectionFileAsProject =
    "The file is a selection file (its root element is ZELK), not a project file";

// The targets of the settings with their prefixes: names beginning with
// Android take the Android prefix, iOS the iOS prefix, OSX the macOS prefix,
// Win the Windows prefix and Linux the Linux prefix; any other name is passed
// over.
std::vector<DeployTarget> deployTargets(const Settings& boxes);

// What an update did: the changes to the project file and the backup made
// before them (or why none could be made; the update went on all the same).
// Filled step by step, so that after an error it tells what was done.
struct UpdateResult {
  DeployReport report;
  BackupResult backup;
  bool backupTried = false;       // the backup step ran (backup tells how it went)
  bool projectWritten = false;    // the project file was replaced
  bool selectionWritten = false;  // the selection file was saved
};

// The order of the update's steps.
enum class UpdateOrder {
  // The window's: the ticks are saved into the selection file first (so
  // that they are kept whatever happens next), then the project file is
  // loaded and checked to be writable (ensureSaveable), then the backup, and
  // last the project file is reconciled and saved. A project file that cannot
  // be loaded or written gets no backup.
  TicksFirst,
  // quorvane-sync's: every check runs before the first write - the project
  // file is loaded and reconciled in memory, and both files are checked to
  // be writable (ensureSaveable) - then the backup, the project file and
  // last the selection file are written. A refusal writes nothing at all;
  // when the selection file then fails, the project file is in step and the
  // next run writes the same ticks again.
  ChecksFirst,
};

struct UpdateOptions {
  std::chrono::system_clock::time_point moment = std::chrono::system_clock::now();  // of the backup's stamp
  // false: a dry run, which writes nothing at all (no selection file, no
  // backup, no project file) and only reports what an update would change.
  bool write = true;
  // Whether the report lists each change (DeployReport::changes).
  bool listChanges = false;
  UpdateOrder order = UpdateOrder::TicksFirst;
  // false: the caller has saved the ticks into the selection file already
  // (or been told that it cannot), and the update of the order TicksFirst
  // uses them without saving them again.
  bool saveTicks = true;
};

// The refusals an update makes before anything else (see updateDproj):
// throws UpdateError when the last completed reload was not of the project
// in the box, or when no target is ticked.
void checkUpdateAllowed(const WorkingState& state, const Settings& boxes);

// Runs only when the last completed reload was of the project in the box
// (state.ReloadedProject equal to boxes.project, not empty); otherwise throws
// UpdateError (kReloadBeforeUpdate, or reloadToTakeUpText after a reload of
// another project, or kNoDataFolder with an empty data root) and writes
// nothing; so it does without a target. Then the
// targets and the macOS, Windows and Linux prefixes are recorded in the selection file
// (state.RecordTargets) and state.SaveSelection(tickedPaths) writes it, the
// project file is loaded, checked to be writable and backed up with the stamp
// of `moment`, and its deployment list is reconciled with the data root of
// the reload and the targets of the boxes, in the IDE's own layout when
// boxes.keepIdeLayout is set; the entries under the folders the reload could
// not list (state.UnreadableFolders) stay as they are. Errors of
// those steps pass through; a backup that cannot be made is no error
// (UpdateResult::backup says why). A project file whose root is ZELK is
// refused (kSelectionFileAsProject), and one that is a link to a file outside
// the project's bounds before anything is written (refuseLinkOutside).
UpdateResult updateDproj(WorkingState& state, const Settings& boxes, const std::vector<std::string>& tickedPaths,
                         std::chrono::system_clock::time_point moment = std::chrono::system_clock::now());
// The same update with the options: the steps in the order given, or a dry
// run, with the paths' keys made already (SelectionTree::captureKeyed).
// `result` is filled as the steps go; errors pass through.
void updateDproj(WorkingState& state, const Settings& boxes, std::vector<KeyedText> ticked,
                 const UpdateOptions& options, UpdateResult& result);

}  // namespace quorvane

#pragma once
// The window's "Update DPROJ", without the window: save the ticks, back the
// project file up, reconcile its deployment list.
#include <chrono>
#include <stdexcept>
#include <string>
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

// The message when no target platform is ticked.
inline constexpr const char* kNoTargetTicked = "No target platform is ticked. Tick at least one before updating";

// The targets of the settings with their prefixes: names beginning with
// Android take the Android prefix, iOS the iOS prefix, OSX the macOS prefix;
// any other name is passed over.
std::vector<DeployTarget> deployTargets(const Settings& boxes);

// What an update did: the changes to the project file and the backup made
// before them (or why none could be made; the update went on all the same).
struct UpdateResult {
  DeployReport report;
  BackupResult backup;
};

// Runs only when the last completed reload was of the project in the box
// (state.ReloadedProject equal to boxes.project, not empty); otherwise throws
// UpdateError and writes nothing; so it does without a target. Then the
// targets and the macOS prefix are recorded in the selection file
// (state.RecordTargets) and state.SaveSelection(tickedPaths) writes it, the
// project file is backed up with the stamp of `moment`, and its deployment
// list is reconciled with the data root of the reload and the targets of the
// boxes, in the IDE's own layout when boxes.keepIdeLayout is set. Errors of
// those steps pass through; a backup that cannot be made is no error
// (UpdateResult::backup says why).
UpdateResult updateDproj(WorkingState& state, const Settings& boxes, const std::vector<std::string>& tickedPaths,
                         std::chrono::system_clock::time_point moment = std::chrono::system_clock::now());
// updateDproj with the paths' keys made already (SelectionTree::captureKeyed).
UpdateResult updateDprojKeyed(WorkingState& state, const Settings& boxes, std::vector<KeyedText> ticked,
                         std::chrono::system_clock::time_point moment = std::chrono::system_clock::now());

}  // namespace quorvane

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

// What an update did: the changes to the project file and the backup made
// before them (or why none could be made; the update went on all the same).
struct UpdateResult {
  DeployReport report;
  BackupResult backup;
};

// Runs only when the last completed reload was of the project in the box
// (state.ReloadedProject equal to boxes.project, not empty); otherwise throws
// UpdateError and writes nothing. Then: state.SaveSelection(tickedPaths), the
// backup of the project file stamped with `moment`, and the reconciliation
// with the data root of the reload and the default targets, in the IDE's own
// layout when boxes.keepIdeLayout is set. Errors of those steps pass through;
// a backup that cannot be made is no error (UpdateResult::backup says why).
UpdateResult updateDproj(WorkingState& state, const Settings& boxes, const std::vector<std::string>& tickedPaths,
                         std::chrono::system_clock::time_point moment = std::chrono::system_clock::now());

}  // namespace quorvane

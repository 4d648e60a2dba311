#include "update_dproj.h"

#include "update/backup.h"

namespace quorvane {

DeployReport updateDproj(WorkingState& state, const Settings& boxes, const std::vector<std::string>& tickedPaths) {
  // The data root and the ticks belong to the project of the last reload; on
  // any other project file they would delete its entries or add foreign ones.
  if (state.ReloadedProject.empty() || state.ReloadedProject != boxes.project) throw UpdateError(kReloadBeforeUpdate);
  state.SaveSelection(tickedPaths);
  backupProjectFile(boxes.project);
  return reconcileProjectFile(boxes.project, state.Selection,
                              DeployOptions{state.DataRoot, defaultTargets(boxes.ios, boxes.android), false});
}

}  // namespace quorvane

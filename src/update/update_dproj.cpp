#include "update_dproj.h"


namespace quorvane {

UpdateResult updateDproj(WorkingState& state, const Settings& boxes, const std::vector<std::string>& tickedPaths,
                         std::chrono::system_clock::time_point moment) {
  // The data root and the ticks belong to the project of the last reload; on
  // any other project file they would delete its entries or add foreign ones.
  if (state.ReloadedProject.empty() || state.ReloadedProject != boxes.project) throw UpdateError(kReloadBeforeUpdate);
  state.SaveSelection(tickedPaths);
  UpdateResult result;
  result.backup = backupProjectFile(boxes.project, moment);
  const xml::Layout layout = boxes.keepIdeLayout ? xml::Layout::Ide : xml::Layout::Readable;
  result.report =
      reconcileProjectFile(boxes.project, state.Selection,
                           DeployOptions{state.DataRoot, defaultTargets(boxes.ios, boxes.android), false, layout});
  return result;
}

}  // namespace quorvane

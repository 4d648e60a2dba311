#include "update_dproj.h"

#include <utility>

#include "update/backup.h"

namespace quorvane {

UpdateResult updateDproj(WorkingState& state, const Settings& boxes, const std::vector<std::string>& tickedPaths,
                         std::chrono::system_clock::time_point moment) {
  return updateDprojKeyed(state, boxes, keyedTexts(tickedPaths), moment);
}

UpdateResult updateDprojKeyed(WorkingState& state, const Settings& boxes, std::vector<KeyedText> ticked,
                         std::chrono::system_clock::time_point moment) {
  // The data root and the ticks belong to the project of the last reload; on
  // any other project file they would delete its entries or add foreign ones.
  if (state.ReloadedProject.empty() || state.ReloadedProject != boxes.project) throw UpdateError(kReloadBeforeUpdate);
  std::vector<DeployTarget> targets = deployTargets(boxes);
  if (targets.empty()) throw UpdateError(kNoTargetTicked);
  // The targets of this update are those the project keeps from now on.
  state.RecordTargets(boxes);
  state.SaveKeyedSelection(std::move(ticked));
  UpdateResult result;
  result.backup = backupProjectFile(boxes.project, moment);
  const xml::Layout layout = boxes.keepIdeLayout ? xml::Layout::Ide : xml::Layout::Readable;
  result.report = reconcileProjectFile(boxes.project, state.Selection,
                                       DeployOptions{state.DataRoot, std::move(targets), false, layout});
  return result;
}

std::vector<DeployTarget> deployTargets(const Settings& boxes) {
  std::vector<DeployTarget> targets;
  for (const std::string& name : boxes.targets) {
    switch (targetFamily(name)) {
      case TargetFamily::Android: targets.push_back({name, boxes.android}); break;
      case TargetFamily::IOS: targets.push_back({name, boxes.ios}); break;
      case TargetFamily::MacOS: targets.push_back({name, boxes.macOS}); break;
      case TargetFamily::None: break;
    }
  }
  return targets;
}

}  // namespace quorvane

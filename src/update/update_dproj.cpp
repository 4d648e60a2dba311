#include "update_dproj.h"

#include <utility>

#include "platform/files.h"
#include "state/file_checks.h"
#include "update/backup.h"
#include "update/simpleTools.h"

namespace quorvane {
namespace {

// The ticked paths as a selection list, as SaveSelection makes it.
SelectionList selectionOf(std::vector<KeyedText> ticked) {
  SelectionList selection;
  selection.Fill(std::move(ticked));
  return selection;
}

// The project file, loaded in the layout it is to be saved in (the IDE
// layout keeps what it reads). Every error names the project file.
xml::Document loadProjectFile(const std::string& path, xml::Layout layout) {
  return naming(path, [&] {
    xml::Document document;
    document.setLayout(layout);  // before the load
    refuseSpecialFile(path);
    document.load(path);
    // A selection file given as the project file would be turned into one.
    const std::string root = document.root().name();
    if (root.size() == 4 && startsWith(root, "ZELK", false)) throw xml::XmlError(kSelectionFileAsProject);
    return document;
  });
}

DeployReport reconcile(xml::Document& project, const SelectionList& selection, const WorkingState& state,
                       std::vector<DeployTarget> targets, const UpdateOptions& options, xml::Layout layout,
                       const std::string& path) {
  return naming(path, [&] {
    DeployOptions deploy;
    deploy.dataRoot = state.DataRoot;
    deploy.targets = std::move(targets);
    deploy.listChanges = options.listChanges;
    deploy.layout = layout;
    // What the reload could not list is unknown, not gone.
    deploy.untouchedFolders = state.UnreadableFolders;
    return proceedNode(deploymentSection(project), selection, deploy);
  });
}

void saveProjectFile(const xml::Document& project, const std::string& path, UpdateResult& result) {
  naming(path, [&] { project.save(path); });
  result.projectWritten = true;
}

void saveTicks(WorkingState& state, const Settings& boxes, std::vector<KeyedText> ticked, UpdateResult& result) {
  // The targets of this update are those the project keeps from now on.
  state.RecordTargets(boxes);
  state.SaveKeyedSelection(std::move(ticked));
  result.selectionWritten = static_cast<bool>(state.FilesNode);
}

void backUp(const Settings& boxes, const UpdateOptions& options, UpdateResult& result) {
  result.backupTried = true;
  result.backup = backupProjectFile(boxes.project, options.moment);
}

}  // namespace

UpdateResult updateDproj(WorkingState& state, const Settings& boxes, const std::vector<std::string>& tickedPaths,
                         std::chrono::system_clock::time_point moment) {
  UpdateOptions options;
  options.moment = moment;
  UpdateResult result;
  updateDproj(state, boxes, keyedTexts(tickedPaths), options, result);
  return result;
}

void updateDproj(WorkingState& state, const Settings& boxes, std::vector<KeyedText> ticked,
                 const UpdateOptions& options, UpdateResult& result) {
  checkUpdateAllowed(state, boxes);
  std::vector<DeployTarget> targets = deployTargets(boxes);
  // A project file that is a link out of the project would have the save
  // write over the file it leads to: refused before anything is written.
  naming(boxes.project, [&] { refuseLinkOutside(boxes.project); });
  const xml::Layout layout = boxes.keepIdeLayout ? xml::Layout::Ide : xml::Layout::Readable;

  if (options.write && options.order == UpdateOrder::TicksFirst) {
    if (options.saveTicks)
      saveTicks(state, boxes, std::move(ticked), result);
    else
      state.TakeTicks(std::move(ticked));
    // A project file that cannot be loaded or written gets no backup: a
    // failed update leaves no copy behind, however often it is tried.
    xml::Document project = loadProjectFile(boxes.project, layout);
    naming(boxes.project, [&] { project.ensureSaveable(boxes.project); });
    backUp(boxes, options, result);
    result.report = reconcile(project, state.Selection, state, std::move(targets), options, layout, boxes.project);
    saveProjectFile(project, boxes.project, result);
    return;
  }

  xml::Document project = loadProjectFile(boxes.project, layout);
  result.report =
      reconcile(project, selectionOf(ticked), state, std::move(targets), options, layout, boxes.project);
  if (!options.write) return;
  // Everything that can be found out before writing is: the files that will
  // be replaced are looked at last, so that no refusal leaves a write half done.
  if (state.FilesNode)
    naming(state.SelectionFileName, [&] { state.SelectionDoc->ensureSaveable(state.SelectionFileName); });
  naming(boxes.project, [&] { project.ensureSaveable(boxes.project); });
  backUp(boxes, options, result);
  saveProjectFile(project, boxes.project, result);
  // The selection file goes last: when it cannot be written the project file
  // is already in step, and the next run writes the same ticks again.
  saveTicks(state, boxes, std::move(ticked), result);
}

std::string reloadToTakeUpText(std::string_view projectInBox) {
  return "The tree shows the data folder of another project. Press Reload to take up " +
         std::string(namePart(projectInBox));
}

void checkUpdateAllowed(const WorkingState& state, const Settings& boxes) {
  // The data root and the ticks belong to the project of the last reload; on
  // any other project file they would delete its entries or add foreign ones.
  if (state.ReloadedProject.empty() || boxes.project.empty()) throw UpdateError(kReloadBeforeUpdate);
  if (state.ReloadedProject != boxes.project) throw UpdateError(reloadToTakeUpText(boxes.project));
  // Without a data root every File entry of the project would count as the
  // data folder's, and all but the ticked ones would go.
  if (state.DataRoot.empty()) throw UpdateError(kNoDataFolder);
  if (deployTargets(boxes).empty()) throw UpdateError(kNoTargetTicked);
}

std::vector<DeployTarget> deployTargets(const Settings& boxes) {
  std::vector<DeployTarget> targets;
  for (const std::string& name : boxes.targets) {
    switch (targetFamily(name)) {
      case TargetFamily::Android: targets.push_back({name, boxes.android}); break;
      case TargetFamily::IOS: targets.push_back({name, boxes.ios}); break;
      case TargetFamily::MacOS: targets.push_back({name, boxes.macOS}); break;
      case TargetFamily::Windows: targets.push_back({name, boxes.windowsPrefix}); break;
      case TargetFamily::Linux: targets.push_back({name, boxes.linuxPrefix}); break;
      case TargetFamily::None: break;
    }
  }
  return targets;
}

}  // namespace quorvane

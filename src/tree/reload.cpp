#include "reload.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/error_subject.h"
#include "platform/files.h"

namespace quorvane {
namespace {

bool isExistingFile(const std::string& path) {
  if (path.empty()) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(fsPath(path), ec);
}

void appendBackslash(std::string& folder) {
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
}

void rebuild(SelectionTree& tree, const SelectionList& selection, ScanReport* report, bool tickAll) {
  tree.beginUpdate();
  try {
    tree.clear();
    if (report) report->clear();
    listFolder(tree, selection, "", SelectionTree::None, report);
    if (tickAll) {
      for (SelectionTree::Entry e = 0; e < tree.size(); ++e)
        if (tree.hasCheckBox(e)) tree.setChecked(e, true);
    }
  } catch (...) {
    tree.endUpdate();  // the entries added so far stay
    throw;
  }
  tree.endUpdate();
}

}  // namespace

void changeDirectory(const std::string& path) {
  if (path.empty()) return;  // an empty folder part or data box: stay where we are
  if (const int code = setCurrentDirectory(path)) throw SubjectError<InOutError>(InOutError(code), fullPathText(path));
}

UnreadableFolderError::UnreadableFolderError(std::vector<UnreadableFolder> folders)
    : std::runtime_error(folders.empty() ? std::string() : unreadableText(folders.front())),
      folders_(std::move(folders)) {}

bool ReloadTree(WorkingState& state, Settings& boxes, SelectionTree& tree, ScanReport* report) {
  return ReloadTree(state, boxes, tree, report, ReloadOptions{});
}

bool ReloadTree(WorkingState& state, Settings& boxes, SelectionTree& tree, ScanReport* report,
                const ReloadOptions& options) {
  if (!isExistingFile(boxes.project)) return false;
  state.ReloadedProject.clear();
  // The reload moves the current directory into the data folder, so a project
  // path typed relative to where the tool started would then name another
  // file (and the selection file would land inside the data folder): the box
  // takes the project's full path first.
  if (!fsPath(boxes.project).is_absolute()) boxes.project = fullPathText(boxes.project);

  state.DataRoot = std::string(folderPart(boxes.project));
  changeDirectory(state.DataRoot);
  state.DataRoot = boxes.data;
  changeDirectory(state.DataRoot);

  state.SyncProjectSettings(false, boxes, options.writeNewSelectionFile);
  appendBackslash(state.DataRoot);
  ScanReport own;
  if (!report && options.refuseUnreadable) report = &own;
  rebuild(tree, state.Selection, report, options.tickAll);
  if (options.refuseUnreadable && !report->unreadable.empty()) throw UnreadableFolderError(report->unreadable);
  state.ReloadedProject = boxes.project;
  return true;
}

}  // namespace quorvane

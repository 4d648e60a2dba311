#include "reload.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/error_subject.h"
#include "platform/files.h"
#include "platform/real_path.h"
#include "state/file_checks.h"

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

// The tree rebuilt from the data folder (the current directory); with a
// folder name, under one top entry of that name.
void rebuild(SelectionTree& tree, const SelectionList& selection, ScanReport* report, bool tickAll,
             const ProjectBounds& bounds, const std::optional<std::string>& folderEntry) {
  tree.beginUpdate();
  try {
    tree.clear();
    if (report) report->clear();
    SelectionTree::Entry top = SelectionTree::None;
    if (folderEntry) top = tree.addChild(SelectionTree::None, TSelectionData(*folderEntry, ""));
    listWithin(bounds, tree, selection, "", top, report);
    if (top != SelectionTree::None) tree.setExpanded(top, true);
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

std::string outsideText(const std::string& given, const ProjectBounds& bounds) {
  return "The data folder \"" + given + "\" lies outside " + bounds.describe();
}

// Settles where the data folder (the current directory) may lie: adds it to
// the bounds when it lies outside them as the user's own choice or with
// consent. False when a data folder from a selection file is not to be listed.
bool settleDataFolder(const std::string& given, ProjectBounds& bounds, const ReloadOptions& options) {
  const std::optional<std::string> real = realPath("");
  if (!real) return true;  // the folder has just been entered; nothing else to go by
  if (realPathIsInside(*real, bounds.root)) return true;
  if (!dataFolderAllowed(bounds, *real, !options.dataFolderFromSelectionFile)) {
    const DataFolderOutsideError outside(given, *real, bounds);
    if (!options.confirmOutside) throw outside;
    if (!options.confirmOutside(outside)) return false;
  }
  bounds.chosenDataFolder = *real;
  return true;
}

}  // namespace

std::string dataFolderName(const std::string& fullPath) {
  std::string_view path = fullPath;
  while (!path.empty() && (path.back() == '\\' || path.back() == '/')) path.remove_suffix(1);
  const std::string_view name = namePart(path);
  return name.empty() ? fullPath : std::string(name);
}

DataFolderOutsideError::DataFolderOutsideError(std::string given, std::string real, ProjectBounds bounds)
    : std::runtime_error(outsideText(given, bounds)),
      ErrorSubject(std::move(real)),
      given_(std::move(given)),
      bounds_(std::move(bounds)) {}

void changeDirectory(const std::string& path) {
  if (path.empty()) return;  // an empty folder part or data box: stay where we are
  if (const int code = setCurrentDirectory(path)) throw SubjectError<InOutError>(InOutError(code), fullPathText(path));
}

void enterDataFolder(const std::string& given) {
  if (given.empty()) return;
  const int code = setCurrentDirectory(given);
  if (code == 0) return;
  std::error_code error;
  const std::filesystem::file_type type = std::filesystem::status(fsPath(given), error).type();
  const std::string named = "The data folder \"" + given + "\" ";
  if (type == std::filesystem::file_type::not_found)
    throw SubjectError<InOutError>(InOutError(code, named + "does not exist"), fullPathText(given));
  if (type != std::filesystem::file_type::none && type != std::filesystem::file_type::directory &&
      type != std::filesystem::file_type::unknown)
    throw SubjectError<InOutError>(InOutError(code, named + "is not a folder"), fullPathText(given));
  throw SubjectError<InOutError>(InOutError(code), fullPathText(given));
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

  // A project file that leads out of the project would have the update write
  // over the file it leads to.
  naming(boxes.project, [&] { refuseLinkOutside(boxes.project); });
  ProjectBounds bounds = projectBounds(boxes.project);

  state.DataRoot = std::string(folderPart(boxes.project));
  changeDirectory(state.DataRoot);
  std::optional<std::string> folderEntry;
  if (options.dataFolderEntry) folderEntry = dataFolderName(fullPathText(boxes.data.empty() ? "." : boxes.data));
  state.DataRoot = boxes.data;
  enterDataFolder(state.DataRoot);
  if (!settleDataFolder(boxes.data, bounds, options)) return false;

  state.SyncProjectSettings(false, boxes, options.writeNewSelectionFile);
  appendBackslash(state.DataRoot);
  ScanReport own;
  if (!report) report = &own;
  rebuild(tree, state.Selection, report, options.tickAll, bounds, folderEntry);
  // The tree now shows what could be listed; what could not is unknown.
  state.UnreadableFolders.clear();
  for (const UnreadableFolder& folder : report->unreadable)
    state.UnreadableFolders.push_back(folder.path.empty() ? std::string() : folder.path + '\\');
  if (options.refuseUnreadable && !report->unreadable.empty()) throw UnreadableFolderError(report->unreadable);
  state.ReloadedProject = boxes.project;
  return true;
}

}  // namespace quorvane

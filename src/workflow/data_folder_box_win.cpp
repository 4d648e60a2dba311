// On Windows the data folder box is used as typed, and a chosen folder goes
// into it relative to the project's folder, where links and junctions lead,
// unless it lies on another drive or share.
#include <optional>

#include "data_folder_box.h"
#include "platform/files.h"
#include "platform/real_path.h"

namespace quorvane {
namespace {

// Where a folder really lies; its full path when it cannot be reached.
std::string resolvedText(std::string_view folder) {
  if (std::optional<std::string> real = realPath(folder)) return *std::move(real);
  return fullPathText(folder);
}

}  // namespace

std::string dataFolderFromBox(std::string_view boxText) { return std::string(boxText); }

std::string dataFolderForBox(std::string_view projectPath, std::string_view chosenFolder) {
  if (!projectPath.empty()) {
    const std::string projectFolder(folderPart(fullPathText(projectPath)));
    const std::string relative = relativeWindowsFolder(resolvedText(projectFolder), resolvedText(chosenFolder));
    if (!relative.empty()) return relative;
  }
  return folderTextWithBackslashes(chosenFolder);
}

}  // namespace quorvane

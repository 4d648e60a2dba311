// On POSIX systems a "/" in the data folder box is a separator, and a chosen
// folder goes into the box relative to the project's folder.
#include "data_folder_box.h"
#include "platform/files.h"

namespace quorvane {

std::string dataFolderFromBox(std::string_view boxText) {
  std::string text(boxText);
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

std::string dataFolderForBox(std::string_view projectPath, std::string_view chosenFolder) {
  if (!projectPath.empty()) {
    const std::string projectFolder(folderPart(fullPathText(projectPath)));
    const std::string relative = relativeFolderText(fsPath(projectFolder), fsPath(chosenFolder));
    if (!relative.empty()) return relative;
  }
  return folderTextWithBackslashes(chosenFolder);
}

}  // namespace quorvane

/*
 * Walks up from the project's real folder to fix a root, then tests other real paths against it;
 * projectBounds leaves chosenDataFolder empty, so a caller has to set it before contains and
 * leadsOutside count that folder as inside.
 */
#include "containment.h"

#include "platform/files.h"
#include "platform/real_path.h"

namespace quorvane {

bool ProjectBounds::contains(std::string_view real) const {
  return realPathIsInside(real, root) || (!chosenDataFolder.empty() && realPathIsInside(real, chosenDataFolder));
}

std::string ProjectBounds::describe() const {
  return std::string(workingTree ? "the project's working tree " : "the project's folder ") + root;
}

ProjectBounds projectBounds(std::string_view projectPath) {
  std::string folder(folderPart(projectPath));
  ProjectBounds bounds;
  const std::optional<std::string> real = realPath(folder);
  if (!real) {
    bounds.root = fullPathText(folder.empty() ? std::string(".") : folder);
    return bounds;
  }
  bounds.root = *real;
  // The nearest marker wins: with one in both /work and /work/App, a project in /work/App/Demo
  // gets the root /work/App.
  for (std::optional<std::string> at = real; at; at = realParent(*at)) {
    for (const char* marker : kWorkingTreeMarkers) {
      if (folderHoldsEntry(*at, marker)) {
        bounds.root = *at;
        bounds.workingTree = true;
        return bounds;
      }
    }
  }
  return bounds;
}

bool dataFolderAllowed(const ProjectBounds& bounds, std::string_view realDataFolder, bool chosenByUser) {
  // Tests root alone rather than contains: lying in chosenDataFolder does not get a folder
  // allowed.
  return chosenByUser || realPathIsInside(realDataFolder, bounds.root);
}

std::optional<std::string> leadsOutside(const ProjectBounds& bounds, std::string_view path) {
  std::optional<std::string> real = realPath(path);
  if (!real || bounds.contains(*real)) return std::nullopt;
  return real;
}

}  // namespace quorvane

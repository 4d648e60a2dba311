#pragma once
// The question the window asks before it lists a data folder that a
// selection file names (or the box's designed text leads to) outside the
// project (state/containment.h).
#include <string>

namespace quorvane {

// "The project's data folder "..\home\.ssh" lies outside the project's
// folder /work/App:\n/work/home/.ssh\n\nA selection file or a link from
// elsewhere (a cloned repository) could deploy any file this way. List this
// folder all the same?"; `given` as the box shows it, `real` where it leads,
// `bounds` as ProjectBounds::describe gives it. Printable.
std::string outsideDataFolderQuestion(const std::string& given, const std::string& real, const std::string& bounds);

}  // namespace quorvane

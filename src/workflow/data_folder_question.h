#pragma once
// The question the window asks before it lists a data folder that a
// selection file names outside the project (state/containment.h).
#include <string>

namespace quorvane {

// "The selection file names the data folder "..\home\.ssh", which lies
// outside the project's folder /work/App:\n/work/home/.ssh\n\nA selection file
// from elsewhere (a cloned repository) could deploy any file this way. List
// this folder all the same?"; `given` as the selection file has it, `real`
// where it leads, `bounds` as ProjectBounds::describe gives it. Printable.
std::string outsideDataFolderQuestion(const std::string& given, const std::string& real, const std::string& bounds);

}  // namespace quorvane

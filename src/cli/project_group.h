#pragma once
// A project group (.groupproj, as the IDE's Project Manager writes it): the
// projects it lists, each with its own selection file.
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::cli {

// True when the path names a project group: its name ends in ".groupproj"
// (letter case ignored).
bool isProjectGroup(std::string_view path);

// One project of a group.
struct GroupProject {
  std::string listed;  // as the group lists it ("App\App.dproj")
  std::string path;    // its full path, normalised
};

// The projects the group at `groupPath` (a full path) lists: the Include of
// every Projects element of its ItemGroups, in document order, each path of
// an Include that lists several (separated by ";"), relative to the group's
// folder unless absolute. Backslashes are folder separators on every system.
// Errors of loading the group (cannot be opened, not well-formed) pass
// through, naming the group file.
std::vector<GroupProject> groupProjects(const std::string& groupPath);

}  // namespace quorvane::cli

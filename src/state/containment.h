#pragma once
// Where the files of a project may lead. A selection file, the links in a
// data folder and even the project and selection files themselves come with
// a cloned repository, so they could make an update deploy any file of the
// machine (a data folder "..\home\.ssh"), or make a save write over a file
// elsewhere (a selection file that is a link to it). What they name has to
// lie inside the project's bounds: the version-control working tree that
// holds the project, or the project's folder when there is none. Only the
// user may choose a data folder outside them (typed or chosen in the window,
// given with --data). Every test compares real paths (platform/real_path.h),
// so that "..", links, junctions, absolute, \\?\ and UNC paths all count as
// where they lead.
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The names that mark the top of a working tree (a folder, or a file as in
// a git worktree or submodule).
inline constexpr const char* kWorkingTreeMarkers[] = {".git", ".svn", ".hg"};

struct ProjectBounds {
  // The real path of the nearest folder at or above the project's folder that
  // holds one of kWorkingTreeMarkers; without one, of the project's folder.
  std::string root;
  bool workingTree = false;  // root holds a marker
  // A data folder outside root that the user chose: what lies in it counts as
  // inside too (real path; empty when there is none).
  std::string chosenDataFolder;

  // Whether a real path lies inside root or inside the chosen data folder.
  bool contains(std::string_view real) const;
  // "the project's working tree /work/App" or "the project's folder /work/App/Demo".
  std::string describe() const;
};

// The bounds of the project file at `projectPath` (a path text of the tool).
// When its folder cannot be reached, root is that folder's full path as
// written, and nothing else counts as inside.
ProjectBounds projectBounds(std::string_view projectPath);

// Whether a data folder (its real path) may be listed without asking: one the
// user chose always, one taken from a selection file (or the designed
// default) only inside the bounds.
bool dataFolderAllowed(const ProjectBounds& bounds, std::string_view realDataFolder, bool chosenByUser);

// Where a file (a path text of the tool) leads when that lies outside the
// bounds: its real path. Nothing when it lies inside, and nothing for a path
// that leads nowhere (no file, or a link to nothing: a save replaces such a
// link and writes nowhere else).
std::optional<std::string> leadsOutside(const ProjectBounds& bounds, std::string_view path);

}  // namespace quorvane

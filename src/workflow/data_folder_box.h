#pragma once
// The data folder box and the paths that go into the project file. A
// LocalName is a Windows path, always with backslashes, whatever system the
// tool runs on. On Windows the box is used as typed; elsewhere a "/" typed in
// the box is a separator and becomes "\". On every system the folder chooser
// fills the box with the folder relative to the project's folder ("..\"
// where needed), since an absolute path exists only on one machine and would
// stand beside the relative entries a team shares; only a folder that no
// relative path reaches (another drive or share) goes in as it is. The
// platform files (data_folder_box_posix.cpp, data_folder_box_win.cpp) make
// that choice.
#include <filesystem>
#include <string>
#include <string_view>

namespace quorvane {

// The data folder as the reload takes it from the box's text.
std::string dataFolderFromBox(std::string_view boxText);

// The box's text for the folder chosen in the folder chooser, for the project
// named in the project box (which may be empty or name nothing yet). Always
// ends in a backslash.
std::string dataFolderForBox(std::string_view projectPath, std::string_view chosenFolder);

// `folder` relative to `base` (both made absolute and free of links where
// they exist), as a path text of the tool: parts joined by backslashes, "..\"
// for each level up, ending in a backslash; ".\" for the base itself. Empty
// when there is no relative path (another drive).
std::string relativeFolderText(const std::filesystem::path& base, const std::filesystem::path& folder);

// `folder` as a path text of the tool with backslashes, ending in one.
std::string folderTextWithBackslashes(std::string_view folder);

// `folder` relative to `base`, both absolute Windows paths (C:\Work\App,
// \\server\share\App, also in their \\?\ forms, "/" taken as "\"), worked out
// on the texts alone: "." and ".." parts settled, letter case ignored as NTFS
// ignores it. Written as relativeFolderText writes it ("..\Shared\data\",
// ".\" for the base itself); empty when they lie on different drives or
// shares, or when either is not absolute.
std::string relativeWindowsFolder(std::string_view base, std::string_view folder);

}  // namespace quorvane

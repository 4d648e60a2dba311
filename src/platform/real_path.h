#pragma once
// Real paths: where a path finally leads on disk, every link followed. They
// decide whether a file or folder lies inside another one whatever way a
// path text leads there (".." parts, links, junctions, the \\?\ and UNC
// forms of Windows). Platform parts in real_path_posix.cpp/_win.cpp.
#include <optional>
#include <string>
#include <string_view>

namespace quorvane {

// The real path of an existing file or folder: absolute, every link
// (symbolic link, junction) followed, with no "." or ".." parts, in the
// system's plain form (/home/u/App on POSIX; C:\Work\App or
// \\server\share\App on Windows, never the \\?\ form). `path` is a path text
// of the tool, relative to the current directory unless absolute; an empty
// one is the current directory. Nothing when it leads to nothing that can be
// reached (missing, a link to nothing, a folder on the way without access).
std::optional<std::string> realPath(std::string_view path);

// True when the real path `inner` is `outer` itself or lies below it. Windows
// compares letters without regard to case, as its file systems do; POSIX
// compares bytes.
bool realPathIsInside(std::string_view inner, std::string_view outer);

// The folder holding a real path; nothing for a root (/, C:\, \\server\share).
std::optional<std::string> realParent(std::string_view real);

// True when the folder (a real path) holds an entry of that name, whatever it
// is (a file, a folder, a link, not followed).
bool folderHoldsEntry(std::string_view folder, std::string_view name);

}  // namespace quorvane

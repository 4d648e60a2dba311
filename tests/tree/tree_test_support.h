#pragma once
// Temporary data folders on disk and a readable picture of a tree, shared by
// the scan and reload tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/temp_files.h"
#include "tree/selection_tree.h"

namespace quorvane::testing_support {

namespace fs = std::filesystem;

// The file system path of a name given in UTF-8. On Windows a narrow string
// would be read in the ANSI code page, so the tool's own conversion is used;
// on POSIX the bytes go through as they are (fsPath would turn a backslash
// into a separator, and some tests make names holding one on purpose).
inline fs::path diskPath(const std::string& utf8) {
#ifdef _WIN32
  return fsPath(utf8);
#else
  return fs::path(utf8);
#endif
}

// A temporary folder (the shared one) seen as a data folder: paths below it
// are relative paths in UTF-8, and files and folders are made by them.
class DataFolder : public TempFolder {
 public:
  DataFolder() : TempFolder("quorvane-tree") {}

  const fs::path& root() const { return path(); }
  fs::path operator/(const std::string& relative) const { return root() / diskPath(relative); }

  // Makes a file (and the folders above it) at a path relative to the root.
  void file(const std::string& relative, const std::string& content = "x") const {
    writeFile(*this / relative, content);
  }
  void folder(const std::string& relative) const { fs::create_directories(root() / diskPath(relative)); }
};

// One line per entry, depth shown by two spaces: "name/" for a folder (with
// " +" when expanded), "[x] name" or "[ ] name" for a file with a box.
// Siblings are listed in name order so that the picture does not depend on
// the order the file system lists them in.
inline void picture(const SelectionTree& tree, SelectionTree::Entry parent, int depth, std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t row = 0; row < tree.childCount(parent); ++row) {
    SelectionTree::Entry e = tree.childAt(parent, row);
    std::string line(static_cast<std::size_t>(depth) * 2, ' ');
    const std::string& name = tree.GetSelectionData(e)->DisplayName;
    if (tree.hasCheckBox(e))
      line += (tree.isChecked(e) ? "[x] " : "[ ] ") + name + "\n";
    else
      line += name + "/" + (tree.isExpanded(e) ? " +" : "") + "\n";
    std::string below;
    picture(tree, e, depth + 1, below);
    lines.push_back(line + below);
  }
  std::sort(lines.begin(), lines.end());
  for (const std::string& line : lines) out += line;
}

inline std::string picture(const SelectionTree& tree) {
  std::string out;
  picture(tree, SelectionTree::None, 0, out);
  return out;
}

// Every entry's relative path, in display order.
inline std::vector<std::string> pathsInDisplayOrder(const SelectionTree& tree) {
  std::vector<std::string> out;
  for (auto e = tree.first(); e != SelectionTree::None; e = tree.nextInDisplayOrder(e))
    out.push_back(tree.GetSelectionData(e)->RelativePath);
  return out;
}

}  // namespace quorvane::testing_support

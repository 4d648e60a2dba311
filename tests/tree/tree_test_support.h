#pragma once
// Temporary data folders on disk and a readable picture of a tree, shared by
// the scan and reload tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files.h"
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

// A fresh folder under the system's temporary folder, removed again at the end;
// the current directory is put back as it was.
class TempFolder {
 public:
  TempFolder() : saved_(fs::current_path()) {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    root_ = fs::temp_directory_path() /
            ("quorvane-tree-" + std::to_string(stamp) + "-" + std::to_string(counter++));
    fs::create_directories(root_);
  }
  ~TempFolder() {
    std::error_code ec;
    fs::current_path(saved_, ec);
    // Give back any permissions a test took away, so that everything can go.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const fs::path& root() const { return root_; }
  fs::path operator/(const std::string& relative) const { return root_ / diskPath(relative); }

  // Makes a file (and the folders above it) at a path relative to the root.
  void file(const std::string& relative, const std::string& content = "x") const {
    fs::path path = root_ / diskPath(relative);
    fs::create_directories(path.parent_path());
    std::ofstream(path) << content;
  }
  void folder(const std::string& relative) const { fs::create_directories(root_ / diskPath(relative)); }

 private:
  fs::path saved_;
  fs::path root_;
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

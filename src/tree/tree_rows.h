#pragma once
// The rows of the data folder tree as a list shows them: every entry in display
// order, without the parts under closed folders, each with its depth. The
// Win32 window's list asks for rows by number only, and a screen reader asks
// both windows for rows by number; this keeps the mapping between row
// numbers and tree entries, rebuilt in one pass whenever the tree's structure
// or a folder's opening changes.
#include <cstdint>
#include <vector>

#include "selection_tree.h"

namespace quorvane {

class TreeRows {
 public:
  using Entry = SelectionTree::Entry;
  static constexpr std::uint32_t NoRow = 0xFFFFFFFFu;

  // Rebuilds the rows from the tree as it stands.
  void rebuild(const SelectionTree& tree);
  void clear();

  std::size_t size() const { return rows_.size(); }
  // The entry shown in a row; None outside the rows.
  Entry entryAt(std::size_t row) const { return row < rows_.size() ? rows_[row] : SelectionTree::None; }
  // The row of an entry; NoRow when it is hidden under a closed folder or unknown.
  std::uint32_t rowOf(Entry entry) const { return entry < rowOf_.size() ? rowOf_[entry] : NoRow; }
  // How many folders an entry lies below (0 at the top level).
  unsigned depthOf(Entry entry) const { return entry < depth_.size() ? depth_[entry] : 0; }
  // The entry itself when shown, else its nearest shown folder; None when
  // nothing of its path is shown.
  Entry shownAncestorOf(const SelectionTree& tree, Entry entry) const;

 private:
  std::vector<Entry> rows_;
  std::vector<std::uint32_t> rowOf_;  // per entry
  std::vector<std::uint32_t> depth_;  // per entry
};

}  // namespace quorvane

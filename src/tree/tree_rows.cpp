#include "tree_rows.h"

namespace quorvane {

void TreeRows::clear() {
  rows_.clear();
  rowOf_.clear();
  depth_.clear();
}

void TreeRows::rebuild(const SelectionTree& tree) {
  const std::size_t count = tree.size();
  rows_.clear();
  rows_.reserve(count);
  rowOf_.assign(count, NoRow);
  depth_.assign(count, 0);
  // Entries are numbered as they were added, so a folder's number is below
  // those of everything in it: one pass in number order settles the depths.
  for (Entry e = 0; e < count; ++e) {
    const Entry parent = tree.parent(e);
    if (parent != SelectionTree::None) depth_[e] = depth_[parent] + 1;
  }
  // Display order, stepping over the contents of closed folders.
  Entry e = tree.first();
  while (e != SelectionTree::None) {
    rowOf_[e] = static_cast<std::uint32_t>(rows_.size());
    rows_.push_back(e);
    if (tree.isExpanded(e) && tree.childCount(e) > 0) {
      e = tree.firstChild(e);
      continue;
    }
    while (e != SelectionTree::None) {
      const Entry sibling = tree.nextSibling(e);
      if (sibling != SelectionTree::None) {
        e = sibling;
        break;
      }
      e = tree.parent(e);
    }
  }
}

TreeRows::Entry TreeRows::shownAncestorOf(const SelectionTree& tree, Entry entry) const {
  for (Entry e = entry; e != SelectionTree::None; e = tree.parent(e))
    if (rowOf(e) != NoRow) return e;
  return SelectionTree::None;
}

}  // namespace quorvane

#include "selection_tree.h"

#include <utility>

namespace quorvane {

// --- Structure ---------------------------------------------------------------

void SelectionTree::beginUpdate() {
  if (updateDepth_++ == 0 && listener_) listener_->treeAboutToReset();
}

void SelectionTree::endUpdate() {
  if (updateDepth_ == 0) return;
  if (--updateDepth_ == 0 && listener_) listener_->treeReset();
}

void SelectionTree::announceReset() {
  if (updateDepth_ == 0 && listener_) listener_->treeAboutToReset();
}

void SelectionTree::finishReset() {
  if (updateDepth_ == 0 && listener_) listener_->treeReset();
}

void SelectionTree::clear() {
  announceReset();
  records_.clear();
  parent_.clear();
  row_.clear();
  childList_.clear();
  flags_.clear();
  lists_.clear();
  topLevel_.clear();
  focused_ = None;
  finishReset();
}

std::vector<SelectionTree::Entry>& SelectionTree::childrenForAdding(Entry parent) {
  if (parent == None) return topLevel_;
  std::uint32_t& list = childList_[parent];
  if (list == NoList) {
    list = static_cast<std::uint32_t>(lists_.size());
    lists_.emplace_back();
  }
  return lists_[list];
}

SelectionTree::Entry SelectionTree::addChild(Entry parent, TSelectionData record) {
  if (parent != None && !has(parent)) parent = None;
  announceReset();
  const Entry e = static_cast<Entry>(parent_.size());
  std::vector<Entry>& siblings = childrenForAdding(parent);
  records_.push_back(std::move(record));
  parent_.push_back(parent);
  row_.push_back(static_cast<std::uint32_t>(siblings.size()));
  childList_.push_back(NoList);
  flags_.push_back(0);
  siblings.push_back(e);
  finishReset();
  return e;
}

const std::vector<SelectionTree::Entry>* SelectionTree::children(Entry parent) const {
  if (parent == None) return &topLevel_;
  if (!has(parent) || childList_[parent] == NoList) return nullptr;
  return &lists_[childList_[parent]];
}

SelectionTree::Entry SelectionTree::parent(Entry e) const { return has(e) ? parent_[e] : None; }

std::size_t SelectionTree::childCount(Entry parent) const {
  const std::vector<Entry>* list = children(parent);
  return list ? list->size() : 0;
}

SelectionTree::Entry SelectionTree::childAt(Entry parent, std::size_t row) const {
  const std::vector<Entry>* list = children(parent);
  return (list && row < list->size()) ? (*list)[row] : None;
}

std::size_t SelectionTree::rowOf(Entry e) const { return has(e) ? row_[e] : 0; }

SelectionTree::Entry SelectionTree::nextSibling(Entry e) const {
  return has(e) ? childAt(parent_[e], std::size_t{row_[e]} + 1) : None;
}

SelectionTree::Entry SelectionTree::nextWithin(Entry e, Entry root) const {
  if (Entry child = firstChild(e); child != None) return child;
  for (; e != root && e != None; e = parent_[e])
    if (Entry sibling = nextSibling(e); sibling != None) return sibling;
  return None;
}

SelectionTree::Entry SelectionTree::nextInDisplayOrder(Entry e) const {
  return has(e) ? nextWithin(e, None) : None;
}

const TSelectionData* SelectionTree::GetSelectionData(Entry e) const {
  return has(e) ? &records_[e] : nullptr;
}

// --- Check marks and expansion -----------------------------------------------

bool SelectionTree::hasCheckBox(Entry e) const { return has(e) && (flags_[e] & CheckBox); }

void SelectionTree::setCheckBox(Entry e) {
  if (!has(e)) return;
  const bool wasTicked = flags_[e] & Checked;
  flags_[e] = static_cast<std::uint8_t>((flags_[e] | CheckBox) & ~Checked);
  if (wasTicked && updateDepth_ == 0 && listener_) listener_->checkStateChanged(e);
}

bool SelectionTree::isChecked(Entry e) const { return has(e) && (flags_[e] & Checked); }

void SelectionTree::setChecked(Entry e, bool ticked) {
  if (!hasCheckBox(e) || isChecked(e) == ticked) return;
  flags_[e] = static_cast<std::uint8_t>(ticked ? (flags_[e] | Checked) : (flags_[e] & ~Checked));
  if (updateDepth_ == 0 && listener_) listener_->checkStateChanged(e);
}

void SelectionTree::toggle(Entry e) {
  if (hasCheckBox(e)) setChecked(e, !isChecked(e));
}

bool SelectionTree::isExpanded(Entry e) const { return has(e) && (flags_[e] & Expanded); }

void SelectionTree::setExpanded(Entry e, bool expanded) {
  if (childCount(e) == 0 || e == None || isExpanded(e) == expanded) return;
  flags_[e] = static_cast<std::uint8_t>(expanded ? (flags_[e] | Expanded) : (flags_[e] & ~Expanded));
  if (updateDepth_ == 0 && listener_) listener_->expansionChanged(e);
}

bool SelectionTree::isUnreadable(Entry e) const { return has(e) && (flags_[e] & Unreadable); }

void SelectionTree::setUnreadable(Entry e) {
  if (has(e)) flags_[e] = static_cast<std::uint8_t>(flags_[e] | Unreadable);
}

// --- Bulk ticks and capture --------------------------------------------------

void SelectionTree::checkSubtree(bool tick) {
  const Entry start = focused_;
  if (!has(start)) return;
  // The walk ends with the start's own sub-tree, also when the start is the
  // last entry under its parent: nothing after it changes.
  for (Entry e = start; e != None; e = nextWithin(e, start))
    if (hasCheckBox(e)) setChecked(e, tick);
}

std::vector<std::string> SelectionTree::capture() const {
  std::vector<std::string> paths;
  for (Entry e = first(); e != None; e = nextInDisplayOrder(e))
    if (isChecked(e)) paths.push_back(records_[e].RelativePath);
  return paths;
}

}  // namespace quorvane

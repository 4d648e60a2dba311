/*
 * Holds the data folder's entries as numbered nodes, walks them in display order and turns the
 * ticked ones into a list of paths. A reload wraps its clear() and addChild() calls in
 * beginUpdate() and endUpdate(), so the listener hears one reset instead of one per entry. Ticks,
 * check boxes and open folders are flag bits in the node, and their setters report a real change
 * when no update is open. The bulk tick, the sub-tree expansion and both captures share one
 * pre-order step, nextWithin(), which leaves the check for unknown entries to its callers.
 */
#include "selection_tree.h"

#include <algorithm>
#include <utility>

namespace quorvane {

// --- Structure ---------------------------------------------------------------

void SelectionTree::beginUpdate() {
  if (updateDepth_++ == 0 && listener_) listener_->treeAboutToReset();
}

void SelectionTree::endUpdate() {
  // An endUpdate() without a beginUpdate() is ignored, which keeps the depth from going below
  // zero. With two nested pairs the depth runs 1, 2, 1, 0, and the reset is reported at 0.
  if (updateDepth_ == 0) return;
  if (--updateDepth_ == 0 && listener_) listener_->treeReset();
}

// A single change made outside an update is its own reset; inside one, the outermost beginUpdate()
// has already announced it.
void SelectionTree::announceReset() {
  if (updateDepth_ == 0 && listener_) listener_->treeAboutToReset();
}

void SelectionTree::finishReset() {
  if (updateDepth_ == 0 && listener_) listener_->treeReset();
}

// Entry numbers start again at 0 afterwards, so a number held from before may name another entry.
// An open update and the listener stay as they are.
void SelectionTree::clear() {
  announceReset();
  nodes_.clear();
  lists_.clear();
  topLevel_.clear();
  keptKeys_.clear();
  keys_.clear();
  focused_ = None;
  finishReset();
}

SelectionTree::Entry SelectionTree::addChild(Entry parent, TSelectionData record) {
  // An unknown parent number puts the entry at the top level instead of failing.
  if (parent != None && !has(parent)) parent = None;
  announceReset();
  const Entry e = static_cast<Entry>(nodes_.size());
  std::vector<Entry>* siblings = &topLevel_;
  if (parent != None) {
    std::uint32_t& list = nodes_[parent].children;
    if (list == NoList) {
      list = static_cast<std::uint32_t>(lists_.size());
      lists_.emplace_back();
    }
    // Taken after lists_ may have grown, because growing can move the vectors inside it.
    siblings = &lists_[list];
  }
  // The row is the number of siblings before this entry joins them: the third child gets row 2.
  nodes_.push_back(Node{std::move(record), parent, static_cast<std::uint32_t>(siblings->size())});
  siblings->push_back(e);
  finishReset();
  return e;
}

const std::vector<SelectionTree::Entry>* SelectionTree::children(Entry parent) const {
  if (parent == None) return &topLevel_;
  if (!has(parent) || nodes_[parent].children == NoList) return nullptr;
  return &lists_[nodes_[parent].children];
}

SelectionTree::Entry SelectionTree::parent(Entry e) const { return has(e) ? nodes_[e].parent : None; }

std::size_t SelectionTree::childCount(Entry parent) const {
  const std::vector<Entry>* list = children(parent);
  return list ? list->size() : 0;
}

SelectionTree::Entry SelectionTree::childAt(Entry parent, std::size_t row) const {
  const std::vector<Entry>* list = children(parent);
  return (list && row < list->size()) ? (*list)[row] : None;
}

std::size_t SelectionTree::rowOf(Entry e) const { return has(e) ? nodes_[e].row : 0; }

SelectionTree::Entry SelectionTree::nextSibling(Entry e) const {
  return has(e) ? childAt(nodes_[e].parent, std::size_t{nodes_[e].row} + 1) : None;
}

// Goes down first, then to the nearest next sibling on the way up, and stops at root before
// looking at root's own siblings. With root A holding B (child C) and D, the steps from A are B,
// C, D, None.
SelectionTree::Entry SelectionTree::nextWithin(Entry e, Entry root) const {
  if (Entry child = firstChild(e); child != None) return child;
  for (; e != root && e != None; e = nodes_[e].parent)
    if (Entry sibling = nextSibling(e); sibling != None) return sibling;
  return None;
}

SelectionTree::Entry SelectionTree::nextInDisplayOrder(Entry e) const {
  // None has to be stopped here: firstChild(None) is the first top-level entry, so a walk would
  // start over.
  return has(e) ? nextWithin(e, None) : None;
}

const TSelectionData* SelectionTree::GetSelectionData(Entry e) const {
  return has(e) ? &nodes_[e].record : nullptr;
}

// --- Check marks and expansion -----------------------------------------------

bool SelectionTree::hasCheckBox(Entry e) const { return has(e) && (nodes_[e].flags & CheckBox); }

void SelectionTree::setCheckBox(Entry e) {
  if (!has(e)) return;
  std::uint8_t& flags = nodes_[e].flags;
  // A ticked entry loses its tick here, and the listener hears of that, but not of a new box.
  const bool wasTicked = flags & Checked;
  flags = static_cast<std::uint8_t>((flags | CheckBox) & ~Checked);
  if (wasTicked && updateDepth_ == 0 && listener_) listener_->checkStateChanged(e);
}

bool SelectionTree::isChecked(Entry e) const { return has(e) && (nodes_[e].flags & Checked); }

void SelectionTree::setChecked(Entry e, bool ticked) {
  if (!hasCheckBox(e) || isChecked(e) == ticked) return;
  std::uint8_t& flags = nodes_[e].flags;
  flags = static_cast<std::uint8_t>(ticked ? (flags | Checked) : (flags & ~Checked));
  // Reported after the flag is written, so a listener that reads isChecked() gets the new state.
  if (updateDepth_ == 0 && listener_) listener_->checkStateChanged(e);
}

void SelectionTree::toggle(Entry e) {
  if (hasCheckBox(e)) setChecked(e, !isChecked(e));
}

bool SelectionTree::isExpanded(Entry e) const { return has(e) && (nodes_[e].flags & Expanded); }

void SelectionTree::setExpanded(Entry e, bool expanded) {
  // childCount(None) counts the top level, so None needs its own test before nodes_[e] is touched.
  // An unknown entry already stops at a count of 0.
  if (childCount(e) == 0 || e == None || isExpanded(e) == expanded) return;
  std::uint8_t& flags = nodes_[e].flags;
  flags = static_cast<std::uint8_t>(expanded ? (flags | Expanded) : (flags & ~Expanded));
  if (updateDepth_ == 0 && listener_) listener_->expansionChanged(e);
}

void SelectionTree::setSubtreeExpanded(Entry e, bool expanded) {
  if (!has(e)) return;
  // nextWithin() follows the structure and not the open state, so closing a folder does not cut
  // the walk short.
  for (Entry x = e; x != None; x = nextWithin(x, e)) setExpanded(x, expanded);
}

bool SelectionTree::isUnreadable(Entry e) const { return has(e) && (nodes_[e].flags & Unreadable); }

void SelectionTree::setUnreadable(Entry e) {
  if (has(e)) nodes_[e].flags = static_cast<std::uint8_t>(nodes_[e].flags | Unreadable);
}

// The scan keeps keys in the order it adds entries, so each one goes at the
// end of keptKeys_; a key kept again for an entry replaces the one it had.
void SelectionTree::keepCollationKey(Entry e, std::string_view key) {
  if (!has(e)) return;
  // The offset is read before the append: keys of 3 and 2 bytes lie at 0 and 3. The bytes of a
  // replaced key stay in keys_ until clear().
  const KeptKey kept{e, static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(key.size())};
  keys_.append(key);
  const auto at = std::lower_bound(keptKeys_.begin(), keptKeys_.end(), e,
                                   [](const KeptKey& k, Entry entry) { return k.entry < entry; });
  if (at != keptKeys_.end() && at->entry == e)
    *at = kept;
  else
    keptKeys_.insert(at, kept);
  // keyOf() relies on this flag and uses its search result without testing for the end, so the
  // flag may be set only when the key is in keptKeys_.
  nodes_[e].flags = static_cast<std::uint8_t>(nodes_[e].flags | Keyed);
}

std::string SelectionTree::keyOf(Entry e) const {
  const Node& node = nodes_[e];
  if (node.flags & Keyed) {
    const auto at = std::lower_bound(keptKeys_.begin(), keptKeys_.end(), e,
                                     [](const KeptKey& k, Entry entry) { return k.entry < entry; });
    return keys_.substr(at->offset, at->length);
  }
  return collationKey(node.record.RelativePath);
}

// --- Bulk ticks and capture --------------------------------------------------

void SelectionTree::checkSubtree(bool tick) {
  // A copy, so a listener that moves the focus during the walk does not change where it ends.
  const Entry start = focused_;
  if (!has(start)) return;
  // The walk ends with the start's own sub-tree, also when the start is the
  // last entry under its parent: nothing after it changes.
  for (Entry e = start; e != None; e = nextWithin(e, start))
    if (hasCheckBox(e)) setChecked(e, tick);
}

std::vector<std::string> SelectionTree::capture() const {
  std::vector<std::string> paths;
  // The walk includes closed folders, so ticks hidden from the user are captured too.
  for (Entry e = first(); e != None; e = nextInDisplayOrder(e))
    if (isChecked(e)) paths.push_back(nodes_[e].record.RelativePath);
  return paths;
}

std::vector<KeyedText> SelectionTree::captureKeyed() const {
  std::vector<KeyedText> ticked;
  for (Entry e = first(); e != None; e = nextInDisplayOrder(e)) {
    if (!isChecked(e)) continue;
    ticked.push_back({keyOf(e), nodes_[e].record.RelativePath});
  }
  return ticked;
}

}  // namespace quorvane

#pragma once
// The checkable tree of the data folder, without any GUI: a view adapter (the
// window's Qt model) mirrors it and reports the user's actions back to it.
//
// Entries are numbers handed out in the order they are added, indexes into
// one container of nodes; each node keeps its record, its parent, its row
// under the parent, its flags and which child list is its own, so childAt()
// and rowOf() take constant time. Entries stay valid until clear(); a record
// returned by GetSelectionData() keeps its address until clear() as well.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/collation.h"
#include "selection_data.h"

namespace quorvane {

class SelectionTree {
 public:
  using Entry = std::uint32_t;
  static constexpr Entry None = 0xFFFFFFFFu;  // also "the top level" as a parent

  // Observer for a view adapter. Structural changes are announced as one reset:
  // treeAboutToReset() before the first change, treeReset() after the last
  // (around a beginUpdate()/endUpdate() pair, or around a single clear() or
  // addChild() made outside one). Check and expansion changes made while an
  // update is open are covered by its reset and not reported one by one.
  struct Listener {
    virtual ~Listener() = default;
    virtual void treeAboutToReset() {}
    virtual void treeReset() {}
    virtual void checkStateChanged(Entry) {}
    virtual void expansionChanged(Entry) {}
  };
  void setListener(Listener* listener) { listener_ = listener; }

  // Structure (what the reload uses).
  void beginUpdate();  // nesting counter; the reset is announced once around the outermost pair
  void endUpdate();
  bool isUpdating() const { return updateDepth_ > 0; }
  void clear();  // no entries, no focus
  // Appends the entry as the last child of `parent` (None: top level); it has no
  // check box, is unticked and collapsed.
  Entry addChild(Entry parent, TSelectionData record);
  std::size_t size() const { return nodes_.size(); }
  bool empty() const { return nodes_.empty(); }
  Entry parent(Entry e) const;                            // None for top-level entries
  std::size_t childCount(Entry parent) const;             // parent None = top level
  Entry childAt(Entry parent, std::size_t row) const;     // None when out of range
  std::size_t rowOf(Entry e) const;                       // index under its parent
  Entry firstChild(Entry e) const { return childAt(e, 0); }
  Entry nextSibling(Entry e) const;
  Entry first() const { return childAt(None, 0); }        // first entry in display order, or None
  Entry nextInDisplayOrder(Entry e) const;                // pre-order, collapsed parts included
  const TSelectionData* GetSelectionData(Entry e) const;  // nullptr for None

  // Check marks. Only entries with a check box (files) are ever ticked.
  bool hasCheckBox(Entry e) const;
  void setCheckBox(Entry e);  // two-state box, unticked
  bool isChecked(Entry e) const;
  // No-op when the entry already has that state or has no check box;
  // otherwise reports checkStateChanged.
  void setChecked(Entry e, bool ticked);
  void toggle(Entry e);  // the user's click or space bar on a file; no-op on folders
  bool isExpanded(Entry e) const;
  void setExpanded(Entry e, bool expanded);  // an entry without children stays as it is
  // Opens (or closes) the entry and every folder below it, as `*` on the
  // numeric keypad does in a tree; each change is reported as setExpanded
  // reports it.
  void setSubtreeExpanded(Entry e, bool expanded);

  // A folder the scan could not list: it shows without entries, and a view
  // marks it (greyed, an icon) so that it is not taken for an empty folder.
  // Set by the scan while it builds the tree; no listener call.
  bool isUnreadable(Entry e) const;
  void setUnreadable(Entry e);

  // Focus: the view mirrors its current index here.
  Entry focused() const { return focused_; }
  void setFocused(Entry e) { focused_ = has(e) ? e : None; }  // None for no focus

  // Ticks (tick true: "Check all sub Items") or unticks ("Uncheck all sub
  // Items") every file from the focused entry through the end of its own
  // sub-tree. Nothing without a focused entry.
  void checkSubtree(bool tick);
  // The relative path of every ticked entry, in display order.
  std::vector<std::string> capture() const;
  // The same with each path's collation key: the one kept for it, or one
  // made now.
  std::vector<KeyedText> captureKeyed() const;
  // Keeps the collation key of the entry's relative path for the capture:
  // the scan made it to look the path up in the selection and found it.
  void keepCollationKey(Entry e, std::string_view key);

 private:
  enum Flag : std::uint8_t { CheckBox = 1, Checked = 2, Expanded = 4, Unreadable = 8, Keyed = 16 };
  static constexpr std::uint32_t NoList = 0xFFFFFFFFu;

  // Small on purpose: a data folder of 100,000 files makes as many nodes,
  // and each byte of them is memory the system must hand out page by page.
  struct Node {
    TSelectionData record;
    Entry parent;
    std::uint32_t row;                // index under its parent
    std::uint32_t children = NoList;  // index into lists_, or NoList
    std::uint8_t flags = 0;
  };
  // Where an entry's kept key lies in keys_.
  struct KeptKey {
    Entry entry;
    std::uint32_t offset;
    std::uint32_t length;
  };

  const std::vector<Entry>* children(Entry parent) const;
  bool has(Entry e) const { return e < nodes_.size(); }
  std::string keyOf(Entry e) const;  // the kept key, or one made now
  Entry nextWithin(Entry e, Entry root) const;  // pre-order successor inside root's sub-tree
  void announceReset();
  void finishReset();

  std::deque<Node> nodes_;                 // by entry; a deque grows without moving them
  std::vector<std::vector<Entry>> lists_;  // the child lists of the entries that have children
  std::vector<Entry> topLevel_;
  std::vector<KeptKey> keptKeys_;          // by entry
  std::string keys_;                       // the kept collation keys, back to back
  Entry focused_ = None;
  int updateDepth_ = 0;
  Listener* listener_ = nullptr;
};

}  // namespace quorvane

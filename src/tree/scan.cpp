#include "scan.h"

#include <optional>
#include <utility>
#include <vector>

#include "folder_listing.h"
#include "name_order.h"
#include "platform/real_path.h"

namespace quorvane {
namespace {

// One folder being listed: its names, how far the scan has come through them,
// its relative path (empty or ending in a backslash) and its tree entry.
struct Level {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  FolderListing listing;
  std::size_t next = 0;
  std::string prefix;
  SelectionTree::Entry entry = SelectionTree::None;
  std::size_t lastListed = kNone;  // the item listed last in this folder, if any
};

class Scan {
 public:
  Scan(SelectionTree& tree, const SelectionList& selection, ScanReport* report, const ProjectBounds* bounds)
      : tree_(tree), selection_(selection), report_(report), bounds_(bounds) {}

  void run(const std::string& prefix, SelectionTree::Entry parent) {
    enter(prefix, parent);
    while (!levels_.empty()) step();
  }

 private:
  // Starts listing a folder; false when it has nothing to show. A folder
  // that cannot be listed is marked and reported.
  bool enter(std::string prefix, SelectionTree::Entry entry) {
    Level level;
    if (!listFolder(prefix, ancestors_, level.listing)) {
      if (level.listing.error != 0) unreadable(std::move(prefix), entry, level.listing.error);
      return false;
    }
    sortInNtfsOrder(level.listing);
    level.prefix = std::move(prefix);
    level.entry = entry;
    ancestors_.push_back(level.listing.id);
    levels_.push_back(std::move(level));
    return true;
  }

  void unreadable(std::string prefix, SelectionTree::Entry entry, int error) {
    if (entry != SelectionTree::None) tree_.setUnreadable(entry);
    if (!report_) return;
    if (!prefix.empty() && prefix.back() == '\\') prefix.pop_back();
    report_->unreadable.push_back({std::move(prefix), error});
  }

  void leave() {
    const SelectionTree::Entry entry = levels_.back().entry;
    const bool outermost = levels_.size() == 1;
    levels_.pop_back();
    ancestors_.pop_back();
    // The caller of the scan expands its own parent, as an outer level does here.
    if (!outermost) tree_.setExpanded(entry, true);
  }

  void step() {
    Level& level = levels_.back();
    if (level.next == level.listing.items.size()) return leave();
    const FolderListing::Item item = level.listing.items[level.next++];
    const std::string_view name = level.listing.name(item);
    if (name.empty() || name.front() == '.') return;
    if (const std::optional<NameFault> fault = nameFault(name)) {
      if (report_) report_->leftOut.push_back({level.prefix, std::string(name), *fault});
      return;
    }
    // Names that differ in letter case alone come one after the other.
    if (level.lastListed != Level::kNone &&
        ntfsSameName(level.listing.name(level.listing.items[level.lastListed]), name)) {
      if (report_) report_->leftOut.push_back({level.prefix, std::string(name), NameFault::CaseTwin});
      return;
    }
    std::string path = level.prefix;
    path += name;
    if (item.link && !leadsInside(path)) {
      if (report_) report_->leftOut.push_back({level.prefix, std::string(name), NameFault::LinkOutside});
      return;
    }
    level.lastListed = level.next - 1;
    const SelectionTree::Entry entry = tree_.addChild(level.entry, TSelectionData(std::string(name), path));
    if (item.folder) {
      path += '\\';
      enter(std::move(path), entry);  // `level` may move here; it is not used again
      return;
    }
    tree_.setCheckBox(entry);
    if (selection_.Contains(path)) tree_.setChecked(entry, true);
  }

  // Whether a link (relative path) leads inside the bounds; every link does
  // without bounds. One whose target cannot be found counts as outside.
  bool leadsInside(const std::string& path) const {
    if (!bounds_) return true;
    const std::optional<std::string> real = realPath(path);
    return real && bounds_->contains(*real);
  }

  SelectionTree& tree_;
  const SelectionList& selection_;
  ScanReport* report_;
  const ProjectBounds* bounds_;
  std::vector<Level> levels_;
  std::vector<FolderId> ancestors_;  // ids of the folders in levels_, outermost first
};

}  // namespace

void listFolder(SelectionTree& tree, const SelectionList& selection, const std::string& prefix,
                SelectionTree::Entry parent, ScanReport* report) {
  Scan(tree, selection, report, nullptr).run(prefix, parent);
}

void listWithin(const ProjectBounds& bounds, SelectionTree& tree, const SelectionList& selection,
                const std::string& prefix, SelectionTree::Entry parent, ScanReport* report) {
  Scan(tree, selection, report, &bounds).run(prefix, parent);
}

}  // namespace quorvane

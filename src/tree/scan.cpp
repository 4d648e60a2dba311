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
// its relative path (empty or ending in a backslash), its tree entry and its
// identity on disk: told by its listing (POSIX), or else asked only once a
// folder that may lead back is met.
struct Level {
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  FolderListing listing;
  std::size_t next = 0;
  std::string prefix;
  SelectionTree::Entry entry = SelectionTree::None;
  std::size_t lastListed = kNone;  // the item listed last in this folder, if any
  std::optional<FolderId> id;
  bool idAsked = false;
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
  // that cannot be listed is marked and reported; one that may lead back and
  // does (a folder being listed, reached again) is shown but not entered, so
  // the scan always ends.
  bool enter(std::string prefix, SelectionTree::Entry entry, bool mayLeadBack = false) {
    Level level;
    if (!listFolder(prefix, level.listing)) {
      unreadable(std::move(prefix), entry, level.listing.error);
      return false;
    }
    level.id = level.listing.id;
    level.idAsked = level.id.has_value();
    if (mayLeadBack) {
      if (!level.idAsked) {
        level.id = identity(prefix);
        level.idAsked = true;
      }
      if (level.id && isBeingListed(*level.id)) return false;
    }
    sortInNtfsOrder(level.listing);
    level.prefix = std::move(prefix);
    level.entry = entry;
    levels_.push_back(std::move(level));
    return true;
  }

  // Whether a folder is one of those being listed. Their identities are
  // asked, where their listings did not tell them, the first time this is.
  // A folder whose identity cannot be had is taken for none of them.
  bool isBeingListed(const FolderId& id) {
    for (Level& level : levels_) {
      if (!level.idAsked) {
        level.id = identity(level.prefix);
        level.idAsked = true;
      }
      if (level.id == id) return true;
    }
    return false;
  }

  static std::optional<FolderId> identity(const std::string& prefix) {
    FolderId id;
    if (!folderIdentity(prefix, id)) return std::nullopt;
    return id;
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
      enter(std::move(path), entry, item.mayLeadBack);  // `level` may move here; it is not used again
      return;
    }
    tree_.setCheckBox(entry);
    // The path's key is made once: to look it up here, and for a ticked file
    // kept for the capture. An empty selection needs no key.
    if (selection_.Count() == 0) return;
    const std::string key = collationKey(path);
    if (selection_.IndexOfKey(key) < 0) return;
    tree_.setChecked(entry, true);
    tree_.keepCollationKey(entry, key);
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

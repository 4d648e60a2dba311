#pragma once
// The scan of the data folder into the tree: listFolder, the reload's `list`.
#include <string>

#include "scan_report.h"
#include "selection_tree.h"
#include "state/containment.h"
#include "state/selection_list.h"

namespace quorvane {

// Lists the folder `prefix` (relative to the current directory: empty for the
// current directory itself, otherwise ending in one backslash) into `tree`
// under `parent` (None: the top level), and every folder below it, depth first.
// Each folder's entries come in the order NTFS lists them (name_order.h) on
// every file system, files and folders mixed. Names beginning with "." are
// left out (such a folder is not entered); hidden and system entries are
// shown. A folder entry is scanned first and then expanded and has no check
// box; a file entry gets the two-state box and is ticked when `selection`
// holds its relative path. A folder that cannot be listed simply has no
// entries. A folder reached again through a link while it is still being
// listed is shown but not entered again, so the scan always ends; only one
// listing is open at a time, and the depth costs no call stack.
// A name that a project file cannot hold (nameFault) is left out, a folder
// with everything in it; a folder that cannot be listed is marked unreadable
// (SelectionTree::isUnreadable). `report`, when given, gets each of both.
void listFolder(SelectionTree& tree, const SelectionList& selection, const std::string& prefix,
                SelectionTree::Entry parent, ScanReport* report = nullptr);

// The same scan, with every link (a junction too) whose target lies outside
// `bounds` left out as NameFault::LinkOutside, a link to a folder with all it
// holds; links that stay inside are followed as above.
void listWithin(const ProjectBounds& bounds, SelectionTree& tree, const SelectionList& selection,
                const std::string& prefix, SelectionTree::Entry parent, ScanReport* report = nullptr);

}  // namespace quorvane

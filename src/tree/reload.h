#pragma once
// The reload of the data folder tree: settles the current directory and the
// data root, brings the selection file into step with the boxes and rebuilds
// the tree from the data folder.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "in_out_error.h"
#include "platform/error_subject.h"
#include "scan.h"
#include "selection_tree.h"
#include "state/containment.h"
#include "state/working_state.h"

namespace quorvane {

// The whole reload, in this order:
//  1. When boxes.project names no existing file (a folder does not count),
//     returns false and nothing at all changes.
//     A relative project path is turned into the full path (boxes.project
//     changes), since the current directory moves below.
//  2. DataRoot = the project path's folder part; it becomes the current
//     directory.
//  3. DataRoot = boxes.data as typed; it becomes the current directory
//     (relative to the project's folder, or absolute).
//     A data folder from a selection file must lie inside the project's
//     bounds (state/containment.h); see ReloadOptions.
//  4. state.SyncProjectSettings(false, boxes).
//  5. DataRoot gets one trailing backslash unless it is empty or has one.
//  6. tree: beginUpdate, clear, listFolder from the data folder, endUpdate (also
//     when clearing or scanning throws).
// A failed change of directory throws InOutError (enterDataFolder for the
// data folder) and leaves DataRoot at the
// value of that step, the tree, the selection and the selection file as they
// were. An empty folder text changes no directory: an empty data box lists the
// project's own folder. state.ReloadedProject is emptied once the project file
// has been found and set to boxes.project when the reload is complete.
// A project file that is a link to a file outside the project's bounds is
// refused before step 2 (refuseLinkOutside, naming it). The scan leaves out
// every link in the data folder that leads outside the bounds, or outside the
// data folder itself when the user chose one outside them (listWithin).
// `report`, when given, is emptied when the tree is rebuilt and then gets what
// the scan left out or could not read (scan_report.h), for the window to show.
// The folders it could not read become state.UnreadableFolders.
bool ReloadTree(WorkingState& state, Settings& boxes, SelectionTree& tree, ScanReport* report = nullptr);

// A data folder from a selection file that lies outside the project's
// bounds. Its subject (platform/error_subject.h) is where the folder leads;
// what() reads "The data folder "..\home\.ssh" lies outside the project's
// folder /work/App".
class DataFolderOutsideError : public std::runtime_error, public ErrorSubject {
 public:
  DataFolderOutsideError(std::string given, std::string real, ProjectBounds bounds);
  const std::string& given() const { return given_; }  // the data folder as the box or the selection file gives it
  const std::string& real() const { return subject(); }  // where it leads
  const ProjectBounds& bounds() const { return bounds_; }

 private:
  std::string given_;
  ProjectBounds bounds_;
};

// What a reload may do besides the window's own. The defaults are the
// window's reload of a data folder typed into its box; quorvane-sync sets the
// first three, and both say where the data folder came from.
struct ReloadOptions {
  // A project without a selection file gets one on disk at once (step 4);
  // false: it is made in memory only, and the reload writes nothing at all.
  bool writeNewSelectionFile = true;
  // Every file of the data folder is ticked, not only those the selection
  // holds.
  bool tickAll = false;
  // A folder that cannot be read ends the reload with UnreadableFolderError
  // once the tree is rebuilt, and the reload does not count as complete
  // (state.ReloadedProject stays empty), so no update can follow it: an
  // update would remove the entries of the files it could not list.
  bool refuseUnreadable = false;
  // The data folder is the one a selection file gave (or the designed
  // default), not one the user typed, chose or gave with --data. Such a
  // folder outside the project's bounds is listed only when confirmOutside
  // says so; without confirmOutside the reload throws DataFolderOutsideError.
  // Either way, this happens once the data folder is the current directory
  // and before anything is written.
  bool dataFolderFromSelectionFile = false;
  // Asked about a data folder from a selection file that lies outside; true
  // lists it all the same, false ends the reload there: it returns false,
  // and the tree, the selection and the selection file stay as they were.
  std::function<bool(const DataFolderOutsideError&)> confirmOutside;
  // The tree gets the data folder itself as its one top entry (the window's
  // tree): named after the folder (dataFolderName), with an empty relative
  // path, no check box, opened, and everything the folder holds below it, so
  // that "Check all sub Items" on it reaches every file. The relative paths
  // of the files stay those from the data folder. A data folder that cannot
  // be listed marks this entry unreadable.
  bool dataFolderEntry = false;
};

// The name the tree shows for the data folder: the last part of its full
// path (a text of the tool's, ending in a separator or not), or the whole
// path for the root of a drive or of the file system.
std::string dataFolderName(const std::string& fullPath);

// The whole reload as above, with the options.
bool ReloadTree(WorkingState& state, Settings& boxes, SelectionTree& tree, ScanReport* report,
                const ReloadOptions& options);

// The folders a reload could not read (paths relative to the data folder,
// which is the current directory after the reload); what() tells of the first.
class UnreadableFolderError : public std::runtime_error {
 public:
  explicit UnreadableFolderError(std::vector<UnreadableFolder> folders);
  const std::vector<UnreadableFolder>& folders() const { return folders_; }

 private:
  std::vector<UnreadableFolder> folders_;
};

// Makes a path text of the tool the current directory; throws InOutError,
// naming the folder (its full path) as its subject.
void changeDirectory(const std::string& path);
// The same for the data folder as the box gives it: one that does not exist
// or is no folder says so, naming it as given ("The data folder "assets"
// does not exist", "... is not a folder"); other failures as above.
void enterDataFolder(const std::string& given);

}  // namespace quorvane

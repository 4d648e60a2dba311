#pragma once
// Everything the tool holds while its window is open: the registry memory of
// the last project, the held selection file (document, path and its `files`
// element), the selection and the data root. The window owns one
// WorkingState from its creation to the end of the process; the four
// settings stay the texts of its boxes (and the ticks of its target check
// boxes) and come in as Settings.
//
// The selection file of a project lies beside the project file, with the
// extension .ZELK: root ZELK with the attributes project, data, iOS and
// Android (and layout="ide" when the project file is kept in the IDE's own
// layout), then targets and macOS when they differ from their defaults and
// Windows and Linux when they are not empty (deploy_targets.h), and a `files`
// element holding one `file` element per ticked file, always written in the
// compact layout.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "deploy_targets.h"
#include "selection_list.h"
#include "registry_memory.h"
#include "xml/xml_document.h"

namespace quorvane {

// The texts of the four boxes: Edit1 (project file), Edit2 (data folder),
// Edit3 (iOS prefix) and Edit4 (Android prefix); then the macOS prefix box and
// the target platforms, in the order their Platform elements are written; then
// the Windows and Linux prefix boxes (not named `linux`, which GNU mode
// predefines as a macro).
struct Settings {
  std::string project;
  std::string data;
  std::string ios;
  std::string android;
  std::string macOS = kDefaultMacOSPrefix;
  std::vector<std::string> targets = defaultTargetNames();
  std::string windowsPrefix = "";
  std::string linuxPrefix = "";
  // The "Keep IDE layout" check box: the project file is written in the
  // development environment's own layout instead of the readable one.
  bool keepIdeLayout = false;
};

// The selection file's root attribute that remembers the check box: "ide"
// when it is ticked; absent (or empty) means the readable layout.
inline constexpr const char* kLayoutAttribute = "layout";
inline constexpr const char* kIdeLayoutValue = "ide";

class WorkingState {
 public:
  // The memory of the last project path; open from FormCreate until
  // FormCloseRemember succeeds.
  std::unique_ptr<RegistryMemory> Registry;
  // The held selection file: set together by SyncProjectSettings. FilesNode
  // is unset until a selection file has been taken up successfully (and
  // again after one failed to load); while it is unset SaveSelection does
  // nothing.
  std::unique_ptr<xml::Document> SelectionDoc;
  std::string SelectionFileName;
  // The relative paths of the ticked files as of the last save or take-up.
  SelectionList Selection;
  // The `files` element of SelectionDoc.
  xml::Node FilesNode;
  // The data folder of the last reload, with one trailing backslash.
  std::string DataRoot;
  // The project box text of the last reload that completed; empty when none.
  std::string ReloadedProject;
  // The folders of the data folder that the last reload could not list
  // (no permission, a path too long), relative to the data folder and
  // ending in a backslash; an empty text when the data folder itself could
  // not be listed. What they hold is unknown, not gone: the ticks of the
  // selection under them stay when the ticks are saved, and an update leaves
  // the project's entries under them as they are. Emptied when another
  // selection file is taken up.
  std::vector<std::string> UnreadableFolders;

  // Window creation: opens the registry memory and returns the last project
  // path ("file"/"dproj", empty by default) for the project box. An invalid
  // data type propagates; Registry stays created.
  std::string FormCreate();
  // Window close, after SaveSelection: remembers the project box text as
  // "file"/"dproj", then releases Registry. On an error Registry stays, so a
  // later close can write again.
  void FormCloseRemember(const std::string& projectText);
  // The window's place as remembered at the last close ("window"/"placement",
  // a text of the window's own); empty when none is, or it cannot be read.
  std::string RememberedWindowPlacement();
  // Remembers the window's place for the next start; a failure is passed
  // over, as the place is only a convenience.
  void RememberWindowPlacement(const std::string& placement);

  // The selection file of a project path: its folder part (up to the last
  // backslash or colon), its name without the last extension, ".ZELK".
  static std::string selectionFilePath(std::string_view projectPath);

  // Brings the held selection file into step with the project box.
  // reload false (tree reload): takes up the project's selection file when
  // another one (or none) is held - loading it, or creating it in memory -
  // then records the four boxes as the root's attributes, and writes the file
  // only when none exists on disk.
  // reload true (Open): always takes the file up afresh, and fills data, ios,
  // android, keepIdeLayout, macOS, targets, windowsPrefix and linuxPrefix from
  // the root of the file just
  // loaded; when the project has no selection file yet, the boxes keep what
  // they show (update/presets.h gives them the project's own). Writes
  // nothing.
  // Returns true when it took up a selection file that does not exist yet
  // (one made in memory), false when it read one or kept the one held.
  // A file that fails to load leaves FilesNode unset; the error keeps the
  // loader's message and type and names the selection file as its subject
  // (platform/error_subject.h), as do the errors of saving it.
  // writeMissing false: a tree reload writes no selection file either; the
  // new one waits in memory for the next SaveSelection (quorvane-sync
  // writes nothing before its update).
  bool SyncProjectSettings(bool reload, Settings& boxes, bool writeMissing = true);

  // The selection of a selection file just made in memory: the paths become
  // the selection and the `file` elements of the held file, which is not
  // saved. Nothing while FilesNode is unset.
  void PresetSelection(std::vector<std::string> paths);

  // The held selection file is taken to be the file now at its path, so that
  // the next save writes over it even though another program has changed it
  // since it was read (the user chose to keep the ticks). Nothing while
  // FilesNode is unset.
  void AcceptSelectionFileOnDisk();

  // Records the boxes as the held selection file's root attributes (project,
  // data, iOS, Android, in this order, then the layout, the targets and the
  // macOS prefix as RecordKeepIdeLayout and RecordTargets write them),
  // without saving it.
  void RecordSettings(const Settings& boxes);
  // Records the targets and the macOS, Windows and Linux prefixes as the
  // root's attributes of the held selection file (in memory), each emptied -
  // and so left out of the file - when it holds the default; an empty list of
  // targets leaves the attribute as it is. Nothing while FilesNode is unset.
  void RecordTargets(const Settings& boxes);

  // Writes the ticked paths (relative, as the tree gives them) as the
  // selection and saves the held selection file; the paths of the selection
  // that lie in an unreadable folder (UnreadableFolders) stay in it, as the
  // tree cannot show them. Nothing at all happens while FilesNode is unset.
  // An error names the selection file.
  void SaveSelection(const std::vector<std::string>& tickedPaths);
  // SaveSelection with the paths' keys made already (SelectionTree::captureKeyed).
  void SaveKeyedSelection(std::vector<KeyedText> ticked);
  // The selection becomes the ticked paths, and the ticks of files under the
  // folders the last reload could not list stay; nothing is written.
  void TakeTicks(std::vector<KeyedText> ticked);

  // Records the "Keep IDE layout" check box in the root of the held selection
  // file (written with the next SaveSelection); nothing while none is held.
  void RecordKeepIdeLayout(bool keepIdeLayout);

 private:
  bool holdsSelectionFile(const std::string& path) const;
  // Discards the held document and takes up the file at path: loads it when it
  // exists, else makes a new one with the root ZELK. Returns whether it loaded.
  bool takeUpSelectionFile(const std::string& path);
  void refillSelection();
  void writeSelectionIntoFilesNode();
};

}  // namespace quorvane

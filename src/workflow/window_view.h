#pragma once
// What the workflow asks of a window: its seven boxes, the target platform
// check boxes, the "Keep IDE layout" check box, the tree control that
// shows the workflow's SelectionTree, the open dialog and the folder chooser,
// the error box, a yes/no question and a yes/no/cancel one, the status line,
// the busy cursor, the shell and the window's place on the desktop. A window
// kit implements it (the Qt window, the Win32 window); the tests implement it
// with a fake. Texts are UTF-8; paths are as the system's dialogs give them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace quorvane {

struct WindowPlacement;  // window_placement.h

// The settings boxes.
enum class Box {
  Project,        // Edit1: the project file
  Data,           // Edit2: the data folder
  IosPrefix,      // Edit3
  AndroidPrefix,  // Edit4
  MacOSPrefix,    // Edit5, designed text "Contents\Resources\"
  WindowsPrefix,  // Edit6, designed empty
  LinuxPrefix,    // Edit7, designed empty
};

// One choice of an open dialog's type list: a caption and the pattern it
// shows ("DProjFile", "*.dproj"; "All Files", "*.*").
struct FileFilter {
  std::string name;
  std::string pattern;
};

// A file-open dialog as the workflow keeps it between uses.
struct FileDialog {
  std::string title;                // empty: the system's own title
  std::vector<FileFilter> filters;
  std::size_t filterIndex = 0;      // the choice shown at the start
  std::string initialFolder;        // empty: the system's choice
  std::string defaultSuffix;        // without the dot; empty for none
  std::string fileName;             // the name box at the start: the full path chosen last, empty at first
};

// What the user chose in a file-open dialog: the full path (not required to
// exist) and the filter chosen when the dialog closed.
struct FileDialogChoice {
  std::string path;
  std::size_t filterIndex = 0;
};

// The folder chooser.
struct FolderDialog {
  std::string title;
  std::string initialFolder;  // empty: the system's choice
};

class WindowView {
 public:
  virtual ~WindowView() = default;

  // The text of a box, and a new text for it (a box that already shows the
  // text is best left alone, so that its cursor stays).
  virtual std::string boxText(Box box) const = 0;
  virtual void setBoxText(Box box, const std::string& text) = 0;

  // The "Keep IDE layout" check box beside Update DPROJ, and a new state for
  // it (setting it does not count as the user's click).
  virtual bool keepIdeLayout() const = 0;
  virtual void setKeepIdeLayout(bool keep) = 0;
  // The target platform check boxes, one per known target (kKnownTargets, in
  // that order), designed with Android, iOSDevice and iOSSimulator ticked:
  // the names of those ticked, in the order of the boxes; and which to tick
  // (every other box is unticked; a name without a box is passed over).
  virtual std::vector<std::string> tickedTargets() const = 0;
  virtual void setTickedTargets(const std::vector<std::string>& names) = 0;

  // The workflow's SelectionTree has been rebuilt (or partly, when the
  // rebuild failed): the tree control opens every folder that the tree holds
  // open and, with fromTop, scrolls to its first entry. The control follows
  // the tree's structure and ticks through the tree's Listener, which the
  // view attaches itself.
  virtual void showTree(bool fromTop) = 0;

  // The modal open dialog; nothing when it is cancelled.
  virtual std::optional<FileDialogChoice> runOpenDialog(const FileDialog& dialog) = 0;

  // The system's modal folder chooser: the chosen folder's full path, or
  // nothing when it is cancelled.
  virtual std::optional<std::string> runFolderDialog(const FolderDialog& dialog) = 0;

  // The modal error box: error icon, one OK button.
  virtual void showError(const std::string& caption, const std::string& text) = 0;

  // A modal question with the buttons Yes and No; true for Yes.
  virtual bool askYesNo(const std::string& caption, const std::string& question) = 0;

  // A modal question with the buttons Yes, No and Cancel; closing the box
  // answers Cancel.
  enum class Answer { Yes, No, Cancel };
  virtual Answer askYesNoCancel(const std::string& caption, const std::string& question) = 0;

  // The one-line status at the bottom of the window; empty clears it.
  virtual void showStatus(const std::string& text) = 0;

  // The busy cursor over the window, on while a long step runs.
  virtual void setBusy(bool busy) = 0;

  // Hands a web address to the desktop; nothing is reported when nothing opens.
  virtual void openAddress(const std::string& address) = 0;

  // Where the window stands now (its normal frame and whether it is
  // maximised); nothing when the window cannot tell.
  virtual std::optional<WindowPlacement> windowPlacement() const = 0;
  // Puts the window, not yet shown, where it stood at the last close, kept
  // within the work area of the monitor it lands on (fitWithin); a place on
  // no monitor is brought onto the nearest one.
  virtual void placeWindow(const WindowPlacement& placement) = 0;
};

}  // namespace quorvane

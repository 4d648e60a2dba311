#pragma once
// What the main window decides, without a window kit: the handlers of the
// window's events, the order of their steps, the reload and save rules, the
// status line and the error report. A window (TForm1) shows the boxes and the
// tree and calls the handler of each event; the workflow talks back through
// WindowView.
//
// The workflow holds the working state and the data folder tree. Every public
// handler runs to its end or to its first error, which it shows in the error
// box; the window stays usable after an error.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/deploy_targets.h"
#include "state/working_state.h"
#include "tree/selection_tree.h"
#include "window_view.h"

namespace quorvane {

class Workflow {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // applicationTitle: the caption of the error box and of questions.
  Workflow(WindowView& view, std::string applicationTitle);
  Workflow(const Workflow&) = delete;
  Workflow& operator=(const Workflow&) = delete;

  WorkingState& state() { return state_; }
  const WorkingState& state() const { return state_; }
  SelectionTree& tree() { return tree_; }
  const SelectionTree& tree() const { return tree_; }

  // The link label's caption: one space, then the project's web address.
  static std::string linkCaption();

  // The dialogs. The project's open dialog keeps its last choice between uses;
  // both start in the project's folder.
  FileDialog OpenDialog1;    // project file
  FolderDialog OpenDialog2;  // data folder
  // The time of the backup stamp and of the status line.
  Clock clock = [] { return std::chrono::system_clock::now(); };

  // Window creation: the working state is set up and the last project path
  // goes into the project box.
  void FormCreate();
  // The window is shown: the first reload. Later calls do nothing.
  void FormShow();
  // A close request: the ticks are saved and the project box remembered.
  // When that fails the error is shown and the user is asked whether to close
  // all the same. False when the window stays open.
  bool FormClose();
  // Open, next to the project box: the open dialog, then OpenProject.
  void Button1Click();
  // Open, next to the data folder box: the folder chooser, then a reload.
  void Button2Click();
  // Reload.
  void Button3Click();
  // "Check all sub Items" (tick) and "Uncheck all sub Items" (untick).
  void Button4Click(bool tick);
  // Update DPROJ.
  void Button6Click();
  // "Keep IDE layout" was ticked or unticked: remembered in the held
  // selection file, which the next save of the ticks writes.
  void KeepIdeLayoutClick();
  // The link label.
  void Label5Click();
  // Takes up a project file as Open does once its dialog has chosen it (also
  // for a project file dropped on the window).
  void OpenProject(const std::string& path);

  // The question after a close that failed.
  static constexpr const char* kCloseWithoutSaving = "The ticks could not be saved. Close without saving them?";
  static constexpr const char* kCloseWithoutRemembering =
      "The project could not be remembered for the next start. Close all the same?";

 private:
  // Runs a step; an error is shown in the error box. False after an error.
  bool run(const std::function<void()>& step);
  void reportError(const std::exception& error);

  Settings readBoxes();
  void writeBoxes(const Settings& boxes);
  std::optional<std::string> executeDialog(FileDialog& dialog);
  std::string projectFolder() const;

  enum class MissingProject { Silent, Report };
  bool ReloadTree(MissingProject missing, bool fromTop);
  void SaveSelection();
  void openProject(const std::string& path);
  void takeUpOpenedProject();
  void forgetTree();
  void showReloadStatus();
  bool confirmOutsideDataFolder(const std::string& given, const std::string& real, const std::string& bounds);

  WindowView& view_;
  std::string applicationTitle_;
  // The targets as last given to or read from the check boxes, in their
  // order, with those that have no check box; ticks read back keep this
  // order and add new ones at the end.
  std::vector<std::string> targets_ = defaultTargetNames();
  WorkingState state_;
  SelectionTree tree_;
  bool shown_ = false;
  // The selection file of the project whose data folder the tree shows; the
  // ticks are saved only into that file.
  std::string treeSelectionFile_;
  // The data folder box's text as the selection file of the project taken up
  // last gave it, until the user chooses a folder or agrees to list it; a
  // reload of that text must find it inside the project (state/containment.h)
  // or ask. Any other text is the user's own choice.
  std::optional<std::string> dataFromSelectionFile_;
};

}  // namespace quorvane

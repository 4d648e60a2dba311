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
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "state/deploy_targets.h"
#include "state/working_state.h"
#include "tree/selection_tree.h"
#include "window_design.h"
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

  // Window creation: the working state is set up, the last project path
  // goes into the project box and the window is put where it stood at the
  // last close. `commandLine`: the program's arguments as it
  // was started, its own name first; a project named there is taken up at the
  // first show instead of the remembered one.
  void FormCreate(const std::vector<std::string>& commandLine = {});
  // The window is shown: the first reload. The project named on the command
  // line is taken up as Open takes one up (one that does not exist is
  // reported), else the remembered one. Later calls do nothing.
  void FormShow();

  // The project a command line names: the first argument after the program's
  // name, as a full path; none without one or for an empty one.
  static std::optional<std::string> projectOnCommandLine(const std::vector<std::string>& commandLine);
  // A close request: the window's place is remembered (whatever else
  // happens), the ticks are saved and the project box remembered.
  // When that fails the error is shown and the user is asked whether to close
  // all the same. False when the window stays open.
  bool FormClose();
  // Open, next to the project box: the open dialog, then the chosen project
  // is taken up (openProject).
  void Button1Click();
  // Open, next to the data folder box: the folder chooser, then a reload (of
  // the project in the box, taken up as Open takes one up when it is another
  // than the one held).
  void Button2Click();
  // Reload: saves the ticks, then lists the data folder again. When the
  // project box names another project than the one held, that project is
  // taken up as Open takes one up instead.
  void Button3Click();
  // "Check all sub Items" (Button4: tick) and "Uncheck all sub Items" (any
  // other sender: untick) for the focused entry and everything below it.
  void Button4Click(ControlId Sender);
  // Update DPROJ: saves the ticks, backs the project file up and rewrites its
  // deployment list; the status line tells what was written. Ticks that
  // cannot be saved (a read-only selection file) do not stop it: the error
  // is shown once and the status line says they are not saved.
  void Button6Click();
  // "Keep IDE layout" was ticked or unticked: remembered in the held
  // selection file, which the next save of the ticks writes.
  void KeepIdeLayoutClick();
  // The link label: its address goes to the desktop's browser.
  void Label5Click();
  // A project file dropped on the window (the window takes only those,
  // acceptsDroppedFile): taken up as Open takes up the one its dialog chose.
  void ProjectFileDropped(const std::string& path);

  // Enter in a settings box: in the project box it reloads, as Reload does
  // (the project typed there is taken up); elsewhere nothing.
  void BoxEnterPressed(Box box);

  // A click on a control of the window: its handler above; a target check
  // box (read when needed) and a control without a handler do nothing.
  void ControlClicked(ControlId control);
  // The application's last resort: an error that escaped the handling of an
  // event (`error`, any kind) is shown in the error box as the handlers'
  // own are; the window goes on.
  void reportEscapedError(const std::exception_ptr& error);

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
  // The reload (quorvane::ReloadTree) under the busy cursor, then the tree,
  // the status line and the names left out are shown.
  bool reloadAndShow(MissingProject missing, bool fromTop);
  // SaveSelection: the ticks into the selection file of the project the tree shows.
  void SaveSelection();
  // SaveSelection, and how it went. A failure is shown in the error box the
  // first time its message comes up (Failed); the ticks stay in the tree and
  // in the held selection file. A file another program has changed is not
  // reported: the caller asks what to do (Changed).
  enum class SaveOutcome { Saved, Failed, Changed };
  SaveOutcome saveTicks();
  // Before another project (`next`) is taken up: the ticks shown are saved,
  // or the user agrees to drop them (or to write them over a selection file
  // another program changed). False: the user stays with the project shown.
  bool leaveShownProject(const std::string& next);
  // Before Reload and Update of the project shown: saveTicks, and for a
  // selection file another program changed the user's choice. False when
  // the handler is to stop there.
  bool saveTicksStaying();
  // The project box names a project whose selection file is not the one held.
  bool boxNamesAnotherProject() const;
  // Takes up a project file as Open does: its ticks saved, the new project's
  // own settings and tree.
  void openProject(const std::string& path);
  void takeUpOpenedProject();
  // The project in the box: its selection file's settings, or without one the
  // presets from the project itself, into the boxes; the project box gets the
  // full path. No reload.
  void takeUpBoxSettings();
  void forgetTree();
  void showReloadStatus();
  // What the status line adds before its time: the presets taken up last
  // (told once), and that the ticks shown are not saved.
  std::string statusNote();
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
  // The project named on the command line, until the first show takes it up.
  std::optional<std::string> startProject_;
  // The selection file of the project whose data folder the tree shows; the
  // ticks are saved only into that file.
  std::string treeSelectionFile_;
  // The project file of that tree, as the reload took it up.
  std::string treeProject_;
  // The data folder box's text as the selection file of the project taken up
  // last gave it, until the user chooses a folder or agrees to list it; a
  // reload of that text must find it inside the project (state/containment.h)
  // or ask. Any other text is the user's own choice.
  std::optional<std::string> dataFromSelectionFile_;
  // What a project without a selection file took from its project file,
  // until the status line has told it.
  std::string presetsNote_;
  // The ticks shown could not be saved; the message of that failure as the
  // error box showed it, so that it is shown once.
  bool ticksUnsaved_ = false;
  std::string saveFailureShown_;
};

}  // namespace quorvane

#include "workflow.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "data_folder_box.h"
#include "data_folder_question.h"
#include "error_box.h"
#include "platform/files.h"
#include "state/file_checks.h"
#include "status_line.h"
#include "tree/reload.h"
#include "tree/scan_report.h"
#include "unsaved_ticks_question.h"
#include "window_placement.h"
#include "update/backup.h"
#include "update/presets.h"
#include "update/update_dproj.h"
#include "xml/xml_document.h"

#ifndef QUORVANE_HOMEPAGE
#define QUORVANE_HOMEPAGE "https://github.com/quorvane/quorvane"
#endif

namespace quorvane {
namespace {

bool namesExistingFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(fsPath(path), error);
}

// A project path that names no existing file fails as loading the project
// file fails: "Cannot open file "%s". %s", naming the file. A pipe or a
// device is refused without being opened (which would wait for good). An
// empty path passes.
void requireProjectFile(const std::string& path) {
  if (path.empty() || namesExistingFile(path)) return;
  naming(path, [&] {
    refuseSpecialFile(path);
    xml::Document project;
    project.load(path);
  });
}

// A project path as the reload takes it up: a relative one becomes the full
// path, as the current directory moves with every reload.
std::string fullProjectPath(const std::string& path) {
  if (path.empty() || fsPath(path).is_absolute()) return path;
  return fullPathText(path);
}

// The busy cursor for as long as it lives.
class BusyCursor {
 public:
  explicit BusyCursor(WindowView& view) : view_(view) { view_.setBusy(true); }
  ~BusyCursor() { view_.setBusy(false); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  WindowView& view_;
};

}  // namespace

Workflow::Workflow(WindowView& view, std::string applicationTitle)
    : view_(view), applicationTitle_(std::move(applicationTitle)) {
  OpenDialog1.filters = {{"DProjFile", "*.dproj"}, {"All Files", "*.*"}};
  OpenDialog1.defaultSuffix = "dproj";
  OpenDialog2.title = "Data Folder Root";
}

std::string Workflow::linkCaption() { return std::string(" ") + QUORVANE_HOMEPAGE; }

// --- Error report and the window's boxes ----------------------------------------

bool Workflow::run(const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& error) {
    reportError(error);
    return false;
  }
}

void Workflow::reportError(const std::exception& error) {
  view_.showError(applicationTitle_, errorBoxText(error));
}

void Workflow::reportEscapedError(const std::exception_ptr& error) {
  view_.showError(applicationTitle_, errorBoxText(error));
}

Settings Workflow::readBoxes() {
  targets_ = targetsAsTicked(targets_, view_.tickedTargets());
  Settings boxes{view_.boxText(Box::Project),       view_.boxText(Box::Data),
                 view_.boxText(Box::IosPrefix),     view_.boxText(Box::AndroidPrefix),
                 view_.boxText(Box::MacOSPrefix),   targets_};
  boxes.windowsPrefix = view_.boxText(Box::WindowsPrefix);
  boxes.linuxPrefix = view_.boxText(Box::LinuxPrefix);
  boxes.keepIdeLayout = view_.keepIdeLayout();
  return boxes;
}

void Workflow::writeBoxes(const Settings& boxes) {
  view_.setBoxText(Box::Project, boxes.project);
  view_.setBoxText(Box::Data, boxes.data);
  view_.setBoxText(Box::IosPrefix, boxes.ios);
  view_.setBoxText(Box::AndroidPrefix, boxes.android);
  view_.setBoxText(Box::MacOSPrefix, boxes.macOS);
  view_.setBoxText(Box::WindowsPrefix, boxes.windowsPrefix);
  view_.setBoxText(Box::LinuxPrefix, boxes.linuxPrefix);
  view_.setTickedTargets(boxes.targets);
  targets_ = boxes.targets;
  view_.setKeepIdeLayout(boxes.keepIdeLayout);
}

// Shows the dialog; it keeps the chosen path and filter for its next use.
std::optional<std::string> Workflow::executeDialog(FileDialog& dialog) {
  if (dialog.filterIndex >= dialog.filters.size()) dialog.filterIndex = 0;
  const std::optional<FileDialogChoice> choice = view_.runOpenDialog(dialog);
  if (!choice) return std::nullopt;
  dialog.fileName = choice->path;
  if (choice->filterIndex < dialog.filters.size()) dialog.filterIndex = choice->filterIndex;
  return choice->path;
}

// The full path of the folder of the project box, where the dialogs start;
// empty when the box names no existing folder.
std::string Workflow::projectFolder() const {
  const std::string project = view_.boxText(Box::Project);
  if (folderPart(project).empty()) return {};
  const std::string folder(folderPart(fullPathText(project)));
  std::error_code error;
  return std::filesystem::is_directory(fsPath(folder), error) ? folder : std::string();
}

// --- Reload and save rules -------------------------------------------------------

// The reload under the busy cursor. True when it reached the project; the
// tree then shows the project's data folder, fully opened. A project box
// naming no file is passed over silently or reported, as the caller asks.
bool Workflow::reloadAndShow(MissingProject missing, bool fromTop) {
  view_.showStatus("");
  Settings boxes = readBoxes();
  if (missing == MissingProject::Report) requireProjectFile(boxes.project);
  BusyCursor busy(view_);
  ReloadOptions options;
  options.dataFolderEntry = true;  // so that the bulk buttons reach every file from the top
  options.dataFolderFromSelectionFile = dataFromSelectionFile_ == boxes.data;
  bool declined = false;
  options.confirmOutside = [&](const DataFolderOutsideError& outside) {
    declined = !confirmOutsideDataFolder(outside.given(), outside.real(), outside.bounds().describe());
    return !declined;
  };
  boxes.data = dataFolderFromBox(boxes.data);
  // An empty box would list the project's own folder, and an update then
  // take every File entry of the project for one of the data folder's.
  if (boxes.data.empty() && namesExistingFile(boxes.project)) throw UpdateError(kNoDataFolder);
  bool done = false;
  ScanReport report;
  try {
    done = quorvane::ReloadTree(state_, boxes, tree_, &report, options);
  } catch (...) {
    writeBoxes(boxes);       // a relative project path has become the full one
    view_.showTree(fromTop);  // whatever the rebuild got to
    throw;
  }
  writeBoxes(boxes);
  if (declined) forgetTree();  // the tree shows no other folder instead
  if (!done) return false;
  treeSelectionFile_ = state_.SelectionFileName;
  treeProject_ = boxes.project;
  view_.showTree(fromTop);
  showReloadStatus();
  // Files whose names a project file cannot hold are not in the tree: say
  // which, so that nobody wonders why they cannot be ticked.
  if (const std::string leftOut = leftOutMessage(report); !leftOut.empty())
    view_.showError(applicationTitle_, leftOut);
  return true;
}

// A data folder that a selection file names outside the project is listed
// only when the user agrees: the selection file may come from anywhere (a
// cloned repository) and could deploy any file of the machine. Agreed, it
// counts as the user's own choice from then on.
bool Workflow::confirmOutsideDataFolder(const std::string& given, const std::string& real,
                                        const std::string& bounds) {
  view_.setBusy(false);  // not over the question
  const bool yes = view_.askYesNo(applicationTitle_, outsideDataFolderQuestion(given, real, bounds));
  view_.setBusy(true);
  if (yes) dataFromSelectionFile_.reset();
  return yes;
}

void Workflow::showReloadStatus() {
  std::size_t files = 0, ticked = 0;
  for (SelectionTree::Entry e = 0; e < tree_.size(); ++e) {
    if (!tree_.hasCheckBox(e)) continue;
    ++files;
    if (tree_.isChecked(e)) ++ticked;
  }
  view_.showStatus(
      reloadStatus(state_.ReloadedProject, state_.DataRoot, files, ticked, localStampTime(clock()), statusNote(),
                   state_.UnreadableFolders));
}

// What a new project took from its project file is told once.
std::string Workflow::statusNote() {
  std::string note = std::exchange(presetsNote_, std::string());
  if (ticksUnsaved_) note += std::string(note.empty() ? "" : "; ") + "the ticks are not saved";
  return note;
}

// Saves the ticks, but only into the selection file of the project the tree
// was built for: a tree that still shows another project's data folder (a
// reload that did not get through) never writes into this one's file. The
// targets and the macOS, Windows and Linux prefixes shown go with them, so that the project keeps
// the targets it was last shown with.
void Workflow::SaveSelection() {
  if (treeSelectionFile_.empty() || treeSelectionFile_ != state_.SelectionFileName) return;
  state_.RecordTargets(readBoxes());
  state_.SaveKeyedSelection(tree_.captureKeyed());
}

Workflow::SaveOutcome Workflow::saveTicks() {
  try {
    SaveSelection();
  } catch (const xml::FileChangedError&) {
    ticksUnsaved_ = true;
    return SaveOutcome::Changed;
  } catch (const std::exception& error) {
    ticksUnsaved_ = true;
    // Said once: the same failure again (a read-only file stays read-only)
    // shows only in the status line.
    if (const std::string text = errorBoxText(error); text != saveFailureShown_) {
      reportError(error);
      saveFailureShown_ = text;
    }
    return SaveOutcome::Failed;
  }
  ticksUnsaved_ = false;
  saveFailureShown_.clear();
  return SaveOutcome::Saved;
}

// The ticks shown belong to the project held until now: they go to its file
// before another project is taken up, or the user agrees to drop them.
bool Workflow::leaveShownProject(const std::string& next) {
  switch (saveTicks()) {
    case SaveOutcome::Saved: return true;
    case SaveOutcome::Failed: return view_.askYesNo(applicationTitle_, dropUnsavedTicksQuestion(treeProject_, next));
    case SaveOutcome::Changed: break;
  }
  const std::string question = changedSelectionFileQuestion(fullPathText(treeSelectionFile_), treeProject_, next);
  switch (view_.askYesNoCancel(applicationTitle_, question)) {
    case WindowView::Answer::Yes:
      state_.AcceptSelectionFileOnDisk();
      return saveTicks() == SaveOutcome::Saved ||
             view_.askYesNo(applicationTitle_, dropUnsavedTicksQuestion(treeProject_, next));
    case WindowView::Answer::No: return true;
    case WindowView::Answer::Cancel: break;
  }
  return false;
}

// Staying with the project shown (Reload, Update): a selection file another
// program changed is written over with the ticks shown, or taken up as it is
// now - its settings and ticks shown instead, to be looked at before anything
// else happens.
bool Workflow::saveTicksStaying() {
  if (saveTicks() != SaveOutcome::Changed) return true;
  const std::string question = changedSelectionFileQuestion(fullPathText(treeSelectionFile_), treeProject_);
  switch (view_.askYesNoCancel(applicationTitle_, question)) {
    case WindowView::Answer::Yes:
      state_.AcceptSelectionFileOnDisk();
      saveTicks();
      return true;
    case WindowView::Answer::No: takeUpOpenedProject(); break;
    case WindowView::Answer::Cancel: break;
  }
  return false;
}

bool Workflow::boxNamesAnotherProject() const {
  const std::string project = view_.boxText(Box::Project);
  if (project.empty()) return false;
  return !state_.FilesNode || state_.SelectionFileName != WorkingState::selectionFilePath(fullProjectPath(project));
}

// A project file chosen in the dialog or dropped on the window. One that does
// not exist is reported and changes nothing.
void Workflow::openProject(const std::string& path) {
  requireProjectFile(path);
  if (!leaveShownProject(path)) return;
  view_.setBoxText(Box::Project, path);
  takeUpOpenedProject();
}

// Takes up the project just put into the project box: its own selection file
// fills the boxes, and the tree is rebuilt from its data folder. When that does
// not get through, the tree is emptied rather than left showing the previous
// project.
void Workflow::takeUpOpenedProject() {
  try {
    takeUpBoxSettings();
    if (!reloadAndShow(MissingProject::Silent, true)) forgetTree();
  } catch (...) {
    forgetTree();
    throw;
  }
}

// Nothing of the project shown before reaches the boxes: a project without a
// selection file gets what its own project file says (update/presets.h).
void Workflow::takeUpBoxSettings() {
  Settings boxes = readBoxes();
  boxes.project = fullProjectPath(boxes.project);
  ticksUnsaved_ = false;
  saveFailureShown_.clear();
  presetsNote_.clear();
  const std::optional<ProjectPresets> presets = takeUpProjectSettings(state_, boxes);
  if (presets) presetsNote_ = presetsSummary(*presets);
  writeBoxes(boxes);
  dataFromSelectionFile_ = boxes.data;
}

void Workflow::forgetTree() {
  presetsNote_.clear();
  tree_.clear();
  treeSelectionFile_.clear();
  state_.ReloadedProject.clear();
  view_.showStatus("");
}

// --- Handlers ----------------------------------------------------------------------

void Workflow::FormCreate(const std::vector<std::string>& commandLine) {
  startProject_ = projectOnCommandLine(commandLine);
  run([this] { view_.setBoxText(Box::Project, state_.FormCreate()); });
  if (const std::optional<WindowPlacement> placement = placementFromText(state_.RememberedWindowPlacement()))
    view_.placeWindow(*placement);
}

std::optional<std::string> Workflow::projectOnCommandLine(const std::vector<std::string>& commandLine) {
  if (commandLine.size() < 2 || commandLine[1].empty()) return std::nullopt;
  return fullPathText(commandLine[1]);
}

// The first reload. The project named on the command line is opened as Open
// opens the one its dialog chose: one that does not exist is reported, and
// the remembered project, left in the box, is not taken up. Otherwise the
// remembered project is taken up as Open takes one up, so its data folder and
// prefixes come back from its own selection file instead of the designed
// texts being recorded over them; a remembered project that has gone is
// passed over silently.
void Workflow::FormShow() {
  if (shown_) return;
  shown_ = true;
  const std::optional<std::string> named = std::exchange(startProject_, std::nullopt);
  run([this, &named] {
    if (named)
      openProject(*named);
    else if (namesExistingFile(view_.boxText(Box::Project)))
      takeUpOpenedProject();
    else
      reloadAndShow(MissingProject::Silent, true);
  });
}

// After a failed close the user may leave all the same: without the ticks
// (the project is still remembered when that works), or without the project
// remembered.
bool Workflow::FormClose() {
  if (const std::optional<WindowPlacement> placement = view_.windowPlacement())
    state_.RememberWindowPlacement(placementText(*placement));
  bool ticksSaved = false;
  const bool closed = run([this, &ticksSaved] {
    SaveSelection();
    ticksSaved = true;
    state_.FormCloseRemember(view_.boxText(Box::Project));
  });
  if (closed) return true;
  if (!view_.askYesNo(applicationTitle_, ticksSaved ? kCloseWithoutRemembering : kCloseWithoutSaving)) return false;
  if (!ticksSaved) {
    try {
      state_.FormCloseRemember(view_.boxText(Box::Project));
    } catch (const std::exception&) {
      // The user has chosen to leave; the project is not remembered this time.
    }
  }
  return true;
}

void Workflow::Button1Click() {
  run([this] {
    OpenDialog1.initialFolder = projectFolder();
    const std::optional<std::string> chosen = executeDialog(OpenDialog1);
    if (chosen) openProject(*chosen);
  });
}

void Workflow::ProjectFileDropped(const std::string& path) {
  run([this, &path] { openProject(path); });
}

// The chosen folder goes into the box as the platform writes data folders.
void Workflow::Button2Click() {
  run([this] {
    OpenDialog2.initialFolder = projectFolder();
    const std::optional<std::string> chosen = view_.runFolderDialog(OpenDialog2);
    if (!chosen) return;
    const std::string project = view_.boxText(Box::Project);
    requireProjectFile(project);  // before the box changes
    // Another project typed into the box brings its own settings first; the
    // chosen folder then replaces its data folder.
    if (boxNamesAnotherProject()) takeUpBoxSettings();
    view_.setBoxText(Box::Data, dataFolderForBox(project, *chosen));
    dataFromSelectionFile_.reset();  // the user's own choice
    reloadAndShow(MissingProject::Report, true);
  });
}

// A project box naming no file is reported before anything is saved. Another
// project typed into the box is taken up as Open takes one up: its own
// settings, never those the boxes show for the project before. Ticks that
// cannot be saved stay in the tree; a selection file another program changed
// is written over or taken up as it is, as the user says.
void Workflow::Button3Click() {
  run([this] {
    const std::string project = view_.boxText(Box::Project);
    requireProjectFile(project);
    if (boxNamesAnotherProject()) {
      if (!leaveShownProject(project)) return;
      takeUpOpenedProject();
      return;
    }
    if (!saveTicksStaying()) return;
    reloadAndShow(MissingProject::Report, false);
  });
}

void Workflow::Button4Click(ControlId Sender) {
  const bool tick = Sender == ControlId::Button4;
  run([this, tick] { tree_.checkSubtree(tick); });
}

// Saves the ticks, backs the project file up and rewrites its deployment
// list; the status line tells what was written. A large project takes a
// moment, so the busy cursor shows meanwhile.
void Workflow::Button6Click() {
  run([this] {
    view_.showStatus("");
    const Settings boxes = readBoxes();
    requireProjectFile(boxes.project);
    checkUpdateAllowed(state_, boxes);
    // The ticks first, so that they are kept whatever happens next; when they
    // cannot be saved the update goes on with them all the same.
    if (!saveTicksStaying()) return;
    BusyCursor busy(view_);
    const std::chrono::system_clock::time_point moment = clock();
    UpdateOptions options;
    options.moment = moment;
    options.saveTicks = false;
    UpdateResult result;
    updateDproj(state_, boxes, tree_.captureKeyed(), options, result);
    view_.showStatus(updateStatus(boxes.project, result, localStampTime(moment),
                                  ticksUnsaved_ ? "the ticks are not saved" : "", state_.DataRoot,
                                  state_.UnreadableFolders));
  });
}

// Only into the selection file of the project the tree shows, as the ticks.
void Workflow::KeepIdeLayoutClick() {
  run([this] {
    if (treeSelectionFile_.empty() || treeSelectionFile_ != state_.SelectionFileName) return;
    state_.RecordKeepIdeLayout(view_.keepIdeLayout());
  });
}

void Workflow::BoxEnterPressed(Box box) {
  if (box == Box::Project) Button3Click();
}

void Workflow::ControlClicked(ControlId control) {
  switch (control) {
    case ControlId::Button1: Button1Click(); break;
    case ControlId::Button2: Button2Click(); break;
    case ControlId::Button3: Button3Click(); break;
    case ControlId::Button4:
    case ControlId::Button5: Button4Click(control); break;
    case ControlId::Button6: Button6Click(); break;
    case ControlId::CheckBoxIdeLayout: KeepIdeLayoutClick(); break;
    case ControlId::Label5: Label5Click(); break;
    default: break;
  }
}

void Workflow::Label5Click() {
  run([this] {
    std::string address = linkCaption();
    address.erase(0, address.find_first_not_of(' '));
    view_.openAddress(address);
  });
}

}  // namespace quorvane

#include "workflow.h"

#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "error_box.h"
#include "platform/files.h"
#include "tree/reload.h"
#include "update/update_dproj.h"

#ifndef QUORVANE_HOMEPAGE
#define QUORVANE_HOMEPAGE "https://github.com/quorvane/quorvane"
#endif

namespace quorvane {
namespace {

bool namesExistingFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(fsPath(path), error);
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
  OpenDialog2.filters = {{"All Files", "*.*"}};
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
  view_.showError(applicationTitle_, errorBoxMessage(error.what()));
}

Settings Workflow::readBoxes() const {
  return Settings{view_.boxText(Box::Project), view_.boxText(Box::Data), view_.boxText(Box::IosPrefix),
                  view_.boxText(Box::AndroidPrefix)};
}

void Workflow::writeBoxes(const Settings& boxes) {
  view_.setBoxText(Box::Project, boxes.project);
  view_.setBoxText(Box::Data, boxes.data);
  view_.setBoxText(Box::IosPrefix, boxes.ios);
  view_.setBoxText(Box::AndroidPrefix, boxes.android);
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

// --- Reload and save rules -------------------------------------------------------

// The reload under the busy cursor. True when it reached the project; the
// tree then shows the project's data folder, fully opened.
bool Workflow::ReloadTree() {
  BusyCursor busy(view_);
  Settings boxes = readBoxes();
  bool done = false;
  try {
    done = quorvane::ReloadTree(state_, boxes, tree_);
  } catch (...) {
    writeBoxes(boxes);  // a relative project path has become the full one
    view_.showTree();   // whatever the rebuild got to
    throw;
  }
  writeBoxes(boxes);
  if (!done) return false;
  treeSelectionFile_ = state_.SelectionFileName;
  view_.showTree();
  return true;
}

// Saves the ticks, but only into the selection file of the project the tree
// was built for: a tree that still shows another project's data folder (a
// reload that did not get through) never writes into this one's file.
void Workflow::SaveSelection() {
  if (treeSelectionFile_.empty() || treeSelectionFile_ != state_.SelectionFileName) return;
  state_.SaveSelection(tree_.capture());
}

// Takes up the project just put into the project box: its own selection file
// fills the boxes, and the tree is rebuilt from its data folder. When that does
// not get through, the tree is emptied rather than left showing the previous
// project.
void Workflow::takeUpOpenedProject() {
  try {
    Settings boxes = readBoxes();
    state_.SyncProjectSettings(true, boxes);
    writeBoxes(boxes);
    if (!ReloadTree()) forgetTree();
  } catch (...) {
    forgetTree();
    throw;
  }
}

void Workflow::forgetTree() {
  tree_.clear();
  treeSelectionFile_.clear();
  state_.ReloadedProject.clear();
}

// --- Handlers ----------------------------------------------------------------------

void Workflow::FormCreate() {
  run([this] { view_.setBoxText(Box::Project, state_.FormCreate()); });
}

// The first reload. The remembered project is taken up as Open takes one up,
// so its data folder and prefixes come back from its own selection file
// instead of the designed texts being recorded over them.
void Workflow::FormShow() {
  if (shown_) return;
  shown_ = true;
  run([this] {
    if (namesExistingFile(view_.boxText(Box::Project)))
      takeUpOpenedProject();
    else
      ReloadTree();
  });
}

bool Workflow::FormClose() {
  return run([this] {
    SaveSelection();
    state_.FormCloseRemember(view_.boxText(Box::Project));
  });
}

void Workflow::Button1Click() {
  run([this] {
    const std::optional<std::string> chosen = executeDialog(OpenDialog1);
    if (!chosen) return;
    // The ticks shown belong to the project held until now: they go to its
    // file before another project is taken up.
    SaveSelection();
    view_.setBoxText(Box::Project, *chosen);
    takeUpOpenedProject();
  });
}

// The chosen file only points at its folder.
void Workflow::Button2Click() {
  run([this] {
    const std::optional<std::string> chosen = executeDialog(OpenDialog2);
    if (!chosen) return;
    view_.setBoxText(Box::Data, std::string(folderPart(*chosen)));
    ReloadTree();
  });
}

void Workflow::Button3Click() {
  run([this] {
    SaveSelection();
    ReloadTree();
  });
}

void Workflow::Button4Click(bool tick) {
  run([this, tick] { tree_.Button4Click(tick); });
}

// Saves the ticks, backs the project file up and rewrites its deployment
// list. A large project takes a moment, so the busy cursor shows meanwhile.
void Workflow::Button6Click() {
  run([this] {
    BusyCursor busy(view_);
    updateDproj(state_, readBoxes(), tree_.capture());
  });
}

void Workflow::Label5Click() {
  run([this] {
    std::string address = linkCaption();
    address.erase(0, address.find_first_not_of(' '));
    view_.openAddress(address);
  });
}

}  // namespace quorvane

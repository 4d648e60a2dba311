#pragma once
// What the workflow tests share: the shared throw-away folders, configuration
// folder and small Delphi projects (tests/support), and a fake window that records
// what the workflow shows and answers its dialogs from a queue.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_config.h"
#include "support/small_project.h"
#include "support/temp_files.h"
#include "workflow/window_placement.h"
#include "workflow/window_view.h"
#include "workflow/workflow.h"

namespace quorvane::workflow_test {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

using testing_support::dprojText;
using testing_support::makeProject;
using testing_support::Project;
using testing_support::readFile;
using testing_support::ScopedConfig;
using testing_support::TempFolder;
using testing_support::writeFile;
using testing_support::writeSelectionFile;

void makeReadOnly(const fs::path& path);
bool anySelectionFileUnder(const fs::path& folder);

// The window as the workflow sees it: seven boxes with their designed texts,
// the target check boxes, the tree through its listener, and a record of
// everything shown.
class FakeView : public WindowView, public SelectionTree::Listener {
 public:
  struct ErrorBox {
    std::string caption;
    std::string text;
  };

  std::map<Box, std::string> boxes = {{Box::Project, "C:\\Work\\Demo\\Demo.dproj"},
                                      {Box::Data, "data"},
                                      {Box::IosPrefix, "StartUp\\Documents\\"},
                                      {Box::AndroidPrefix, "assets\\internal\\"},
                                      {Box::MacOSPrefix, "Contents\\Resources\\"},
                                      {Box::WindowsPrefix, ""},
                                      {Box::LinuxPrefix, ""}};
  // The ticked target check boxes, in the order of the boxes.
  std::vector<std::string> targets = {"Android", "iOSDevice", "iOSSimulator"};
  bool keepIde = false;  // the "Keep IDE layout" check box
  std::deque<std::optional<FileDialogChoice>> fileAnswers;  // nothing queued: cancelled
  std::vector<FileDialog> fileDialogs;                      // as shown, at each use
  std::deque<std::optional<std::string>> folderAnswers;     // nothing queued: cancelled
  std::vector<FolderDialog> folderDialogs;
  std::deque<bool> questionAnswers;                         // nothing queued: No
  std::vector<ErrorBox> questions;
  std::deque<Answer> choiceAnswers;                         // nothing queued: Cancel
  std::vector<ErrorBox> choices;                            // the yes/no/cancel questions
  std::vector<ErrorBox> errors;
  std::vector<std::string> statuses;                        // every text the status line showed
  std::vector<std::string> addresses;
  int busyDepth = 0;
  int resets = 0;               // tree rebuilds seen through the listener
  bool busyAtEveryReset = true;
  std::optional<WindowPlacement> placement;  // where the window stands; nothing: it cannot tell
  std::vector<WindowPlacement> placed;       // every placeWindow
  int treeShown = 0;            // showTree calls
  bool shownFromTop = false;    // at the last showTree

  void choose(const fs::path& file, std::size_t filterIndex = 0);
  void cancel() { fileAnswers.emplace_back(std::nullopt); }
  void chooseFolder(const fs::path& folder) { folderAnswers.emplace_back(folder.string()); }
  std::vector<std::string> errorTexts() const;
  std::string status() const { return statuses.empty() ? std::string() : statuses.back(); }

  std::string boxText(Box box) const override { return boxes.at(box); }
  void setBoxText(Box box, const std::string& text) override { boxes[box] = text; }
  bool keepIdeLayout() const override { return keepIde; }
  void setKeepIdeLayout(bool keep) override { keepIde = keep; }
  std::vector<std::string> tickedTargets() const override { return targets; }
  void setTickedTargets(const std::vector<std::string>& names) override;
  // Ticks or unticks one target's check box, as a click would.
  void tickTarget(const std::string& name, bool ticked = true);
  void showTree(bool fromTop) override {
    ++treeShown;
    shownFromTop = fromTop;
  }
  std::optional<FileDialogChoice> runOpenDialog(const FileDialog& dialog) override;
  std::optional<std::string> runFolderDialog(const FolderDialog& dialog) override;
  void showError(const std::string& caption, const std::string& text) override { errors.push_back({caption, text}); }
  bool askYesNo(const std::string& caption, const std::string& question) override;
  Answer askYesNoCancel(const std::string& caption, const std::string& question) override;
  void showStatus(const std::string& text) override { statuses.push_back(text); }
  void setBusy(bool busy) override { busyDepth += busy ? 1 : -1; }
  void openAddress(const std::string& address) override { addresses.push_back(address); }
  std::optional<WindowPlacement> windowPlacement() const override { return placement; }
  void placeWindow(const WindowPlacement& where) override { placed.push_back(where); }

  void treeAboutToReset() override {
    ++resets;
    if (busyDepth <= 0) busyAtEveryReset = false;
  }
};

// Each test: a temporary folder, a configuration folder of its own, the fake
// window and the workflow behind it.
class WorkflowTest : public ::testing::Test {
 protected:
  WorkflowTest();
  ~WorkflowTest() override;

  const fs::path& root() const { return temp_.path(); }
  // The window's start: creation, then the first show; `commandLine` as the
  // program was started (its own name first).
  void start(const Paths& commandLine = {});
  // A fresh workflow and window, as at the next start of the program.
  void restart();

  SelectionTree& tree() { return workflow->tree(); }
  SelectionTree::Entry entry(const std::string& relativePath);  // None when not shown
  // The top row that stands for the data folder itself; None when the tree
  // has none.
  SelectionTree::Entry dataFolderRow();
  Paths shownPaths();  // every entry below the data folder's row, in display order
  Paths tickedPaths();
  void tick(const std::string& relativePath, bool ticked = true);
  void focus(const std::string& relativePath);

  TempFolder temp_{"quorvane-workflow"};
  ScopedConfig config_;
  std::unique_ptr<FakeView> view;
  std::unique_ptr<Workflow> workflow;
};

}  // namespace quorvane::workflow_test

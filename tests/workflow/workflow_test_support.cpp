/*
 * Test support that drives a real Workflow without a window. A test queues answers in the
 * FakeView, and each dialog call records what was asked, then takes the front answer or falls back
 * to cancel or No. The fixture builds the view and the workflow as a pair and makes the view the
 * tree's listener; start() then runs creation and first show. The path helpers walk the tree in
 * display order and identify rows by their relative path.
 */
#include "workflow_test_support.h"

#include <algorithm>

#include "state/deploy_targets.h"

namespace quorvane::workflow_test {

void makeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
}

// The extension is compared exactly, so ".zelk" does not count. A folder that does not exist
// throws from the iterator.
bool anySelectionFileUnder(const fs::path& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".ZELK") return true;
  return false;
}

// --- FakeView ------------------------------------------------------------------

void FakeView::choose(const fs::path& file, std::size_t filterIndex) {
  fileAnswers.emplace_back(FileDialogChoice{file.string(), filterIndex});
}

void FakeView::setTickedTargets(const std::vector<std::string>& names) {
  targets.clear();
  // Walking the known targets rather than `names` gives box order, drops unknown names and merges
  // duplicates.
  for (const std::string_view known : kKnownTargets)
    if (std::find(names.begin(), names.end(), known) != names.end()) targets.emplace_back(known);
}

void FakeView::tickTarget(const std::string& name, bool ticked) {
  // Works on a copy because setTickedTargets clears `targets` before it reads its argument.
  // Ticking a target again appends it last here, and the call below puts it back in box order.
  std::vector<std::string> names = targets;
  std::erase(names, name);
  if (ticked) names.push_back(name);
  setTickedTargets(names);
}

std::vector<std::string> FakeView::errorTexts() const {
  std::vector<std::string> texts;
  for (const ErrorBox& error : errors) texts.push_back(error.text);
  return texts;
}

std::optional<FileDialogChoice> FakeView::runOpenDialog(const FileDialog& dialog) {
  fileDialogs.push_back(dialog);
  if (fileAnswers.empty()) return std::nullopt;
  std::optional<FileDialogChoice> answer = fileAnswers.front();
  // front() returns a reference, so the answer is copied before the pop destroys it.
  fileAnswers.pop_front();
  return answer;
}

std::optional<std::string> FakeView::runFolderDialog(const FolderDialog& dialog) {
  folderDialogs.push_back(dialog);
  if (folderAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = folderAnswers.front();
  folderAnswers.pop_front();
  return answer;
}

bool FakeView::askYesNo(const std::string& caption, const std::string& question) {
  questions.push_back({caption, question});
  if (questionAnswers.empty()) return false;
  const bool answer = questionAnswers.front();
  questionAnswers.pop_front();
  return answer;
}

WindowView::Answer FakeView::askYesNoCancel(const std::string& caption, const std::string& question) {
  choices.push_back({caption, question});
  if (choiceAnswers.empty()) return Answer::Cancel;
  const Answer answer = choiceAnswers.front();
  choiceAnswers.pop_front();
  return answer;
}

// --- WorkflowTest ------------------------------------------------------------------

WorkflowTest::WorkflowTest() : config_(temp_.path() / "config") { restart(); }

WorkflowTest::~WorkflowTest() {
  if (workflow) workflow->tree().setListener(nullptr);
}

void WorkflowTest::restart() {
  if (workflow) workflow->tree().setListener(nullptr);
  // The old workflow holds a reference to the old view, so it goes first. Queued answers and
  // records vanish with that view, and start() must be called again.
  workflow.reset();
  view = std::make_unique<FakeView>();
  workflow = std::make_unique<Workflow>(*view, "quorvane");
  workflow->tree().setListener(view.get());
}

void WorkflowTest::start(const Paths& commandLine) {
  workflow->FormCreate(commandLine);
  workflow->FormShow();
}

// An empty path finds the data folder's row, if there is one.
SelectionTree::Entry WorkflowTest::entry(const std::string& relativePath) {
  for (auto e = tree().first(); e != SelectionTree::None; e = tree().nextInDisplayOrder(e))
    if (tree().GetSelectionData(e)->RelativePath == relativePath) return e;
  return SelectionTree::None;
}

SelectionTree::Entry WorkflowTest::dataFolderRow() {
  const SelectionTree::Entry top = tree().first();
  if (top == SelectionTree::None || !tree().GetSelectionData(top)->RelativePath.empty()) return SelectionTree::None;
  return top;
}

Paths WorkflowTest::shownPaths() {
  Paths paths;
  for (auto e = tree().first(); e != SelectionTree::None; e = tree().nextInDisplayOrder(e))
    if (e != dataFolderRow()) paths.push_back(tree().GetSelectionData(e)->RelativePath);
  return paths;
}

// Unlike shownPaths, this keeps the data folder's row: when ticked, it appears as an empty string.
Paths WorkflowTest::tickedPaths() {
  Paths paths;
  for (auto e = tree().first(); e != SelectionTree::None; e = tree().nextInDisplayOrder(e))
    if (tree().isChecked(e)) paths.push_back(tree().GetSelectionData(e)->RelativePath);
  return paths;
}

void WorkflowTest::tick(const std::string& relativePath, bool ticked) {
  const SelectionTree::Entry e = entry(relativePath);
  // A failed ASSERT leaves only this helper; the calling test runs on.
  ASSERT_NE(e, SelectionTree::None) << relativePath;
  tree().setChecked(e, ticked);
}

// A path not shown passes None to setFocused, with no failure recorded here.
void WorkflowTest::focus(const std::string& relativePath) { tree().setFocused(entry(relativePath)); }

}  // namespace quorvane::workflow_test

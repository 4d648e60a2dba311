/*
 * Lets a test script what the window's dialogs answer and then drive the window with simulated
 * mouse clicks. Each dialog seam records its request and takes the next queued answer, so queue
 * answers before the action that opens the dialog. Rows are found by walking the form's
 * SelectionTree and mapping the matching entry to a model index, which the tick, focus and click
 * helpers use.
 */
#include "ui_test_support.h"

#include <QTest>
#include <QTreeView>

namespace quorvane::testing {

void FakeDesktop::choose(const fs::path& file, const QString& filter) {
  answers.emplace_back(FileChoice{QString::fromStdString(file.string()), filter});
}

// The lambdas capture this, so the FakeDesktop must stay alive and at the same address while a
// window can still call them.
WindowSeams FakeDesktop::seams() {
  WindowSeams seams;
  seams.openFile = [this](QWidget*, const TOpenDialog& dialog) -> std::optional<FileChoice> {
    dialogs.push_back(dialog);
    if (answers.empty()) return std::nullopt;
    // A queued entry can itself be empty: after cancel() and then choose(), the first dialog gives
    // nullopt and the second gives the file.
    std::optional<FileChoice> answer = answers.front();
    answers.pop_front();
    return answer;
  };
  seams.openFolder = [this](QWidget*, const TFolderDialog& dialog) -> std::optional<QString> {
    folderDialogs.push_back(dialog);
    if (folderAnswers.empty()) return std::nullopt;
    std::optional<QString> answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
  };
  seams.showError = [this](QWidget*, const QString& caption, const QString& text) {
    errors.push_back({caption, text});
  };
  seams.askQuestion = [this](QWidget*, const QString& caption, const QString& text) {
    questions.push_back({caption, text});
    if (questionAnswers.empty()) return false;
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
  };
  seams.askChoice = [this](QWidget*, const QString& caption, const QString& text) {
    choices.push_back({caption, text});
    if (choiceAnswers.empty()) return WindowView::Answer::Cancel;
    const WindowView::Answer answer = choiceAnswers.front();
    choiceAnswers.pop_front();
    return answer;
  };
  seams.openUrl = [this](const QUrl& url) {
    urls.push_back(url);
    // The address is stored first, so a test can still check it when urlFailure throws into the
    // window's code.
    if (urlFailure) urlFailure();
  };
  return seams;
}

std::string dprojText(const std::string& name) {
  // The name goes into the XML as it is, so it must not need escaping. For "Demo" the text holds
  // Demo.dpr and Win32\Debug\Demo.exe.
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
         "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
         "    <PropertyGroup>\r\n"
         "        <MainSource>" + name + ".dpr</MainSource>\r\n"
         "        <FrameworkType>FMX</FrameworkType>\r\n"
         "    </PropertyGroup>\r\n"
         "    <ProjectExtensions>\r\n"
         "        <Borland.Personality>Delphi.Personality.12</Borland.Personality>\r\n"
         "        <BorlandProject>\r\n"
         "            <Deployment Version=\"3\">\r\n"
         "                <DeployFile LocalName=\"Win32\\Debug\\" + name + ".exe\" Configuration=\"Debug\" Class=\"ProjectOutput\"/>\r\n"
         "            </Deployment>\r\n"
         "        </BorlandProject>\r\n"
         "    </ProjectExtensions>\r\n"
         "</Project>\r\n";
}

Project makeProject(const fs::path& folder, const std::string& name, const std::vector<std::string>& files,
                    const std::string& dataFolder) {
  return testing_support::makeProject(folder, name, files, dataFolder, dprojText(name));
}

Window::Window(FakeDesktop& desktop, const QStringList& commandLine)
    : form_(std::make_unique<TForm1>(desktop.seams(), nullptr, commandLine)) {
  form_->show();
  // Clicks and row rectangles depend on a window that is on screen. A timeout only logs a warning,
  // and the test goes on.
  if (!QTest::qWaitForWindowExposed(form_.get())) qWarning("window not exposed");
}

Window::~Window() = default;

bool Window::close() { return form_->close(); }

QModelIndex Window::row(const std::string& relativePath) {
  const SelectionTree& tree = form_->tree();
  for (auto entry = tree.first(); entry != SelectionTree::None; entry = tree.nextInDisplayOrder(entry))
    if (tree.GetSelectionData(entry)->RelativePath == relativePath) return form_->treeModel()->indexOf(entry);
  return {};
}

bool Window::isTicked(const std::string& relativePath) {
  // A missing row gives an invalid index, whose empty data converts to 0, so it counts as not
  // ticked. A partly checked row also gives false.
  return row(relativePath).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

std::vector<std::string> Window::shownPaths() {
  std::vector<std::string> paths;
  const SelectionTree& tree = form_->tree();
  for (auto entry = tree.first(); entry != SelectionTree::None; entry = tree.nextInDisplayOrder(entry))
    if (!tree.GetSelectionData(entry)->RelativePath.empty()) paths.push_back(tree.GetSelectionData(entry)->RelativePath);
  return paths;
}

std::vector<std::string> Window::tickedPaths() {
  std::vector<std::string> paths;
  const SelectionTree& tree = form_->tree();
  // Unlike shownPaths(), this keeps empty paths, so a ticked data folder row appears as "".
  for (auto entry = tree.first(); entry != SelectionTree::None; entry = tree.nextInDisplayOrder(entry))
    if (form_->treeModel()->indexOf(entry).data(Qt::CheckStateRole).toInt() == Qt::Checked)
      paths.push_back(tree.GetSelectionData(entry)->RelativePath);
  return paths;
}

void Window::setFocusedRow(const std::string& relativePath) {
  form_->VirtualStringTree1->setCurrentIndex(row(relativePath));
}

void Window::clickCheckBox(const std::string& relativePath) {
  CheckTreeView* view = form_->VirtualStringTree1;
  const QModelIndex index = row(relativePath);
  // Scroll before asking for the rectangle: it is in viewport coordinates, and a row out of view
  // could not be hit.
  view->scrollTo(index);
  const QRect box = view->checkIndicatorRect(index);
  if (box.isEmpty()) qWarning("no check box for %s", relativePath.c_str());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, box.center());
}

void Window::clickRowText(const std::string& relativePath) {
  CheckTreeView* view = form_->VirtualStringTree1;
  const QModelIndex index = row(relativePath);
  view->scrollTo(index);
  const QRect rect = view->visualRect(index);
  // Clicks four pixels inside the right edge, away from the row's left end: with right() at 200, x
  // is 196.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(rect.right() - 4, rect.center().y()));
}

}  // namespace quorvane::testing

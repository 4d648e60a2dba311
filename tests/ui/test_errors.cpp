// Errors reach the user through the desktop's error box, with the workflow's
// text and the application's caption.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "test_suites.h"
#include "ui_test_support.h"
#include "workflow/error_box.h"

namespace quorvane::testing {
namespace {

const std::vector<std::string> kFiles = {"a.txt", "images/logo.svg"};

QString expectedCaption() {
  return QString::fromStdString(applicationTitle(QCoreApplication::applicationFilePath().toStdString()));
}

}  // namespace

void TestErrors::init() { setUpFolders(); }
void TestErrors::cleanup() { tearDownFolders(); }

void TestErrors::missingDataFolder() {
  const Project demo = makeProject(root() / "Demo", "Demo", kFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  window.clickCheckBox("a.txt");
  const std::vector<std::string> shown = window.shownPaths();

  window->Edit2->setText(QStringLiteral("nothere"));
  desktop_->errors.clear();
  window->Button3->click();
  QCOMPARE(desktop_->errors.size(), std::size_t{1});
  // The window's message; the folder it concerns on a line of its own.
  QCOMPARE(desktop_->errors.front().text,
           QString::fromStdString("The data folder \"nothere\" does not exist.\n" +
                                  (demo.folder / "nothere").string()));
  QCOMPARE(desktop_->errors.front().caption, expectedCaption());
  QCOMPARE(desktop_->errors.front().caption, QStringLiteral("test_ui"));
  // The busy cursor is gone again, the tree keeps what it showed.
  QCOMPARE(QApplication::overrideCursor(), nullptr);
  QCOMPARE(window.shownPaths(), shown);
  QCOMPARE(window->state().DataRoot, std::string("nothere"));
  // The tree still belongs to the project's selection file: closing saves it.
  QVERIFY(window.close());
  QVERIFY(readFile(demo.selectionFile()).find("<file>a.txt</file>") != std::string::npos);
}

}  // namespace quorvane::testing

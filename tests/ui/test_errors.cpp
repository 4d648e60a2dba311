// Errors reach the user through the one error box, with their exact texts,
// and leave the files as they were.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "test_suites.h"
#include "ui_test_support.h"
#include "update/update_dproj.h"
#include "xml/xml_document.h"

namespace quorvane::testing {
namespace {

const std::vector<std::string> kFiles = {"a.txt", "images/logo.svg"};

QString expectedCaption() { return errorBoxCaption(QCoreApplication::applicationFilePath()); }

void makeReadOnly(const fs::path& file) {
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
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
           QString::fromStdString("File not found.\n" + (demo.folder / "nothere").string()));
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

void TestErrors::malformedProjectFile() {
  const Project demo = makeProject(root() / "Demo", "Demo", kFiles);
  const std::string broken = "<?xml version=\"1.0\"?>\r\n<Project><ProjectExtensions></Project>\r\n";
  writeFile(demo.dproj, broken);
  std::string parserMessage;
  try {
    xml::Document document;
    document.load(demo.dproj.string());
  } catch (const std::exception& error) {
    parserMessage = error.what();
  }
  QVERIFY(!parserMessage.empty());
  QVERIFY(static_cast<unsigned char>(parserMessage.back()) > '.');

  config_->remember(demo.dproj);
  Window window(*desktop_);
  QVERIFY(desktop_->errors.empty());  // the reload does not read the project file
  window.clickCheckBox("a.txt");
  window->Button6->click();
  QCOMPARE(desktop_->errors.size(), std::size_t{1});
  QCOMPARE(desktop_->errors.front().text,
           QString::fromStdString(parserMessage + ".\n" + demo.dproj.string()));
  QCOMPARE(readFile(demo.dproj), broken);
}

void TestErrors::readOnlyProjectFile() {
  const Project demo = makeProject(root() / "Demo", "Demo", kFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  window.clickCheckBox("a.txt");
  makeReadOnly(demo.dproj);
  window->Button6->click();
  QCOMPARE(desktop_->errors.size(), std::size_t{1});
  const QString text = desktop_->errors.front().text;
  QVERIFY2(text.startsWith(QStringLiteral("Cannot create file \"")), qPrintable(text));
  QVERIFY2(text.contains(QString::fromStdString(demo.dproj.filename().string())), qPrintable(text));
  QVERIFY2(text.endsWith(QString::fromStdString(".\n" + demo.dproj.string())), qPrintable(text));
  QCOMPARE(readFile(demo.dproj), dprojText("Demo"));
  // The window goes on: the error box was all, and the busy cursor is gone.
  QVERIFY(window->isVisible());
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestErrors::updateBeforeAnyReload() {
  const Project demo = makeProject(root() / "Demo", "Demo", kFiles);
  Window window(*desktop_);
  QTest::keyClicks(window->Edit1, QString::fromStdString(demo.text()));
  window->Button6->click();
  QCOMPARE(desktop_->errors.size(), std::size_t{1});
  QCOMPARE(desktop_->errors.front().text, QString::fromLatin1(kReloadBeforeUpdate) + QLatin1Char('.'));
  QCOMPARE(readFile(demo.dproj), dprojText("Demo"));
  QVERIFY(!fs::exists(demo.folder / "backup.dproj"));
  QVERIFY(!fs::exists(demo.selectionFile()));
}

void TestErrors::updateAfterTypingAnotherProject() {
  const Project alpha = makeProject(root() / "Alpha", "Alpha", kFiles);
  const Project beta = makeProject(root() / "Beta", "Beta", kFiles);
  config_->remember(alpha.dproj);
  Window window(*desktop_);
  window.clickCheckBox("a.txt");
  const std::string alphaSelection = readFile(alpha.selectionFile());

  window->Edit1->setText(QString::fromStdString(beta.text()));
  window->Button6->click();
  QCOMPARE(desktop_->errors.size(), std::size_t{1});
  QCOMPARE(desktop_->errors.front().text, QString::fromLatin1(kReloadBeforeUpdate) + QLatin1Char('.'));
  for (const Project* project : {&alpha, &beta}) {
    QCOMPARE(readFile(project->dproj), dprojText(project->dproj.stem().string()));
    QVERIFY(!fs::exists(project->folder / "backup.dproj"));
  }
  QCOMPARE(readFile(alpha.selectionFile()), alphaSelection);
  QVERIFY(!fs::exists(beta.selectionFile()));
}

void TestErrors::closeErrorKeepsTheWindowOpen() {
  const Project demo = makeProject(root() / "Demo", "Demo", kFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  window.clickCheckBox("a.txt");
  window->Edit1->setText(QStringLiteral("typed but never loaded"));
  makeReadOnly(demo.selectionFile());

  QVERIFY(!window.close());
  QVERIFY(window->isVisible());
  QCOMPARE(desktop_->errors.size(), std::size_t{1});
  QVERIFY2(desktop_->errors.front().text.startsWith(QStringLiteral("Cannot create file \"")),
           qPrintable(desktop_->errors.front().text));
  // The registry is not written when the ticks could not be saved.
  QVERIFY(readFile(config_->registryFile()).find("typed but never loaded") == std::string::npos);

  fs::permissions(demo.selectionFile(), fs::perms::owner_write, fs::perm_options::add);
  QVERIFY(window.close());
  QCOMPARE(desktop_->errors.size(), std::size_t{1});
  QVERIFY(readFile(demo.selectionFile()).find("<file>a.txt</file>") != std::string::npos);
  QVERIFY(readFile(config_->registryFile()).find("dproj=typed but never loaded") != std::string::npos);
}

void TestErrors::malformedSelectionFileIsLeftAlone() {
  // A selection file that fails to load is reported and never written over.
  const Project demo = makeProject(root() / "Demo", "Demo", kFiles);
  const std::string broken = "<?xml version=\"1.0\"?>\n<ZELK data=\"data\"><files><file>a.txt</file>\n";
  writeFile(demo.selectionFile(), broken);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  QCOMPARE(desktop_->errors.size(), std::size_t{1});
  QVERIFY2(desktop_->errors.front().text.contains(QStringLiteral("Demo.ZELK")),
           qPrintable(desktop_->errors.front().text));
  QCOMPARE(window->treeModel()->rowCount(), 0);

  window->Button3->click();  // the reload meets the same file
  QCOMPARE(desktop_->errors.size(), std::size_t{2});
  window->Button6->click();  // no reload got through
  QCOMPARE(desktop_->errors.size(), std::size_t{3});
  QCOMPARE(desktop_->errors.back().text, QString::fromLatin1(kReloadBeforeUpdate) + QLatin1Char('.'));
  QVERIFY(window.close());
  QCOMPARE(readFile(demo.selectionFile()), broken);
  QCOMPARE(readFile(demo.dproj), dprojText("Demo"));
}

}  // namespace quorvane::testing

// The Qt window's wiring to the workflow on real folders: the tree view and
// its model, the mouse and the keys on it, the dialogs, drops, the status
// line, the check boxes and closing. What the workflow decides is tested in
// tests/workflow.
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QIcon>
#include <QLabel>
#include <QMimeData>
#include <QScrollBar>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QAbstractItemModelTester>
#include <QTest>
#include <algorithm>
#include <optional>

#include "test_suites.h"
#include "ui_test_support.h"

namespace quorvane::testing {
namespace {

using Paths = std::vector<std::string>;

const Paths kDemoFiles = {"a.txt",           "config/settings.json", "images/logo.svg",
                          "images/icons/add.svg", "images/icons/remove.svg", "empty/", "zz.txt"};

Paths sorted(Paths paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

QString boxText(const std::string& text) { return QString::fromStdString(text); }

// A double click as the system delivers it: press, release, double click, release.
void doubleClick(QWidget* widget, QPoint pos) {
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, pos);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
  QMouseEvent second(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
  QApplication::sendEvent(widget, &second);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

}  // namespace

void TestWorkflow::init() { setUpFolders(); }
void TestWorkflow::cleanup() { tearDownFolders(); }

void TestWorkflow::openProjectShowsItsDataFolder() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  Window window(*desktop_);
  // The rebuild runs under the busy cursor.
  std::optional<Qt::CursorShape> cursorDuringRebuild;
  QObject::connect(window->treeModel(), &QAbstractItemModel::modelAboutToBeReset, window.get(), [&] {
    const QCursor* cursor = QApplication::overrideCursor();
    cursorDuringRebuild = cursor ? cursor->shape() : Qt::ArrowCursor;
  });
  desktop_->choose(demo.dproj);
  window->Button1->click();
  QVERIFY(desktop_->errors.empty());
  QCOMPARE(cursorDuringRebuild, std::optional<Qt::CursorShape>(Qt::WaitCursor));
  QCOMPARE(window->Edit1->text(), boxText(demo.text()));

  // Every file and folder, folders without boxes, files unticked, all open.
  QCOMPARE(sorted(window.shownPaths()),
           sorted({"a.txt", "config", "config\\settings.json", "images", "images\\logo.svg", "images\\icons",
                   "images\\icons\\add.svg", "images\\icons\\remove.svg", "empty", "zz.txt"}));
  QVERIFY(window.tickedPaths().empty());
  for (const char* folder : {"config", "images", "images\\icons"}) {
    const QModelIndex index = window.row(folder);
    QVERIFY2(!index.data(Qt::CheckStateRole).isValid(), folder);
    QVERIFY2(window->VirtualStringTree1->isExpanded(index), folder);
  }
  QVERIFY(!window.row("empty").data(Qt::CheckStateRole).isValid());
  QVERIFY(!window->treeModel()->hasChildren(window.row("empty")));
  QCOMPARE(window.row("images\\icons\\add.svg").data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
  // The row text is the display name alone.
  QCOMPARE(window.row("images\\icons\\add.svg").data(Qt::DisplayRole).toString(), QStringLiteral("add.svg"));
  QString text = QStringLiteral("unchanged");
  window->VirtualStringTree1GetText(SelectionTree::None, text);
  QCOMPARE(text, QStringLiteral("unchanged"));

  QVERIFY(fs::exists(demo.selectionFile()));
  QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestWorkflow::dialogsRememberTheirLastChoice() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  Window window(*desktop_);
  desktop_->choose(demo.dproj, QStringLiteral("All Files (*)"));
  window->Button1->click();
  desktop_->cancel();
  window->Button1->click();
  window->Button2->click();  // the folder chooser, cancelled
  QVERIFY(desktop_->errors.empty());
  QCOMPARE(desktop_->dialogs.size(), std::size_t{2});

  const TOpenDialog& firstProject = desktop_->dialogs[0];
  QCOMPARE(firstProject.filters, QStringList({"DProjFile (*.dproj)", "All Files (*)"}));
  QCOMPARE(firstProject.selectedFilter, QStringLiteral("DProjFile (*.dproj)"));
  QCOMPARE(firstProject.defaultSuffix, QStringLiteral("dproj"));
  QCOMPARE(firstProject.fileName, QString());
  const TOpenDialog& secondProject = desktop_->dialogs[1];
  QCOMPARE(secondProject.fileName, boxText(demo.text()));
  QCOMPARE(secondProject.selectedFilter, QStringLiteral("All Files (*)"));
  // Both start in the project's folder.
  QCOMPARE(secondProject.initialFolder, boxText((demo.folder / "").string()));
  QCOMPARE(desktop_->folderDialogs.size(), std::size_t{1});
  QCOMPARE(desktop_->folderDialogs[0].initialFolder, boxText((demo.folder / "").string()));
  QVERIFY(!desktop_->folderDialogs[0].title.isEmpty());
}

void TestWorkflow::mouseTicksWithoutMovingTheFocus() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  CheckTreeView* view = window->VirtualStringTree1;

  window.clickRowText("images");
  const QModelIndex images = window.row("images");
  QCOMPARE(view->currentIndex(), images);
  QCOMPARE(window->tree().focused(), window->treeModel()->entryOf(images));

  window.clickCheckBox("a.txt");
  QVERIFY(window.isTicked("a.txt"));
  QCOMPARE(view->currentIndex(), images);
  QCOMPARE(window->tree().focused(), window->treeModel()->entryOf(images));
  QVERIFY(!view->selectionModel()->isSelected(window.row("a.txt")));

  window.clickCheckBox("a.txt");
  QVERIFY(!window.isTicked("a.txt"));

  // Pressed on the box, released over another row: no change.
  const QPoint box = view->checkIndicatorRect(window.row("zz.txt")).center();
  const QPoint elsewhere = view->visualRect(window.row("a.txt")).center();
  QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, box);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, elsewhere);
  QVERIFY(!window.isTicked("zz.txt"));
  QCOMPARE(view->currentIndex(), images);

  // Released on the same row beside the box: the file toggles.
  const QRect row = view->visualRect(window.row("zz.txt"));
  QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, box);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(row.right() - 4, row.center().y()));
  QVERIFY(window.isTicked("zz.txt"));

  // A click on a row's text focuses it without ticking; folders have no box.
  window.clickRowText("images\\logo.svg");
  QVERIFY(!window.isTicked("images\\logo.svg"));
  QCOMPARE(view->currentIndex(), window.row("images\\logo.svg"));
  QVERIFY(view->checkIndicatorRect(window.row("config")).isEmpty());
  QCOMPARE(sorted(window.tickedPaths()), Paths{"zz.txt"});
}

void TestWorkflow::spaceBarTicksTheFocusedFile() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  CheckTreeView* view = window->VirtualStringTree1;

  window.setFocusedRow("images\\logo.svg");
  QTest::keyClick(view, Qt::Key_Space);
  QVERIFY(window.isTicked("images\\logo.svg"));
  QTest::keyClick(view, Qt::Key_Space);
  QVERIFY(!window.isTicked("images\\logo.svg"));
  QTest::keyClick(view, Qt::Key_Space);

  // On a folder the space bar ticks nothing.
  window.setFocusedRow("images\\icons");
  QTest::keyClick(view, Qt::Key_Space);
  QCOMPARE(window.tickedPaths(), Paths{"images\\logo.svg"});

  // Released after the focus moved on: no change.
  window.setFocusedRow("a.txt");
  QTest::keyPress(view, Qt::Key_Space);
  window.setFocusedRow("zz.txt");
  QTest::keyRelease(view, Qt::Key_Space);
  QCOMPARE(window.tickedPaths(), Paths{"images\\logo.svg"});
}

void TestWorkflow::bulkButtonsChangeTheFocusedSubTree() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  CheckTreeView* view = window->VirtualStringTree1;

  // Right after the start the tree has the focus and its first row, the data
  // folder, is current: the buttons reach every file.
  QApplication::setActiveWindow(window.get());
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QCOMPARE(view->currentIndex(), window.row(""));
  window->Button4->click();
  QCOMPARE(window.tickedPaths().size(), std::size_t{6});
  window->Button5->click();
  QVERIFY(window.tickedPaths().empty());

  // A focused folder: every file below it, collapsed sub-folders included.
  view->collapse(window.row("images\\icons"));
  window.clickRowText("images");
  window->Button4->click();
  QCOMPARE(sorted(window.tickedPaths()),
           sorted({"images\\logo.svg", "images\\icons\\add.svg", "images\\icons\\remove.svg"}));
  // Clicking a box keeps the focus, so the bulk buttons still start there.
  window.clickCheckBox("a.txt");
  window->Button5->click();
  QCOMPARE(window.tickedPaths(), Paths{"a.txt"});

  // A focused file: that file alone, whatever rows are selected.
  view->selectAll();
  window.setFocusedRow("images\\icons\\add.svg");
  window->Button4->click();
  QCOMPARE(sorted(window.tickedPaths()), sorted({"a.txt", "images\\icons\\add.svg"}));
  QVERIFY(desktop_->errors.empty());
}

// A click on the box is recorded in the project's selection file; the update
// then keeps the project file's own layout, and the box comes back ticked
// with the project.
void TestWorkflow::keepIdeLayoutIsRememberedPerProject() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  // A selection file of the readable layout (a new project starts in the IDE's).
  writeFile(demo.selectionFile(), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK data=\"data\" "
                                  "iOS=\"StartUp\\Documents\\\" Android=\"assets\\internal\\\"><files/></ZELK>\n");
  config_->remember(demo.dproj);
  {
    Window window(*desktop_);
    QVERIFY(!window->CheckBoxIdeLayout->isChecked());
    QTest::mouseClick(window->CheckBoxIdeLayout, Qt::LeftButton, Qt::NoModifier,
                      QPoint(4, window->CheckBoxIdeLayout->height() / 2));
    QVERIFY(window->CheckBoxIdeLayout->isChecked());
    window.clickCheckBox("a.txt");
    window->Button6->click();
    QVERIFY(desktop_->errors.empty());
    const std::string project = readFile(demo.dproj);
    // The lines the update did not touch keep their four-space indents and CR LF.
    QVERIFY2(project.find("\r\n    <PropertyGroup>\r\n        <MainSource>Demo.dpr</MainSource>\r\n") !=
                 std::string::npos,
             project.c_str());
    QVERIFY2(project.find("\r\n                <DeployFile LocalName=\"data\\a.txt\" Class=\"File\">\r\n") !=
                 std::string::npos,
             project.c_str());
    QVERIFY(readFile(demo.selectionFile()).find(" layout=\"ide\"") != std::string::npos);
    QVERIFY(window.close());
  }
  Window window(*desktop_);
  QVERIFY(window->CheckBoxIdeLayout->isChecked());
}

void TestWorkflow::openDataFolderRebuildsTheTree() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  makeProject(root() / "Demo", "Demo", {"other/one.txt", "other/deep/two.txt"}, "assets");
  config_->remember(demo.dproj);
  Window window(*desktop_);
  desktop_->chooseFolder(root() / "Demo" / "assets");
  window->Button2->click();
  QVERIFY(desktop_->errors.empty());
  // Relative to the project's folder, with backslashes.
  QCOMPARE(window->Edit2->text(), QStringLiteral("assets\\"));
  QCOMPARE(window.shownPaths(), Paths({"other", "other\\deep", "other\\deep\\two.txt", "other\\one.txt"}));
  QVERIFY(window->VirtualStringTree1->isExpanded(window.row("other\\deep")));
}

void TestWorkflow::largeTreeIsShownFullyOpened() {
  // 100 folders of 100 files: every folder open, every file there to tick.
  Paths files;
  for (int folder = 0; folder < 100; ++folder)
    for (int file = 0; file < 100; ++file)
      files.push_back("f" + std::to_string(folder) + "/file" + std::to_string(file) + ".txt");
  const Project big = makeProject(root() / "Big", "Big", files);
  config_->remember(big.dproj);
  Window window(*desktop_);
  QCOMPARE(window->tree().size(), std::size_t{1 + 100 * 101});
  const QModelIndex top = window.row("");
  QCOMPARE(window->treeModel()->rowCount(), 1);
  QCOMPARE(window->treeModel()->rowCount(top), 100);
  QVERIFY(window->VirtualStringTree1->isExpanded(top));
  for (int row = 0; row < 100; ++row)
    QVERIFY(window->VirtualStringTree1->isExpanded(window->treeModel()->index(row, 0, top)));
  window.setFocusedRow(window.shownPaths().front());
  window->Button4->click();
  QCOMPARE(window.tickedPaths().size(), std::size_t{100});
}

void TestWorkflow::doubleClickOpensAndClosesAFolder() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  CheckTreeView* view = window->VirtualStringTree1;
  const QModelIndex images = window.row("images");
  const QRect row = view->visualRect(images);
  const QPoint onText(row.left() + 10, row.center().y());
  doubleClick(view->viewport(), onText);
  QVERIFY(!view->isExpanded(images));
  QVERIFY(!window->tree().isExpanded(window->treeModel()->entryOf(images)));
  doubleClick(view->viewport(), onText);
  QVERIFY(view->isExpanded(images));
  QVERIFY(window->tree().isExpanded(window->treeModel()->entryOf(images)));
  QCOMPARE(view->currentIndex(), images);

  // On a check box each of the two clicks toggles, and the focus stays.
  doubleClick(view->viewport(), view->checkIndicatorRect(window.row("a.txt")).center());
  QVERIFY(window.tickedPaths().empty());
  QCOMPARE(view->currentIndex(), images);
}

void TestWorkflow::showingAgainDoesNotReload() {
  const Project demo = makeProject(root() / "Demo", "Demo", {"a.txt"});
  config_->remember(demo.dproj);
  Window window(*desktop_);
  QCOMPARE(window.shownPaths(), Paths{"a.txt"});
  writeFile(demo.data / "b.txt", "new");
  window->hide();
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  QCOMPARE(window.shownPaths(), Paths{"a.txt"});
  window->Button3->click();
  QCOMPARE(sorted(window.shownPaths()), sorted({"a.txt", "b.txt"}));
}

void TestWorkflow::statusLineShowsWhatWasDone() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  QLabel* status = window->StatusBar1;
  QVERIFY2(status->text().startsWith(QStringLiteral("Demo.dproj: 6 files in data/, 0 ticked; ")),
           qPrintable(status->text()));
  window.clickCheckBox("a.txt");
  window->Button6->click();
  QVERIFY(desktop_->errors.empty());
  QVERIFY2(status->text().startsWith(QStringLiteral("Demo.dproj: 1 added, 0 removed, 0 updated, 0 kept; backup "
                                                    "backup.dproj/Demo.dproj-")),
           qPrintable(status->text()));
  QVERIFY(status->isVisible());
  QCOMPARE(status->focusPolicy(), Qt::NoFocus);
}

void TestWorkflow::foldersShowTheFolderIcon() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  for (const char* folder : {"empty", "images", "images\\icons"}) {
    const QVariant icon = window.row(folder).data(Qt::DecorationRole);
    QVERIFY2(icon.canConvert<QIcon>() && !icon.value<QIcon>().isNull(), folder);
  }
  QVERIFY(!window.row("a.txt").data(Qt::DecorationRole).isValid());
  // The box of a file is still where a click ticks it.
  window.clickCheckBox("images\\logo.svg");
  QVERIFY(window.isTicked("images\\logo.svg"));
}

// Qt's own checks of an item model, run on every change the model reports
// while the window rebuilds, ticks, opens and closes folders and forgets its
// tree.
void TestWorkflow::treeModelPassesQtsModelTester() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  const Project other = makeProject(root() / "Other", "Other", {"x/y/z.txt", "x/w.txt", "v.txt", "u/"});
  const Project gone = makeProject(root() / "Gone", "Gone", {"a.txt"});
  fs::remove_all(gone.data);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  QAbstractItemModelTester tester(window->treeModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);

  window.clickCheckBox("a.txt");
  window->treeModel()->setData(window.row("images\\logo.svg"), Qt::Checked, Qt::CheckStateRole);
  window->VirtualStringTree1->collapse(window.row("images"));
  window->VirtualStringTree1->expand(window.row("images"));
  window.clickRowText("images");
  window->Button4->click();
  window->Button5->click();
  window->Button3->click();  // a rebuild of the same tree
  desktop_->choose(other.dproj);
  window->Button1->click();  // another tree
  QCOMPARE(window.shownPaths(), Paths({"u", "v.txt", "x", "x\\w.txt", "x\\y", "x\\y\\z.txt"}));
  window->Edit2->setText(QStringLiteral("nothere"));
  window->Button3->click();  // fails before the tree is touched
  desktop_->choose(gone.dproj);
  window->Button1->click();  // the tree is forgotten
  QCOMPARE(window->treeModel()->rowCount(), 0);
  QCOMPARE(desktop_->errors.size(), std::size_t{2});
}

void TestWorkflow::droppedProjectFileIsOpened() {
  const Project alpha = makeProject(root() / "Alpha", "Alpha", {"a1.txt"});
  const Project beta = makeProject(root() / "Beta", "Beta", {"b1.txt", "b2.txt"});
  writeFile(beta.folder / "notes.txt", "not a project");
  config_->remember(alpha.dproj);
  Window window(*desktop_);
  window.clickCheckBox("a1.txt");

  auto drag = [&](const fs::path& file) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    return true;
  };
  // Over the tree too: the tree takes no drop of its own.
  QVERIFY(!window->VirtualStringTree1->viewport()->acceptDrops());
  QVERIFY(window->acceptDrops());
  QVERIFY(!drag(beta.folder / "notes.txt"));
  QCOMPARE(window->Edit1->text(), boxText(alpha.text()));
  QVERIFY(drag(beta.dproj));
  QVERIFY(desktop_->errors.empty());
  QCOMPARE(window->Edit1->text(), boxText(beta.text()));
  QCOMPARE(window.shownPaths(), Paths({"b1.txt", "b2.txt"}));
  // As with Open, the ticks went to the project held before.
  QVERIFY(readFile(alpha.selectionFile()).find("<file>a1.txt</file>") != std::string::npos);
}

// The program's arguments reach the workflow: the project named there is
// opened instead of the remembered one.
void TestWorkflow::projectOnTheCommandLineIsOpened() {
  const Project alpha = makeProject(root() / "Alpha", "Alpha", {"a1.txt"});
  const Project beta = makeProject(root() / "Beta", "Beta", {"b1.txt", "b2.txt"});
  config_->remember(alpha.dproj);
  Window window(*desktop_, {QStringLiteral("quorvane"), boxText(beta.text())});
  QVERIFY(desktop_->errors.empty());
  QCOMPARE(window->Edit1->text(), boxText(beta.text()));
  QCOMPARE(window.shownPaths(), Paths({"b1.txt", "b2.txt"}));
}

void TestWorkflow::openShowsTheTreeFromItsTop() {
  Paths files;
  for (int file = 0; file < 300; ++file) files.push_back("file" + std::to_string(1000 + file) + ".txt");
  const Project big = makeProject(root() / "Big", "Big", files);
  config_->remember(big.dproj);
  Window window(*desktop_);
  CheckTreeView* view = window->VirtualStringTree1;
  view->scrollToBottom();
  QVERIFY(view->verticalScrollBar()->value() > 0);
  desktop_->choose(big.dproj);
  window->Button1->click();
  QVERIFY(desktop_->errors.empty());
  QCOMPARE(view->verticalScrollBar()->value(), 0);
}

void TestWorkflow::failedCloseAsksWhetherToCloseWithoutSaving() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  window.clickCheckBox("a.txt");
  fs::permissions(demo.selectionFile(), fs::perms::owner_read, fs::perm_options::replace);
  desktop_->questionAnswers = {false, true};
  QVERIFY(!window.close());
  QVERIFY(window->isVisible());
  QCOMPARE(desktop_->questions.size(), std::size_t{1});
  QCOMPARE(desktop_->questions.front().text, QString::fromLatin1(Workflow::kCloseWithoutSaving));
  QCOMPARE(desktop_->questions.front().caption, desktop_->errors.front().caption);
  QVERIFY(window.close());
  QVERIFY(!window->isVisible());
  QVERIFY(readFile(demo.selectionFile()).find("a.txt") == std::string::npos);
}

// A selection file another program changed: Reload asks through the window's
// yes/no/cancel question; Yes writes the ticks over it.
void TestWorkflow::aSelectionFileChangedElsewhereIsAskedAbout() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  window.clickCheckBox("a.txt");
  writeFile(demo.selectionFile(), "<?xml version=\"1.0\"?>\n<ZELK data=\"data\"><files><file>zz.txt</file></files></ZELK>\n");
  desktop_->choiceAnswers = {WindowView::Answer::Yes};
  window->Button3->click();
  QVERIFY(desktop_->errors.empty());
  QCOMPARE(desktop_->choices.size(), std::size_t{1});
  QVERIFY2(desktop_->choices.front().text.contains(QStringLiteral("Yes: write the ticks shown over it.")),
           qPrintable(desktop_->choices.front().text));
  QVERIFY(readFile(demo.selectionFile()).find("<file>a.txt</file>") != std::string::npos);
}

}  // namespace quorvane::testing

namespace quorvane::testing {

// A project without selection file shows the targets its project file
// switches on; the check boxes and the macOS prefix box then go into the
// update and stay with the project.
void TestWorkflow::targetsFollowTheProjectAndGoIntoTheUpdate() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  std::string text = dprojText("Demo");
  text.insert(text.find("            <Deployment"),
              "            <Platforms>\r\n"
              "                <Platform value=\"Android64\">True</Platform>\r\n"
              "                <Platform value=\"OSX64\">True</Platform>\r\n"
              "                <Platform value=\"Win32\">True</Platform>\r\n"
              "            </Platforms>\r\n");
  writeFile(demo.dproj, text);
  Window window(*desktop_);
  auto ticked = [&window] {
    QStringList names;
    for (QCheckBox* target : window->CheckBoxes)
      if (target->isChecked()) names.append(target->text());
    return names;
  };
  // Designed: the three targets of old.
  QCOMPARE(ticked(), (QStringList{"Android", "iOSDevice", "iOSSimulator"}));
  QCOMPARE(window->Edit5->text(), QStringLiteral("Contents\\Resources\\"));

  desktop_->choose(demo.dproj);
  window->Button1->click();
  QVERIFY(desktop_->errors.empty());
  QCOMPARE(ticked(), (QStringList{"Android64", "OSX64"}));
  QVERIFY2(window->StatusBar1->text().contains(QStringLiteral("; taken from the project: targets Android64, OSX64; ")),
           qPrintable(window->StatusBar1->text()));
  // A new project starts in the IDE's layout; this one is to be written readable.
  QVERIFY(window->CheckBoxIdeLayout->isChecked());
  QTest::mouseClick(window->CheckBoxIdeLayout, Qt::LeftButton, Qt::NoModifier,
                    QPoint(4, window->CheckBoxIdeLayout->height() / 2));

  // A click ticks OSXARM64, the space bar unticks Android64.
  QCheckBox* arm = window->targetBox("OSXARM64");
  QTest::mouseClick(arm, Qt::LeftButton, Qt::NoModifier, QPoint(8, arm->height() / 2));
  QCheckBox* android64 = window->targetBox("Android64");
  android64->setFocus();
  QTest::keyClick(android64, Qt::Key_Space);
  QCOMPARE(ticked(), (QStringList{"OSX64", "OSXARM64"}));
  window->Edit5->selectAll();
  QTest::keyClicks(window->Edit5, QStringLiteral("Contents\\MacOS\\"));
  window.clickCheckBox("a.txt");
  window->Button6->click();
  QVERIFY(desktop_->errors.empty());

  const std::string project = readFile(demo.dproj);
  QVERIFY2(project.find("          <Platform Name=\"OSX64\">\r\n"
                        "            <RemoteDir>Contents\\MacOS\\</RemoteDir>\r\n"
                        "            <RemoteName>a.txt</RemoteName>\r\n"
                        "          </Platform>\r\n"
                        "          <Platform Name=\"OSXARM64\">\r\n"
                        "            <RemoteDir>Contents\\MacOS\\</RemoteDir>\r\n") != std::string::npos,
           project.c_str());
  QVERIFY(project.find("<Platform Name=\"Android") == std::string::npos);
  const std::string selection = readFile(demo.selectionFile());
  QVERIFY2(selection.find(" targets=\"OSX64,OSXARM64\" macOS=\"Contents\\MacOS\\\"><files>") != std::string::npos,
           selection.c_str());

  // The next start shows them again.
  QVERIFY(window.close());
  Window again(*desktop_);
  QCOMPARE(again->targetBox("OSX64")->isChecked(), true);
  QCOMPARE(again->targetBox("OSXARM64")->isChecked(), true);
  QCOMPARE(again->targetBox("Android")->isChecked(), false);
  QCOMPARE(again->Edit5->text(), QStringLiteral("Contents\\MacOS\\"));
  QVERIFY2(!again->StatusBar1->text().contains(QStringLiteral("targets")), qPrintable(again->StatusBar1->text()));
}

}  // namespace quorvane::testing

/*
 * Declares the suites as QObject classes whose private slots QTest finds through the meta-object
 * and runs as tests. The slots init and cleanup are special: QTest calls them around each test
 * function, and every suite forwards them to the shared base, which makes and drops the folders
 * and the fake desktop. A test therefore starts with no state from the one before it, and a new
 * suite needs the same two slots.
 */
#pragma once
// The window's test suites; main.cpp runs them one after the other.
#include <QObject>
#include <memory>

#include "ui_test_support.h"

namespace quorvane::testing {

// Each test gets a temporary folder and a configuration folder of its own.
class WindowTestBase : public QObject {
  Q_OBJECT

 protected:
  void setUpFolders();
  void tearDownFolders();
  // Valid only between setUpFolders and tearDownFolders; outside them temp_ is null.
  const fs::path& root() const { return temp_->path(); }

  std::unique_ptr<TempFolder> temp_;
  std::unique_ptr<ScopedConfig> config_;
  // Tests pass this object by reference to their windows, which are locals of the test function
  // and so are destroyed before cleanup resets it.
  std::unique_ptr<FakeDesktop> desktop_;
};

class TestLayout : public WindowTestBase {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void controlsAsDesigned();
  void controlsWhereTheLayoutPutsThem();
  void tabOrderAndInitialFocus();
  void linkLabelOpensTheTrimmedAddress();
  void lastResortShowsWhatEscapesAHandler();
};

class TestWorkflow : public WindowTestBase {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void openProjectShowsItsDataFolder();
  void dialogsRememberTheirLastChoice();
  void mouseTicksWithoutMovingTheFocus();
  void spaceBarTicksTheFocusedFile();
  void bulkButtonsChangeTheFocusedSubTree();
  void keepIdeLayoutIsRememberedPerProject();
  void openDataFolderRebuildsTheTree();
  void largeTreeIsShownFullyOpened();
  void doubleClickOpensAndClosesAFolder();
  void showingAgainDoesNotReload();
  void statusLineShowsWhatWasDone();
  void foldersShowTheFolderIcon();
  void treeModelPassesQtsModelTester();
  void droppedProjectFileIsOpened();
  void projectOnTheCommandLineIsOpened();
  void openShowsTheTreeFromItsTop();
  void failedCloseAsksWhetherToCloseWithoutSaving();
  void aSelectionFileChangedElsewhereIsAskedAbout();
  void targetsFollowTheProjectAndGoIntoTheUpdate();
};

class TestAccess : public WindowTestBase {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void boxesTreeAndLinkHaveNames();
  void treeRowsTellTheirTicksAndToggleWorksThem();
  void enterAndTabReachWhatTheyShould();
  void rowsAreAlikeWhicheverComesFirst();
  void windowOpensWhereItWasClosed();
};

class TestErrors : public WindowTestBase {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void missingDataFolder();
};

}  // namespace quorvane::testing

// The window's workflow without a window: start and close, Open, Reload,
// Update, the bulk buttons and the rules for where the ticks may go, driven
// through a fake window on real folders.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>

#include "platform/files.h"
#include "state/registry_memory.h"
#include "tree/reload.h"
#include "update/backup.h"
#include "update/update_dproj.h"
#include "workflow/error_box.h"
#include "workflow/status_line.h"
#include "xml/xml_document.h"
#include "workflow_test_support.h"

namespace quorvane::workflow_test {
namespace {

const Paths kDemoFiles = {"a.txt", "config/settings.json", "images/logo.svg", "images/icons/add.svg",
                          "images/icons/remove.svg", "empty/", "zz.txt"};

Paths sorted(Paths paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const std::string kReloadFirst = std::string(kReloadBeforeUpdate) + ".";

// --- Start and close -----------------------------------------------------------

TEST_F(WorkflowTest, FirstStartWithNothingRemembered) {
  makeProject(root() / "Demo", "Demo", kDemoFiles);
  start();
  EXPECT_EQ(view->boxes[Box::Project], "");
  EXPECT_EQ(view->boxes[Box::Data], "data");
  EXPECT_EQ(view->boxes[Box::IosPrefix], "StartUp\\Documents\\");
  EXPECT_EQ(view->boxes[Box::AndroidPrefix], "assets\\internal\\");
  EXPECT_TRUE(tree().empty());
  EXPECT_TRUE(view->errors.empty());
  EXPECT_TRUE(workflow->FormClose());
  EXPECT_FALSE(anySelectionFileUnder(root()));
  // The close remembers the (empty) project box all the same.
  EXPECT_TRUE(contains(config_.remembered(), "[file]")) << config_.remembered();
  EXPECT_TRUE(contains(config_.remembered(), "dproj=")) << config_.remembered();
}

TEST_F(WorkflowTest, StartTakesUpTheRememberedProjectWithItsSettingsAndTicks) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles, "assets");
  writeSelectionFile(demo, "assets", "Own\\iOS\\", "Own\\Android\\", {"zz.txt", "images\\icons\\add.svg"});
  config_.remember(demo.dproj);
  start();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->boxes[Box::Project], demo.text());
  EXPECT_EQ(view->boxes[Box::Data], "assets");
  EXPECT_EQ(view->boxes[Box::IosPrefix], "Own\\iOS\\");
  EXPECT_EQ(view->boxes[Box::AndroidPrefix], "Own\\Android\\");
  EXPECT_EQ(sorted(tickedPaths()), sorted({"images\\icons\\add.svg", "zz.txt"}));
  EXPECT_EQ(workflow->state().DataRoot, "assets\\");
  EXPECT_EQ(view->treeShown, 1);
  EXPECT_EQ(view->busyDepth, 0);
  EXPECT_TRUE(view->busyAtEveryReset);

  // Showing the window again does not reload.
  writeFile(demo.data / "new.txt", "new");
  workflow->FormShow();
  EXPECT_EQ(entry("new.txt"), SelectionTree::None);
}

TEST_F(WorkflowTest, CloseAndStartAgainKeepsTicksAndSettings) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  start();
  view->choose(demo.dproj);
  workflow->Button1Click();
  view->boxes[Box::IosPrefix] = "Custom\\iOS\\";
  workflow->Button3Click();  // records the boxes in the selection file
  tick("config\\settings.json");
  tick("zz.txt");
  EXPECT_TRUE(workflow->FormClose());
  EXPECT_TRUE(view->errors.empty());
  EXPECT_TRUE(contains(config_.remembered(), "dproj=" + demo.text()));

  restart();
  start();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->boxes[Box::Project], demo.text());
  EXPECT_EQ(view->boxes[Box::IosPrefix], "Custom\\iOS\\");
  EXPECT_EQ(sorted(tickedPaths()), sorted({"config\\settings.json", "zz.txt"}));
}

TEST_F(WorkflowTest, CloseWithAnErrorKeepsTheWindowOpenUntilAClosePasses) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  tick("a.txt");
  view->boxes[Box::Project] = "typed but never loaded";
  makeReadOnly(demo.selectionFile());

  EXPECT_FALSE(workflow->FormClose());
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_EQ(view->errors[0].caption, "quorvane");
  EXPECT_TRUE(view->errors[0].text.starts_with("Cannot create file \"")) << view->errors[0].text;
  // The project box is not remembered when the ticks could not be saved.
  EXPECT_FALSE(contains(config_.remembered(), "typed but never loaded"));

  fs::permissions(demo.selectionFile(), fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(workflow->FormClose());
  EXPECT_EQ(view->errors.size(), 1u);
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), "<file>a.txt</file>"));
  EXPECT_TRUE(contains(config_.remembered(), "dproj=typed but never loaded"));
}

// The window opens where it was closed: the place is kept in the registry
// memory with the project, also when the close cannot save the ticks; a
// place that cannot be read is passed over.
TEST_F(WorkflowTest, TheWindowsPlaceIsRememberedAtCloseAndTakenUpAtTheNextStart) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  auto rememberedPlace = [] { return RegistryMemory().ReadString("window", "placement", "<none>"); };
  start();
  EXPECT_TRUE(view->placed.empty());
  view->placement = WindowPlacement{{120, 60, 1000, 720}, true};
  EXPECT_TRUE(workflow->FormClose());
  EXPECT_EQ(rememberedPlace(), "120,60,1000,720,maximized");

  restart();
  start();
  ASSERT_EQ(view->placed.size(), 1u);
  EXPECT_EQ(view->placed[0], (WindowPlacement{{120, 60, 1000, 720}, true}));
  EXPECT_EQ(view->boxes[Box::Project], demo.text());

  // A close that fails still remembers the place.
  makeReadOnly(demo.selectionFile());
  tick("a.txt");
  view->placement = WindowPlacement{{10, 20, 800, 600}, false};
  EXPECT_FALSE(workflow->FormClose());
  EXPECT_EQ(rememberedPlace(), "10,20,800,600");
  fs::permissions(demo.selectionFile(), fs::perms::owner_write, fs::perm_options::add);

  // A window that cannot tell its place leaves the remembered one; a place
  // that is not one of the window's texts is passed over.
  view->placement.reset();
  EXPECT_TRUE(workflow->FormClose());
  EXPECT_EQ(rememberedPlace(), "10,20,800,600");
  RegistryMemory().WriteString("window", "placement", "10,20,wide,600");
  restart();
  start();
  EXPECT_TRUE(view->placed.empty());
  EXPECT_TRUE(view->errors.empty());
}

// --- Open ----------------------------------------------------------------------

TEST_F(WorkflowTest, OpenShowsTheProjectsDataFolder) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  start();
  view->choose(demo.dproj);
  workflow->Button1Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->boxes[Box::Project], demo.text());
  // Every folder in the order NTFS lists it, files and folders mixed.
  EXPECT_EQ(shownPaths(), (Paths{"a.txt", "config", "config\\settings.json", "empty", "images", "images\\icons",
                                 "images\\icons\\add.svg", "images\\icons\\remove.svg", "images\\logo.svg",
                                 "zz.txt"}));
  EXPECT_TRUE(tickedPaths().empty());
  EXPECT_TRUE(view->shownFromTop);
  EXPECT_TRUE(view->busyAtEveryReset);
  EXPECT_EQ(view->busyDepth, 0);
  EXPECT_EQ(view->treeShown, 1);
  EXPECT_TRUE(fs::exists(demo.selectionFile()));
}

TEST_F(WorkflowTest, DialogsStartInTheProjectsFolderAndOpenKeepsItsLastChoice) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  start();
  view->choose(demo.dproj, 1);
  workflow->Button1Click();
  view->cancel();
  workflow->Button1Click();
  workflow->Button2Click();  // cancelled
  EXPECT_TRUE(view->errors.empty());
  ASSERT_EQ(view->fileDialogs.size(), 2u);

  const FileDialog& first = view->fileDialogs[0];
  ASSERT_EQ(first.filters.size(), 2u);
  EXPECT_EQ(first.filters[0].name, "DProjFile");
  EXPECT_EQ(first.filters[0].pattern, "*.dproj");
  EXPECT_EQ(first.filters[1].name, "All Files");
  EXPECT_EQ(first.filters[1].pattern, "*.*");
  EXPECT_EQ(first.filterIndex, 0u);
  EXPECT_EQ(first.defaultSuffix, "dproj");
  EXPECT_EQ(first.fileName, "");
  EXPECT_EQ(first.initialFolder, "");  // no project yet
  const FileDialog& second = view->fileDialogs[1];
  EXPECT_EQ(second.fileName, demo.text());
  EXPECT_EQ(second.filterIndex, 1u);
  EXPECT_EQ(fs::path(second.initialFolder), demo.folder / "");

  // The data folder is chosen with the folder chooser, from the project's folder.
  ASSERT_EQ(view->folderDialogs.size(), 1u);
  EXPECT_EQ(view->folderDialogs[0].title, "Data Folder Root");
  EXPECT_EQ(fs::path(view->folderDialogs[0].initialFolder), demo.folder / "");
}

TEST_F(WorkflowTest, CancelledDialogsChangeNothing) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  tick("a.txt");
  const std::string selectionBefore = readFile(demo.selectionFile());
  const auto boxesBefore = view->boxes;
  const Paths shownBefore = shownPaths();
  const int resetsBefore = view->resets;

  view->cancel();
  workflow->Button1Click();
  view->cancel();
  workflow->Button2Click();

  EXPECT_EQ(view->boxes, boxesBefore);
  EXPECT_EQ(shownPaths(), shownBefore);
  EXPECT_EQ(view->resets, resetsBefore);
  EXPECT_EQ(tickedPaths(), Paths{"a.txt"});
  EXPECT_EQ(readFile(demo.selectionFile()), selectionBefore);
  EXPECT_TRUE(view->errors.empty());
}

TEST_F(WorkflowTest, OpenSavesTheOldTicksThenTakesUpTheNewProject) {
  const Project alpha = makeProject(root() / "Alpha", "Alpha", {"a1.txt", "a2.txt", "shared.txt"});
  const Project beta = makeProject(root() / "Beta", "Beta", {"b1.txt", "b2.txt", "shared.txt"}, "assets");
  writeSelectionFile(beta, "assets", "Beta\\iOS\\", "Beta\\Android\\", {"b2.txt"});
  start();
  view->choose(alpha.dproj);
  workflow->Button1Click();
  tick("a1.txt");
  tick("shared.txt");

  view->choose(beta.dproj);
  workflow->Button1Click();
  EXPECT_TRUE(view->errors.empty());
  const std::string alphaSelection = readFile(alpha.selectionFile());
  EXPECT_TRUE(contains(alphaSelection, "<file>a1.txt</file><file>shared.txt</file>")) << alphaSelection;
  EXPECT_EQ(view->boxes[Box::Project], beta.text());
  EXPECT_EQ(view->boxes[Box::Data], "assets");
  EXPECT_EQ(view->boxes[Box::IosPrefix], "Beta\\iOS\\");
  EXPECT_EQ(view->boxes[Box::AndroidPrefix], "Beta\\Android\\");
  EXPECT_EQ(sorted(shownPaths()), sorted({"b1.txt", "b2.txt", "shared.txt"}));
  EXPECT_EQ(tickedPaths(), Paths{"b2.txt"});

  EXPECT_TRUE(workflow->FormClose());
  const std::string betaSelection = readFile(beta.selectionFile());
  EXPECT_TRUE(contains(betaSelection, "<files><file>b2.txt</file></files>")) << betaSelection;
}

TEST_F(WorkflowTest, OpenOfAProjectWhoseDataFolderCannotBeEnteredForgetsTheOldTree) {
  const Project alpha = makeProject(root() / "Alpha", "Alpha", {"a1.txt", "a2.txt"});
  const Project beta = makeProject(root() / "Beta", "Beta", {"b1.txt"});
  fs::remove_all(beta.data);
  config_.remember(alpha.dproj);
  start();
  tick("a1.txt");

  view->choose(beta.dproj);
  workflow->Button1Click();
  // The window's message, and the folder it concerns on a line of its own.
  EXPECT_EQ(view->errorTexts(), Paths{"The data folder \"data\" does not exist.\n" + beta.data.string()});
  // Alpha's tree is gone: it must not be taken for Beta's.
  EXPECT_TRUE(tree().empty());
  EXPECT_TRUE(contains(readFile(alpha.selectionFile()), "<file>a1.txt</file>"));

  // Nothing of Alpha reaches Beta: no update, no selection file at close.
  workflow->Button6Click();
  EXPECT_EQ(view->errors.size(), 2u);
  EXPECT_EQ(readFile(beta.dproj), dprojText("Beta"));
  EXPECT_TRUE(workflow->FormClose());
  EXPECT_FALSE(fs::exists(beta.selectionFile()));
  EXPECT_FALSE(fs::exists(beta.backupFolder()));
}

TEST_F(WorkflowTest, OpenDataFolderPutsTheChosenFolderInTheBoxAndRebuilds) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  makeProject(root() / "Demo", "Demo", {"other/one.txt", "other/deep/two.txt"}, "assets");
  makeProject(root() / "Shared", "Shared", {"empty/"}, "media");
  config_.remember(demo.dproj);
  start();
  tick("a.txt");  // not saved before the rebuild

  view->chooseFolder(root() / "Demo" / "assets");
  workflow->Button2Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->boxes[Box::Data], "assets\\");  // relative to the project, backslashes
  EXPECT_EQ(shownPaths(), (Paths{"other", "other\\deep", "other\\deep\\two.txt", "other\\one.txt"}));
  EXPECT_TRUE(view->shownFromTop);
  EXPECT_FALSE(contains(readFile(demo.selectionFile()), "a.txt"));

  // An empty folder elsewhere can be chosen too; the tree is then empty.
  view->chooseFolder(root() / "Shared" / "media" / "empty");
  workflow->Button2Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->boxes[Box::Data], "..\\Shared\\media\\empty\\");
  EXPECT_EQ(workflow->state().DataRoot, "..\\Shared\\media\\empty\\");
  EXPECT_TRUE(shownPaths().empty());
  ASSERT_NE(dataFolderRow(), SelectionTree::None);
  EXPECT_EQ(tree().GetSelectionData(dataFolderRow())->DisplayName, "empty");
}

// --- Reload ----------------------------------------------------------------------

TEST_F(WorkflowTest, ReloadSavesTheTicksAndListsTheFolderAgain) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  tick("a.txt");
  tick("images\\icons\\remove.svg");
  focus("images");
  writeFile(demo.data / "b.txt", "new");
  workflow->Button3Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_NE(entry("b.txt"), SelectionTree::None);
  EXPECT_EQ(sorted(tickedPaths()), sorted({"a.txt", "images\\icons\\remove.svg"}));
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), "<file>a.txt</file><file>images\\icons\\remove.svg</file>"));
  EXPECT_EQ(tree().focused(), SelectionTree::None);
  EXPECT_EQ(view->treeShown, 2);
  EXPECT_TRUE(view->busyAtEveryReset);
}

// Enter in the project box reloads as Reload does; in the other boxes it does
// nothing.
TEST_F(WorkflowTest, EnterInTheProjectBoxReloads) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  tick("zz.txt");
  writeFile(demo.data / "b.txt", "new");
  for (const Box box : {Box::Data, Box::IosPrefix, Box::AndroidPrefix, Box::MacOSPrefix, Box::WindowsPrefix,
                        Box::LinuxPrefix})
    workflow->BoxEnterPressed(box);
  EXPECT_EQ(view->treeShown, 1);
  EXPECT_EQ(entry("b.txt"), SelectionTree::None);

  workflow->BoxEnterPressed(Box::Project);
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->treeShown, 2);
  EXPECT_NE(entry("b.txt"), SelectionTree::None);
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), "<file>zz.txt</file>"));

  // A project box naming nothing is reported as Reload reports it.
  view->boxes[Box::Project] = (root() / "Nothing.dproj").string();
  workflow->BoxEnterPressed(Box::Project);
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_TRUE(view->errors[0].text.starts_with("Cannot open file")) << view->errors[0].text;
}

// Files whose names a project file cannot hold are left out of the tree, and
// one message after the reload lists them.
TEST_F(WorkflowTest, ReloadNamesTheFilesItLeftOut) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows names cannot hold a backslash, a colon or bytes that are not UTF-16";
#else
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  writeFile(demo.data / "back\\slash.txt", "x");
  writeFile(demo.data / "images" / "caf\xE9.png", "x");
  config_.remember(demo.dproj);
  start();
  EXPECT_EQ(entry("back\\slash.txt"), SelectionTree::None);
  ASSERT_EQ(view->errors.size(), 1u);
  const std::string& text = view->errors[0].text;
  EXPECT_TRUE(contains(text, "left out")) << text;
  EXPECT_TRUE(contains(text, "back\\slash.txt (the name holds a backslash)")) << text;
  EXPECT_TRUE(contains(text, "images/caf\\xE9.png (the name is not valid UTF-8)")) << text;
  EXPECT_FALSE(contains(text, "\xE9")) << "raw bytes reach the message";

  view->errors.clear();
  fs::remove(demo.data / "back\\slash.txt");
  fs::remove(demo.data / "images" / "caf\xE9.png");
  workflow->Button3Click();
  EXPECT_TRUE(view->errors.empty()) << "a reload that leaves nothing out says nothing";
#endif
}

TEST_F(WorkflowTest, FailedReloadKeepsTheTreeAndItsSelectionFile) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  tick("a.txt");
  const Paths shown = shownPaths();

  view->boxes[Box::Data] = "nothere";
  workflow->Button3Click();
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_EQ(view->errors[0].text,
            "The data folder \"nothere\" does not exist.\n" + (demo.folder / "nothere").string());
  EXPECT_EQ(view->errors[0].caption, "quorvane");
  EXPECT_EQ(view->busyDepth, 0);
  EXPECT_EQ(shownPaths(), shown);
  EXPECT_EQ(workflow->state().DataRoot, "nothere");
  // The tree still belongs to the project's selection file: closing saves it.
  EXPECT_TRUE(workflow->FormClose());
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), "<file>a.txt</file>"));
}

TEST_F(WorkflowTest, MalformedSelectionFileIsReportedAndNeverWrittenOver) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  const std::string broken = "<?xml version=\"1.0\"?>\n<ZELK data=\"data\"><files><file>a.txt</file>\n";
  writeFile(demo.selectionFile(), broken);
  config_.remember(demo.dproj);
  start();
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_TRUE(view->errors[0].text.ends_with(".\n" + demo.selectionFile().string())) << view->errors[0].text;
  EXPECT_TRUE(tree().empty());

  workflow->Button3Click();  // the reload meets the same file
  EXPECT_EQ(view->errors.size(), 2u);
  workflow->Button6Click();  // no reload got through
  ASSERT_EQ(view->errors.size(), 3u);
  EXPECT_EQ(view->errors[2].text, kReloadFirst);
  EXPECT_TRUE(workflow->FormClose());
  EXPECT_EQ(readFile(demo.selectionFile()), broken);
  EXPECT_EQ(readFile(demo.dproj), dprojText("Demo"));
}

// --- Bulk buttons ------------------------------------------------------------------

TEST_F(WorkflowTest, BulkButtonsChangeTheFocusedSubTree) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  workflow->ControlClicked(ControlId::Button4);  // nothing focused after the reload
  EXPECT_TRUE(tickedPaths().empty());

  focus("images");
  workflow->ControlClicked(ControlId::Button4);
  EXPECT_EQ(sorted(tickedPaths()), sorted({"images\\logo.svg", "images\\icons\\add.svg", "images\\icons\\remove.svg"}));
  focus("images\\icons");
  workflow->ControlClicked(ControlId::Button5);
  EXPECT_EQ(tickedPaths(), Paths{"images\\logo.svg"});
}

// A data folder of files alone: its own row at the top takes the focus, so
// that the bulk buttons reach every file at once. What is written still names
// the files from the data folder.
TEST_F(WorkflowTest, TheDataFolderIsTheTopRowAndTheBulkButtonsReachEveryFileFromIt) {
  const Project flat = makeProject(root() / "Flat", "Flat", {"a.txt", "b.txt", "c.txt"});
  config_.remember(flat.dproj);
  start();
  const SelectionTree::Entry top = tree().first();
  ASSERT_NE(top, SelectionTree::None);
  EXPECT_EQ(tree().childCount(SelectionTree::None), 1u);
  EXPECT_EQ(tree().GetSelectionData(top)->DisplayName, "data");
  EXPECT_EQ(tree().GetSelectionData(top)->RelativePath, "");
  EXPECT_FALSE(tree().hasCheckBox(top));
  EXPECT_TRUE(tree().isExpanded(top));
  EXPECT_EQ(tree().childCount(top), 3u);
  EXPECT_EQ(shownPaths(), (Paths{"a.txt", "b.txt", "c.txt"}));
  EXPECT_TRUE(view->status().starts_with("Flat.dproj: 3 files in " + shownPath("data\\") + ", 0 ticked; "))
      << view->status();

  tree().setFocused(top);
  workflow->ControlClicked(ControlId::Button4);
  EXPECT_EQ(tickedPaths(), (Paths{"a.txt", "b.txt", "c.txt"}));
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty()) << view->errorTexts().front();
  EXPECT_TRUE(contains(readFile(flat.selectionFile()), "<files><file>a.txt</file><file>b.txt</file><file>c.txt</file>"))
      << readFile(flat.selectionFile());
  const std::string project = readFile(flat.dproj);
  for (const char* file : {"a.txt", "b.txt", "c.txt"})
    EXPECT_TRUE(contains(project, std::string("<DeployFile LocalName=\"data\\") + file + "\"")) << project;
  EXPECT_FALSE(contains(project, "LocalName=\"data\\\"")) << project;

  // Folded, the row keeps its files; unticking from it reaches them all.
  tree().setExpanded(top, false);
  workflow->ControlClicked(ControlId::Button5);
  EXPECT_TRUE(tickedPaths().empty());
}

// The top row is named after the folder the box leads to, also when the box
// climbs out of the project's folder (an empty box is refused).
TEST_F(WorkflowTest, TheDataFolderRowIsNamedAfterTheFolder) {
  const Project app = makeProject(root() / "App", "App", {"a.txt"});
  makeProject(root() / "Shared", "Shared", {"media/m.txt"}, "assets");
  config_.remember(app.dproj);
  start();
  for (const auto& [box, name] : std::vector<std::pair<std::string, std::string>>{
           {"data", "data"}, {"data\\", "data"}, {"..\\Shared\\assets\\media", "media"}}) {
    SCOPED_TRACE(box);
    view->boxes[Box::Data] = box;
    workflow->Button3Click();
    ASSERT_TRUE(view->errors.empty()) << view->errorTexts().front();
    ASSERT_NE(dataFolderRow(), SelectionTree::None);
    EXPECT_EQ(tree().GetSelectionData(dataFolderRow())->DisplayName, name);
  }
  EXPECT_EQ(dataFolderName("C:\\"), "C:\\");
  EXPECT_EQ(dataFolderName("/"), "/");
  EXPECT_EQ(dataFolderName("/work/App/data/"), "data");
}

// --- Update ------------------------------------------------------------------------

TEST_F(WorkflowTest, UpdateSavesTheTicksBacksUpAndRewritesTheProjectFile) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  tick("a.txt");
  tick("images\\icons\\add.svg");
  const int resets = view->resets;
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->busyDepth, 0);

  const std::string project = readFile(demo.dproj);
  EXPECT_TRUE(contains(project, "LocalName=\"data\\a.txt\"")) << project;
  EXPECT_TRUE(contains(project, "LocalName=\"data\\images\\icons\\add.svg\""));
  EXPECT_TRUE(contains(project, "<RemoteDir>assets\\internal\\images\\icons\\</RemoteDir>"));
  EXPECT_FALSE(contains(project, "data\\old.txt"));
  EXPECT_TRUE(contains(project, "Win32\\Debug\\Demo.exe"));

  std::vector<fs::path> backups;
  for (const auto& item : fs::directory_iterator(demo.backupFolder())) backups.push_back(item.path());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_TRUE(backups[0].filename().string().starts_with("Demo.dproj-"));
  EXPECT_EQ(readFile(backups[0]), dprojText("Demo"));
  // The ticks went to the selection file first; the tree is not rebuilt.
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), "<file>a.txt</file>"));
  EXPECT_EQ(view->resets, resets);
}

// "Keep IDE layout": the update writes the project file in the IDE's own
// layout, so that only the entries it touches change; the box is remembered
// in the project's selection file and comes back with the project.
TEST_F(WorkflowTest, KeepIdeLayoutChangesOnlyTheTouchedEntriesAndIsRemembered) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  const Project other = makeProject(root() / "Other", "Other", kDemoFiles);
  writeSelectionFile(other, "data", "StartUp\\Documents\\", "assets\\internal\\", {});
  config_.remember(demo.dproj);
  start();
  EXPECT_TRUE(view->keepIde);  // a project without a selection file starts in the IDE's layout
  view->keepIde = true;
  workflow->KeepIdeLayoutClick();
  tick("a.txt");
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty());
  std::string expected = dprojText("Demo");
  const std::string oldLine = "                <DeployFile LocalName=\"data\\old.txt\" Class=\"File\"/>\r\n";
  expected.erase(expected.find(oldLine), oldLine.size());
  std::string added = "                <DeployFile LocalName=\"data\\a.txt\" Class=\"File\">\r\n";
  for (const auto& [platform, dir] : {std::pair<std::string, std::string>{"Android", "assets\\internal\\"},
                                             {"iOSDevice", "StartUp\\Documents\\"},
                                             {"iOSSimulator", "StartUp\\Documents\\"}})
    added += "                    <Platform Name=\"" + platform + "\">\r\n                        <RemoteDir>" + dir +
             "</RemoteDir>\r\n                        <RemoteName>a.txt</RemoteName>\r\n                    </Platform>\r\n";
  added += "                </DeployFile>\r\n";
  expected.insert(expected.find("            </Deployment>"), added);
  EXPECT_EQ(readFile(demo.dproj), expected);
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), " layout=\"ide\"")) << readFile(demo.selectionFile());

  // Another project whose selection file lacks the attribute unticks the
  // box; back on the first one it is ticked again.
  view->choose(other.dproj);
  workflow->Button1Click();
  EXPECT_FALSE(view->keepIde);
  EXPECT_FALSE(contains(readFile(other.selectionFile()), "layout"));
  EXPECT_TRUE(workflow->FormClose());
  config_.remember(demo.dproj);
  restart();
  start();
  EXPECT_TRUE(view->keepIde);

  // Unticked, the update writes the readable layout again and the selection
  // file forgets the box.
  view->keepIde = false;
  workflow->KeepIdeLayoutClick();
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_TRUE(contains(readFile(demo.dproj), "\r\n  <PropertyGroup>\r\n"));
  EXPECT_FALSE(contains(readFile(demo.selectionFile()), "layout"));
}

// An update runs only on the project whose data folder the tree shows.
struct RefusedUpdate {
  const char* name;
  bool remembered;      // the project was taken up at start
  bool typeOther;       // another project's path typed afterwards
  const char* message;  // the error box's text
};

class UpdateRefused : public WorkflowTest, public ::testing::WithParamInterface<RefusedUpdate> {};

TEST_P(UpdateRefused, WritesNothing) {
  const Project alpha = makeProject(root() / "Alpha", "Alpha", {"a.txt"});
  const Project beta = makeProject(root() / "Beta", "Beta", {"a.txt"});
  if (GetParam().remembered) config_.remember(alpha.dproj);
  start();
  if (GetParam().remembered) tick("a.txt");
  const std::string alphaSelection = GetParam().remembered ? readFile(alpha.selectionFile()) : "";
  view->boxes[Box::Project] = GetParam().typeOther ? beta.text() : alpha.text();
  workflow->Button6Click();
  EXPECT_EQ(view->errorTexts(), Paths{GetParam().message});
  for (const Project* project : {&alpha, &beta}) {
    EXPECT_EQ(readFile(project->dproj), dprojText(project->dproj.stem().string()));
    EXPECT_FALSE(fs::exists(project->backupFolder()));
  }
  EXPECT_FALSE(fs::exists(beta.selectionFile()));
  if (GetParam().remembered) {
    EXPECT_EQ(readFile(alpha.selectionFile()), alphaSelection);
  }
}

INSTANTIATE_TEST_SUITE_P(Workflow, UpdateRefused,
                         ::testing::Values(RefusedUpdate{"BeforeAnyReload", false, false,
                                                         "The tree does not show the data folder of this project. "
                                                         "Press Reload before updating."},
                                           // Says what Reload will do.
                                           RefusedUpdate{"AfterTypingAnotherProject", true, true,
                                                         "The tree shows the data folder of another project. "
                                                         "Press Reload to take up Beta.dproj."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkflowTest, UpdateErrorsAreShownAndLeaveTheProjectFile) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  tick("a.txt");
  makeReadOnly(demo.dproj);
  workflow->Button6Click();
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_TRUE(view->errors[0].text.starts_with("Cannot create file \"")) << view->errors[0].text;
  // The message names the file; it is not named a second time.
  EXPECT_TRUE(contains(view->errors[0].text, "\"" + demo.dproj.string() + "\"")) << view->errors[0].text;
  EXPECT_FALSE(contains(view->errors[0].text, "\n")) << view->errors[0].text;
  EXPECT_EQ(readFile(demo.dproj), dprojText("Demo"));
  EXPECT_EQ(view->busyDepth, 0);
}

// --- Status line ------------------------------------------------------------------

const std::chrono::system_clock::time_point kMoment =
    std::chrono::system_clock::time_point{} + std::chrono::seconds(1710000000) + std::chrono::milliseconds(42);

TEST_F(WorkflowTest, StatusLineTellsWhatAnUpdateWroteAndItsBackup) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  workflow->clock = [] { return kMoment; };
  start();
  const std::string time = clockTime(localStampTime(kMoment));
  EXPECT_EQ(view->status(), "Demo.dproj: 6 files in " + shownPath("data\\") + ", 0 ticked; " + time);

  tick("a.txt");
  tick("zz.txt");
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty());
  const std::string backup = "Demo.dproj-" + backupStamp(kMoment);
  EXPECT_EQ(view->status(), "Demo.dproj: 2 added, 1 removed, 0 updated, 0 kept; backup " +
                                shownPath("backup.dproj\\") + backup + "; " + time);
  EXPECT_TRUE(fs::exists(demo.backupFolder() / backup));

  // The same moment again: the copy exists and is not replaced, which the
  // line tells in the system's words; the entries are now in step.
#ifdef _WIN32
  const int exists = 183;  // ERROR_ALREADY_EXISTS
#else
  const int exists = EEXIST;
#endif
  workflow->Button6Click();
  EXPECT_EQ(view->status(), "Demo.dproj: 0 added, 0 removed, 0 updated, 2 kept; no backup could be made (" +
                                systemErrorMessage(exists) + "); " + time);

  // A reload tells the files and ticks it found.
  workflow->Button3Click();
  EXPECT_EQ(view->status(), "Demo.dproj: 6 files in " + shownPath("data\\") + ", 2 ticked; " + time);

  // A failed update leaves no line of an earlier success.
  makeReadOnly(demo.dproj);
  workflow->Button6Click();
  EXPECT_EQ(view->errors.size(), 1u);
  EXPECT_EQ(view->status(), "");
}

// --- Target platforms ------------------------------------------------------------------

// The project file of makeProject with a Platforms section switching on these
// platforms (and Win64, which is never preset: projects build for it).
void switchOnPlatforms(const Project& project, const Paths& platforms) {
  std::string text = dprojText(project.dproj.stem().string());
  std::string section = "            <Platforms>\r\n";
  for (const std::string& platform : platforms)
    section += "                <Platform value=\"" + platform + "\">True</Platform>\r\n";
  section += "                <Platform value=\"Win64\">True</Platform>\r\n";
  section += "                <Platform value=\"iOSDevice\">False</Platform>\r\n";
  section += "            </Platforms>\r\n";
  text.insert(text.find("            <Deployment"), section);
  writeFile(project.dproj, text);
}

TEST_F(WorkflowTest, ANewProjectTakesItsTargetsFromItsProjectFileAndSaysSo) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  switchOnPlatforms(demo, {"OSX64", "Android64", "iOSSimARM64"});
  workflow->clock = [] { return kMoment; };
  start();
  view->choose(demo.dproj);
  workflow->Button1Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->targets, (Paths{"Android64", "iOSSimARM64", "OSX64"}));
  const std::string time = clockTime(localStampTime(kMoment));
  EXPECT_EQ(view->status(), "Demo.dproj: 6 files in " + shownPath("data\\") +
                                ", 0 ticked; taken from the project: targets Android64, iOSSimARM64, OSX64; " + time);
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), " targets=\"Android64,iOSSimARM64,OSX64\"><files/>"))
      << readFile(demo.selectionFile());

  // Told once; from now on the selection file holds the targets.
  workflow->Button3Click();
  EXPECT_EQ(view->status(), "Demo.dproj: 6 files in " + shownPath("data\\") + ", 0 ticked; " + time);
  restart();
  workflow->clock = [] { return kMoment; };
  start();
  view->choose(demo.dproj);
  workflow->Button1Click();
  EXPECT_EQ(view->targets, (Paths{"Android64", "iOSSimARM64", "OSX64"}));
  EXPECT_EQ(view->status(), "Demo.dproj: 6 files in " + shownPath("data\\") + ", 0 ticked; " + time);

  // A project that switches on none the window knows gets the usual three.
  const Project vcl = makeProject(root() / "Vcl", "Vcl", {"a.txt"});
  switchOnPlatforms(vcl, {"Win32"});
  view->choose(vcl.dproj);
  workflow->Button1Click();
  EXPECT_EQ(view->targets, (Paths{"Android", "iOSDevice", "iOSSimulator"}));
  EXPECT_EQ(view->status(), "Vcl.dproj: 1 file in " + shownPath("data\\") + ", 0 ticked; " + time);
  EXPECT_EQ(readFile(vcl.selectionFile()),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK project=\"" + vcl.text() +
                "\" data=\"data\" iOS=\"StartUp\\Documents\\\" Android=\"assets\\internal\\\" layout=\"ide\">"
                "<files/></ZELK>\n");
}

// The ticks of the target check boxes and the macOS prefix box go into the
// update and stay with the project: a changed tick keeps the order of the
// targets the project had, and a new one comes last.
TEST_F(WorkflowTest, TargetsTickedAreUpdatedAndRemembered) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  writeFile(demo.selectionFile(),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK project=\"" + demo.text() +
                "\" data=\"data\" iOS=\"I\\\" Android=\"A\\\" targets=\"iOSSimulator,iOSDevice32,Android\" "
                "macOS=\"Contents\\Resources\\Own\\\"><files><file>a.txt</file></files></ZELK>\n");
  config_.remember(demo.dproj);
  start();
  // iOSDevice32 has no check box: it stays a target all the same.
  EXPECT_EQ(view->targets, (Paths{"Android", "iOSSimulator"}));
  EXPECT_EQ(view->boxes[Box::MacOSPrefix], "Contents\\Resources\\Own\\");

  view->tickTarget("iOSSimulator", false);
  view->tickTarget("OSXARM64");
  view->boxes[Box::MacOSPrefix] = "Contents\\MacOS\\";
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty());
  const std::string project = readFile(demo.dproj);
  EXPECT_TRUE(contains(project, "<DeployFile LocalName=\"data\\a.txt\" Class=\"File\">\r\n"
                                "          <Platform Name=\"iOSDevice32\">\r\n"
                                "            <RemoteDir>I\\</RemoteDir>\r\n"
                                "            <RemoteName>a.txt</RemoteName>\r\n"
                                "          </Platform>\r\n"
                                "          <Platform Name=\"Android\">\r\n"
                                "            <RemoteDir>A\\</RemoteDir>\r\n"
                                "            <RemoteName>a.txt</RemoteName>\r\n"
                                "          </Platform>\r\n"
                                "          <Platform Name=\"OSXARM64\">\r\n"
                                "            <RemoteDir>Contents\\MacOS\\</RemoteDir>\r\n"))
      << project;
  EXPECT_FALSE(contains(project, "iOSSimulator"));
  EXPECT_TRUE(contains(readFile(demo.selectionFile()),
                       " targets=\"iOSDevice32,Android,OSXARM64\" macOS=\"Contents\\MacOS\\\"><files>"))
      << readFile(demo.selectionFile());

  // A tick changed after the update is saved when the window closes.
  view->tickTarget("Android64");
  EXPECT_TRUE(workflow->FormClose());
  restart();
  start();
  EXPECT_EQ(view->targets, (Paths{"Android", "Android64", "OSXARM64"}));
  EXPECT_EQ(view->boxes[Box::MacOSPrefix], "Contents\\MacOS\\");
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), " targets=\"iOSDevice32,Android,OSXARM64,Android64\""))
      << readFile(demo.selectionFile());
}

// The Windows and Linux prefix boxes are empty as designed; what they hold
// starts the RemoteDir of their targets, and a prefix that is not empty is
// kept with the project.
TEST_F(WorkflowTest, WindowsAndLinuxPrefixesGoIntoTheUpdateAndStayWithTheProject) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  writeSelectionFile(demo, "data", "StartUp\\Documents\\", "assets\\internal\\", {});  // the readable layout
  config_.remember(demo.dproj);
  start();
  EXPECT_EQ(view->boxes[Box::WindowsPrefix], "");
  EXPECT_EQ(view->boxes[Box::LinuxPrefix], "");
  tick("images\\logo.svg");
  view->setTickedTargets({"Win64", "Linux64"});
  view->boxes[Box::LinuxPrefix] = "L\\";
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty());
  const std::string project = readFile(demo.dproj);
  EXPECT_TRUE(contains(project, "          <Platform Name=\"Win64\">\r\n"
                                "            <RemoteDir>images\\</RemoteDir>\r\n"
                                "            <RemoteName>logo.svg</RemoteName>\r\n"
                                "          </Platform>\r\n"
                                "          <Platform Name=\"Linux64\">\r\n"
                                "            <RemoteDir>L\\images\\</RemoteDir>\r\n"))
      << project;
  const std::string selection = readFile(demo.selectionFile());
  EXPECT_TRUE(contains(selection, " targets=\"Win64,Linux64\" Linux=\"L\\\"><files>")) << selection;

  restart();
  view->boxes[Box::WindowsPrefix] = "typed\\";
  start();
  EXPECT_EQ(view->targets, (Paths{"Win64", "Linux64"}));
  EXPECT_EQ(view->boxes[Box::WindowsPrefix], "");
  EXPECT_EQ(view->boxes[Box::LinuxPrefix], "L\\");
}

TEST_F(WorkflowTest, UpdateWithoutATickedTargetIsRefused) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  tick("a.txt");
  view->setTickedTargets({});
  workflow->Button6Click();
  EXPECT_EQ(view->errorTexts(), Paths{std::string(kNoTargetTicked) + "."});
  EXPECT_EQ(readFile(demo.dproj), dprojText("Demo"));
  EXPECT_FALSE(fs::exists(demo.backupFolder()));
  EXPECT_FALSE(contains(readFile(demo.selectionFile()), "a.txt"));
}

// --- Paths in the data folder box -----------------------------------------------------

TEST_F(WorkflowTest, SlashesInTheDataFolderBoxNeverReachTheProjectFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows takes the box as typed";
#else
  const Project demo = makeProject(root() / "Demo", "Demo", {"images/a1.dat", "images/a2.dat"});
  config_.remember(demo.dproj);
  start();
  view->boxes[Box::Data] = "data/images/";
  workflow->Button3Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->boxes[Box::Data], "data\\images\\");
  EXPECT_EQ(workflow->state().DataRoot, "data\\images\\");
  tick("a1.dat");
  workflow->Button6Click();
  const std::string project = readFile(demo.dproj);
  EXPECT_TRUE(contains(project, "LocalName=\"data\\images\\a1.dat\"")) << project;
  EXPECT_FALSE(contains(project, "data/")) << project;
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), "data=\"data\\images\\\"")) << readFile(demo.selectionFile());
#endif
}

// --- A project file that is not there -------------------------------------------------

// The message loading the project file gives, which names the file.
std::string loadError(const fs::path& project) {
  try {
    xml::Document document;
    document.load(project.string());
  } catch (const std::exception& error) {
    return errorBoxMessage(error.what());
  }
  return "loaded";
}

struct MissingProjectCase {
  const char* name;
  void (*act)(WorkflowTest&, FakeView&, Workflow&, const fs::path& missing);
};

class MissingProject : public WorkflowTest, public ::testing::WithParamInterface<MissingProjectCase> {};

TEST_P(MissingProject, IsReportedAsTheProjectLoadWouldAndChangesNothing) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  tick("a.txt");
  const fs::path missing = root() / "Gone" / "Gone.dproj";
  const Paths shown = shownPaths();
  const std::string selection = readFile(demo.selectionFile());

  GetParam().act(*this, *view, *workflow, missing);
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_TRUE(view->errors[0].text.starts_with("Cannot open file \"")) << view->errors[0].text;
  EXPECT_EQ(view->errors[0].text, loadError(missing));
  EXPECT_EQ(shownPaths(), shown);
  EXPECT_EQ(tickedPaths(), Paths{"a.txt"});
  EXPECT_EQ(readFile(demo.selectionFile()), selection);
  EXPECT_FALSE(fs::exists(root() / "Gone"));
}

INSTANTIATE_TEST_SUITE_P(
    Workflow, MissingProject,
    ::testing::Values(
        MissingProjectCase{"Reload",
                           [](WorkflowTest&, FakeView& view, Workflow& workflow, const fs::path& missing) {
                             view.boxes[Box::Project] = missing.string();
                             workflow.Button3Click();
                           }},
        MissingProjectCase{"Update",
                           [](WorkflowTest&, FakeView& view, Workflow& workflow, const fs::path& missing) {
                             view.boxes[Box::Project] = missing.string();
                             workflow.Button6Click();
                           }},
        MissingProjectCase{"DataFolderChosen",
                           [](WorkflowTest&, FakeView& view, Workflow& workflow, const fs::path& missing) {
                             view.boxes[Box::Project] = missing.string();
                             view.chooseFolder(missing.parent_path().parent_path());
                             workflow.Button2Click();
                           }},
        MissingProjectCase{"ChosenInTheOpenDialog",
                           [](WorkflowTest&, FakeView& view, Workflow& workflow, const fs::path& missing) {
                             view.choose(missing);
                             workflow.Button1Click();
                             EXPECT_NE(view.boxes[Box::Project], missing.string());
                           }},
        MissingProjectCase{"Dropped",
                           [](WorkflowTest&, FakeView& view, Workflow& workflow, const fs::path& missing) {
                             workflow.ProjectFileDropped(missing.string());
                             EXPECT_NE(view.boxes[Box::Project], missing.string());
                           }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A project named on the command line --------------------------------------

// quorvane App.dproj opens that project as Open would, instead of the
// remembered one; a relative path is taken from the current folder.
TEST_F(WorkflowTest, AProjectNamedOnTheCommandLineIsOpenedInsteadOfTheRememberedOne) {
  const Project alpha = makeProject(root() / "Alpha", "Alpha", {"a1.txt"});
  const Project beta = makeProject(root() / "Beta", "Beta", {"b1.txt", "b2.txt"}, "assets");
  writeSelectionFile(beta, "assets", "Beta\\iOS\\", "Beta\\Android\\", {"b2.txt"});
  config_.remember(alpha.dproj);
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "relative" : "full path");
    restart();
    fs::current_path(beta.folder);
    start({"quorvane", relative ? "Beta.dproj" : beta.text()});
    EXPECT_TRUE(view->errors.empty());
    EXPECT_EQ(view->boxes[Box::Project], beta.text());
    EXPECT_EQ(view->boxes[Box::Data], "assets");
    EXPECT_EQ(view->boxes[Box::IosPrefix], "Beta\\iOS\\");
    EXPECT_EQ(shownPaths(), (Paths{"b1.txt", "b2.txt"}));
    EXPECT_EQ(tickedPaths(), Paths{"b2.txt"});
    EXPECT_TRUE(view->shownFromTop);
    EXPECT_FALSE(fs::exists(alpha.selectionFile()));
    // The close remembers it for the next start without a name.
    EXPECT_TRUE(workflow->FormClose());
    EXPECT_EQ(config_.remembered(), "[file]\ndproj=" + beta.text() + "\n");
    config_.remember(alpha.dproj);
  }
  // An empty argument names nothing: the remembered project as always.
  restart();
  start({"quorvane", ""});
  EXPECT_EQ(view->boxes[Box::Project], alpha.text());
  EXPECT_EQ(shownPaths(), Paths{"a1.txt"});
  EXPECT_TRUE(view->errors.empty());
}

// One that does not exist gets the message of Open; the remembered project
// stays in the box, is not taken up, and nothing is written.
TEST_F(WorkflowTest, AMissingProjectOnTheCommandLineIsReportedAsOpenReportsIt) {
  const Project alpha = makeProject(root() / "Alpha", "Alpha", {"a1.txt"});
  config_.remember(alpha.dproj);
  const fs::path missing = root() / "Gone" / "Gone.dproj";
  start({"quorvane", missing.string()});
  EXPECT_EQ(view->errorTexts(), Paths{loadError(missing)});
  EXPECT_TRUE(view->errors[0].text.starts_with("Cannot open file \"")) << view->errors[0].text;
  EXPECT_EQ(view->boxes[Box::Project], alpha.text());
  EXPECT_TRUE(shownPaths().empty());
  EXPECT_FALSE(fs::exists(alpha.selectionFile()));
  EXPECT_FALSE(fs::exists(root() / "Gone"));
  // Later shows do not try again; Reload takes up the project in the box.
  workflow->FormShow();
  EXPECT_EQ(view->errors.size(), 1u);
  workflow->Button3Click();
  EXPECT_EQ(shownPaths(), Paths{"a1.txt"});
}

#ifndef _WIN32
// A pipe named as the project is refused at once, whichever way it comes.
TEST_F(WorkflowTest, PipeAsProjectIsRefusedWithoutWaiting) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  const fs::path pipe = root() / "Pipe.dproj";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  const std::string expected = "Cannot open file \"" + pipe.string() + "\". It is not a regular file.";
  view->boxes[Box::Project] = pipe.string();
  workflow->Button3Click();
  view->choose(pipe);
  workflow->Button1Click();
  EXPECT_EQ(view->errorTexts(), (Paths{expected, expected}));
  EXPECT_FALSE(fs::exists(root() / "Pipe.ZELK"));
}
#endif

TEST_F(WorkflowTest, EmptyProjectBoxStaysSilent) {
  start();
  workflow->Button3Click();
  EXPECT_TRUE(view->errors.empty());
  workflow->Button6Click();
  EXPECT_EQ(view->errorTexts(), Paths{kReloadFirst});
}

TEST_F(WorkflowTest, RememberedProjectThatHasGoneStaysSilentAtStart) {
  config_.remember(root() / "Gone.dproj");
  start();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->boxes[Box::Project], (root() / "Gone.dproj").string());
}

// --- Closing after an error --------------------------------------------------------

TEST_F(WorkflowTest, AfterAFailedCloseTheUserMayCloseWithoutSaving) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  tick("a.txt");
  const std::string selection = readFile(demo.selectionFile());
  makeReadOnly(demo.selectionFile());

  view->questionAnswers = {false};
  EXPECT_FALSE(workflow->FormClose());
  ASSERT_EQ(view->errors.size(), 1u);
  ASSERT_EQ(view->questions.size(), 1u);
  EXPECT_EQ(view->questions[0].caption, "quorvane");
  EXPECT_EQ(view->questions[0].text, Workflow::kCloseWithoutSaving);

  view->boxes[Box::Project] = "remembered all the same";
  view->questionAnswers = {true};
  EXPECT_TRUE(workflow->FormClose());
  EXPECT_EQ(view->errors.size(), 2u);
  EXPECT_EQ(view->questions.size(), 2u);
  EXPECT_EQ(readFile(demo.selectionFile()), selection);
  EXPECT_TRUE(contains(config_.remembered(), "dproj=remembered all the same"));
}

TEST_F(WorkflowTest, AfterTheProjectCouldNotBeRememberedTheUserMayCloseAllTheSame) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_.remember(demo.dproj);
  start();
  tick("a.txt");
#ifdef _WIN32
  GTEST_SKIP() << "the registry key of the current user cannot be made unwritable from the test";
#endif
  fs::remove(config_.registryFile());
  fs::create_directories(config_.registryFile() / "in the way");

  EXPECT_FALSE(workflow->FormClose());
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_EQ(view->errors[0].text, "Failed to set data for 'dproj'");  // "'" sorts before "."
  ASSERT_EQ(view->questions.size(), 1u);
  EXPECT_EQ(view->questions[0].text, Workflow::kCloseWithoutRemembering);
  // The ticks were saved before the registry failed.
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), "<file>a.txt</file>"));

  view->questionAnswers = {true};
  EXPECT_TRUE(workflow->FormClose());
}

// --- Where the tree starts --------------------------------------------------------

TEST_F(WorkflowTest, OpenShowsTheTreeFromItsTopAndReloadKeepsItsPlace) {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  start();
  workflow->ProjectFileDropped(demo.text());  // as a dropped project file
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->boxes[Box::Project], demo.text());
  EXPECT_TRUE(view->shownFromTop);
  workflow->Button3Click();
  EXPECT_FALSE(view->shownFromTop);
}

// --- Link --------------------------------------------------------------------------

TEST_F(WorkflowTest, LinkOpensTheAddressWithoutTheLeadingSpace) {
  start();
  const std::string caption = Workflow::linkCaption();
  ASSERT_TRUE(caption.starts_with(" http"));
  workflow->Label5Click();
  EXPECT_EQ(view->addresses, Paths{caption.substr(1)});
}

}  // namespace
}  // namespace quorvane::workflow_test

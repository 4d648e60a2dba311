// The whole reload (ReloadTree) with a real working state on real folders:
// project folder, data folder, selection file, data root and tree.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/ordinary_user.h"
#include "tree/reload.h"
#include "tree_test_support.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing_support::pathsInDisplayOrder;
using testing_support::picture;
using testing_support::DataFolder;

// The tool's path text for a file system path: backslashes, as a user would
// type or the Open dialog would give it (POSIX reads them as separators).
std::string toolPath(const fs::path& path) {
  std::string text = path.string();
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

// proj\Demo.dproj with the data folder proj\data holding a.png and sub\b.png.
class Reload : public ::testing::Test {
 protected:
  void SetUp() override {
    data.file("proj/Demo.dproj", "<Project/>");
    data.file("proj/data/a.png");
    data.file("proj/data/sub/b.png");
    boxes.project = toolPath(data / "proj/Demo.dproj");
    boxes.data = "data";
    boxes.ios = "StartUp\\Documents\\";
    boxes.android = "assets\\internal\\";
  }

  fs::path here() const { return fs::canonical(fs::current_path()); }
  fs::path canonical(const std::string& relative) const { return fs::canonical(data / relative); }

  DataFolder data;
  WorkingState state;
  Settings boxes;
  SelectionTree tree;
};

TEST_F(Reload, ListsTheDataFolderAndSettlesTheDataRoot) {
  ASSERT_TRUE(ReloadTree(state, boxes, tree));
  EXPECT_EQ(state.DataRoot, "data\\");
  EXPECT_EQ(here(), canonical("proj/data"));
  EXPECT_EQ(picture(tree),
            "[ ] a.png\n"
            "sub/ +\n"
            "  [ ] b.png\n");
  EXPECT_EQ(state.ReloadedProject, boxes.project);
  EXPECT_EQ(tree.focused(), SelectionTree::None);
  // The selection file is made beside the project and records the boxes.
  EXPECT_TRUE(fs::exists(data / "proj/Demo.ZELK"));
  ASSERT_TRUE(state.FilesNode);
  EXPECT_EQ(state.SelectionDoc->root().attribute("data"), "data");
}

TEST_F(Reload, TicksWhatTheSelectionFileHolds) {
  data.file("proj/Demo.ZELK",
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
            "<ZELK data=\"data\"><files><file>SUB\\B.PNG</file><file>sub</file>"
            "<file>gone.png</file></files></ZELK>\n");
  ASSERT_TRUE(ReloadTree(state, boxes, tree));
  EXPECT_EQ(tree.capture(), std::vector<std::string>{"sub\\b.png"});
  EXPECT_EQ(state.Selection.Count(), 3);  // the reload only reads the selection
}

TEST_F(Reload, DataFolderTextKeepsOrGetsOneBackslash) {
  const struct {
    std::string typed;
    std::string dataRoot;
  } cases[] = {
      {"data", "data\\"},
      {"data\\", "data\\"},
      {"data\\sub", "data\\sub\\"},
      {"..\\proj\\data", "..\\proj\\data\\"},
  };
  for (const auto& c : cases) {
    boxes.data = c.typed;
    ASSERT_TRUE(ReloadTree(state, boxes, tree)) << c.typed;
    EXPECT_EQ(state.DataRoot, c.dataRoot);
    EXPECT_EQ(state.ReloadedProject, boxes.project);
  }
}

TEST_F(Reload, AbsoluteDataFolderIsListedAndKeptAsTyped) {
  data.file("elsewhere/far.png");
  boxes.data = toolPath(data / "elsewhere");
  ASSERT_TRUE(ReloadTree(state, boxes, tree));
  EXPECT_EQ(state.DataRoot, boxes.data + "\\");
  EXPECT_EQ(here(), canonical("elsewhere"));
  EXPECT_EQ(picture(tree), "[ ] far.png\n");
  EXPECT_EQ(state.SelectionDoc->root().attribute("data"), boxes.data);  // without the backslash
}

TEST_F(Reload, EmptyDataBoxListsTheProjectsFolder) {
  boxes.data = "";
  ASSERT_TRUE(ReloadTree(state, boxes, tree));
  EXPECT_EQ(state.DataRoot, "");
  EXPECT_EQ(here(), canonical("proj"));
  EXPECT_NE(tree.childCount(SelectionTree::None), 0u);
}

TEST_F(Reload, MissingDataFolderRaisesAndLeavesTheTree) {
  ASSERT_TRUE(ReloadTree(state, boxes, tree));
  const std::vector<std::string> before = pathsInDisplayOrder(tree);
  boxes.data = "missing";
  try {
    ReloadTree(state, boxes, tree);
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "The data folder \"missing\" does not exist");
    EXPECT_EQ(e.code(), 2);
    ASSERT_NE(subjectOf(e), nullptr);
    EXPECT_EQ(fsPath(*subjectOf(e)), canonical("proj") / "missing");
  }
  EXPECT_EQ(pathsInDisplayOrder(tree), before);
  EXPECT_EQ(state.DataRoot, "missing");  // the typed text, no backslash added
  EXPECT_EQ(state.ReloadedProject, "");  // the reload did not complete
  EXPECT_EQ(here(), canonical("proj"));  // the last folder entered
}

TEST_F(Reload, FailureBeforeTheSelectionFileLeavesItUnmade) {
  boxes.data = "missing";
  EXPECT_THROW(ReloadTree(state, boxes, tree), InOutError);
  EXPECT_FALSE(fs::exists(data / "proj/Demo.ZELK"));
  EXPECT_FALSE(state.FilesNode);
  EXPECT_EQ(tree.size(), 0u);
}

TEST_F(Reload, DataFolderNamingAFileRaises) {
  boxes.data = "data\\a.png";
  try {
    ReloadTree(state, boxes, tree);
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "The data folder \"data\\a.png\" is not a folder");
  }
  EXPECT_EQ(state.DataRoot, "data\\a.png");
  // A folder below a missing one does not exist either, as typed.
  boxes.data = "gone\\deeper";
  try {
    ReloadTree(state, boxes, tree);
    FAIL() << "no error";
  } catch (const InOutError& e) {
    EXPECT_STREQ(e.what(), "The data folder \"gone\\deeper\" does not exist");
  }
}

TEST_F(Reload, ProjectBoxWithoutAProjectFileChangesNothing) {
  ASSERT_TRUE(ReloadTree(state, boxes, tree));
  const std::vector<std::string> before = pathsInDisplayOrder(tree);
  const fs::path folderBefore = here();
  const std::string reloaded = state.ReloadedProject;
  data.folder("proj/Folder.dproj");
  for (const std::string& project :
       {toolPath(data / "proj/Folder.dproj"), toolPath(data / "proj/Missing.dproj"), std::string()}) {
    Settings other = boxes;
    other.project = project;
    other.data = "sub";
    EXPECT_FALSE(ReloadTree(state, other, tree)) << project;
    EXPECT_EQ(pathsInDisplayOrder(tree), before);
    EXPECT_EQ(state.DataRoot, "data\\");
    EXPECT_EQ(state.ReloadedProject, reloaded);
    EXPECT_EQ(here(), folderBefore);
  }
}

TEST_F(Reload, RelativeProjectPathBecomesFullSoTheSelectionFileStaysBesideIt) {
  fs::current_path(data / "proj");
  boxes.project = "Demo.dproj";
  ASSERT_TRUE(ReloadTree(state, boxes, tree));
  EXPECT_EQ(fs::path(boxes.project), fs::absolute(data / "proj/Demo.dproj").lexically_normal());
  EXPECT_EQ(state.ReloadedProject, boxes.project);
  EXPECT_TRUE(fs::exists(data / "proj/Demo.ZELK"));
  EXPECT_FALSE(fs::exists(data / "proj/data/Demo.ZELK"));
  // A second reload still finds the project.
  ASSERT_TRUE(ReloadTree(state, boxes, tree));
  EXPECT_EQ(pathsInDisplayOrder(tree).size(), 3u);
}

TEST_F(Reload, TwoReloadsGiveTheSameTree) {
  data.file("proj/data/sub/deeper/c.png");
  data.file("proj/data/z.png");
  data.file("proj/Demo.ZELK",
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
            "<ZELK><files><file>z.png</file><file>sub\\deeper\\c.png</file></files></ZELK>\n");
  ASSERT_TRUE(ReloadTree(state, boxes, tree));
  const std::vector<std::string> first = pathsInDisplayOrder(tree);
  const std::vector<std::string> ticks = tree.capture();
  ASSERT_TRUE(ReloadTree(state, boxes, tree));
  EXPECT_EQ(pathsInDisplayOrder(tree), first);
  EXPECT_EQ(tree.capture(), ticks);
  EXPECT_EQ(ticks.size(), 2u);
}

// What the window's model hears of a reload.
struct ResetCounter : SelectionTree::Listener {
  int about = 0, reset = 0;
  void treeAboutToReset() override { ++about; }
  void treeReset() override { ++reset; }
};

#ifndef _WIN32
// The window shows what the last reload left out: each reload starts its
// report afresh.
TEST_F(Reload, ReportsWhatTheScanLeftOutAfreshEachTime) {
  data.file("proj/data/caf\xE9.png");
  ScanReport report;
  report.unreadable.push_back({"stale", 13});
  ASSERT_TRUE(ReloadTree(state, boxes, tree, &report));
  EXPECT_TRUE(report.unreadable.empty());
  ASSERT_EQ(report.leftOut.size(), 1u);
  EXPECT_EQ(describeLeftOut(report.leftOut[0]), "caf\\xE9.png (the name is not valid UTF-8)");

  fs::remove(data / "proj/data/caf\xE9.png");
  ASSERT_TRUE(ReloadTree(state, boxes, tree, &report));
  EXPECT_TRUE(report.leftOut.empty());
}
#endif

// quorvane-sync's reload: no selection file is written (the new one waits in
// memory for the update), every file is ticked, and the tree is rebuilt with
// one reset, as the window's.
TEST_F(Reload, WithOptionsWritesNothingAndTicksEveryFile) {
  ResetCounter counter;
  tree.setListener(&counter);
  ReloadOptions options;
  options.writeNewSelectionFile = false;
  options.tickAll = true;
  ASSERT_TRUE(ReloadTree(state, boxes, tree, nullptr, options));
  EXPECT_FALSE(fs::exists(data / "proj/Demo.ZELK"));
  ASSERT_TRUE(state.FilesNode);
  EXPECT_EQ(state.SelectionDoc->root().attribute("data"), "data");
  EXPECT_EQ(tree.capture(), (std::vector<std::string>{"a.png", "sub\\b.png"}));
  EXPECT_EQ(state.ReloadedProject, boxes.project);
  EXPECT_EQ(counter.about, 1);
  EXPECT_EQ(counter.reset, 1);
  // The held file is written by the next save, as the window's would be.
  state.SaveSelection(tree.capture());
  EXPECT_TRUE(fs::exists(data / "proj/Demo.ZELK"));
}

#ifndef _WIN32
// A folder that cannot be read: the window's reload shows it marked and
// completes; told to refuse it, the reload names it and does not complete,
// so that no update can follow and remove the entries of its files.
TEST_F(Reload, RefusingUnreadableFoldersLeavesTheReloadIncomplete) {
  data.file("proj/data/locked/inside.png");
  data.file("proj/Demo.ZELK", "<ZELK data=\"data\"><files/></ZELK>\n");  // nothing to write as nobody
  fs::permissions(data / "proj/data/locked", fs::perms::none);
  ReloadOptions options;
  options.refuseUnreadable = true;
  testing_support::AsOrdinaryUser user;
  if (!user.ok()) GTEST_SKIP() << "cannot give up root's rights here";
  std::error_code ec;
  fs::directory_iterator probe(data / "proj/data/locked", ec);
  if (!ec) GTEST_SKIP() << "the folder stays readable for this user";

  ScanReport report;
  ASSERT_TRUE(ReloadTree(state, boxes, tree, &report));
  EXPECT_EQ(state.ReloadedProject, boxes.project);
  EXPECT_EQ(report.unreadable.size(), 1u);
  // What it holds is unknown: the working state keeps the folder for the
  // saves and updates that follow.
  EXPECT_EQ(state.UnreadableFolders, std::vector<std::string>{"locked\\"});

  try {
    ReloadTree(state, boxes, tree, nullptr, options);
    FAIL() << "no error";
  } catch (const UnreadableFolderError& e) {
    ASSERT_EQ(e.folders().size(), 1u);
    EXPECT_EQ(e.folders()[0].path, "locked");
    EXPECT_EQ(e.folders()[0].error, EACCES);
    EXPECT_EQ(std::string(e.what()), unreadableText(e.folders()[0]));
  }
  EXPECT_EQ(state.ReloadedProject, "");
  EXPECT_EQ(picture(tree),
            "[ ] a.png\n"
            "locked/\n"
            "sub/ +\n"
            "  [ ] b.png\n");
}
#endif

TEST_F(Reload, TreeIsResetOnceAndOnlyWhenRebuilt) {
  ResetCounter counter;
  tree.setListener(&counter);
  ASSERT_TRUE(ReloadTree(state, boxes, tree));
  EXPECT_EQ(counter.about, 1);
  EXPECT_EQ(counter.reset, 1);
  EXPECT_FALSE(tree.isUpdating());
  boxes.data = "missing";
  EXPECT_THROW(ReloadTree(state, boxes, tree), InOutError);
  EXPECT_EQ(counter.about, 1);  // the tree was not touched
}

}  // namespace
}  // namespace quorvane

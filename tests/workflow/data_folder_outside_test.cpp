// The window and data folders, links and selection files that lead outside
// the project: a data folder a selection file names outside is listed only
// when the user agrees; one the user types or chooses is the user's own
// choice; links leading out are left out and listed; a selection file that
// is a link to a file elsewhere is refused and never written.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/real_path.h"
#include "update/update_dproj.h"
#include "workflow/data_folder_question.h"
#include "workflow_test_support.h"

namespace quorvane::workflow_test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string real(const fs::path& path) { return realPath(pathText(path)).value_or("(none)"); }

bool makeLink(const fs::path& target, const fs::path& link, bool folder) {
  std::error_code ec;
  if (folder)
    fs::create_directory_symlink(target, link, ec);
  else
    fs::create_symlink(target, link, ec);
  return !ec;
}

// Demo\Demo.dproj whose selection file names ..\home\.ssh, with id_rsa
// ticked; beside it home\.ssh\id_rsa.
class OutsideDataFolder : public WorkflowTest {
 protected:
  OutsideDataFolder() {
    writeFile(root() / "home" / ".ssh" / "id_rsa", "key");
    writeSelectionFile(demo, "..\\home\\.ssh", "StartUp\\Documents\\", "assets\\internal\\", {"id_rsa"});
  }

  std::string question() const {
    return outsideDataFolderQuestion("..\\home\\.ssh", real(root() / "home" / ".ssh"),
                                     "the project's folder " + real(demo.folder));
  }

  void open() {
    view->choose(demo.dproj);
    workflow->Button1Click();
  }

  const Project demo = makeProject(root() / "Demo", "Demo", {"a.txt"});
};

TEST_F(OutsideDataFolder, OpenAsksAndNoListsNothing) {
  start();
  open();
  ASSERT_EQ(view->questions.size(), 1u);
  EXPECT_EQ(view->questions[0].caption, "quorvane");
  EXPECT_EQ(view->questions[0].text, question());
  EXPECT_TRUE(view->errors.empty()) << view->errorTexts().front();
  EXPECT_EQ(view->boxes[Box::Data], "..\\home\\.ssh");
  EXPECT_TRUE(tree().empty());
  EXPECT_EQ(view->busyDepth, 0);
  // Nothing was listed, so nothing can be deployed.
  workflow->Button6Click();
  EXPECT_EQ(view->errorTexts(), std::vector<std::string>{std::string(kReloadBeforeUpdate) + "."});
  EXPECT_EQ(readFile(demo.dproj), dprojText("Demo"));
}

TEST_F(OutsideDataFolder, YesListsItAndCountsAsTheUsersChoiceFromThenOn) {
  start();
  open();
  view->questionAnswers.push_back(true);
  workflow->Button3Click();  // Reload asks again: the box still shows the selection file's folder
  ASSERT_EQ(view->questions.size(), 2u);
  EXPECT_EQ(shownPaths(), Paths{"id_rsa"});
  EXPECT_EQ(tickedPaths(), Paths{"id_rsa"});
  workflow->Button3Click();
  EXPECT_EQ(view->questions.size(), 2u);
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty()) << view->errorTexts().front();
  EXPECT_TRUE(contains(readFile(demo.dproj), "LocalName=\"..\\home\\.ssh\\id_rsa\""));
}

// The remembered project is taken up at the start as Open takes one up.
TEST_F(OutsideDataFolder, TheStartAsksForTheRememberedProject) {
  config_.remember(demo.dproj);
  start();
  ASSERT_EQ(view->questions.size(), 1u);
  EXPECT_EQ(view->questions[0].text, question());
  EXPECT_TRUE(tree().empty());
}

// What the user types into the box or chooses with its Open is the user's own
// choice: listed without a question.
TEST_F(OutsideDataFolder, TypedOrChosenFoldersAreNotAskedAbout) {
  start();
  open();
  ASSERT_EQ(view->questions.size(), 1u);
  view->boxes[Box::Data] = pathText(root() / "home" / ".ssh");
  workflow->Button3Click();
  EXPECT_EQ(view->questions.size(), 1u);
  EXPECT_EQ(shownPaths(), Paths{"id_rsa"});

  open();  // the selection file's text again
  EXPECT_EQ(view->questions.size(), 2u);
  view->chooseFolder(root() / "home" / ".ssh");
  workflow->Button2Click();
  EXPECT_EQ(view->questions.size(), 2u);
  EXPECT_EQ(shownPaths(), Paths{"id_rsa"});
  EXPECT_TRUE(view->errors.empty()) << view->errorTexts().front();
}

// Beside the project in the same working tree: no question.
TEST_F(WorkflowTest, ADataFolderBesideTheProjectInItsWorkingTreeIsListed) {
  fs::create_directories(root() / ".git");
  const Project demo = makeProject(root() / "Demo", "Demo", {});
  writeFile(root() / "Assets" / "logo.png", "logo");
  writeSelectionFile(demo, "..\\Assets", "StartUp\\Documents\\", "assets\\internal\\", {"logo.png"});
  start();
  view->choose(demo.dproj);
  workflow->Button1Click();
  EXPECT_TRUE(view->questions.empty());
  EXPECT_EQ(tickedPaths(), Paths{"logo.png"});
}

// A link in the data folder that leads out is left out and listed in the
// message that lists names left out; a link inside is followed.
TEST_F(WorkflowTest, LinksLeadingOutAreLeftOutAndListed) {
  const Project demo = makeProject(root() / "Demo", "Demo", {"a.txt", "sub/b.txt"});
  writeFile(root() / "home" / ".ssh" / "id_rsa", "key");
  if (!makeLink(root() / "home" / ".ssh", demo.data / "keys", true) ||
      !makeLink(demo.data / "sub", demo.data / "subLink", true))
    GTEST_SKIP() << "folder links cannot be made here";
  start();
  view->choose(demo.dproj);
  workflow->Button1Click();
  EXPECT_EQ(shownPaths(), (Paths{"a.txt", "sub", "sub\\b.txt", "subLink", "subLink\\b.txt"}));
  EXPECT_EQ(view->errorTexts(),
            std::vector<std::string>{"These files and folders were left out:\n"
                                     "keys (the link leads outside the project's working tree)"});
}

// A selection file that is a link to a file elsewhere (App.ZELK ->
// ../victim/settings.xml) would have every save write over that file.
TEST_F(WorkflowTest, ASelectionFileLinkingOutsideIsRefusedAndNeverWritten) {
  const Project demo = makeProject(root() / "Demo", "Demo", {"a.txt"});
  const std::string victim = "<?xml version=\"1.0\"?>\n<ZELK data=\"data\"><files/></ZELK>\n";
  writeFile(root() / "victim" / "settings.xml", victim);
  if (!makeLink(root() / "victim" / "settings.xml", demo.selectionFile(), false))
    GTEST_SKIP() << "links cannot be made here";
  start();
  view->choose(demo.dproj);
  workflow->Button1Click();
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_TRUE(contains(view->errors[0].text, "Cannot open file \"" + pathText(demo.selectionFile()) +
                                                 "\". It is a link to \"" + real(root() / "victim" / "settings.xml") +
                                                 "\", outside the project's folder " + real(demo.folder)))
      << view->errors[0].text;
  EXPECT_TRUE(tree().empty());
  workflow->Button3Click();
  workflow->Button6Click();
  EXPECT_TRUE(workflow->FormClose());
  EXPECT_EQ(readFile(root() / "victim" / "settings.xml"), victim);
  EXPECT_EQ(readFile(demo.dproj), dprojText("Demo"));
}

}  // namespace
}  // namespace quorvane::workflow_test

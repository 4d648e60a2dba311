// What the window does when the data folder cannot be listed, or is not
// given: files it cannot see are unknown, not gone, and an empty data folder
// box never reaches an update.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/files.h"
#include "support/ordinary_user.h"
#include "update/update_dproj.h"
#include "workflow_test_support.h"

namespace quorvane::workflow_test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The project: data\a.txt (ticked, no entry yet), data\locked\in.txt (ticked,
// with an entry of its own making) and data\locked\deep\x.txt (ticked, no
// entry); the project also has entries for data\old.txt, which is gone, and
// for data\locked\gone.txt, which nobody can tell.
const std::string kLockedEntries =
    "                <DeployFile LocalName=\"data\\locked\\in.txt\" Class=\"File\">\r\n"
    "                    <Platform Name=\"Android\">\r\n"
    "                        <RemoteDir>own\\place\\</RemoteDir>\r\n"
    "                        <RemoteName>in.txt</RemoteName>\r\n"
    "                    </Platform>\r\n"
    "                </DeployFile>\r\n"
    "                <DeployFile LocalName=\"data\\locked\\gone.txt\" Class=\"File\"/>\r\n";

struct LockedCase {
  const char* name;
  const char* folder;  // below the data folder; empty: the data folder itself
  std::filesystem::perms perms;
  const char* reloadSays;
  const char* updateSays;
};

void PrintTo(const LockedCase& c, std::ostream* os) { *os << c.name; }

class UnreadableFolder : public WorkflowTest, public ::testing::WithParamInterface<LockedCase> {};

TEST_P(UnreadableFolder, KeepsTheEntriesAndTicksOfItsFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "permissions on Windows only set the read-only attribute, which leaves a folder readable";
#else
  const LockedCase& c = GetParam();
  const Project demo = makeProject(root() / "Demo", "Demo", {"a.txt", "locked/in.txt", "locked/deep/x.txt"});
  std::string project = dprojText("Demo");
  project.insert(project.find("                <DeployFile LocalName=\"Win32"), kLockedEntries);
  writeFile(demo.dproj, project);
  writeSelectionFile(demo, "data", "StartUp\\Documents\\", "assets\\internal\\",
                     {"a.txt", "locked\\in.txt", "locked\\deep\\x.txt"});
  config_.remember(demo.dproj);
  const fs::path locked = demo.data / c.folder;
  fs::permissions(locked, c.perms, fs::perm_options::replace);
  {
    // The reload as a user the folder keeps out; the rest as the test's own.
    testing_support::AsOrdinaryUser user;
    if (!user.ok()) GTEST_SKIP() << "cannot give up root's rights here";
    std::error_code ec;
    fs::directory_iterator probe(locked, ec);
    if (!ec) GTEST_SKIP() << "the folder stays readable for this user";
    start();
  }
  EXPECT_TRUE(view->errors.empty()) << view->errors[0].text;
  EXPECT_TRUE(contains(view->status(), std::string("; ") + c.reloadSays + "; ")) << view->status();
  if (*c.folder) {
    EXPECT_EQ(shownPaths(), (Paths{"a.txt", "locked"}));
    EXPECT_TRUE(tree().isUnreadable(entry("locked")));
  } else {
    // Only the data folder's own row, marked.
    EXPECT_TRUE(shownPaths().empty());
    ASSERT_NE(dataFolderRow(), SelectionTree::None);
    EXPECT_TRUE(tree().isUnreadable(dataFolderRow()));
  }

  workflow->Button6Click();
  ASSERT_TRUE(view->errors.empty()) << view->errors[0].text;
  EXPECT_TRUE(contains(view->status(), std::string("; ") + c.updateSays + "; ")) << view->status();
  const std::string written = readFile(demo.dproj);
  // The entries of the folder's files are as they were, byte for byte.
  EXPECT_TRUE(contains(written, "<DeployFile LocalName=\"data\\locked\\in.txt\" Class=\"File\">\r\n"
                                "          <Platform Name=\"Android\">\r\n"
                                "            <RemoteDir>own\\place\\</RemoteDir>\r\n"
                                "            <RemoteName>in.txt</RemoteName>\r\n"
                                "          </Platform>\r\n"
                                "        </DeployFile>\r\n"))
      << written;
  EXPECT_TRUE(contains(written, "data\\locked\\gone.txt")) << written;
  EXPECT_FALSE(contains(written, "x.txt")) << "an entry added for a file nobody could see";
  // Its ticks stay in the selection file.
  const std::string selection = readFile(demo.selectionFile());
  EXPECT_TRUE(contains(selection, "<file>locked\\deep\\x.txt</file><file>locked\\in.txt</file>")) << selection;

  // Readable again, the folder shows its files ticked as before.
  fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
  workflow->Button3Click();
  EXPECT_TRUE(view->errors.empty()) << view->errors[0].text;
  EXPECT_EQ(tickedPaths(), (Paths{"a.txt", "locked\\deep\\x.txt", "locked\\in.txt"}));
  EXPECT_FALSE(contains(view->status(), "could not be read")) << view->status();
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Workflow, UnreadableFolder,
    ::testing::Values(
        // The ticked a.txt gets its entry and the gone old.txt loses its own;
        // the two entries under the folder stay.
        LockedCase{"ASubFolder", "locked", fs::perms::none, "the folder data/locked could not be read",
                   "the folder data/locked could not be read, its 2 entries were kept"},
        // Entered but not listed: nothing of the data folder is known, so
        // nothing of it changes, old.txt included.
        LockedCase{"TheDataFolderItself", "", fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                   "the data folder data/ could not be read",
                   "the data folder data/ could not be read, its 3 entries were kept"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty data folder box would list the project's own folder, and an
// update would then take every File entry of the project, also those outside
// any data folder, for the data folder's: the window refuses it, at the
// reload and so at the update, before anything is written.
TEST_F(WorkflowTest, AnEmptyDataFolderIsRefusedBeforeAnythingIsWritten) {
  const Project demo = makeProject(root() / "Demo", "Demo", {"a.txt"});
  writeSelectionFile(demo, "", "StartUp\\Documents\\", "assets\\internal\\", {"a.txt"});
  const std::string selection = readFile(demo.selectionFile());
  config_.remember(demo.dproj);
  const std::string refused = std::string(kNoDataFolder) + ".";

  start();  // the selection file names no data folder
  EXPECT_EQ(view->errorTexts(), Paths{refused});
  EXPECT_EQ(view->boxes[Box::Data], "");
  EXPECT_TRUE(tree().empty());
  workflow->Button3Click();
  workflow->Button6Click();
  EXPECT_EQ(view->errorTexts(), (Paths{refused, refused, std::string(kReloadBeforeUpdate) + "."}));
  EXPECT_EQ(readFile(demo.dproj), dprojText("Demo"));
  EXPECT_EQ(readFile(demo.selectionFile()), selection);
  EXPECT_FALSE(fs::exists(demo.backupFolder()));

  // Named, it is listed and updated as usual.
  view->errors.clear();
  view->boxes[Box::Data] = "data";
  workflow->Button3Click();
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty()) << view->errors[0].text;
  EXPECT_TRUE(contains(readFile(demo.dproj), "LocalName=\"data\\a.txt\""));
  EXPECT_TRUE(contains(readFile(demo.dproj), "LocalName=\"Win32\\Debug\\Demo.exe\""));

  // Emptied again, a reload is refused and the tree stays that of data\.
  view->boxes[Box::Data] = "";
  workflow->Button3Click();
  EXPECT_EQ(view->errorTexts(), Paths{refused});
  EXPECT_EQ(shownPaths(), Paths{"a.txt"});
  EXPECT_EQ(workflow->state().DataRoot, "data\\");
}

}  // namespace
}  // namespace quorvane::workflow_test

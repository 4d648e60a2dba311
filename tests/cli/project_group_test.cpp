// quorvane-sync given a project group (.groupproj): each listed project that
// has a selection file, under its name; the others skipped, never updated.
#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "platform/files.h"
#include "project_group.h"

namespace quorvane::cli::testing {
namespace {

// Works on a copy of the sample group, which holds one project of each kind: App is out of step,
// Lib has no selection file, and Tool is in step.
class ProjectGroup : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests update projects and overwrite files, so they must not run on the test data itself.
    // The recursive option brings the project folders along and creates the target folder.
    fs::copy(fs::path(QUORVANE_TEST_DATA_DIR) / "groupproj", group, fs::copy_options::recursive);
  }

  RunResult run(std::vector<std::string> args) {
    args.push_back((group / "AllApps.groupproj").string());
    return runProgram(scratch.path(), scratch.path(), args);
  }

  TempFolder scratch;
  // Built from scratch, so it has to be declared after it.
  fs::path group = scratch.path() / "Group";
};

// Only Projects items inside an ItemGroup count: the Other item and the Projects attribute of the
// MSBuild task name files too, but must not be listed. None of the projects exists here, as only
// the group file is written.
TEST(GroupProjects, TheIncludesOfTheProjectsItemsRelativeToTheGroup) {
  TempFolder scratch;
  const fs::path file = scratch.path() / "g" / "All.GROUPPROJ";
  // The second Include holds two paths with blanks around them and a semicolon at its end. It has
  // to give two trimmed entries and no empty third one.
  writeFile(file,
             "<Project><ItemGroup><Projects Include=\"App\\App.dproj\"/><Other Include=\"x.dproj\"/>"
             "<Projects Include=\" ..\\Shared\\S.dproj ; Deep\\er\\D.dproj;\"/></ItemGroup>"
             "<ItemGroup><Projects Include=\"Last.dproj\"><Dependencies/></Projects></ItemGroup>"
             "<Target Name=\"App\"><MSBuild Projects=\"Elsewhere.dproj\"/></Target></Project>");
  // The extension is recognised in any letter case, but a name that is nothing but the extension
  // is no group.
  EXPECT_TRUE(isProjectGroup(pathText(file)));
  EXPECT_FALSE(isProjectGroup("App.dproj"));
  EXPECT_FALSE(isProjectGroup(".groupproj"));
  std::vector<std::pair<std::string, fs::path>> got;
  // Keeps both forms of each project: the text as listed, with its backslashes, which serves as
  // the heading in the output, and the path resolved against the group's folder.
  for (const GroupProject& p : groupProjects(pathText(file))) got.emplace_back(p.listed, fsPath(p.path));
  const fs::path g = scratch.path() / "g";
  EXPECT_EQ(got, (std::vector<std::pair<std::string, fs::path>>{
                     {"App\\App.dproj", (g / "App" / "App.dproj").lexically_normal()},
                     {"..\\Shared\\S.dproj", (scratch.path() / "Shared" / "S.dproj").lexically_normal()},
                     {"Deep\\er\\D.dproj", (g / "Deep" / "er" / "D.dproj").lexically_normal()},
                     {"Last.dproj", (g / "Last.dproj").lexically_normal()}}));
}

// App gives 1 and Tool 0, so the run exits with 1. Lib is skipped with a line of its own and does
// not raise the status.
TEST_F(ProjectGroup, CheckRunsOnEachProjectWithASelectionFileAndExitsWithTheWorst) {
  const auto before = snapshot(group);
  const RunResult r = run({"--check"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "App\\App.dproj:\n"
            "removed data\\old.png (Release)\n"
            "added data\\a.png (Release)\n"
            "1 added, 1 removed, 0 updated, 1 kept\n"
            "Lib\\Lib.dproj: skipped, it has no selection file\n"
            "Tool\\Tool.dproj:\n"
            "0 added, 0 removed, 0 updated, 1 kept\n");
  EXPECT_EQ(snapshot(group), before);

  // In the MSBuild format each entry names its project file.
  const RunResult msbuild = run({"--check", "--format", "msbuild"});
  EXPECT_EQ(msbuild.status, 1);
  const std::string app = pathText(group / "App" / "App.dproj");
  // The headings, the skipped line and the summaries read as in the plain format; only the entries
  // change. They carry the path of App.dproj, not that of the group file, and leave out the
  // "(Release)" of the plain lines.
  EXPECT_EQ(msbuild.out,
            "App\\App.dproj:\n" +
                app + " : error QV0001: data\\old.png: in the deployment list, but not selected\n" +
                app + " : error QV0001: data\\a.png: selected, but not in the deployment list\n"
                "1 added, 1 removed, 0 updated, 1 kept\n"
                "Lib\\Lib.dproj: skipped, it has no selection file\n"
                "Tool\\Tool.dproj:\n"
                "0 added, 0 removed, 0 updated, 1 kept\n");
}

TEST_F(ProjectGroup, UpdateLeavesProjectsWithoutASelectionFileAlone) {
  // Read before the run, to prove afterwards that Lib's project file is unchanged byte for byte.
  const std::string lib = readFile(group / "Lib" / "Lib.dproj");
  const RunResult r = run({"--quiet"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(readFile(group / "Lib" / "Lib.dproj"), lib);
  EXPECT_FALSE(fs::exists(group / "Lib" / "Lib.ZELK"));
  EXPECT_FALSE(fs::exists(group / "Lib" / "backup.dproj"));
  EXPECT_TRUE(fs::exists(group / "App" / "backup.dproj"));
  // Tool was in step already and still gets a backup, because an update saves a project even when
  // no entry changes.
  EXPECT_TRUE(fs::exists(group / "Tool" / "backup.dproj"));

  // A second run in check mode shows that the update brought both projects into step; the skipped
  // Lib leaves the status at 0.
  const RunResult again = run({"--check", "--quiet"});
  EXPECT_EQ(again.status, 0) << again.err;
}

// One project that fails does not stop the others; the worst status wins.
TEST_F(ProjectGroup, AFailingProjectGivesStatus3AndTheOthersStillRun) {
  // The files element is never closed, so App's selection file cannot be loaded. That counts as a
  // failure with status 3, not as a missing selection file, which would only skip the project.
  writeFile(group / "App" / "App.ZELK", "<ZELK data=\"data\"><files></ZELK>");
  const RunResult r = run({"--check"});
  EXPECT_EQ(r.status, 3);
  EXPECT_TRUE(r.err.starts_with("quorvane-sync: " + pathText(group / "App" / "App.ZELK") + ": ")) << r.err;
  // Tool comes after App in the group, so its block in the output shows that the run went on past
  // the error.
  EXPECT_NE(r.out.find("Tool\\Tool.dproj:\n0 added, 0 removed, 0 updated, 1 kept\n"), std::string::npos) << r.out;

  // A group file that cannot be read is an error of its own.
  writeFile(group / "AllApps.groupproj", "<Project><ItemGroup>");
  // Without a readable group file there is no list of projects: none is run, standard output stays
  // empty, and the error names the group file.
  const RunResult broken = run({"--check"});
  EXPECT_EQ(broken.status, 3);
  EXPECT_EQ(broken.out, "");
  EXPECT_TRUE(broken.err.starts_with("quorvane-sync: " + pathText(group / "AllApps.groupproj") + ": ")) << broken.err;
}

}  // namespace
}  // namespace quorvane::cli::testing

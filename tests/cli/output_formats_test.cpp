// --format msbuild and --format github: the exact lines MSBuild (and the IDE)
// and GitHub Actions take up, and the escapes each needs.
#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "platform/files.h"
#include "sync_output.h"
#include "sync_run.h"

namespace quorvane::cli::testing {
namespace {

// An entry for a file no longer selected (with a "%" and a "," in its
// name), one with a wrong Android folder and no iOS platforms, and none for
// the selected a.png.
const std::string kProject =
    "<Project><ProjectExtensions><BorlandProject><Deployment>"
    "<DeployFile LocalName=\"data\\100%,old.png\" Class=\"File\"/>"
    "<DeployFile LocalName=\"data\\images\\b.png\" Class=\"File\"><Platform Name=\"Android\">"
    "<RemoteDir>wrong\\</RemoteDir><RemoteName>b.png</RemoteName></Platform></DeployFile>"
    "</Deployment></BorlandProject></ProjectExtensions></Project>";

// Turns the backslashes of a path into slashes, so that the full path the test builds with
// pathText has the form the GitHub annotation prints. A path without backslashes comes back
// unchanged.
std::string withSlashes(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// A project out of step in three ways: the deployment entry of 100%,old.png has no tick, the one
// of images\b.png has a wrong folder, and a.png has no entry. A check therefore counts 1 added, 1
// removed and 1 updated. GoogleTest builds a new fixture for each test, so a test may change or
// delete these files freely.
class FormattedOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dproj, kProject);
    // Ticks a.png and images\b.png. The prefixes give the expected folders: Android's "A\" and the
    // file's sub-folder "images\" make "A\images\".
    writeFile(proj / "App.ZELK",
               "<ZELK data=\"data\" iOS=\"I\\\" Android=\"A\\\"><files><file>a.png</file><file>images\\b.png</file>"
               "</files></ZELK>");
    writeFile(proj / "data" / "a.png", "a");
    writeFile(proj / "data" / "images" / "b.png", "b");
  }

  // Takes the options alone and adds the project path last. The program runs in the scratch
  // folder, the parent of the project's, which is why the relative paths in the GitHub tests begin
  // with the project's folder name.
  RunResult run(std::vector<std::string> args) {
    args.push_back(dproj.string());
    return runProgram(scratch.path(), scratch.path(), args);
  }

  // Must stay declared before proj and dproj: members are initialised in the order of their
  // declaration, and those two are built from its path.
  TempFolder scratch;
  // A folder name with characters GitHub's properties must have escaped.
  fs::path proj = scratch.path() / "My,App 100%";
  fs::path dproj = proj / "App.dproj";
};

TEST_F(FormattedOutput, MSBuildPrintsOneCanonicalErrorPerEntryAndTheSummary) {
  const auto before = snapshot(proj);
  const RunResult r = run({"--check", "--format", "msbuild"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string origin = pathText(dproj) + " : error QV0001: ";
  // Entries of the deployment list come first, in the order of the project file, and the files
  // still to be added follow. The "%" and "," of the name stay as they are in this format, and all
  // differences of one entry share a line.
  EXPECT_EQ(r.out, origin + "data\\100%,old.png: in the deployment list, but not selected\n" + origin +
                       "data\\images\\b.png: Android RemoteDir is \"wrong\\\", should be \"A\\images\\\"; "
                       "iOSDevice platform missing; iOSSimulator platform missing\n" +
                       origin + "data\\a.png: selected, but not in the deployment list\n" +
                       "1 added, 1 removed, 1 updated, 0 kept\n");
  EXPECT_EQ(snapshot(proj), before);

  // A real update, which the next check depends on, hence ASSERT. It drops the old entry, corrects
  // b.png and adds a.png, so that check finds 2 kept and exits with 0.
  ASSERT_EQ(run({"--quiet"}).status, 0);
  const RunResult inStep = run({"--check", "--format=msbuild"});
  EXPECT_EQ(inStep.status, 0);
  EXPECT_EQ(inStep.out, "0 added, 0 removed, 0 updated, 2 kept\n");
}

TEST_F(FormattedOutput, GitHubPrintsAnnotationsWithTheFileRelativeToWhereItRuns) {
  const RunResult r = run({"--check", "--format", "github"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  // In the file property "My,App 100%" becomes "My%2CApp 100%25", while the blank and the slash
  // stay. In the message after the "::" only the "%" of "100%,old.png" is escaped and its comma
  // stays.
  const std::string file = "::error file=My%2CApp 100%25/App.dproj::";
  EXPECT_EQ(r.out, file + "data\\100%25,old.png: in the deployment list, but not selected\n" + file +
                       "data\\images\\b.png: Android RemoteDir is \"wrong\\\", should be \"A\\images\\\"; "
                       "iOSDevice platform missing; iOSSimulator platform missing\n" +
                       file + "data\\a.png: selected, but not in the deployment list\n" +
                       "1 added, 1 removed, 1 updated, 0 kept\n");

  // Run from elsewhere, the file is named by its full path.
  fs::create_directories(scratch.path() / "elsewhere");
  // The project does not lie below this folder, so no path relative to it is printed.
  const RunResult away = runProgram(scratch.path(), scratch.path() / "elsewhere",
                                    {"--check", "--format", "github", dproj.string()});
  EXPECT_TRUE(away.out.starts_with("::error file=" + githubProperty(withSlashes(pathText(dproj))) + "::")) << away.out;
}

// Errors and warnings take the format too; an error that names no file names
// the program in MSBuild's and no file in GitHub's.
TEST_F(FormattedOutput, ErrorsTakeTheFormat) {
  // Without the data folder there is nothing to compare: the status is 3 instead of 1, standard
  // output stays empty, and the error names the missing folder, not the project, under QV0002
  // instead of QV0001.
  fs::remove_all(proj / "data");
  const std::string data = pathText(proj / "data");
  RunResult r = run({"--check", "--format", "msbuild"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, data + " : error QV0002: The data folder \"data\" does not exist.\n");

  r = run({"--check", "--format", "github"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "::error file=My%2CApp 100%25/data::The data folder \"data\" does not exist.\n");

  // With no data attribute and no --data option the run ends as a usage error, status 2. No path
  // belongs to this message, so the GitHub line has no file property at all.
  writeFile(proj / "App.ZELK", "<ZELK iOS=\"I\\\"/>");
  r = run({"--check", "--format", "msbuild"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "quorvane-sync : error QV0002: the selection file names no data folder; give one with --data.\n");
  r = run({"--check", "--format", "github"});
  EXPECT_EQ(r.err, "::error::the selection file names no data folder; give one with --data.\n");
}

#ifndef _WIN32
// Only for POSIX, where a file name may hold the lone byte E9. With --quiet the summary is gone,
// but the warning still reaches standard error. It names the folder, with a slash at its end, and
// shows the byte as the four characters \xE9.
TEST_F(FormattedOutput, WarningsTakeTheFormat) {
  writeFile(proj / "data" / "caf\xE9.png", "x");
  const std::string data = pathText(proj / "data");
  const RunResult r = run({"--check", "--quiet", "--format", "msbuild"});
  EXPECT_EQ(r.err, data + "/ : warning QV0003: left out \"caf\\xE9.png\": the name is not valid UTF-8\n");
  const RunResult g = run({"--check", "--quiet", "--format", "github"});
  EXPECT_EQ(g.err, "::warning file=My%2CApp 100%25/data/::left out \"caf\\xE9.png\": the name is not valid UTF-8\n");
}
#endif

// The same text goes through both functions: the message keeps ":" and ",", while a property turns
// them into %3A and %2C, as they would otherwise end or divide it. The "%" of the text must not be
// escaped after the others, or %0D would become %250D.
TEST(GitHubEscapes, PercentAndLineEndsEverywhereColonAndCommaInProperties) {
  EXPECT_EQ(githubData("50% a:b,c\r\nd"), "50%25 a:b,c%0D%0Ad");
  EXPECT_EQ(githubProperty("50% a:b,c\r\nd"), "50%25 a%3Ab%2Cc%0D%0Ad");
  EXPECT_EQ(githubData("%0A"), "%250A");  // an escape in the text is not taken as one
}

TEST(OutOfStepText, SaysWhatDiffersForEachKindOfChange) {
  EXPECT_EQ(outOfStepText({ChangeKind::Added, "data\\a.png", {}}),
            "data\\a.png: selected, but not in the deployment list");
  EXPECT_EQ(outOfStepText({ChangeKind::Removed, "data\\o.png", {}}),
            "data\\o.png: in the deployment list, but not selected");
  // After the name come three flags: platform added, RemoteDir differs, RemoteName differs. Then
  // follow the old and new folder and the old and new name. For an added platform the text is only
  // "platform missing", although its other two flags are set as well.
  PlatformChange dir{"Android", false, true, false, "x\\", "y\\", "b.png", "b.png"};
  PlatformChange both{"OSX64", false, true, true, "", "M\\", "", "b.png"};
  PlatformChange added{"iOSDevice64", true, true, true, "", "I\\", "", "b.png"};
  // A semicolon parts the platforms, a comma the two differences of one platform, and the
  // platform's name is repeated before each difference.
  EXPECT_EQ(outOfStepText({ChangeKind::Updated, "data\\b.png", {dir, both, added}}),
            "data\\b.png: Android RemoteDir is \"x\\\", should be \"y\\\"; OSX64 RemoteDir is \"\", should be "
            "\"M\\\", OSX64 RemoteName is \"\", should be \"b.png\"; iOSDevice64 platform missing");
}

// Names are matched in their exact case, and an empty one is refused, not taken as the default.
// Plain applies only when the option is not given.
TEST(ParseOutputFormat, ThreeNamesAndNothingElse) {
  EXPECT_EQ(parseOutputFormat("plain"), cli::OutputFormat::Plain);
  EXPECT_EQ(parseOutputFormat("msbuild"), cli::OutputFormat::MSBuild);
  EXPECT_EQ(parseOutputFormat("github"), cli::OutputFormat::GitHub);
  EXPECT_THROW(parseOutputFormat("MSBuild"), UsageError);
  EXPECT_THROW(parseOutputFormat(""), UsageError);
  EXPECT_EQ(parseCommandLine({"a.dproj"}).options.format, cli::OutputFormat::Plain);
}

}  // namespace
}  // namespace quorvane::cli::testing

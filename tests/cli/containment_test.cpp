// quorvane-sync keeps to the project: a selection file (which comes with a
// cloned repository) cannot make it deploy files from outside the project's
// working tree, nor make it write over a file elsewhere. Run as a program.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "platform/files.h"
#include "platform/real_path.h"
#include "update/reconcile.h"
#include "xml/xml_document.h"

namespace quorvane::cli::testing {
namespace {

const std::string kProject =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
    "  <ProjectExtensions>\r\n"
    "    <BorlandProject>\r\n"
    "      <Deployment Version=\"3\"/>\r\n"
    "    </BorlandProject>\r\n"
    "  </ProjectExtensions>\r\n"
    "</Project>\r\n";

std::string selectionFile(const std::string& data, const std::vector<std::string>& files) {
  std::string s = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK data=\"" + data + "\"><files>";
  for (const std::string& f : files) s += "<file>" + f + "</file>";
  return s + "</files></ZELK>\n";
}

std::vector<std::string> localNames(const fs::path& project) {
  xml::Document document;
  document.load(pathText(project));
  const xml::Node deployment = deploymentSection(document);
  std::vector<std::string> names;
  for (std::size_t i = 0; i < deployment.childCount(); ++i)
    if (deployment.childAt(i).isElement()) names.push_back(deployment.childAt(i).attribute("LocalName"));
  return names;
}

std::string real(const fs::path& path) { return realPath(pathText(path)).value_or("(none)"); }

std::string toolPath(const fs::path& path) {
  std::string text = pathText(path);
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

bool makeLink(const fs::path& target, const fs::path& link, bool folder) {
  std::error_code ec;
  if (folder)
    fs::create_directory_symlink(target, link, ec);
  else
    fs::create_symlink(target, link, ec);
  return !ec;
}

// scratch/proj/App.dproj with data/a.png; beside the project home/.ssh/id_rsa
// and etc/passwd.
class Containment : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dproj, kProject);
    writeFile(proj / "data" / "a.png", "a");
    writeFile(scratch.path() / "home" / ".ssh" / "id_rsa", "-----BEGIN OPENSSH PRIVATE KEY-----");
    writeFile(scratch.path() / "etc" / "passwd", "root:x:0:0");
  }

  RunResult run(std::vector<std::string> args) {
    args.push_back(pathText(dproj));
    return runProgram(scratch.path(), scratch.path(), args);
  }

  // The line that refuses a data folder the selection file names: where it
  // leads, unless the message names that already (an absolute path given).
  std::string refusal(const std::string& given, const fs::path& leadsTo) const {
    const std::string where = given == real(leadsTo) ? "" : real(leadsTo) + ": ";
    return "quorvane-sync: " + where + "the data folder \"" + given + "\" lies outside the project's folder " +
           real(proj) + "; nothing was written. A data folder outside it is used only when given on the command "
           "line: --data \"" + given + "\"\n";
  }

  TempFolder scratch;
  fs::path proj = scratch.path() / "proj";
  fs::path dproj = proj / "App.dproj";
  fs::path zelk = proj / "App.ZELK";
};

// The selection file of the issue, "..\home\.ssh" with id_rsa ticked, which
// made the run add LocalName="..\home\.ssh\id_rsa"; and the other ways out:
// an absolute path and a way up through the data folder.
TEST_F(Containment, ADataFolderOutsideFromTheSelectionFileIsRefusedAndNothingWritten) {
  struct Case {
    std::string data;
    fs::path leadsTo;
  };
  std::vector<Case> cases = {
      {"..\\home\\.ssh", scratch.path() / "home" / ".ssh"},
      {toolPath(scratch.path() / "etc"), scratch.path() / "etc"},
      {"data\\..\\..\\etc", scratch.path() / "etc"},
  };
#ifdef _WIN32
  cases.push_back({"\\\\?\\" + toolPath(scratch.path() / "etc"), scratch.path() / "etc"});
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    writeFile(zelk, selectionFile(c.data, {"id_rsa", "passwd"}));
    const auto before = snapshot(scratch.path());
    for (const char* mode : {"", "--all", "--check", "--dry-run"}) {
      std::vector<std::string> args;
      if (*mode) args.push_back(mode);
      const RunResult r = run(args);
      EXPECT_EQ(r.status, 3) << mode;
      EXPECT_EQ(r.out, "") << mode;
      EXPECT_EQ(r.err, refusal(c.data, c.leadsTo)) << mode;
    }
    EXPECT_EQ(snapshot(scratch.path()), before);
    EXPECT_EQ(readFile(dproj), kProject);
  }
}

// Without a selection file the data folder is "data": a link there to a
// folder outside is refused all the same.
TEST_F(Containment, TheDefaultDataFolderAsALinkOutIsRefused) {
  fs::remove_all(proj / "data");
  if (!makeLink(scratch.path() / "home" / ".ssh", proj / "data", true)) GTEST_SKIP() << "folder links cannot be made here";
  const RunResult r = run({"--all"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, refusal("data", scratch.path() / "home" / ".ssh"));
  EXPECT_EQ(readFile(dproj), kProject);
  EXPECT_FALSE(fs::exists(zelk));
}

// Real projects keep their data beside the project, in the same working
// tree: listed as before, with LocalNames going up.
TEST_F(Containment, ADataFolderBesideTheProjectInItsWorkingTreeIsUsed) {
  fs::create_directories(scratch.path() / ".git");
  writeFile(scratch.path() / "Assets" / "logo.png", "logo");
  writeFile(zelk, selectionFile("..\\Assets", {"logo.png"}));
  const RunResult r = run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(localNames(dproj), std::vector<std::string>{"..\\Assets\\logo.png"});
}

// --data is the user's own choice: used wherever it lies, and recorded. The
// selection file then names it, and a later run without --data refuses it.
TEST_F(Containment, DataGivenOnTheCommandLineMayLieOutside) {
  const RunResult r = run({"--data", "..\\home\\.ssh", "--all"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(localNames(dproj), std::vector<std::string>{"..\\home\\.ssh\\id_rsa"});
  const std::string written = readFile(dproj);
  const RunResult again = run({});
  EXPECT_EQ(again.status, 3);
  EXPECT_EQ(again.err, refusal("..\\home\\.ssh", scratch.path() / "home" / ".ssh"));
  EXPECT_EQ(readFile(dproj), written);
}

// Links in the data folder that lead out of the project are left out and
// named, as names a project file cannot hold are; links inside the working
// tree are followed.
TEST_F(Containment, LinksLeadingOutAreLeftOutAndNamedThoseInsideAreFollowed) {
  fs::create_directories(scratch.path() / ".git");
  writeFile(scratch.path() / "Shared" / "s.png", "s");
  writeFile(scratch.path() / "outside" / "o.png", "o");
  const fs::path data = proj / "data";
  if (!makeLink(scratch.path() / "Shared", data / "shared", true) || !makeLink("a.png", data / "alias.png", false))
    GTEST_SKIP() << "links cannot be made here";
  // Outside the working tree: a folder of its own beside it.
  TempFolder elsewhere;
  writeFile(elsewhere.path() / ".ssh" / "id_rsa", "key");
  ASSERT_TRUE(makeLink(elsewhere.path() / ".ssh", data / "keys", true));
  ASSERT_TRUE(makeLink(elsewhere.path() / ".ssh" / "id_rsa", data / "id_rsa", false));
  writeFile(zelk, selectionFile("data", {"id_rsa", "keys\\id_rsa"}));
  const RunResult r = run({"--all"});
  ASSERT_EQ(r.status, 0) << r.err;
  // One line each, naming the data folder, as for names left out.
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = r.err.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(r.err.substr(at, end - at));
  ASSERT_EQ(lines.size(), 2u) << r.err;
  const std::vector<std::string> names{"id_rsa", "keys"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string tail = ": left out \"" + names[i] + "\": the link leads outside the project's working tree";
    EXPECT_EQ(lines[i].rfind("quorvane-sync: " + pathText(data), 0), 0u) << lines[i];
    EXPECT_TRUE(lines[i].ends_with(tail)) << lines[i];
  }
  std::vector<std::string> deployed = localNames(dproj);
  std::sort(deployed.begin(), deployed.end());
  EXPECT_EQ(deployed, (std::vector<std::string>{"data\\a.png", "data\\alias.png", "data\\shared\\s.png"}));
}

// A project or selection file that is a link to a file elsewhere: the save
// would write over that file (a settings.xml of another program, say). The
// run refuses it before anything is written, naming it.
TEST_F(Containment, AProjectOrSelectionFileLinkingOutsideIsRefused) {
  const fs::path victim = scratch.path() / "victim";
  writeFile(victim / "settings.xml", selectionFile("data", {}));
  writeFile(victim / "Other.dproj", kProject);
  for (const auto& [link, target] : {std::pair{zelk, victim / "settings.xml"}, std::pair{dproj, victim / "Other.dproj"}}) {
    SCOPED_TRACE(pathText(link));
    fs::remove(zelk);
    fs::remove(dproj);
    writeFile(dproj, kProject);
    writeFile(zelk, selectionFile("data", {"a.png"}));
    fs::remove(link);
    if (!makeLink(target, link, false)) GTEST_SKIP() << "links cannot be made here";
    const auto before = snapshot(scratch.path());
    const RunResult r = run({"--all"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "quorvane-sync: Cannot open file \"" + pathText(link) +
                         "\". It is a link to \"" + real(target) + "\", outside the project's folder " + real(proj) +
                         ".\n");
    EXPECT_EQ(snapshot(scratch.path()), before);
    EXPECT_FALSE(fs::exists(proj / "backup.dproj"));
  }
}

}  // namespace
}  // namespace quorvane::cli::testing

// Project files made to bring the program down or to make it write without
// end: each is refused with a message that names the file, and nothing is
// written.
#include <gtest/gtest.h>

#include <string>

#include "cli_test_support.h"
#include "platform/files.h"
#include "xml/xml_document.h"

namespace quorvane::cli::testing {
namespace {

// A project file whose Deployment section lies under nested elements.
std::string nestedProject(std::size_t levels) {
  std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<Project>\r\n";
  for (std::size_t i = 2; i < levels; ++i) s += "<Group>\r\n";
  s += "<Deep/>\r\n";
  for (std::size_t i = 2; i < levels; ++i) s += "</Group>\r\n";
  return s + "<ProjectExtensions><BorlandProject><Deployment/></BorlandProject></ProjectExtensions>\r\n</Project>\r\n";
}

class HostileProject : public ::testing::Test {
 protected:
  void SetUp() override { writeFile(proj / "data" / "a.png", "png"); }
  RunResult run(std::vector<std::string> args) {
    args.push_back(dproj.string());
    return runProgram(scratch.path(), scratch.path(), args);
  }
  TempFolder scratch;
  fs::path proj = scratch.path() / "proj";
  fs::path dproj = proj / "App.dproj";
};

// An element inside a document type's subset, read in the IDE layout
// (the option, or layout="ide" in the selection file, with --check as well).
TEST_F(HostileProject, AnElementInADocumentTypesSubsetInTheIdeLayout) {
  writeFile(dproj, "<!DOCTYPE[<ResourceId></ResourceId>");
  const auto before = snapshot(proj);
  const RunResult r = run({"--ide-layout", "--all"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "quorvane-sync: " + pathText(dproj) + ": No root element found in xml.\n");
  EXPECT_EQ(snapshot(proj), before);

  // With a root, the update runs and keeps the subset.
  writeFile(dproj, "<!DOCTYPE r [<ResourceId></ResourceId>]>\r\n<Project>\r\n</Project>\r\n");
  writeFile(proj / "App.ZELK", "<ZELK data=\"data\" layout=\"ide\"><files/></ZELK>");
  EXPECT_EQ(run({"--check"}).status, 0);
  EXPECT_EQ(run({"--all"}).status, 0);
  EXPECT_NE(readFile(dproj).find("<ResourceId></ResourceId>"), std::string::npos);
}

// Nested 1,000 levels deep the project is updated; one level more and it is
// refused when read, by the file and the line, before anything is written.
TEST_F(HostileProject, NestedDeeperThanTheLimit) {
  writeFile(dproj, nestedProject(xml::kMaxNestingDepth));
  RunResult r = run({"--all"});
  EXPECT_EQ(r.status, 0) << r.err;

  writeFile(dproj, nestedProject(xml::kMaxNestingDepth + 1));
  fs::remove_all(proj / "backup.dproj");
  const auto before = snapshot(proj);
  r = run({"--all"});
  EXPECT_EQ(r.status, 3);
  const std::size_t deepLine = xml::kMaxNestingDepth + 2;  // the declaration, then one level a line
  EXPECT_EQ(r.err.rfind("quorvane-sync: " + pathText(dproj) + ": Element Deep nested deeper than 1000 levels on line " +
                            std::to_string(deepLine) + " at [",
                        0),
            0u)
      << r.err;
  EXPECT_EQ(snapshot(proj), before);
}

}  // namespace
}  // namespace quorvane::cli::testing

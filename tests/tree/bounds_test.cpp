// The reload keeps to the project: a data folder from a selection file
// outside the project's working tree is refused or asked about, links in the
// data folder that lead outside are left out and reported, and a project
// file that is a link out is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/error_subject.h"
#include "platform/files.h"
#include "platform/real_path.h"
#include "tree/reload.h"
#include "tree_test_support.h"
#include "xml/xml_document.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing_support::pathsInDisplayOrder;
using testing_support::picture;
using testing_support::DataFolder;

std::string toolPath(const fs::path& path) {
  std::string text = pathText(path);
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

std::string real(const fs::path& path) { return realPath(pathText(path)).value_or("(none)"); }

bool makeLink(const fs::path& target, const fs::path& link, bool folder) {
  std::error_code ec;
  if (folder)
    fs::create_directory_symlink(target, link, ec);
  else
    fs::create_symlink(target, link, ec);
  return !ec;
}

// proj\Demo.dproj with proj\data; beside it home\.ssh\id_rsa and etc\passwd,
// which no project of proj may deploy unless the user chooses them.
class Bounds : public ::testing::Test {
 protected:
  void SetUp() override {
    temp.file("proj/Demo.dproj", "<Project/>");
    temp.file("proj/data/a.png");
    temp.file("home/.ssh/id_rsa", "secret");
    temp.file("etc/passwd", "root");
    boxes.project = toolPath(temp / "proj/Demo.dproj");
    boxes.data = "data";
    boxes.ios = "StartUp\\Documents\\";
    boxes.android = "assets\\internal\\";
    fromSelectionFile.dataFolderFromSelectionFile = true;
  }

  DataFolder temp;
  WorkingState state;
  Settings boxes;
  SelectionTree tree;
  ScanReport report;
  ReloadOptions fromSelectionFile;
};

struct OutsideCase {
  const char* name;
  std::string data;
  const char* leadsTo;
};

// The "..\home\.ssh", an absolute path and a way up through the
// data folder all lead out of the project's folder.
std::vector<OutsideCase> outsideCases(const DataFolder& temp) {
  std::vector<OutsideCase> cases = {
      {"UpAndOver", "..\\home\\.ssh", "home/.ssh"},
      {"Absolute", toolPath(temp / "home/.ssh"), "home/.ssh"},
      {"UpThroughTheDataFolder", "data\\..\\..\\etc", "etc"},
  };
#ifdef _WIN32
  cases.push_back({"LongForm", "\\\\?\\" + toolPath(fs::absolute(temp / "etc")), "etc"});
#endif
  return cases;
}

TEST_F(Bounds, ADataFolderFromASelectionFileOutsideIsRefusedBeforeAnythingIsWritten) {
  ASSERT_TRUE(ReloadTree(state, boxes, tree, &report, fromSelectionFile));  // inside: listed
  const std::vector<std::string> before = pathsInDisplayOrder(tree);
  fs::remove(temp / "proj/Demo.ZELK");
  for (const OutsideCase& c : outsideCases(temp)) {
    WorkingState fresh;
    Settings outside = boxes;
    outside.data = c.data;
    try {
      ReloadTree(fresh, outside, tree, &report, fromSelectionFile);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const DataFolderOutsideError& e) {
      EXPECT_EQ(e.given(), c.data) << c.name;
      EXPECT_EQ(e.real(), real(temp / c.leadsTo)) << c.name;
      EXPECT_EQ(*subjectOf(e), e.real());
      EXPECT_EQ(e.bounds().root, real(temp / "proj"));
      EXPECT_EQ(std::string(e.what()),
                "The data folder \"" + c.data + "\" lies outside the project's folder " + real(temp / "proj"));
    }
    EXPECT_EQ(pathsInDisplayOrder(tree), before) << c.name;
    EXPECT_EQ(fresh.ReloadedProject, "");
    EXPECT_FALSE(fresh.FilesNode);
    EXPECT_FALSE(fs::exists(temp / "proj/Demo.ZELK")) << c.name;
  }
}

TEST_F(Bounds, TheUserIsAskedAndTheAnswerDecides) {
  boxes.data = "..\\home\\.ssh";
  std::vector<std::string> asked;
  bool answer = false;
  fromSelectionFile.confirmOutside = [&](const DataFolderOutsideError& e) {
    asked.push_back(e.real());
    return answer;
  };
  EXPECT_FALSE(ReloadTree(state, boxes, tree, &report, fromSelectionFile));
  EXPECT_EQ(asked, std::vector<std::string>{real(temp / "home/.ssh")});
  EXPECT_TRUE(tree.empty());
  EXPECT_EQ(state.ReloadedProject, "");
  EXPECT_FALSE(fs::exists(temp / "proj/Demo.ZELK"));

  answer = true;
  ASSERT_TRUE(ReloadTree(state, boxes, tree, &report, fromSelectionFile));
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_EQ(picture(tree), "[ ] id_rsa\n");
  EXPECT_EQ(state.DataRoot, "..\\home\\.ssh\\");
}

// Real projects keep their data beside the project in the same working tree
// (..\..\Assets); what the user types or chooses may lie anywhere.
TEST_F(Bounds, BesideTheProjectInItsWorkingTreeAndTheUsersOwnChoiceAreListed) {
  temp.folder(".git");
  temp.file("Assets/logo.png");
  boxes.data = "..\\Assets";
  fromSelectionFile.confirmOutside = [](const DataFolderOutsideError&) -> bool {
    ADD_FAILURE() << "asked";
    return false;
  };
  ASSERT_TRUE(ReloadTree(state, boxes, tree, &report, fromSelectionFile));
  EXPECT_EQ(picture(tree), "[ ] logo.png\n");

  fs::remove_all(temp / ".git");
  for (const OutsideCase& c : outsideCases(temp)) {
    boxes.data = c.data;
    ASSERT_TRUE(ReloadTree(state, boxes, tree, &report)) << c.name;  // typed into the box
    EXPECT_EQ(state.ReloadedProject, boxes.project);
    EXPECT_EQ(real(fs::current_path()), real(temp / c.leadsTo)) << c.name;
  }
}

// Links inside the project are followed; links that lead out of it are left
// out, a folder with all it holds, and reported like names left out.
TEST_F(Bounds, LinksLeadingOutAreLeftOutAndReported) {
  temp.file("proj/shared/s.png");
  temp.file("proj/data/sub/b.png");
  if (!makeLink(temp / "home/.ssh", temp / "proj/data/keys", true) ||
      !makeLink(temp / "home/.ssh/id_rsa", temp / "proj/data/id_rsa", false) ||
      !makeLink("../../../etc", temp / "proj/data/sub/up", true) ||
      !makeLink(temp / "proj/shared", temp / "proj/data/shared", true) ||
      !makeLink("a.png", temp / "proj/data/alias.png", false))
    GTEST_SKIP() << "links cannot be made here";
  temp.file("proj/Demo.ZELK",
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
            "<ZELK data=\"data\"><files><file>id_rsa</file></files></ZELK>\n");
  ASSERT_TRUE(ReloadTree(state, boxes, tree, &report, fromSelectionFile));
  EXPECT_EQ(picture(tree),
            "[ ] a.png\n"
            "[ ] alias.png\n"
            "shared/ +\n"
            "  [ ] s.png\n"
            "sub/ +\n"
            "  [ ] b.png\n");
  std::vector<std::string> leftOut;
  for (const LeftOutName& name : report.leftOut) leftOut.push_back(describeLeftOut(name));
  std::sort(leftOut.begin(), leftOut.end());
  EXPECT_EQ(leftOut, (std::vector<std::string>{
                         "id_rsa (the link leads outside the project's working tree)",
                         "keys (the link leads outside the project's working tree)",
                         shownPath("sub\\") + "up (the link leads outside the project's working tree)",
                     }));
  EXPECT_EQ(leftOutMessage(report).substr(0, leftOutMessage(report).find('\n')),
            "These files and folders were left out:");
  EXPECT_TRUE(tree.capture().empty());  // the selection's id_rsa ticks nothing
}

// A data folder the user chose outside the project: links in it may lead
// within it or into the project, nowhere else.
TEST_F(Bounds, InAChosenFolderOutsideLinksStayWithinItOrTheProject) {
  if (!makeLink(".ssh", temp / "home/keys", true) || !makeLink(temp / "proj/data", temp / "home/proj", true) ||
      !makeLink(temp / "etc/passwd", temp / "home/passwd", false))
    GTEST_SKIP() << "links cannot be made here";
  boxes.data = toolPath(temp / "home");
  ASSERT_TRUE(ReloadTree(state, boxes, tree, &report));
  EXPECT_EQ(pathsInDisplayOrder(tree), (std::vector<std::string>{"keys", "keys\\id_rsa", "proj", "proj\\a.png"}));
  ASSERT_EQ(report.leftOut.size(), 1u);
  EXPECT_EQ(describeLeftOut(report.leftOut[0]), "passwd (the link leads outside the project's working tree)");
}

// A project file that is a link to a file elsewhere: an update would write
// over that file. The reload refuses it before anything is written.
TEST_F(Bounds, AProjectFileLinkingOutsideIsRefused) {
  temp.file("victim/App.dproj", "<Project/>");
  if (!makeLink(temp / "victim/App.dproj", temp / "proj/App.dproj", false))
    GTEST_SKIP() << "links cannot be made here";
  boxes.project = toolPath(temp / "proj/App.dproj");
  try {
    ReloadTree(state, boxes, tree, &report);
    FAIL() << "no error";
  } catch (const xml::XmlError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + fullPathText(boxes.project) + "\". It is a link to \"" +
                                         real(temp / "victim/App.dproj") + "\", outside the project's folder " +
                                         real(temp / "proj"));
    ASSERT_NE(subjectOf(e), nullptr);
    EXPECT_EQ(*subjectOf(e), fullPathText(boxes.project));
  }
  EXPECT_FALSE(fs::exists(temp / "proj/App.ZELK"));
  EXPECT_EQ(state.ReloadedProject, "");
  EXPECT_TRUE(tree.empty());
}

}  // namespace
}  // namespace quorvane

// Where a project's files may lead: real paths, the working tree that holds
// a project, and the refusal of a project or selection file that is a link
// to a file elsewhere.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/error_subject.h"
#include "platform/files.h"
#include "platform/real_path.h"
#include "state/containment.h"
#include "state/file_checks.h"
#include "state/working_state.h"
#include "support/under_wine.h"
#include "test_support.h"
#include "xml/xml_document.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScopedCurrentDir;
using testing::TempFolder;
using testing::writeFile;

// The real path of a folder the test made, as the tool gives it.
std::string real(const fs::path& path) {
  const std::optional<std::string> r = realPath(pathText(path));
  return r ? *r : "(none: " + pathText(path) + ")";
}

// Links need a system (or rights) that can make them.
bool makeLink(const fs::path& target, const fs::path& link, bool folder) {
  std::error_code ec;
  if (folder)
    fs::create_directory_symlink(target, link, ec);
  else
    fs::create_symlink(target, link, ec);
  return !ec;
}

struct InsideCase {
  const char* inner;
  const char* outer;
  bool inside;
};

// Whole names count, never a part of one; on Windows letters count alike in
// either case, and drive roots and UNC shares are folders like any other.
TEST(RealPaths, InsideTakesWholeNames) {
#ifdef _WIN32
  const InsideCase cases[] = {
      {"C:\\Work\\App", "C:\\Work\\App", true},      {"C:\\Work\\App\\data", "C:\\Work\\App", true},
      {"c:\\work\\app\\Data", "C:\\Work\\App", true}, {"C:\\Work\\Apple", "C:\\Work\\App", false},
      {"C:\\Work", "C:\\Work\\App", false},          {"D:\\Work\\App", "C:\\Work\\App", false},
      {"C:\\anything", "C:\\", true},                 {"\\\\server\\share\\a", "\\\\SERVER\\Share", true},
      {"\\\\server\\shared", "\\\\server\\share", false}, {"C:\\Work\\App", "", false},
  };
#else
  const InsideCase cases[] = {
      {"/work/App", "/work/App", true},  {"/work/App/data", "/work/App", true}, {"/work/app/data", "/work/App", false},
      {"/work/Apple", "/work/App", false}, {"/work", "/work/App", false},       {"/anything", "/", true},
      {"/work/App", "", false},
  };
#endif
  for (const InsideCase& c : cases)
    EXPECT_EQ(realPathIsInside(c.inner, c.outer), c.inside) << c.inner << " in " << c.outer;
}

TEST(RealPaths, ParentsEndAtTheRoot) {
#ifdef _WIN32
  EXPECT_EQ(realParent("C:\\Work\\App"), "C:\\Work");
  EXPECT_EQ(realParent("C:\\Work"), "C:\\");
  EXPECT_EQ(realParent("C:\\"), std::nullopt);
  EXPECT_EQ(realParent("\\\\server\\share\\App"), "\\\\server\\share");
  EXPECT_EQ(realParent("\\\\server\\share"), std::nullopt);
#else
  EXPECT_EQ(realParent("/work/App"), "/work");
  EXPECT_EQ(realParent("/work"), "/");
  EXPECT_EQ(realParent("/"), std::nullopt);
#endif
}

// Every way of writing a path to a folder gives the same real path: "..",
// the current directory, a link, and on Windows the \\?\ form and other
// letter case.
TEST(RealPaths, EveryWayToAFolderGivesOneRealPath) {
  TempFolder temp;
  fs::create_directories(temp / "proj" / "data");
  const std::string expected = real(temp / "proj" / "data");
  EXPECT_EQ(real(temp / "proj" / "data" / ".." / "data"), expected);
  {
    ScopedCurrentDir in(temp / "proj");
    EXPECT_EQ(realPath("data"), expected);
    EXPECT_EQ(realPath("data\\..\\data"), expected);  // the tool's own separator
    EXPECT_EQ(realPath(""), real(temp / "proj"));
  }
#ifdef _WIN32
  EXPECT_EQ(realPath("\\\\?\\" + pathText(fs::absolute(temp / "proj" / "data"))), expected);
  std::string upper = pathText(fs::absolute(temp / "proj" / "data"));
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(realPathIsInside(*realPath(upper), expected)) << upper;
  EXPECT_NE(expected.substr(0, 4), "\\\\?\\");  // the plain form
#endif
  EXPECT_EQ(realPath(pathText(temp / "missing")), std::nullopt);
  if (!makeLink(temp / "proj" / "data", temp / "dataLink", true)) GTEST_SKIP() << "folder links cannot be made here";
  EXPECT_EQ(real(temp / "dataLink"), expected);
  if (!makeLink(temp / "nothing", temp / "dangling", false)) GTEST_SKIP() << "links cannot be made here";
  EXPECT_EQ(realPath(pathText(temp / "dangling")), std::nullopt);
}

// The bounds: the nearest folder at or above the project's folder that
// holds .git, .svn or .hg (a folder, or a file as in a git worktree), or the
// project's folder itself.
TEST(ProjectBoundsOf, TheNearestWorkingTreeOrTheProjectsFolder) {
  struct Case {
    const char* name;
    const char* marker;        // made as a folder, or as a file when it ends in "~"
    const char* markerFolder;  // relative to the temporary folder; empty for none
    const char* root;          // expected, relative to the temporary folder
    bool workingTree;
  };
  const Case cases[] = {
      {"NoneAnywhere", "", "", "repo/src/App", false},
      {"GitAbove", ".git", "repo", "repo", true},
      {"GitFileOfAWorktree", ".git~", "repo", "repo", true},
      {"Subversion", ".svn", "repo/src", "repo/src", true},
      {"Mercurial", ".hg", "repo", "repo", true},
      {"InTheProjectsFolder", ".git", "repo/src/App", "repo/src/App", true},
  };
  for (const Case& c : cases) {
    TempFolder temp;
    fs::create_directories(temp / "repo" / "src" / "App");
    writeFile(temp / "repo/src/App/App.dproj", "<Project/>");
    std::string marker = c.marker;
    if (!marker.empty()) {
      if (marker.back() == '~')
        writeFile(temp / c.markerFolder / marker.substr(0, marker.size() - 1), "gitdir: elsewhere\n");
      else
        fs::create_directories(temp / c.markerFolder / marker);
    }
    const ProjectBounds bounds = projectBounds(pathText(temp / "repo/src/App/App.dproj"));
    EXPECT_EQ(bounds.root, real(temp / c.root)) << c.name;
    EXPECT_EQ(bounds.workingTree, c.workingTree) << c.name;
    EXPECT_EQ(bounds.describe(), std::string(c.workingTree ? "the project's working tree " : "the project's folder ") +
                                     real(temp / c.root))
        << c.name;
  }
}

TEST(ProjectBoundsOf, ANestedWorkingTreeIsTheNearest) {
  TempFolder temp;
  fs::create_directories(temp / "outer" / ".git");
  fs::create_directories(temp / "outer" / "lib" / ".git");
  fs::create_directories(temp / "outer" / "lib" / "App");
  writeFile(temp / "outer/lib/App/App.dproj", "<Project/>");
  EXPECT_EQ(projectBounds(pathText(temp / "outer/lib/App/App.dproj")).root, real(temp / "outer" / "lib"));
}

// A data folder from a selection file must lie inside; the user's own choice
// may lie anywhere.
TEST(ProjectBoundsOf, WhereADataFolderMayLie) {
  TempFolder temp;
  fs::create_directories(temp / "repo" / ".git");
  fs::create_directories(temp / "repo" / "App" / "data");
  fs::create_directories(temp / "repo" / "Assets");
  fs::create_directories(temp / "home" / ".ssh");
  writeFile(temp / "repo/App/App.dproj", "<Project/>");
  const ProjectBounds bounds = projectBounds(pathText(temp / "repo/App/App.dproj"));
  EXPECT_TRUE(dataFolderAllowed(bounds, real(temp / "repo/App/data"), false));
  EXPECT_TRUE(dataFolderAllowed(bounds, real(temp / "repo/Assets"), false));  // beside the project
  EXPECT_TRUE(dataFolderAllowed(bounds, real(temp / "repo"), false));
  EXPECT_FALSE(dataFolderAllowed(bounds, real(temp / "home/.ssh"), false));
  EXPECT_FALSE(dataFolderAllowed(bounds, real(temp.path()), false));
  EXPECT_TRUE(dataFolderAllowed(bounds, real(temp / "home/.ssh"), true));
  // A folder the user chose outside counts as inside, with what it holds.
  ProjectBounds chosen = bounds;
  chosen.chosenDataFolder = real(temp / "home");
  EXPECT_TRUE(chosen.contains(real(temp / "home/.ssh")));
  EXPECT_FALSE(bounds.contains(real(temp / "home/.ssh")));
}

// proj/App.dproj and its selection file, each a link to a file elsewhere.
class FileLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(temp / "proj");
    fs::create_directories(temp / "victim");
    writeFile(temp / "victim/settings.xml", kVictim);
    writeFile(temp / "proj/real.ZELK", "<?xml version=\"1.0\"?>\n<ZELK data=\"data\"><files/></ZELK>\n");
  }
  std::string path(const char* relative) const { return pathText(temp / relative); }

  static constexpr const char* kVictim = "<?xml version=\"1.0\"?>\n<settings secret=\"1\"/>\n";
  TempFolder temp;
};

TEST_F(FileLinks, ALinkToAFileOutsideIsRefusedWithItsTarget) {
  if (!makeLink(temp / "victim/settings.xml", temp / "proj/App.ZELK", false))
    GTEST_SKIP() << "links cannot be made here";
  try {
    refuseLinkOutside(path("proj/App.ZELK"));
    FAIL() << "no error";
  } catch (const xml::XmlError& e) {
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"" + fullPathText(path("proj/App.ZELK")) + "\". It is a link to \"" +
                  real(temp / "victim/settings.xml") + "\", outside the project's folder " + real(temp / "proj"));
  }
}

TEST_F(FileLinks, FilesInsideLinksInsideAndLinksToNothingPass) {
  EXPECT_NO_THROW(refuseLinkOutside(path("proj/real.ZELK")));
  EXPECT_NO_THROW(refuseLinkOutside(path("proj/none.ZELK")));
  if (!makeLink("real.ZELK", temp / "proj/App.ZELK", false) ||
      !makeLink(temp / "nowhere.xml", temp / "proj/Other.ZELK", false))
    GTEST_SKIP() << "links cannot be made here";
  EXPECT_NO_THROW(refuseLinkOutside(path("proj/App.ZELK")));
  // A save replaces a link to nothing; it writes nowhere else.
  EXPECT_NO_THROW(refuseLinkOutside(path("proj/Other.ZELK")));
  // Inside a working tree a link to a file beside the project is fine.
  fs::create_directories(temp / ".git");
  if (!makeLink(temp / "victim/settings.xml", temp / "proj/Third.ZELK", false))
    GTEST_SKIP() << "links cannot be made here";
  EXPECT_NO_THROW(refuseLinkOutside(path("proj/Third.ZELK")));
}

// The selection file is taken up by Open and by the reload: a link out is
// refused there, nothing of it is held, and no save can reach its target.
TEST_F(FileLinks, ASelectionFileLinkingOutsideIsNeverTakenUpNorWritten) {
  writeFile(temp / "proj/App.dproj", "<Project/>");
  if (!makeLink(temp / "victim/settings.xml", temp / "proj/App.ZELK", false))
    GTEST_SKIP() << "links cannot be made here";
  for (const bool reload : {true, false}) {
    WorkingState state;
    Settings boxes{path("proj/App.dproj"), "data", "i\\", "a\\"};
    try {
      state.SyncProjectSettings(reload, boxes);
      FAIL() << "no error";
    } catch (const xml::XmlError& e) {
      EXPECT_NE(std::string(e.what()).find("It is a link to"), std::string::npos) << e.what();
      ASSERT_NE(subjectOf(e), nullptr);
      EXPECT_EQ(*subjectOf(e), fullPathText(path("proj/App.ZELK")));
    }
    EXPECT_FALSE(state.FilesNode);
    state.SaveSelection({"a.png"});  // nothing is held: nothing is written
  }
  EXPECT_EQ(readFile(temp / "victim/settings.xml"), kVictim);
}

}  // namespace
}  // namespace quorvane

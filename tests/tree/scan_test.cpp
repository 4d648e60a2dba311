// The scan of a data folder (`list`) on real folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <string>
#include <vector>

#include "state/selection_list.h"
#include "tree/scan.h"
#include "support/ordinary_user.h"
#include "support/under_wine.h"
#include "tree_test_support.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing_support::pathsInDisplayOrder;
using testing_support::picture;
using testing_support::DataFolder;
using Entry = SelectionTree::Entry;

bool makeLink(const fs::path& target, const fs::path& link, bool folder);

class Scan : public ::testing::Test {
 protected:
  // Scans the temporary folder as the current directory, as the reload does.
  void scan() {
    fs::current_path(data.root());
    tree.clear();
    listFolder(tree, selection, "", SelectionTree::None);
  }

  // The entry with this relative path, or None.
  Entry find(const std::string& path) const {
    for (Entry e = tree.first(); e != SelectionTree::None; e = tree.nextInDisplayOrder(e))
      if (tree.GetSelectionData(e)->RelativePath == path) return e;
    return SelectionTree::None;
  }

  DataFolder data;
  SelectionList selection;
  SelectionTree tree;
};

TEST_F(Scan, NestsEntriesAsOnDiskWithBackslashedRelativePaths) {
  data.file("top.txt");
  data.file("images/icons/a.png");
  data.file("images/b.png");
  scan();
  EXPECT_EQ(picture(tree),
            "[ ] top.txt\n"
            "images/ +\n"
            "  [ ] b.png\n"
            "  icons/ +\n"
            "    [ ] a.png\n");
  Entry a = find("images\\icons\\a.png");
  ASSERT_NE(a, SelectionTree::None);
  EXPECT_EQ(tree.GetSelectionData(a)->DisplayName, "a.png");
  Entry icons = tree.parent(a);
  EXPECT_EQ(tree.GetSelectionData(icons)->RelativePath, "images\\icons");
  EXPECT_EQ(tree.GetSelectionData(tree.parent(icons))->RelativePath, "images");
  EXPECT_EQ(tree.parent(tree.parent(icons)), SelectionTree::None);
}

TEST_F(Scan, ListsEachFolderInNtfsOrderFilesAndFoldersMixed) {
  for (const char* name : {"zeta.txt", "Alpha", "mid.png", "b", "Zulu.txt", "alpha.txt", "0.txt", "_x",
                           "\xc3\xa9t\xc3\xa9.txt", "Eu.txt", "sub/Beta.txt", "sub/alpha.txt", "sub/_a.txt"})
    data.file(name);
  data.folder("Middle");
  data.folder("aaa");
  scan();
  // Upper-cased, by UTF-16 units: digits, letters, "_" (after "Z"), then
  // letters beyond ASCII; "Alpha" and "alpha.txt" are A-L-P-H-A and A-L-P-H-A-.
  EXPECT_EQ(pathsInDisplayOrder(tree),
            (std::vector<std::string>{"0.txt", "aaa", "Alpha", "alpha.txt", "b", "Eu.txt", "mid.png", "Middle",
                                      "sub", "sub\\alpha.txt", "sub\\Beta.txt", "sub\\_a.txt", "zeta.txt",
                                      "Zulu.txt", "_x", "\xc3\xa9t\xc3\xa9.txt"}));
}

TEST_F(Scan, LeavesOutNamesBeginningWithAFullStopAndWhatIsInside) {
  data.file(".gitignore");
  data.file(".git/config");
  data.file(".git/objects/x");
  data.folder(".empty");
  data.file("sub/.hidden");
  data.file("sub/..double");
  data.file("sub/shown.txt");
  data.file("a.b.c");
  data.file("trailing.");
  data.file("noext");
  scan();
#ifdef _WIN32
  const std::string trailing = "[ ] trailing\n";  // Windows drops a name's trailing full stop
#else
  const std::string trailing = "[ ] trailing.\n";
#endif
  EXPECT_EQ(picture(tree),
            "[ ] a.b.c\n"
            "[ ] noext\n" +
                trailing +
                "sub/ +\n"
                "  [ ] shown.txt\n");
}

TEST_F(Scan, EmptyFolderIsAnEntryWithoutChildrenOrBox) {
  data.folder("empty");
  scan();
  Entry empty = find("empty");
  ASSERT_NE(empty, SelectionTree::None);
  EXPECT_EQ(tree.childCount(empty), 0u);
  EXPECT_FALSE(tree.isExpanded(empty));
  EXPECT_FALSE(tree.hasCheckBox(empty));
}

// A folder that cannot be listed shows without entries, marked unreadable,
// and is reported; the others are listed as usual.
TEST_F(Scan, UnreadableFolderIsShownEmptyMarkedAndReported) {
#ifdef _WIN32
  GTEST_SKIP() << "permissions on Windows only set the read-only attribute, which leaves a folder readable";
#endif
  data.file("locked/inside.txt");
  data.file("sub/locked2/inside.txt");
  data.file("sub/fine.txt");
  data.file("open.txt");
  fs::permissions(data / "locked", fs::perms::none);
  fs::permissions(data / "sub" / "locked2", fs::perms::owner_write);  // can be entered by nobody, listed by nobody
  fs::current_path(data.root());
  ScanReport report;
  {
    testing_support::AsOrdinaryUser user;
    if (!user.ok()) GTEST_SKIP() << "cannot give up root's rights here";
    std::error_code ec;
    fs::directory_iterator probe(data / "locked", ec);
    if (!ec) GTEST_SKIP() << "the folder stays readable for this user";
    listFolder(tree, selection, "", SelectionTree::None, &report);
  }
  EXPECT_EQ(picture(tree),
            "[ ] open.txt\n"
            "locked/\n"
            "sub/ +\n"
            "  [ ] fine.txt\n"
            "  locked2/\n");
  EXPECT_TRUE(tree.isUnreadable(find("locked")));
  EXPECT_TRUE(tree.isUnreadable(find("sub\\locked2")));
  EXPECT_FALSE(tree.isUnreadable(find("sub")));
  EXPECT_FALSE(tree.isUnreadable(find("open.txt")));
  ASSERT_EQ(report.unreadable.size(), 2u);
  std::vector<std::string> paths{report.unreadable[0].path, report.unreadable[1].path};
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"locked", "sub\\locked2"}));
  EXPECT_EQ(report.unreadable[0].error, EACCES);
  EXPECT_TRUE(report.leftOut.empty());
}

// An empty folder and a folder reached again through a link are no failures.
TEST_F(Scan, EmptyAndRepeatedFoldersAreNotUnreadable) {
  data.folder("empty");
  data.file("a/file.txt");
  if (!makeLink("..", data / "a" / "up", true)) GTEST_SKIP() << "folder links cannot be made here";
  fs::current_path(data.root());
  ScanReport report;
  listFolder(tree, selection, "", SelectionTree::None, &report);
  EXPECT_TRUE(report.unreadable.empty());
  for (Entry e = tree.first(); e != SelectionTree::None; e = tree.nextInDisplayOrder(e))
    EXPECT_FALSE(tree.isUnreadable(e)) << tree.GetSelectionData(e)->RelativePath;
}

TEST_F(Scan, SelectionTicksFilesByItsOwnComparison) {
  data.file("sub/file.txt");
  data.file("sub/other.txt");
  data.file("sub/third.txt");
  data.file("top.txt");
  selection.Add("SUB\\FILE.TXT");    // letter case differs: ticks
  selection.Add("sub/other.txt");    // forward slash: ticks nothing
  selection.Add("sub");              // a folder: ticks nothing
  selection.Add("gone.txt");         // no such file: ticks nothing
  selection.Add("\\top.txt");        // leading backslash: ticks nothing
  selection.Add("sub\\third.txt\\"); // trailing backslash: ticks nothing
  scan();
  EXPECT_EQ(picture(tree),
            "[ ] top.txt\n"
            "sub/ +\n"
            "  [ ] other.txt\n"
            "  [ ] third.txt\n"
            "  [x] file.txt\n");
  EXPECT_EQ(selection.Count(), 6);  // the scan only reads the selection
  EXPECT_EQ(tree.capture(), std::vector<std::string>{"sub\\file.txt"});
}

// The capture gives each ticked path with its key: the one the scan made to
// look the path up, or, for a file ticked afterwards or scanned without a
// selection, one made then. Either is the path's own key.
TEST_F(Scan, CaptureCarriesEachPathsKey) {
  data.file("sub/File.txt");
  data.file("sub/other.txt");
  data.file("caf\xC3\xA9.png");
  data.file("top.txt");
  for (const bool withSelection : {true, false}) {
    SCOPED_TRACE(withSelection ? "keys made by the scan" : "keys made by the capture");
    selection.Clear();
    if (withSelection) selection.Add("SUB\\FILE.TXT");
    scan();
    tree.setChecked(find("top.txt"), true);
    tree.setChecked(find("caf\xC3\xA9.png"), true);
    const std::vector<KeyedText> keyed = tree.captureKeyed();
    std::vector<std::string> paths;
    for (const KeyedText& k : keyed) {
      EXPECT_EQ(k.key, collationKey(k.text)) << k.text;
      paths.push_back(k.text);
    }
    EXPECT_EQ(paths, tree.capture());
    EXPECT_EQ(paths.size(), withSelection ? 3u : 2u);
  }
}

TEST_F(Scan, TwoScansGiveTheSameTree) {
  data.file("a/b/c.txt");
  data.file("a/d.txt");
  data.file("e.txt");
  data.folder("f");
  selection.Add("a\\d.txt");
  scan();
  const std::vector<std::string> first = pathsInDisplayOrder(tree);
  const std::vector<std::string> firstTicks = tree.capture();
  scan();
  EXPECT_EQ(pathsInDisplayOrder(tree), first);
  EXPECT_EQ(tree.capture(), firstTicks);
  EXPECT_EQ(firstTicks, std::vector<std::string>{"a\\d.txt"});
}

TEST_F(Scan, StartsBelowAGivenPrefixAndParent) {
  data.file("a/b/c.txt");
  selection.Add("a\\b\\c.txt");
  fs::current_path(data.root());
  Entry a = tree.addChild(SelectionTree::None, TSelectionData("a", "a"));
  listFolder(tree, selection, "a\\", a);
  EXPECT_EQ(pathsInDisplayOrder(tree), (std::vector<std::string>{"a", "a\\b", "a\\b\\c.txt"}));
  EXPECT_TRUE(tree.isChecked(find("a\\b\\c.txt")));
  EXPECT_FALSE(tree.isExpanded(a));  // expanding the start's own entry is the caller's step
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

TEST_F(Scan, LinkBackIntoAFolderBeingListedIsShownOnceAndNotEntered) {
  data.file("a/file.txt");
  data.file("b/other.txt");
  if (!makeLink("..", data / "a" / "up", true) || !makeLink(".", data / "a" / "self", true) ||
      !makeLink("../a", data / "b" / "toA", true))
    GTEST_SKIP() << "folder links cannot be made here";
  scan();
  // a\up leads to the data folder and a\self to a: both are being listed.
  // b\toA leads to a, which is not being listed then: it is entered, and in
  // there up (the data folder) and self (now toA) are not.
  EXPECT_EQ(picture(tree),
            "a/ +\n"
            "  [ ] file.txt\n"
            "  self/\n"
            "  up/\n"
            "b/ +\n"
            "  [ ] other.txt\n"
            "  toA/ +\n"
            "    [ ] file.txt\n"
            "    self/\n"
            "    up/\n");
  EXPECT_NE(find("b\\toA\\file.txt"), SelectionTree::None);
}

// What a name leads to decides whether it is listed: a link counts as its
// target, and only regular files and folders are listed. A link to nothing
// is no file to deploy.
TEST_F(Scan, LinksCountAsTheirTargetsAndLinksToNothingAreLeftOut) {
  data.file("real.txt");
  data.file("folder/inside.txt");
  if (!makeLink("real.txt", data / "link.txt", false) || !makeLink("missing", data / "broken", false) ||
      !makeLink("loop1", data / "loop1", false) || !makeLink("loop3", data / "loop2", false) ||
      !makeLink("loop2", data / "loop3", false) || !makeLink("folder", data / "folderLink", true))
    GTEST_SKIP() << "links cannot be made here";
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((data / "pipe").c_str(), 0666), 0);
  ASSERT_TRUE(makeLink("pipe", data / "pipeLink", false));
#endif
  selection.Add("link.txt");
  selection.Add("broken");
  selection.Add("loop1");
  scan();
  EXPECT_EQ(picture(tree),
            "[ ] real.txt\n"
            "[x] link.txt\n"
            "folder/ +\n"
            "  [ ] inside.txt\n"
            "folderLink/ +\n"
            "  [ ] inside.txt\n");
  EXPECT_EQ(tree.capture(), std::vector<std::string>{"link.txt"});
}

// A chain of folders longer than a path may be: the scan stops where the
// listing fails, the last folder it reaches has no entries, and the depth
// costs no call stack.
class DeepChain : public Scan {
 protected:
#ifdef _WIN32
  static constexpr int kLevels = 100;  // well past the listing's path limit of 260 characters
#else
  static constexpr int kLevels = 450;
#endif
  static constexpr const char* kName = "dddddddddd";

#ifdef _WIN32
  // The current directory cannot go below the path limit on Windows: the chain
  // is made and removed through the long-path form of its full path.
  fs::path longForm() const { return fs::path(L"\\\\?\\" + data.root().wstring()); }
  void SetUp() override {
    fs::path p = longForm();
    for (int i = 0; i < kLevels; ++i) fs::create_directory(p /= kName);
    std::ofstream(p / "bottom.txt") << "x";
    fs::current_path(data.root());
  }
  void TearDown() override {
    std::error_code ec;
    fs::current_path(data.root(), ec);
    fs::remove_all(longForm() / kName, ec);
  }
#else
  void SetUp() override {
    fs::current_path(data.root());
    for (int i = 0; i < kLevels; ++i) {
      fs::create_directory(kName);
      fs::current_path(kName);
    }
    { std::ofstream("bottom.txt") << "x"; }
    fs::current_path(data.root());
  }
  // Removes the chain one level at a time, from the bottom, with short paths.
  void TearDown() override {
    std::error_code ec;
    fs::current_path(data.root(), ec);
    int depth = 0;
    while (fs::current_path(kName, ec), !ec) ++depth;
    fs::remove("bottom.txt", ec);
    for (; depth > 0; --depth) {
      fs::current_path("..", ec);
      fs::remove(kName, ec);
    }
  }
#endif
};

TEST_F(DeepChain, ScanEndsWhereTheListingFails) {
  scan();
  int depth = 0;
  Entry e = tree.first();
  for (Entry next = e; next != SelectionTree::None; next = tree.firstChild(e)) {
    e = next;
    ++depth;
  }
  if (testing_support::runningUnderWine()) {
    // Wine lists paths past the Windows limit (up to the host's own): the
    // whole chain is shown, the file at its bottom included.
    EXPECT_EQ(depth, kLevels + 1);
    EXPECT_TRUE(tree.hasCheckBox(e));
    EXPECT_EQ(tree.GetSelectionData(e)->DisplayName, "bottom.txt");
    return;
  }
  EXPECT_GT(depth, 1);
  EXPECT_LT(depth, kLevels);  // the path grew too long before the bottom
  EXPECT_EQ(tree.childCount(e), 0u);
  EXPECT_FALSE(tree.hasCheckBox(e));
  EXPECT_EQ(tree.size(), static_cast<std::size_t>(depth));
  EXPECT_EQ(tree.GetSelectionData(e)->DisplayName, kName);
  EXPECT_TRUE(tree.isUnreadable(e));  // its path is too long to list
}

}  // namespace
}  // namespace quorvane

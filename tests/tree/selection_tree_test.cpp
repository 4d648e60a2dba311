// The checkable tree model: structure, display order, ticks, the bulk buttons,
// the capture and what a view adapter is told.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tree/selection_tree.h"
#include "tree/tree_rows.h"

namespace quorvane {
namespace {

using Entry = SelectionTree::Entry;
// As a parent argument it stands for the top level; as a result it means there is no such entry.
constexpr Entry None = SelectionTree::None;

// top1\            folder
//   a.txt
//   sub\           folder, left collapsed
//     b.txt
//   c.txt          last entry under top1
// top2\            folder
//   d.txt
// e.txt            last entry at the top level
class SampleTree : public ::testing::Test {
 protected:
  // A parent is added before its children, because addChild() needs the parent's handle. Folders
  // are expanded last, since setExpanded() leaves an entry without children collapsed.
  void SetUp() override {
    top1 = folder(None, "top1", "");
    a = file(top1, "a.txt", "top1\\");
    sub = folder(top1, "sub", "top1\\");
    b = file(sub, "b.txt", "top1\\sub\\");
    c = file(top1, "c.txt", "top1\\");
    top2 = folder(None, "top2", "");
    d = file(top2, "d.txt", "top2\\");
    e = file(None, "e.txt", "");
    tree.setExpanded(top1, true);
    tree.setExpanded(top2, true);
  }

  // The prefix is joined on as it stands, so it must be empty or end in a backslash: "top1\\" and
  // "sub" give "top1\\sub". No box is set, and that is what keeps a folder from being ticked.
  Entry folder(Entry parent, const std::string& name, const std::string& prefix) {
    return tree.addChild(parent, TSelectionData(name, prefix + name));
  }
  // New entries come without a box, and setChecked() has no effect on those, so the box has to be
  // set here for the tests to tick files.
  Entry file(Entry parent, const std::string& name, const std::string& prefix) {
    Entry entry = tree.addChild(parent, TSelectionData(name, prefix + name));
    tree.setCheckBox(entry);
    return entry;
  }

  // The display names of the ticked entries, in display order.
  std::vector<std::string> ticked() const {
    std::vector<std::string> names;
    // This walk also enters collapsed folders, so a tick on b.txt is found although sub is closed.
    for (Entry x = tree.first(); x != None; x = tree.nextInDisplayOrder(x))
      if (tree.isChecked(x)) names.push_back(tree.GetSelectionData(x)->DisplayName);
    return names;
  }

  SelectionTree tree;
  Entry top1{}, a{}, sub{}, b{}, c{}, top2{}, d{}, e{};
};

TEST_F(SampleTree, NavigationAnswersFromParentsAndRows) {
  // Entries of every depth count: three folders and five files.
  EXPECT_EQ(tree.size(), 8u);
  EXPECT_EQ(tree.childCount(None), 3u);
  EXPECT_EQ(tree.childAt(None, 0), top1);
  EXPECT_EQ(tree.childAt(None, 2), e);
  // A row past the end answers None, so callers can probe without checking childCount() first.
  EXPECT_EQ(tree.childAt(None, 3), None);
  EXPECT_EQ(tree.childAt(top1, 1), sub);
  EXPECT_EQ(tree.childAt(a, 0), None);  // a file has no children
  // Rows count from 0 among the children of one parent: a is 0, sub is 1, c is 2.
  EXPECT_EQ(tree.rowOf(c), 2u);
  EXPECT_EQ(tree.rowOf(top2), 1u);
  EXPECT_EQ(tree.parent(b), sub);
  EXPECT_EQ(tree.parent(top1), None);
  EXPECT_EQ(tree.firstChild(sub), b);
  EXPECT_EQ(tree.nextSibling(a), sub);
  // The step stays under the same parent: after c comes nothing, not top2, which
  // nextInDisplayOrder() would give.
  EXPECT_EQ(tree.nextSibling(c), None);
  EXPECT_EQ(tree.nextSibling(e), None);
  // None has no data even though it can name the top level elsewhere, so a caller has to rule it
  // out before following the pointer.
  EXPECT_EQ(tree.GetSelectionData(None), nullptr);
  EXPECT_EQ(tree.GetSelectionData(b)->RelativePath, "top1\\sub\\b.txt");
  EXPECT_EQ(tree.GetSelectionData(b)->DisplayName, "b.txt");
}

TEST_F(SampleTree, DisplayOrderIsAFullPreOrderWalkIncludingCollapsedFolders) {
  // With sub open, finding b in the walk would not show that collapsed folders are entered.
  ASSERT_FALSE(tree.isExpanded(sub));
  std::vector<Entry> order;
  for (Entry x = tree.first(); x != None; x = tree.nextInDisplayOrder(x)) order.push_back(x);
  EXPECT_EQ(order, (std::vector<Entry>{top1, a, sub, b, c, top2, d, e}));
  EXPECT_EQ(tree.nextInDisplayOrder(None), None);
}

TEST_F(SampleTree, NewEntriesAreCollapsedUntickedAndWithoutBox) {
  Entry x = tree.addChild(sub, TSelectionData("x", "top1\\sub\\x"));
  EXPECT_FALSE(tree.hasCheckBox(x));
  EXPECT_FALSE(tree.isChecked(x));
  EXPECT_FALSE(tree.isExpanded(x));
  // Children are appended: b holds row 0 of sub, so x gets row 1.
  EXPECT_EQ(tree.rowOf(x), 1u);
  EXPECT_EQ(tree.childAt(sub, 1), x);
}

TEST_F(SampleTree, ExpandingAnEntryWithoutChildrenLeavesItAsItIs) {
  Entry empty = folder(top2, "empty", "top2\\");
  // The request is dropped, not remembered, so code that fills a folder has to add the children
  // before expanding it.
  tree.setExpanded(empty, true);
  EXPECT_FALSE(tree.isExpanded(empty));
  tree.setExpanded(sub, true);
  EXPECT_TRUE(tree.isExpanded(sub));
  tree.setExpanded(sub, false);
  EXPECT_FALSE(tree.isExpanded(sub));
}

// `*` opens a folder's whole sub-tree and nothing beside it.
TEST_F(SampleTree, SubtreeExpansionReachesEveryFolderBelowAndNoOther) {
  // SetUp() left top2 open; closing it first lets the check below show that the call on top1 did
  // not reach it.
  tree.setExpanded(top2, false);
  tree.setSubtreeExpanded(top1, true);
  EXPECT_TRUE(tree.isExpanded(top1));
  EXPECT_TRUE(tree.isExpanded(sub));
  EXPECT_FALSE(tree.isExpanded(top2));
  tree.setSubtreeExpanded(top1, false);
  EXPECT_FALSE(tree.isExpanded(top1));
  EXPECT_FALSE(tree.isExpanded(sub));
  tree.setSubtreeExpanded(e, true);  // a file: nothing to open
  EXPECT_FALSE(tree.isExpanded(e));
  // Here None does not stand for the top level as it does in childCount(): nothing is opened, and
  // top2 stays closed.
  tree.setSubtreeExpanded(None, true);
  EXPECT_FALSE(tree.isExpanded(top2));
}

// The rows a list shows: display order without what closed folders hold,
// each with its depth; a hidden entry's nearest shown folder.
TEST_F(SampleTree, RowsLeaveOutWhatClosedFoldersHold) {
  TreeRows rows;
  rows.rebuild(tree);
  const std::vector<Entry> shown = {top1, a, sub, c, top2, d, e};
  ASSERT_EQ(rows.size(), shown.size());
  for (std::size_t row = 0; row < shown.size(); ++row) {
    EXPECT_EQ(rows.entryAt(row), shown[row]) << row;
    EXPECT_EQ(rows.rowOf(shown[row]), row);
  }
  // A hidden entry has no row, yet depthOf() below still knows its depth, 2.
  EXPECT_EQ(rows.rowOf(b), TreeRows::NoRow);
  EXPECT_EQ(rows.entryAt(shown.size()), None);
  EXPECT_EQ(rows.depthOf(top1), 0u);
  EXPECT_EQ(rows.depthOf(sub), 1u);
  EXPECT_EQ(rows.depthOf(b), 2u);
  EXPECT_EQ(rows.shownAncestorOf(tree, b), sub);
  // An entry that is shown is its own answer.
  EXPECT_EQ(rows.shownAncestorOf(tree, a), a);

  tree.setExpanded(top1, false);
  // The rows are worked out by rebuild(), so it is called again after the expansion has changed.
  rows.rebuild(tree);
  EXPECT_EQ(rows.size(), 4u);  // top1, top2, d, e
  // sub is now hidden as well, so the search climbs past it to top1.
  EXPECT_EQ(rows.shownAncestorOf(tree, b), top1);
  // These rows run through the whole list, unlike SelectionTree::rowOf(), which counts under one
  // parent: top1 0, top2 1, d 2, e 3.
  EXPECT_EQ(rows.rowOf(e), 3u);
}

TEST_F(SampleTree, FoldersNeverTakeATick) {
  tree.toggle(top1);
  tree.setChecked(sub, true);
  EXPECT_FALSE(tree.isChecked(top1));
  EXPECT_FALSE(tree.isChecked(sub));
  EXPECT_TRUE(tree.capture().empty());
}

TEST_F(SampleTree, ToggleFlipsOneFileAndNothingElse) {
  tree.toggle(b);
  EXPECT_EQ(ticked(), std::vector<std::string>{"b.txt"});
  tree.toggle(b);
  EXPECT_TRUE(ticked().empty());
}

TEST_F(SampleTree, SettingTheCheckBoxAgainUnticks) {
  tree.setChecked(a, true);
  // Setting the box resets the tick, so code that wants a ticked entry must call setCheckBox()
  // before setChecked().
  tree.setCheckBox(a);
  EXPECT_TRUE(tree.hasCheckBox(a));
  EXPECT_FALSE(tree.isChecked(a));
}

struct BulkCase {
  const char* focus;  // display name of the focused entry, "" for none
  bool tick;
  std::vector<std::string> expected;  // ticked afterwards, display order
};

// The fixture is built afresh for every case, so no ticks or focus carry over.
class BulkButtons : public SampleTree, public ::testing::WithParamInterface<BulkCase> {};

TEST_P(BulkButtons, ChangeTheFocusedEntryAndItsSubTreeOnly) {
  const BulkCase& param = GetParam();
  // Unticking starts with all five files ticked and ticking with none, so any file changed outside
  // the focused sub-tree shows up in the result.
  if (!param.tick)
    for (Entry x : {a, b, c, d, e}) tree.setChecked(x, true);
  // at() throws on an unknown name, so a misspelt focus fails the case instead of passing as no
  // focus.
  std::map<std::string, Entry> byName{{"top1", top1}, {"a.txt", a}, {"sub", sub}, {"b.txt", b},
                                      {"c.txt", c},   {"top2", top2}, {"d.txt", d}, {"e.txt", e}};
  if (*param.focus) tree.setFocused(byName.at(param.focus));
  tree.checkSubtree(param.tick);
  EXPECT_EQ(ticked(), param.expected);
  EXPECT_FALSE(tree.isChecked(top1));
  EXPECT_FALSE(tree.isChecked(sub));
}

using V = std::vector<std::string>;
// Unticking with top1 focused clears a, b and c and leaves d and e. The c.txt cases guard the end
// of the range: top2 follows c in display order, but lies outside its sub-tree.
INSTANTIATE_TEST_SUITE_P(
    Cases, BulkButtons,
    ::testing::Values(
        // A folder: every file below it at any depth, collapsed sub-folders too.
        BulkCase{"top1", true, V{"a.txt", "b.txt", "c.txt"}},
        BulkCase{"top1", false, V{"d.txt", "e.txt"}},
        BulkCase{"sub", true, V{"b.txt"}},
        // A file with a next sibling: that file alone.
        BulkCase{"a.txt", true, V{"a.txt"}},
        // The last entry under its parent: nothing after it changes.
        BulkCase{"c.txt", true, V{"c.txt"}},
        BulkCase{"c.txt", false, V{"a.txt", "b.txt", "d.txt", "e.txt"}},
        BulkCase{"top2", true, V{"d.txt"}},
        BulkCase{"d.txt", true, V{"d.txt"}},
        BulkCase{"e.txt", true, V{"e.txt"}},
        // No focused entry: nothing at all.
        BulkCase{"", true, V{}},
        BulkCase{"", false, V{"a.txt", "b.txt", "c.txt", "d.txt", "e.txt"}}));

TEST_F(SampleTree, ClearLeavesNoEntriesAndNoFocus) {
  // The focus is set so that clear() has one to drop; a handle kept past it would name an entry
  // that is gone.
  tree.setFocused(top1);
  tree.clear();
  EXPECT_EQ(tree.size(), 0u);
  EXPECT_EQ(tree.first(), None);
  EXPECT_EQ(tree.childCount(None), 0u);
  EXPECT_EQ(tree.focused(), None);
  tree.checkSubtree(true);  // nothing to change
  EXPECT_EQ(tree.size(), 0u);
}

TEST_F(SampleTree, CaptureListsTickedPathsInDisplayOrder) {
  // Ticked out of order on purpose: the capture follows the position in the tree, not the order of
  // ticking.
  for (Entry x : {e, b, d, a}) tree.setChecked(x, true);
  EXPECT_EQ(tree.capture(), (std::vector<std::string>{"top1\\a.txt", "top1\\sub\\b.txt", "top2\\d.txt", "e.txt"}));
}

TEST(SelectionTreeCapture, EmptyTreeCapturesNothing) { EXPECT_TRUE(SelectionTree().capture().empty()); }

// What a view adapter hears.
struct Recorder : SelectionTree::Listener {
  // One text per call, in order of arrival and with the entry's number, so a single comparison
  // checks kind, order and target.
  std::vector<std::string> events;
  void treeAboutToReset() override { events.push_back("about"); }
  void treeReset() override { events.push_back("reset"); }
  void checkStateChanged(SelectionTree::Entry e) override { events.push_back("check " + std::to_string(e)); }
  void expansionChanged(SelectionTree::Entry e) override { events.push_back("expand " + std::to_string(e)); }
};

TEST_F(SampleTree, ListenerHearsOneResetAroundNestedUpdates) {
  Recorder recorder;
  tree.setListener(&recorder);
  // Only the outermost beginUpdate() announces the reset, and it does so before clear() changes
  // anything.
  tree.beginUpdate();
  tree.beginUpdate();
  tree.clear();
  Entry x = tree.addChild(None, TSelectionData("x", "x"));
  tree.setCheckBox(x);
  tree.setChecked(x, true);  // covered by the reset
  tree.endUpdate();
  // The inner endUpdate() closes just its own level; the reset waits for the outer one.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"about"}));
  tree.endUpdate();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"about", "reset"}));
  tree.endUpdate();  // unbalanced: ignored
  EXPECT_EQ(recorder.events.size(), 2u);
  // The tick made during the update raised no event of its own but is kept.
  EXPECT_TRUE(tree.isChecked(x));
}

TEST_F(SampleTree, ListenerHearsSingleStructuralChangesAsResets) {
  Recorder recorder;
  tree.setListener(&recorder);
  // Outside an update each structural call is wrapped in its own pair of events, so two calls give
  // four.
  tree.addChild(None, TSelectionData("x", "x"));
  tree.clear();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"about", "reset", "about", "reset"}));
}

TEST_F(SampleTree, ListenerHearsRealCheckAndExpansionChangesOnly) {
  Recorder recorder;
  tree.setListener(&recorder);
  tree.setChecked(a, false);  // already unticked
  tree.toggle(top1);          // a folder
  tree.setExpanded(top1, true);  // already expanded
  EXPECT_TRUE(recorder.events.empty());
  tree.toggle(a);
  // Moving the focus adds nothing to the recorded events.
  tree.setFocused(top1);
  tree.checkSubtree(true);  // a is ticked already: only b and c change
  tree.setExpanded(sub, true);
  // b is reported although sub is still collapsed when it is ticked; the events come in display
  // order.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"check " + std::to_string(a), "check " + std::to_string(b),
                                                        "check " + std::to_string(c), "expand " + std::to_string(sub)}));
}

TEST(SelectionTreeScale, HundredThousandEntriesStayNavigable) {
  SelectionTree tree;
  // One update spans the whole load; without it every addChild() would count as a reset of its own
  // for a listener.
  tree.beginUpdate();
  for (int f = 0; f < 100; ++f) {
    Entry folder = tree.addChild(None, TSelectionData("f" + std::to_string(f), "f" + std::to_string(f)));
    for (int i = 0; i < 1000; ++i) {
      // All files share one path. The tree accepts the repeats, and the capture at the end lists
      // each of them instead of merging them.
      Entry file = tree.addChild(folder, TSelectionData("x", "x"));
      tree.setCheckBox(file);
    }
    // This has to follow the inner loop, as a folder still without children would stay collapsed.
    tree.setExpanded(folder, true);
  }
  tree.endUpdate();
  // 100 folders and 100 * 1000 files.
  EXPECT_EQ(tree.size(), 100100u);
  Entry last = tree.childAt(tree.childAt(None, 99), 999);
  EXPECT_EQ(tree.rowOf(last), 999u);
  EXPECT_EQ(tree.nextSibling(last), None);
  tree.setFocused(tree.childAt(None, 50));
  tree.checkSubtree(true);
  // The focused folder's 1000 files are ticked and none of the 99000 in the other folders.
  EXPECT_EQ(tree.capture().size(), 1000u);
}

}  // namespace
}  // namespace quorvane

// A selection file that cannot be written (read-only, as a Perforce or TFVC
// checkout leaves it) or that another program has changed since it was read
// must not lock the window up: the failure is told once, the ticks stay in
// the tree, and Reload, Update and Open go on, asking where they must.
#include <gtest/gtest.h>

#include "workflow/unsaved_ticks_question.h"
#include "workflow_test_support.h"

namespace quorvane::workflow_test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const Paths kFiles = {"a.txt", "b.txt", "c.txt"};

// What another program writes into a selection file: other ticks, so that
// the file's size changes too.
std::string otherProgramsFile(const Project& project, const std::string& ticked) {
  return "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK project=\"" + project.text() +
         "\" data=\"data\" iOS=\"Other\\iOS\\\" Android=\"assets\\internal\\\"><files><file>" + ticked +
         "</file></files></ZELK>\n";
}

class UnsavedTicksTest : public WorkflowTest {
 protected:
  UnsavedTicksTest() {
    demo = makeProject(root() / "Demo", "Demo", kFiles);
    writeSelectionFile(demo, "data", "StartUp\\Documents\\", "assets\\internal\\", {"a.txt"});
    other = makeProject(root() / "Other", "Other", {"o.txt"});
    writeSelectionFile(other, "data", "StartUp\\Documents\\", "assets\\internal\\", {"o.txt"});
    config_.remember(demo.dproj);
    start();
    EXPECT_TRUE(view->errors.empty());
  }

  // Another program changes the selection file the window holds.
  void changeOnDisk(const std::string& ticked) { writeFile(demo.selectionFile(), otherProgramsFile(demo, ticked)); }

  Project demo, other;
};

TEST_F(UnsavedTicksTest, AReadOnlySelectionFileIsToldOnceAndReloadAndUpdateGoOn) {
  tick("b.txt");
  makeReadOnly(demo.selectionFile());
  const std::string selection = readFile(demo.selectionFile());

  workflow->Button3Click();
  ASSERT_EQ(view->errors.size(), 1u);
  EXPECT_TRUE(view->errors[0].text.starts_with("Cannot create file \"")) << view->errors[0].text;
  EXPECT_EQ(tickedPaths(), (Paths{"a.txt", "b.txt"}));  // the ticks stay in the tree
  EXPECT_TRUE(contains(view->status(), " 2 ticked; the ticks are not saved; ")) << view->status();

  // The same failure again is not shown again.
  tick("c.txt");
  workflow->Button3Click();
  EXPECT_EQ(view->errors.size(), 1u);
  EXPECT_EQ(tickedPaths(), (Paths{"a.txt", "b.txt", "c.txt"}));
  workflow->Button6Click();
  EXPECT_EQ(view->errors.size(), 1u);
  EXPECT_TRUE(view->questions.empty());
  EXPECT_TRUE(view->choices.empty());
  const std::string project = readFile(demo.dproj);
  EXPECT_TRUE(contains(project, "LocalName=\"data\\c.txt\"")) << project;
  EXPECT_TRUE(contains(view->status(), "3 added, 1 removed") && contains(view->status(), "; the ticks are not saved; "))
      << view->status();
  EXPECT_EQ(readFile(demo.selectionFile()), selection);

  // Once the file can be written again, the next save writes the ticks.
  fs::permissions(demo.selectionFile(), fs::perms::owner_write, fs::perm_options::add);
  workflow->Button3Click();
  EXPECT_EQ(view->errors.size(), 1u);
  EXPECT_FALSE(contains(view->status(), "not saved")) << view->status();
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), "<file>a.txt</file><file>b.txt</file><file>c.txt</file>"));
}

// Open of another project asks whether to drop the ticks that cannot be
// saved; No stays with the project shown, Yes goes on.
TEST_F(UnsavedTicksTest, OpenOfAnotherProjectAsksToDropTicksThatCannotBeSaved) {
  tick("b.txt");
  makeReadOnly(demo.selectionFile());
  const std::string selection = readFile(demo.selectionFile());

  view->choose(other.dproj);
  workflow->Button1Click();  // nothing queued: No
  ASSERT_EQ(view->errors.size(), 1u);
  ASSERT_EQ(view->questions.size(), 1u);
  EXPECT_EQ(view->questions[0].text, dropUnsavedTicksQuestion(demo.text(), other.text()));
  EXPECT_EQ(view->questions[0].text, "The ticks of Demo.dproj could not be saved. Drop them and take up Other.dproj?");
  EXPECT_EQ(view->boxes[Box::Project], demo.text());
  EXPECT_EQ(tickedPaths(), (Paths{"a.txt", "b.txt"}));

  // Reload of the other project typed into the box asks the same; the
  // failure is not shown again.
  view->boxes[Box::Project] = other.text();
  view->questionAnswers = {true};
  workflow->Button3Click();
  EXPECT_EQ(view->errors.size(), 1u);
  EXPECT_EQ(view->questions.size(), 2u);
  EXPECT_EQ(view->boxes[Box::Project], other.text());
  EXPECT_EQ(tickedPaths(), Paths{"o.txt"});
  EXPECT_FALSE(contains(view->status(), "not saved")) << view->status();
  EXPECT_EQ(readFile(demo.selectionFile()), selection);
}

// A selection file another program has changed: Reload asks whether to
// write the ticks over it (Yes), take it up as it is now (No) or leave both
// (Cancel).
TEST_F(UnsavedTicksTest, ReloadAsksAboutASelectionFileAnotherProgramChanged) {
  tick("b.txt");
  changeOnDisk("c.txt");
  const std::string changed = readFile(demo.selectionFile());

  workflow->Button3Click();  // nothing queued: Cancel
  EXPECT_TRUE(view->errors.empty());
  ASSERT_EQ(view->choices.size(), 1u);
  EXPECT_EQ(view->choices[0].caption, "quorvane");
  EXPECT_EQ(view->choices[0].text, changedSelectionFileQuestion(demo.selectionFile().string(), demo.text()));
  EXPECT_TRUE(contains(view->choices[0].text, "Yes: write the ticks shown over it.")) << view->choices[0].text;
  EXPECT_EQ(tickedPaths(), (Paths{"a.txt", "b.txt"}));
  EXPECT_EQ(readFile(demo.selectionFile()), changed);

  // No: the file as it is now, its settings and ticks.
  view->choiceAnswers = {WindowView::Answer::No};
  workflow->Button3Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->choices.size(), 2u);
  EXPECT_EQ(tickedPaths(), Paths{"c.txt"});
  EXPECT_EQ(view->boxes[Box::IosPrefix], "Other\\iOS\\");
  EXPECT_EQ(readFile(demo.selectionFile()), changed);

  // Yes: the ticks shown are written over it.
  tick("a.txt");
  changeOnDisk("b.txt");
  view->choiceAnswers = {WindowView::Answer::Yes};
  workflow->Button3Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->choices.size(), 3u);
  EXPECT_EQ(tickedPaths(), (Paths{"a.txt", "c.txt"}));
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), "<files><file>a.txt</file><file>c.txt</file></files>"))
      << readFile(demo.selectionFile());
  EXPECT_FALSE(contains(view->status(), "not saved")) << view->status();
}

// Update asks the same; Yes writes the ticks and updates, No takes the file
// up and updates nothing, Cancel does nothing.
TEST_F(UnsavedTicksTest, UpdateAsksAboutASelectionFileAnotherProgramChanged) {
  tick("b.txt");
  changeOnDisk("c.txt");
  const std::string project = readFile(demo.dproj);

  workflow->Button6Click();  // Cancel
  EXPECT_EQ(view->choices.size(), 1u);
  EXPECT_EQ(readFile(demo.dproj), project);
  EXPECT_FALSE(fs::exists(demo.backupFolder()));

  view->choiceAnswers = {WindowView::Answer::No};
  workflow->Button6Click();
  EXPECT_EQ(view->choices.size(), 2u);
  EXPECT_EQ(readFile(demo.dproj), project);
  EXPECT_EQ(tickedPaths(), Paths{"c.txt"});

  tick("a.txt");
  changeOnDisk("b.txt");
  view->choiceAnswers = {WindowView::Answer::Yes};
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->choices.size(), 3u);
  EXPECT_TRUE(contains(readFile(demo.selectionFile()), "<files><file>a.txt</file><file>c.txt</file></files>"));
  EXPECT_TRUE(contains(readFile(demo.dproj), "LocalName=\"data\\c.txt\""));
  EXPECT_TRUE(contains(view->status(), "Demo.dproj: 2 added, 1 removed")) << view->status();
}

// Open of another project after another program changed the selection file:
// Yes writes the ticks over it, No leaves it as it is; either way the other
// project is taken up. Cancel stays.
class OpenAfterAChange : public UnsavedTicksTest, public ::testing::WithParamInterface<WindowView::Answer> {};

TEST_P(OpenAfterAChange, AsksAboutTheSelectionFileAnotherProgramChanged) {
  tick("b.txt");
  changeOnDisk("c.txt");
  const std::string changed = readFile(demo.selectionFile());
  view->choiceAnswers = {GetParam()};
  view->choose(other.dproj);
  workflow->Button1Click();
  EXPECT_TRUE(view->errors.empty());
  ASSERT_EQ(view->choices.size(), 1u);
  EXPECT_EQ(view->choices[0].text,
            changedSelectionFileQuestion(demo.selectionFile().string(), demo.text(), other.text()));
  switch (GetParam()) {
    case WindowView::Answer::Cancel:
      EXPECT_EQ(view->boxes[Box::Project], demo.text());
      EXPECT_EQ(tickedPaths(), (Paths{"a.txt", "b.txt"}));
      EXPECT_EQ(readFile(demo.selectionFile()), changed);
      break;
    case WindowView::Answer::No:
      EXPECT_EQ(view->boxes[Box::Project], other.text());
      EXPECT_EQ(tickedPaths(), Paths{"o.txt"});
      EXPECT_EQ(readFile(demo.selectionFile()), changed);
      break;
    case WindowView::Answer::Yes:
      EXPECT_EQ(view->boxes[Box::Project], other.text());
      EXPECT_EQ(tickedPaths(), Paths{"o.txt"});
      EXPECT_TRUE(contains(readFile(demo.selectionFile()), "<files><file>a.txt</file><file>b.txt</file></files>"))
          << readFile(demo.selectionFile());
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(Workflow, OpenAfterAChange,
                         ::testing::Values(WindowView::Answer::Yes, WindowView::Answer::No,
                                           WindowView::Answer::Cancel),
                         [](const auto& info) {
                           return std::string(info.param == WindowView::Answer::Yes  ? "Yes"
                                              : info.param == WindowView::Answer::No ? "No"
                                                                                     : "Cancel");
                         });

}  // namespace
}  // namespace quorvane::workflow_test

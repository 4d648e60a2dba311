// Taking up a project, by Open, a drop or Reload of a path typed into the
// box: the boxes come from that project's own selection file, or without one
// from its own project file, never from the project shown before.
#include <gtest/gtest.h>

#include <algorithm>

#include "workflow_test_support.h"

namespace quorvane::workflow_test {
namespace {

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// How the next project is taken up.
enum class TakeUp { Open, Drop, ReloadTyped };

std::string nameOf(TakeUp how) {
  switch (how) {
    case TakeUp::Open: return "Open";
    case TakeUp::Drop: return "Drop";
    case TakeUp::ReloadTyped: return "ReloadTyped";
  }
  return "";
}

// A project file whose media folder the IDE deploys to Android and iOS: one
// entry per file, configuration and platform.
std::string dprojWithMedia(const std::string& name, const Paths& files) {
  std::string entries;
  for (const std::string& file : files)
    for (const char* configuration : {"Debug", "Release"})
      for (const auto& [platform, dir] : {std::pair<std::string, std::string>{"Android64", "assets\\internal\\"},
                                          {"iOSDevice64", ".\\StartUp\\Documents\\"}})
        entries += "                <DeployFile LocalName=\"media\\" + file + "\" Configuration=\"" + configuration +
                   "\" Class=\"File\">\r\n                    <Platform Name=\"" + platform +
                   "\">\r\n                        <RemoteDir>" + dir +
                   "</RemoteDir>\r\n                        <RemoteName>" + file +
                   "</RemoteName>\r\n                        <Overwrite>true</Overwrite>\r\n"
                   "                    </Platform>\r\n                </DeployFile>\r\n";
  std::string text = dprojText(name);
  text.insert(text.find("            </Deployment>"), entries);
  return text;
}

class TakeUpTest : public WorkflowTest, public ::testing::WithParamInterface<TakeUp> {
 protected:
  // Alpha shown first, with settings of its own in every box.
  Project showAlpha() {
    const Project alpha = makeProject(root() / "Alpha", "Alpha", {"a1.txt", "a2.txt"}, "assets");
    writeFile(alpha.selectionFile(),
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK project=\"" + alpha.text() +
                  "\" data=\"assets\" iOS=\"A\\iOS\\\" Android=\"A\\Android\\\" layout=\"ide\" targets=\"OSX64,Win32\" "
                  "macOS=\"A\\macOS\\\" Windows=\"A\\Win\\\" Linux=\"A\\Linux\\\"><files><file>a1.txt</file></files>"
                  "</ZELK>\n");
    config_.remember(alpha.dproj);
    start();
    EXPECT_TRUE(view->errors.empty());
    EXPECT_EQ(view->boxes[Box::Data], "assets");
    return alpha;
  }

  void takeUp(const Project& next) {
    switch (GetParam()) {
      case TakeUp::Open:
        view->choose(next.dproj);
        workflow->Button1Click();
        break;
      case TakeUp::Drop: workflow->ProjectFileDropped(next.text()); break;
      case TakeUp::ReloadTyped:
        view->boxes[Box::Project] = next.text();
        workflow->Button3Click();
        break;
    }
  }
};

// A project without a selection file starts from what its own project file
// says, whichever project was shown before.
TEST_P(TakeUpTest, AProjectWithoutSelectionFileGetsItsOwnPresetsNotThoseShownBefore) {
  const Project alpha = showAlpha();
  tick("a2.txt");
  const Project beta = makeProject(root() / "Beta", "Beta", {"one.png", "two.png", "new.png"}, "media");
  writeFile(beta.dproj, dprojWithMedia("Beta", {"one.png", "two.png", "gone.png"}));

  takeUp(beta);
  EXPECT_TRUE(view->errors.empty()) << view->errorTexts().front();
  EXPECT_EQ(view->boxes[Box::Project], beta.text());
  EXPECT_EQ(view->boxes[Box::Data], "media");
  EXPECT_EQ(view->boxes[Box::IosPrefix], ".\\StartUp\\Documents\\");
  EXPECT_EQ(view->boxes[Box::AndroidPrefix], "assets\\internal\\");
  EXPECT_EQ(view->boxes[Box::MacOSPrefix], "Contents\\Resources\\");
  EXPECT_EQ(view->boxes[Box::WindowsPrefix], "");
  EXPECT_EQ(view->boxes[Box::LinuxPrefix], "");
  EXPECT_EQ(view->targets, (Paths{"Android64", "iOSDevice64"}));
  EXPECT_TRUE(view->keepIde);
  // What the project deploys is ticked; a file it deploys that has gone is not listed.
  EXPECT_EQ(tickedPaths(), (Paths{"one.png", "two.png"}));
  EXPECT_TRUE(contains(view->status(), "; taken from the project: data folder media and targets Android64, "
                                       "iOSDevice64; "))
      << view->status();
  // Alpha's ticks went to Alpha's file before Beta was taken up.
  EXPECT_TRUE(contains(readFile(alpha.selectionFile()), "<file>a1.txt</file><file>a2.txt</file>"));
  EXPECT_EQ(readFile(beta.selectionFile()),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK project=\"" + beta.text() +
                "\" data=\"media\" iOS=\".\\StartUp\\Documents\\\" Android=\"assets\\internal\\\" layout=\"ide\" "
                "targets=\"Android64,iOSDevice64\"><files><file>gone.png</file><file>one.png</file>"
                "<file>two.png</file></files></ZELK>\n");

  // An update right away keeps the project as the IDE wrote it.
  const std::string before = readFile(beta.dproj);
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_TRUE(contains(view->status(), "Beta.dproj: 0 added, 4 removed, 0 updated, 8 kept; ")) << view->status();
  std::string expected = before;
  for (const char* configuration : {"Debug", "Release"})
    for (const char* platform : {"Android64", "iOSDevice64"}) {
      const std::string start = "                <DeployFile LocalName=\"media\\gone.png\" Configuration=\"" +
                                std::string(configuration) + "\" Class=\"File\">\r\n                    <Platform Name=\"" +
                                platform + "\">";
      const std::size_t at = expected.find(start);
      ASSERT_NE(at, std::string::npos);
      const std::string end = "</DeployFile>\r\n";
      expected.erase(at, expected.find(end, at) + end.size() - at);
    }
  EXPECT_EQ(readFile(beta.dproj), expected);

  // Nothing of the project file to go by: the designed defaults, still not
  // Alpha's boxes.
  const Project gamma = makeProject(root() / "Gamma", "Gamma", {"g.txt"});
  view->boxes[Box::Project] = alpha.text();
  workflow->Button3Click();
  EXPECT_EQ(view->boxes[Box::Data], "assets");
  takeUp(gamma);
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->boxes[Box::Data], "data");
  EXPECT_EQ(view->boxes[Box::IosPrefix], "StartUp\\Documents\\");
  EXPECT_EQ(view->boxes[Box::AndroidPrefix], "assets\\internal\\");
  EXPECT_EQ(view->boxes[Box::MacOSPrefix], "Contents\\Resources\\");
  EXPECT_EQ(view->boxes[Box::WindowsPrefix], "");
  EXPECT_EQ(view->boxes[Box::LinuxPrefix], "");
  EXPECT_EQ(view->targets, (Paths{"Android", "iOSDevice", "iOSSimulator"}));
  EXPECT_TRUE(view->keepIde);
  EXPECT_TRUE(tickedPaths().empty());
  EXPECT_FALSE(contains(view->status(), "taken from the project")) << view->status();
}

// A project with a selection file gets its own settings and ticks, and its
// file stays as it was: nothing of the project shown before is recorded in it.
TEST_P(TakeUpTest, AProjectWithSelectionFileGetsItsOwnSettingsAndKeepsItsFile) {
  const Project alpha = showAlpha();
  const Project beta = makeProject(root() / "Beta", "Beta", {"b1.txt", "b2.txt"});
  writeSelectionFile(beta, "data", "Beta\\iOS\\", "Beta\\Android\\", {"b2.txt"});
  const std::string betaSelection = readFile(beta.selectionFile());

  takeUp(beta);
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->boxes[Box::Data], "data");
  EXPECT_EQ(view->boxes[Box::IosPrefix], "Beta\\iOS\\");
  EXPECT_EQ(view->boxes[Box::AndroidPrefix], "Beta\\Android\\");
  EXPECT_EQ(view->boxes[Box::MacOSPrefix], "Contents\\Resources\\");
  EXPECT_EQ(view->boxes[Box::WindowsPrefix], "");
  EXPECT_EQ(view->boxes[Box::LinuxPrefix], "");
  EXPECT_EQ(view->targets, (Paths{"Android", "iOSDevice", "iOSSimulator"}));
  EXPECT_FALSE(view->keepIde);
  EXPECT_EQ(tickedPaths(), Paths{"b2.txt"});
  EXPECT_EQ(readFile(beta.selectionFile()), betaSelection);

  // The update writes Beta's own targets and prefixes in the readable layout.
  workflow->Button6Click();
  EXPECT_TRUE(view->errors.empty());
  const std::string project = readFile(beta.dproj);
  EXPECT_TRUE(contains(project, "\r\n  <PropertyGroup>\r\n")) << project;
  EXPECT_TRUE(contains(project, "<RemoteDir>Beta\\Android\\</RemoteDir>")) << project;
  EXPECT_FALSE(contains(project, "OSX64"));
  EXPECT_EQ(readFile(beta.selectionFile()), betaSelection);
}

INSTANTIATE_TEST_SUITE_P(Workflow, TakeUpTest, ::testing::Values(TakeUp::Open, TakeUp::Drop, TakeUp::ReloadTyped),
                         [](const auto& info) { return nameOf(info.param); });

// The data folder chosen with its Open button for a project typed into the
// box: that project's own settings, with the chosen folder.
TEST_F(WorkflowTest, ChoosingADataFolderForATypedProjectTakesUpItsOwnSettings) {
  const Project alpha = makeProject(root() / "Alpha", "Alpha", {"a.txt"});
  writeSelectionFile(alpha, "data", "A\\iOS\\", "A\\Android\\", {});
  config_.remember(alpha.dproj);
  start();
  const Project beta = makeProject(root() / "Beta", "Beta", {"b.txt"});
  makeProject(root() / "Beta", "Beta", {"c.txt"}, "other");
  writeSelectionFile(beta, "data", "Beta\\iOS\\", "Beta\\Android\\", {"c.txt"});
  view->boxes[Box::Project] = beta.text();
  view->chooseFolder(root() / "Beta" / "other");
  workflow->Button2Click();
  EXPECT_TRUE(view->errors.empty());
  EXPECT_EQ(view->boxes[Box::IosPrefix], "Beta\\iOS\\");
#ifndef _WIN32
  EXPECT_EQ(view->boxes[Box::Data], "other\\");
#endif
  EXPECT_EQ(tickedPaths(), Paths{"c.txt"});
  EXPECT_TRUE(contains(readFile(beta.selectionFile()), "iOS=\"Beta\\iOS\\\""));
}

}  // namespace
}  // namespace quorvane::workflow_test

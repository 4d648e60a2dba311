// quorvane-sync run as a program on small projects in scratch folders.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#include <sddl.h>
#else
#include <sys/stat.h>
#endif

#include "cli_test_support.h"
#include "support/ordinary_user.h"
#include "platform/files.h"
#include "state/working_state.h"
#include "sync_run.h"
#include "update/reconcile.h"
#include "workflow/error_box.h"
#include "xml/xml_document.h"

namespace quorvane::cli::testing {
namespace {

// A project whose Deployment holds an entry for a file that is no longer
// ticked, one for a ticked file with a wrong Android folder and no iOS
// platforms, and one outside the data folder; in the shape the tool writes
// (one entry per file holding its platforms), which an update keeps.
const std::string kProject =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
    "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
    "  <PropertyGroup><ProjectVersion>19.5</ProjectVersion></PropertyGroup>\r\n"
    "  <ProjectExtensions>\r\n"
    "    <BorlandProject>\r\n"
    "      <Deployment Version=\"3\">\r\n"
    "        <DeployFile LocalName=\"data\\old.png\" Class=\"File\">\r\n"
    "          <Platform Name=\"Android\"><RemoteDir>assets\\internal\\</RemoteDir>"
    "<RemoteName>old.png</RemoteName></Platform>\r\n"
    "        </DeployFile>\r\n"
    "        <DeployFile LocalName=\"data\\images\\b.png\" Class=\"File\">\r\n"
    "          <Platform Name=\"Android\"><RemoteDir>wrong\\</RemoteDir><RemoteName>b.png</RemoteName>"
    "<Required>true</Required></Platform>\r\n"
    "        </DeployFile>\r\n"
    "        <DeployFile LocalName=\"other\\readme.txt\" Class=\"File\"/>\r\n"
    "      </Deployment>\r\n"
    "    </BorlandProject>\r\n"
    "  </ProjectExtensions>\r\n"
    "</Project>\r\n";

std::string selectionFile(const std::string& rootAttributes, const std::vector<std::string>& files) {
  std::string s = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK " + rootAttributes + "><files>";
  for (const std::string& f : files) s += "<file>" + f + "</file>";
  return s + "</files></ZELK>\n";
}

struct Deployed {
  std::string localName;
  std::map<std::string, std::pair<std::string, std::string>> platforms;  // Name -> RemoteDir, RemoteName
};

std::string childText(xml::Node parent, std::string_view name) {
  const xml::Node child = parent.childByName(name);
  return child ? child.text() : std::string("<none>");
}

// The File entries of the project's Deployment section, in document order.
std::vector<Deployed> deployedFiles(const fs::path& project) {
  xml::Document document;
  document.load(pathText(project));
  const xml::Node deployment = deploymentSection(document);
  std::vector<Deployed> entries;
  for (std::size_t i = 0; i < deployment.childCount(); ++i) {
    const xml::Node entry = deployment.childAt(i);
    if (!entry.isElement() || entry.name() != "DeployFile" || entry.attribute("Class") != "File") continue;
    Deployed d{entry.attribute("LocalName"), {}};
    for (std::size_t j = 0; j < entry.childCount(); ++j) {
      const xml::Node p = entry.childAt(j);
      if (p.isElement() && p.name() == "Platform")
        d.platforms[p.attribute("Name")] = {childText(p, "RemoteDir"), childText(p, "RemoteName")};
    }
    entries.push_back(std::move(d));
  }
  return entries;
}

std::vector<std::string> localNames(const fs::path& project) {
  std::vector<std::string> names;
  for (const Deployed& d : deployedFiles(project)) names.push_back(d.localName);
  return names;
}

// The file entries of a selection file and one of its root attributes.
std::vector<std::string> selectedFiles(const fs::path& zelk) {
  xml::Document document;
  document.load(pathText(zelk));
  const xml::Node files = document.root().childByName("files");
  std::vector<std::string> out;
  for (std::size_t i = 0; files && i < files.childCount(); ++i) out.push_back(files.childAt(i).text());
  return out;
}

std::string rootAttribute(const fs::path& zelk, std::string_view name) {
  xml::Document document;
  document.load(pathText(zelk));
  return document.root().attribute(name);
}

// The message of the error that `fails` raises, as the window shows it.
template <typename F>
std::string messageOf(F fails) {
  try {
    fails();
  } catch (const std::exception& e) {
    return errorBoxMessage(e.what());
  }
  return "(no error)";
}

// The line the program shows for an error about `file`: its full path, then
// the message; only the message when it names the file in quotes itself.
std::string errorLineAbout(const fs::path& file, const std::string& message) {
  if (message.find("\"" + pathText(file) + "\"") != std::string::npos) return "quorvane-sync: " + message + "\n";
  return "quorvane-sync: " + pathText(file) + ": " + message + "\n";
}

// The error of loading a file (the project or the selection file).
std::string loadErrorLine(const fs::path& file) {
  return errorLineAbout(file, messageOf([&] {
                          xml::Document document;
                          document.load(pathText(file));
                        }));
}

class SyncProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dproj, kProject);
    for (const char* f : {"a.png", "images/b.png", "c.txt"}) writeFile(proj / "data" / f, std::string("bytes of ") + f);
  }

  RunResult run(std::vector<std::string> args) {
    args.push_back(dproj.string());
    return runProgram(scratch.path(), scratch.path(), args);
  }

  void writeSelection(const std::string& attributes, const std::vector<std::string>& files) {
    writeFile(zelk, selectionFile(attributes, files));
  }

  std::vector<fs::path> backups() const {
    std::vector<fs::path> found;
    if (fs::exists(proj / "backup.dproj"))
      for (const auto& e : fs::directory_iterator(proj / "backup.dproj")) found.push_back(e.path());
    return found;
  }

  TempFolder scratch;
  fs::path proj = scratch.path() / "proj";
  fs::path dproj = proj / "App.dproj";
  fs::path zelk = proj / "App.ZELK";
};

TEST_F(SyncProgram, SettingsAndTicksComeFromTheSelectionFile) {
  fs::rename(proj / "data", proj / "media");
  writeFile(proj / "media" / "old.png", "still on disk but not ticked");
  writeSelection(R"(project="elsewhere" data="media" iOS="I\" Android="A\")",
                 {"a.png", "IMAGES\\B.PNG", "gone.png", "folder-not-a-file"});
  std::string project = kProject;
  for (std::string::size_type at; (at = project.find("\"data\\")) != std::string::npos;)
    project.replace(at, 6, "\"media\\");
  writeFile(dproj, project);

  const RunResult r = run({});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "1 added, 1 removed, 1 updated, 0 kept\n");

  const auto entries = deployedFiles(dproj);
  ASSERT_EQ(entries.size(), 3u);
  // The kept entry keeps its place and its own spelling; the added one comes last.
  EXPECT_EQ(entries[0].localName, "media\\images\\b.png");
  EXPECT_EQ(entries[1].localName, "other\\readme.txt");
  EXPECT_EQ(entries[2].localName, "media\\a.png");
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(entries[0].platforms.at("Android"), P("A\\images\\", "b.png"));
  EXPECT_EQ(entries[0].platforms.at("iOSDevice"), P("I\\images\\", "b.png"));
  EXPECT_EQ(entries[0].platforms.at("iOSSimulator"), P("I\\images\\", "b.png"));
  EXPECT_EQ(entries[2].platforms.at("Android"), P("A\\", "a.png"));
  EXPECT_EQ(entries[2].platforms.size(), 3u);
  EXPECT_TRUE(entries[1].platforms.empty());

  // The selection file: the effective ticks as the folder lists them, the
  // settings recorded, the project path as run.
  EXPECT_EQ(selectedFiles(zelk), (std::vector<std::string>{"a.png", "images\\b.png"}));
  EXPECT_EQ(rootAttribute(zelk, "project"), pathText(dproj));
  EXPECT_EQ(rootAttribute(zelk, "data"), "media");
  EXPECT_EQ(rootAttribute(zelk, "iOS"), "I\\");
  EXPECT_EQ(rootAttribute(zelk, "Android"), "A\\");

  // One backup, the project as it was.
  const auto copies = backups();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(copies[0].filename().string().starts_with("App.dproj-"));
  EXPECT_EQ(readFile(copies[0]), project);
}

TEST_F(SyncProgram, WithoutSelectionFileTheWindowsDesignedSettings) {
  const RunResult r = run({"--all"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2 added, 1 removed, 1 updated, 0 kept\n");
  EXPECT_EQ(localNames(dproj),
            (std::vector<std::string>{"data\\images\\b.png", "other\\readme.txt", "data\\a.png", "data\\c.txt"}));
  const auto entries = deployedFiles(dproj);
  EXPECT_EQ(entries[0].platforms.at("Android").first, "assets\\internal\\images\\");
  EXPECT_EQ(entries[0].platforms.at("iOSSimulator").first, "StartUp\\Documents\\images\\");
  EXPECT_EQ(rootAttribute(zelk, "data"), "data");
  EXPECT_EQ(rootAttribute(zelk, "iOS"), "StartUp\\Documents\\");
  EXPECT_EQ(rootAttribute(zelk, "Android"), "assets\\internal\\");
  EXPECT_EQ(selectedFiles(zelk), (std::vector<std::string>{"a.png", "c.txt", "images\\b.png"}));
}

// Without a selection file the targets are those the project file switches
// on and the window knows; the selection file then keeps them.
TEST_F(SyncProgram, WithoutSelectionFileTheTargetsOfTheProjectFile) {
  std::string project = kProject;
  project.insert(project.find("      <Deployment"),
                 "      <Platforms><Platform value=\"Win32\">True</Platform><Platform value=\"OSX64\">True</Platform>"
                 "<Platform value=\"iOSDevice64\">True</Platform><Platform value=\"Android\">False</Platform>"
                 "</Platforms>\r\n");
  writeFile(dproj, project);
  const RunResult r = run({"--all", "--macos-prefix", "M\\"});
  ASSERT_EQ(r.status, 0) << r.err;
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(deployedFiles(dproj).back().platforms,
            (std::map<std::string, P>{{"iOSDevice64", P("StartUp\\Documents\\", "c.txt")}, {"OSX64", P("M\\", "c.txt")}}));
  EXPECT_EQ(rootAttribute(zelk, "targets"), "iOSDevice64,OSX64");
  EXPECT_EQ(rootAttribute(zelk, "macOS"), "M\\");
}

// Without a selection file the run starts from what the project's own entries
// say, as the window's Open does (update/presets.h): the folder most of them
// lie in, their targets and prefixes, the files they deploy ticked, the IDE's
// layout. A project already in step comes back byte for byte.
TEST_F(SyncProgram, WithoutSelectionFileThePresetsOfTheProjectsOwnEntries) {
  std::string project = kProject;
  std::string entries;
  for (const char* file : {"one.png", "sub\\two.png"})
    for (const char* configuration : {"Debug", "Release"}) {
      const std::string name(std::string_view(file).substr(std::string_view(file).find_last_of('\\') + 1));
      const std::string folder(std::string_view(file).substr(0, std::string_view(file).size() - name.size()));
      entries += std::string("        <DeployFile LocalName=\"media\\") + file + "\" Configuration=\"" + configuration +
                 "\" Class=\"File\">\r\n          <Platform Name=\"OSX64\">\r\n            <RemoteDir>Contents\\"
                 "Resources\\Own\\" + folder + "</RemoteDir>\r\n            <RemoteName>" + name +
                 "</RemoteName>\r\n            <Overwrite>true</Overwrite>\r\n          </Platform>\r\n"
                 "        </DeployFile>\r\n";
    }
  project.insert(project.find("      </Deployment>"), entries);
  writeFile(dproj, project);
  writeFile(proj / "media" / "one.png", "1");
  writeFile(proj / "media" / "sub" / "two.png", "2");
  writeFile(proj / "media" / "three.png", "3");

  const RunResult r = run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0 added, 0 removed, 0 updated, 4 kept\n");
  EXPECT_EQ(readFile(dproj), project);
  EXPECT_EQ(readFile(zelk), selectionFile("project=\"" + pathText(dproj) +
                                               "\" data=\"media\" iOS=\"StartUp\\Documents\\\" "
                                               "Android=\"assets\\internal\\\" layout=\"ide\" targets=\"OSX64\" "
                                               "macOS=\"Contents\\Resources\\Own\\\"",
                                           {"one.png", "sub\\two.png"}));
}

TEST_F(SyncProgram, WithoutSelectionFileAndWithoutAllNothingIsTicked) {
  const RunResult r = run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "0 added, 2 removed, 0 updated, 0 kept\n");
  EXPECT_EQ(localNames(dproj), std::vector<std::string>{"other\\readme.txt"});
  EXPECT_TRUE(selectedFiles(zelk).empty());
}

TEST_F(SyncProgram, OptionsOverrideTheSelectionFileAndAreRecordedInIt) {
  writeSelection(R"(data="data" iOS="I\" Android="A\")", {"a.png"});
  writeFile(proj / "other" / "a.png", "x");
  const RunResult r = run({"--data", "other", "--ios-prefix", "X\\", "--android-prefix", "Y\\"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto entries = deployedFiles(dproj);
  // The data\ entries are no longer the tool's and stay; other\readme.txt now
  // is, and goes; other\a.png is added.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].localName, "data\\old.png");
  EXPECT_EQ(entries[1].localName, "data\\images\\b.png");
  EXPECT_EQ(entries[2].localName, "other\\a.png");
  EXPECT_EQ(entries[2].platforms.at("Android").first, "Y\\");
  EXPECT_EQ(entries[2].platforms.at("iOSDevice").first, "X\\");
  EXPECT_EQ(rootAttribute(zelk, "data"), "other");
  EXPECT_EQ(rootAttribute(zelk, "iOS"), "X\\");
  EXPECT_EQ(rootAttribute(zelk, "Android"), "Y\\");
}

// --ide-layout: the project file keeps its own lines (two-space indents here,
// inline platforms) but for the entries the update touches; new elements
// follow the file's indent unit. The selection file remembers the option, so
// the next run keeps the layout without it.
TEST_F(SyncProgram, IdeLayoutChangesOnlyTheTouchedEntriesAndIsRemembered) {
  writeSelection(R"(data="data" iOS="I\" Android="A\")", {"a.png", "images\\b.png"});
  const RunResult r = run({"--ide-layout"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "1 added, 1 removed, 1 updated, 0 kept\n");
  auto platform = [](const std::string& name, const std::string& dir, const std::string& file) {
    return "          <Platform Name=\"" + name + "\">\r\n            <RemoteDir>" + dir +
           "</RemoteDir>\r\n            <RemoteName>" + file + "</RemoteName>\r\n          </Platform>\r\n";
  };
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
      "  <PropertyGroup><ProjectVersion>19.5</ProjectVersion></PropertyGroup>\r\n"
      "  <ProjectExtensions>\r\n"
      "    <BorlandProject>\r\n"
      "      <Deployment Version=\"3\">\r\n"
      "        <DeployFile LocalName=\"data\\images\\b.png\" Class=\"File\">\r\n"
      "          <Platform Name=\"Android\"><RemoteDir>A\\images\\</RemoteDir><RemoteName>b.png</RemoteName>"
      "<Required>true</Required></Platform>\r\n" +
      platform("iOSDevice", "I\\images\\", "b.png") + platform("iOSSimulator", "I\\images\\", "b.png") +
      "        </DeployFile>\r\n"
      "        <DeployFile LocalName=\"other\\readme.txt\" Class=\"File\"/>\r\n"
      "        <DeployFile LocalName=\"data\\a.png\" Class=\"File\">\r\n" +
      platform("Android", "A\\", "a.png") + platform("iOSDevice", "I\\", "a.png") +
      platform("iOSSimulator", "I\\", "a.png") +
      "        </DeployFile>\r\n"
      "      </Deployment>\r\n"
      "    </BorlandProject>\r\n"
      "  </ProjectExtensions>\r\n"
      "</Project>\r\n";
  EXPECT_EQ(readFile(dproj), expected);
  EXPECT_EQ(rootAttribute(zelk, "layout"), "ide");

  // Remembered: in step, and written again in the same layout.
  const RunResult again = run({});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "0 added, 0 removed, 0 updated, 2 kept\n");
  EXPECT_EQ(readFile(dproj), expected);
}

TEST_F(SyncProgram, DataFolderIsRelativeToTheProjectWhereverTheProgramRuns) {
  writeSelection(R"(data="data")", {"a.png"});  // no prefix attributes: empty prefixes
  fs::create_directories(scratch.path() / "elsewhere");
  const fs::path relative = fs::path("..") / "proj" / "App.dproj";
  const RunResult r = runProgram(scratch.path(), scratch.path() / "elsewhere", {relative.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto entries = deployedFiles(dproj);
  ASSERT_EQ(entries.back().localName, "data\\a.png");
  EXPECT_EQ(entries.back().platforms.at("Android").first, "");
  EXPECT_EQ(rootAttribute(zelk, "project"), pathText(dproj));  // made absolute
}

TEST_F(SyncProgram, AllTicksEveryListedFileButNothingStartingWithAFullStop) {
  writeFile(proj / "data" / ".hidden", "x");
  writeFile(proj / "data" / ".git" / "config", "x");
  writeFile(proj / "data" / "deep" / "er" / "z.bin", "x");
  writeSelection(R"(data="data" iOS="I\" Android="A\")", {});
  const RunResult r = run({"--all"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(selectedFiles(zelk),
            (std::vector<std::string>{"a.png", "c.txt", "deep\\er\\z.bin", "images\\b.png"}));
  const auto entries = deployedFiles(dproj);
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(entries[4].localName, "data\\deep\\er\\z.bin");
  EXPECT_EQ(entries[4].platforms.at("iOSDevice").first, "I\\deep\\er\\");
}

TEST_F(SyncProgram, TargetsReplaceTheThreePlatforms) {
  writeSelection(R"(data="data" iOS="I\" Android="A\")", {"a.png"});
  const RunResult r = run({"--targets", "Android,Android64,iOSDevice64,iOSSimARM64"});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto entries = deployedFiles(dproj);
  const Deployed& added = entries.back();
  ASSERT_EQ(added.localName, "data\\a.png");
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(added.platforms, (std::map<std::string, P>{{"Android", P("A\\", "a.png")},
                                                        {"Android64", P("A\\", "a.png")},
                                                        {"iOSDevice64", P("I\\", "a.png")},
                                                        {"iOSSimARM64", P("I\\", "a.png")}}));
}

// The selection file keeps the targets and the macOS prefix: a run without
// --targets takes them from it, a run with them records them there, and
// the defaults are left out of the file.
TEST_F(SyncProgram, TargetsAndMacOSPrefixComeFromTheSelectionFileAndAreRecorded) {
  writeSelection(R"(project="old" data="data" iOS="I\" Android="A\" targets="OSX64,Android64" macOS="M\")",
                 {"a.png"});
  RunResult r = run({});
  ASSERT_EQ(r.status, 0) << r.err;
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(deployedFiles(dproj).back().platforms,
            (std::map<std::string, P>{{"OSX64", P("M\\", "a.png")}, {"Android64", P("A\\", "a.png")}}));
  EXPECT_NE(readFile(zelk).find(R"( Android="A\" targets="OSX64,Android64" macOS="M\"><files>)"), std::string::npos)
      << readFile(zelk);

  r = run({"--targets", "iOSSimARM64,OSXARM64", "--macos-prefix", "Contents\\MacOS\\"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(deployedFiles(dproj).back().platforms.at("OSXARM64"), P("Contents\\MacOS\\", "a.png"));
  EXPECT_EQ(rootAttribute(zelk, "targets"), "iOSSimARM64,OSXARM64");
  EXPECT_EQ(rootAttribute(zelk, "macOS"), "Contents\\MacOS\\");

  r = run({"--targets", "Android,iOSDevice,iOSSimulator", "--macos-prefix", "Contents\\Resources\\"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(zelk), selectionFile("project=\"" + pathText(dproj) +
                                               R"(" data="data" iOS="I\" Android="A\")",
                                           {"a.png"}));
}

// The Windows and Linux targets take their prefixes, empty unless given; a
// prefix given is recorded in the selection file and comes back from it, and
// an empty one is left out of it.
TEST_F(SyncProgram, WindowsAndLinuxTargetsTakeTheirPrefixesEmptyByDefault) {
  writeSelection(R"(data="data" iOS="I\" Android="A\")", {"a.png"});
  RunResult r = run({"--targets", "Win32,WinARM64EC,Linux64"});
  ASSERT_EQ(r.status, 0) << r.err;
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(deployedFiles(dproj).back().platforms,
            (std::map<std::string, P>{{"Win32", P("", "a.png")}, {"WinARM64EC", P("", "a.png")},
                                      {"Linux64", P("", "a.png")}}));
  EXPECT_EQ(readFile(zelk).find(" Windows="), std::string::npos) << readFile(zelk);
  EXPECT_EQ(readFile(zelk).find(" Linux="), std::string::npos) << readFile(zelk);

  r = run({"--windows-prefix", "W\\", "--linux-prefix", "L\\"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(deployedFiles(dproj).back().platforms,
            (std::map<std::string, P>{{"Win32", P("W\\", "a.png")}, {"WinARM64EC", P("W\\", "a.png")},
                                      {"Linux64", P("L\\", "a.png")}}));
  EXPECT_NE(readFile(zelk).find(R"( targets="Win32,WinARM64EC,Linux64" Windows="W\" Linux="L\"><files>)"),
            std::string::npos)
      << readFile(zelk);

  r = run({});  // taken from the selection file
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(deployedFiles(dproj).back().platforms.at("Linux64"), P("L\\", "a.png"));
  r = run({"--windows-prefix", "", "--linux-prefix", ""});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(deployedFiles(dproj).back().platforms.at("Win32"), P("", "a.png"));
  EXPECT_EQ(rootAttribute(zelk, "Windows"), "");
  EXPECT_EQ(readFile(zelk).find(" Windows="), std::string::npos) << readFile(zelk);
}

TEST_F(SyncProgram, ARefusedTargetIsAUsageErrorAndWritesNothing) {
  writeSelection(R"(data="data")", {"a.png"});
  const auto before = snapshot(proj);
  const RunResult r = run({"--targets", "Android,Wasm32"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "quorvane-sync: unknown target platform \"Wasm32\" in --targets: a name must begin with "
            "\"Android\", \"iOS\", \"OSX\", \"Win\" or \"Linux\"\nTry 'quorvane-sync --help' for more information.\n");
  EXPECT_EQ(snapshot(proj), before);
}

TEST_F(SyncProgram, CheckListsEveryDifferenceAndWritesNothing) {
  writeSelection(R"(data="data" iOS="StartUp\Documents\" Android="assets\internal\")", {"a.png", "images\\b.png"});
  const auto before = snapshot(proj);
  const RunResult r = run({"--check"});
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "removed data\\old.png\n"
            "updated data\\images\\b.png: Android RemoteDir \"wrong\\\" -> \"assets\\internal\\images\\\"; "
            "iOSDevice added; iOSSimulator added\n"
            "added data\\a.png\n"
            "1 added, 1 removed, 1 updated, 0 kept\n");
  EXPECT_EQ(snapshot(proj), before);

  ASSERT_EQ(run({"--quiet"}).status, 0);
  const RunResult inStep = run({"--check"});
  EXPECT_EQ(inStep.status, 0);
  EXPECT_EQ(inStep.out, "0 added, 0 removed, 0 updated, 2 kept\n");

  // A ticked file that disappears from the data folder puts it out of step again.
  fs::remove(proj / "data" / "a.png");
  const RunResult gone = run({"--check"});
  EXPECT_EQ(gone.status, 1);
  EXPECT_EQ(gone.out, "removed data\\a.png\n0 added, 1 removed, 0 updated, 1 kept\n");
}

TEST_F(SyncProgram, CheckNeverCreatesAMissingSelectionFile) {
  const auto before = snapshot(proj);
  const RunResult r = run({"--check", "--all", "--quiet"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(snapshot(proj), before);
  EXPECT_FALSE(fs::exists(zelk));
}

TEST_F(SyncProgram, DryRunShowsTheChangesAndWritesNothing) {
  const auto before = snapshot(proj);
  const RunResult r = run({"--dry-run", "--all"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "removed data\\old.png\n"
            "updated data\\images\\b.png: Android RemoteDir \"wrong\\\" -> \"assets\\internal\\images\\\"; "
            "iOSDevice added; iOSSimulator added\n"
            "added data\\a.png\n"
            "added data\\c.txt\n"
            "2 added, 1 removed, 1 updated, 0 kept\n");
  EXPECT_EQ(snapshot(proj), before);
  EXPECT_FALSE(fs::exists(proj / "backup.dproj"));
  EXPECT_EQ(readFile(dproj), kProject);
}

TEST_F(SyncProgram, QuietSilencesTheSummaryButNotErrors) {
  const RunResult ok = run({"--quiet", "--all"});
  EXPECT_EQ(ok.status, 0);
  EXPECT_EQ(ok.out, "");
  EXPECT_EQ(ok.err, "");
  EXPECT_EQ(localNames(dproj).size(), 4u);

  fs::remove_all(proj / "data");
  const RunResult failed = run({"-q"});
  EXPECT_EQ(failed.status, 3);
  EXPECT_EQ(failed.out, "");
  EXPECT_EQ(failed.err,
            "quorvane-sync: " + pathText(proj / "data") + ": The data folder \"data\" does not exist.\n");
}

// The update goes on without a backup and says why, with the exit status of
// a run that went well.
TEST_F(SyncProgram, AnUpdateWithoutABackupWarnsAndSucceeds) {
  writeFile(proj / "backup.dproj", "a file where the backup folder should be");
  const RunResult r = run({"--all"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "2 added, 1 removed, 1 updated, 0 kept\n");
  const std::string start = "quorvane-sync: " + pathText(proj / "backup.dproj" / "App.dproj-");
#ifdef _WIN32
  const std::string reason = systemErrorMessage(3);  // ERROR_PATH_NOT_FOUND
#else
  const std::string reason = systemErrorMessage(ENOTDIR);
#endif
  const std::string end =
      ": warning: no backup could be made (" + reason + "); the project file was updated all the same\n";
  EXPECT_TRUE(r.err.starts_with(start)) << r.err;
  EXPECT_TRUE(r.err.ends_with(end)) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(localNames(dproj).size(), 4u);
  EXPECT_EQ(readFile(proj / "backup.dproj"), "a file where the backup folder should be");

  // --quiet keeps the warning: it goes to standard error.
  const RunResult quiet = run({"--all", "--quiet"});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_TRUE(quiet.err.starts_with(start)) << quiet.err;
}

// LocalNames from the project file reach --check and --dry-run escaped: an
// ESC, a BEL, a C1 CSI and a DEL would otherwise act on the terminal.
TEST_F(SyncProgram, ControlCharactersOfEntriesAreShownEscaped) {
  std::string project = kProject;
  project.insert(project.find("      </Deployment>"),
                 "        <DeployFile LocalName=\"data\\\x1B]0;x\x07\xC2\x9B" "2J\x7F.png\" Class=\"File\"/>\r\n");
  writeFile(dproj, project);
  writeSelection(R"(data="data" iOS="StartUp\Documents\" Android="assets\internal\")", {"images\\b.png"});
  const std::string shown = "data\\\\x1B]0;x\\x07\\u009B2J\\x7F.png";
  for (const char* mode : {"--check", "--dry-run"}) {
    const RunResult r = run({mode});
    EXPECT_NE(r.out.find("removed " + shown + "\n"), std::string::npos) << mode << ": " << r.out;
    EXPECT_EQ(r.out.find_first_of(std::string("\x1B\x07\x7F\xC2", 4)), std::string::npos) << mode << ": " << r.out;
  }
  const RunResult msbuild = run({"--check", "--format", "msbuild"});
  EXPECT_NE(msbuild.out.find(" : error QV0001: " + shown + ": in the deployment list, but not selected\n"),
            std::string::npos)
      << msbuild.out;
}

// A selection file given as the project file is refused before anything is
// written: the update would have turned it into a project file.
TEST_F(SyncProgram, ASelectionFileAsTheProjectFileIsRefused) {
  writeSelection(R"(data="data")", {"a.png"});
  const auto before = snapshot(proj);
  const RunResult r = runProgram(scratch.path(), scratch.path(), {"--all", zelk.string()});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            errorLineAbout(zelk, "The file is a selection file (its root element is ZELK), not a project file."));
  EXPECT_EQ(snapshot(proj), before);
}

#ifndef _WIN32
// Two files whose names differ in letter case alone would be one entry: the
// first in the folder's order is deployed, the other named as left out.
TEST_F(SyncProgram, OfNamesDifferingInLetterCaseAloneTheFirstIsDeployed) {
  writeFile(proj / "data" / "A.png", "capital");
  const RunResult r = run({"--all"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "quorvane-sync: " + pathText(proj / "data") +
                       "/: left out \"a.png\": another name in the folder differs from it only in letter case\n");
  EXPECT_EQ(localNames(dproj),
            (std::vector<std::string>{"data\\images\\b.png", "other\\readme.txt", "data\\A.png", "data\\c.txt"}));
  EXPECT_EQ(selectedFiles(zelk), (std::vector<std::string>{"A.png", "c.txt", "images\\b.png"}));
}

// A file size limit makes every write of the run fail (EFBIG), the backup's
// and then the project file's: the warning must not claim the project file
// was updated.
TEST_F(SyncProgram, TheBackupWarningClaimsNoUpdateThatFailed) {
  std::string project = kProject;
  project.insert(project.find("  <ProjectExtensions>"), "  <!-- " + std::string(20000, 'x') + " -->\r\n");
  writeFile(dproj, project);
  const auto before = snapshot(proj);
  const fs::path outFile = scratch.path() / "limited.out";
  const fs::path errFile = scratch.path() / "limited.err";
  // 10 blocks are 5 or 10 KB, as the shell counts them: less than the
  // project file, more than the messages.
  const std::string command = "cd " + shellQuoted(scratch.path().string()) + " && (trap '' XFSZ; ulimit -f 10; exec " +
                              shellQuoted(QUORVANE_SYNC_EXE) + " --all " + shellQuoted(dproj.string()) + ") >" +
                              shellQuoted(outFile.string()) + " 2>" + shellQuoted(errFile.string());
  const int raw = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 3);
  const std::string err = readFile(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  const std::string tooLarge = systemErrorMessage(EFBIG);
  EXPECT_NE(err.find(": warning: no backup could be made (" + tooLarge + ")\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("updated all the same"), std::string::npos) << err;
  EXPECT_NE(err.find("quorvane-sync: Cannot write file \"" + pathText(dproj) + "\""), std::string::npos) << err;
  EXPECT_EQ(readFile(dproj), project);
  EXPECT_FALSE(fs::exists(zelk));
  auto after = snapshot(proj);
  std::erase_if(after, [](const auto& file) { return file.first.starts_with("backup.dproj"); });
  EXPECT_EQ(after, before);
}
#endif

// A hand-edited selection file may name anything; only files the data folder
// lists can reach the project file.
TEST_F(SyncProgram, SelectionEntriesOutsideTheDataFolderNeverReachTheProject) {
  writeFile(scratch.path() / "secret.txt", "secret");
  writeFile(proj / "secret.txt", "secret");
  writeSelection(R"(data="data")", {"..\\..\\secret.txt", "..\\secret.txt", pathText(scratch.path() / "secret.txt"),
                                    "C:\\secret.txt", "images\\..\\..\\secret.txt", "a.png"});
  const RunResult check = run({"--check"});
  EXPECT_EQ(check.out.find("secret"), std::string::npos) << check.out;
  const RunResult r = run({});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(dproj).find("secret"), std::string::npos);
  EXPECT_EQ(selectedFiles(zelk), std::vector<std::string>{"a.png"});
}

#ifndef _WIN32
// On POSIX a file name may hold bytes that are not UTF-8, backslashes (which
// would read as folders in a LocalName, even a way out) and colons: such a
// file or folder is left out, with one line on standard error for each, and
// the run goes on.
TEST_F(SyncProgram, NamesAProjectFileCannotHoldAreLeftOutAndNamed) {
  writeFile(proj / "data" / "x\\..\\..\\secret.txt", "x");
  writeFile(proj / "data" / "images" / "caf\xE9.png", "x");
  writeFile(proj / "data" / "c:d" / "e.png", "x");
  writeSelection(R"(data="data")", {"a.png", "images\\caf\xE9.png"});
  const RunResult r = run({"--all"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string data = pathText(proj / "data");
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = r.err.find('\n', at)) != std::string::npos; at = end + 1)
    lines.push_back(r.err.substr(at, end - at));
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "quorvane-sync: " + data + "/: left out \"c:d\": the name holds a colon",
                       "quorvane-sync: " + data + "/: left out \"x\\..\\..\\secret.txt\": the name holds a backslash",
                       "quorvane-sync: " + data + "/images/: left out \"caf\\xE9.png\": the name is not valid UTF-8",
                   }));
  const std::string written = readFile(dproj);
  EXPECT_EQ(written.find("secret"), std::string::npos);
  EXPECT_EQ(written.find("caf"), std::string::npos);
  EXPECT_EQ(written.find("e.png"), std::string::npos);
  EXPECT_EQ(selectedFiles(zelk), (std::vector<std::string>{"a.png", "c.txt", "images\\b.png"}));
}

// --all ticks files only: a link to nothing (dangling, looping) or to a pipe
// is no file to deploy, while links to files and folders count as those.
TEST_F(SyncProgram, AllLeavesOutLinksToNothingAndPipes) {
  const fs::path data = proj / "data";
  fs::create_symlink("loop1", data / "loop1");
  fs::create_symlink("missing.png", data / "broken.png");
  fs::create_symlink("a.png", data / "alias.png");
  fs::create_directory_symlink("images", data / "imagesLink");
  ASSERT_EQ(::mkfifo((data / "pipe").c_str(), 0666), 0);
  const RunResult r = run({"--all", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(selectedFiles(zelk), (std::vector<std::string>{"a.png", "alias.png", "c.txt", "images\\b.png",
                                                           "imagesLink\\b.png"}));
}
#endif

// Takes every right to a folder away for as long as the object lives: its
// permission bits on POSIX (they hold for an ordinary user only), an access
// list denying everyone everything on Windows. Whether the folder really
// became unreadable is for the caller to find out.
class LockedFolder {
 public:
  explicit LockedFolder(fs::path folder) : folder_(std::move(folder)) {
#ifdef _WIN32
    setAccessList(L"D:P(D;OICI;FA;;;WD)");
#else
    fs::permissions(folder_, fs::perms::none);
#endif
  }
  ~LockedFolder() {
#ifdef _WIN32
    setAccessList(L"D:P(A;OICI;FA;;;WD)");  // the owner may always change the list back
#else
    fs::permissions(folder_, fs::perms::owner_all);
#endif
  }
  LockedFolder(const LockedFolder&) = delete;
  LockedFolder& operator=(const LockedFolder&) = delete;

 private:
#ifdef _WIN32
  void setAccessList(const wchar_t* sddl) const {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr)) return;
    SetFileSecurityW(folder_.c_str(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
  }
#endif
  fs::path folder_;
};

// A sub-folder that cannot be read would drop the entries of its files: the
// run refuses in every mode, names the folder and writes nothing. It runs in
// this process, as an ordinary user when the tests run as root.
TEST_F(SyncProgram, AnUnreadableFolderIsRefusedAndNothingIsWritten) {
#ifdef _WIN32
  const int accessDenied = 5;  // ERROR_ACCESS_DENIED
#else
  const int accessDenied = EACCES;
#endif
  writeSelection(R"(data="data")", {"a.png", "images\\b.png"});
  const auto before = snapshot(proj);
  const fs::path images = proj / "data" / "images";
  const fs::path saved = fs::current_path();
  {
    LockedFolder locked(images);
    for (const char* mode : {"", "--check", "--dry-run"}) {
      std::vector<std::string> args;
      if (*mode) args.push_back(mode);
      args.push_back(pathText(dproj));
      std::ostringstream out, err;
      int status = -1;
      {
        testing_support::AsOrdinaryUser user;
        if (!user.ok()) GTEST_SKIP() << "cannot give up root's rights here";
        std::error_code ec;
        fs::directory_iterator probe(images, ec);
        // Under wine the folder stays readable whatever its access list says.
        if (!ec) GTEST_SKIP() << "the folder stays readable for this user";
        status = runCommandLine(args, out, err);
      }
      fs::current_path(saved);
      EXPECT_EQ(status, 3) << mode;
      EXPECT_EQ(out.str(), "") << mode;
      EXPECT_EQ(err.str(), "quorvane-sync: " + pathText(images) + ": the folder cannot be read (" +
                               systemErrorMessage(accessDenied) +
                               "); nothing was written, as the files in it are unknown.\n")
          << mode;
    }
  }
  EXPECT_EQ(snapshot(proj), before);
  EXPECT_EQ(readFile(dproj), kProject);
}

#ifndef _WIN32
// A pipe as project or selection file is refused at once with exit status 3;
// nothing is written (over it or elsewhere).
TEST_F(SyncProgram, PipesAsProjectOrSelectionFileAreRefused) {
  for (const fs::path& pipe : {dproj, zelk}) {
    SCOPED_TRACE(pipe.string());
    fs::remove(pipe);
    if (pipe == zelk) writeFile(dproj, kProject);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
    const auto before = snapshot(proj);
    const RunResult r = run({"--all"});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, errorLineAbout(pipe, "Cannot open file \"" + pathText(pipe) + "\". It is not a regular file."));
    EXPECT_EQ(snapshot(proj), before);
    EXPECT_TRUE(fs::is_fifo(pipe));
    fs::remove(pipe);
  }
}
#endif

// Each broken input: the exit status, the exact error line, and nothing written.
// The error of saving over a file.
std::string saveErrorLine(const fs::path& file) {
  return errorLineAbout(file, messageOf([&] { xml::Document().save(pathText(file)); }));
}

void makeReadOnly(const fs::path& file) {
  fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}


enum class Expect { Exactly, LoadError, SaveError };

struct BrokenInput {
  const char* name;
  void (*breakIt)(const fs::path& proj);
  int status;
  Expect expect;
  const char* subject;  // the file or folder the error names, below proj; "" for none
  std::string message;  // with Expect::Exactly
};

void PrintTo(const BrokenInput& c, std::ostream* os) { *os << c.name; }

class SyncProgramBrokenInput : public SyncProgram, public ::testing::WithParamInterface<BrokenInput> {};

TEST_P(SyncProgramBrokenInput, FailsBeforeWritingAnything) {
  const BrokenInput& c = GetParam();
  c.breakIt(proj);
  const fs::path subject = proj / c.subject;
  std::string message = c.message;  // "{subject}" stands for the subject's full path
  if (const auto at = message.find("{subject}"); at != std::string::npos) message.replace(at, 9, pathText(subject));
  const std::string expected = c.expect == Expect::LoadError   ? loadErrorLine(subject)
                               : c.expect == Expect::SaveError ? saveErrorLine(subject)
                               : *c.subject                    ? errorLineAbout(subject, message)
                                                               : "quorvane-sync: " + message + "\n";
  const auto before = snapshot(proj);
  const RunResult r = run({"--all"});
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, expected);
  EXPECT_EQ(snapshot(proj), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SyncProgramBrokenInput,
    ::testing::Values(
        BrokenInput{"MalformedProject",
                    [](const fs::path& p) { writeFile(p / "App.dproj", "<Project><ProjectExtensions></Project>"); },
                    3, Expect::LoadError, "App.dproj", ""},
        BrokenInput{"ProjectWithoutRoot", [](const fs::path& p) { writeFile(p / "App.dproj", "<?xml version=\"1.0\"?>"); },
                    3, Expect::Exactly, "App.dproj", "No root element found in xml."},
        BrokenInput{"MissingProject", [](const fs::path& p) { fs::remove(p / "App.dproj"); }, 3, Expect::LoadError,
                    "App.dproj", ""},
        BrokenInput{"ProjectIsAFolder",
                    [](const fs::path& p) {
                      fs::remove(p / "App.dproj");
                      fs::create_directories(p / "App.dproj");
                    },
                    3, Expect::LoadError, "App.dproj", ""},
        BrokenInput{"MissingDataFolder", [](const fs::path& p) { fs::remove_all(p / "data"); }, 3, Expect::Exactly,
                    "data", "The data folder \"data\" does not exist."},
        BrokenInput{"DataFolderIsAFile",
                    [](const fs::path& p) {
                      fs::remove_all(p / "data");
                      writeFile(p / "data", "a file");
                    },
                    3, Expect::Exactly, "data", "The data folder \"data\" is not a folder."},
        BrokenInput{"MalformedSelectionFile",
                    [](const fs::path& p) { writeFile(p / "App.ZELK", "<ZELK data=\"data\"><files></ZELK>"); }, 3,
                    Expect::LoadError, "App.ZELK", ""},
        BrokenInput{"UnreadableSelectionFile", [](const fs::path& p) { fs::create_directories(p / "App.ZELK"); }, 3,
                    Expect::LoadError, "App.ZELK", ""},
        // Bytes of a broken file reach the message escaped, never raw.
        BrokenInput{"ControlCharactersInTheProject",
                    [](const fs::path& p) { writeFile(p / "App.dproj", "<Project><x\x1B]0;owned\x07>"); }, 3,
                    Expect::Exactly, "App.dproj", "Missing close tag in element x\\x1B]0;owned\\x07 at [22]."},
        // Its encoding is found out only when it is written: the refusal
        // must come before the backup and the project file are.
        BrokenInput{"SelectionFileInAnUnknownEncoding",
                    [](const fs::path& p) {
                      writeFile(p / "App.ZELK", "<?xml version=\"1.0\" encoding=\"x-unknown\"?>\n"
                                                 "<ZELK data=\"data\"><files/></ZELK>\n");
                    },
                    3, Expect::Exactly, "App.ZELK",
                    "Cannot write file \"{subject}\". Its declaration names the encoding \"x-unknown\", which "
                    "cannot be converted here; nothing was written."},
        BrokenInput{"SelectionFileWithoutDataFolder",
                    [](const fs::path& p) { writeFile(p / "App.ZELK", selectionFile("iOS=\"I\\\"", {"a.png"})); },
                    2, Expect::Exactly, "", "the selection file names no data folder; give one with --data."},
        // A project file checked out read-only must not get a new selection
        // file and a backup before its own save fails.
        BrokenInput{"ReadOnlyProject", [](const fs::path& p) { makeReadOnly(p / "App.dproj"); }, 3, Expect::SaveError,
                    "App.dproj", ""},
        BrokenInput{"ReadOnlySelectionFile",
                    [](const fs::path& p) {
                      writeFile(p / "App.ZELK", selectionFile("data=\"data\"", {"a.png"}));
                      makeReadOnly(p / "App.ZELK");
                    },
                    3, Expect::SaveError, "App.ZELK", ""}),
    [](const ::testing::TestParamInfo<BrokenInput>& info) { return std::string(info.param.name); });

TEST(SyncProgramCommandLine, HelpVersionAndUsageErrors) {
  TempFolder scratch;
  const RunResult help = runProgram(scratch.path(), scratch.path(), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: quorvane-sync [options] PROJECT.dproj\n"));
  EXPECT_EQ(help.err, "");

  const RunResult none = runProgram(scratch.path(), scratch.path(), {});
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "quorvane-sync: no project file given.\nTry 'quorvane-sync --help' for more information.\n");

  const RunResult unknown = runProgram(scratch.path(), scratch.path(), {"--frobnicate", "x.dproj"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_TRUE(unknown.err.starts_with("quorvane-sync: unknown option --frobnicate.\n"));
}

}  // namespace
}  // namespace quorvane::cli::testing

// Real project files: an update whose selection holds exactly the files of
// the project's own File entries keeps every entry and changes only their
// platforms and the layout; a second update leaves the bytes as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "test_helpers.h"
#include "update/reconcile.h"
#include "update/simpleTools.h"
#include "xml/xml_document.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

bool sameWord(std::string_view a, std::string_view b) { return a.size() == b.size() && startsWith(a, b, false); }

bool isFileEntry(xml::Node node) {
  return sameWord(node.name(), "DeployFile") && sameWord(node.attribute("Class"), "File");
}

std::vector<std::string> fileEntryNames(xml::Node deployment) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < deployment.childCount(); ++i)
    if (isFileEntry(deployment.childAt(i))) names.push_back(deployment.childAt(i).attribute("LocalName"));
  return names;
}

// The most common first folder of the names, with its backslash; empty when
// no name has a folder.
std::string commonRoot(const std::vector<std::string>& names) {
  std::map<std::string, int> counts;
  for (const auto& n : names)
    if (auto cut = n.find('\\'); cut != std::string::npos) ++counts[n.substr(0, cut + 1)];
  std::string best;
  int bestCount = 0;
  for (const auto& [root, count] : counts)
    if (count > bestCount) best = root, bestCount = count;
  return best;
}

// What the update must do to one kept entry, written out with the document's
// own operations: each target's first Platform (or a new one at the end)
// gets the remote folder and name.
void applyPlatforms(xml::Node entry, const std::string& relative, const std::vector<DeployTarget>& targets) {
  const auto cut = relative.find_last_of("\\:");
  const std::string folder = cut == std::string::npos ? "" : relative.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? relative : relative.substr(cut + 1);
  for (const auto& target : targets) {
    xml::Node platform;
    for (std::size_t i = 0; i < entry.childCount() && !platform; ++i) {
      xml::Node c = entry.childAt(i);
      if (sameWord(c.name(), "Platform") && sameWord(c.attribute("Name"), target.name)) platform = c;
    }
    if (!platform) {
      platform = entry.addChild("Platform");
      platform.setAttribute("Name", target.name);
    }
    platform.childByNameAdding("RemoteDir").setText(target.prefix + folder);
    platform.childByNameAdding("RemoteName").setText(name);
  }
}

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(QUORVANE_CORPUS_DIR) / "dproj"))
    if (e.path().extension() == ".dproj") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

TEST(Corpus, UpdateWithTheProjectsOwnFilesKeepsEveryEntry) {
  const auto files = corpusFiles();
  ASSERT_FALSE(files.empty());
  int tried = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string original = readFile(file);
    xml::Document expected;
    expected.loadBytes(original);
    xml::Node deployment = deploymentSection(expected);
    const std::vector<std::string> names = fileEntryNames(deployment);
    if (names.empty()) continue;
    ++tried;

    const DeployOptions options{commonRoot(names), defaultTargets("StartUp\\Documents\\", "assets\\internal\\")};
    SelectionList selection;
    std::size_t underRoot = 0;
    for (std::size_t i = 0; i < deployment.childCount(); ++i) {
      xml::Node c = deployment.childAt(i);
      const std::string local = c.attribute("LocalName");
      if (!isFileEntry(c) || !startsWith(local, options.dataRoot, false)) continue;
      ++underRoot;
      selection.Add(local.substr(options.dataRoot.size()));
      applyPlatforms(c, local.substr(options.dataRoot.size()), options.targets);
    }
    ASSERT_GT(underRoot, 0u);
    expected.setLayout(xml::Layout::Readable);

    TempFolder dir;
    writeFile(dir.path() / "P.dproj", original);
    const DeployReport first = reconcileProjectFile(dir.text("P.dproj"), selection, options);
    const std::string written = readFile(dir.path() / "P.dproj");
    EXPECT_TRUE(written == expected.saveBytes()) << "differs from the expected platform edits";
    EXPECT_EQ(first.added, 0u);
    EXPECT_EQ(first.removed, 0u);
    EXPECT_EQ(first.updated + first.kept, underRoot);

    const DeployReport second = reconcileProjectFile(dir.text("P.dproj"), selection, options);
    EXPECT_TRUE(readFile(dir.path() / "P.dproj") == written) << "second update changed the bytes";
    EXPECT_FALSE(second.changed());
    EXPECT_EQ(second.kept, underRoot);
  }
  EXPECT_GT(tried, 0);
}

// Whatever the update is asked for, it edits the document the same way: the
// dry run (listing the changes, writing nothing), the listed update of
// quorvane-sync's --dry-run and --check, and the window's real write (counts
// only) give the same bytes and the same report. The selection keeps every
// other File entry and adds two files, so entries go, stay and are added.
TEST(Corpus, DryRunAndRealWriteAgree) {
  int tried = 0;
  for (const auto& file : corpusFiles()) {
    SCOPED_TRACE(file.filename().string());
    const std::string original = readFile(file);
    xml::Document listedDocument;
    listedDocument.loadBytes(original);
    const std::vector<std::string> names = fileEntryNames(deploymentSection(listedDocument));
    if (names.empty()) continue;
    ++tried;
    DeployOptions listed{commonRoot(names), defaultTargets("StartUp\\Documents\\", "assets\\internal\\")};
    std::set<std::string> underRoot;
    for (const std::string& name : names)
      if (startsWith(name, listed.dataRoot, false)) underRoot.insert(name.substr(listed.dataRoot.size()));
    SelectionList selection;
    bool take = false;
    for (const std::string& path : underRoot)
      if ((take = !take)) selection.Add(path);
    selection.Add("added\\new one.png");
    selection.Add("b & c.png");

    const DeployReport inMemory = proceedNode(deploymentSection(listedDocument), selection, listed);
    listedDocument.setLayout(xml::Layout::Readable);

    TempFolder dir;
    writeFile(dir.path() / "P.dproj", original);
    const DeployReport dry = reconcileProjectFile(dir.text("P.dproj"), selection, listed, false);
    EXPECT_TRUE(readFile(dir.path() / "P.dproj") == original) << "the dry run wrote the file";
    DeployOptions countsOnly = listed;
    countsOnly.listChanges = false;
    const DeployReport written = reconcileProjectFile(dir.text("P.dproj"), selection, countsOnly);
    EXPECT_TRUE(readFile(dir.path() / "P.dproj") == listedDocument.saveBytes()) << "the write differs";

    for (const DeployReport* r : {&dry, &written}) {
      EXPECT_EQ(std::make_tuple(r->added, r->removed, r->updated, r->kept),
                std::make_tuple(inMemory.added, inMemory.removed, inMemory.updated, inMemory.kept));
    }
    EXPECT_EQ(inMemory.added, 2u);
    if (underRoot.size() > 1) {
      EXPECT_GT(inMemory.removed, 0u);
    }
    EXPECT_TRUE(written.changes.empty());
    ASSERT_EQ(dry.changes.size(), inMemory.changes.size());
    EXPECT_EQ(inMemory.changes.size(), inMemory.added + inMemory.removed + inMemory.updated);
    for (std::size_t i = 0; i < dry.changes.size(); ++i)
      EXPECT_EQ(describeChange(dry.changes[i]), describeChange(inMemory.changes[i]));
  }
  EXPECT_GT(tried, 0);
}

// A project with OSX64 entries of its own (Delphi's: one entry per file and
// configuration, each with the OSX64 platform alone, RemoteDir
// Contents\Resources\Sounds). With OSX64 as the only target and that folder
// as the macOS prefix the update finds every entry in step; with the mobile
// targets as well, each entry keeps its OSX64 platform, with what else it
// holds, in its place and gets the other targets appended.
TEST(Corpus, MacOSTargetsOnAProjectWithOSX64Entries) {
  const fs::path file = fs::path(QUORVANE_CORPUS_DIR) / "dproj" / "DelphiWorlds__Kastri__AudioPlayerDemo.dproj";
  const std::string original = readFile(file);
  SelectionList selection;
  for (const char* name : {"DrumBounce.mp3", "RedAlertOnce.mp3", "SlideWhistleDown.mp3", "SpringPluck.mp3",
                           "VibrateOnce.mp3"})
    selection.Add(name);
  const std::string macOSPrefix = "Contents\\Resources\\Sounds";

  TempFolder dir;
  writeFile(dir.path() / "P.dproj", original);
  const DeployReport inStep =
      reconcileProjectFile(dir.text("P.dproj"), selection, DeployOptions{"Sounds\\", {{"OSX64", macOSPrefix}}});
  EXPECT_EQ(std::make_tuple(inStep.added, inStep.removed, inStep.updated, inStep.kept),
            std::make_tuple(0u, 0u, 0u, 10u));
  xml::Document relaidOut;
  relaidOut.loadBytes(original);
  relaidOut.setLayout(xml::Layout::Readable);
  EXPECT_TRUE(readFile(dir.path() / "P.dproj") == relaidOut.saveBytes()) << "an entry in step was changed";

  const std::vector<DeployTarget> targets = {{"Android", "assets\\internal\\"}, {"Android64", "assets\\internal\\"},
                                             {"iOSDevice64", "StartUp\\Documents\\"}, {"OSX64", macOSPrefix},
                                             {"OSXARM64", macOSPrefix}};
  const DeployReport all = reconcileProjectFile(dir.text("P.dproj"), selection, DeployOptions{"Sounds\\", targets});
  EXPECT_EQ(std::make_tuple(all.added, all.removed, all.updated, all.kept), std::make_tuple(0u, 0u, 10u, 0u));
  for (const DeployChange& change : all.changes) {
    std::vector<std::string> changed;
    for (const PlatformChange& p : change.platforms) {
      changed.push_back(p.platform);
      EXPECT_TRUE(p.platformAdded) << change.localName << " " << p.platform;
    }
    EXPECT_EQ(changed, (std::vector<std::string>{"Android", "Android64", "iOSDevice64", "OSXARM64"})) << change.localName;
  }

  xml::Document written;
  written.load(dir.text("P.dproj"));
  std::size_t entries = 0;
  const xml::Node deployment = deploymentSection(written);
  for (std::size_t i = 0; i < deployment.childCount(); ++i) {
    const xml::Node entry = deployment.childAt(i);
    if (!isFileEntry(entry) || !startsWith(entry.attribute("LocalName"), "Sounds\\", false)) continue;
    ++entries;
    std::vector<std::string> platforms;
    for (std::size_t j = 0; j < entry.childCount(); ++j)
      if (entry.childAt(j).isElement()) platforms.push_back(entry.childAt(j).attribute("Name"));
    EXPECT_EQ(platforms, (std::vector<std::string>{"OSX64", "Android", "Android64", "iOSDevice64", "OSXARM64"}));
    const xml::Node osx = entry.childByName("Platform");
    EXPECT_EQ(osx.childByName("RemoteDir").text(), macOSPrefix);
    EXPECT_EQ(osx.childByName("Overwrite").text(), "true");
    const xml::Node arm = entry.childAt(entry.childCount() - 1);
    EXPECT_EQ(arm.childByName("RemoteDir").text(), macOSPrefix);
    EXPECT_EQ(arm.childByName("RemoteName").text(), entry.attribute("LocalName").substr(7));
  }
  EXPECT_EQ(entries, 10u);
  EXPECT_FALSE(reconcileProjectFile(dir.text("P.dproj"), selection, DeployOptions{"Sounds\\", targets}).changed());
}

}  // namespace
}  // namespace quorvane

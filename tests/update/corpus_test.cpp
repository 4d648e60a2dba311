// Real project files: an update whose selection holds exactly the files of
// the project's own File entries keeps every entry and changes only their
// platforms and the layout; a second update leaves the bytes as they are. In
// the IDE's own layout an update changes only the lines of the entries it
// adds, removes or changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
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

// --- The IDE layout --------------------------------------------------------------

// A file's lines, each with its line end (a bare LF inside CDATA ends a line too).
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t lf = text.find('\n', start);
    const std::size_t end = lf == std::string::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The LocalName of the DeployFile whose start tag begins on the line, with
// its references resolved; nothing when no DeployFile starts there.
std::optional<std::string> entryStartingOn(const std::string& line) {
  const std::size_t tag = line.find("<DeployFile ");
  if (tag == std::string::npos) return std::nullopt;
  const std::size_t value = line.find("LocalName=\"", tag);
  if (value == std::string::npos) return std::string();
  const std::size_t begin = value + 11;
  std::string name = line.substr(begin, line.find('"', begin) - begin);
  for (const auto& [reference, character] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                             {"&apos;", "'"}, {"&amp;", "&"}})
    for (std::size_t at = name.find(reference); at != std::string::npos; at = name.find(reference, at + 1))
      name.replace(at, std::strlen(reference), character);
  return name;
}

// The lines outside the entries whose LocalName is touched, each with its
// number in the file (from 1).
std::vector<std::pair<std::size_t, std::string>> untouchedLines(const std::vector<std::string>& lines,
                                                                const std::set<std::string>& touched) {
  std::vector<std::pair<std::size_t, std::string>> kept;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::optional<std::string> name = entryStartingOn(lines[i]);
    if (name && touched.count(*name)) {
      // Up to the end of the entry: the line of its short start tag, or of its close tag.
      const std::size_t gt = lines[i].find('>', lines[i].find("<DeployFile "));
      if (gt == std::string::npos || lines[i][gt - 1] != '/')
        while (i < lines.size() && lines[i].find("</DeployFile>") == std::string::npos) ++i;
      continue;
    }
    kept.emplace_back(i + 1, lines[i]);
  }
  return kept;
}

// Entries go (every other one under the data root), stay with new platforms,
// and come (two new files); a line diff of the file before and after the
// update shows only lines inside those entries: the other lines are the same,
// in the same order.
TEST(Corpus, IdeLayoutChangesOnlyTheLinesOfTouchedEntries) {
  int tried = 0;
  for (const auto& file : corpusFiles()) {
    SCOPED_TRACE(file.filename().string());
    const std::string original = readFile(file);
    xml::Document document;
    document.loadBytes(original);
    const std::vector<std::string> names = fileEntryNames(deploymentSection(document));
    if (names.empty()) continue;
    ++tried;
    DeployOptions options{commonRoot(names), defaultTargets("StartUp\\Documents\\", "assets\\internal\\")};
    options.layout = xml::Layout::Ide;
    std::set<std::string> underRoot;
    for (const std::string& name : names)
      if (startsWith(name, options.dataRoot, false)) underRoot.insert(name.substr(options.dataRoot.size()));
    SelectionList selection;
    bool take = false;
    for (const std::string& path : underRoot)
      if ((take = !take)) selection.Add(path);
    selection.Add("added\\new one.png");
    selection.Add("b & c.png");

    TempFolder dir;
    writeFile(dir.path() / "P.dproj", original);
    const DeployReport report = reconcileProjectFile(dir.text("P.dproj"), selection, options);
    const std::string written = readFile(dir.path() / "P.dproj");
    EXPECT_EQ(report.added, 2u);
    std::set<std::string> touched;
    for (const DeployChange& change : report.changes) touched.insert(change.localName);

    const auto before = untouchedLines(linesOf(original), touched);
    const auto after = untouchedLines(linesOf(written), touched);
    const std::size_t common = std::min(before.size(), after.size());
    std::size_t i = 0;
    while (i < common && before[i].second == after[i].second) ++i;
    if (i < common || before.size() != after.size()) {
      ADD_FAILURE() << "first line changed outside the touched entries: line " << (i < before.size() ? before[i].first : 0)
                    << " before, line " << (i < after.size() ? after[i].first : 0) << " after: \""
                    << (i < after.size() ? after[i].second : std::string()) << "\"";
    }
    // The entries the update added are there, laid out as the environment writes them.
    EXPECT_NE(written.find("<DeployFile LocalName=\"" + options.dataRoot + "b &amp; c.png\" Class=\"File\">"),
              std::string::npos);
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

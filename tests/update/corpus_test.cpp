// Real project files. An update whose selection holds exactly the files of
// the project's own File entries keeps every entry, and a second update
// leaves the bytes as they are. Where the data folder's files share one set
// of targets, ticking exactly them (with the targets and prefixes the entries
// use) in the IDE's own layout gives the file back byte for byte, in either
// dialect; one more file adds only its entries, one file less removes only
// its entries. No update makes a second entry for a file, configuration and
// platform. In the IDE's own layout an update changes only the lines of the
// entries it adds, removes or changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "state/deploy_targets.h"
#include "test_helpers.h"
#include "update/dialect.h"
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

std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(QUORVANE_CORPUS_DIR) / "dproj"))
    if (e.path().extension() == ".dproj") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

// The DeployFile entries of a Deployment as (LocalName, Configuration, Class),
// each as often as it occurs.
std::multiset<std::tuple<std::string, std::string, std::string>> entriesOf(xml::Node deployment) {
  std::multiset<std::tuple<std::string, std::string, std::string>> entries;
  for (std::size_t i = 0; i < deployment.childCount(); ++i) {
    const xml::Node c = deployment.childAt(i);
    if (sameWord(c.name(), "DeployFile"))
      entries.emplace(c.attribute("LocalName"), c.attribute("Configuration"), c.attribute("Class"));
  }
  return entries;
}

TEST(Corpus, UpdateWithTheProjectsOwnFilesKeepsEveryEntry) {
  const auto files = corpusFiles();
  ASSERT_FALSE(files.empty());
  int tried = 0;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string original = readFile(file);
    xml::Document before;
    before.loadBytes(original);
    const xml::Node deployment = deploymentSection(before);
    const std::vector<std::string> names = fileEntryNames(deployment);
    if (names.empty()) continue;
    ++tried;

    const DeployOptions options{commonRoot(names), defaultTargets("StartUp\\Documents\\", "assets\\internal\\")};
    SelectionList selection;
    std::size_t underRoot = 0;
    for (const std::string& local : names) {
      if (!startsWith(local, options.dataRoot, false)) continue;
      ++underRoot;
      selection.Add(local.substr(options.dataRoot.size()));
    }
    ASSERT_GT(underRoot, 0u);

    TempFolder dir;
    writeFile(dir.path() / "P.dproj", original);
    const DeployReport first = reconcileProjectFile(dir.text("P.dproj"), selection, options);
    const std::string written = readFile(dir.path() / "P.dproj");
    EXPECT_EQ(first.removed, 0u);
    EXPECT_EQ(first.updated + first.kept, underRoot);
    xml::Document after;
    after.loadBytes(written);
    const auto kept = entriesOf(deploymentSection(before));
    const auto now = entriesOf(deploymentSection(after));
    EXPECT_TRUE(std::includes(now.begin(), now.end(), kept.begin(), kept.end())) << "an entry went";
    EXPECT_EQ(now.size(), kept.size() + first.added);

    const DeployReport second = reconcileProjectFile(dir.text("P.dproj"), selection, options);
    EXPECT_TRUE(readFile(dir.path() / "P.dproj") == written) << "second update changed the bytes";
    EXPECT_FALSE(second.changed());
    EXPECT_EQ(second.kept, underRoot + first.added);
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
    // The two new files get their entries (in today's dialect a selected
    // file may also get those of targets it lacked); nothing else is added.
    std::set<std::string> added;
    for (const DeployChange& change : inMemory.changes)
      if (change.kind == ChangeKind::Added) added.insert(change.localName);
    EXPECT_EQ(added.count(listed.dataRoot + "added\\new one.png"), 1u);
    EXPECT_EQ(added.count(listed.dataRoot + "b & c.png"), 1u);
    for (const std::string& name : added)
      EXPECT_GE(selection.IndexOf(std::string_view(name).substr(listed.dataRoot.size())), 0) << name;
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
    EXPECT_GE(report.added, 2u);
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
    EXPECT_NE(written.find("<DeployFile LocalName=\"" + options.dataRoot + "b &amp; c.png\""), std::string::npos);
  }
  EXPECT_GT(tried, 0);
}


// A project with OSX64 entries of its own, in today's dialect (one entry per
// file, configuration and platform, RemoteDir Contents\Resources\Sounds).
// With OSX64 as the only target and that folder as the macOS prefix the
// update finds every entry in step; with more targets each file and
// configuration gets one new entry per new target, shaped as the IDE writes
// it, and the OSX64 entries stay as they are.
TEST(Corpus, MacOSTargetsOnAProjectWithOSX64Entries) {
  const fs::path file = fs::path(QUORVANE_CORPUS_DIR) / "dproj" / "DelphiWorlds__Kastri__AudioPlayerDemo.dproj";
  const std::string original = readFile(file);
  const std::vector<std::string> sounds = {"DrumBounce.mp3", "RedAlertOnce.mp3", "SlideWhistleDown.mp3",
                                           "SpringPluck.mp3", "VibrateOnce.mp3"};
  SelectionList selection;
  for (const std::string& name : sounds) selection.Add(name);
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
  EXPECT_EQ(std::make_tuple(all.added, all.removed, all.updated, all.kept), std::make_tuple(40u, 0u, 0u, 10u));
  for (const DeployChange& change : all.changes) {
    ASSERT_EQ(change.platforms.size(), 1u);
    EXPECT_NE(change.platforms[0].platform, "OSX64");
    EXPECT_EQ(describeChange(change), "added " + change.localName + " (" + change.configuration + ", " +
                                          change.platforms[0].platform + ")");
  }

  xml::Document written;
  written.load(dir.text("P.dproj"));
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> platformsOf;  // by file and configuration
  const xml::Node deployment = deploymentSection(written);
  for (std::size_t i = 0; i < deployment.childCount(); ++i) {
    const xml::Node entry = deployment.childAt(i);
    if (!isFileEntry(entry) || !startsWith(entry.attribute("LocalName"), "Sounds\\", false)) continue;
    ASSERT_EQ(entry.childCount(), 1u);
    const xml::Node platform = entry.childAt(0);
    const std::string name = platform.attribute("Name");
    platformsOf[{entry.attribute("LocalName"), entry.attribute("Configuration")}].push_back(name);
    EXPECT_EQ(platform.childCount(), 3u);
    EXPECT_EQ(platform.childAt(0).name(), "RemoteDir");
    EXPECT_EQ(platform.childAt(0).text(), name.starts_with("OSX") ? macOSPrefix
                                          : name.starts_with("iOS") ? "StartUp\\Documents\\"
                                                                    : "assets\\internal\\");
    EXPECT_EQ(platform.childAt(1).name(), "RemoteName");
    EXPECT_EQ(platform.childAt(1).text(), entry.attribute("LocalName").substr(7));
    EXPECT_EQ(platform.childAt(2).name(), "Overwrite");
    EXPECT_EQ(platform.childAt(2).text(), "true");
  }
  ASSERT_EQ(platformsOf.size(), 10u);
  for (auto& [key, names] : platformsOf) {
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Android", "Android64", "OSX64", "OSXARM64", "iOSDevice64"}))
        << key.first << " " << key.second;
  }
  EXPECT_FALSE(reconcileProjectFile(dir.text("P.dproj"), selection, DeployOptions{"Sounds\\", targets}).changed());
}

// --- Round trips in the project's own dialect ----------------------------------

// The folder part of a relative path (up to its last backslash or colon) and the rest.
std::pair<std::string, std::string> splitPath(const std::string& relative) {
  const auto cut = relative.find_last_of("\\:");
  if (cut == std::string::npos) return {"", relative};
  return {relative.substr(0, cut + 1), relative.substr(cut + 1)};
}

// What the File entries under a data root deploy: each file's (configuration,
// platform) pairs, the targets with the prefixes their RemoteDirs show.
struct DataFolder {
  std::string root;
  std::vector<std::string> files;  // relative paths, in document order, each once
  std::vector<DeployTarget> targets;
  std::size_t entries = 0;
  // Every file deploys every target in every configuration the entries use,
  // each RemoteDir is the target's prefix and the file's sub-folder, each
  // RemoteName the file's name.
  bool shared = true;
};

DataFolder dataFolderOf(xml::Node deployment, const std::string& root) {
  DataFolder folder;
  folder.root = root;
  const DeploymentSurvey survey = surveyDeployment(deployment, root, true);
  for (const TargetUse& use : survey.targets()) {
    folder.targets.push_back(use.target);
    folder.shared = folder.shared && use.prefixAgrees;
  }
  std::map<std::string, std::set<std::pair<std::string, std::string>>> deployed;
  std::set<std::string> configurations, platforms;
  for (std::size_t i = 0; i < deployment.childCount(); ++i) {
    const xml::Node entry = deployment.childAt(i);
    const std::string local = entry.attribute("LocalName");
    if (!isFileEntry(entry) || !startsWith(local, root, false)) continue;
    ++folder.entries;
    const std::string relative = local.substr(root.size());
    if (!deployed.count(relative)) folder.files.push_back(relative);
    auto& pairs = deployed[relative];
    for (std::size_t p = 0; p < entry.childCount(); ++p) {
      const xml::Node platform = entry.childAt(p);
      if (!sameWord(platform.name(), "Platform")) continue;
      pairs.emplace(entry.attribute("Configuration"), platform.attribute("Name"));
      configurations.insert(entry.attribute("Configuration"));
      platforms.insert(platform.attribute("Name"));
      const xml::Node remoteName = platform.childByName("RemoteName");
      folder.shared = folder.shared && remoteName && remoteName.text() == splitPath(relative).second;
    }
  }
  std::set<std::pair<std::string, std::string>> every;
  for (const std::string& c : configurations)
    for (const std::string& p : platforms) every.emplace(c, p);
  folder.shared = folder.shared && !every.empty() && folder.entries > 0;
  for (const auto& [relative, pairs] : deployed) folder.shared = folder.shared && pairs == every;
  return folder;
}

struct RoundTripCase {
  std::string project;  // file name in the corpus
  std::string root;
  std::size_t entries = 0;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.project << " " << c.root; }

// The data roots of the corpus whose files share one set of targets: every
// folder that holds a File entry, those whose parent folder does not already
// qualify, the three with the most entries of each project.
std::vector<RoundTripCase> findRoundTripCases() {
  std::vector<RoundTripCase> cases;
  for (const auto& file : corpusFiles()) {
    xml::Document document;
    document.loadBytes(readFile(file));
    const xml::Node deployment = deploymentSection(document);
    std::set<std::string> roots;
    for (const std::string& name : fileEntryNames(deployment))
      for (std::size_t cut = name.find('\\'); cut != std::string::npos; cut = name.find('\\', cut + 1))
        roots.insert(name.substr(0, cut + 1));
    std::vector<RoundTripCase> qualifying;
    for (const std::string& root : roots) {
      const DataFolder folder = dataFolderOf(deployment, root);
      if (folder.shared) qualifying.push_back({file.filename().string(), root, folder.entries});
    }
    std::vector<RoundTripCase> outermost;
    for (const RoundTripCase& c : qualifying)
      if (std::none_of(qualifying.begin(), qualifying.end(), [&](const RoundTripCase& o) {
            return o.root.size() < c.root.size() && startsWith(c.root, o.root, false);
          }))
        outermost.push_back(c);
    std::stable_sort(outermost.begin(), outermost.end(),
                     [](const RoundTripCase& a, const RoundTripCase& b) { return a.entries > b.entries; });
    if (outermost.size() > 3) outermost.resize(3);
    cases.insert(cases.end(), outermost.begin(), outermost.end());
  }
  return cases;
}

// The cases the round trip runs on, as findRoundTripCases gives them (a test
// below keeps the two equal). Written out so that listing the tests, which
// ctest does before it runs them, reads no project file: the search loads the
// whole corpus, which a build with sanitizers on a busy machine takes far
// longer than the listing may.
const std::vector<RoundTripCase>& roundTripCases() {
  static const std::vector<RoundTripCase> cases = {
      {"DelphiWorlds__Kastri__AudioPlayerDemo.dproj", "Music\\"},
      {"DelphiWorlds__Kastri__AudioPlayerDemo.dproj", "Sounds\\"},
      {"DelphiWorlds__Kastri__BiometricDemoD11.dproj", "Resources\\Merged\\"},
      {"DelphiWorlds__Kastri__BiometricDemoD11.dproj", "Resources\\res\\"},
      {"DelphiWorlds__Kastri__VideoPlayerDemo.dproj", "Resources\\Merged\\res\\drawable-hdpi-v4\\"},
      {"DelphiWorlds__Kastri__VideoPlayerDemo.dproj", "Resources\\Merged\\res\\drawable-mdpi-v4\\"},
      {"DelphiWorlds__Kastri__VideoPlayerDemo.dproj", "Resources\\Merged\\res\\drawable-xhdpi-v4\\"},
      {"andrea-magni__FMXER__QRCodeProject.dproj", "..\\..\\lib\\IconFontsImageList\\Demo\\Fonts\\"},
      {"skia4delphi__skia4delphi__FmxFPS-D13Florence.dproj", "..\\..\\Assets\\"},
      {"skia4delphi__skia4delphi__Skia4Delphi-D103Rio.dproj", "..\\..\\..\\Assets\\"},
      {"skia4delphi__skia4delphi__Skia4Delphi-D103Rio.dproj", "..\\..\\Resources\\values-v27\\"},
      {"skia4delphi__skia4delphi__Skia4Delphi-D12Athens.dproj", "..\\..\\..\\Assets\\"},
  };
  return cases;
}

TEST(Corpus, RoundTripCasesAreTheFoldersTheSearchFinds) {
  std::vector<std::pair<std::string, std::string>> found, listed;
  for (const RoundTripCase& c : findRoundTripCases()) found.emplace_back(c.project, c.root);
  for (const RoundTripCase& c : roundTripCases()) listed.emplace_back(c.project, c.root);
  EXPECT_EQ(listed, found) << "the corpus changed: write the search's cases into roundTripCases";
}

// The lines of a file, without those of the entries of one LocalName.
std::vector<std::string> linesWithout(const std::string& text, const std::string& localName) {
  std::vector<std::string> lines;
  for (auto& [number, line] : untouchedLines(linesOf(text), {localName})) lines.push_back(std::move(line));
  return lines;
}

// The DeployFile entries of that LocalName.
std::vector<xml::Node> entriesNamed(xml::Node deployment, const std::string& localName) {
  std::vector<xml::Node> found;
  for (std::size_t i = 0; i < deployment.childCount(); ++i)
    if (isFileEntry(deployment.childAt(i)) && deployment.childAt(i).attribute("LocalName") == localName)
      found.push_back(deployment.childAt(i));
  return found;
}

// The sort keys of the DeployFile entries, in document order.
std::vector<std::string> sortKeys(xml::Node deployment) {
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < deployment.childCount(); ++i)
    if (sameWord(deployment.childAt(i).name(), "DeployFile")) keys.push_back(entrySortKey(deployment.childAt(i)));
  return keys;
}

bool isSorted(const std::vector<std::string>& keys, EntryOrder order) {
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (sortsBefore(order, keys[i], keys[i - 1])) return false;
  return true;
}

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, OwnFilesGiveTheSameBytesOneMoreAddsOnlyItsEntriesOneLessRemovesOnlyItsOwn) {
  const RoundTripCase& c = GetParam();
  const std::string original = readFile(fs::path(QUORVANE_CORPUS_DIR) / "dproj" / c.project);
  xml::Document document;
  document.loadBytes(original);
  const xml::Node deployment = deploymentSection(document);
  const DataFolder folder = dataFolderOf(deployment, c.root);
  const DeployDialect dialect = projectDialect(deployment, c.root);
  DeployOptions options{c.root, folder.targets};
  options.layout = xml::Layout::Ide;
  SelectionList own;
  for (const std::string& path : folder.files) own.Add(path);
  TempFolder dir;
  const auto update = [&](const SelectionList& selection, DeployReport& report) {
    writeFile(dir.path() / "P.dproj", original);
    report = reconcileProjectFile(dir.text("P.dproj"), selection, options);
    return readFile(dir.path() / "P.dproj");
  };

  // Exactly what the project deploys: the same bytes.
  DeployReport report;
  EXPECT_TRUE(update(own, report) == original) << "the project in step was changed";
  EXPECT_EQ(std::make_tuple(report.added, report.removed, report.updated, report.kept),
            std::make_tuple(0u, 0u, 0u, folder.entries));

  // One more file, named to sort among the others: its entries and nothing else.
  const std::string middle = folder.files[folder.files.size() / 2];
  const std::string added = middle + ".new";
  SelectionList more;
  for (const std::string& path : folder.files) more.Add(path);
  more.Add(added);
  const std::string withMore = update(more, report);
  EXPECT_EQ(linesWithout(withMore, c.root + added), linesWithout(original, c.root + added))
      << "lines other than the new entries changed";
  const std::size_t configurations = std::max<std::size_t>(1, dialect.configurations.size());
  const std::size_t perFile =
      configurations * (dialect.shape == EntryShape::PerPlatform ? folder.targets.size() : std::size_t{1});
  EXPECT_EQ(std::make_tuple(report.added, report.removed, report.updated), std::make_tuple(perFile, 0u, 0u));
  xml::Document after;
  after.loadBytes(withMore);
  const xml::Node afterDeployment = deploymentSection(after);
  const std::vector<xml::Node> newEntries = entriesNamed(afterDeployment, c.root + added);
  ASSERT_EQ(newEntries.size(), perFile);
  std::set<std::pair<std::string, std::string>> deployed;
  const auto [subFolder, name] = splitPath(added);
  for (const xml::Node& entry : newEntries) {
    // Attributes as the IDE writes them: LocalName, Configuration, Class.
    std::vector<std::string> attributes;
    for (std::size_t a = 0; a < entry.attributeCount(); ++a) {
      const std::string_view held = entry.heldAttribute(a);
      attributes.emplace_back(held.substr(0, held.find('=')));
    }
    const std::vector<std::string> expectedAttributes =
        dialect.configurations.empty() ? std::vector<std::string>{"LocalName", "Class"}
                                       : std::vector<std::string>{"LocalName", "Configuration", "Class"};
    EXPECT_EQ(attributes, expectedAttributes);
    std::vector<std::string> platforms;
    for (std::size_t p = 0; p < entry.childCount(); ++p) {
      const xml::Node platform = entry.childAt(p);
      const std::string target = platform.attribute("Name");
      platforms.push_back(target);
      deployed.emplace(entry.attribute("Configuration"), target);
      const auto use = std::find_if(folder.targets.begin(), folder.targets.end(),
                                    [&](const DeployTarget& t) { return t.name == target; });
      ASSERT_NE(use, folder.targets.end()) << target;
      const std::string remoteDir = use->prefix + subFolder;
      std::vector<std::string> children;
      for (std::size_t k = 0; k < platform.childCount(); ++k) children.push_back(platform.childAt(k).name());
      std::vector<std::string> expected;
      if (!remoteDir.empty() || !dialect.withConfigurations) expected.push_back("RemoteDir");
      expected.push_back("RemoteName");
      if (dialect.overwrite) expected.push_back("Overwrite");
      EXPECT_EQ(children, expected) << target;
      if (!expected.empty() && expected.front() == "RemoteDir") {
        EXPECT_EQ(platform.childAt(0).text(), remoteDir);
      }
      EXPECT_EQ(platform.childByName("RemoteName").text(), name);
    }
    EXPECT_EQ(platforms.size(), dialect.shape == EntryShape::PerPlatform ? 1u : folder.targets.size());
  }
  EXPECT_EQ(deployed.size(), configurations * folder.targets.size());
  // Where the IDE would put them: a sorted list stays sorted.
  const std::vector<std::string> keysBefore = sortKeys(deployment);
  const EntryOrder order = entryOrderOf(keysBefore);
  if (dialect.withConfigurations && isSorted(keysBefore, order)) {
    EXPECT_TRUE(isSorted(sortKeys(afterDeployment), order)) << "the new entries are out of the IDE's order";
  }

  // One file less: only its entries go.
  SelectionList fewer;
  for (const std::string& path : folder.files)
    if (path != middle) fewer.Add(path);
  const std::string withFewer = update(fewer, report);
  EXPECT_EQ(linesOf(withFewer), linesWithout(original, c.root + middle)) << "lines other than its entries changed";
  EXPECT_EQ(report.added + report.updated, 0u);
  EXPECT_EQ(report.removed, entriesNamed(deployment, c.root + middle).size());
}

INSTANTIATE_TEST_SUITE_P(Corpus, RoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                           std::string name = info.param.project.substr(0, info.param.project.size() - 6) + "_" +
                                              info.param.root;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name + "_" + std::to_string(info.index);
                         });

// The round trips cover both dialects.
TEST(Corpus, RoundTripsCoverBothShapes) {
  std::set<EntryShape> shapes;
  for (const RoundTripCase& c : roundTripCases()) {
    xml::Document document;
    document.loadBytes(readFile(fs::path(QUORVANE_CORPUS_DIR) / "dproj" / c.project));
    shapes.insert(projectDialect(deploymentSection(document), c.root).shape);
  }
  EXPECT_EQ(shapes, (std::set<EntryShape>{EntryShape::Grouped, EntryShape::PerPlatform}));
}

// --- No second entry -----------------------------------------------------------

// How many File entries deploy each (LocalName, Configuration, Platform).
std::map<std::tuple<std::string, std::string, std::string>, int> deployments(xml::Node deployment) {
  std::map<std::tuple<std::string, std::string, std::string>, int> counts;
  for (std::size_t i = 0; i < deployment.childCount(); ++i) {
    const xml::Node entry = deployment.childAt(i);
    if (!isFileEntry(entry)) continue;
    for (std::size_t p = 0; p < entry.childCount(); ++p)
      if (sameWord(entry.childAt(p).name(), "Platform"))
        ++counts[{entry.attribute("LocalName"), entry.attribute("Configuration"), entry.childAt(p).attribute("Name")}];
  }
  return counts;
}

// The leading ..\ steps and the first folder after them.
std::string firstFolder(const std::string& name) {
  std::size_t at = 0;
  while (name.compare(at, 3, "..\\") == 0) at += 3;
  const std::size_t cut = name.find('\\', at);
  return cut == std::string::npos ? std::string() : name.substr(0, cut + 1);
}

// On every project, data folder, set of targets, selection and layout: a
// (file, configuration, platform) deployed at most once before is deployed at
// most once after, and a second update changes nothing.
TEST(Corpus, NoUpdateMakesASecondEntryForAFileConfigurationAndPlatform) {
  int tried = 0;
  for (const auto& file : corpusFiles()) {
    const std::string original = readFile(file);
    xml::Document document;
    document.loadBytes(original);
    const std::vector<std::string> names = fileEntryNames(deploymentSection(document));
    std::set<std::string> roots;
    for (const std::string& name : names) roots.insert(firstFolder(name));
    for (const std::string& root : roots) {
      std::vector<std::string> own;
      for (const std::string& name : names)
        if (startsWith(name, root, false)) own.push_back(name.substr(root.size()));
      std::vector<std::vector<DeployTarget>> targetSets = {dataFolderOf(deploymentSection(document), root).targets,
                                                           {{"Android", "assets\\internal\\"}}, {}};
      for (const std::string_view known : kKnownTargets)
        targetSets.back().push_back({std::string(known), known.starts_with("Android") ? "assets\\internal\\"
                                                         : known.starts_with("iOS")   ? "StartUp\\Documents\\"
                                                                                      : "Contents\\Resources\\"});
      SelectionList half, more;
      for (std::size_t i = 0; i < own.size(); ++i) {
        more.Add(own[i]);
        if (i % 2 == 0) half.Add(own[i]);
      }
      more.Add("added\\new one.png");
      half.Add("b & c.png");
      for (const auto& targets : targetSets) {
        for (const SelectionList* selection : {&more, &half}) {
          for (const xml::Layout layout : {xml::Layout::Readable, xml::Layout::Ide}) {
            SCOPED_TRACE(file.filename().string() + " " + root + " targets " + std::to_string(targets.size()) +
                         " selection " + std::to_string(selection->Count()) + " layout " +
                         std::to_string(static_cast<int>(layout)));
            ++tried;
            xml::Document project;
            project.setLayout(layout);
            project.loadBytes(original);
            const auto before = deployments(deploymentSection(project));
            const DeployOptions options{root, targets};
            proceedNode(deploymentSection(project), *selection, options);
            xml::Document written;
            written.setLayout(layout);
            written.loadBytes(project.saveBytes());
            for (const auto& [key, count] : deployments(deploymentSection(written))) {
              const auto was = before.find(key);
              if (was == before.end() || was->second <= 1) {
                EXPECT_LE(count, 1) << std::get<0>(key) << " " << std::get<1>(key) << " " << std::get<2>(key);
              }
            }
            EXPECT_FALSE(proceedNode(deploymentSection(written), *selection, options).changed())
                << "a second update changed the entries";
          }
        }
      }
    }
  }
  EXPECT_GT(tried, 0);
}

}  // namespace
}  // namespace quorvane

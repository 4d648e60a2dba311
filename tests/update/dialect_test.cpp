// The dialect of a project's deployment list: what the entries show and what
// is decided from it.
#include "update/dialect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "test_helpers.h"
#include "update/reconcile.h"
#include "xml/xml_document.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

// An entry of class File with the platforms given as (name, RemoteDir or
// "-" for none), each with Overwrite when overwrite is set.
std::string entry(std::string_view local, std::string_view configuration,
                  const std::vector<std::pair<std::string, std::string>>& platforms, bool overwrite = true,
                  std::string_view className = "File") {
  // The pieces are joined into the XML without escaping, so a name, folder or configuration passed
  // in must hold no ampersand, angle bracket or double quote, or the document would no longer
  // parse as meant.
  std::string out = "<DeployFile LocalName=\"" + std::string(local) + "\"";
  // An empty configuration leaves the attribute out altogether instead of writing an empty one;
  // the cases for entries without configurations depend on that.
  if (!configuration.empty()) out += " Configuration=\"" + std::string(configuration) + "\"";
  out += " Class=\"" + std::string(className) + "\">";
  // Without a backslash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
  // taken. With one, data\v\b.mp4 gives b.mp4.
  const std::string name(local.substr(local.find_last_of('\\') + 1));
  for (const auto& [platform, dir] : platforms) {
    out += "<Platform Name=\"" + platform + "\">";
    // "-" and an empty string are two different inputs: the first writes no RemoteDir element, the
    // second writes an empty one. EmptyFolderInEveryForm uses both for Linux64.
    if (dir != "-") out += "<RemoteDir>" + dir + "</RemoteDir>";
    out += "<RemoteName>" + name + "</RemoteName>";
    // Overwrite belongs to a Platform and not to the entry, so an entry with two platforms adds
    // two to the counts of platforms with Overwrite.
    if (overwrite) out += "<Overwrite>true</Overwrite>";
    out += "</Platform>";
  }
  return out + "</DeployFile>";
}

// The items stand directly under Project, ahead of ProjectExtensions, because that is where the
// build configurations are looked up; the deployment goes into the nested section that
// deploymentSection finds.
std::string project(std::string_view deployment, std::string_view items = "") {
  return "<Project>" + std::string(items) + "<ProjectExtensions><BorlandProject><Deployment>" +
         std::string(deployment) + "</Deployment></BorlandProject></ProjectExtensions></Project>";
}

// Base is listed so that the cases prove it is left out. In TheIdesClassesLast both entries say
// Debug, so the Release expected there can come only from this list.
const std::string kBuildConfigurations =
    "<ItemGroup><BuildConfiguration Include=\"Base\"/><BuildConfiguration Include=\"Debug\"/>"
    "<BuildConfiguration Include=\"Release\"/></ItemGroup>";

// One project and the decision expected from it. The configurations are compared as a vector, so
// their order counts: GroupedWithConfigurations expects Release before Debug because its first
// entry names Release.
struct DecisionCase {
  const char* name;
  std::string project;
  EntryShape shape;
  bool withConfigurations;
  std::vector<std::string> configurations;
  bool overwrite;
  EvidenceSource source;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DecisionCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const DecisionCase& c, std::ostream* os) { *os << c.name; }

class DecisionTest : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(DecisionTest, FollowsTheEntries) {
  const DecisionCase& c = GetParam();
  xml::Document document;
  document.loadBytes(c.project);
  // The data folder is passed with its closing backslash, as a prefix of LocalName. The match
  // ignores letter case: DATA\c.png in the last case still counts as a file of data\.
  const DeployDialect dialect = projectDialect(deploymentSection(document), "data\\");
  EXPECT_EQ(dialect.shape, c.shape);
  EXPECT_EQ(dialect.withConfigurations, c.withConfigurations);
  EXPECT_EQ(dialect.configurations, c.configurations);
  EXPECT_EQ(dialect.overwrite, c.overwrite);
  // The source tells which group of entries decided. Checking it separates cases that reach the
  // same shape from different evidence, such as TodaysIde and TheIdesClassesLast.
  EXPECT_EQ(dialect.source, c.source);
}

// One file written twice, once for each configuration and with a single platform each time. This
// is what the PerPlatform shape with configurations looks like.
const std::string kIdeA = entry("data\\a.png", "Debug", {{"Android", "assets\\internal\\"}}) +
                          entry("data\\a.png", "Release", {{"Android", "assets\\internal\\"}});
// Entries whose class is not File, added to several cases to show that they don't vote while File
// entries can. In TheToolsOwnShape they are two of three entries, each with one platform and
// Debug, yet the single File entry decides for Grouped without configurations.
const std::string kIdeClasses = entry("Android\\Debug\\lib.so", "Debug", {{"Android", "lib\\"}}, true, "ProjectOutput") +
                                entry("Android\\Debug\\x.xml", "Debug", {{"Android64", "res\\"}}, true, "Android_Strings");

// The cases go down the order of evidence: files in the data folder, other File entries, other
// classes, then nothing. In HalfIsNotMost two of four entries have a Configuration, which is not
// more than half, so none is to be written; one platform of five has Overwrite, so that is off
// too. Three of its entries hold a single platform, and the shape expected is still Grouped, so
// single platforms alone do not make it PerPlatform.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecisionTest,
    ::testing::Values(
        DecisionCase{"NoEntriesGiveTheGroupedShape", project("", kBuildConfigurations), EntryShape::Grouped, false,
                     {}, false, EvidenceSource::None},
        DecisionCase{"TodaysIde", project(kIdeA + kIdeClasses, kBuildConfigurations), EntryShape::PerPlatform, true,
                     {"Debug", "Release"}, true, EvidenceSource::DataFolderFiles},
        DecisionCase{"GroupedWithConfigurations",
                     project(entry("data\\a.png", "Release", {{"Android", "a\\"}, {"iOSDevice64", "-"}}) +
                             entry("data\\b.png", "Debug", {{"Android", "a\\"}, {"iOSDevice64", "-"}}) + kIdeClasses),
                     EntryShape::Grouped, true, {"Release", "Debug"}, true, EvidenceSource::DataFolderFiles},
        DecisionCase{"TheToolsOwnShape",
                     project(entry("data\\a.png", "", {{"Android", "a\\"}, {"iOSDevice", "i\\"}}, false) + kIdeClasses),
                     EntryShape::Grouped, false, {}, false, EvidenceSource::DataFolderFiles},
        DecisionCase{"FileEntriesOutsideTheDataFolderComeNext",
                     project(entry("lib\\a.png", "Debug", {{"Android", "a\\"}}, false) +
                                 entry("data\\empty.png", "Profile", {}) + kIdeClasses,
                             kBuildConfigurations),
                     // The data folder's entry holds no Platform, but names its configuration.
                     EntryShape::PerPlatform, true, {"Profile"}, false, EvidenceSource::OtherFiles},
        DecisionCase{"TheIdesClassesLast", project(kIdeClasses, kBuildConfigurations), EntryShape::PerPlatform, true,
                     {"Debug", "Release"}, true, EvidenceSource::OtherClasses},
        DecisionCase{"HalfIsNotMost",
                     project(entry("data\\a.png", "Debug", {{"Android", "a\\"}}) +
                             entry("data\\b.png", "Debug", {{"Android", "a\\"}, {"iOSDevice64", "-"}}, false) +
                             entry("data\\c.png", "", {{"Android", "a\\"}}, false) +
                             entry("data\\d.png", "", {{"Android", "a\\"}}, false)),
                     EntryShape::Grouped, false, {}, false, EvidenceSource::DataFolderFiles},
        DecisionCase{"ConfigurationsOnceInAnyLetterCase",
                     project(entry("data\\a.png", "Debug", {{"Android", "a\\"}}) +
                             entry("data\\b.png", "debug", {{"Android", "a\\"}}) +
                             entry("DATA\\c.png", "Release", {{"Android", "a\\"}})),
                     EntryShape::PerPlatform, true, {"Debug", "Release"}, true, EvidenceSource::DataFolderFiles}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return std::string(info.param.name); });

// An update keeps the entries of selected files, so only those tell the
// shape; the data folder's other entries count with the project's other
// File entries, and their configurations stay the folder's.
TEST(DialectDecision, EntriesThatGoCountWithTheOtherFiles) {
  xml::Document document;
  document.loadBytes(project(entry("data\\a.png", "Debug", {{"Android", "a\\"}, {"iOSDevice64", "-"}}) +
                             entry("data\\b.png", "Release", {{"Android", "a\\"}}) +
                             entry("data\\c.png", "Release", {{"Android", "a\\"}})));
  const xml::Node deployment = deploymentSection(document);
  // The survey is filled by hand here, because the test itself has to say which entries stay and
  // which go.
  DeploymentSurvey survey("data\\");
  // The one entry that stays holds two platforms, while the two that go hold one each. If all
  // three voted together, two of three would speak for PerPlatform and the Grouped expected below
  // would fail.
  survey.add(deployment.childAt(0), EntryGroup::DataFolderFile);
  survey.add(deployment.childAt(1), EntryGroup::DataFolderFileRemoved);
  survey.add(deployment.childAt(2), EntryGroup::DataFolderFileRemoved);
  // An entry marked as removed moves to the other files' counts; it is neither dropped nor counted
  // in both groups, so the three entries split into one and two.
  EXPECT_EQ(survey.counts(EvidenceSource::DataFolderFiles).entries, 1u);
  EXPECT_EQ(survey.counts(EvidenceSource::OtherFiles).entries, 2u);
  EXPECT_EQ(survey.counts(EvidenceSource::OtherFiles).singlePlatform, 2u);
  // Final stands in for the project's build configurations. It must not turn up in the result,
  // since the data folder's entries name configurations of their own.
  const DeployDialect dialect = decideDialect(survey, {"Final"});
  EXPECT_EQ(dialect.shape, EntryShape::Grouped);
  // Debug comes from the entry that stays and Release from those that go, which shows that removed
  // entries still contribute their configurations.
  EXPECT_EQ(dialect.configurations, (std::vector<std::string>{"Debug", "Release"}));
  // The dialect carries the counts of the group that decided: the two platforms of the first
  // entry, not the four of all three entries.
  EXPECT_EQ(dialect.counts.platforms, 2u);
  EXPECT_EQ(dialect.counts.withOverwrite, 2u);
}

TEST(DialectDecision, BuildConfigurationsOtherThanBaseInDocumentOrder) {
  xml::Document document;
  // Each oddity tests one rule: another element in the group, Base in lower case, a second
  // ItemGroup after an unrelated element, a repeat in capitals, and an element without Include. Of
  // the five BuildConfiguration elements two names remain.
  document.loadBytes("<Project><ItemGroup><BuildConfiguration Include=\"Release\"/><Other Include=\"X\"/>"
                     "<BuildConfiguration Include=\"base\"/></ItemGroup><PropertyGroup/>"
                     "<ItemGroup><BuildConfiguration Include=\"Debug\"/><BuildConfiguration Include=\"RELEASE\"/>"
                     "<BuildConfiguration/></ItemGroup></Project>");
  // Release keeps its first spelling and its place before Debug; the later RELEASE neither
  // replaces it nor adds a third name.
  EXPECT_EQ(projectBuildConfigurations(document.root()), (std::vector<std::string>{"Release", "Debug"}));
}

// --- The targets and prefixes the data folder's entries show --------------------

struct TargetsCase {
  const char* name;
  std::string deployment;
  // The platform count includes uses that show no prefix or a different one. The last value is
  // true only if every use counted shows the same folder as the prefix given.
  std::vector<std::tuple<std::string, std::string, std::size_t, bool>> targets;  // name, prefix, platforms, agrees
};

void PrintTo(const TargetsCase& c, std::ostream* os) { *os << c.name; }

class TargetsTest : public ::testing::TestWithParam<TargetsCase> {};

TEST_P(TargetsTest, ShowsEachTargetsPrefix) {
  const TargetsCase& c = GetParam();
  xml::Document document;
  document.loadBytes(project(c.deployment));
  // Only entries in the data folder contribute targets: in TheMostCommonPrefixWins the OSX64 of
  // lib\d.png is missing from the expected list.
  const DeploymentSurvey survey = surveyDeployment(deploymentSection(document), "data\\", true);
  std::vector<std::tuple<std::string, std::string, std::size_t, bool>> targets;
  // Each use is turned into a tuple so that one comparison covers the whole list, order included.
  // The targets stand in the order in which the entries first name them.
  for (const TargetUse& use : survey.targets())
    targets.emplace_back(use.target.name, use.target.prefix, use.platforms, use.prefixAgrees);
  EXPECT_EQ(targets, c.targets);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargetsTest,
    ::testing::Values(
        TargetsCase{"SpellingsOfOneFolder",
                    entry("data\\a.png", "Debug", {{"Android", ".\\assets\\internal"}}) +
                        entry("data\\v\\b.mp4", "Debug", {{"android", "assets\\internal\\v\\"}}) +
                        entry("data\\v\\w\\c.mp4", "Debug", {{"Android", ".\\assets\\internal\\v\\w"}}),
                    {{"Android", ".\\assets\\internal\\", 3, true}}},
        TargetsCase{"EmptyFolderInEveryForm",
                    entry("data\\a.png", "Debug", {{"iOSDevice64", "-"}, {"Win32", ".\\"}, {"Linux64", ""}}) +
                        entry("data\\s\\b.png", "Debug", {{"iOSDevice64", "s"}, {"Win32", ".\\s\\"}, {"Linux64", "-"}}),
                    // Linux64 without RemoteDir for a file in s\: not the empty prefix.
                    {{"iOSDevice64", "", 2, true}, {"Win32", "", 2, true}, {"Linux64", "", 2, false}}},
        TargetsCase{"TheMostCommonPrefixWins",
                    entry("data\\a.png", "Debug", {{"Android", "x\\"}}) +
                        entry("data\\b.png", "Debug", {{"Android", "y"}}) +
                        entry("data\\c.png", "Release", {{"Android", "y\\"}}) +
                        entry("lib\\d.png", "Release", {{"OSX64", "z\\"}}),
                    {{"Android", "y\\", 3, false}}},
        TargetsCase{"AFolderThatIsNotTheFilesSubFolder",
                    entry("data\\drawable\\a.png", "Debug", {{"Android", "res\\drawable-hdpi\\"}}),
                    {{"Android", "", 1, false}}}),
    [](const ::testing::TestParamInfo<TargetsCase>& info) { return std::string(info.param.name); });

// --- Folders and order ---------------------------------------------------------

TEST(RemoteFolder, SpellingsOfTheSameFolder) {
  const std::vector<std::pair<std::string, std::string>> same = {
      {".\\assets\\internal\\", "assets\\internal"}, {"assets\\internal\\", ".\\assets\\internal"},
      {"", ".\\"},                                   {"", "\\"},
      {"a\\b", "a\\b\\"}};
  for (const auto& [a, b] : same) EXPECT_TRUE(sameRemoteFolder(a, b)) << a << " " << b;
  const std::vector<std::pair<std::string, std::string>> other = {
      {"assets\\internal", "Assets\\internal"}, {"a\\\\", "a"}, {".\\.\\a", "a"}, {".", ""}, {"a/b", "a\\b"}};
  for (const auto& [a, b] : other) EXPECT_FALSE(sameRemoteFolder(a, b)) << a << " " << b;
}

TEST(EntryOrder, OrdinalOrWithLettersUpperCased) {
  // By character code Z (0x5A) comes before a (0x61). With letters upper-cased the comparison is Z
  // against A, and the answer turns round.
  EXPECT_TRUE(sortsBefore(EntryOrder::Ordinal, "Z", "a"));
  EXPECT_FALSE(sortsBefore(EntryOrder::IgnoringCase, "Z", "a"));
  // The underscore (0x5F) lies between the capitals and the small letters, so this pair shows that
  // the folding goes to upper case: b (0x62) sorts after it, B (0x42) before it. Folding to lower
  // case would fail the next line.
  EXPECT_TRUE(sortsBefore(EntryOrder::Ordinal, "a_", "ab"));
  EXPECT_TRUE(sortsBefore(EntryOrder::IgnoringCase, "ab", "a_"));
  // Keys that differ only in case are equal here, so neither sorts before the other, as a strict
  // ordering for sorting requires.
  EXPECT_FALSE(sortsBefore(EntryOrder::IgnoringCase, "ab", "AB"));
  // The two bytes are one letter outside ASCII in UTF-8. They have to compare equal to themselves,
  // so that the shorter key comes first as a prefix of the longer one.
  EXPECT_TRUE(sortsBefore(EntryOrder::IgnoringCase, "x\xC3\xA9", "x\xC3\xA9z"));
  // "VideoPlayerDemo.info.plist" sorts before "VideoPlayerDemo": the key runs on into the configuration.
  EXPECT_TRUE(sortsBefore(EntryOrder::Ordinal, entrySortKey("App.info.plist", "Debug", "ProjectOSXInfoPList", "OSX64"),
                          entrySortKey("App", "Debug", "ProjectOutput", "OSX64")));

  // The order is inferred from how well the keys already follow each one. B, a, c has no step back
  // in ordinal order but one when case is ignored; a, B, c is the reverse. With no keys, or with
  // both orders broken equally often, the answer is Ordinal.
  EXPECT_EQ(entryOrderOf({}), EntryOrder::Ordinal);
  EXPECT_EQ(entryOrderOf({"B", "a", "c"}), EntryOrder::Ordinal);
  EXPECT_EQ(entryOrderOf({"a", "B", "c"}), EntryOrder::IgnoringCase);
  EXPECT_EQ(entryOrderOf({"b", "a"}), EntryOrder::Ordinal);  // a tie
}

TEST(EntryOrder, KeyOfAnEntryAsItStands) {
  xml::Document document;
  document.loadBytes(project(entry("data\\a.png", "Debug", {{"OSX64", "-"}, {"Android", "-"}})));
  // The key joins LocalName, Configuration, Class and the name of the first Platform in the
  // document, without separators. OSX64 is used although Android would sort before it.
  EXPECT_EQ(entrySortKey(deploymentSection(document).childAt(0)), "data\\a.pngDebugFileOSX64");
}

// The real projects: which dialect each data folder (the first folder most of
// its File entries share) is written in.
TEST(DialectDecision, RealProjects) {
  // file, data folder, shape, configurations, Overwrite
  const std::vector<std::tuple<std::string, std::string, EntryShape, bool, bool>> expected = {
      {"DelphiWorlds__HowTo__RTStyleDemo.dproj", "Styles\\", EntryShape::PerPlatform, true, true},
      {"DelphiWorlds__Kastri__AudioPlayerDemo.dproj", "Music\\", EntryShape::PerPlatform, true, true},
      {"DelphiWorlds__Kastri__BiometricDemoD11.dproj", "Resources\\", EntryShape::PerPlatform, true, true},
      {"DelphiWorlds__Kastri__EXIFDemo.dproj", "Images\\", EntryShape::PerPlatform, true, true},
      {"DelphiWorlds__Kastri__ShareItemsDemo.dproj", "Files\\", EntryShape::PerPlatform, true, true},
      {"DelphiWorlds__Kastri__VideoPlayerDemo.dproj", "Resources\\", EntryShape::PerPlatform, true, true},
      {"DelphiWorlds__Kastri__VideoPlayerDemo.dproj", "Lib\\", EntryShape::PerPlatform, true, true},
      {"FMXExpress__box2d-firemonkey__HelloBox2D_Mobile.dproj", "data\\", EntryShape::PerPlatform, true, true},
      {"PacktPublishing__Delphi-GUI-Programming-with-FireMonkey__DBOnBoardProject.dproj", "$(IBREDISTDIR)\\",
       EntryShape::PerPlatform, true, true},
      {"Spelt__ZXing.Delphi__aTestApp.dproj", "data\\", EntryShape::PerPlatform, true, true},
      {"andrea-magni__FMXER__QRCodeProject.dproj", "..\\..\\media\\", EntryShape::PerPlatform, true, true},
      // Its four entries, of the IDE's classes, mostly without Configuration.
      {"danieleteti__delphimvcframework__dmvcframeworkDT.dproj", "data\\", EntryShape::Grouped, false, true},
      {"pyscripter__python4delphi__P4DAndroidTest.dproj", "..\\..\\..\\Demos\\", EntryShape::PerPlatform, true, true},
      {"skia4delphi__skia4delphi__FmxFPS-D13Florence.dproj", "..\\..\\Assets\\", EntryShape::Grouped, true, true},
      {"skia4delphi__skia4delphi__Skia4Delphi-D103Rio.dproj", "..\\..\\..\\Assets\\", EntryShape::Grouped, true, true},
      {"skia4delphi__skia4delphi__Skia4Delphi-D103Rio.dproj", "..\\..\\Resources\\", EntryShape::PerPlatform, true, true},
      {"skia4delphi__skia4delphi__Skia4Delphi-D12Athens.dproj", "..\\..\\..\\Assets\\", EntryShape::Grouped, true, true},
      {"skia4delphi__skia4delphi__Skia4Delphi-XE7.dproj", "data\\", EntryShape::PerPlatform, true, true},
      {"MHumm__DelphiEncryptionCompendium__ProgressDemoVCL.dproj", "data\\", EntryShape::Grouped, false, false},
  };
  for (const auto& [file, root, shape, configurations, overwrite] : expected) {
    // The trace needs the folder as well as the file, because some projects are listed twice with
    // different folders and, in one case, different shapes.
    SCOPED_TRACE(file + " " + root);
    xml::Document document;
    document.loadBytes(test::readFile(fs::path(QUORVANE_CORPUS_DIR) / "dproj" / file));
    const DeployDialect dialect = projectDialect(deploymentSection(document), root);
    EXPECT_EQ(dialect.shape, shape);
    EXPECT_EQ(dialect.withConfigurations, configurations);
    EXPECT_EQ(dialect.overwrite, overwrite);
    // The configurations come in the order of each project's entries, so a sorted copy is
    // compared; only the set of names matters here.
    std::vector<std::string> names = dialect.configurations;
    std::sort(names.begin(), names.end());
    // A project without configurations must give an empty list, even if it defines build
    // configurations of its own.
    const std::vector<std::string> expectedNames =
        configurations ? std::vector<std::string>{"Debug", "Release"} : std::vector<std::string>{};
    EXPECT_EQ(names, expectedNames);
  }
}

}  // namespace
}  // namespace quorvane

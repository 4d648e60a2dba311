/*
 * Checks how a selection of data files is reconciled with the DeployFile entries of a project's
 * Deployment section, at three depths: project files on disk through reconcileProjectFile,
 * sections in memory through proceedNode, and single entries through setNode and updateNodeValues.
 * Small builders assemble the XML text that each test expects, so a comparison covers the exact
 * written form and not just the parsed values. Tests with parameters feed one body from tables of
 * before, selection and after. Many inputs run twice, with and without the list of changes,
 * because that option must not alter the edit or its counts.
 */
#include "update/reconcile.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <tuple>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "test_helpers.h"
#include "xml/xml_document.h"

namespace quorvane {
namespace {

using test::crlf;
using test::readFile;
using test::selectionOf;
using test::TempFolder;
using test::writeFile;

// The UTF-8 byte-order mark. The whole-file tests put it in front of the input and expect it in
// front of the output too, so an update has to carry it through.
const std::string kBom = "\xEF\xBB\xBF";

// ---------------------------------------------------------------------------
// The worked example: the whole file, byte for byte.

const char* const kExampleBefore = R"(<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
    <PropertyGroup Condition="'$(Base)'!=''">
        <DCC_Namespace>System;Xml</DCC_Namespace>
    </PropertyGroup>
    <ProjectExtensions>
        <Borland.Personality>Delphi.Personality.12</Borland.Personality>
        <BorlandProject>
            <Deployment Version="3">
                <DeployFile LocalName="data\old.png" Class="File"/>
                <DeployFile LocalName="data\images\b.png" Configuration="Debug" Class="File"/>
                <DeployFile LocalName="other\readme.txt" Class="File"/>
            </Deployment>
        </BorlandProject>
    </ProjectExtensions>
</Project>
)";

const char* const kExampleAfter = R"(<Project xmlns="http://schemas.microsoft.com/developer/msbuild/2003">
  <PropertyGroup Condition="'$(Base)'!=''">
    <DCC_Namespace>System;Xml</DCC_Namespace>
  </PropertyGroup>
  <ProjectExtensions>
    <Borland.Personality>Delphi.Personality.12</Borland.Personality>
    <BorlandProject>
      <Deployment Version="3">
        <DeployFile LocalName="data\images\b.png" Configuration="Debug" Class="File">
          <Platform Name="Android">
            <RemoteDir>assets\internal\images\</RemoteDir>
            <RemoteName>b.png</RemoteName>
          </Platform>
          <Platform Name="iOSDevice">
            <RemoteDir>StartUp\Documents\images\</RemoteDir>
            <RemoteName>b.png</RemoteName>
          </Platform>
          <Platform Name="iOSSimulator">
            <RemoteDir>StartUp\Documents\images\</RemoteDir>
            <RemoteName>b.png</RemoteName>
          </Platform>
        </DeployFile>
        <DeployFile LocalName="other\readme.txt" Class="File"/>
        <DeployFile LocalName="data\a.png" Class="File">
          <Platform Name="Android">
            <RemoteDir>assets\internal\</RemoteDir>
            <RemoteName>a.png</RemoteName>
          </Platform>
          <Platform Name="iOSDevice">
            <RemoteDir>StartUp\Documents\</RemoteDir>
            <RemoteName>a.png</RemoteName>
          </Platform>
          <Platform Name="iOSSimulator">
            <RemoteDir>StartUp\Documents\</RemoteDir>
            <RemoteName>a.png</RemoteName>
          </Platform>
        </DeployFile>
      </Deployment>
    </BorlandProject>
  </ProjectExtensions>
</Project>
)";

// The data root comes first and the targets second. defaultTargets takes the iOS prefix before the
// Android one, although the Android target is first in its result. The member listChanges is not
// given here, and the tests that use these options as they are rely on its default, which lists
// the changes.
DeployOptions exampleOptions() { return {"data\\", defaultTargets("StartUp\\Documents\\", "assets\\internal\\")}; }

// Writes the example project into a temporary folder of its own before each test, so a test may
// rewrite the file without affecting the next one. project() gives the path that
// reconcileProjectFile takes, while the tests read the bytes through dir.path().
class WorkedExample : public ::testing::Test {
 protected:
  // The example text is written with CR LF line ends and the mark, and the expected text gets the
  // same treatment. Without crlf() on both sides the comparison of bytes would fail at the first
  // line end.
  void SetUp() override { writeFile(dir.path() / "Demo.dproj", kBom + crlf(kExampleBefore)); }
  std::string project() const { return dir.text("Demo.dproj"); }
  TempFolder dir;
  // One file of each kind: b.png has an entry that needs its platforms, a.png has no entry yet,
  // and old.png is left out here although the project has an entry for it. That gives one update,
  // one addition and one removal.
  SelectionList selection = selectionOf({"images\\b.png", "a.png"});
};

// The comparison takes in the mark, the line ends, the indentation and the attribute order. A
// change to how the XML is written therefore fails here even when the entries themselves are
// right.
TEST_F(WorkedExample, RewritesTheFileByteForByte) {
  reconcileProjectFile(project(), selection, exampleOptions());
  EXPECT_EQ(readFile(dir.path() / "Demo.dproj"), kBom + crlf(kExampleAfter));
}

// The changes come in the order of the entries in the document, with the new ones last, because
// they are appended after readme.txt. That last entry is not under data\, so it adds nothing to
// the counts, not even to kept, which stays 0.
TEST_F(WorkedExample, ReportsEachChangeInDocumentOrder) {
  const DeployReport report = reconcileProjectFile(project(), selection, exampleOptions());
  EXPECT_EQ(report.added, 1u);
  EXPECT_EQ(report.removed, 1u);
  EXPECT_EQ(report.updated, 1u);
  EXPECT_EQ(report.kept, 0u);
  EXPECT_TRUE(report.changed());
  // ASSERT and not EXPECT, because the lines below index changes[0] to changes[2] and must not run
  // on a shorter list.
  ASSERT_EQ(report.changes.size(), 3u);
  EXPECT_EQ(describeChange(report.changes[0]), "removed data\\old.png");
  EXPECT_EQ(describeChange(report.changes[1]),
            "updated data\\images\\b.png: Android added; iOSDevice added; iOSSimulator added");
  EXPECT_EQ(describeChange(report.changes[2]), "added data\\a.png");
  // An added entry reports its targets in the order of the options: Android at index 0, iOSDevice
  // at 1 and iOSSimulator at 2. Since a.png lies directly in the data root, its RemoteDir is the
  // bare prefix.
  const DeployChange& added = report.changes[2];
  EXPECT_EQ(added.kind, ChangeKind::Added);
  ASSERT_EQ(added.platforms.size(), 3u);
  EXPECT_EQ(added.platforms[0].platform, "Android");
  EXPECT_EQ(added.platforms[0].remoteDir, "assets\\internal\\");
  EXPECT_EQ(added.platforms[2].platform, "iOSSimulator");
  EXPECT_EQ(added.platforms[2].remoteDir, "StartUp\\Documents\\");
  EXPECT_EQ(added.platforms[2].remoteName, "a.png");
}

TEST_F(WorkedExample, SecondUpdateChangesNothing) {
  reconcileProjectFile(project(), selection, exampleOptions());
  const std::string first = readFile(dir.path() / "Demo.dproj");
  const DeployReport again = reconcileProjectFile(project(), selection, exampleOptions());
  EXPECT_EQ(readFile(dir.path() / "Demo.dproj"), first);
  EXPECT_FALSE(again.changed());
  EXPECT_EQ(again.kept, 2u);
  EXPECT_TRUE(again.changes.empty());
}

TEST_F(WorkedExample, DryRunReportsWithoutWriting) {
  const std::string before = readFile(dir.path() / "Demo.dproj");
  // The last argument turns the writing off. The dry run has to come before the real one: after a
  // real update the file is in step, and a dry run would have nothing left to report.
  const DeployReport dry = reconcileProjectFile(project(), selection, exampleOptions(), false);
  EXPECT_EQ(readFile(dir.path() / "Demo.dproj"), before);
  const DeployReport written = reconcileProjectFile(project(), selection, exampleOptions());
  EXPECT_EQ(dry.added, written.added);
  EXPECT_EQ(dry.removed, written.removed);
  EXPECT_EQ(dry.updated, written.updated);
  EXPECT_EQ(dry.kept, written.kept);
  ASSERT_EQ(dry.changes.size(), written.changes.size());
  for (std::size_t i = 0; i < dry.changes.size(); ++i)
    EXPECT_EQ(describeChange(dry.changes[i]), describeChange(written.changes[i]));
}

TEST_F(WorkedExample, CountsOnlyWritesTheSameBytesAndCounts) {
  // The window's update asks for the counts alone; the file and the counts
  // must not depend on that, also when a kept entry's texts change.
  TempFolder listed;
  // A second copy of the project in its own folder. One copy goes through the updates that list
  // their changes, the other through those that only count, and the two files are compared after
  // each pass.
  writeFile(listed.path() / "Demo.dproj", kBom + crlf(kExampleBefore));
  DeployOptions countsOnly = exampleOptions();
  countsOnly.listChanges = false;
  // The passes build on each other. The first brings both copies in step with the usual iOS
  // prefix; the second changes that prefix to Other\, so the entries that now exist get new texts
  // in place. Starting each pass from a fresh project would leave that second situation untested.
  for (const char* ios : {"StartUp\\Documents\\", "Other\\"}) {
    DeployOptions full = exampleOptions();
    full.targets = defaultTargets(ios, "assets\\internal\\");
    countsOnly.targets = full.targets;
    const DeployReport a = reconcileProjectFile(listed.text("Demo.dproj"), selection, full);
    const DeployReport b = reconcileProjectFile(project(), selection, countsOnly);
    EXPECT_EQ(readFile(dir.path() / "Demo.dproj"), readFile(listed.path() / "Demo.dproj"));
    EXPECT_EQ(std::make_tuple(a.added, a.removed, a.updated, a.kept),
              std::make_tuple(b.added, b.removed, b.updated, b.kept));
    // The list must have something in it in both passes, otherwise the comparison would only show
    // that two idle updates agree.
    EXPECT_FALSE(a.changes.empty());
    EXPECT_TRUE(b.changes.empty());
  }
}

// ---------------------------------------------------------------------------
// Edge cases of the Deployment section, on documents in memory.

std::string element(std::string_view name, std::string_view text) {
  // Empty text gives the short form, such as <RemoteDir/>, because that is how an element without
  // text is written. The text is put in as it is, so a caller with & or < in it has to escape it
  // first.
  const std::string n(name);
  if (text.empty()) return "<" + n + "/>";
  return "<" + n + ">" + std::string(text) + "</" + n + ">";
}

// RemoteDir stands before RemoteName, the order in which the update creates them. An entry that
// already holds them the other way round keeps its own order, so such cases spell out their XML
// instead of calling this.
std::string platform(std::string_view name, std::string_view dir, std::string_view file) {
  return "<Platform Name=\"" + std::string(name) + "\">" + element("RemoteDir", dir) + element("RemoteName", file) +
         "</Platform>";
}

// The three platforms of the default targets, written compactly.
std::string platforms(std::string_view androidDir, std::string_view iosDir, std::string_view file) {
  // The order Android, iOSDevice, iOSSimulator is that of defaultTargets. The two iOS platforms
  // share one folder because they share one prefix.
  return platform("Android", androidDir, file) + platform("iOSDevice", iosDir, file) +
         platform("iOSSimulator", iosDir, file);
}

// The platforms of a file at a path relative to the data root, with the
// default prefixes.
std::string platformsFor(std::string_view relative) {
  const auto cut = relative.find_last_of('\\');
  const std::string folder(cut == std::string_view::npos ? std::string_view{} : relative.substr(0, cut + 1));
  const std::string name(cut == std::string_view::npos ? relative : relative.substr(cut + 1));
  return platforms("assets\\internal\\" + folder, "StartUp\\Documents\\" + folder, name);
}

// An entry that the update adds for a selected file (data root data\).
std::string newEntry(std::string_view relative) {
  // The path goes in unescaped, so this fits names without XML special characters; newEscapedEntry
  // is for the others. The attributes are LocalName and Class with no Configuration, the shape of
  // an entry added where no other entry shows a different one.
  return "<DeployFile LocalName=\"data\\" + std::string(relative) + "\" Class=\"File\">" + platformsFor(relative) +
         "</DeployFile>";
}

// The levels down to Deployment, without blanks or line breaks between them. Documents in memory
// are written back in the compact form they came in, so the tests can cut these exact strings off
// again.
const std::string kOpen = "<Project><ProjectExtensions><BorlandProject><Deployment>";
// The line feed at the end belongs to the output: saveBytes ends the document with one even when
// the input had none, as with <Project/>.
const std::string kClose = "</Deployment></BorlandProject></ProjectExtensions></Project>\n";

// Reconciles a project held in memory; returns it as written compactly.
std::string reconcileText(std::string_view project, const SelectionList& selection, const DeployOptions& options,
                          DeployReport* report = nullptr) {
  // The steps are load, find or create the Deployment section, edit it, save. The edit goes
  // through a node of this document, and the change is seen when the document is saved, so both
  // have to work on the same object. No layout is set, which is why the result stays compact,
  // unlike that of reconcileProjectFile.
  xml::Document document;
  document.loadBytes(project);
  DeployReport r = proceedNode(deploymentSection(document), selection, options);
  // The report is returned by value and handed on only when the caller asked for it; most callers
  // look at the text alone.
  if (report) *report = std::move(r);
  return document.saveBytes();
}

// The children of Deployment after reconciling a Deployment that holds the
// given children.
std::string reconcileChildren(std::string_view children, const SelectionList& selection,
                              const DeployOptions& options = exampleOptions(), DeployReport* report = nullptr) {
  const std::string out = reconcileText(kOpen + std::string(children) + kClose, selection, options, report);
  // A section without children is written as <Deployment/>, so the opening string is not in the
  // output and could not be cut off. This form is recognised first and reported as no children.
  if (out == "<Project><ProjectExtensions><BorlandProject><Deployment/></BorlandProject></ProjectExtensions></Project>\n")
    return "";
  // The length is checked first, so that opening and closing cannot overlap and the subtraction
  // below cannot wrap round. When the frame itself has changed, the whole document is returned
  // with a prefix: the caller's comparison then fails and prints what was written.
  if (out.size() < kOpen.size() + kClose.size() || out.compare(0, kOpen.size(), kOpen) != 0 ||
      out.compare(out.size() - kClose.size(), kClose.size(), kClose) != 0)
    return "unexpected document: " + out;
  return out.substr(kOpen.size(), out.size() - kOpen.size() - kClose.size());
}

// One row of the table. before and after are the children of Deployment only, without the frame,
// and selection holds paths relative to the data root, with backslashes. The name also becomes
// part of the test's name, so it has to be unique and made of letters, digits and underscores.
struct SectionCase {
  const char* name;
  std::string before;
  std::vector<std::string> selection;
  std::string after;
};

// googletest finds this through the namespace of the argument and prints the case by its name in a
// failure message, instead of the raw bytes of the struct.
void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }

class SectionTest : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionTest, Reconciles) {
  const SectionCase& c = GetParam();
  SelectionList selection;
  for (const auto& p : c.selection) selection.Add(p);
  // Listing the changes (quorvane-sync's --dry-run and --check) or not (the
  // window, a real update) must edit the document the same way.
  DeployReport listed, counted;
  DeployOptions countsOnly = exampleOptions();
  countsOnly.listChanges = false;
  // Both calls start from c.before and build a new document, so the second does not see what the
  // first one did. The options differ in listChanges alone.
  EXPECT_EQ(reconcileChildren(c.before, selection, exampleOptions(), &listed), c.after);
  EXPECT_EQ(reconcileChildren(c.before, selection, countsOnly, &counted), c.after);
  EXPECT_EQ(std::make_tuple(listed.added, listed.removed, listed.updated, listed.kept),
            std::make_tuple(counted.added, counted.removed, counted.updated, counted.kept));
  // Each entry that is added, removed or updated has exactly one item in the list; entries that
  // are kept are counted but not listed.
  EXPECT_EQ(listed.changes.size(), listed.added + listed.removed + listed.updated);
  EXPECT_TRUE(counted.changes.empty());
}

// An entry under the data root that no case selects, so it has to go wherever it appears. Several
// copies between other children show that removing does not skip or disturb the neighbours.
const std::string kOld = R"(<DeployFile LocalName="data\old.png" Class="File"/>)";

INSTANTIATE_TEST_SUITE_P(
    Cases, SectionTest,
    ::testing::Values(
        SectionCase{"EmptySelectionRemovesOnlyTheToolsEntries",
                    kOld + R"(<DeployFile LocalName="other\b.png" Class="File"/>)"
                           R"(<DeployFile LocalName="data\c.png" Class="Icon"/>)"
                           R"(<DeployFile LocalName="data\sub\d.png" Class="File"><Platform Name="Android"/></DeployFile>)",
                    {},
                    R"(<DeployFile LocalName="other\b.png" Class="File"/><DeployFile LocalName="data\c.png" Class="Icon"/>)"},
        SectionCase{"EverythingRemovedLeavesAnEmptySection", kOld + kOld + kOld, {}, ""},
        SectionCase{"DataRootInOtherLetterCaseCounts",
                    R"(<DeployFile LocalName="DATA\Img\x.png" Class="File"/>)",
                    {"img\\X.PNG"},
                    R"(<DeployFile LocalName="DATA\Img\x.png" Class="File">)" +
                        platforms("assets\\internal\\Img\\", "StartUp\\Documents\\Img\\", "x.png") + "</DeployFile>"},
        SectionCase{"ForwardSlashesAreNotUnderTheDataRoot",
                    R"(<DeployFile LocalName="data/x.png" Class="File"/>)",
                    {"x.png"},
                    R"(<DeployFile LocalName="data/x.png" Class="File"/>)" + newEntry("x.png")},
        SectionCase{"TwoEntriesForOneFileAreBothKept",
                    R"(<DeployFile LocalName="data\x.png" Configuration="Debug" Class="File"/>)"
                    R"(<DeployFile LocalName="data\x.png" Configuration="Release" Class="File"/>)",
                    {"x.png"},
                    R"(<DeployFile LocalName="data\x.png" Configuration="Debug" Class="File">)" + platformsFor("x.png") +
                        R"(</DeployFile><DeployFile LocalName="data\x.png" Configuration="Release" Class="File">)" +
                        platformsFor("x.png") + "</DeployFile>"},
        SectionCase{"OtherClassUnderTheDataRootIsLeftAndAFileEntryAdded",
                    R"(<DeployFile LocalName="data\x.png" Class="ProjectFile"/>)",
                    {"x.png"},
                    R"(<DeployFile LocalName="data\x.png" Class="ProjectFile"/>)" + newEntry("x.png")},
        SectionCase{"LocalNameEqualToTheDataRootIsRemoved",
                    R"(<DeployFile LocalName="data\" Class="File"/>)",
                    {"x.png"},
                    newEntry("x.png")},
        SectionCase{"DataRootMustMatchUpToItsBackslash",
                    R"(<DeployFile LocalName="database\a.png" Class="File"/>)"
                    R"(<DeployFile LocalName="..\data\a.png" Class="File"/>)",
                    {"a.png"},
                    R"(<DeployFile LocalName="database\a.png" Class="File"/>)"
                    R"(<DeployFile LocalName="..\data\a.png" Class="File"/>)" + newEntry("a.png")},
        SectionCase{"NamesAndClassIgnoreLetterCase",
                    R"(<deployfile LocalName="data\a.png" class="FILE"/>)"
                    R"(<DEPLOYFILE localname="data\b.png" CLASS="file"><PLATFORM name="ANDROID"/></DEPLOYFILE>)",
                    {"b.png"},
                    R"(<DEPLOYFILE localname="data\b.png" CLASS="file"><PLATFORM name="ANDROID">)"
                    R"(<RemoteDir>assets\internal\</RemoteDir><RemoteName>b.png</RemoteName></PLATFORM>)" +
                        platform("iOSDevice", "StartUp\\Documents\\", "b.png") +
                        platform("iOSSimulator", "StartUp\\Documents\\", "b.png") + "</DEPLOYFILE>"},
        SectionCase{"ExistingPlatformsKeepTheirPlaceAndOtherChildren",
                    R"(<DeployFile LocalName="data\x.png" Class="File">)"
                    R"(<Platform Name="iOSSimulator"><Overwrite>true</Overwrite><RemoteName>old.png</RemoteName></Platform>)"
                    R"(<Platform Name="Win32"><RemoteDir>.\</RemoteDir></Platform>)"
                    R"(<Platform Name="android"><RemoteDir>x</RemoteDir><RemoteName>y</RemoteName><Required>1</Required></Platform>)"
                    "</DeployFile>",
                    {"x.png"},
                    R"(<DeployFile LocalName="data\x.png" Class="File">)"
                    R"(<Platform Name="iOSSimulator"><Overwrite>true</Overwrite><RemoteName>x.png</RemoteName>)"
                    R"(<RemoteDir>StartUp\Documents\</RemoteDir></Platform>)"
                    R"(<Platform Name="Win32"><RemoteDir>.\</RemoteDir></Platform>)"
                    R"(<Platform Name="android"><RemoteDir>assets\internal\</RemoteDir><RemoteName>x.png</RemoteName>)"
                    R"(<Required>1</Required></Platform>)" +
                        platform("iOSDevice", "StartUp\\Documents\\", "x.png") + "</DeployFile>"},
        SectionCase{"FirstOfTwoMatchingPlatformsIsUsed",
                    R"(<DeployFile LocalName="data\x.png" Class="File">)"
                    R"(<Platform Name="Android"><RemoteDir>a</RemoteDir></Platform>)"
                    R"(<Platform Name="Android"><RemoteDir>b</RemoteDir></Platform></DeployFile>)",
                    {"x.png"},
                    R"(<DeployFile LocalName="data\x.png" Class="File">)"
                    R"(<Platform Name="Android"><RemoteDir>assets\internal\</RemoteDir><RemoteName>x.png</RemoteName></Platform>)"
                    R"(<Platform Name="Android"><RemoteDir>b</RemoteDir></Platform>)" +
                        platform("iOSDevice", "StartUp\\Documents\\", "x.png") +
                        platform("iOSSimulator", "StartUp\\Documents\\", "x.png") + "</DeployFile>"},
        SectionCase{"CommentsAndOtherChildrenKeepTheirPlaces",
                    "<!-- first -->" + kOld + R"(<DeployFile LocalName="data\b.png" Class="File"/>)" +
                        "<!-- between -->" + kOld + R"(<DeployFile LocalName="data\c.png" Class="File"/>)" + kOld +
                        R"~(<DeployClass Name="File"><Platform Name="Android"/></DeployClass><ProjectRoot Platform="Android" Name="$(PROJECTNAME)"/>)~",
                    {"c.png"},
                    "<!-- first --><!-- between -->" + std::string(R"(<DeployFile LocalName="data\c.png" Class="File">)") +
                        platformsFor("c.png") +
                        R"(</DeployFile><DeployClass Name="File"><Platform Name="Android"/></DeployClass>)"
                        R"~(<ProjectRoot Platform="Android" Name="$(PROJECTNAME)"/>)~"},
        SectionCase{"NewEntriesFollowEverythingInSelectionOrder",
                    R"(<DeployFile LocalName="data\b.png" Class="File"/><DeployClass Name="File"/>)",
                    {"Zeta.png", "b.png", "alpha.png", "sub\\c.png"},
                    R"(<DeployFile LocalName="data\b.png" Class="File">)" + platformsFor("b.png") +
                        R"(</DeployFile><DeployClass Name="File"/>)" + newEntry("alpha.png") + newEntry("sub\\c.png") +
                        newEntry("Zeta.png")},
        SectionCase{"EntitiesAreResolvedAndEscaped",
                    R"(<DeployFile LocalName="data\a&amp;b's.png" Class='File'/>)",
                    {"a&b's.png", "x&y.png"},
                    R"(<DeployFile LocalName="data\a&amp;b's.png" Class='File'>)" +
                        platforms("assets\\internal\\", "StartUp\\Documents\\", "a&amp;b&apos;s.png") +
                        R"(</DeployFile><DeployFile LocalName="data\x&amp;y.png" Class="File">)" +
                        platforms("assets\\internal\\", "StartUp\\Documents\\", "x&amp;y.png") + "</DeployFile>"},
        SectionCase{"ColonSplitsLikeABackslash",
                    "",
                    {"sub\\a:b.png"},
                    R"(<DeployFile LocalName="data\sub\a:b.png" Class="File">)" +
                        platforms("assets\\internal\\sub\\a:", "StartUp\\Documents\\sub\\a:", "b.png") +
                        "</DeployFile>"}),
    [](const ::testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.name); });

// Folders whose files are unknown (the reload could not list them): their
// entries stay byte for byte, whether their files are selected or not, and
// a selected file under them gets no entry; everything else is reconciled.
struct UntouchedCase {
  // folders holds paths relative to the data root that end in a backslash; an empty string stands
  // for the data root itself. untouched counts the entries left alone, not the folders.
  const char* name;
  std::vector<std::string> folders;
  std::vector<std::string> selection;
  std::string after;
  std::size_t untouched;
};

void PrintTo(const UntouchedCase& c, std::ostream* os) { *os << c.name; }

class UntouchedFolders : public ::testing::TestWithParam<UntouchedCase> {};

// This entry is out of step on purpose: its RemoteDir is x\, it has no RemoteName and the two iOS
// platforms are absent. If the update worked on it at all, the text would change and the
// comparison would fail.
const std::string kLockedA =
    R"(<DeployFile LocalName="data\Locked\a.png" Class="File">)"
    R"(<Platform Name="Android"><RemoteDir>x\</RemoteDir></Platform></DeployFile>)";

// Each entry tests one edge of the folder locked\: the folder in other letter case, a folder below
// it, a file whose name merely begins alike, a folder of the same name further down, and an entry
// outside the data root.
const std::string kUntouchedBefore =
    kLockedA +
    R"(<DeployFile LocalName="data\locked\deep\b.png" Class="File"/>)"
    R"(<DeployFile LocalName="data\lockedToo.png" Class="File"/>)"
    R"(<DeployFile LocalName="data\sub\locked\c.png" Class="File"/>)"
    R"(<DeployFile LocalName="other\d.png" Class="File"/>)";

TEST_P(UntouchedFolders, AreLeftAsTheyAre) {
  const UntouchedCase& c = GetParam();
  SelectionList selection;
  for (const std::string& p : c.selection) selection.Add(p);
  DeployOptions options = exampleOptions();
  // The folders are the only difference from an ordinary update, so the last case, with none,
  // shows the same entries being removed as usual.
  options.untouchedFolders = c.folders;
  DeployReport report;
  EXPECT_EQ(reconcileChildren(kUntouchedBefore, selection, options, &report), c.after);
  EXPECT_EQ(report.untouched, c.untouched);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UntouchedFolders,
    ::testing::Values(
        UntouchedCase{"OneFolderInAnyLetterCase",
                      {"locked\\"},
                      {"locked\\a.png", "locked\\new.png", "sub\\locked\\c.png"},
                      kLockedA + R"(<DeployFile LocalName="data\locked\deep\b.png" Class="File"/>)"
                      R"(<DeployFile LocalName="data\sub\locked\c.png" Class="File">)" +
                          platformsFor("sub\\locked\\c.png") +
                          R"(</DeployFile><DeployFile LocalName="other\d.png" Class="File"/>)",
                      2},
        UntouchedCase{"AFolderBelowAnother",
                      {"sub\\locked\\"},
                      {},
                      R"(<DeployFile LocalName="data\sub\locked\c.png" Class="File"/>)"
                      R"(<DeployFile LocalName="other\d.png" Class="File"/>)",
                      1},
        UntouchedCase{"TheDataFolderItself",
                      {""},
                      {"new.png"},
                      kUntouchedBefore,
                      4},
        UntouchedCase{"NoneIsAnOrdinaryUpdate",
                      {},
                      {},
                      R"(<DeployFile LocalName="other\d.png" Class="File"/>)",
                      0}),
    [](const ::testing::TestParamInfo<UntouchedCase>& info) { return std::string(info.param.name); });

TEST(DeploymentOptions, PrefixIsUsedAsTyped) {
  const DeployOptions options{"data\\", defaultTargets("StartUp", "assets\\internal")};
  EXPECT_EQ(reconcileChildren("", selectionOf({"images\\b.png"}), options),
            R"(<DeployFile LocalName="data\images\b.png" Class="File">)" +
                platforms("assets\\internalimages\\", "StartUpimages\\", "b.png") + "</DeployFile>");
}

// A file in the data root with an empty prefix has an empty folder. In this shape of entry the
// RemoteDir element is still written, as <RemoteDir/>; the entries of today's IDE leave it out
// instead.
TEST(DeploymentOptions, EmptyPrefixesGiveEmptyRemoteDir) {
  const DeployOptions options{"data\\", defaultTargets("", "")};
  EXPECT_EQ(reconcileChildren("", selectionOf({"a.png"}), options),
            R"(<DeployFile LocalName="data\a.png" Class="File">)" + platforms("", "", "a.png") + "</DeployFile>");
}

// Target names have to match as a whole: the Android platform that exists does not serve for
// Android64. It stays as it is, because it is not among the targets, and the two new platforms
// follow it in the order of the options. Adding platforms to an entry counts as one update.
TEST(DeploymentOptions, OtherTargetsInTheirOrder) {
  const DeployOptions options{"res\\", {{"Android64", "assets\\internal\\"}, {"iOSSimARM64", "StartUp\\Documents\\"}}};
  DeployReport report;
  EXPECT_EQ(reconcileChildren(R"(<DeployFile LocalName="res\x\a.png" Class="File"><Platform Name="Android"/></DeployFile>)",
                              selectionOf({"x\\a.png"}), options, &report),
            R"(<DeployFile LocalName="res\x\a.png" Class="File"><Platform Name="Android"/>)" +
                platform("Android64", "assets\\internal\\x\\", "a.png") +
                platform("iOSSimARM64", "StartUp\\Documents\\x\\", "a.png") + "</DeployFile>");
  EXPECT_EQ(report.updated, 1u);
}

// Guards the argument order, which is easy to swap: the first argument is the iOS prefix and
// serves both iOS targets, the second is the Android prefix, yet Android comes first in the
// result.
TEST(DeploymentOptions, DefaultTargets) {
  const auto targets = defaultTargets("I\\", "A\\");
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].name, "Android");
  EXPECT_EQ(targets[0].prefix, "A\\");
  EXPECT_EQ(targets[1].name, "iOSDevice");
  EXPECT_EQ(targets[1].prefix, "I\\");
  EXPECT_EQ(targets[2].name, "iOSSimulator");
  EXPECT_EQ(targets[2].prefix, "I\\");
}

TEST(DeploymentSection, MissingLevelsAreAppendedAtTheEnd) {
  // No level exists, so all three are created, and they go after the last child of Project rather
  // than next to the PropertyGroup.
  EXPECT_EQ(reconcileText("<Project><PropertyGroup><A>1</A></PropertyGroup><Import Project=\"x\"/></Project>",
                          selectionOf({"a.png"}), exampleOptions()),
            "<Project><PropertyGroup><A>1</A></PropertyGroup><Import Project=\"x\"/>"
            "<ProjectExtensions><BorlandProject><Deployment>" +
                newEntry("a.png") + "</Deployment></BorlandProject></ProjectExtensions></Project>\n");
  // Levels that exist are found in any letter case and keep their spelling. Creating a second
  // ProjectExtensions beside projectextensions would split the section in two. Only Deployment is
  // absent here, and it goes after the last child of its parent.
  EXPECT_EQ(reconcileText("<Project><projectextensions><Borland.Personality>D</Borland.Personality>"
                          "<BORLANDPROJECT><Platforms/></BORLANDPROJECT></projectextensions><B/></Project>",
                          selectionOf({"a.png"}), exampleOptions()),
            "<Project><projectextensions><Borland.Personality>D</Borland.Personality>"
            "<BORLANDPROJECT><Platforms/><Deployment>" +
                newEntry("a.png") + "</Deployment></BORLANDPROJECT></projectextensions><B/></Project>\n");
}

// Finding the section creates it, whether or not there is anything to put into it. A project
// without the section is therefore changed by an update that selects no file.
TEST(DeploymentSection, NothingSelectedAndNoSectionStillAddsTheLevels) {
  EXPECT_EQ(reconcileText("<Project/>", selectionOf({}), exampleOptions()),
            "<Project><ProjectExtensions><BorlandProject><Deployment/></BorlandProject></ProjectExtensions></Project>\n");
}

// ---------------------------------------------------------------------------
// setNode and updateNodeValues on one entry.

// Runs edit on the entry given as XML; returns the entry as written compactly.
template <class Edit>
std::string editEntry(std::string_view entry, Edit&& edit) {
  // The entry is the root of a document of its own, so setNode and updateNodeValues can be tested
  // without a Deployment around it. The edits take their xml::Node by value and still show up in
  // the saved bytes: a node refers to its document, which has to outlive the edit.
  xml::Document document;
  document.loadBytes(entry);
  edit(document.root());
  std::string out = document.saveBytes();
  // Saving ends the document with a line feed, which is taken off so that the cases can write the
  // entry alone.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// before and after are a whole DeployFile entry, while platform, dir and file are the arguments of
// setNode. oldDir and oldName are the texts found before the change, empty when the element or the
// platform did not exist.
struct SetNodeCase {
  const char* name;
  std::string before;
  std::string platform, dir, file;
  std::string after;
  // The change reported: Platform added, RemoteDir changed, RemoteName changed.
  std::tuple<bool, bool, bool> flags;
  std::string oldDir, oldName;
};

void PrintTo(const SetNodeCase& c, std::ostream* os) { *os << c.name; }

class SetNodeTest : public ::testing::TestWithParam<SetNodeCase> {};

TEST_P(SetNodeTest, SetsOnePlatform) {
  const SetNodeCase& c = GetParam();
  PlatformChange change;
  // The edit runs inside this comparison and fills change, which the lines below rely on. They
  // have to stay after it.
  EXPECT_EQ(editEntry(c.before, [&](xml::Node e) { change = setNode(e, c.platform, c.dir, c.file); }), c.after);
  // The report names the platform as the caller gave it. For an entry that holds "android" the
  // change still says "Android", although the attribute in the file keeps its small letter.
  EXPECT_EQ(change.platform, c.platform);
  // The flags tell whether the file changes, not whether the texts differ. An element that had to
  // be created counts as changed even when its text is empty, as the case with an empty dir shows.
  EXPECT_EQ(std::make_tuple(change.platformAdded, change.remoteDirChanged, change.remoteNameChanged), c.flags);
  EXPECT_EQ(change.oldRemoteDir, c.oldDir);
  EXPECT_EQ(change.oldRemoteName, c.oldName);
  EXPECT_EQ(change.remoteDir, c.dir);
  EXPECT_EQ(change.remoteName, c.file);
}

// The start tag alone. Each case adds the platforms it needs and the end tag, so it cannot be
// loaded by itself.
const std::string kEntryOpen = R"(<DeployFile LocalName="data\x.png" Class="File">)";

// With two Android platforms, a and b in the first, c and d in the second, setting e and b changes
// just the first: its RemoteDir becomes e, its RemoteName is b already, and the flags are false,
// true, false. Elements that exist get their text at their own place, even with RemoteName before
// RemoteDir, and new ones go to the end of the platform, RemoteDir first. Other children such as
// Overwrite and Required stay where they are.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetNodeTest,
    ::testing::Values(
        SetNodeCase{"MissingPlatformIsAppendedWithDirFirst",
                    kEntryOpen + R"(<Platform Name="Win32"/></DeployFile>)",
                    "Android", "assets\\", "x.png",
                    kEntryOpen + R"(<Platform Name="Win32"/>)" + platform("Android", "assets\\", "x.png") +
                        "</DeployFile>",
                    {true, true, true}, "", ""},
        SetNodeCase{"LowerCaseNameIsReusedAndOtherChildrenKept",
                    kEntryOpen + R"(<Platform Name="android"><Overwrite>true</Overwrite><RemoteName>old.png</RemoteName>)"
                                 R"(<RemoteDir>a\</RemoteDir><Required>1</Required></Platform></DeployFile>)",
                    "Android", "assets\\", "x.png",
                    kEntryOpen + R"(<Platform Name="android"><Overwrite>true</Overwrite><RemoteName>x.png</RemoteName>)"
                                 R"(<RemoteDir>assets\</RemoteDir><Required>1</Required></Platform></DeployFile>)",
                    {false, true, true}, "a\\", "old.png"},
        SetNodeCase{"MissingTextElementsAreAppended",
                    kEntryOpen + R"(<Platform Name="Android"><Overwrite>true</Overwrite></Platform></DeployFile>)",
                    "Android", "assets\\", "x.png",
                    kEntryOpen + R"(<Platform Name="Android"><Overwrite>true</Overwrite><RemoteDir>assets\</RemoteDir>)"
                                 R"(<RemoteName>x.png</RemoteName></Platform></DeployFile>)",
                    {false, true, true}, "", ""},
        SetNodeCase{"SameTextsChangeNothing",
                    kEntryOpen + platform("Android", "assets\\", "x.png") + "</DeployFile>",
                    "Android", "assets\\", "x.png",
                    kEntryOpen + platform("Android", "assets\\", "x.png") + "</DeployFile>",
                    {false, false, false}, "assets\\", "x.png"},
        SetNodeCase{"OnlyTheFirstMatchingPlatformIsSet",
                    kEntryOpen + platform("Android", "a", "b") + platform("Android", "c", "d") + "</DeployFile>",
                    "Android", "e", "b",
                    kEntryOpen + platform("Android", "e", "b") + platform("Android", "c", "d") + "</DeployFile>",
                    {false, true, false}, "a", "b"},
        SetNodeCase{"EmptyDirIsAnEmptyElement",
                    kEntryOpen + "</DeployFile>",
                    "iOSDevice", "", "x.png",
                    kEntryOpen + R"(<Platform Name="iOSDevice"><RemoteDir/><RemoteName>x.png</RemoteName></Platform>)"
                                 "</DeployFile>",
                    {true, true, true}, "", ""}),
    [](const ::testing::TestParamInfo<SetNodeCase>& info) { return std::string(info.param.name); });

// relative is the path under the data root, from which folder and remote name are derived; the
// LocalName in the entry is not what decides them here. changedAgain is empty unless a case sets
// it, so by default a second run has to report nothing.
struct UpdateValuesCase {
  const char* name;
  std::string before;
  std::string relative;
  std::vector<DeployTarget> targets;
  std::string after;
  std::vector<std::string> changed;  // the targets reported, in order
  // The targets reported by a second run on the result (it writes the same
  // bytes again).
  std::vector<std::string> changedAgain = {};
};

// Reduces the changes to their platform names, keeping the order and any repeats, so that a case
// can state them as a short list.
std::vector<std::string> platformNames(const std::vector<PlatformChange>& changes) {
  std::vector<std::string> names;
  for (const PlatformChange& p : changes) names.push_back(p.platform);
  return names;
}

void PrintTo(const UpdateValuesCase& c, std::ostream* os) { *os << c.name; }

class UpdateNodeValuesTest : public ::testing::TestWithParam<UpdateValuesCase> {};

TEST_P(UpdateNodeValuesTest, GivesEachTargetItsPlatform) {
  const UpdateValuesCase& c = GetParam();
  std::vector<PlatformChange> changes;
  const std::string after =
      editEntry(c.before, [&](xml::Node e) { changes = updateNodeValues(e, c.relative, c.targets); });
  EXPECT_EQ(after, c.after);
  EXPECT_EQ(platformNames(changes), c.changed);
  // The same targets applied to the result must leave the bytes alone. The report may still not be
  // empty, which is why the text and the names are checked separately.
  EXPECT_EQ(editEntry(after, [&](xml::Node e) { changes = updateNodeValues(e, c.relative, c.targets); }), after);
  EXPECT_EQ(platformNames(changes), c.changedAgain);
}

// The same prefixes as in exampleOptions, so that platforms() can be used with the folders known
// from the section tests.
const std::vector<DeployTarget> kDefaultTargets = defaultTargets("StartUp\\Documents\\", "assets\\internal\\");

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateNodeValuesTest,
    ::testing::Values(
        UpdateValuesCase{"NewEntryGetsTheTargetsInOrder", kEntryOpen + "</DeployFile>", "images\\x.png",
                         kDefaultTargets,
                         kEntryOpen + platforms("assets\\internal\\images\\", "StartUp\\Documents\\images\\", "x.png") +
                             "</DeployFile>",
                         {"Android", "iOSDevice", "iOSSimulator"}},
        UpdateValuesCase{"OnlyTheChangedTargetsAreReported",
                         kEntryOpen + platform("iOSSimulator", "StartUp\\Documents\\", "x.png") +
                             R"(<Platform Name="android"><RemoteDir>old\</RemoteDir><RemoteName>x.png</RemoteName></Platform>)"
                             "</DeployFile>",
                         "x.png", kDefaultTargets,
                         kEntryOpen + platform("iOSSimulator", "StartUp\\Documents\\", "x.png") +
                             platform("android", "assets\\internal\\", "x.png") +
                             platform("iOSDevice", "StartUp\\Documents\\", "x.png") + "</DeployFile>",
                         {"Android", "iOSDevice"}},
        UpdateValuesCase{"PrefixWithoutTrailingBackslashIsUsedAsTyped", kEntryOpen + "</DeployFile>", "images\\b.png",
                         defaultTargets("StartUp", "assets\\internal"),
                         kEntryOpen + platforms("assets\\internalimages\\", "StartUpimages\\", "b.png") + "</DeployFile>",
                         {"Android", "iOSDevice", "iOSSimulator"}},
        UpdateValuesCase{"EmptyPrefixesAndAFileInTheRootGiveEmptyElements", kEntryOpen + "</DeployFile>", "a.png",
                         defaultTargets("", ""), kEntryOpen + platforms("", "", "a.png") + "</DeployFile>",
                         {"Android", "iOSDevice", "iOSSimulator"}},
        UpdateValuesCase{"ColonEndsTheFolderPart", kEntryOpen + "</DeployFile>", "sub\\a:b.png",
                         {{"Android", "A\\"}},
                         kEntryOpen + platform("Android", "A\\sub\\a:", "b.png") + "</DeployFile>", {"Android"}},
        UpdateValuesCase{"ARepeatedTargetReusesThePlatformAddedBeforeIt", kEntryOpen + "</DeployFile>", "x.png",
                         {{"Android", "A\\"}, {"Android", "B\\"}},
                         kEntryOpen + platform("Android", "B\\", "x.png") + "</DeployFile>", {"Android", "Android"},
                         {"Android", "Android"}}),
    [](const ::testing::TestParamInfo<UpdateValuesCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The report of kept entries.

// The text escaped as the document holds it.
std::string escaped(std::string_view text) {
  // Takes the plain text, not text that is escaped already: the & of an existing &amp; would be
  // escaped again. The work goes byte by byte, and that does not harm UTF-8, because the bytes of
  // a longer character are never equal to one of these five.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// The entry added for a path, escaped, split at its last backslash or colon.
std::string newEscapedEntry(std::string_view relative) {
  // The cut is found in the plain path, and the parts are escaped after that. Unlike platformsFor,
  // it also cuts at a colon: sub:h.png gives the folder sub: and the name h.png.
  const auto cut = relative.find_last_of("\\:");
  const std::string folder(cut == std::string_view::npos ? std::string_view{} : relative.substr(0, cut + 1));
  const std::string name(cut == std::string_view::npos ? relative : relative.substr(cut + 1));
  return "<DeployFile LocalName=\"data\\" + escaped(relative) + "\" Class=\"File\">" +
         platforms(escaped("assets\\internal\\" + folder), escaped("StartUp\\Documents\\" + folder), escaped(name)) +
         "</DeployFile>";
}

TEST(NewEntries, EachHasItsOwnPathAndTextsWithOrWithoutTheList) {
  // Every new entry holds its own LocalName and texts, escaped, after an
  // entry that stays and one that goes, whether or not the changes are listed.
  const SelectionList selection =
      selectionOf({"a.png", "images\\b.png", "images\\c&d.png", "x\\y\\<e>.png", "f\"g'.png", "sub:h.png",
                   "\xC3\xA9t\xC3\xA9\\\xE6\x97\xA5.png", "z.png"});
  const std::string before = newEntry("z.png") + kOld;
  std::string expected = newEntry("z.png");
  // The expected text follows the order of the list itself, through Get, so this test does not
  // depend on how SelectionList sorts these names.
  for (int i = 0; i < selection.Count(); ++i)
    if (selection.Get(i) != "z.png") expected += newEscapedEntry(selection.Get(i));
  for (bool list : {true, false}) {
    DeployOptions options = exampleOptions();
    options.listChanges = list;
    DeployReport report;
    EXPECT_EQ(reconcileChildren(before, selection, options, &report), expected) << "list " << list;
    // Eight files are selected. z.png is in step, which leaves 7 to add, and the entry for old.png
    // is the one removed.
    EXPECT_EQ(std::make_tuple(report.added, report.removed, report.kept), std::make_tuple(7u, 1u, 1u));
  }
  // Targets that share nothing, the same prefix for all, a repeated name.
  const std::vector<std::vector<DeployTarget>> targetSets = {
      {{"Android", "A\\"}, {"iOSDevice", "I\\"}, {"iOSSimulator", "S\\"}},
      {{"Android", "P&\\"}, {"iOSDevice", "P&\\"}, {"iOSSimulator", "P&\\"}},
      {{"Android", "A\\"}, {"Android", "B\\"}, {"iOSDevice", "A\\"}},
      {},
  };
  // There is no fixed expected text here; what is checked is that both ways of running write the
  // same. The sets vary what new entries may have in common: different prefixes, one prefix for
  // all with a character to escape, one name twice with different prefixes, and no targets at all.
  for (const auto& targets : targetSets) {
    const DeployOptions listed{"data\\", targets, true};
    const DeployOptions counted{"data\\", targets, false};
    EXPECT_EQ(reconcileChildren(before, selection, counted), reconcileChildren(before, selection, listed));
  }
}

TEST(NewEntries, Windows1252DocumentHoldsEachPathInItsOwnBytes) {
  // The declaration comes first in the document and sets the encoding, both for reading and for
  // writing back. The selection below is still given in UTF-8.
  const std::string project = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + kOpen + kClose;
  const SelectionList selection = selectionOf({"caf\xC3\xA9.png", "\xE6\x97\xA5\\a.png", "b.png"});
  const DeployOptions listed = exampleOptions();
  DeployOptions counted = exampleOptions();
  counted.listChanges = false;
  const std::string out = reconcileText(project, selection, counted);
  // Equality with the listed run is not enough by itself, since both could hold wrong bytes, so
  // the lines below look for the exact forms.
  EXPECT_EQ(out, reconcileText(project, selection, listed));
  // é has a place in windows-1252 and becomes the single byte E9.
  EXPECT_NE(out.find("LocalName=\"data\\caf\xE9.png\""), std::string::npos);
  // U+65E5 has no byte in windows-1252, so it is written as a character reference; 65E5 in
  // hexadecimal is 26085. This holds for attributes and for element text alike, as the next line
  // shows.
  EXPECT_NE(out.find("LocalName=\"data\\&#26085;\\a.png\""), std::string::npos);
  EXPECT_NE(out.find("<RemoteDir>StartUp\\Documents\\&#26085;\\</RemoteDir>"), std::string::npos);
  EXPECT_NE(out.find("<RemoteName>caf\xE9.png</RemoteName>"), std::string::npos);
}

// Only the Android RemoteName of x.png differs, y.png instead of x.png. The change therefore lists
// one platform and leaves out the two iOS ones, and z.png, which is in step, is counted as kept
// without an item in the list.
TEST(DeploymentReport, UpdatesTellWhatChanged) {
  DeployReport report;
  reconcileChildren(R"(<DeployFile LocalName="data\x.png" Class="File">)" +
                        platform("Android", "assets\\internal\\", "y.png") +
                        platform("iOSDevice", "StartUp\\Documents\\", "x.png") +
                        platform("iOSSimulator", "StartUp\\Documents\\", "x.png") + "</DeployFile>" + R"(<DeployFile LocalName="data\z.png" Class="File">)" +
                        platformsFor("z.png") + "</DeployFile>",
                    selectionOf({"x.png", "z.png"}), exampleOptions(), &report);
  EXPECT_EQ(report.updated, 1u);
  EXPECT_EQ(report.kept, 1u);
  ASSERT_EQ(report.changes.size(), 1u);
  const DeployChange& change = report.changes[0];
  EXPECT_EQ(change.kind, ChangeKind::Updated);
  EXPECT_EQ(change.localName, "data\\x.png");
  ASSERT_EQ(change.platforms.size(), 1u);
  EXPECT_EQ(change.platforms[0].platform, "Android");
  EXPECT_FALSE(change.platforms[0].platformAdded);
  EXPECT_FALSE(change.platforms[0].remoteDirChanged);
  EXPECT_TRUE(change.platforms[0].remoteNameChanged);
  EXPECT_EQ(change.platforms[0].oldRemoteName, "y.png");
  // For an entry that existed, the description gives the old and new text of what changed. A
  // platform that had to be added is described by "added" alone, as in the worked example.
  EXPECT_EQ(describeChange(change), "updated data\\x.png: Android RemoteName \"y.png\" -> \"x.png\"");
}

TEST(DeploymentReport, CreatedElementsAndChangedHeldFormCount) {
  DeployReport report;
  // RemoteName missing in Android; RemoteDir of iOSDevice written with a
  // character reference: the same text, other bytes, so the file changes.
  reconcileChildren(R"(<DeployFile LocalName="data\x.png" Class="File">)"
                    R"(<Platform Name="Android"><RemoteDir>assets\internal\</RemoteDir></Platform>)"
                    R"(<Platform Name="iOSDevice"><RemoteDir>StartUp&#92;Documents\</RemoteDir><RemoteName>x.png</RemoteName></Platform>)"
                    R"(<Platform Name="iOSSimulator"><RemoteDir>StartUp\Documents\</RemoteDir><RemoteName>x.png</RemoteName></Platform>)"
                    "</DeployFile>",
                    selectionOf({"x.png"}), exampleOptions(), &report);
  ASSERT_EQ(report.changes.size(), 1u);
  // The second part shows the same text on both sides of the arrow, because &#92; is a backslash.
  // What differs is the form held in the file, and the report has to admit that the bytes change.
  // iOSSimulator is in step and is not mentioned.
  EXPECT_EQ(describeChange(report.changes[0]),
            "updated data\\x.png: Android RemoteName \"\" -> \"x.png\"; iOSDevice RemoteDir \"StartUp\\Documents\\\" -> "
            "\"StartUp\\Documents\\\"");
}

// ---------------------------------------------------------------------------
// The project's dialect: today's IDE (one entry per file, configuration and
// platform) and the grouped shape with configurations, on Deployment sections
// in memory. The dialect is the one the entries show.

// An entry as today's IDE writes it: one Platform, its RemoteDir left out when
// empty, Overwrite last.
std::string ideEntry(std::string_view local, std::string_view configuration, std::string_view platform,
                     std::string_view dir, std::string_view file, bool overwrite = true) {
  // The arguments go in unescaped. An empty configuration leaves the attribute out altogether, and
  // an empty dir leaves out the RemoteDir element, where the older shape would write <RemoteDir/>.
  std::string out = "<DeployFile LocalName=\"" + std::string(local) + "\"";
  if (!configuration.empty()) out += " Configuration=\"" + std::string(configuration) + "\"";
  out += " Class=\"File\"><Platform Name=\"" + std::string(platform) + "\">";
  if (!dir.empty()) out += element("RemoteDir", dir);
  out += element("RemoteName", file);
  if (overwrite) out += "<Overwrite>true</Overwrite>";
  return out + "</Platform></DeployFile>";
}

// A grouped entry with configuration: one Platform per (name, dir), each with Overwrite.
std::string groupedEntry(std::string_view local, std::string_view configuration,
                         const std::vector<std::pair<std::string, std::string>>& platforms, std::string_view file) {
  // Configuration is always written here; the cases for grouped entries without it spell out their
  // XML. The pairs become platforms in the given order, and an empty folder again means no
  // RemoteDir.
  std::string out = "<DeployFile LocalName=\"" + std::string(local) + "\" Configuration=\"" +
                    std::string(configuration) + "\" Class=\"File\">";
  for (const auto& [name, dir] : platforms) {
    out += "<Platform Name=\"" + name + "\">";
    if (!dir.empty()) out += element("RemoteDir", dir);
    out += element("RemoteName", file) + "<Overwrite>true</Overwrite></Platform>";
  }
  return out + "</DeployFile>";
}

// The second target has an empty prefix, so a file in the data root has no folder on it. This
// brings in the entries without RemoteDir, next to the Android ones that have it.
const std::vector<DeployTarget> kIdeTargets = {{"Android", "assets\\internal\\"}, {"iOSDevice64", ""}};

struct DialectCase {
  const char* name;
  std::string before;
  std::vector<std::string> selection;
  std::vector<DeployTarget> targets;
  std::string after;
  // These are entries, not files. In the one-platform shape, a file with two configurations and
  // two targets counts as four.
  std::tuple<std::size_t, std::size_t, std::size_t, std::size_t> counts;  // added, removed, updated, kept
};

void PrintTo(const DialectCase& c, std::ostream* os) { *os << c.name; }

class DialectTest : public ::testing::TestWithParam<DialectCase> {};

TEST_P(DialectTest, Reconciles) {
  const DialectCase& c = GetParam();
  SelectionList selection;
  for (const auto& p : c.selection) selection.Add(p);
  for (bool list : {true, false}) {
    DeployReport report;
    // The third member is listChanges, so the loop runs each case with and without the list and
    // expects the same text and counts.
    const DeployOptions options{"data\\", c.targets, list};
    EXPECT_EQ(reconcileChildren(c.before, selection, options, &report), c.after) << "list " << list;
    EXPECT_EQ(std::make_tuple(report.added, report.removed, report.updated, report.kept), c.counts);
    // A second update finds everything in step.
    DeployReport again;
    // Starts from the expected text and not from the output of the first run, so it also checks
    // that the table's result is itself in step, with the shape and folder spellings that it
    // shows.
    EXPECT_EQ(reconcileChildren(c.after, selection, options, &again), c.after);
    EXPECT_FALSE(again.changed());
  }
}

// Today's IDE: Debug and Release of a.png and b.png, Android and iOSDevice64.
const std::string kAndroidA = ideEntry("data\\a.png", "Debug", "Android", "assets\\internal\\", "a.png") +
                              ideEntry("data\\a.png", "Release", "Android", "assets\\internal\\", "a.png");
// No RemoteDir in these entries: a.png lies in the data root and the target's prefix is empty.
const std::string kIosA = ideEntry("data\\a.png", "Debug", "iOSDevice64", "", "a.png") +
                          ideEntry("data\\a.png", "Release", "iOSDevice64", "", "a.png");
// For one file the entries are ordered by configuration and then by platform. The new entries of
// the cases below are expected in that order too.
const std::string kB = ideEntry("data\\b.png", "Debug", "Android", "assets\\internal\\", "b.png") +
                       ideEntry("data\\b.png", "Debug", "iOSDevice64", "", "b.png") +
                       ideEntry("data\\b.png", "Release", "Android", "assets\\internal\\", "b.png") +
                       ideEntry("data\\b.png", "Release", "iOSDevice64", "", "b.png");
// The raw string needs the ~ in its delimiter: $(PROJECTNAME) is followed by a quote, and that
// pair would end a plain raw string too early.
const std::string kClasses = R"~(<DeployClass Name="File"/><ProjectRoot Platform="Android" Name="$(PROJECTNAME)"/>)~";

// Both configurations with both targets, in step with kIdeTargets, so the case that uses it
// expects these entries back unchanged.
const std::string kGroupedD =
    groupedEntry("data\\d.png", "Debug", {{"Android", "assets\\internal\\"}, {"iOSDevice64", ""}}, "d.png") +
    groupedEntry("data\\d.png", "Release", {{"Android", "assets\\internal\\"}, {"iOSDevice64", ""}}, "d.png");

INSTANTIATE_TEST_SUITE_P(
    Cases, DialectTest,
    ::testing::Values(
        DialectCase{"IdeEntriesInStepStayByteForByte",
                    // ".\" in front, no trailing backslash, no RemoteDir for the empty folder.
                    ideEntry("data\\a.png", "Debug", "Android", ".\\assets\\internal", "a.png") +
                        ideEntry("data\\a.png", "Release", "Android", "assets\\internal", "a.png") + kIosA +
                        ideEntry("data\\s\\c.png", "Debug", "Android", ".\\assets\\internal\\s", "c.png") +
                        ideEntry("data\\s\\c.png", "Debug", "iOSDevice64", ".\\s\\", "c.png") +
                        ideEntry("data\\s\\c.png", "Release", "Android", "assets\\internal\\s\\", "c.png") +
                        ideEntry("data\\s\\c.png", "Release", "iOSDevice64", "s", "c.png"),
                    {"a.png", "s\\c.png"},
                    kIdeTargets,
                    ideEntry("data\\a.png", "Debug", "Android", ".\\assets\\internal", "a.png") +
                        ideEntry("data\\a.png", "Release", "Android", "assets\\internal", "a.png") + kIosA +
                        ideEntry("data\\s\\c.png", "Debug", "Android", ".\\assets\\internal\\s", "c.png") +
                        ideEntry("data\\s\\c.png", "Debug", "iOSDevice64", ".\\s\\", "c.png") +
                        ideEntry("data\\s\\c.png", "Release", "Android", "assets\\internal\\s\\", "c.png") +
                        ideEntry("data\\s\\c.png", "Release", "iOSDevice64", "s", "c.png"),
                    {0, 0, 0, 8}},
        DialectCase{"EachMissingFileConfigurationAndTargetGetsOneEntryInSortedPlace",
                    kAndroidA + kB + kClasses,
                    {"a.png", "b.png", "Z.png", "a b.png"},
                    kIdeTargets,
                    // "a b.png" before "a.png" (a blank sorts first), "Z.png" before the lower-case names.
                    ideEntry("data\\Z.png", "Debug", "Android", "assets\\internal\\", "Z.png") +
                        ideEntry("data\\Z.png", "Debug", "iOSDevice64", "", "Z.png") +
                        ideEntry("data\\Z.png", "Release", "Android", "assets\\internal\\", "Z.png") +
                        ideEntry("data\\Z.png", "Release", "iOSDevice64", "", "Z.png") +
                        ideEntry("data\\a b.png", "Debug", "Android", "assets\\internal\\", "a b.png") +
                        ideEntry("data\\a b.png", "Debug", "iOSDevice64", "", "a b.png") +
                        ideEntry("data\\a b.png", "Release", "Android", "assets\\internal\\", "a b.png") +
                        ideEntry("data\\a b.png", "Release", "iOSDevice64", "", "a b.png") +
                        ideEntry("data\\a.png", "Debug", "Android", "assets\\internal\\", "a.png") +
                        ideEntry("data\\a.png", "Debug", "iOSDevice64", "", "a.png") +
                        ideEntry("data\\a.png", "Release", "Android", "assets\\internal\\", "a.png") +
                        ideEntry("data\\a.png", "Release", "iOSDevice64", "", "a.png") + kB + kClasses,
                    {10, 0, 0, 6}},
        DialectCase{"AListSortedIgnoringCaseStaysSo",
                    ideEntry("data\\b.png", "Debug", "Android", "assets\\internal\\", "b.png") +
                        ideEntry("data\\C.png", "Debug", "Android", "assets\\internal\\", "C.png"),
                    {"b.png", "C.png", "a_.png", "ab.png"},
                    {{"Android", "assets\\internal\\"}},
                    // Upper-cased, "_" comes after the letters.
                    ideEntry("data\\ab.png", "Debug", "Android", "assets\\internal\\", "ab.png") +
                        ideEntry("data\\a_.png", "Debug", "Android", "assets\\internal\\", "a_.png") +
                        ideEntry("data\\b.png", "Debug", "Android", "assets\\internal\\", "b.png") +
                        ideEntry("data\\C.png", "Debug", "Android", "assets\\internal\\", "C.png"),
                    {2, 0, 0, 2}},
        DialectCase{"AnUntickedFileLosesAllItsEntries",
                    kAndroidA + kIosA + R"(<DeployFile LocalName="data\a.png" Configuration="Debug" Class="File"/>)" +
                        ideEntry("data\\a.png", "Debug", "OSX32", "Contents\\Resources\\", "a.png") + kB,
                    {"b.png"},
                    kIdeTargets,
                    kB,
                    {0, 6, 0, 4}},
        DialectCase{"OtherPlatformsEmptyEntriesAndDuplicatesStay",
                    kAndroidA + kAndroidA + R"(<DeployFile LocalName="data\a.png" Configuration="Debug" Class="File"/>)" +
                        ideEntry("data\\a.png", "Debug", "OSX32", "Contents\\Resources\\", "a.png") +
                        ideEntry("data\\a.png", "Debug", "iOSSimulator", "x\\", "y.png") + kIosA,
                    {"a.png"},
                    kIdeTargets,
                    kAndroidA + kAndroidA + R"(<DeployFile LocalName="data\a.png" Configuration="Debug" Class="File"/>)" +
                        ideEntry("data\\a.png", "Debug", "OSX32", "Contents\\Resources\\", "a.png") +
                        ideEntry("data\\a.png", "Debug", "iOSSimulator", "x\\", "y.png") + kIosA,
                    {0, 0, 0, 9}},
        DialectCase{"OtherTextsAreRewrittenWhereTheIdeHasThem",
                    // Android: another folder and name. iOSDevice64: a folder for
                    // the empty one goes; RemoteName missing. Release Android: no
                    // RemoteDir. Release iOSDevice64: a second Platform of another target.
                    R"(<DeployFile LocalName="data\a.png" Configuration="Debug" Class="File"><Platform Name="Android">)"
                    R"(<RemoteDir>old\</RemoteDir><RemoteName>b.png</RemoteName><Overwrite>true</Overwrite></Platform></DeployFile>)"
                    R"(<DeployFile LocalName="data\a.png" Configuration="Debug" Class="File"><Platform Name="iOSDevice64">)"
                    R"(<RemoteDir>x\</RemoteDir><Overwrite>true</Overwrite></Platform></DeployFile>)"
                    R"(<DeployFile LocalName="data\a.png" Configuration="Release" Class="File"><Platform Name="Android">)"
                    R"(<RemoteName>a.png</RemoteName><Overwrite>true</Overwrite></Platform></DeployFile>)"
                    R"(<DeployFile LocalName="data\a.png" Configuration="Release" Class="File"><Platform Name="iOSDevice64">)"
                    R"(<RemoteName>a.png</RemoteName><Overwrite>true</Overwrite></Platform>)"
                    R"(<Platform Name="Win32"><RemoteDir>w\</RemoteDir></Platform></DeployFile>)",
                    {"a.png"},
                    kIdeTargets,
                    ideEntry("data\\a.png", "Debug", "Android", "assets\\internal\\", "a.png") +
                        R"(<DeployFile LocalName="data\a.png" Configuration="Debug" Class="File"><Platform Name="iOSDevice64">)"
                        R"(<RemoteName>a.png</RemoteName><Overwrite>true</Overwrite></Platform></DeployFile>)" +
                        ideEntry("data\\a.png", "Release", "Android", "assets\\internal\\", "a.png") +
                        R"(<DeployFile LocalName="data\a.png" Configuration="Release" Class="File"><Platform Name="iOSDevice64">)"
                        R"(<RemoteName>a.png</RemoteName><Overwrite>true</Overwrite></Platform>)"
                        R"(<Platform Name="Win32"><RemoteDir>w\</RemoteDir></Platform></DeployFile>)",
                    {0, 0, 3, 1}},
        DialectCase{"GroupedEntriesWithConfigurations",
                    // a.png: Debug with both targets, Release without iOSDevice64;
                    // c.png: Debug split over two entries; d.png in step. b.png is new.
                    groupedEntry("data\\a.png", "Debug", {{"Android", "assets\\internal\\"}, {"iOSDevice64", ".\\"}},
                                 "a.png") +
                        groupedEntry("data\\a.png", "Release", {{"Android", "assets\\internal"}}, "a.png") +
                        groupedEntry("data\\c.png", "Debug", {{"Android", "assets\\internal\\"}}, "c.png") +
                        groupedEntry("data\\c.png", "Debug", {{"iOSDevice64", ""}}, "c.png") + kGroupedD + kClasses,
                    {"a.png", "b.png", "c.png", "d.png"},
                    kIdeTargets,
                    groupedEntry("data\\a.png", "Debug", {{"Android", "assets\\internal\\"}, {"iOSDevice64", ".\\"}},
                                 "a.png") +
                        groupedEntry("data\\a.png", "Release",
                                     {{"Android", "assets\\internal"}, {"iOSDevice64", ""}}, "a.png") +
                        groupedEntry("data\\b.png", "Debug", {{"Android", "assets\\internal\\"}, {"iOSDevice64", ""}},
                                     "b.png") +
                        groupedEntry("data\\b.png", "Release",
                                     {{"Android", "assets\\internal\\"}, {"iOSDevice64", ""}}, "b.png") +
                        groupedEntry("data\\c.png", "Debug", {{"Android", "assets\\internal\\"}}, "c.png") +
                        groupedEntry("data\\c.png", "Debug", {{"iOSDevice64", ""}}, "c.png") +
                        groupedEntry("data\\c.png", "Release",
                                     {{"Android", "assets\\internal\\"}, {"iOSDevice64", ""}}, "c.png") +
                        kGroupedD + kClasses,
                    {3, 0, 1, 5}},
        DialectCase{"OlderShapeGivesEveryEntryOfAFileEveryTarget",
                    // As it always did, also where another entry of the file has the target.
                    R"(<DeployFile LocalName="data\x.png" Class="File">)" + platform("Android", "a\\", "x.png") +
                        R"(</DeployFile><DeployFile LocalName="data\x.png" Class="File"/>)",
                    {"x.png"},
                    {{"Android", "a\\"}},
                    R"(<DeployFile LocalName="data\x.png" Class="File">)" + platform("Android", "a\\", "x.png") +
                        R"(</DeployFile><DeployFile LocalName="data\x.png" Class="File">)" +
                        platform("Android", "a\\", "x.png") + "</DeployFile>",
                    {0, 0, 1, 1}},
        DialectCase{"GroupedWithoutConfigurationsTakesOverwriteAndKeepsEquivalentFolders",
                    R"(<DeployFile LocalName="data\a.png" Class="File">)"
                    R"(<Platform Name="Android"><RemoteDir>assets\internal</RemoteDir><RemoteName>a.png</RemoteName><Overwrite>true</Overwrite></Platform>)"
                    R"(<Platform Name="iOSDevice64"><RemoteDir>.\</RemoteDir><RemoteName>a.png</RemoteName><Overwrite>true</Overwrite></Platform>)"
                    "</DeployFile>",
                    {"a.png", "b.png"},
                    kIdeTargets,
                    R"(<DeployFile LocalName="data\a.png" Class="File">)"
                    R"(<Platform Name="Android"><RemoteDir>assets\internal</RemoteDir><RemoteName>a.png</RemoteName><Overwrite>true</Overwrite></Platform>)"
                    R"(<Platform Name="iOSDevice64"><RemoteDir>.\</RemoteDir><RemoteName>a.png</RemoteName><Overwrite>true</Overwrite></Platform>)"
                    "</DeployFile>"
                    R"(<DeployFile LocalName="data\b.png" Class="File">)"
                    R"(<Platform Name="Android"><RemoteDir>assets\internal\</RemoteDir><RemoteName>b.png</RemoteName><Overwrite>true</Overwrite></Platform>)"
                    R"(<Platform Name="iOSDevice64"><RemoteDir/><RemoteName>b.png</RemoteName><Overwrite>true</Overwrite></Platform>)"
                    "</DeployFile>",
                    {1, 0, 0, 1}}),
    [](const ::testing::TestParamInfo<DialectCase>& info) { return std::string(info.param.name); });

// Without entries in the data folder the IDE's other entries tell the shape,
// and the project's build configurations other than Base are those of the
// new entries; a project without any names none.
TEST(Dialect, NewEntriesTakeTheProjectsBuildConfigurations) {
  // An entry outside the data root. It is never edited, but it shows the one-platform shape, and
  // since the data folder has no entries, that is all there is to go by.
  const std::string other = ideEntry("lib\\x.so", "Debug", "Android", "lib\\", "x.so");
  // Base is named first and Release before Debug, yet the expected entries have no Base and put
  // Debug first. They follow the sort order and not the order of the items.
  const std::string items = "<ItemGroup><BuildConfiguration Include=\"Base\"/><BuildConfiguration Include=\"Release\"/>"
                            "<BuildConfiguration Include=\"Debug\"/></ItemGroup>";
  const DeployOptions options{"data\\", {{"Android", "a\\"}}};
  // n.png gets one entry for each configuration, Debug and Release, with the single target. Both
  // go in front of the other entry, because data\n.png sorts before lib\x.so.
  EXPECT_EQ(reconcileText("<Project>" + items + "<ProjectExtensions><BorlandProject><Deployment>" + other +
                              "</Deployment></BorlandProject></ProjectExtensions></Project>",
                          selectionOf({"n.png"}), options),
            "<Project>" + items + "<ProjectExtensions><BorlandProject><Deployment>" +
                ideEntry("data\\n.png", "Debug", "Android", "a\\", "n.png") +
                ideEntry("data\\n.png", "Release", "Android", "a\\", "n.png") + other +
                "</Deployment></BorlandProject></ProjectExtensions></Project>\n");
  EXPECT_EQ(reconcileChildren(other, selectionOf({"n.png"}), options),
            ideEntry("data\\n.png", "", "Android", "a\\", "n.png") + other);
}

TEST(Dialect, ChangesNameTheirConfigurationAndPlatform) {
  DeployReport report;
  reconcileChildren(kAndroidA + ideEntry("data\\b.png", "Debug", "Android", "old\\", "b.png") +
                        ideEntry("data\\b.png", "Release", "Android", "assets\\internal\\", "b.png"),
                    selectionOf({"b.png", "c.png"}), DeployOptions{"data\\", {{"Android", "assets\\internal\\"}}},
                    &report);
  std::vector<std::string> lines;
  for (const DeployChange& change : report.changes) lines.push_back(describeChange(change));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "removed data\\a.png (Debug, Android)", "removed data\\a.png (Release, Android)",
                       "updated data\\b.png (Debug): Android RemoteDir \"old\\\" -> \"assets\\internal\\\"",
                       "added data\\c.png (Debug, Android)", "added data\\c.png (Release, Android)"}));
}

// ---------------------------------------------------------------------------
// Whole files: encodings, errors.

// UTF-16 little-endian bytes with the mark, for text in the Basic Multilingual Plane.
std::string utf16le(std::string_view utf8) {
  // The mark FF FE is part of the result. A caller that wants the bare text, for example to search
  // for it, has to drop the first two bytes.
  std::string out = "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    // char may be signed, and a byte above 7F would then be negative and spoil the comparisons and
    // shifts below.
    unsigned c = static_cast<unsigned char>(utf8[i]);
    unsigned cp;
    // The first byte tells the length: below 80 one byte, below E0 two, otherwise three. The
    // Cyrillic zhe, D0 B6, gives 10 shifted left by six bits and joined with 36, which is 0436.
    // The input has to be whole UTF-8 characters, because the bytes that follow are read without a
    // check of the length.
    if (c < 0x80) {
      cp = c;
      i += 1;
    } else if (c < 0xE0) {
      cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
      i += 2;
    } else {
      cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3F) << 6) |
           (static_cast<unsigned char>(utf8[i + 2]) & 0x3F);
      i += 3;
    }
    // Low byte first, so 0436 is written as 36 04.
    out += static_cast<char>(cp & 0xFF);
    out += static_cast<char>(cp >> 8);
  }
  return out;
}

// Goes the whole way over the disk: run() writes the bytes exactly as given, updates the file and
// returns what is in it afterwards. The tests choose the encoding by the bytes they pass in, and
// each has a folder of its own.
class ProjectFileTest : public ::testing::Test {
 protected:
  std::string path() const { return dir.text("P.dproj"); }
  std::string run(const std::string& bytes, const SelectionList& selection, const DeployOptions& options) {
    writeFile(dir.path() / "P.dproj", bytes);
    reconcileProjectFile(path(), selection, options);
    return readFile(dir.path() / "P.dproj");
  }
  TempFolder dir;
};

// données\ and files with é, ü and the Cyrillic zhe, in UTF-8.
const std::string kDonnees = "donn\xC3\xA9" "es\\";
const std::string kE = "\xC3\xA9";
const std::string kU = "\xC3\xBC";
const std::string kZhe = "\xD0\xB6";

// Has no XML declaration, so the encoding is told by the mark that the tests put in front. One
// test sends this same text as UTF-8, another as UTF-16.
const std::string kUnicodeProject = "<Project><ProjectExtensions><BorlandProject><Deployment>"
                                    "<DeployFile LocalName=\"" + kDonnees + kE + ".png\" Class=\"File\"/>"
                                    "</Deployment></BorlandProject></ProjectExtensions></Project>";

// Characters outside ASCII stand in the data root and in both prefixes, so they have to come
// through in the comparison of LocalName as well as in the texts written. The iOS prefix is the
// first argument.
DeployOptions unicodeOptions() { return {kDonnees, defaultTargets("D" + kE + "part\\", "assets\\" + kZhe + "\\")}; }

std::string unicodeEntry(const std::string& relative, const std::string& folder, const std::string& name) {
  // Folder and name are passed separately and not cut from the path; nothing is escaped, so the
  // names must not contain XML special characters.
  return "<DeployFile LocalName=\"" + kDonnees + relative + "\" Class=\"File\">" +
         platforms("assets\\" + kZhe + "\\" + folder, "D" + kE + "part\\" + folder, name) + "</DeployFile>";
}

TEST_F(ProjectFileTest, Utf8TextOutsideAsciiArrivesIntact) {
  const std::string out = run(kBom + kUnicodeProject, selectionOf({kE + ".png", "sub" + kU + "\\" + kZhe + ".png"}),
                              unicodeOptions());
  // The expected file is built from compact text, set to the readable layout and saved, which
  // yields the indentation that an update gives to a file. It is loaded with the mark, because the
  // output has to have one as well. The test thus compares content and encoding without spelling
  // out the white space.
  xml::Document expected;
  expected.loadBytes(kBom + "<Project><ProjectExtensions><BorlandProject><Deployment>" +
                     unicodeEntry(kE + ".png", "", kE + ".png") +
                     unicodeEntry("sub" + kU + "\\" + kZhe + ".png", "sub" + kU + "\\", kZhe + ".png") +
                     "</Deployment></BorlandProject></ProjectExtensions></Project>");
  expected.setLayout(xml::Layout::Readable);
  EXPECT_EQ(out, expected.saveBytes());
}

TEST_F(ProjectFileTest, Utf16TextOutsideAsciiArrivesIntact) {
  const std::string out = run(utf16le(kUnicodeProject), selectionOf({kE + ".png", kZhe + ".png"}), unicodeOptions());
  // The file has to stay in UTF-16 and not come back as UTF-8.
  ASSERT_EQ(out.substr(0, 2), "\xFF\xFE");
  xml::Document written;
  written.loadBytes(out);
  // deploymentSection creates the levels it does not find, so getting a node proves nothing yet.
  // The count of children on the next line shows that the entries were written; it is an ASSERT
  // because the lines after it reach into both children.
  xml::Node deployment = deploymentSection(written);
  ASSERT_EQ(deployment.childCount(), 2u);
  EXPECT_EQ(deployment.childAt(0).attribute("LocalName"), kDonnees + kE + ".png");
  EXPECT_EQ(deployment.childAt(1).attribute("LocalName"), kDonnees + kZhe + ".png");
  // The second entry is the new one, and its first platform is Android, the first of the default
  // targets.
  xml::Node android = deployment.childAt(1).childAt(0);
  EXPECT_EQ(android.childByName("RemoteDir").text(), "assets\\" + kZhe + "\\");
  EXPECT_EQ(android.childByName("RemoteName").text(), kZhe + ".png");
  // Also looks for the raw bytes, so that the name is known to be in the file as a character and
  // not as a reference, which would parse to the same text. substr(2) drops the mark, which occurs
  // only at the start of the file.
  EXPECT_NE(out.find(utf16le("<RemoteName>" + kZhe + ".png</RemoteName>").substr(2)), std::string::npos);
}

TEST_F(ProjectFileTest, Windows1252FileGetsItsOwnBytes) {
  // The literal is split after \xE9 because a hexadecimal escape takes every hex digit that
  // follows, and the e of "es" is one.
  const std::string before = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n"
                             "<Project><ProjectExtensions><BorlandProject><Deployment>"
                             "<DeployFile LocalName=\"donn\xE9" "es\\\xE9.png\" Class=\"File\"/>"
                             "</Deployment></BorlandProject></ProjectExtensions></Project>";
  // The options are in UTF-8 although the file is not. The entry is still found to be under the
  // data root, so paths are compared as decoded text and not as the bytes of the file.
  const DeployOptions options{kDonnees, defaultTargets("D" + kE + "part\\", "assets\\")};
  const std::string out = run(before, selectionOf({kE + ".png", kU + ".png"}), options);
  EXPECT_NE(out.find("<DeployFile LocalName=\"donn\xE9" "es\\\xE9.png\" Class=\"File\">"), std::string::npos) << out;
  EXPECT_NE(out.find("<DeployFile LocalName=\"donn\xE9" "es\\\xFC.png\" Class=\"File\">"), std::string::npos) << out;
  EXPECT_NE(out.find("<RemoteDir>D\xE9part\\</RemoteDir>"), std::string::npos) << out;
  // C3 is the first byte of both é and ü in UTF-8. Not finding it anywhere shows that no UTF-8
  // text slipped into the windows-1252 file.
  EXPECT_EQ(out.find("\xC3"), std::string::npos) << out;
}

TEST_F(ProjectFileTest, SecondUpdateOfEscapedAndForeignTextsChangesNothing) {
  // The names need escaping, and the zhe has no byte in windows-1252, so in the second pass it is
  // held as a character reference. The update has to recognise its own written form, or it would
  // report a change each time it runs.
  const SelectionList selection = selectionOf({"a&b's.png", "sub" + kU + "\\" + kZhe + "<1>.png", kE + ".png"});
  const DeployOptions options{kDonnees, defaultTargets("D" + kE + "part\\", "it's\\")};
  for (const std::string& declaration :
       {std::string(), std::string("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n")}) {
    SCOPED_TRACE(declaration);
    // Each pass starts from a bare project, so the first update adds all three entries and the
    // result is written by this code alone, with no earlier forms in it.
    writeFile(dir.path() / "P.dproj", declaration + "<Project/>");
    const DeployReport first = reconcileProjectFile(path(), selection, options);
    EXPECT_EQ(first.added, 3u);
    const std::string written = readFile(dir.path() / "P.dproj");
    const DeployReport second = reconcileProjectFile(path(), selection, options);
    EXPECT_FALSE(second.changed());
    EXPECT_EQ(second.kept, 3u);
    EXPECT_EQ(readFile(dir.path() / "P.dproj"), written);
  }
}

TEST_F(ProjectFileTest, MissingFileFailsWithItsMessage) {
  try {
    reconcileProjectFile(dir.text("Missing.dproj"), selectionOf({"a.png"}), exampleOptions());
    FAIL() << "no error";
  } catch (const xml::XmlError& e) {
    // rfind with position 0 looks only at the start, so this tests that the message begins with
    // these words. What follows the path is not checked here.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"", 0), 0u) << e.what();
  }
  // A failed update must not leave a new project file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Missing.dproj"));
}

#ifndef _WIN32
// A pipe in the project file's place would hold the load up for good.
TEST_F(ProjectFileTest, PipeIsRefusedWithoutWaiting) {
  // Checked with ASSERT, because without the pipe the call below would fail for another reason,
  // the file not being there.
  ASSERT_EQ(::mkfifo((dir.path() / "P.dproj").c_str(), 0666), 0);
  try {
    reconcileProjectFile(path(), selectionOf({"a.png"}), exampleOptions());
    FAIL() << "no error";
  } catch (const xml::XmlError& e) {
    // Here the whole message is compared, as the reason after the path is what tells this refusal
    // from a file that does not exist.
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + (dir.path() / "P.dproj").string() +
                                         "\". It is not a regular file");
  }
}
#endif

TEST_F(ProjectFileTest, MalformedFileIsLeftAsItWas) {
  // ProjectExtensions is never closed, so loading throws before there is a document to edit.
  // Nothing is written, and the file has to keep its bytes.
  const std::string bytes = "<Project><ProjectExtensions></Project>";
  writeFile(dir.path() / "P.dproj", bytes);
  EXPECT_THROW(reconcileProjectFile(path(), selectionOf({"a.png"}), exampleOptions()), xml::XmlError);
  EXPECT_EQ(readFile(dir.path() / "P.dproj"), bytes);
}

}  // namespace
}  // namespace quorvane

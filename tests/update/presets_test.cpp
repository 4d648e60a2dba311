// What a project without a selection file starts with: the data folder, the
// targets, the prefixes and the ticks its own project file gives, on real
// project files and on small ones that show each rule.
#include "update/presets.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "test_helpers.h"
#include "xml/xml_document.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// A File entry with the platforms given as (name, RemoteDir or "-" for none).
std::string entry(std::string_view local, const std::vector<std::pair<std::string, std::string>>& platforms = {},
                  std::string_view className = "File") {
  // Unlike the entries of the dialect tests, these carry neither Configuration nor Overwrite; the
  // presets expected below are reached without them. With the platforms left at their default the
  // entry has no Platform at all, which is the form that the tests for folders that can't be kept
  // need.
  std::string out = "<DeployFile LocalName=\"" + std::string(local) + "\" Class=\"" + std::string(className) + "\">";
  // A name without a backslash is taken whole, because npos + 1 wraps to 0: readme.txt stays as it
  // is, and so does /usr/g/h.png, whose slashes don't count as separators here.
  const std::string name(local.substr(local.find_last_of('\\') + 1));
  for (const auto& [platform, dir] : platforms) {
    out += "<Platform Name=\"" + platform + "\">";
    if (dir != "-") out += "<RemoteDir>" + dir + "</RemoteDir>";
    out += "<RemoteName>" + name + "</RemoteName></Platform>";
  }
  return out + "</DeployFile>";
}

std::string project(std::string_view deployment, const Names& switchedOn = {}) {
  std::string platforms;
  // The names are written in the order given, and any name is accepted, so a case can switch on a
  // platform that is no target, such as Win16.
  for (const std::string& name : switchedOn) platforms += "<Platform value=\"" + name + "\">True</Platform>";
  // Every project built here also lists iOSDevice as switched off. PlatformsSwitchedOn would get
  // it as a third target if the presence of the element were enough and its text were not looked
  // at.
  return "<Project><ProjectExtensions><BorlandProject><Platforms>" + platforms +
         "<Platform value=\"iOSDevice\">False</Platform></Platforms><Deployment>" + std::string(deployment) +
         "</Deployment></BorlandProject></ProjectExtensions></Project>";
}

// The document lives only until this function returns, so the tests read the presets after the XML
// they came from is gone.
ProjectPresets presetsOf(const std::string& bytes) {
  xml::Document document;
  document.loadBytes(bytes);
  return projectPresets(document);
}

// The designed defaults, "Keep IDE layout" ticked.
void expectDefaultPrefixes(const Settings& s) {
  // Windows and Linux have empty prefixes by default. The test of applyPresets therefore fills
  // those two boxes beforehand, so that an empty value afterwards proves they were overwritten.
  EXPECT_EQ(s.ios, "StartUp\\Documents\\");
  EXPECT_EQ(s.android, "assets\\internal\\");
  EXPECT_EQ(s.macOS, "Contents\\Resources\\");
  EXPECT_EQ(s.windowsPrefix, "");
  EXPECT_EQ(s.linuxPrefix, "");
}

struct FixtureCase {
  const char* name;
  std::string project;
  // The folder is given without a closing backslash and spelled as the project has it, with any
  // leading parts that go up, as in ..\..\Assets.
  std::string data;
  Names targets;
  // The origin is checked beside the targets because the list alone can't tell it: a project may
  // switch on exactly the platforms that are also the defaults, as one project of the corpus does.
  PresetTargets targetsFrom;
  // Paths relative to the data folder, in the order of the entries. They stay empty if the targets
  // come from the Platforms section or the defaults, since no entry then belongs to the data
  // folder.
  Names ticked;
  // The text names only what came from the project, so it is empty when everything is a default,
  // and it leaves out the data folder when only the targets were found.
  const char* summary;
};

void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.name; }

class PresetsFixture : public ::testing::TestWithParam<FixtureCase> {};

// Each case checks the whole result together, so a rule that picks the right folder but reads
// targets or ticks from another folder's entries fails as well.
TEST_P(PresetsFixture, TakesWhatTheProjectSays) {
  const FixtureCase& c = GetParam();
  const ProjectPresets presets = presetsOf(c.project);
  EXPECT_EQ(presets.settings.data, c.data);
  EXPECT_EQ(presets.settings.targets, c.targets);
  EXPECT_EQ(presets.targetsFrom, c.targetsFrom);
  EXPECT_EQ(presets.ticked, c.ticked);
  // This holds in every case, including the empty project: presets tick the box whether or not the
  // project has entries to keep.
  EXPECT_TRUE(presets.settings.keepIdeLayout);
  EXPECT_EQ(presetsSummary(presets), c.summary);
}

// Compared as an ordered list, so the order is part of what the tests fix, not just the three
// names.
const Names kDefaults = {"Android", "iOSDevice", "iOSSimulator"};

// A File entry deployed to Android (and Win32) at the data folder's top.
std::string atTop(std::string_view local) { return entry(local, {{"Android", "-"}, {"Win32", ".\\"}}); }

INSTANTIATE_TEST_SUITE_P(
    Cases, PresetsFixture,
    ::testing::Values(
        FixtureCase{"NothingToGoBy", "<Project/>", "data", kDefaults, PresetTargets::Defaults, {}, ""},
        // Windows and Linux platforms are switched on to be built, not to
        // have data files deployed.
        FixtureCase{"PlatformsSwitchedOn", project("", {"Win32", "OSX64", "Linux64", "Android", "Win16"}), "data",
                    {"Android", "OSX64"}, PresetTargets::Platforms, {},
                    "taken from the project: targets Android, OSX64"},
        FixtureCase{"OnlyWindowsSwitchedOn", project("", {"Win32", "Win64"}), "data", kDefaults,
                    PresetTargets::Defaults, {}, ""},
        // A macro, an absolute, drive or network path and a file beside the
        // project name no data folder; the IDE's own classes do not count.
        FixtureCase{"ForeignPathsNameNoFolder",
                    project(atTop("$(BDS)\\Redist\\a.dll") + atTop("$(BDS)\\Redist\\b.dll") +
                            atTop("C:\\Shared\\c.png") + atTop("C:\\Shared\\d.png") +
                            atTop("\\\\server\\e\\f.png") + atTop("/usr/g/h.png") + atTop("readme.txt") +
                            entry("Win32\\Debug\\App.exe", {{"Win32", ".\\"}}, "ProjectOutput") +
                            entry("Win32\\Debug\\App.rsm", {{"Win32", ".\\"}}, "DebugSymbols") +
                            entry("media\\i.png", {{"iOSDevice64", "StartUp\\Documents\\"}})),
                    "media", {"iOSDevice64"}, PresetTargets::Entries, {"i.png"},
                    "taken from the project: data folder media and targets iOSDevice64"},
        FixtureCase{"NoFolderAtAll",
                    project(atTop("$(BDS)\\a.dll") + atTop("D:a.png") + atTop("b.png"), {"iOSDevice64"}), "data",
                    {"iOSDevice64"}, PresetTargets::Platforms, {}, "taken from the project: targets iOSDevice64"},
        // The leading folder, after "." and ".." parts; letter case ignored,
        // spelled as first seen; the first of equally many.
        FixtureCase{"MostEntriesWin",
                    project(atTop("assets\\a.png") + atTop("..\\..\\Assets\\b.png") +
                            entry("..\\..\\assets\\sub\\c.png", {{"Android", "sub"}, {"Win32", ".\\sub\\"}}) +
                            atTop("Data\\d.png")),
                    "..\\..\\Assets", {"Android", "Win32"}, PresetTargets::Entries, {"b.png", "sub\\c.png"},
                    "taken from the project: data folder ..\\..\\Assets and targets Android, Win32"},
        FixtureCase{"FirstOfEquals",
                    project(atTop("Data\\d.png") + atTop(".\\media\\e.png") + atTop("data\\f.png") +
                            atTop(".\\media\\g.png")),
                    "Data", {"Android", "Win32"}, PresetTargets::Entries, {"d.png", "f.png"},
                    "taken from the project: data folder Data and targets Android, Win32"},
        // The targets of the entries there, known ones only, as first seen;
        // the Platforms section is then not asked.
        FixtureCase{"TargetsOfTheEntries",
                    project(entry("res\\a.png",
                                  {{"iOSDevice64", "StartUp\\Documents\\"}, {"iOSDevice32", "x\\"}, {"Win64", "-"}}) +
                                entry("res\\b\\c.png", {{"iOSDevice64", "StartUp\\Documents\\b\\"}}) +
                                entry("other\\d.png", {{"Android", "assets\\internal\\"}}),
                            {"OSX64"}),
                    "res", {"iOSDevice64", "Win64"}, PresetTargets::Entries, {"a.png", "b\\c.png"},
                    "taken from the project: data folder res and targets iOSDevice64, Win64"},
        // A folder whose entries the tool could not keep as they are is no
        // data folder: resources deployed elsewhere than their sub-folder
        // (every update would rewrite them) and entries without a Platform
        // (every update would give them some).
        FixtureCase{"FoldersThatCannotBeKeptArePassedOver",
                    project(entry("Res\\Merged\\res\\drawable\\a.png", {{"Android", "res\\drawable\\"}}) +
                            entry("Res\\Merged\\res\\drawable\\b.png", {{"Android", "res\\drawable\\"}}) +
                            entry("Res\\c.json", {{"Android", ".\\assets\\internal"}}) + entry("Lib\\a.aar") +
                            entry("Lib\\b.aar") + entry("Media\\v.mp4", {{"Android", ".\\assets\\internal\\"}})),
                    "Media", {"Android"}, PresetTargets::Entries, {"v.mp4"},
                    "taken from the project: data folder Media and targets Android"},
        FixtureCase{"NoFolderCanBeKept",
                    project(entry("Res\\x\\a.png", {{"Android", "res\\drawable\\"}}) + entry("data\\old.txt"),
                            {"Android64"}),
                    "data", {"Android64"}, PresetTargets::Platforms, {}, "taken from the project: targets Android64"},
        // The README's example.
        FixtureCase{"TheReadmeExample",
                    project(entry("media\\a.png", {{"Android64", "assets\\internal\\"}}) +
                            entry("media\\ui\\b.png", {{"Android64", "assets\\internal\\ui\\"}})),
                    "media", {"Android64"}, PresetTargets::Entries, {"a.png", "ui\\b.png"},
                    "taken from the project: data folder media and targets Android64"},
        // Paths that would leave the data folder are never ticked.
        FixtureCase{"TicksStayInTheDataFolder",
                    project(atTop("data\\a.png") + entry("data\\..\\secret.key") + entry("data\\b\\\\c.png") +
                            atTop("data\\A.png") + entry("data\\.\\d.png")),
                    "data", {"Android", "Win32"}, PresetTargets::Entries, {"a.png", "A.png"},
                    "taken from the project: data folder data and targets Android, Win32"}),
    [](const ::testing::TestParamInfo<FixtureCase>& info) { return std::string(info.param.name); });

// Each family's prefix as most of its entries' RemoteDirs spell it: the
// RemoteDir less the file's sub-folder; for a family none of them use, the
// default.
TEST(Presets, PrefixesAsTheEntriesSpellThem) {
  // The four entries share the folder data and give each family a different situation: Android has
  // two targets with different spellings and some stray folders, iOS and Linux one use each,
  // Windows an empty prefix, and macOS no use at all.
  const ProjectPresets presets = presetsOf(project(
      entry("data\\sub\\a.png", {{"Android", ".\\assets\\internal\\sub\\"},
                                 {"iOSDevice64", "StartUp\\Documents\\sub"},
                                 {"Win32", "sub\\"},
                                 {"Linux64", "L\\sub\\"}}) +
      entry("data\\b.png", {{"Android64", "assets\\internal"}, {"Android", ".\\assets\\internal"}, {"Win32", "-"}}) +
      entry("data\\c.png", {{"Android64", "assets\\internal\\"}, {"Android", "other\\"}}) +
      entry("data\\d\\e.png", {{"Android", "res\\drawable\\"}})));
  // The order is that of first appearance: the first entry brings four targets, and Android64
  // follows from the second.
  EXPECT_EQ(presets.settings.targets, (Names{"Android", "iOSDevice64", "Win32", "Linux64", "Android64"}));
  // Android shows a prefix three times of four (two of them agreeing),
  // Android64 twice.
  EXPECT_EQ(presets.settings.android, ".\\assets\\internal\\");
  // The RemoteDir StartUp\Documents\sub, less the file's sub-folder sub, leaves the prefix with
  // its closing backslash. The result equals the default, so only the list of families below shows
  // that it was read from an entry.
  EXPECT_EQ(presets.settings.ios, "StartUp\\Documents\\");
  EXPECT_EQ(presets.settings.windowsPrefix, "");
  // No entry has a macOS target, so the default stays and the family is missing from
  // prefixesFromEntries.
  EXPECT_EQ(presets.settings.macOS, "Contents\\Resources\\");
  EXPECT_EQ(presets.settings.linuxPrefix, "L\\");
  // A family is listed because its entries show a prefix, even where that prefix equals the
  // default. The families come in the order in which the entries first use them.
  EXPECT_EQ(presets.prefixesFromEntries,
            (std::vector<TargetFamily>{TargetFamily::Android, TargetFamily::IOS, TargetFamily::Windows,
                                       TargetFamily::Linux}));
  // c.png and d\e.png are ticked although their Android folders differ from the prefix chosen.
  // Three of the four entries fit their sub-folder for Android, and one that doesn't is not enough
  // to pass the folder over.
  EXPECT_EQ(presets.ticked, (Names{"sub\\a.png", "b.png", "c.png", "d\\e.png"}));
}

// A data folder given (quorvane-sync's --data) has the targets, prefixes and
// ticks of its own entries, or else those of the Platforms section.
TEST(Presets, AGivenDataFolderHasItsOwnEntriesPresets) {
  // Music has two entries and Sounds one, so without a given folder Music would win. Sounds uses
  // another platform and the Platforms section a third, so each target found tells where it came
  // from.
  const std::string bytes =
      project(entry("Music\\a.mp3", {{"Android", ".\\assets\\internal\\Music\\"}}) +
                  entry("Music\\b.mp3", {{"Android", ".\\assets\\internal\\Music\\"}}) +
                  entry("Sounds\\c.mp3", {{"OSX64", "Contents\\Resources\\Sounds"}}),
              {"iOSDevice64"});
  xml::Document document;
  document.loadBytes(bytes);
  // The folder given keeps its closing backslash in the settings, while the lookup of its entries
  // works with or without one: Other is passed below in the other form.
  const ProjectPresets sounds = projectPresets(document, "Sounds\\");
  EXPECT_EQ(sounds.settings.data, "Sounds\\");
  EXPECT_EQ(sounds.settings.targets, Names{"OSX64"});
  // c.mp3 lies at the top of Sounds, so there is no sub-folder to take off and the whole RemoteDir
  // is the prefix, the folder's own name included. Only the closing backslash is added.
  EXPECT_EQ(sounds.settings.macOS, "Contents\\Resources\\Sounds\\");
  // Music's entries deploy to .\assets\internal\Music\, but they belong to another folder, so
  // Android keeps its default.
  EXPECT_EQ(sounds.settings.android, "assets\\internal\\");
  EXPECT_EQ(sounds.ticked, Names{"c.mp3"});
  // The data folder is not mentioned, because it was given by the caller and not taken from the
  // project.
  EXPECT_EQ(presetsSummary(sounds), "taken from the project: targets OSX64");
  // No entry lies in Other. The choice does not fall back to Music: the given folder stays, the
  // targets come from the Platforms section, and nothing is ticked.
  const ProjectPresets other = projectPresets(document, "Other");
  EXPECT_EQ(other.settings.data, "Other");
  EXPECT_EQ(other.settings.targets, Names{"iOSDevice64"});
  EXPECT_TRUE(other.ticked.empty());
  // The same document without a given folder shows that the two calls before left no trace in it,
  // and that Music is the project's own choice.
  EXPECT_EQ(projectPresets(document).settings.data, "Music");
}

// The presets replace every box but the project's, whatever they showed.
TEST(Presets, ApplyReplacesEveryBoxButTheProject) {
  // The values are set by position, so a new member in the middle of Settings would shift them.
  // Each box starts with something other than its default, so a box that applyPresets left alone
  // would show up.
  Settings boxes{"C:\\Work\\B\\B.dproj", "a-data", "a-ios\\", "a-android\\", "a-macOS\\", {"OSX64"}, "w\\", "l\\"};
  // An empty project gives nothing but defaults, the hardest case for replacing: defaults must
  // overwrite the old values just as values read from a project would.
  const ProjectPresets presets = presetsOf("<Project/>");
  applyPresets(presets, boxes);
  EXPECT_EQ(boxes.project, "C:\\Work\\B\\B.dproj");
  EXPECT_EQ(boxes.data, "data");
  expectDefaultPrefixes(boxes);
  EXPECT_EQ(boxes.targets, kDefaults);
  EXPECT_TRUE(boxes.keepIdeLayout);
}

TEST(Presets, AProjectFileThatCannotBeReadGivesTheDefaults) {
  test::TempFolder dir;
  // The file exists but its elements are never closed, so reading succeeds and parsing fails. The
  // missing file fails one step earlier, and the empty path names no file at all.
  test::writeFile(dir.path() / "broken.dproj", "<Project><ProjectExtensions>");
  // The three inputs must share one type for the braced list, hence the empty path written as
  // std::string(). An exception that left projectPresetsOfFile would fail the test, so these
  // failures have to end inside it.
  for (const std::string& path : {dir.text("missing.dproj"), dir.text("broken.dproj"), std::string()}) {
    const ProjectPresets presets = projectPresetsOfFile(path);
    EXPECT_EQ(presets.settings.data, "data") << path;
    EXPECT_EQ(presets.settings.targets, kDefaults) << path;
    expectDefaultPrefixes(presets.settings);
    EXPECT_TRUE(presets.settings.keepIdeLayout);
    EXPECT_EQ(presetsSummary(presets), "");
  }
}

// Open: a project with a selection file gets its settings from it and no
// presets; one without gets the presets and their ticks, in memory only.
TEST(Presets, TakeUpPresetsOnlyWithoutSelectionFile) {
  test::TempFolder dir;
  // The project stands alone in a fresh folder, so there is no selection file beside it for the
  // first half of the test.
  test::writeFile(dir.path() / "App.dproj", project(entry("media\\a.png", {{"OSX64", "Contents\\Resources\\"}})));
  WorkingState state;
  // The other boxes hold leftovers, as from a project shown before; only the project path is meant
  // to survive.
  Settings boxes{dir.text("App.dproj"), "shown", "shown\\", "shown\\", "shown\\", {"Android64"}};
  // The call works on both arguments: the boxes take the settings and the state takes the ticks.
  // The returned presets say that this happened, while an empty result means the selection file
  // was used.
  const std::optional<ProjectPresets> presets = takeUpProjectSettings(state, boxes);
  // Stops the test here if there are no presets, since the checks after it would only repeat the
  // same failure.
  ASSERT_TRUE(presets.has_value());
  EXPECT_EQ(boxes.data, "media");
  EXPECT_EQ(boxes.targets, Names{"OSX64"});
  // The project's only entry is for macOS, and still the iOS box changes from its leftover to the
  // default: targets that are not used get their prefix replaced too.
  EXPECT_EQ(boxes.ios, "StartUp\\Documents\\");
  EXPECT_TRUE(boxes.keepIdeLayout);
  EXPECT_TRUE(state.Selection.Contains("a.png"));
  // Taking up presets must not write a selection file. If it did, the next opening would find one
  // and no longer ask the project.
  EXPECT_FALSE(fs::exists(dir.path() / "App.ZELK"));

  // The selection file has the project's base name and lies beside it. The project still contains
  // its entry for media\a.png, so any preset that slipped through would be visible in the checks
  // that follow.
  test::writeFile(dir.path() / "App.ZELK", "<ZELK data=\"own\" iOS=\"i\\\" Android=\"a\\\"><files/></ZELK>");
  // A fresh state, so that a count of zero at the end can't be confused with the tick for a.png
  // taken up in the first half.
  WorkingState again;
  // The copy starts with OSX64 as its target and the layout box ticked. Both have to change, which
  // shows that attributes missing from the selection file reset a box and do not leave it as it
  // was.
  Settings shown = boxes;
  EXPECT_FALSE(takeUpProjectSettings(again, shown).has_value());
  EXPECT_EQ(shown.data, "own");
  EXPECT_EQ(shown.targets, kDefaults);
  EXPECT_FALSE(shown.keepIdeLayout);
  // The list of files in the selection file is empty, and the project's own entry must not be
  // ticked in its place.
  EXPECT_EQ(again.Selection.Count(), 0);
}

// --- The corpus -------------------------------------------------------------

struct CorpusCase {
  const char* file;
  std::string data;
  Names targets;
  PresetTargets targetsFrom;
  // Only these three prefixes are compared for the real projects; those for Windows and Linux are
  // covered by the small projects above.
  std::string ios, android, macOS;
  // The number of ticks alone, because the lists run to more than thirty files. It is zero
  // wherever the targets did not come from entries.
  std::size_t ticked;
};

void PrintTo(const CorpusCase& c, std::ostream* os) { *os << c.file; }

class PresetsCorpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(PresetsCorpus, TakesTheProjectsOwnDataFolderTargetsAndPrefixes) {
  const CorpusCase& c = GetParam();
  // The project is read through projectPresetsOfFile, which turns a missing file into defaults. A
  // wrong corpus path would therefore not raise an error but look like a project without entries.
  const ProjectPresets presets = projectPresetsOfFile((fs::path(QUORVANE_CORPUS_DIR) / "dproj" / c.file).string());
  EXPECT_EQ(presets.settings.data, c.data);
  EXPECT_EQ(presets.settings.targets, c.targets);
  EXPECT_EQ(presets.targetsFrom, c.targetsFrom);
  EXPECT_EQ(presets.settings.ios, c.ios);
  EXPECT_EQ(presets.settings.android, c.android);
  EXPECT_EQ(presets.settings.macOS, c.macOS);
  EXPECT_EQ(presets.ticked.size(), c.ticked);
  EXPECT_TRUE(presets.settings.keepIdeLayout);
}

// The default prefixes. In a row with its own data folder the same value can also have been read
// from the entries, so it does not show by itself which of the two applied.
const std::string kIos = "StartUp\\Documents\\", kAndroid = "assets\\internal\\", kMacOS = "Contents\\Resources\\";

// Where a project deploys into a folder named like its data folder, that name stays in the prefix,
// because only sub-folders below the data folder are taken off: Music gives
// .\assets\internal\Music\. The empty prefixes of the ..\..\media row are read from entries and
// are not defaults. Targets taken from entries keep the order of the entries, so iOSDevice64 may
// come before Android; those from the Platforms section start with Android in every row.
INSTANTIATE_TEST_SUITE_P(
    Corpus, PresetsCorpus,
    ::testing::Values(
        // The older shape, one entry per file with its platforms.
        CorpusCase{"DelphiWorlds__HowTo__RTStyleDemo.dproj", "Styles",
                   Names{"Android", "iOSDevice64"},
                   PresetTargets::Entries, kIos, kAndroid, kMacOS, 2},
        // Music holds most entries (Sounds the others); prefixes spelled .\...
        CorpusCase{"DelphiWorlds__Kastri__AudioPlayerDemo.dproj", "Music",
                   Names{"Android", "Android64", "iOSDevice64"},
                   PresetTargets::Entries, ".\\Music\\", ".\\assets\\internal\\Music\\", kMacOS, 7},
        // Resources\Merged\res\... deploy to res\...: passed over, as are entries
        // without a Platform.
        CorpusCase{"DelphiWorlds__Kastri__BiometricDemoD11.dproj", "data",
                   Names{"Android", "Android64", "iOSDevice64", "iOSSimARM64", "OSX64", "OSXARM64"},
                   PresetTargets::Platforms, kIos, kAndroid, kMacOS, 0},
        CorpusCase{"DelphiWorlds__Kastri__EXIFDemo.dproj", "Images",
                   Names{"Android", "Android64", "iOSDevice64"},
                   PresetTargets::Entries, ".\\StartUp\\Documents\\Images\\", "assets\\internal\\Images\\", kMacOS, 33},
        CorpusCase{"DelphiWorlds__Kastri__ShareItemsDemo.dproj", "Files",
                   Names{"iOSDevice64", "Android", "Android64"},
                   PresetTargets::Entries, ".\\StartUp\\Documents\\Files\\", "assets\\internal\\Files\\", kMacOS, 2},
        CorpusCase{"DelphiWorlds__Kastri__VideoPlayerDemo.dproj", "data",
                   Names{"Android", "Android64", "iOSDevice64", "iOSSimARM64", "OSX64", "OSXARM64"},
                   PresetTargets::Platforms, kIos, kAndroid, kMacOS, 0},
        CorpusCase{"FMXExpress__box2d-firemonkey__HelloBox2D_Mobile.dproj", "data",
                   kDefaults,
                   PresetTargets::Platforms, kIos, kAndroid, kMacOS, 0},
        // Windows platforms only.
        CorpusCase{"MHumm__DelphiEncryptionCompendium__ProgressDemoVCL.dproj", "data",
                   kDefaults,
                   PresetTargets::Defaults, kIos, kAndroid, kMacOS, 0},
        // Every File entry starts with $(IBREDISTDIR).
        CorpusCase{"PacktPublishing__Delphi-GUI-Programming-with-FireMonkey__DBOnBoardProject.dproj", "data",
                   Names{"Android", "Android64", "iOSDevice64", "iOSSimulator", "OSX64"},
                   PresetTargets::Platforms, kIos, kAndroid, kMacOS, 0},
        CorpusCase{"Spelt__ZXing.Delphi__aTestApp.dproj", "data",
                   Names{"Android", "iOSDevice64"},
                   PresetTargets::Platforms, kIos, kAndroid, kMacOS, 0},
        // A folder beside the project; files deployed without RemoteDir.
        CorpusCase{"andrea-magni__FMXER__QRCodeProject.dproj", "..\\..\\media",
                   Names{"Android", "Android64", "iOSDevice64", "iOSSimARM64", "OSX64", "OSXARM64", "Win32", "Win64"},
                   PresetTargets::Entries, "", ".\\assets\\internal\\", "", 2},
        CorpusCase{"danieleteti__delphimvcframework__PerfBenchServer_WebBroker.dproj", "data",
                   kDefaults,
                   PresetTargets::Defaults, kIos, kAndroid, kMacOS, 0},
        CorpusCase{"danieleteti__delphimvcframework__dmvcframeworkDT.dproj", "data",
                   kDefaults,
                   PresetTargets::Defaults, kIos, kAndroid, kMacOS, 0},
        CorpusCase{"gabr42__OmniThreadLibrary__app_55_ForEachProgress.XE5.dproj", "data",
                   kDefaults,
                   PresetTargets::Defaults, kIos, kAndroid, kMacOS, 0},
        CorpusCase{"pyscripter__python4delphi__Demo10.dproj", "data",
                   kDefaults,
                   PresetTargets::Defaults, kIos, kAndroid, kMacOS, 0},
        CorpusCase{"pyscripter__python4delphi__P4DAndroidTest.dproj", "data",
                   Names{"Android", "Android64", "iOSDevice64", "OSX64", "OSXARM64"},
                   PresetTargets::Platforms, kIos, kAndroid, kMacOS, 0},
        // Linux64 among the targets the entries use.
        CorpusCase{"skia4delphi__skia4delphi__FmxFPS-D13Florence.dproj", "..\\..\\Assets",
                   Names{"Android", "Android64", "iOSDevice64", "iOSSimARM64", "Linux64", "OSX64", "OSXARM64"},
                   PresetTargets::Entries, kIos, kAndroid, kMacOS, 1},
        CorpusCase{"skia4delphi__skia4delphi__Skia4Delphi-D103Rio.dproj", "..\\..\\..\\Assets",
                   Names{"Android", "Android64"},
                   PresetTargets::Entries, kIos, kAndroid, kMacOS, 32},
        CorpusCase{"skia4delphi__skia4delphi__Skia4Delphi-D12Athens.dproj", "..\\..\\..\\Assets",
                   Names{"iOSDevice64", "iOSSimARM64", "Android", "Android64", "OSX64", "OSXARM64", "Linux64"},
                   PresetTargets::Entries, kIos, kAndroid, kMacOS, 33},
        CorpusCase{"skia4delphi__skia4delphi__Skia4Delphi-XE7.dproj", "data",
                   kDefaults,
                   PresetTargets::Defaults, kIos, kAndroid, kMacOS, 0}),
    [](const ::testing::TestParamInfo<CorpusCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in the name of a case, and file
      // names have dots and hyphens: Skia4Delphi-XE7.dproj becomes Skia4Delphi_XE7_dproj.
      std::string name = info.param.file;
      // The cast to unsigned char in the loop is needed because isalnum is undefined for negative
      // values, which a plain char can hold for bytes above 0x7F.
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      // Names must be unique within the suite, so two files that differ only in punctuation could
      // not both be listed.
      return name;
    });

}  // namespace
}  // namespace quorvane

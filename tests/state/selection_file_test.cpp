// The selection file as the working state reads and writes it:
// SyncProjectSettings with both flag values and SaveSelection.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>
#include <vector>

#include "platform/error_subject.h"
#include "platform/files.h"
#include "state/working_state.h"
#include "test_support.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScopedCurrentDir;
using testing::TempFolder;
using testing::writeFile;

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n";

std::vector<std::string> selectionOf(const WorkingState& state) {
  std::vector<std::string> out;
  for (int i = 0; i < state.Selection.Count(); ++i) out.push_back(state.Selection.Get(i));
  return out;
}

using Texts = std::vector<std::string>;

TEST(SelectionFilePath, TakesTheFolderAndTheNameWithoutItsLastExtension) {
  struct Case {
    const char* project;
    const char* selection;
  } cases[] = {
      {"C:\\Work\\Demo\\Demo.dproj", "C:\\Work\\Demo\\Demo.ZELK"},
      {"C:\\Work\\My.App.dproj", "C:\\Work\\My.App.ZELK"},  // several full stops: only the last goes
      {"C:\\Work\\Demo", "C:\\Work\\Demo.ZELK"},            // no extension: the name whole
      {"C:\\Work.d\\Demo", "C:\\Work.d\\Demo.ZELK"},        // a full stop in the folder is no extension
      {"C:Demo.dproj", "C:Demo.ZELK"},                      // a colon ends the folder part
      {"Demo.dproj", "Demo.ZELK"},
      {"C:\\Work\\.dproj", "C:\\Work\\.ZELK"},
      {"C:\\Work\\", "C:\\Work\\.ZELK"},
      {"", ".ZELK"},
  };
  for (const auto& c : cases) EXPECT_EQ(WorkingState::selectionFilePath(c.project), c.selection) << c.project;
}

// A project folder in a temporary folder, and the boxes that name it.
class SelectionFileTest : public ::testing::Test {
 protected:
  std::string project(const std::string& name = "Demo.dproj") const { return (temp_ / name).string(); }
  std::string selectionFile(const std::string& name = "Demo.ZELK") const { return (temp_ / name).string(); }
  Settings boxes(const std::string& name = "Demo.dproj") const {
    return Settings{project(name), "data", "StartUp\\Documents\\", "assets\\internal\\"};
  }
  // The compact file for the given root attributes and files content.
  static std::string file(const std::string& rootAttributes, const std::string& files) {
    return kDeclaration + "<ZELK" + rootAttributes + ">" + files + "</ZELK>\n";
  }
  std::string attributesOf(const Settings& b) const {
    return " project=\"" + b.project + "\" data=\"" + b.data + "\" iOS=\"" + b.ios + "\" Android=\"" + b.android + "\"";
  }

  TempFolder temp_;
  WorkingState state_;
};

// The worked example: project C:\Work\Demo\Demo.dproj, data folder data, the
// usual prefixes, a.png and images\b.png ticked.
TEST_F(SelectionFileTest, WorkedExampleByteForByte) {
#ifdef _WIN32
  GTEST_SKIP() << "C:\\Work\\Demo is an absolute path on Windows: the example would write outside the test's folder";
#endif
  fs::create_directories(temp_ / "C:" / "Work" / "Demo");
  ScopedCurrentDir here(temp_.path());
  Settings b{"C:\\Work\\Demo\\Demo.dproj", "data", "StartUp\\Documents\\", "assets\\internal\\"};
  const std::string root =
      "<ZELK project=\"C:\\Work\\Demo\\Demo.dproj\" data=\"data\" iOS=\"StartUp\\Documents\\\" "
      "Android=\"assets\\internal\\\">";
  const fs::path onDisk = temp_ / "C:" / "Work" / "Demo" / "Demo.ZELK";

  state_.SyncProjectSettings(false, b);  // first reload: created and written at once
  EXPECT_EQ(state_.SelectionFileName, "C:\\Work\\Demo\\Demo.ZELK");
  EXPECT_EQ(readFile(onDisk), kDeclaration + root + "<files/></ZELK>\n");

  state_.SaveSelection({"images\\b.png", "a.png"});
  EXPECT_EQ(readFile(onDisk),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + root +
                "<files><file>a.png</file><file>images\\b.png</file></files></ZELK>\n");

  state_.SaveSelection({});  // nothing ticked
  EXPECT_EQ(readFile(onDisk), kDeclaration + root + "<files/></ZELK>\n");
}

TEST_F(SelectionFileTest, FirstReloadLoadsAnExistingFileWithoutWritingIt) {
  const std::string original =
      "<?xml version=\"1.0\"?>\r\n<ZELK data='old'>\r\n  <files>\r\n    <file>b.png</file>\r\n"
      "    <file>A.png</file>\r\n  </files>\r\n</ZELK>\r\n";
  writeFile(selectionFile(), original);
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(selectionOf(state_), (Texts{"A.png", "b.png"}));
  EXPECT_EQ(readFile(selectionFile()), original);  // not written
  EXPECT_EQ(b.data, "data");                       // a reload never changes the boxes
  EXPECT_EQ(state_.SelectionDoc->root().attribute("data"), "data");  // but records them in memory
  EXPECT_EQ(state_.SelectionDoc->root().attribute("project"), project());
}

TEST_F(SelectionFileTest, ReloadOfTheHeldProjectNeitherReadsNorWrites) {
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  state_.SaveSelection({"a.png"});

  b.data = "assets";
  b.ios = "";
  state_.SyncProjectSettings(false, b);
  const std::string saved = file(attributesOf(boxes()), "<files><file>a.png</file></files>");
  EXPECT_EQ(readFile(selectionFile()), saved);
  const xml::Node root = state_.SelectionDoc->root();
  EXPECT_EQ(root.attribute("data"), "assets");  // attributes updated in memory
  EXPECT_EQ(root.attribute("iOS"), "");

  // The next save writes the new attributes; an empty box leaves its attribute out.
  state_.SaveSelection({"a.png"});
  EXPECT_EQ(readFile(selectionFile()),
            file(" project=\"" + b.project + "\" data=\"assets\" Android=\"assets\\internal\\\"",
                 "<files><file>a.png</file></files>"));
}

// What another program writes into the held selection file is neither read
// (the held document stays) nor overwritten: the next save writes nothing,
// with an error of its own kind naming the file. Only once the user has
// chosen to write over it (AcceptSelectionFileOnDisk) does a save replace it.
TEST_F(SelectionFileTest, AChangeByAnotherProgramIsNeverOverwritten) {
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  state_.SaveSelection({"a.png"});
  const std::string changed = file(attributesOf(b), "<files><file>other.png</file></files>");
  writeFile(selectionFile(), changed);

  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(selectionOf(state_), Texts{"a.png"});
  try {
    state_.SaveSelection({"b.png"});
    ADD_FAILURE() << "saved over the other program's file";
  } catch (const xml::FileChangedError& e) {
    EXPECT_EQ(std::string(e.what()), "File \"" + fullPathText(selectionFile()) +
                                         "\" was changed by another program while it was being updated; "
                                         "nothing was written");
    ASSERT_NE(subjectOf(e), nullptr);
    EXPECT_EQ(*subjectOf(e), fullPathText(selectionFile()));
  }
  EXPECT_EQ(readFile(selectionFile()), changed);

  state_.AcceptSelectionFileOnDisk();
  state_.SaveSelection({"b.png"});
  EXPECT_EQ(readFile(selectionFile()), file(attributesOf(b), "<files><file>b.png</file></files>"));
  // From then on the file is the one written: a later change is refused again.
  writeFile(selectionFile(), changed);
  EXPECT_THROW(state_.SaveSelection({"c.png"}), xml::FileChangedError);
  EXPECT_EQ(readFile(selectionFile()), changed);
}

TEST_F(SelectionFileTest, ReloadOfTheHeldProjectWritesTheFileWhenItHasDisappeared) {
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  state_.SaveSelection({"a.png"});
  fs::remove(selectionFile());
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(readFile(selectionFile()), file(attributesOf(b), "<files><file>a.png</file></files>"));
}

TEST_F(SelectionFileTest, ProjectPathsDifferingInCaseAreDifferentFiles) {
  writeFile(selectionFile("DEMO.ZELK"), file("", "<files><file>upper.png</file></files>"));
  Settings lower = boxes("Demo.dproj");
  state_.SyncProjectSettings(false, lower);
  state_.SaveSelection({"lower.png"});

  Settings upper = boxes("DEMO.dproj");
  state_.SyncProjectSettings(false, upper);
  EXPECT_EQ(state_.SelectionFileName, selectionFile("DEMO.ZELK"));
#ifdef _WIN32
  // Names differing only in case are one file on Windows: the save above went
  // into it, and the switch read it from disk again.
  EXPECT_EQ(selectionOf(state_), Texts{"lower.png"});
#else
  EXPECT_EQ(selectionOf(state_), Texts{"upper.png"});
#endif

  state_.SyncProjectSettings(false, lower);  // and back: read from disk again
  EXPECT_EQ(selectionOf(state_), Texts{"lower.png"});
}

TEST_F(SelectionFileTest, SwitchingProjectsDropsTheHeldDocumentUnsaved) {
  Settings a = boxes("A.dproj");
  state_.SyncProjectSettings(false, a);
  state_.SaveSelection({"a.png"});
  const std::string aFile = readFile(selectionFile("A.ZELK"));
  a.data = "changed";
  state_.SyncProjectSettings(false, a);  // attribute changed in memory only

  Settings b = boxes("B.dproj");
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(readFile(selectionFile("A.ZELK")), aFile);
  EXPECT_EQ(state_.SelectionFileName, selectionFile("B.ZELK"));
  EXPECT_EQ(state_.Selection.Count(), 0);
  EXPECT_EQ(readFile(selectionFile("B.ZELK")), file(attributesOf(b), "<files/>"));
}

// The ticks of files in folders the last reload could not list stay in the
// selection file: those files are unknown, not unticked. Another project's
// file taken up forgets those folders.
TEST_F(SelectionFileTest, TicksInUnreadableFoldersStayWhenTheTicksAreSaved) {
  Settings a = boxes("A.dproj");
  state_.SyncProjectSettings(false, a);
  state_.SaveSelection({"a.png", "Locked\\x.png", "locked\\deep\\y.png", "lockedNot.png", "sub\\z.png"});
  state_.UnreadableFolders = {"locked\\"};
  state_.SaveSelection({"b.png", "locked\\x.png"});  // the tree's own spelling comes first
  EXPECT_EQ(selectionOf(state_), (Texts{"b.png", "locked\\deep\\y.png", "locked\\x.png"}));
  EXPECT_EQ(readFile(selectionFile("A.ZELK")),
            file(attributesOf(a),
                 "<files><file>b.png</file><file>locked\\deep\\y.png</file><file>locked\\x.png</file></files>"));

  state_.UnreadableFolders = {""};  // the data folder itself
  state_.SaveSelection({});
  EXPECT_EQ(selectionOf(state_), (Texts{"b.png", "locked\\deep\\y.png", "locked\\x.png"}));

  Settings b = boxes("B.dproj");
  state_.SyncProjectSettings(false, b);
  EXPECT_TRUE(state_.UnreadableFolders.empty());
}

TEST(LiesInFolder, ComparesTheFoldersPartsAsTheSelectionDoes) {
  const struct {
    const char* path;
    const char* folder;
    bool in;
  } cases[] = {
      {"a.png", "", true},
      {"sub\\a.png", "", true},
      {"sub\\a.png", "sub\\", true},
      {"SUB\\a.png", "sub\\", true},
      {"sub\\deep\\a.png", "sub\\", true},
      {"sub\\deep\\a.png", "sub\\deep\\", true},
      {"sub\\deep\\a.png", "Sub\\DEEP\\", true},
      {"sub\\a.png", "sub\\deep\\", false},
      {"subway\\a.png", "sub\\", false},
      {"sub.png", "sub\\", false},
      {"sub", "sub\\", false},
      {"other\\sub\\a.png", "sub\\", false},
      {"\xC3\x84rger\\a.png", "\xC3\xA4rger\\", true},  // letter case outside ASCII too
  };
  for (const auto& c : cases) EXPECT_EQ(liesInFolder(c.path, c.folder), c.in) << c.path << " in " << c.folder;
}

TEST_F(SelectionFileTest, SeveralFullStopsKeepAllButTheLastPart) {
  Settings b = boxes("My.App.dproj");
  state_.SyncProjectSettings(false, b);
  EXPECT_TRUE(fs::exists(temp_ / "My.App.ZELK"));
}

// ---- Open (reload flag set) ------------------------------------------------

TEST_F(SelectionFileTest, OpenFillsTheBoxesFromTheOpenedProjectsOwnFile) {
  writeFile(selectionFile("A.ZELK"), file(" data=\"dataA\" iOS=\"iosA\\\" Android=\"andA\\\"", "<files/>"));
  const std::string bFile =
      file(" project=\"elsewhere\" data=\"dataB\" iOS=\"iosB\\\" Android=\"andB\\\"",
           "<files><file>b2.png</file><file>b1.png</file></files>");
  writeFile(selectionFile("B.ZELK"), bFile);
  Settings a = boxes("A.dproj");
  state_.SyncProjectSettings(false, a);

  Settings b{project("B.dproj"), "typed", "typed", "typed"};
  state_.SyncProjectSettings(true, b);
  EXPECT_EQ(b.project, project("B.dproj"));
  EXPECT_EQ(b.data, "dataB");
  EXPECT_EQ(b.ios, "iosB\\");
  EXPECT_EQ(b.android, "andB\\");
  EXPECT_EQ(state_.SelectionFileName, selectionFile("B.ZELK"));
  EXPECT_EQ(selectionOf(state_), (Texts{"b1.png", "b2.png"}));
  EXPECT_EQ(readFile(selectionFile("B.ZELK")), bFile);  // not written
  EXPECT_EQ(state_.SelectionDoc->root().attribute("project"), "elsewhere");  // attributes untouched
}

TEST_F(SelectionFileTest, OpenOfAProjectWithoutFileKeepsTheBoxesAndWritesNothing) {
  writeFile(selectionFile("A.ZELK"), file(" data=\"dataA\"", "<files><file>a.png</file></files>"));
  Settings a = boxes("A.dproj");
  state_.SyncProjectSettings(true, a);
  ASSERT_EQ(a.data, "dataA");

  Settings c{project("C.dproj"), "shown", "shown ios", "shown android"};
  state_.SyncProjectSettings(true, c);
  EXPECT_EQ(c.data, "shown");  // never the previous project's values
  EXPECT_EQ(c.ios, "shown ios");
  EXPECT_EQ(c.android, "shown android");
  EXPECT_FALSE(fs::exists(selectionFile("C.ZELK")));
  EXPECT_TRUE(state_.FilesNode);
  EXPECT_EQ(state_.Selection.Count(), 0);
  EXPECT_EQ(state_.SelectionDoc->root().name(), "ZELK");
}

TEST_F(SelectionFileTest, OpenReadsTheFileAfreshEvenForTheHeldProject) {
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  state_.SaveSelection({"a.png"});
  writeFile(selectionFile(), file(" data=\"new\"", "<files><file>z.png</file></files>"));
  state_.SyncProjectSettings(true, b);
  EXPECT_EQ(selectionOf(state_), Texts{"z.png"});
  EXPECT_EQ(b.data, "new");
  EXPECT_EQ(b.ios, "");  // absent attributes give empty boxes
  EXPECT_EQ(b.android, "");
}

TEST_F(SelectionFileTest, EmptyBoxesGiveAbsentAttributesAndComeBackEmpty) {
  Settings b{project(), "", "", ""};
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(readFile(selectionFile()), file(" project=\"" + b.project + "\"", "<files/>"));
  Settings opened{project(), "data", "x", "y"};
  WorkingState other;
  other.SyncProjectSettings(true, opened);
  EXPECT_EQ(opened.data, "");
  EXPECT_EQ(opened.ios, "");
  EXPECT_EQ(opened.android, "");
}

// "Keep IDE layout" is the root attribute layout="ide", written after the
// four boxes; unticked it is not written at all, so a file of a project that
// never had it keeps its bytes, and an old file reads as unticked.
TEST_F(SelectionFileTest, KeepIdeLayoutIsTheLayoutAttribute) {
  Settings b = boxes();
  b.keepIdeLayout = true;
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(readFile(selectionFile()), file(attributesOf(b) + " layout=\"ide\"", "<files/>"));
  state_.RecordKeepIdeLayout(false);
  state_.SaveSelection({});
  EXPECT_EQ(readFile(selectionFile()), file(attributesOf(b), "<files/>"));

  struct Case {
    const char* what;
    std::string rootAttributes;
    bool keep;
  } cases[] = {
      {"old file", attributesOf(b), false},
      {"ticked", attributesOf(b) + " layout=\"ide\"", true},
      {"first attribute", " layout=\"ide\"" + attributesOf(b), true},
      {"another layout", attributesOf(b) + " layout=\"readable\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes = file(c.rootAttributes, "<files><file>a.png</file></files>");
    writeFile(selectionFile(), bytes);
    Settings opened{project(), "x", "y", "z"};
    opened.keepIdeLayout = !c.keep;
    WorkingState other;
    other.SyncProjectSettings(true, opened);
    EXPECT_EQ(opened.keepIdeLayout, c.keep);
    // A reload and a save with the box as read leave the bytes as they were.
    other.SyncProjectSettings(false, opened);
    other.SaveSelection({"a.png"});
    if (c.keep || c.rootAttributes == attributesOf(b)) {
      EXPECT_EQ(readFile(selectionFile()), bytes);
    }
  }
}

// Nothing is recorded while no selection file is held.
TEST_F(SelectionFileTest, KeepIdeLayoutNeedsAHeldFile) {
  state_.RecordKeepIdeLayout(true);
  EXPECT_FALSE(state_.SelectionDoc);
  EXPECT_FALSE(fs::exists(selectionFile()));
}

// ---- what a file may hold ---------------------------------------------------

TEST_F(SelectionFileTest, AFileWithoutFilesElementGetsOneAppended) {
  writeFile(selectionFile(), file(" data=\"d\"", "<other>x</other><!--note-->"));
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(state_.Selection.Count(), 0);
  state_.SaveSelection({"a.png"});
  EXPECT_EQ(readFile(selectionFile()),
            file(" data=\"data\" project=\"" + b.project + "\" iOS=\"StartUp\\Documents\\\" Android=\"assets\\internal\\\"",
                 "<other>x</other><!--note--><files><file>a.png</file></files>"));
}

TEST_F(SelectionFileTest, EntriesDifferingInCaseGiveOneEntrySpelledAsTheFirst) {
  writeFile(selectionFile(),
            file("", "<files><file>Sub\\Icon.png</file><file>sub\\icon.PNG</file><file>a.png</file></files>"));
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(selectionOf(state_), (Texts{"a.png", "Sub\\Icon.png"}));
  EXPECT_EQ(state_.Selection.IndexOf("SUB\\ICON.PNG"), 1);
}

TEST_F(SelectionFileTest, EveryChildOfFilesGivesItsText) {
  writeFile(selectionFile(),
            file("", "<files><file>a.png</file><item>b.png</item><!--c.png--><file/><file>d&amp;e.png</file></files>"));
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(selectionOf(state_), (Texts{"", "a.png", "b.png", "c.png", "d&e.png"}));
}

TEST_F(SelectionFileTest, FilesSpelledOtherwiseIsFoundAndWrittenAsFiles) {
  writeFile(selectionFile(), file("", "<other/><FILES><file>a.png</file></FILES><files><file>no.png</file></files>"));
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(selectionOf(state_), Texts{"a.png"});  // the first one, case ignored
  state_.SaveSelection({"b.png"});
  EXPECT_EQ(readFile(selectionFile()),
            file(attributesOf(b), "<other/><files><file>b.png</file></files><files><file>no.png</file></files>"));
}

TEST_F(SelectionFileTest, ARootWithAnotherNameIsAccepted) {
  writeFile(selectionFile(), kDeclaration + "<Mine Data=\"old\"><files><file>a.png</file></files></Mine>\n");
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  state_.SaveSelection({"a.png"});
  EXPECT_EQ(readFile(selectionFile()),
            kDeclaration + "<Mine data=\"data\" project=\"" + b.project +
                "\" iOS=\"StartUp\\Documents\\\" Android=\"assets\\internal\\\"><files><file>a.png</file></files></Mine>\n");
}

TEST_F(SelectionFileTest, AmpersandsAndApostrophesAreStoredAsEntitiesAndReadBack) {
  Settings b{project(), "Tom & Jerry's", "it's\\", "a&b\\"};
  state_.SyncProjectSettings(false, b);
  state_.SaveSelection({"Tom's & Jerry's.png", "<odd> \"name\".png"});
  const std::string bytes = readFile(selectionFile());
  EXPECT_NE(bytes.find("data=\"Tom &amp; Jerry&apos;s\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("<file>Tom&apos;s &amp; Jerry&apos;s.png</file>"), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("<file>&lt;odd&gt; &quot;name&quot;.png</file>"), std::string::npos) << bytes;

  WorkingState reopened;
  Settings o{project(), "", "", ""};
  reopened.SyncProjectSettings(true, o);
  EXPECT_EQ(o.data, "Tom & Jerry's");
  EXPECT_EQ(o.ios, "it's\\");
  EXPECT_EQ(o.android, "a&b\\");
  EXPECT_EQ(selectionOf(reopened), (Texts{"<odd> \"name\".png", "Tom's & Jerry's.png"}));
}

TEST_F(SelectionFileTest, CharactersOutsideAsciiReachTheFileIntact) {
  const std::string path = "donn\xC3\xA9" "es\\\xE6\x97\xA5\xE6\x9C\xAC.png";  // données\日本.png
  Settings b{project(), "donn\xC3\xA9" "es", "Gr\xC3\xBC\xC3\x9F" "e\\", "\xC3\xBC\\"};  // Grüße\, ü\ (UTF-8)
  state_.SyncProjectSettings(false, b);
  state_.SaveSelection({path});
  const std::string bytes = readFile(selectionFile());
  // A new file is windows-1252: é and ü as their code page bytes, 日本 as references.
  EXPECT_NE(bytes.find("data=\"donn\xE9" "es\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("Android=\"\xFC\\\""), std::string::npos) << bytes;
  EXPECT_NE(bytes.find("<file>donn\xE9" "es\\&#26085;&#26412;.png</file>"), std::string::npos) << bytes;

  WorkingState reopened;
  Settings o{project(), "", "", ""};
  reopened.SyncProjectSettings(true, o);
  EXPECT_EQ(o.data, b.data);
  EXPECT_EQ(o.ios, b.ios);
  EXPECT_EQ(o.android, b.android);
  EXPECT_EQ(selectionOf(reopened), Texts{path});
  EXPECT_EQ(reopened.Selection.IndexOf("DONN\xC3\x89" "ES\\\xE6\x97\xA5\xE6\x9C\xAC.PNG"), 0);
}

// ---- targets and the macOS prefix --------------------------------------------

TEST_F(SelectionFileTest, TargetsAndMacOSPrefixAreWrittenOnlyWhenTheyDifferFromTheDefaults) {
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(readFile(selectionFile()), file(attributesOf(b), "<files/>"));

  b.targets = {"OSX64", "Android64"};
  b.macOS = "Contents\\Resources\\Data\\";
  state_.SyncProjectSettings(false, b);
  state_.SaveSelection({"a.png"});
  EXPECT_EQ(readFile(selectionFile()),
            file(attributesOf(b) + " targets=\"OSX64,Android64\" macOS=\"Contents\\Resources\\Data\\\"",
                 "<files><file>a.png</file></files>"));

  // Open reads them back, the targets in the order written.
  WorkingState reopened;
  Settings o{project(), "", "", ""};
  reopened.SyncProjectSettings(true, o);
  EXPECT_EQ(o.targets, (Texts{"OSX64", "Android64"}));
  EXPECT_EQ(o.macOS, "Contents\\Resources\\Data\\");

  // Back to the defaults, the attributes go again.
  b.targets = defaultTargetNames();
  b.macOS = kDefaultMacOSPrefix;
  state_.RecordTargets(b);
  state_.SaveSelection({"a.png"});
  EXPECT_EQ(readFile(selectionFile()), file(attributesOf(b), "<files><file>a.png</file></files>"));
}

// The Windows and Linux prefixes are empty by default, and an empty one is a
// prefix of its own (the IDE deploys those platforms' data files without a
// remote folder): written only when not empty, an absent one reads as empty.
TEST_F(SelectionFileTest, WindowsAndLinuxPrefixesAreWrittenOnlyWhenNotEmpty) {
  Settings b = boxes();
  EXPECT_EQ(b.windowsPrefix, "");
  EXPECT_EQ(b.linuxPrefix, "");
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(readFile(selectionFile()), file(attributesOf(b), "<files/>"));

  b.targets = {"Win64", "Linux64"};
  b.windowsPrefix = "bin\\data\\";
  b.linuxPrefix = ".\\";
  state_.RecordTargets(b);
  state_.SaveSelection({"a.png"});
  EXPECT_EQ(readFile(selectionFile()),
            file(attributesOf(b) + " targets=\"Win64,Linux64\" Windows=\"bin\\data\\\" Linux=\".\\\"",
                 "<files><file>a.png</file></files>"));

  WorkingState reopened;
  Settings o{project(), "", "", ""};
  o.windowsPrefix = o.linuxPrefix = "shown\\";
  reopened.SyncProjectSettings(true, o);
  EXPECT_EQ(o.targets, (Texts{"Win64", "Linux64"}));
  EXPECT_EQ(o.windowsPrefix, "bin\\data\\");
  EXPECT_EQ(o.linuxPrefix, ".\\");

  // Emptied, they go again and come back empty, not as some default.
  b.windowsPrefix.clear();
  b.linuxPrefix.clear();
  state_.RecordTargets(b);
  state_.SaveSelection({"a.png"});
  EXPECT_EQ(readFile(selectionFile()),
            file(attributesOf(b) + " targets=\"Win64,Linux64\"", "<files><file>a.png</file></files>"));
  WorkingState again;
  o.windowsPrefix = o.linuxPrefix = "shown\\";
  again.SyncProjectSettings(true, o);
  EXPECT_EQ(o.windowsPrefix, "");
  EXPECT_EQ(o.linuxPrefix, "");
}

// A file written before the targets could be chosen keeps its bytes; the
// targets of its project file do not count once a selection file exists.
TEST_F(SelectionFileTest, AFileWithoutTheNewAttributesKeepsItsBytes) {
  writeFile(project(), "<Project><ProjectExtensions><BorlandProject><Platforms>"
                       "<Platform value=\"OSX64\">True</Platform></Platforms></BorlandProject></ProjectExtensions></Project>");
  const std::string original = file(attributesOf(boxes()), "<files><file>a.png</file></files>");
  writeFile(selectionFile(), original);
  Settings o{project(), "", "", ""};
  o.targets = {"OSX64"};  // what the window showed before
  o.macOS = "shown\\";
  state_.SyncProjectSettings(true, o);
  EXPECT_EQ(o.targets, defaultTargetNames());
  EXPECT_EQ(o.macOS, kDefaultMacOSPrefix);
  state_.SyncProjectSettings(false, o);
  state_.RecordTargets(o);
  state_.SaveSelection({"a.png"});
  EXPECT_EQ(readFile(selectionFile()), original);
}

// A project without a selection file keeps the boxes as they are given: what
// it starts with instead comes from its project file (update/presets.h).
// The call tells whether the file it took up is a new one.
TEST_F(SelectionFileTest, AProjectWithoutSelectionFileKeepsTheBoxesAndSaysItIsNew) {
  writeFile(project(), "<Project><ProjectExtensions><BorlandProject><Platforms>"
                       "<Platform value=\"OSX64\">True</Platform></Platforms>"
                       "</BorlandProject></ProjectExtensions></Project>");
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "Open" : "reload");
    fs::remove(selectionFile());
    WorkingState state;
    Settings b = boxes();
    b.targets = {"iOSDevice64"};
    EXPECT_TRUE(state.SyncProjectSettings(open, b));
    EXPECT_EQ(b.targets, Texts{"iOSDevice64"});
    EXPECT_EQ(b.data, "data");
    EXPECT_EQ(fs::exists(selectionFile()), !open);
    EXPECT_FALSE(state.SyncProjectSettings(false, b));  // held now
    EXPECT_EQ(readFile(selectionFile()), file(attributesOf(b) + " targets=\"iOSDevice64\"", "<files/>"));
    EXPECT_FALSE(WorkingState().SyncProjectSettings(open, b));  // read from disk
  }
}

// The selection a new selection file starts with goes into its files element
// and is written with it, sorted as every selection is.
TEST_F(SelectionFileTest, APresetSelectionIsWrittenWithTheNewFile) {
  Settings b = boxes();
  state_.PresetSelection({"x.png"});  // nothing held yet: nothing happens
  EXPECT_EQ(state_.Selection.Count(), 0);
  ASSERT_TRUE(state_.SyncProjectSettings(true, b));
  state_.PresetSelection({"b.png", "A.png", "a.PNG"});
  EXPECT_EQ(selectionOf(state_), (Texts{"A.png", "b.png"}));
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(readFile(selectionFile()), file(attributesOf(b), "<files><file>A.png</file><file>b.png</file></files>"));
}

// ---- SaveSelection -----------------------------------------------------------

TEST_F(SelectionFileTest, SaveSelectionSortsWithoutRegardToCaseAndDropsDuplicates) {
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  state_.SaveSelection({"Zeta.png", "sub\\icon.PNG", "alpha.png", "Sub\\Icon.png"});
  EXPECT_EQ(selectionOf(state_), (Texts{"alpha.png", "sub\\icon.PNG", "Zeta.png"}));
  EXPECT_EQ(readFile(selectionFile()),
            file(attributesOf(b),
                 "<files><file>alpha.png</file><file>sub\\icon.PNG</file><file>Zeta.png</file></files>"));
}

// The ticks with the keys the scan made write what the paths alone write.
TEST_F(SelectionFileTest, SaveKeyedSelectionWritesWhatSaveSelectionWrites) {
  const std::vector<std::string> ticked = {"Zeta.png", "sub\\icon.PNG", "alpha.png", "Sub\\Icon.png", "b-c.png",
                                           "bc.png", "caf\xC3\xA9.png"};
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  state_.SaveSelection(ticked);
  const std::string plain = readFile(selectionFile());
  const Texts held = selectionOf(state_);
  state_.SaveSelection(std::vector<std::string>{});
  state_.SaveKeyedSelection(keyedTexts(ticked));
  EXPECT_EQ(readFile(selectionFile()), plain);
  EXPECT_EQ(selectionOf(state_), held);
}

TEST_F(SelectionFileTest, SaveSelectionClearsTheWholeFilesElement) {
  writeFile(selectionFile(), file("", "<files kind=\"x\">text<file>a.png</file><!--c--></files>"));
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  state_.SaveSelection({"b.png"});
  EXPECT_EQ(readFile(selectionFile()), file(attributesOf(b), "<files><file>b.png</file></files>"));
}

TEST_F(SelectionFileTest, SaveSelectionDoesNothingBeforeAnyProjectIsHeld) {
  state_.Selection.Add("kept.png");
  state_.SaveSelection({"a.png"});
  EXPECT_EQ(selectionOf(state_), Texts{"kept.png"});
  EXPECT_TRUE(fs::is_empty(temp_.path()));
  EXPECT_FALSE(state_.SelectionDoc);
}

TEST_F(SelectionFileTest, AReadOnlySelectionFileCannotBeCreated) {
  Settings b = boxes();
  state_.SyncProjectSettings(false, b);
  const std::string before = readFile(selectionFile());
  fs::permissions(selectionFile(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  try {
    state_.SaveSelection({"a.png"});
    FAIL() << "no error";
  } catch (const xml::XmlError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + fullPathText(selectionFile()) + "\". ", 0), 0u)
        << e.what();
    ASSERT_NE(subjectOf(e), nullptr);
    EXPECT_EQ(*subjectOf(e), fullPathText(selectionFile()));
  }
  EXPECT_EQ(readFile(selectionFile()), before);
  EXPECT_EQ(selectionOf(state_), Texts{"a.png"});  // the held state keeps the new content
}

// ---- a selection file that fails to load -------------------------------------

#ifndef _WIN32
// A pipe in the selection file's place is refused, at once, by Open and by a
// reload alike, and nothing is written over it.
TEST_F(SelectionFileTest, PipeIsRefusedWithoutWaiting) {
  ASSERT_EQ(::mkfifo(selectionFile().c_str(), 0666), 0);
  for (const bool reload : {true, false}) {
    Settings b = boxes();
    try {
      state_.SyncProjectSettings(reload, b);
      ADD_FAILURE() << "no error";
    } catch (const xml::XmlError& e) {
      EXPECT_TRUE(std::string(e.what()).starts_with("Cannot open file \"" + fullPathText(selectionFile()) +
                                                    "\". It is not a regular file"))
          << e.what();
    }
    EXPECT_FALSE(state_.FilesNode);
    EXPECT_TRUE(fs::is_fifo(selectionFile()));
  }
}
#endif

TEST_F(SelectionFileTest, AFileThatFailsToLoadIsNeverOverwritten) {
  const std::string broken = kDeclaration + "<ZELK><files><file>a.png</file></files>\n";  // no end tag
  writeFile(selectionFile(), broken);
  Settings b = boxes();
  std::string message;
  std::string subject;
  try {
    state_.SyncProjectSettings(false, b);
  } catch (const xml::XmlError& e) {
    message = e.what();
    if (const std::string* named = subjectOf(e)) subject = *named;
  }
  ASSERT_FALSE(message.empty()) << "no error";
  // The error names the selection file beside the loader's own message,
  // which stays as it is.
  EXPECT_EQ(subject, fullPathText(selectionFile()));
  xml::Document plain;
  try {
    plain.load(selectionFile());
  } catch (const xml::XmlError& e) {
    EXPECT_EQ(message, std::string(e.what()));
  }

  EXPECT_FALSE(state_.FilesNode);
  EXPECT_EQ(state_.SelectionFileName, selectionFile());
  EXPECT_EQ(state_.Selection.Count(), 0);
  state_.SaveSelection({"b.png"});  // does nothing
  EXPECT_EQ(readFile(selectionFile()), broken);
  EXPECT_THROW(state_.SyncProjectSettings(false, b), xml::XmlError);  // tried again, not taken as held
  EXPECT_EQ(readFile(selectionFile()), broken);

  // Repaired, the next reload takes it up.
  writeFile(selectionFile(), file("", "<files><file>a.png</file></files>"));
  state_.SyncProjectSettings(false, b);
  EXPECT_EQ(selectionOf(state_), Texts{"a.png"});
}

TEST_F(SelectionFileTest, OpenOfAFileThatFailsToLoadKeepsTheBoxes) {
  Settings a = boxes("A.dproj");
  state_.SyncProjectSettings(false, a);
  writeFile(selectionFile("B.ZELK"), "<ZELK data=\"b\"><files>");
  Settings b{project("B.dproj"), "shown", "i", "a"};
  EXPECT_THROW(state_.SyncProjectSettings(true, b), xml::XmlError);
  EXPECT_EQ(b.data, "shown");
  EXPECT_FALSE(state_.FilesNode);
  state_.SaveSelection({"x.png"});
  EXPECT_EQ(readFile(selectionFile("B.ZELK")), "<ZELK data=\"b\"><files>");
}

TEST_F(SelectionFileTest, ASelectionFileThatCannotBeOpenedNamesItOnce) {
  fs::create_directories(selectionFile());  // a folder in the file's place
  Settings b = boxes();
  try {
    state_.SyncProjectSettings(false, b);
    FAIL() << "no error";
  } catch (const xml::XmlError& e) {
    const std::string start = "Cannot open file \"" + fullPathText(selectionFile()) + "\". ";
    EXPECT_EQ(std::string(e.what()).rfind(start, 0), 0u) << e.what();
    EXPECT_EQ(std::string(e.what()).find("selection file"), std::string::npos) << e.what();
    ASSERT_NE(subjectOf(e), nullptr);
    EXPECT_EQ(*subjectOf(e), fullPathText(selectionFile()));
  }
  EXPECT_FALSE(state_.FilesNode);
}

}  // namespace
}  // namespace quorvane

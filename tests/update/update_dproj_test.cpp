/*
 * Runs updateDproj on real files in a temporary folder and compares file bytes, report counts and
 * result flags with what is expected. The fixture writes a small project, lets a WorkingState take
 * up the settings and marks the project as reloaded; a test then changes one condition and
 * updates. The short call takes plain tick texts and returns its result, while the long one takes
 * keyedTexts, options and a result owned by the caller, which can still be read after a throw.
 * Much of the code pins what has already been written when an update fails, which depends on
 * UpdateOrder.
 */
#include "update/update_dproj.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "test_helpers.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using test::crlf;
using test::readFile;
using test::TempFolder;
using test::writeFile;

const char* const kProject = R"(<Project>
    <ProjectExtensions>
        <BorlandProject>
            <Deployment>
                <DeployFile LocalName="data\old.png" Class="File"/>
                <DeployFile LocalName="data\images\b.png" Class="File"/>
            </Deployment>
        </BorlandProject>
    </ProjectExtensions>
</Project>
)";

// A project whose tree was reloaded: selection file taken up, data root set.
class UpdateDprojTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir.path() / "Demo.dproj", crlf(kProject));
    // The values are the project path, the data folder, the iOS prefix and the Android prefix, in
    // that order. The target list and the macOS and Linux prefixes keep their defaults until a
    // test sets them.
    boxes = {dir.text("Demo.dproj"), "data", "StartUp\\Documents\\", "assets\\internal\\"};
    state.SyncProjectSettings(false, boxes);
    state.DataRoot = "data\\";
    // Must be the same text as the project box. An update is refused when the two differ, even in
    // letter case alone, so without this assignment the tests would stop at that check.
    state.ReloadedProject = boxes.project;
  }
  fs::path projectFile() const { return dir.path() / "Demo.dproj"; }
  fs::path selectionFile() const { return dir.path() / "Demo.ZELK"; }
  // A folder in spite of its extension. The copies inside have names that begin with
  // "Demo.dproj-".
  fs::path backupFolder() const { return dir.path() / "backup.dproj"; }

  // gtest builds a new fixture object for each test, so neither the folder nor the state carries
  // over from one test to the next.
  TempFolder dir;
  WorkingState state;
  Settings boxes;
};

TEST_F(UpdateDprojTest, SavesTicksBacksUpAndReconciles) {
  // Read before the update, because the backup has to match the bytes from before the rewrite.
  const std::string original = readFile(projectFile());
  const UpdateResult result = updateDproj(state, boxes, {"images\\b.png", "a.png"});
  const DeployReport& report = result.report;

  // Ticks are relative to the data root: a.png stands for data\a.png, which has no entry yet and
  // is added. data\old.png has no tick and is removed. data\images\b.png has both, but lacks its
  // platforms, so it counts as updated.
  EXPECT_EQ(report.added, 1u);
  EXPECT_EQ(report.removed, 1u);
  EXPECT_EQ(report.updated, 1u);
  const std::string written = readFile(projectFile());
  EXPECT_EQ(written.find("data\\old.png"), std::string::npos);
  EXPECT_NE(written.find("<DeployFile LocalName=\"data\\a.png\" Class=\"File\">\r\n"), std::string::npos);
  EXPECT_NE(written.find("<RemoteDir>assets\\internal\\images\\</RemoteDir>"), std::string::npos);

  ASSERT_TRUE(fs::is_directory(backupFolder()));
  const std::vector<fs::path> copies{fs::directory_iterator(backupFolder()), fs::directory_iterator()};
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(readFile(copies[0]), original);
  ASSERT_TRUE(result.backup.made()) << result.backup.failure;
  EXPECT_EQ(fsPath(result.backup.path), copies[0]);

  // The ticks were passed with images\b.png first but are saved in sorted order, so the file does
  // not depend on the order of the call.
  EXPECT_NE(readFile(selectionFile()).find("<files><file>a.png</file><file>images\\b.png</file></files>"),
            std::string::npos);
  // The selection in memory has to follow the saved file.
  ASSERT_EQ(state.Selection.Count(), 2);
}

// Ten names go in and nine come out: Wasm32 belongs to none of the families and is dropped, while
// the rest keep their order. The family decides, not the full name, so Win32 and WinARM64EC both
// get the empty Windows prefix, and iOSSimARM64 and iOSDevice32 both get I\.
TEST(DeployTargets, EachNameTakesThePrefixOfItsFamily) {
  Settings boxes{"p", "d", "I\\", "A\\"};
  boxes.macOS = "M\\";
  boxes.linuxPrefix = "L\\";  // the Windows prefix stays empty, as designed
  boxes.targets = {"OSXARM64", "Android64", "iOSSimARM64", "Win32",  "Wasm32",
                   "iOSDevice32", "OSX64", "Linux64",   "Android", "WinARM64EC"};
  std::vector<std::pair<std::string, std::string>> got;
  for (const DeployTarget& t : deployTargets(boxes)) got.emplace_back(t.name, t.prefix);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"OSXARM64", "M\\"},
                                                                     {"Android64", "A\\"},
                                                                     {"iOSSimARM64", "I\\"},
                                                                     {"Win32", ""},
                                                                     {"iOSDevice32", "I\\"},
                                                                     {"OSX64", "M\\"},
                                                                     {"Linux64", "L\\"},
                                                                     {"Android", "A\\"},
                                                                     {"WinARM64EC", ""}}));
  // The defaults are the window's three of old.
  got.clear();
  for (const DeployTarget& t : deployTargets(Settings{"p", "d", "I\\", "A\\"})) got.emplace_back(t.name, t.prefix);
  std::vector<std::pair<std::string, std::string>> old;
  for (const DeployTarget& t : defaultTargets("I\\", "A\\")) old.emplace_back(t.name, t.prefix);
  EXPECT_EQ(got, old);
}

// The targets of an update are written in their order with their prefixes,
// and the selection file keeps them for the next update.
TEST_F(UpdateDprojTest, TargetsOfTheBoxesAreWrittenAndRecorded) {
  // Replaces the default targets. The order matters, since the Platform elements and the targets
  // attribute are both expected with OSX64 first.
  boxes.targets = {"OSX64", "iOSDevice64"};
  boxes.macOS = "Contents\\Resources\\StartUp\\";
  updateDproj(state, boxes, {"images\\b.png"});
  // Compares the whole file, so layout counts too: the source is indented by four spaces and the
  // result by two, with CR LF kept. data\old.png is gone because only images\b.png is ticked.
  EXPECT_EQ(readFile(projectFile()), crlf(R"(<Project>
  <ProjectExtensions>
    <BorlandProject>
      <Deployment>
        <DeployFile LocalName="data\images\b.png" Class="File">
          <Platform Name="OSX64">
            <RemoteDir>Contents\Resources\StartUp\images\</RemoteDir>
            <RemoteName>b.png</RemoteName>
          </Platform>
          <Platform Name="iOSDevice64">
            <RemoteDir>StartUp\Documents\images\</RemoteDir>
            <RemoteName>b.png</RemoteName>
          </Platform>
        </DeployFile>
      </Deployment>
    </BorlandProject>
  </ProjectExtensions>
</Project>
)"));
  EXPECT_NE(readFile(selectionFile())
                .find(" targets=\"OSX64,iOSDevice64\" macOS=\"Contents\\Resources\\StartUp\\\"><files>"),
            std::string::npos)
      << readFile(selectionFile());
}

TEST_F(UpdateDprojTest, WithoutATargetNothingIsWritten) {
  // The default list is not empty, so it has to be cleared to reach this refusal.
  boxes.targets.clear();
  const std::string projectBytes = readFile(projectFile());
  const std::string selectionBytes = readFile(selectionFile());
  try {
    updateDproj(state, boxes, {"a.png"});
    // FAIL leaves the test function at once, so the comparisons below run only after the expected
    // exception. An exception of another type passes the handler and is reported by gtest.
    FAIL() << "the update ran";
  } catch (const UpdateError& e) {
    EXPECT_STREQ(e.what(), "No target platform is ticked. Tick at least one before updating");
  }
  EXPECT_EQ(readFile(projectFile()), projectBytes);
  EXPECT_EQ(readFile(selectionFile()), selectionBytes);
  EXPECT_FALSE(fs::exists(backupFolder()));
}

struct GuardCase {
  const char* name;
  std::string reloaded;  // the project of the last completed reload, relative to the folder ("" for none)
  std::string box;       // the project box at the update
  std::string message;
};

// gtest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of the type.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

// Combines the fixture with WithParamInterface instead of TestWithParam, which is itself derived
// from ::testing::Test and would bring in a second Test base.
class UpdateGuardTest : public UpdateDprojTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(UpdateGuardTest, RefusesAndWritesNothing) {
  const GuardCase& c = GetParam();
  // Gives the case that types Other.dproj a real, well-formed project, so that the refusal comes
  // from the mismatch with the reload and not from a missing file.
  writeFile(dir.path() / "Other.dproj", crlf(kProject));
  // An empty name has to stay an empty string, meaning no reload yet. Passed through dir.text it
  // would become a path.
  state.ReloadedProject = c.reloaded.empty() ? "" : dir.text(c.reloaded);
  boxes.project = dir.text(c.box);
  // Reads the project named in the box, which is not Demo.dproj in every case.
  const std::string projectBytes = readFile(dir.path() / c.box);
  const std::string selectionBytes = readFile(selectionFile());

  try {
    updateDproj(state, boxes, {"a.png"});
    FAIL() << "the update ran";
  } catch (const UpdateError& e) {
    // One side is a std::string, so the texts are compared and not the pointers.
    EXPECT_EQ(e.what(), c.message);
  }
  EXPECT_EQ(readFile(dir.path() / c.box), projectBytes);
  EXPECT_EQ(readFile(selectionFile()), selectionBytes);
  // A refused update must not leave a selection file beside the newly typed project either, nor
  // put the tick into the selection in memory.
  EXPECT_FALSE(fs::exists(dir.path() / "Other.ZELK"));
  EXPECT_FALSE(fs::exists(backupFolder()));
  EXPECT_EQ(state.Selection.Count(), 0);
}

// The generator turns the name field into the test name, so names must be unique and made of
// characters gtest accepts. In the last case demo.dproj and Demo.dproj differ only in letter case
// and are still refused, and the message names the file in the box.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateGuardTest,
                         ::testing::Values(GuardCase{"NoReloadYet", "", "Demo.dproj",
                                                     "The tree does not show the data folder of this project. "
                                                     "Press Reload before updating"},
                                           // Reload would take up the project in the box: the message says so.
                                           GuardCase{"AnotherProjectTyped", "Demo.dproj", "Other.dproj",
                                                     "The tree shows the data folder of another project. "
                                                     "Press Reload to take up Other.dproj"},
                                           GuardCase{"SamePathOtherLetterCase", "demo.dproj", "Demo.dproj",
                                                     "The tree shows the data folder of another project. "
                                                     "Press Reload to take up Demo.dproj"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateDprojTest, UpdateGoesOnWithoutABackupAndSaysWhy) {
  // A regular file takes the name of the backup folder, so no copy can be put there. The update
  // must report this and still write the project.
  writeFile(backupFolder(), "a file where the folder should be");
  const UpdateResult result = updateDproj(state, boxes, {"a.png"});
  EXPECT_FALSE(result.backup.made());
#ifndef _WIN32
  // The exact system text is pinned only outside Windows; the check after it asks for some text on
  // every platform.
  EXPECT_EQ(result.backup.failure, systemErrorMessage(ENOTDIR));
#endif
  EXPECT_NE(result.backup.failure, "");
  // Only the start of the name is compared, because the part after "Demo.dproj-" is not pinned
  // here.
  EXPECT_TRUE(fsPath(result.backup.failedFile).string().starts_with((backupFolder() / "Demo.dproj-").string()))
      << result.backup.failedFile;
  EXPECT_NE(readFile(projectFile()).find("data\\a.png"), std::string::npos);
}

// Shows that the short call saves ticks first: the project cannot be opened, yet a.png is already
// in the selection file. The failed update must not create a project file or a backup folder.
TEST_F(UpdateDprojTest, MissingProjectFileFailsAfterSavingTheTicks) {
  fs::remove(projectFile());
  try {
    updateDproj(state, boxes, {"a.png"});
    FAIL() << "no error";
  } catch (const xml::XmlError& e) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(std::string(e.what()).rfind("Cannot open file \"", 0), 0u) << e.what();
  }
  EXPECT_NE(readFile(selectionFile()).find("<file>a.png</file>"), std::string::npos);
  EXPECT_FALSE(fs::exists(projectFile()));
  EXPECT_FALSE(fs::exists(backupFolder()));
}

// The project files an update cannot load or write.
struct BrokenProject {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing; they get
  // the folder as their argument.
  void (*breakIt)(const fs::path& folder);
};

void PrintTo(const BrokenProject& c, std::ostream* os) { *os << c.name; }

// The order of entries matters: the checks-first cases take the read-only entry as
// kBrokenProjects[4], so a new entry belongs after it.
const BrokenProject kBrokenProjects[] = {
    {"MissingProjectFile", [](const fs::path& d) { fs::remove(d / "Demo.dproj"); }},
    {"MalformedProjectFile", [](const fs::path& d) { writeFile(d / "Demo.dproj", "<Project><ProjectExtensions>"); }},
    {"SelectionFileGivenAsProjectFile",
     [](const fs::path& d) { writeFile(d / "Demo.dproj", "<ZELK data=\"data\"><files/></ZELK>"); }},
    {"ProjectFileIsAFolder",
     [](const fs::path& d) {
       // The file has to go first, since a folder cannot be made under a name that a file holds.
       fs::remove(d / "Demo.dproj");
       fs::create_directories(d / "Demo.dproj");
     }},
    {"ReadOnlyProjectFile",
     [](const fs::path& d) {
       fs::permissions(d / "Demo.dproj", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                       fs::perm_options::replace);
     }},
};

// The window's order: the ticks are saved first, whatever follows; a
// project file that cannot be loaded or written then gets no backup, so
// that every failed try does not leave one more copy.
class UpdateTicksFirst : public UpdateDprojTest, public ::testing::WithParamInterface<BrokenProject> {};

TEST_P(UpdateTicksFirst, AProjectFileThatCannotBeLoadedOrWrittenGetsNoBackup) {
  // Runs after SetUp, so the state has already taken up the project and its selection; only the
  // update meets the broken file.
  GetParam().breakIt(dir.path());
  // Two cases leave no regular file to read. The empty string marks that both before and after the
  // update, so the later comparison works for all cases.
  const std::string projectBytes = fs::is_regular_file(projectFile()) ? readFile(projectFile()) : "";
  UpdateOptions options;
  options.order = UpdateOrder::TicksFirst;
  for (int attempt = 0; attempt < 2; ++attempt) {
    UpdateResult result;
    // The kind of exception differs between cases, so any is accepted. The flags in result then
    // show how far the update got: the ticks are saved, but no backup is tried.
    EXPECT_ANY_THROW(updateDproj(state, boxes, keyedTexts({"a.png"}), options, result));
    EXPECT_TRUE(result.selectionWritten);
    EXPECT_FALSE(result.backupTried);
    EXPECT_FALSE(result.projectWritten);
  }
  EXPECT_NE(readFile(selectionFile()).find("<file>a.png</file>"), std::string::npos);
  EXPECT_EQ(fs::is_regular_file(projectFile()) ? readFile(projectFile()) : "", projectBytes);
  EXPECT_FALSE(fs::exists(backupFolder()));
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateTicksFirst, ::testing::ValuesIn(kBrokenProjects),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a data root every File entry would count as the data folder's:
// the update is refused before anything is written, in either order.
TEST_F(UpdateDprojTest, AnEmptyDataRootIsRefusedBeforeAnyWrite) {
  const std::string projectBytes = readFile(projectFile());
  const std::string selectionBytes = readFile(selectionFile());
  state.DataRoot.clear();
  for (const UpdateOrder order : {UpdateOrder::TicksFirst, UpdateOrder::ChecksFirst}) {
    UpdateOptions options;
    options.order = order;
    UpdateResult result;
    try {
      updateDproj(state, boxes, keyedTexts({"data\\a.png"}), options, result);
      // ADD_FAILURE records the failure and goes on, so the other order is still tested, where
      // FAIL would end the test.
      ADD_FAILURE() << "the update ran";
    } catch (const UpdateError& e) {
      EXPECT_STREQ(e.what(), kNoDataFolder);
    }
  }
  EXPECT_EQ(readFile(projectFile()), projectBytes);
  EXPECT_EQ(readFile(selectionFile()), selectionBytes);
  EXPECT_FALSE(fs::exists(backupFolder()));
}

// Files under a folder the reload could not list are unknown, not gone:
// their entries stay as they are and their ticks stay in the selection file,
// in either order.
TEST_F(UpdateDprojTest, EntriesAndTicksUnderAnUnreadableFolderAreKept) {
  // Three entries probe the match with the folder locked\: data\Locked\a.png differs in letter
  // case, data\locked\deeper\gone.png lies a level deeper, and data\lockedNot\x.png only begins
  // with the same letters.
  const std::string withLocked = crlf(R"(<Project>
  <ProjectExtensions>
    <BorlandProject>
      <Deployment>
        <DeployFile LocalName="data\old.png" Class="File"/>
        <DeployFile LocalName="data\Locked\a.png" Class="File">
          <Platform Name="Android">
            <RemoteDir>somewhere\else\</RemoteDir>
            <RemoteName>a.png</RemoteName>
          </Platform>
        </DeployFile>
        <DeployFile LocalName="data\locked\deeper\gone.png" Class="File"/>
        <DeployFile LocalName="data\lockedNot\x.png" Class="File"/>
      </Deployment>
    </BorlandProject>
  </ProjectExtensions>
</Project>
)");
  for (const UpdateOrder order : {UpdateOrder::TicksFirst, UpdateOrder::ChecksFirst}) {
    SCOPED_TRACE(order == UpdateOrder::TicksFirst ? "ticks first" : "checks first");
    // Both files are set back in each round, because the update of the first order has already
    // changed them.
    writeFile(projectFile(), withLocked);
    // The selection as the last save left it: a file under the folder that
    // has an entry, one that has none yet, and one elsewhere.
    state.SaveSelection({"locked\\a.png", "locked\\new.png", "old.png"});
    // The trailing backslash is what keeps lockedNot\x.png from counting as a file under this
    // folder.
    state.UnreadableFolders = {"locked\\"};
    UpdateOptions options;
    options.order = order;
    UpdateResult result;
    // The tree shows nothing under the folder: only the file elsewhere, untick.
    updateDproj(state, boxes, keyedTexts({"b.png"}), options, result);
    // The two are data\Locked\a.png and data\locked\deeper\gone.png, neither of which has a tick
    // in this call.
    EXPECT_EQ(result.report.untouched, 2u);
    EXPECT_EQ(result.report.added, 1u);    // b.png; not locked\\new.png
    EXPECT_EQ(result.report.removed, 2u);  // old.png and lockedNot\\x.png
    const std::string written = readFile(projectFile());
    EXPECT_NE(written.find("<DeployFile LocalName=\"data\\Locked\\a.png\" Class=\"File\">\r\n"
                           "          <Platform Name=\"Android\">\r\n"
                           "            <RemoteDir>somewhere\\else\\</RemoteDir>"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("data\\locked\\deeper\\gone.png"), std::string::npos);
    // The saved tick for locked\new.png is kept, but no entry is made for it while its folder
    // cannot be listed.
    EXPECT_EQ(written.find("new.png"), std::string::npos);
    EXPECT_EQ(written.find("old.png"), std::string::npos);
    EXPECT_EQ(written.find("lockedNot"), std::string::npos);
    // The new tick b.png is merged with the two kept ones, in sorted order. old.png lies outside
    // the folder and has no tick now, so it is dropped.
    EXPECT_NE(readFile(selectionFile())
                  .find("<files><file>b.png</file><file>locked\\a.png</file><file>locked\\new.png</file></files>"),
              std::string::npos)
        << readFile(selectionFile());
  }
}

// quorvane-sync's order: every check before the first write. A project
// file that cannot be loaded, or a selection file or project file that
// cannot be written, leaves everything as it was: no ticks saved, no backup.
struct CheckFirstCase {
  const char* name;
  void (*breakIt)(const fs::path& folder);
};

void PrintTo(const CheckFirstCase& c, std::ostream* os) { *os << c.name; }

class UpdateChecksFirst : public UpdateDprojTest, public ::testing::WithParamInterface<CheckFirstCase> {};

TEST_P(UpdateChecksFirst, RefusesBeforeTheFirstWrite) {
  GetParam().breakIt(dir.path());
  WorkingState fresh;  // takes the (maybe broken) selection file up afresh
  fresh.SyncProjectSettings(false, boxes);
  fresh.DataRoot = "data\\";
  // EXPECT_ANY_THROW cannot tell one refusal from another. If the fresh state were not marked as
  // reloaded, the reload check would throw too, and a case could pass without reaching the
  // condition it sets up.
  fresh.ReloadedProject = boxes.project;
  const std::string projectBytes = fs::is_regular_file(projectFile()) ? readFile(projectFile()) : "";
  // Read after breakIt, since one case replaces the selection file itself.
  const std::string selectionBytes = readFile(selectionFile());
  UpdateOptions options;
  options.order = UpdateOrder::ChecksFirst;
  UpdateResult result;
  EXPECT_ANY_THROW(updateDproj(fresh, boxes, keyedTexts({"a.png"}), options, result));
  EXPECT_FALSE(result.backupTried);
  EXPECT_FALSE(result.projectWritten);
  // The difference from the ticks-first order, where the same broken project files still leave the
  // ticks saved.
  EXPECT_FALSE(result.selectionWritten);
  EXPECT_EQ(fs::is_regular_file(projectFile()) ? readFile(projectFile()) : "", projectBytes);
  EXPECT_EQ(readFile(selectionFile()), selectionBytes);
  EXPECT_FALSE(fs::exists(backupFolder()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpdateChecksFirst,
    ::testing::Values(
        CheckFirstCase{"MissingProjectFile", [](const fs::path& d) { fs::remove(d / "Demo.dproj"); }},
        CheckFirstCase{"MalformedProjectFile",
                       [](const fs::path& d) { writeFile(d / "Demo.dproj", "<Project><ProjectExtensions>"); }},
        CheckFirstCase{"SelectionFileGivenAsProjectFile",
                       [](const fs::path& d) { writeFile(d / "Demo.dproj", "<ZELK data=\"data\"><files/></ZELK>"); }},
        // The declared encoding is found out only when the file is written.
        CheckFirstCase{"SelectionFileInAnUnknownEncoding",
                       [](const fs::path& d) {
                         writeFile(d / "Demo.ZELK",
                                   "<?xml version=\"1.0\" encoding=\"x-unknown\"?>\n"
                                   "<ZELK data=\"data\"><files/></ZELK>\n");
                       }},
        CheckFirstCase{"ProjectFileIsAFolder",
                       [](const fs::path& d) {
                         fs::remove(d / "Demo.dproj");
                         fs::create_directories(d / "Demo.dproj");
                       }},
        CheckFirstCase{"ReadOnlyProjectFile", kBrokenProjects[4].breakIt}),
    [](const auto& info) { return std::string(info.param.name); });

// Written in quorvane-sync's order, the files come out as in the window's.
TEST_F(UpdateDprojTest, BothOrdersWriteTheSameFiles) {
  const std::string original = readFile(projectFile());
  updateDproj(state, boxes, {"images\\b.png", "a.png"});
  const std::string windowProject = readFile(projectFile());
  const std::string windowSelection = readFile(selectionFile());

  // Puts the project back and replaces the selection file with one that has no ticks. Together
  // with a fresh state, this makes the second result come from the second update alone.
  writeFile(projectFile(), original);
  writeFile(selectionFile(), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK/>\n");
  WorkingState fresh;
  fresh.SyncProjectSettings(false, boxes);
  fresh.DataRoot = "data\\";
  fresh.ReloadedProject = boxes.project;
  UpdateOptions options;
  options.order = UpdateOrder::ChecksFirst;
  UpdateResult result;
  updateDproj(fresh, boxes, keyedTexts({"images\\b.png", "a.png"}), options, result);
  EXPECT_EQ(readFile(projectFile()), windowProject);
  EXPECT_EQ(readFile(selectionFile()), windowSelection);
  EXPECT_TRUE(result.backupTried);
  // The first update has already made the backup folder, so this also covers adding a copy to an
  // existing one.
  EXPECT_TRUE(result.backup.made());
  EXPECT_TRUE(result.projectWritten);
  EXPECT_TRUE(result.selectionWritten);
  // a.png counts as added again because the original project was restored; without that it would
  // already have an entry.
  EXPECT_EQ(result.report.added, 1u);
}

// A dry run writes nothing at all, and lists what an update would change.
TEST_F(UpdateDprojTest, DryRunWritesNothingAndListsTheChanges) {
  const std::string projectBytes = readFile(projectFile());
  const std::string selectionBytes = readFile(selectionFile());
  for (const UpdateOrder order : {UpdateOrder::TicksFirst, UpdateOrder::ChecksFirst}) {
    UpdateOptions options;
    options.write = false;
    // Asks for the changes one by one; the test reads them from report.changes.
    options.listChanges = true;
    options.order = order;
    UpdateResult result;
    updateDproj(state, boxes, keyedTexts({"images\\b.png", "a.png"}), options, result);
    std::vector<std::string> lines;
    for (const DeployChange& change : result.report.changes) lines.push_back(describeChange(change));
    // Existing entries come first, in project order, and additions last. The entry for
    // images\b.png has no platforms, so each of the three default targets is listed as added. Both
    // rounds share one state and must give the same lines, so a dry run may not influence the next
    // one.
    EXPECT_EQ(lines, (std::vector<std::string>{"removed data\\old.png",
                                               "updated data\\images\\b.png: Android added; iOSDevice added; "
                                               "iOSSimulator added",
                                               "added data\\a.png"}));
    EXPECT_FALSE(result.backupTried || result.projectWritten || result.selectionWritten);
    EXPECT_EQ(readFile(projectFile()), projectBytes);
    EXPECT_EQ(readFile(selectionFile()), selectionBytes);
    EXPECT_FALSE(fs::exists(backupFolder()));
  }
}

// A selection file given as the project file would become a project file:
// the window's update refuses it too.
TEST_F(UpdateDprojTest, ProjectFileWhoseRootIsZelkIsRefused) {
  const std::string zelk = "<ZELK data=\"data\"><files><file>a.png</file></files></ZELK>";
  writeFile(projectFile(), zelk);
  try {
    updateDproj(state, boxes, {"a.png"});
    FAIL() << "the update ran";
  } catch (const xml::XmlError& e) {
    EXPECT_STREQ(e.what(), kSelectionFileAsProject);
  }
  // Only the project is compared. In this order the ticks are saved before the project is refused,
  // so the selection file may change.
  EXPECT_EQ(readFile(projectFile()), zelk);
}

// A project file that became a link to a file elsewhere after the reload:
// the update would write over that file. Refused before anything is written,
// the ticks, the backup and the file the link leads to alike.
TEST_F(UpdateDprojTest, ProjectFileLinkingOutsideIsRefusedBeforeAnyWrite) {
  TempFolder elsewhere;
  writeFile(elsewhere.path() / "Victim.dproj", crlf(kProject));
  // The name must be free before the link is made. The path text stays the same, so the reload
  // check still passes and the link itself has to be noticed.
  fs::remove(projectFile());
  std::error_code ec;
  fs::create_symlink(elsewhere.path() / "Victim.dproj", projectFile(), ec);
  // The error_code overload does not throw, so a system that does not allow links skips the test
  // instead of failing it.
  if (ec) GTEST_SKIP() << "links cannot be made here";
  const std::string selectionBytes = readFile(selectionFile());
  for (const UpdateOrder order : {UpdateOrder::TicksFirst, UpdateOrder::ChecksFirst}) {
    UpdateOptions options;
    options.order = order;
    UpdateResult result;
    try {
      updateDproj(state, boxes, keyedTexts({"a.png"}), options, result);
      FAIL() << "the update ran";
    } catch (const xml::XmlError& e) {
      EXPECT_NE(std::string(e.what()).find("It is a link to"), std::string::npos) << e.what();
    }
    // Unlike the other project files that cannot be used, a link leading outside is refused before
    // the ticks are saved, even in the ticks-first order.
    EXPECT_FALSE(result.backupTried || result.projectWritten || result.selectionWritten);
  }
  EXPECT_EQ(readFile(elsewhere.path() / "Victim.dproj"), crlf(kProject));
  EXPECT_EQ(readFile(selectionFile()), selectionBytes);
  EXPECT_FALSE(fs::exists(backupFolder()));
}

}  // namespace
}  // namespace quorvane

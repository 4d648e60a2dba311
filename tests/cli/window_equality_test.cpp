// quorvane-sync must leave the same project file and selection file as the
// window's own path: Open, reload, the ticks of the tree, "Update DPROJ".
// Both run the same reload and update (ReloadTree, updateDproj); the program
// with its own options (no selection file written by the reload, every check
// before the first write, the selection file last), which this guards.
// Both run on the same project at the same path, one after the other (the
// selection file records the project's path), and the bytes are compared; the
// backup copies differ by their time stamp only and are left out.
#include <gtest/gtest.h>

#include "cli_test_support.h"
#include "platform/files.h"
#include "state/working_state.h"
#include "tree/reload.h"
#include "tree/selection_tree.h"
#include "update/presets.h"
#include "update/update_dproj.h"

namespace quorvane::cli::testing {
namespace {

struct Scenario {
  const char* name;
  const char* corpusFile;   // empty: the small project below
  const char* dataFolder;   // as the selection file names it
  std::vector<std::string> files;     // on disk, below the data folder (slashes)
  std::vector<std::string> selection; // the selection file's entries; none: no selection file
  bool withSelectionFile;
  const char* moreAttributes = "";  // after Android in the selection file's root
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

const std::string kSmallProject =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
    "<Project>\n"
    "  <ProjectExtensions><BorlandProject><Deployment>\n"
    "    <DeployFile LocalName=\"data\\a.png\" Class=\"File\"/>\n"
    "    <!-- kept in place -->\n"
    "    <DeployFile LocalName=\"DATA\\Sub\\B.png\" Class=\"File\"><Platform Name=\"android\">"
    "<RemoteDir>x</RemoteDir></Platform></DeployFile>\n"
    "  </Deployment></BorlandProject></ProjectExtensions>\n"
    "</Project>\n";

class WindowEquality : public ::testing::TestWithParam<Scenario> {
 protected:
  // Lays the project out afresh at the same place.
  void layOut() {
    fs::remove_all(proj);
    const Scenario& s = GetParam();
    if (std::string(s.corpusFile).empty())
      writeFile(dproj, kSmallProject);
    else
      writeFile(dproj, readFile(fs::path(QUORVANE_CORPUS_DIR) / "dproj" / s.corpusFile));
    for (const std::string& f : s.files) writeFile(proj / s.dataFolder / f, "content of " + f);
    if (s.withSelectionFile) {
      std::string zelk = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK project=\"old\" data=\"" +
                         std::string(s.dataFolder) + "\" iOS=\"StartUp\\Documents\\\" Android=\"assets\\internal\\\"" +
                         s.moreAttributes + "><files>";
      for (const std::string& f : s.selection) zelk += "<file>" + f + "</file>";
      writeFile(proj / "App.ZELK", zelk + "</files></ZELK>\n");
    }
  }

  // The window: Open fills the boxes from the selection file (or without one
  // presets them from the project file), the reload shows the data folder,
  // "Update DPROJ" saves the tree's ticks and updates.
  void runWindowPath() {
    // The reload changes the process's current directory; the test's own
    // folder comes back however this ends.
    struct Restore {
      fs::path folder = fs::current_path();
      ~Restore() { fs::current_path(folder); }
    } restore;
    WorkingState state;
    Settings boxes{pathText(dproj), "shown before", "shown\\", "shown\\", "shown\\", {"Win32"}};
    takeUpProjectSettings(state, boxes);
    SelectionTree tree;
    ASSERT_TRUE(ReloadTree(state, boxes, tree));
    updateDproj(state, boxes, tree.capture());
  }

  TempFolder scratch;
  fs::path proj = scratch.path() / "proj";
  fs::path dproj = proj / "App.dproj";
};

TEST_P(WindowEquality, SameProjectAndSelectionBytes) {
  layOut();
  const std::string original = readFile(dproj);
  runWindowPath();
  const std::string windowProject = readFile(dproj);
  const std::string windowSelection = readFile(proj / "App.ZELK");
  ASSERT_NE(windowProject, original);

  layOut();
  const RunResult r = runProgram(scratch.path(), scratch.path(), {dproj.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(dproj), windowProject);
  EXPECT_EQ(readFile(proj / "App.ZELK"), windowSelection);
  EXPECT_EQ(std::distance(fs::directory_iterator(proj / "backup.dproj"), fs::directory_iterator()), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowEquality,
    ::testing::Values(
        // A real project: one file no longer ticked (its six entries go), one
        // kept, one new in a sub-folder with a blank in its name.
        Scenario{"ShareItemsDemo",
                 "DelphiWorlds__Kastri__ShareItemsDemo.dproj",
                 "Files",
                 {"ConfigData.bin", "Lorem.txt", "New Folder/extra.txt"},
                 {"ConfigData.bin", "New Folder\\extra.txt"},
                 true},
        Scenario{"AudioPlayerDemo",
                 "DelphiWorlds__Kastri__AudioPlayerDemo.dproj",
                 "Music",
                 {"Chad Crouch - Algorithms.mp3", "Gillicuddy - Springish.mp3", "Jahzzar - Siesta.mp3",
                  "Cover Art/front.jpg"},
                 {"chad crouch - algorithms.mp3", "Gillicuddy - Springish.mp3", "Cover Art\\front.jpg",
                  "Taylor Poe - Just Like That.mp3"},
                 true},
        // A project with no selection file whose entries give nothing to go
        // by: the designed settings, nothing ticked, the IDE's layout.
        Scenario{"NoSelectionFile", "", "data", {"a.png", "Sub/B.png"}, {}, false},
        // Case differences between the project file, the selection and the disk.
        Scenario{"CaseDifferences", "", "data", {"a.png", "Sub/B.png", "c.png"}, {"A.PNG", "sub\\b.png"}, true},
        // The targets and the macOS prefix of the selection file, on a project
        // with OSX64 entries of its own.
        Scenario{"TargetsOfTheSelectionFile",
                 "DelphiWorlds__Kastri__AudioPlayerDemo.dproj",
                 "Sounds",
                 {"DrumBounce.mp3", "RedAlertOnce.mp3", "SpringPluck.mp3", "New/Chime.mp3"},
                 {"DrumBounce.mp3", "SpringPluck.mp3", "New\\Chime.mp3"},
                 true,
                 " targets=\"OSXARM64,iOSDevice64,OSX64\" macOS=\"Contents\\Resources\\Sounds\\\""},
        // No selection file: the data folder, targets, prefixes and ticks of
        // the project's own entries (those of files that have gone go).
        Scenario{"PresetsFromTheProject",
                 "DelphiWorlds__Kastri__AudioPlayerDemo.dproj",
                 "Music",
                 {"Jahzzar - Siesta.mp3", "Gillicuddy - Springish.mp3", "Cover/front.jpg"},
                 {},
                 false}),
    [](const ::testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane::cli::testing

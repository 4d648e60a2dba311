// The command line of quorvane-sync, parsed in the test's own process.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/error_subject.h"
#include "sync_options.h"
#include "sync_run.h"
#include "update/update_dproj.h"

namespace quorvane::cli {
namespace {

using Args = std::vector<std::string>;

TEST(ParseCommandLine, OptionsWithSeparateOrJoinedValues) {
  const Command c = parseCommandLine({"--data", "media", "--ios-prefix=I\\", "--android-prefix", "",
                                      "--all", "-q", "--dry-run", "--ide-layout", "App.dproj"});
  ASSERT_EQ(c.kind, Command::Kind::Run);
  EXPECT_EQ(c.options.project, "App.dproj");
  EXPECT_EQ(c.options.data, "media");
  EXPECT_EQ(c.options.iosPrefix, "I\\");
  EXPECT_EQ(c.options.androidPrefix, "");  // an empty prefix is a prefix
  EXPECT_TRUE(c.options.all);
  EXPECT_TRUE(c.options.quiet);
  EXPECT_TRUE(c.options.ideLayout);
  EXPECT_EQ(c.options.mode, RunMode::DryRun);
  EXPECT_FALSE(c.options.targets.has_value());
}

// Every prefix has its option; an empty one is a prefix too (the Windows and
// Linux prefixes are empty by default).
TEST(ParseCommandLine, APrefixOptionPerFamily) {
  const Command c = parseCommandLine({"--macos-prefix", "M\\", "--windows-prefix=W\\", "--linux-prefix", "",
                                      "--targets", "Win32,Win64,Win64x,WinARM64EC,Linux64", "App.dproj"});
  EXPECT_EQ(c.options.macOSPrefix, "M\\");
  EXPECT_EQ(c.options.windowsPrefix, "W\\");
  EXPECT_EQ(c.options.linuxPrefix, "");
  ASSERT_TRUE(c.options.targets.has_value());
  ASSERT_EQ(c.options.targets->size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ((*c.options.targets)[i].kind, TargetKind::Windows);
  EXPECT_EQ((*c.options.targets)[4].kind, TargetKind::Linux);
  EXPECT_FALSE(parseCommandLine({"App.dproj"}).options.windowsPrefix.has_value());
  EXPECT_FALSE(parseCommandLine({"App.dproj"}).options.linuxPrefix.has_value());
}

TEST(ParseCommandLine, DefaultsAndLastValueWins) {
  const Command c = parseCommandLine({"--data", "a", "App.dproj", "--data", "b", "--check"});
  EXPECT_EQ(c.options.data, "b");
  EXPECT_EQ(c.options.mode, RunMode::Check);
  EXPECT_FALSE(c.options.iosPrefix.has_value());
  EXPECT_FALSE(c.options.all);
  EXPECT_FALSE(c.options.quiet);
  EXPECT_FALSE(c.options.ideLayout);
  EXPECT_EQ(parseCommandLine({"App.dproj"}).options.mode, RunMode::Update);
}

TEST(ParseCommandLine, DoubleDashEndsOptions) {
  const Command c = parseCommandLine({"--quiet", "--", "--odd-name.dproj"});
  EXPECT_EQ(c.options.project, "--odd-name.dproj");
  EXPECT_TRUE(c.options.quiet);
}

TEST(ParseCommandLine, HelpAndVersionEndTheLine) {
  EXPECT_EQ(parseCommandLine({"--help"}).kind, Command::Kind::Help);
  EXPECT_EQ(parseCommandLine({"-h", "--bogus-but-later"}).kind, Command::Kind::Help);
  EXPECT_EQ(parseCommandLine({"--version"}).kind, Command::Kind::Version);
  EXPECT_EQ(parseCommandLine({"--version", "--help"}).kind, Command::Kind::Version);
  EXPECT_EQ(parseCommandLine({"a.dproj", "b.dproj", "--version"}).kind, Command::Kind::Version);
  EXPECT_THROW(parseCommandLine({"--bogus", "--help"}), UsageError);
}

struct BadLine {
  Args args;
  std::string message;
};

void PrintTo(const BadLine& c, std::ostream* os) {
  for (const std::string& a : c.args) *os << '[' << a << ']';
}

class ParseCommandLineRefuses : public ::testing::TestWithParam<BadLine> {};

TEST_P(ParseCommandLineRefuses, WithAClearMessage) {
  try {
    parseCommandLine(GetParam().args);
    FAIL() << "accepted";
  } catch (const UsageError& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineRefuses,
    ::testing::Values(
        BadLine{{}, "no project file given"},
        BadLine{{"--all"}, "no project file given"},
        BadLine{{"a.dproj", "b.dproj"}, "only one project file can be given"},
        BadLine{{""}, "the project file name is empty"},
        BadLine{{"--bogus", "a.dproj"}, "unknown option --bogus"},
        BadLine{{"-x", "a.dproj"}, "unknown option -x"},
        BadLine{{"a.dproj", "--data"}, "option --data needs a value"},
        BadLine{{"a.dproj", "--data="}, "--data needs a folder"},
        BadLine{{"a.dproj", "--all=yes"}, "option --all takes no value"},
        BadLine{{"a.dproj", "--check", "--dry-run"}, "--check and --dry-run cannot be combined"},
        BadLine{{"a.dproj", "--targets", "Wasm32"},
                "unknown target platform \"Wasm32\" in --targets: a name must begin with \"Android\", \"iOS\", "
                "\"OSX\", \"Win\" or \"Linux\""},
        BadLine{{"a.dproj", "--targets", "android"},
                "unknown target platform \"android\" in --targets: a name must begin with \"Android\", \"iOS\", "
                "\"OSX\", \"Win\" or \"Linux\""},
        BadLine{{"a.dproj", "--targets", "linux64"},
                "unknown target platform \"linux64\" in --targets: a name must begin with \"Android\", \"iOS\", "
                "\"OSX\", \"Win\" or \"Linux\""},
        BadLine{{"a.dproj", "--macos-prefix"}, "option --macos-prefix needs a value"},
        BadLine{{"a.dproj", "--windows-prefix"}, "option --windows-prefix needs a value"},
        BadLine{{"a.dproj", "--linux-prefix"}, "option --linux-prefix needs a value"},
        BadLine{{"a.dproj", "--targets", "Android,,iOSDevice"}, "empty platform name in --targets"},
        BadLine{{"a.dproj", "--targets", "Android,"}, "empty platform name in --targets"},
        BadLine{{"a.dproj", "--targets", " "}, "--targets needs at least one platform"},
        BadLine{{"a.dproj", "--targets", "iOSDevice,iOSDEVICE"}, "platform \"iOSDEVICE\" given twice in --targets"}));

TEST(ParseTargetList, NamesTakeThePrefixOfTheirFamilyInTheGivenOrder) {
  const auto targets = parseTargetList("Android, Android64,iOSDevice64 ,iOSSimARM64");
  ASSERT_EQ(targets.size(), 4u);
  EXPECT_EQ(targets[0].name, "Android");
  EXPECT_EQ(targets[1].name, "Android64");
  EXPECT_EQ(targets[2].name, "iOSDevice64");
  EXPECT_EQ(targets[3].name, "iOSSimARM64");
  EXPECT_EQ(targets[1].kind, TargetKind::Android);
  EXPECT_EQ(targets[3].kind, TargetKind::IOS);

  SyncOptions options;
  options.targets = targets;
  Settings boxes{"p", "d", "I\\", "A\\"};
  applyOverrides(options, boxes);
  const auto deploy = deployTargets(boxes);
  ASSERT_EQ(deploy.size(), 4u);
  EXPECT_EQ(deploy[1].prefix, "A\\");
  EXPECT_EQ(deploy[2].prefix, "I\\");
}

TEST(ParseTargetList, MacOSNamesTakeTheMacOSPrefix) {
  const auto targets = parseTargetList("OSXARM64,iOSDevice64,OSX64");
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].kind, TargetKind::MacOS);
  EXPECT_EQ(targets[2].kind, TargetKind::MacOS);

  SyncOptions options = parseCommandLine({"--macos-prefix", "Contents\\Resources\\Data\\", "--targets",
                                          "OSXARM64,iOSDevice64,OSX64", "a.dproj"})
                            .options;
  EXPECT_EQ(options.macOSPrefix, "Contents\\Resources\\Data\\");
  Settings boxes{"p", "d", "I\\", "A\\"};
  applyOverrides(options, boxes);
  // What was given is what the update records.
  EXPECT_EQ(boxes.macOS, "Contents\\Resources\\Data\\");
  EXPECT_EQ(boxes.targets, (std::vector<std::string>{"OSXARM64", "iOSDevice64", "OSX64"}));
  const auto deploy = deployTargets(boxes);
  ASSERT_EQ(deploy.size(), 3u);
  EXPECT_EQ(deploy[0].prefix, "Contents\\Resources\\Data\\");
  EXPECT_EQ(deploy[1].prefix, "I\\");
  EXPECT_EQ(deploy[2].name, "OSX64");
}

TEST(RunTargets, WithoutTargetsThoseOfTheSettings) {
  Settings boxes{"p", "d", "I\\", "A\\"};
  boxes.targets = {"OSX64", "Android64"};  // from the selection file
  boxes.macOS = "M\\";
  applyOverrides(SyncOptions{}, boxes);
  const auto deploy = deployTargets(boxes);
  ASSERT_EQ(deploy.size(), 2u);
  EXPECT_EQ(deploy[0].name, "OSX64");
  EXPECT_EQ(deploy[0].prefix, "M\\");
  EXPECT_EQ(deploy[1].prefix, "A\\");
}

TEST(RunTargets, WithoutTargetsTheWindowsThree) {
  Settings boxes{"p", "d", "I\\", "A\\"};
  applyOverrides(SyncOptions{}, boxes);
  const auto deploy = deployTargets(boxes);
  ASSERT_EQ(deploy.size(), 3u);
  EXPECT_EQ(deploy[0].name, "Android");
  EXPECT_EQ(deploy[0].prefix, "A\\");
  EXPECT_EQ(deploy[1].name, "iOSDevice");
  EXPECT_EQ(deploy[2].name, "iOSSimulator");
  EXPECT_EQ(deploy[2].prefix, "I\\");
}

TEST(ApplyOverrides, ReplaceOnlyWhatWasGivenAndTheDataFolderTakesBackslashes) {
  Settings boxes{"p", "data", "I\\", "A\\"};
  SyncOptions options;
  options.data = "assets/media/";
  options.androidPrefix = "x/y";  // remote texts stay as typed
  applyOverrides(options, boxes);
  EXPECT_EQ(boxes.data, "assets\\media\\");
  EXPECT_EQ(boxes.ios, "I\\");
  EXPECT_EQ(boxes.android, "x/y");
  EXPECT_FALSE(boxes.keepIdeLayout);
  // --ide-layout ticks the box; without it the box stays as the selection file has it.
  options.ideLayout = true;
  applyOverrides(options, boxes);
  EXPECT_TRUE(boxes.keepIdeLayout);
  options.ideLayout = false;
  applyOverrides(options, boxes);
  EXPECT_TRUE(boxes.keepIdeLayout);
}

TEST(ErrorLine, NamesTheSubjectFirstAndShowsNothingRaw) {
  EXPECT_EQ(errorLine(std::runtime_error("File not found")), "File not found.");
  EXPECT_EQ(errorLine(SubjectError<std::runtime_error>(std::runtime_error("File not found"), "/work/App/data")),
            "/work/App/data: File not found.");
  EXPECT_EQ(errorLine(SubjectError<std::bad_alloc>(std::bad_alloc(), "/work/App/App.dproj")),
            "/work/App/App.dproj: Out of memory.");
  EXPECT_EQ(errorLine(SubjectError<std::runtime_error>(std::runtime_error("bad \x1B]0;t\x07"), "/w/\xFF")),
            "/w/\\xFF: bad \\x1B]0;t\\x07.");
  // A message that names the file in quotes names it once.
  const std::runtime_error naming("Cannot open file \"/w/\xFF\". Gone");
  EXPECT_EQ(errorLine(SubjectError<std::runtime_error>(naming, "/w/\xFF")), "Cannot open file \"/w/\\xFF\". Gone.");
}

TEST(IsSafeRelativePath, RefusesPartsThatLeadOutOfTheDataFolder) {
  for (const char* ok : {"a.png", "images\\b.png", "x\\y\\..z", "a..b"}) EXPECT_TRUE(isSafeRelativePath(ok)) << ok;
  for (const char* bad : {"", "..\\secret.txt", "a\\..\\..\\secret.txt", "a\\.\\b", "C:\\x", "a/b", "\\abs",
                          "a\\\\b", "a\\"})
    EXPECT_FALSE(isSafeRelativePath(bad)) << bad;
}

}  // namespace
}  // namespace quorvane::cli

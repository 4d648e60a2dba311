// The target platforms: the prefix a name takes, how a selection file keeps
// the targets and the macOS prefix, the order after the user has changed the
// ticks, and the platforms real project files switch on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "state/deploy_targets.h"
#include "xml/xml_document.h"

namespace quorvane {
namespace {

using Names = std::vector<std::string>;

TEST(TargetFamily, FollowsTheStartOfTheNameWithItsCase) {
  const struct {
    const char* name;
    TargetFamily family;
  } cases[] = {
      {"Android", TargetFamily::Android},      {"Android64", TargetFamily::Android},
      {"iOSDevice64", TargetFamily::IOS},      {"iOSSimARM64", TargetFamily::IOS},
      {"iOSDevice32", TargetFamily::IOS},      {"OSX64", TargetFamily::MacOS},
      {"OSXARM64", TargetFamily::MacOS},       {"OSX32", TargetFamily::MacOS},
      {"android", TargetFamily::None},         {"IOSDevice", TargetFamily::None},
      {"osx64", TargetFamily::None},           {"Win32", TargetFamily::Windows},
      {"Win64x", TargetFamily::Windows},       {"WinARM64EC", TargetFamily::Windows},
      {"win64", TargetFamily::None},           {"Linux64", TargetFamily::Linux},
      {"linux64", TargetFamily::None},         {"Wasm32", TargetFamily::None},
      {"", TargetFamily::None},
  };
  for (const auto& c : cases) EXPECT_EQ(targetFamily(c.name), c.family) << c.name;
  // Every platform the window offers takes a prefix.
  for (const std::string_view known : kKnownTargets) EXPECT_NE(targetFamily(known), TargetFamily::None) << known;
}

TEST(TargetsAttribute, LeftOutForTheDefaultsAndReadBackInItsOrder) {
  EXPECT_EQ(defaultTargetNames(), (Names{"Android", "iOSDevice", "iOSSimulator"}));
  const struct {
    Names targets;
    const char* attribute;
  } written[] = {
      {{"Android", "iOSDevice", "iOSSimulator"}, ""},
      {{"iOSDevice", "Android", "iOSSimulator"}, "iOSDevice,Android,iOSSimulator"},  // another order counts
      {{"Android", "iOSDevice"}, "Android,iOSDevice"},
      {{"OSX64"}, "OSX64"},
      {{"Android64", "iOSDevice64", "OSXARM64"}, "Android64,iOSDevice64,OSXARM64"},
      {{"Win64", "Linux64", "Android"}, "Win64,Linux64,Android"},
  };
  for (const auto& w : written) {
    EXPECT_EQ(targetsAttribute(w.targets), w.attribute);
    EXPECT_EQ(targetsFromAttribute(w.attribute), w.targets) << w.attribute;
  }

  // A file edited by hand: blanks, names without a prefix, repeats.
  const struct {
    const char* attribute;
    Names targets;
  } read[] = {
      {" OSX64 , Android64 ", {"OSX64", "Android64"}},
      {"Android,Wasm32,,iOSDevice64,Android", {"Android", "iOSDevice64"}},
      {"iOSDevice32,OSX32", {"iOSDevice32", "OSX32"}},  // no check box, but a prefix
      {"Wasm32,win32", {"Android", "iOSDevice", "iOSSimulator"}},
      {",", {"Android", "iOSDevice", "iOSSimulator"}},
  };
  for (const auto& r : read) EXPECT_EQ(targetsFromAttribute(r.attribute), r.targets) << r.attribute;
}

TEST(MacOSAttribute, LeftOutForTheDefaultPrefix) {
  EXPECT_EQ(macOSAttribute("Contents\\Resources\\"), "");
  EXPECT_EQ(macOSAttribute("Contents\\Resources\\Data\\"), "Contents\\Resources\\Data\\");
  EXPECT_EQ(macOSAttribute("contents\\resources\\"), "contents\\resources\\");  // the case counts
  EXPECT_EQ(macOSPrefixFromAttribute(""), "Contents\\Resources\\");
  EXPECT_EQ(macOSPrefixFromAttribute("Contents\\MacOS\\"), "Contents\\MacOS\\");
}

TEST(TargetsAsTicked, KeepTheHeldOrderAndAppendNewTicks) {
  const struct {
    const char* what;
    Names held;
    Names ticked;  // in the order of the check boxes
    Names result;
  } cases[] = {
      {"unchanged", {"iOSDevice", "Android"}, {"Android", "iOSDevice"}, {"iOSDevice", "Android"}},
      {"one unticked", {"iOSDevice", "Android", "iOSSimulator"}, {"Android", "iOSSimulator"},
       {"Android", "iOSSimulator"}},
      {"new ticks at the end", {"OSX64"}, {"Android", "Android64", "OSX64"}, {"OSX64", "Android", "Android64"}},
      {"names without a box stay", {"iOSDevice32", "Android"}, {"OSX64"}, {"iOSDevice32", "OSX64"}},
      {"nothing ticked", {"Android", "iOSDevice", "iOSSimulator"}, {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(targetsAsTicked(c.held, c.ticked), c.result) << c.what;
}

TEST(SwitchedOnPlatforms, ReadsThePlatformsSection) {
  xml::Document project;
  project.loadBytes(
      "<Project><ProjectExtensions><BorlandProject><Platforms>"
      "<Platform value=\"OSX64\">True</Platform>"
      "<Platform value=\"Android\">False</Platform>"
      "<!-- a comment -->"
      "<platform value=\"iOSDevice64\" ActiveMobileDevice=\"x\">true</platform>"
      "<Platform value=\"Win32\"> TRUE </Platform>"
      "<Other value=\"Android64\">True</Other>"
      "</Platforms></BorlandProject></ProjectExtensions></Project>");
  EXPECT_EQ(switchedOnPlatforms(project), (Names{"OSX64", "iOSDevice64", "Win32"}));
  EXPECT_EQ(knownTargetsAmong(switchedOnPlatforms(project)), (Names{"iOSDevice64", "OSX64"}));

  xml::Document none;
  none.loadBytes("<Project><ProjectExtensions><BorlandProject/></ProjectExtensions></Project>");
  EXPECT_TRUE(switchedOnPlatforms(none).empty());
}

// The targets the window presets for the real project files, in the order of
// its check boxes: only the platforms switched on (True) that it knows.
TEST(SwitchedOnPlatforms, KnownTargetsOfTheCorpusProjects) {
  const Names kAllMobile = {"Android", "Android64", "iOSDevice64", "iOSSimARM64", "OSX64", "OSXARM64"};
  const struct {
    const char* file;
    Names targets;
  } cases[] = {
      {"DelphiWorlds__HowTo__RTStyleDemo.dproj", {"Android", "Android64", "iOSDevice64", "OSX64", "OSXARM64"}},
      {"DelphiWorlds__Kastri__AudioPlayerDemo.dproj", kAllMobile},
      {"DelphiWorlds__Kastri__BiometricDemoD11.dproj", kAllMobile},
      {"DelphiWorlds__Kastri__EXIFDemo.dproj", kAllMobile},
      {"DelphiWorlds__Kastri__ShareItemsDemo.dproj", kAllMobile},
      {"DelphiWorlds__Kastri__VideoPlayerDemo.dproj", kAllMobile},
      // The iOS platforms name the device they run on.
      {"FMXExpress__box2d-firemonkey__HelloBox2D_Mobile.dproj", {"Android", "iOSDevice", "iOSSimulator"}},
      {"MHumm__DelphiEncryptionCompendium__ProgressDemoVCL.dproj", {}},
      {"PacktPublishing__Delphi-GUI-Programming-with-FireMonkey__DBOnBoardProject.dproj",
       {"Android", "Android64", "iOSDevice64", "iOSSimulator", "OSX64"}},
      // iOSDevice32 and OSX32 have no check box.
      {"Spelt__ZXing.Delphi__aTestApp.dproj", {"Android", "iOSDevice64"}},
      {"andrea-magni__FMXER__QRCodeProject.dproj", kAllMobile},
      {"danieleteti__delphimvcframework__PerfBenchServer_WebBroker.dproj", {}},
      {"danieleteti__delphimvcframework__dmvcframeworkDT.dproj", {}},
      {"gabr42__OmniThreadLibrary__app_55_ForEachProgress.XE5.dproj", {}},
      {"pyscripter__python4delphi__Demo10.dproj", {}},  // no Platforms section
      {"pyscripter__python4delphi__P4DAndroidTest.dproj", {"Android", "Android64", "iOSDevice64", "OSX64", "OSXARM64"}},
      // Listed with iOS last in the project file.
      {"skia4delphi__skia4delphi__FmxFPS-D13Florence.dproj", kAllMobile},
      {"skia4delphi__skia4delphi__Skia4Delphi-D12Athens.dproj", kAllMobile},
      {"skia4delphi__skia4delphi__Skia4Delphi-D103Rio.dproj", {}},
      // Win32 and Win64 alone are switched on.
      {"skia4delphi__skia4delphi__Skia4Delphi-XE7.dproj", {}},
  };
  for (const auto& c : cases) {
    xml::Document project;
    project.load((std::filesystem::path(QUORVANE_CORPUS_DIR) / "dproj" / c.file).string());
    EXPECT_EQ(knownTargetsAmong(switchedOnPlatforms(project)), c.targets) << c.file;
  }
}

}  // namespace
}  // namespace quorvane

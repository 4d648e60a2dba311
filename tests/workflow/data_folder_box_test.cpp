// The data folder box: the folder relative to the project's folder, and the
// platform's reading and writing of the box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "workflow/data_folder_box.h"
#include "workflow_test_support.h"

namespace quorvane::workflow_test {
namespace {

struct RelativeCase {
  const char* folder;  // below the temporary root, "" for the root itself
  const char* text;    // relative to <root>/App
};

// Each case gets a fixture of its own, and with it a fresh temporary folder.
class RelativeFolder : public ::testing::TestWithParam<RelativeCase> {
 protected:
  TempFolder temp;
};

TEST_P(RelativeFolder, IsWrittenWithBackslashesAndEndsInOne) {
  // "App/not yet made" is left out on purpose: its case expects a relative text for a folder that
  // does not exist.
  fs::create_directories(temp.path() / "App" / "data" / "images");
  fs::create_directories(temp.path() / "Shared" / "data");
  // Appending "" to a path would add a trailing separator, so the root case uses the root path as
  // it is.
  const fs::path folder = *GetParam().folder ? temp.path() / GetParam().folder : temp.path();
  EXPECT_EQ(relativeFolderText(temp.path() / "App", folder), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Folders, RelativeFolder,
                         ::testing::Values(RelativeCase{"App/data", "data\\"},
                                           RelativeCase{"App/data/images", "data\\images\\"},
                                           RelativeCase{"App/data/images/", "data\\images\\"},
                                           RelativeCase{"App/data/../data/images", "data\\images\\"},
                                           RelativeCase{"Shared/data", "..\\Shared\\data\\"},
                                           RelativeCase{"App", ".\\"},
                                           RelativeCase{"", "..\\"},
                                           RelativeCase{"App/not yet made", "not yet made\\"}));

TEST(RelativeFolder, FollowsLinksToTheSameFolder) {
#ifndef _WIN32
  TempFolder temp;
  fs::create_directories(temp.path() / "real" / "App" / "data");
  fs::create_directory_symlink(temp.path() / "real", temp.path() / "link");
  EXPECT_EQ(relativeFolderText(temp.path() / "link" / "App", temp.path() / "real" / "App" / "data"), "data\\");
#endif
}

// The arithmetic of the Windows paths the folder chooser gives, on the texts
// alone, so that every system tests it.
struct WindowsCase {
  const char* base;
  const char* folder;
  const char* text;  // empty: no relative path
};

// Needs no temporary folder, as nothing here touches the disk.
class WindowsRelativeFolder : public ::testing::TestWithParam<WindowsCase> {};

TEST_P(WindowsRelativeFolder, IsFoundOnTheTexts) {
  EXPECT_EQ(relativeWindowsFolder(GetParam().base, GetParam().folder), GetParam().text)
      << GetParam().base << " -> " << GetParam().folder;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsRelativeFolder,
    ::testing::Values(
        WindowsCase{"C:\\Work\\App", "C:\\Work\\App\\data", "data\\"},
        WindowsCase{"C:\\Work\\App\\", "C:\\Work\\App\\data\\images\\", "data\\images\\"},
        WindowsCase{"C:\\Work\\App", "c:\\WORK\\app\\Data", "Data\\"},  // the chosen spelling
        WindowsCase{"C:\\Work\\App", "C:\\Work\\Shared\\data", "..\\Shared\\data\\"},
        WindowsCase{"C:\\Work\\App", "C:\\Work\\App", ".\\"},
        WindowsCase{"C:\\Work\\App", "C:\\", "..\\..\\"},
        WindowsCase{"C:\\", "C:\\data", "data\\"},
        WindowsCase{"C:/Work/App", "C:\\Work\\App\\.\\x\\..\\data\\", "data\\"},
        WindowsCase{"C:\\Work\\App", "C:\\..\\..\\data", "..\\..\\data\\"},  // nothing is above a root
        WindowsCase{"C:\\Work\\\xC3\x84pp", "C:\\Work\\\xC3\xA4PP\\data", "data\\"},
        WindowsCase{"C:\\Work\\App", "D:\\Work\\App\\data", ""},  // another drive
        WindowsCase{"\\\\server\\share\\App", "\\\\SERVER\\Share\\App\\data", "data\\"},
        WindowsCase{"\\\\server\\share\\App", "\\\\server\\share\\Shared", "..\\Shared\\"},
        WindowsCase{"\\\\server\\share\\App", "\\\\server\\other\\App\\data", ""},  // another share
        WindowsCase{"\\\\server\\share\\App", "C:\\App\\data", ""},
        WindowsCase{"\\\\?\\C:\\Work\\App", "C:\\Work\\Shared", "..\\Shared\\"},
        WindowsCase{"C:\\Work\\App", "\\\\?\\c:\\Work\\App\\data", "data\\"},
        WindowsCase{"\\\\?\\UNC\\server\\share\\App", "\\\\server\\share\\data", "..\\data\\"},
        WindowsCase{"C:Work", "C:\\Work\\data", ""},  // relative to the drive's own folder
        WindowsCase{"Work\\App", "Work\\App\\data", ""},
        WindowsCase{"\\\\server", "\\\\server\\share", ""}));

TEST(DataFolderBox, SlashesAreSeparatorsOutsideWindows) {
#ifdef _WIN32
  EXPECT_EQ(dataFolderFromBox("data/images/"), "data/images/");
#else
  // Only the separators change: the next case has no closing backslash and is not given one.
  EXPECT_EQ(dataFolderFromBox("data/images/"), "data\\images\\");
  EXPECT_EQ(dataFolderFromBox("..\\shared/data"), "..\\shared\\data");
#endif
  // Text already written with backslashes passes unchanged on every system.
  EXPECT_EQ(dataFolderFromBox("data\\images\\"), "data\\images\\");
  EXPECT_EQ(dataFolderFromBox(""), "");
}

TEST(DataFolderBox, ChosenFolderIsRelativeToTheProject) {
  TempFolder temp;
  fs::create_directories(temp.path() / "App" / "assets");
  fs::create_directories(temp.path() / "Shared" / "data");
  // The project file is never created; its path is used only for the folder it names.
  const std::string project = (temp.path() / "App" / "App.dproj").string();
  const std::string chosen = (temp.path() / "App" / "assets").string();
  EXPECT_EQ(dataFolderForBox(project, chosen), "assets\\");
  EXPECT_EQ(dataFolderForBox(project, (temp.path() / "Shared" / "data").string()), "..\\Shared\\data\\");
  // Without a project there is nothing to be relative to.
  EXPECT_EQ(dataFolderForBox("", chosen), folderTextWithBackslashes(chosen));
#ifdef _WIN32
  // Nor on another drive: the folder goes in as chosen.
  const std::string otherDrive = fs::path(project).root_name().string() == "Q:" ? "R:\\data" : "Q:\\data";
  // The letter switches to R: when the temporary folder is itself on Q:, so the two drives always
  // differ.
  EXPECT_EQ(dataFolderForBox(project, otherDrive), otherDrive + "\\");
#endif
  EXPECT_EQ(folderTextWithBackslashes("/a/b"), "\\a\\b\\");
  EXPECT_EQ(folderTextWithBackslashes("C:\\a\\"), "C:\\a\\");
}

}  // namespace
}  // namespace quorvane::workflow_test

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

class RelativeFolder : public ::testing::TestWithParam<RelativeCase> {
 protected:
  TempFolder temp;
};

TEST_P(RelativeFolder, IsWrittenWithBackslashesAndEndsInOne) {
  fs::create_directories(temp.path() / "App" / "data" / "images");
  fs::create_directories(temp.path() / "Shared" / "data");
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

TEST(DataFolderBox, SlashesAreSeparatorsOutsideWindows) {
#ifdef _WIN32
  EXPECT_EQ(dataFolderFromBox("data/images/"), "data/images/");
#else
  EXPECT_EQ(dataFolderFromBox("data/images/"), "data\\images\\");
  EXPECT_EQ(dataFolderFromBox("..\\shared/data"), "..\\shared\\data");
#endif
  EXPECT_EQ(dataFolderFromBox("data\\images\\"), "data\\images\\");
  EXPECT_EQ(dataFolderFromBox(""), "");
}

TEST(DataFolderBox, ChosenFolderIsRelativeToTheProjectOutsideWindows) {
  TempFolder temp;
  fs::create_directories(temp.path() / "App" / "assets");
  const std::string project = (temp.path() / "App" / "App.dproj").string();
  const std::string chosen = (temp.path() / "App" / "assets").string();
#ifdef _WIN32
  EXPECT_EQ(dataFolderForBox(project, chosen), chosen + "\\");
#else
  EXPECT_EQ(dataFolderForBox(project, chosen), "assets\\");
  // Without a project there is nothing to be relative to.
  EXPECT_EQ(dataFolderForBox("", chosen), folderTextWithBackslashes(chosen));
#endif
  EXPECT_EQ(folderTextWithBackslashes("/a/b"), "\\a\\b\\");
  EXPECT_EQ(folderTextWithBackslashes("C:\\a\\"), "C:\\a\\");
}

}  // namespace
}  // namespace quorvane::workflow_test

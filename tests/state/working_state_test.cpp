// Window creation and close: the last project path in the registry memory.
#ifndef _WIN32
#include "state/working_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScopedEnv;
using testing::TempFolder;

class LastProjectTest : public ::testing::Test {
 protected:
  fs::path config() const { return temp_ / "config"; }
  TempFolder temp_;
  ScopedEnv env_{"QUORVANE_CONFIG_DIR", (temp_ / "config").string()};
};

TEST_F(LastProjectTest, FirstRunShowsAnEmptyBoxAndCloseRemembersTheTypedPath) {
  WorkingState first;
  EXPECT_EQ(first.FormCreate(), "");
  EXPECT_TRUE(first.Registry);
  EXPECT_TRUE(fs::is_directory(config()));  // exists right after start
  EXPECT_EQ(first.Selection.Count(), 0);
  EXPECT_FALSE(first.SelectionDoc);
  EXPECT_TRUE(first.SelectionFileName.empty());
  EXPECT_TRUE(first.DataRoot.empty());

  // Closing before any project was synchronised: no selection file, but the
  // path typed into the box (never loaded) is remembered.
  first.SaveSelection({"a.png"});
  first.FormCloseRemember("C:\\Never\\Loaded.dproj");
  EXPECT_FALSE(first.Registry);
  EXPECT_EQ(readFile(config() / "registry.ini"), "[file]\ndproj=C:\\\\Never\\\\Loaded.dproj\n");

  WorkingState second;
  EXPECT_EQ(second.FormCreate(), "C:\\Never\\Loaded.dproj");
}

TEST_F(LastProjectTest, AnEmptyBoxIsRememberedAsEmpty) {
  WorkingState state;
  state.FormCreate();
  state.FormCloseRemember("");
  EXPECT_EQ(readFile(config() / "registry.ini"), "[file]\ndproj=\n");
  WorkingState next;
  EXPECT_EQ(next.FormCreate(), "");
}

TEST_F(LastProjectTest, AFailedWriteKeepsTheRegistryForTheNextClose) {
  WorkingState state;
  state.FormCreate();
  fs::create_directories(config() / "registry.ini");  // the file cannot be replaced
  EXPECT_THROW(state.FormCloseRemember("C:\\a.dproj"), RegistryError);
  EXPECT_TRUE(state.Registry);
  fs::remove(config() / "registry.ini");
  state.FormCloseRemember("C:\\a.dproj");
  EXPECT_FALSE(state.Registry);
  WorkingState next;
  EXPECT_EQ(next.FormCreate(), "C:\\a.dproj");
}

}  // namespace
}  // namespace quorvane
#endif

// The registry memory outside Windows: registry.ini in the configuration
// folder.
#ifndef _WIN32
#include "state/registry_memory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::ScopedEnv;
using testing::TempFolder;
using testing::writeFile;

// Every test gets its own temporary folder, with QUORVANE_CONFIG_DIR naming a "config" folder
// below it. The fixture itself doesn't make that folder, so a test that plants a file first has to
// create it, while the others leave that to the RegistryMemory constructor.
class RegistryMemoryTest : public ::testing::Test {
 protected:
  fs::path folder() const { return temp_ / "config"; }
  fs::path file() const { return folder() / "registry.ini"; }
  // Throws when the folder doesn't exist, and directory order is unspecified, so comparing the
  // result with a fixed list is only reliable for a single entry.
  std::vector<std::string> folderEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder())) names.push_back(e.path().filename().string());
    return names;
  }

  // Must stay declared before config_, whose initializer reads it; members are also destroyed in
  // reverse, so the folder outlives the variable that names it.
  TempFolder temp_;
  ScopedEnv config_{"QUORVANE_CONFIG_DIR", (temp_ / "config").string()};
};

TEST_F(RegistryMemoryTest, ConstructionCreatesTheFolderAndReadsDefaultsWithoutAFile) {
  RegistryMemory memory;
  EXPECT_TRUE(fs::is_directory(folder()));
  EXPECT_FALSE(fs::exists(file()));
  EXPECT_EQ(memory.ReadString("file", "dproj", ""), "");
  EXPECT_EQ(memory.ReadString("file", "dproj", "fallback"), "fallback");
}

TEST_F(RegistryMemoryTest, WritesAPlainIniFile) {
  RegistryMemory memory;
  memory.WriteString("file", "dproj", "C:\\Work\\Demo\\Demo.dproj");
  // Backslashes are doubled on disk: the four in this literal are two in the file, and reading
  // turns them back into one.
  EXPECT_EQ(readFile(file()), "[file]\ndproj=C:\\\\Work\\\\Demo\\\\Demo.dproj\n");
  EXPECT_EQ(memory.ReadString("file", "dproj", "x"), "C:\\Work\\Demo\\Demo.dproj");
}

TEST_F(RegistryMemoryTest, AnyTextSurvivesTheRoundTrip) {
  // The literal with "donn" is split after \xA9 because a hex escape takes every hex digit that
  // follows and would swallow the "e" of "es".
  const std::string values[] = {
      "",
      "C:\\Work\\Demo\\Demo.dproj",
      "%USERPROFILE%\\a.dproj",
      "line1\nline2\r\nline3\r",
      "\\n is not a line feed, \\\\ not one backslash, \\x41 not A",
      "ends in a backslash\\",
      "  blanks at both ends\t ",
      "=[section];#comment",
      "donn\xC3\xA9" "es\\\xE6\x97\xA5\xE6\x9C\xAC.dproj",
      "\x01\x1F\x7F control",
  };
  // Writing and reading use separate objects, so the value has to come back from the file and not
  // from anything held in memory.
  for (const std::string& value : values) {
    SCOPED_TRACE(value);
    RegistryMemory().WriteString("file", "dproj", value);
    EXPECT_EQ(RegistryMemory().ReadString("file", "dproj", "default"), value);
  }
}

TEST_F(RegistryMemoryTest, AValueHoldingANulReadsUpToIt) {
  RegistryMemory memory;
  // The length is given because a plain literal would end at the NUL: 10 characters, the NUL and
  // 10 more make 21.
  memory.WriteString("file", "dproj", std::string("C:\\a.dproj\0C:\\b.dproj", 21));
  EXPECT_EQ(memory.ReadString("file", "dproj", ""), "C:\\a.dproj");
}

TEST_F(RegistryMemoryTest, OtherSectionsIdentsAndCommentsAreKept) {
  fs::create_directories(folder());
  writeFile(file(), "; kept comment\r\n[other]\r\nkey=1\r\n\r\n[FILE]\r\nDProj=old\r\nmore=2\r\n");
  RegistryMemory memory;
  EXPECT_EQ(memory.ReadString("file", "dproj", ""), "old");  // names ignore case
  memory.WriteString("file", "dproj", "new");
  memory.WriteString("other", "added", "3");
  memory.WriteString("third", "x", "4");
  // A write turns CRLF into LF, keeps the spelling of the existing [FILE] and DProj, puts a new
  // ident after the last one of its section, before the blank line, and adds a new section at the
  // end.
  EXPECT_EQ(readFile(file()),
            "; kept comment\n[other]\nkey=1\nadded=3\n\n[FILE]\nDProj=new\nmore=2\n\n[third]\nx=4\n");
  EXPECT_EQ(memory.ReadString("other", "key", ""), "1");
  EXPECT_EQ(memory.ReadString("file", "more", ""), "2");
  EXPECT_EQ(memory.ReadString("other", "dproj", "none"), "none");  // idents belong to their section
}

TEST_F(RegistryMemoryTest, AHandWrittenPathReadsAsTyped) {
  fs::create_directories(folder());
  // Single backslashes here, unlike in a written file: \W and \D are no escapes and stay as they
  // are, and the blanks around "=" are dropped.
  writeFile(file(), "[file]\ndproj = C:\\Work\\Demo.dproj\n");
  EXPECT_EQ(RegistryMemory().ReadString("file", "dproj", ""), "C:\\Work\\Demo.dproj");
}

TEST_F(RegistryMemoryTest, WritingLeavesNoTemporaryFile) {
  RegistryMemory memory;
  for (int i = 0; i < 5; ++i) memory.WriteString("file", "dproj", "v" + std::to_string(i));
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"registry.ini"});
  EXPECT_EQ(memory.ReadString("file", "dproj", ""), "v4");
}

TEST_F(RegistryMemoryTest, AFolderThatCannotBeMadeFailsAsTheKey) {
  // A regular file as parent makes creating the folder below it impossible, whatever rights the
  // test runs with.
  writeFile(temp_ / "plain-file", "x");
  ScopedEnv below{"QUORVANE_CONFIG_DIR", (temp_ / "plain-file" / "config").string()};
  RegistryMemory memory;  // the failure at construction passes silently
  EXPECT_EQ(memory.ReadString("file", "dproj", "d"), "d");
  try {
    memory.WriteString("file", "dproj", "x");
    FAIL() << "no error";
  } catch (const RegistryError& e) {
    EXPECT_STREQ(e.what(), "Failed to create key file");
  }
}

TEST_F(RegistryMemoryTest, AFileThatCannotBeReplacedFailsAsTheData) {
  // This makes the configuration folder too, so creating it succeeds and the failure comes only
  // when the file is to be replaced.
  fs::create_directories(file());  // a folder where the file should be
  RegistryMemory memory;
  EXPECT_EQ(memory.ReadString("file", "dproj", "d"), "d");
  try {
    memory.WriteString("file", "dproj", "x");
    FAIL() << "no error";
  } catch (const RegistryError& e) {
    EXPECT_STREQ(e.what(), "Failed to set data for 'dproj'");
  }
  EXPECT_TRUE(fs::is_directory(file()));
  // The failed write has to clear up after itself as well: only the blocking folder remains.
  EXPECT_EQ(folderEntries(), std::vector<std::string>{"registry.ini"});
}

TEST_F(RegistryMemoryTest, FolderFallsBackToXdgThenHome) {
  // Hides the fixture's setting for this test, since it would otherwise win over both fallbacks.
  ScopedEnv noConfig{"QUORVANE_CONFIG_DIR", std::nullopt};
  {
    ScopedEnv xdg{"XDG_CONFIG_HOME", (temp_ / "xdg").string()};
    RegistryMemory().WriteString("file", "dproj", "from xdg");
    EXPECT_TRUE(fs::exists(temp_ / "xdg" / "Quorvane" / "registry.ini"));
  }
  ScopedEnv noXdg{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnv home{"HOME", (temp_ / "home").string()};
  RegistryMemory().WriteString("file", "dproj", "from home");
  // HOME gets ".config" added before the product folder, while XDG_CONFIG_HOME is used as it
  // stands.
  EXPECT_EQ(readFile(temp_ / "home" / ".config" / "Quorvane" / "registry.ini"), "[file]\ndproj=from home\n");
}

}  // namespace
}  // namespace quorvane
#endif

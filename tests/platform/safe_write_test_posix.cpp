// The safe write killed at its critical moments (a child process that
// SIGKILLs itself there), with both kinds of temporary file: the target is
// the old file or the whole new one, and what a kill leaves behind is hidden
// and goes with a later write. A write in progress is never taken for a
// leftover.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/safe_write.h"
#include "support/temp_files.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using safe_write_test::Moment;
using testing_support::namesIn;
using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::writeFile;

std::string textOf(char seed, std::size_t size) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + i % 19);
  return s;
}

ByteProducer inBlocks(const std::string& bytes) {
  return [&bytes](const ByteSink& sink) {
    for (std::size_t at = 0; at < bytes.size(); at += 65536) sink(std::string_view(bytes).substr(at, 65536));
  };
}

std::vector<std::string> temporariesIn(const fs::path& folder) {
  std::vector<std::string> found;
  for (const std::string& name : namesIn(folder))
    if (isSafeWriteTemporaryName(name)) found.push_back(name);
  return found;
}

// Runs write in a child process and waits for it; true when SIGKILL ended it.
bool killedChild(const std::function<void()>& write) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    try {
      write();
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(0);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

enum class KillAt { Writing, BeforePlace, AfterPlace };

struct KillCase {
  const char* name;
  bool unnamed;
  KillAt at;
};

class KilledWrite : public ::testing::TestWithParam<KillCase> {
 protected:
  void TearDown() override { safe_write_test::forcePlainTemporaries(false); }
  // A fault or a hook that kills the process at the case's moment.
  WriteFault killWhileWriting() const {
    if (GetParam().at != KillAt::Writing) return {};
    return [](std::size_t written, std::size_t) {
      if (written >= 300'000) ::raise(SIGKILL);
      return 0;
    };
  }
  void killAtThePlace() const {
    const KillAt at = GetParam().at;
    safe_write_test::setHook([at](Moment m) {
      if ((m == Moment::BeforePlace && at == KillAt::BeforePlace) || (m == Moment::AfterPlace && at == KillAt::AfterPlace))
        ::raise(SIGKILL);
    });
  }
  // What the kill may leave: nothing once the file has its place, nothing
  // while an unnamed file has no name (all the time for a new file, which it
  // gets by linkat under its own name; while it is written for a replacing
  // one), else one hidden file.
  std::size_t leftovers(bool create) const {
    if (GetParam().at == KillAt::AfterPlace) return 0;
    if (GetParam().unnamed && (create || GetParam().at == KillAt::Writing)) return 0;
    return 1;
  }
  // The leftovers made old, a later write in the folder removes them.
  void laterWriteRemovesLeftovers(const fs::path& folder) {
    for (const std::string& name : temporariesIn(folder))
      fs::last_write_time(folder / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    replaceFile((folder / "later.txt").string(), [](const ByteSink& sink) { sink("later"); });
    EXPECT_EQ(temporariesIn(folder), std::vector<std::string>{});
  }
};

TEST_P(KilledWrite, ReplaceLeavesTheOldFileOrTheNewOne) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  const std::string oldBytes = textOf('o', 500 * 1000), newBytes = textOf('n', 700 * 1000);
  writeFile(fsPath(path), oldBytes);
  ASSERT_TRUE(killedChild([&] {
    safe_write_test::forcePlainTemporaries(!GetParam().unnamed);
    killAtThePlace();
    replaceFile(path, inBlocks(newBytes), nullptr, killWhileWriting());
  }));
  EXPECT_TRUE(readFile(fsPath(path)) == (GetParam().at == KillAt::AfterPlace ? newBytes : oldBytes));
  const std::vector<std::string> left = temporariesIn(folder.path());
  EXPECT_EQ(left.size(), leftovers(false));
  for (const std::string& name : left) EXPECT_EQ(name.front(), '.');
  laterWriteRemovesLeftovers(folder.path());
  EXPECT_TRUE(readFile(fsPath(path)) == (GetParam().at == KillAt::AfterPlace ? newBytes : oldBytes));
}

TEST_P(KilledWrite, CreateLeavesNoCopyOrAWholeOne) {
  TempFolder folder;
  const std::string path = folder.text("Demo.dproj-09.03.2024-14.05.07.042");
  const std::string bytes = textOf('c', 700 * 1000);
  ASSERT_TRUE(killedChild([&] {
    safe_write_test::forcePlainTemporaries(!GetParam().unnamed);
    killAtThePlace();
    createNewFile(path, inBlocks(bytes), killWhileWriting());
  }));
  if (GetParam().at == KillAt::AfterPlace)
    EXPECT_TRUE(readFile(fsPath(path)) == bytes);
  else
    EXPECT_FALSE(fs::exists(fsPath(path)));
  EXPECT_EQ(temporariesIn(folder.path()).size(), leftovers(true));
  laterWriteRemovesLeftovers(folder.path());
}

INSTANTIATE_TEST_SUITE_P(
    Moments, KilledWrite,
    ::testing::Values(KillCase{"UnnamedWhileWriting", true, KillAt::Writing},
                      KillCase{"UnnamedBeforePlace", true, KillAt::BeforePlace},
                      KillCase{"UnnamedAfterPlace", true, KillAt::AfterPlace},
                      KillCase{"NamedWhileWriting", false, KillAt::Writing},
                      KillCase{"NamedBeforePlace", false, KillAt::BeforePlace},
                      KillCase{"NamedAfterPlace", false, KillAt::AfterPlace}),
    [](const auto& info) { return std::string(info.param.name); });

// Kills at moments no one chose: a child replaces the file again and again
// with one of two texts, and is killed after a random while. The file is
// always one of them, whole.
TEST(KilledWriteAtRandom, TheFileIsAlwaysWhole) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  const std::string a = textOf('a', 1'000'000), b = textOf('b', 900'000);
  writeFile(fsPath(path), a);
  std::mt19937 random(20240611);
  for (int round = 0; round < 30; ++round) {
    const bool unnamed = round % 2 == 0;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      safe_write_test::forcePlainTemporaries(!unnamed);
      for (int i = 0;; ++i) replaceFile(path, inBlocks(i % 2 ? a : b));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40'000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string now = readFile(fsPath(path));
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    EXPECT_LE(temporariesIn(folder.path()).size(), 1u) << "round " << round;
    for (const std::string& name : temporariesIn(folder.path())) fs::remove(folder.path() / name);
  }
}

// A temporary file that a live write holds (its lock) stays, however old it
// looks; once the lock is gone it is a leftover.
TEST(StaleTemporaries, ALockedOneStays) {
  TempFolder folder;
  const fs::path held = folder.path() / ".p.dproj.~quorvane-99999-0-1.tmp";
  writeFile(held, "being written");
  fs::last_write_time(held, fs::file_time_type::clock::now() - std::chrono::hours(1));
  const int fd = ::open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  replaceFile(folder.text("p.dproj"), [](const ByteSink& sink) { sink("new"); });
  EXPECT_TRUE(fs::exists(held));
  ::close(fd);
  replaceFile(folder.text("p.dproj"), [](const ByteSink& sink) { sink("newer"); });
  EXPECT_FALSE(fs::exists(held));
}

}  // namespace
}  // namespace quorvane

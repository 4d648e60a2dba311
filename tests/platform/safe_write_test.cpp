// The safe write, both modes, with both kinds of temporary file: the
// system's own (unnamed on Linux; on Windows renamed while open and marked
// for deletion) and plain named ones, forced here so that the branch for
// systems without the system's own runs on this machine too. What must hold
// in every case: the target is either as it was or complete, and no
// temporary file is left.
#include "platform/safe_write.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/temp_files.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using safe_write_test::Moment;
using testing_support::namesIn;
using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::writeFile;
using Step = SafeWriteError::Step;

#ifdef _WIN32
constexpr int kExists = ERROR_ALREADY_EXISTS;
constexpr int kDiskFull = ERROR_DISK_FULL;
#else
constexpr int kExists = EEXIST;
constexpr int kDiskFull = ENOSPC;
#endif

// The bytes as one block, or in blocks of a given size.
ByteProducer bytesOf(const std::string& bytes, std::size_t block = 0) {
  return [bytes, block](const ByteSink& sink) {
    if (block == 0) {
      sink(bytes);
      return;
    }
    for (std::size_t at = 0; at < bytes.size(); at += block) sink(std::string_view(bytes).substr(at, block));
  };
}

// A large text with a different byte at each place, so that a mixed or cut
// file never reads as a whole one.
std::string largeText(char seed, std::size_t size = 700 * 1024) {
  std::string s(size, '\0');
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>(seed + i % 23);
  return s;
}

// The error a safe write throws, or none.
struct Outcome {
  bool failed = false;
  Step step = Step::Refused;
  int systemError = 0;
  std::string message;
};

Outcome outcomeOf(const std::function<void()>& write) {
  try {
    write();
  } catch (const SafeWriteError& e) {
    return {true, e.step(), e.systemError(), e.what()};
  }
  return {};
}

// Runs each test with the system's own temporary files, and once more with
// plain named ones only.
class SafeWrite : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { safe_write_test::forcePlainTemporaries(!GetParam()); }
  void TearDown() override {
    safe_write_test::forcePlainTemporaries(false);
    safe_write_test::setHook({});
  }
  TempFolder folder_;
};

INSTANTIATE_TEST_SUITE_P(TemporaryFiles, SafeWrite, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "SystemsOwn" : "Plain"); });

TEST_P(SafeWrite, ReplaceMakesOrReplacesTheFileAndLeavesNothingElse) {
  const std::string path = folder_.text("p.dproj");
  replaceFile(path, bytesOf("first"));
  EXPECT_EQ(readFile(fsPath(path)), "first");
  const std::string big = largeText('a');
  replaceFile(path, bytesOf(big, 64 * 1024));
  EXPECT_EQ(readFile(fsPath(path)), big);
  EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"p.dproj"});
}

TEST_P(SafeWrite, CreateMakesTheFileAndLeavesNothingElse) {
  const std::string path = folder_.text("copy-1");
  const std::string big = largeText('c');
  createNewFile(path, bytesOf(big, 100 * 1000));
  EXPECT_EQ(readFile(fsPath(path)), big);
  EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"copy-1"});
}

// An existing copy is never replaced: neither one that stood there before
// the write began nor one that another program made while it wrote (only
// the last step, a link and never a rename, keeps that one).
TEST_P(SafeWrite, CreateNeverReplacesAFileOfThatName) {
  struct Case {
    const char* what;
    bool before;
  };
  for (const Case c : {Case{"before the write", true}, Case{"while it writes", false}}) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.text("copy-1");
    if (c.before) writeFile(fsPath(path), "older copy");
    const Outcome o = outcomeOf([&] {
      createNewFile(path, [&](const ByteSink& sink) {
        sink(largeText('n'));
        if (!c.before) writeFile(fsPath(path), "older copy");
      });
    });
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.step, Step::Place);
    EXPECT_EQ(o.systemError, kExists);
    EXPECT_EQ(o.message, fileErrorText("Cannot create", path, systemErrorMessage(kExists)));
    EXPECT_EQ(readFile(fsPath(path)), "older copy");
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"copy-1"});
  }
}

// The file read must still be there when it is replaced: checked before
// anything is written, and again right before the replace, after the bytes
// were written (another program's save in between is found only there).
TEST_P(SafeWrite, ReplaceWritesNothingOverAFileChangedMeanwhile) {
  struct OtherProgram {
    const char* what;
    bool beforeTheWrite;  // or while the bytes are written
    std::function<void(const fs::path&)> act;
    std::string leaves;
  };
  const OtherProgram others[] = {
      {"rewrites it before", true, [](const fs::path& p) { writeFile(p, "theirs, longer"); }, "theirs, longer"},
      {"rewrites it meanwhile", false, [](const fs::path& p) { writeFile(p, "theirs, longer"); }, "theirs, longer"},
      {"puts another file of the same size and time in its place meanwhile", false,
       [](const fs::path& p) {
         const fs::path other = p.string() + ".new";
         writeFile(other, "theirs");  // as long as "mine 1"
         fs::last_write_time(other, fs::last_write_time(p));
         fs::rename(other, p);
       },
       "theirs"},
  };
  for (const OtherProgram& other : others) {
    SCOPED_TRACE(other.what);
    TempFolder folder;
    const std::string path = folder.text("p.dproj");
    const FileIdentity read = replaceFile(path, bytesOf("mine 1"));
    if (other.beforeTheWrite) other.act(fsPath(path));
    bool produced = false;
    const Outcome o = outcomeOf([&] {
      replaceFile(
          path,
          [&](const ByteSink& sink) {
            produced = true;
            sink("mine 2");
            if (!other.beforeTheWrite) other.act(fsPath(path));
          },
          &read);
    });
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.step, Step::Changed);
    EXPECT_EQ(o.message, changedFileMessage(path));
    EXPECT_EQ(produced, !other.beforeTheWrite);  // found before anything was written
    EXPECT_EQ(readFile(fsPath(path)), other.leaves);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"p.dproj"});
  }
}

TEST_P(SafeWrite, ReplaceOfAnUnchangedFileAndOfOneThatHasGone) {
  const std::string path = folder_.text("p.dproj");
  FileIdentity read = replaceFile(path, bytesOf("one"));
  read = replaceFile(path, bytesOf("two"), &read);  // the identity returned is the file's
  EXPECT_EQ(readFile(fsPath(path)), "two");
  // Removed meanwhile: nothing to lose, it is written anew.
  replaceFile(
      path,
      [&](const ByteSink& sink) {
        fs::remove(fsPath(path));
        sink("three");
      },
      &read);
  EXPECT_EQ(readFile(fsPath(path)), "three");
  EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"p.dproj"});
}

TEST_P(SafeWrite, AFailedWriteLeavesTheOldFileOrNoneAndNoTemporary) {
  const std::string replaced = folder_.text("p.dproj");
  const std::string created = folder_.text("copy-1");
  writeFile(fsPath(replaced), "old bytes");
  const std::string big = largeText('f');
  for (std::size_t failAt : {std::size_t{0}, std::size_t{300'000}}) {
    SCOPED_TRACE(failAt);
    auto fault = [failAt](std::size_t written, std::size_t) { return written >= failAt ? kDiskFull : 0; };
    const Outcome r = outcomeOf([&] { replaceFile(replaced, bytesOf(big, 65536), nullptr, fault); });
    EXPECT_EQ(r.step, Step::Write);
    EXPECT_EQ(r.message, fileErrorText("Cannot write", replaced, systemErrorMessage(kDiskFull)));
    const Outcome c = outcomeOf([&] { createNewFile(created, bytesOf(big, 65536), fault); });
    EXPECT_EQ(c.step, Step::Write);
    EXPECT_EQ(readFile(fsPath(replaced)), "old bytes");
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"p.dproj"});
  }
  // An error of the producer passes through as it is.
  struct Stop {};
  auto stopping = [](const ByteSink& sink) {
    sink("partial");
    throw Stop{};
  };
  EXPECT_THROW(replaceFile(replaced, stopping), Stop);
  EXPECT_THROW(createNewFile(created, stopping), Stop);
  EXPECT_EQ(readFile(fsPath(replaced)), "old bytes");
  EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"p.dproj"});
}

TEST_P(SafeWrite, RefusedTargetsAreFoundBeforeAnythingIsWritten) {
  const std::string isFolder = folder_.text("sub");
  fs::create_directory(fsPath(isFolder));
  const std::string inMissingFolder = folder_.text("missing") + "/x.dproj";
  for (const std::string& path : {isFolder, inMissingFolder}) {
    SCOPED_TRACE(path);
    bool produced = false;
    const Outcome o = outcomeOf([&] { replaceFile(path, [&](const ByteSink&) { produced = true; }); });
    EXPECT_TRUE(o.failed);
    EXPECT_TRUE(o.step == Step::Refused || o.step == Step::Create) << o.message;
    EXPECT_FALSE(produced);
    EXPECT_EQ(o.message.rfind("Cannot create file \"", 0), 0u) << o.message;
  }
  EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"sub"});
}

// The moments a test can stop a write at: before the place is taken the
// target is as it was, after it the new file.
TEST_P(SafeWrite, TheTwoMomentsAroundThePlace) {
  const std::string replaced = folder_.text("p.dproj");
  const std::string created = folder_.text("copy-1");
  writeFile(fsPath(replaced), "old");
  std::vector<std::string> seen;
  safe_write_test::setHook([&](Moment m) {
    const bool before = m == Moment::BeforePlace;
    seen.push_back(std::string(before ? "before: " : "after: ") + readFile(fsPath(replaced)) + "/" +
                   (fs::exists(fsPath(created)) ? readFile(fsPath(created)) : std::string("none")));
  });
  replaceFile(replaced, bytesOf("new"));
  createNewFile(created, bytesOf("copy"));
  EXPECT_EQ(seen, (std::vector<std::string>{"before: old/none", "after: new/none", "before: new/none",
                                            "after: new/copy"}));
}

// What a killed run leaves behind goes with the next write in that folder:
// the tool's temporary files that are old and held by no live run. Young
// ones, and every other name, stay.
TEST_P(SafeWrite, StaleTemporaryFilesOfKilledRunsAreRemoved) {
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const std::vector<std::string> stale = {".p.dproj.~quorvane-4242-0-77.tmp", ".other.ZELK.~quorvane-1-12-3.tmp"};
  const std::vector<std::string> kept = {
      ".young.~quorvane-4242-1-77.tmp",  // made a moment ago: a live run may be writing it
      ".p.dproj.~4242-0-77.tmp",         // not the tool's form
      ".p.dproj.~quorvane-x-0-77.tmp",   //
      "p.dproj.~quorvane-4242-0-77.tmp",  // not hidden
      ".p.dproj.~quorvane-4242-0-77.bak",
  };
  for (const std::string& name : stale) writeFile(folder_ / name, "left behind");
  for (const std::string& name : kept) writeFile(folder_ / name, "someone's");
  for (const std::string& name : stale) fs::last_write_time(folder_ / name, old);
  for (std::size_t i = 1; i < kept.size(); ++i) fs::last_write_time(folder_ / kept[i], old);

  replaceFile(folder_.text("p.dproj"), bytesOf("new"));
  std::vector<std::string> expected = kept;
  expected.push_back("p.dproj");
  std::vector<std::string> names = namesIn(folder_.path());
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);

  // The same for a new file.
  writeFile(folder_ / stale[0], "left behind");
  fs::last_write_time(folder_ / stale[0], old);
  createNewFile(folder_.text("copy-1"), bytesOf("copy"));
  EXPECT_FALSE(fs::exists(folder_ / stale[0]));
}

TEST(SafeWriteNames, TheToolsTemporaryFilesAreKnownByTheirName) {
  EXPECT_TRUE(isSafeWriteTemporaryName(".Demo.dproj.~quorvane-123-0-456.tmp"));
  EXPECT_TRUE(isSafeWriteTemporaryName(".a.~quorvane-1-2-3.tmp"));
  EXPECT_FALSE(isSafeWriteTemporaryName(".Demo.dproj.~123-0-456.tmp"));  // an older form
  EXPECT_FALSE(isSafeWriteTemporaryName("Demo.dproj.~quorvane-123-0-456.tmp"));
  EXPECT_FALSE(isSafeWriteTemporaryName(".Demo.dproj.~quorvane-123-0.tmp"));
  EXPECT_FALSE(isSafeWriteTemporaryName(".Demo.dproj.~quorvane-123-0-4a.tmp"));
  EXPECT_FALSE(isSafeWriteTemporaryName(".Demo.dproj.~quorvane--0-4.tmp"));
  EXPECT_FALSE(isSafeWriteTemporaryName(".~quorvane-1-2-3.tmp"));
}

}  // namespace
}  // namespace quorvane

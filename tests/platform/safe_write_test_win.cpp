// The safe write on Windows: the temporary file is hidden while it is
// written, the new file takes the replaced one's attributes, and a process
// killed at the critical moments (a child process of this test program,
// stopped there and terminated) leaves the old file or the whole new one,
// never none; what a kill leaves behind is hidden and goes with a later
// write, unless a live run holds it.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/safe_write.h"
#include "support/temp_files.h"
#include "support/under_wine.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using safe_write_test::Moment;
using testing_support::namesIn;
using testing_support::readFile;
using testing_support::runningUnderWine;
using testing_support::TempFolder;
using testing_support::writeFile;

constexpr const char* kChildOrder = "QUORVANE_SAFE_WRITE_CHILD";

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

DWORD attributesOf(const fs::path& p) { return GetFileAttributesW(p.c_str()); }

void makeOld(const fs::path& p) { fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::hours(1)); }

TEST(SafeWriteOnWindows, TheTemporaryFileIsHiddenTheNewFileIsNot) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  std::vector<DWORD> whileWriting;
  auto produce = [&](const ByteSink& sink) {
    sink("new bytes");
    for (const std::string& name : temporariesIn(folder.path()))
      whileWriting.push_back(attributesOf(folder.path() / name));
  };
  replaceFile(path, produce);
  createNewFile(folder.text("copy-1"), produce);
  ASSERT_EQ(whileWriting.size(), 2u);
  for (DWORD a : whileWriting) EXPECT_TRUE(a & FILE_ATTRIBUTE_HIDDEN) << a;
  for (const char* name : {"p.dproj", "copy-1"}) {
    EXPECT_FALSE(attributesOf(folder.path() / name) & FILE_ATTRIBUTE_HIDDEN) << name;
    EXPECT_TRUE(attributesOf(folder.path() / name) & FILE_ATTRIBUTE_ARCHIVE) << name;
  }
  std::vector<std::string> names = namesIn(folder.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"copy-1", "p.dproj"}));
}

// The replaced file's hidden, system and not-indexed marks and its creation
// time stay (wine keeps no creation time of its own: that part is skipped).
TEST(SafeWriteOnWindows, TheReplacedFilesAttributesAndCreationTimeStay) {
  TempFolder folder;
  const fs::path path = folder.path() / "p.dproj";
  writeFile(path, "old");
  const DWORD marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), marks));
  WIN32_FILE_ATTRIBUTE_DATA before;
  ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &before));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  replaceFile(pathText(path), [](const ByteSink& sink) { sink("new"); });
  EXPECT_EQ(readFile(path), "new");
  WIN32_FILE_ATTRIBUTE_DATA after;
  ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &after));
  // As far as the system keeps them (wine has no not-indexed mark).
  EXPECT_EQ(after.dwFileAttributes & marks, before.dwFileAttributes & marks);
  EXPECT_TRUE(before.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN);
  if (!runningUnderWine()) {
    EXPECT_EQ(after.ftCreationTime.dwLowDateTime, before.ftCreationTime.dwLowDateTime);
    EXPECT_EQ(after.ftCreationTime.dwHighDateTime, before.ftCreationTime.dwHighDateTime);
  }
  SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A temporary file that a live run holds open stays, however old it looks;
// closed, it is a leftover that the next write removes.
TEST(SafeWriteOnWindows, ATemporaryFileOpenInALiveRunStays) {
  TempFolder folder;
  const fs::path held = folder.path() / ".p.dproj.~quorvane-99999-0-1.tmp";
  writeFile(held, "being written");
  makeOld(held);
  HANDLE h = CreateFileW(held.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  replaceFile(folder.text("p.dproj"), [](const ByteSink& sink) { sink("new"); });
  EXPECT_TRUE(fs::exists(held));
  CloseHandle(h);
  replaceFile(folder.text("p.dproj"), [](const ByteSink& sink) { sink("newer"); });
  EXPECT_FALSE(fs::exists(held));
}

// --- kills -----------------------------------------------------------------

// What the child is told (the environment variable kChildOrder):
// "<what>|<moment>|<target>|<signal file>": what is replace, create or
// loop; moment is writing, before or after. It writes the signal file when it
// reaches the moment and then waits to be terminated.
[[noreturn]] void signalAndWait(const std::string& signal) {
  writeFile(fsPath(signal), "here");
  for (;;) Sleep(INFINITE);
}

// Not run on its own: the kill tests start this program as a child process
// that runs only this test (see kChildOrder).
TEST(SafeWriteChild, DISABLED_WritesAsTold) {
  const char* order = std::getenv(kChildOrder);
  if (order == nullptr) GTEST_SKIP() << "runs only as a child of the kill tests";
  std::vector<std::string> parts;
  std::string part;
  for (const char* c = order;; ++c) {
    if (*c == '|' || *c == '\0') {
      parts.push_back(part);
      part.clear();
      if (*c == '\0') break;
    } else {
      part += *c;
    }
  }
  ASSERT_EQ(parts.size(), 4u);
  const std::string what = parts[0], moment = parts[1], target = parts[2], signal = parts[3];
  const std::string a = textOf('a', 1'000'000), b = textOf('b', 900'000);
  if (what == "loop") {
    writeFile(fsPath(signal), "here");
    for (int i = 0;; ++i) replaceFile(target, inBlocks(i % 2 ? a : b));
  }
  safe_write_test::setHook([&](Moment m) {
    if ((m == Moment::BeforePlace && moment == "before") || (m == Moment::AfterPlace && moment == "after"))
      signalAndWait(signal);
  });
  WriteFault fault = [&](std::size_t written, std::size_t) {
    if (moment == "writing" && written >= 300'000) signalAndWait(signal);
    return 0;
  };
  if (what == "replace")
    replaceFile(target, inBlocks(b), nullptr, fault);
  else
    createNewFile(target, inBlocks(b), fault);
}

// This test program, started to run the child test with an order.
class Child {
 public:
  explicit Child(const std::string& order) {
    SetEnvironmentVariableA(kChildOrder, order.c_str());
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(exe) +
                           L"\" --gtest_filter=SafeWriteChild.DISABLED_WritesAsTold --gtest_also_run_disabled_tests";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    nul_ = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul_;
    startup.hStdOutput = nul_;
    startup.hStdError = nul_;
    started_ = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process_);
    SetEnvironmentVariableA(kChildOrder, nullptr);
  }
  ~Child() {
    if (started_) {
      TerminateProcess(process_.hProcess, 9);
      WaitForSingleObject(process_.hProcess, INFINITE);
      CloseHandle(process_.hProcess);
      CloseHandle(process_.hThread);
    }
    if (nul_ != INVALID_HANDLE_VALUE) CloseHandle(nul_);
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Waits for the signal file (the child has reached its moment); false when
  // the child ended first or a minute passed.
  bool reached(const fs::path& signal) const {
    if (!started_) return false;
    for (int i = 0; i < 3000; ++i) {
      if (fs::exists(signal)) return true;
      if (WaitForSingleObject(process_.hProcess, 20) == WAIT_OBJECT_0) return fs::exists(signal);
    }
    return false;
  }
  // Terminates the child, as a kill does, and waits until it has gone.
  void kill() {
    TerminateProcess(process_.hProcess, 9);
    WaitForSingleObject(process_.hProcess, INFINITE);
  }

 private:
  bool started_ = false;
  HANDLE nul_ = INVALID_HANDLE_VALUE;
  PROCESS_INFORMATION process_{};
};

// The temporary files in the folder once the system has let a dead
// process's files go (wine does that a moment after the process has ended).
std::vector<std::string> settledTemporariesIn(const fs::path& folder, std::size_t expected) {
  std::vector<std::string> found = temporariesIn(folder);
  for (int i = 0; i < 100 && found.size() != expected; ++i) {
    Sleep(50);
    found = temporariesIn(folder);
  }
  return found;
}

struct KillCase {
  const char* name;
  const char* what;    // replace or create
  const char* moment;  // writing, before, after
};

class KilledWriteOnWindows : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledWriteOnWindows, LeavesTheOldFileOrTheWholeNewOne) {
  const KillCase& c = GetParam();
  const bool create = std::string(c.what) == "create";
  const bool after = std::string(c.moment) == "after";
  TempFolder folder, signals;
  const fs::path target = folder.path() / (create ? "Demo.dproj-09.03.2024-14.05.07.042" : "p.dproj");
  const std::string oldBytes = textOf('o', 500'000), newBytes = textOf('b', 900'000);
  if (!create) writeFile(target, oldBytes);
  const fs::path signal = signals.path() / "reached";
  {
    Child child(std::string(c.what) + "|" + c.moment + "|" + pathText(target) + "|" + pathText(signal));
    ASSERT_TRUE(child.reached(signal));
    child.kill();
  }
  // Never no file where there was one: the old one until the rename, the
  // new one from then on.
  if (after)
    EXPECT_TRUE(readFile(target) == newBytes);
  else if (create)
    EXPECT_FALSE(fs::exists(target));
  else
    EXPECT_TRUE(readFile(target) == oldBytes);
  // Killed while it was written, the temporary file went with the process;
  // right before the rename it had to stay, hidden; after it, it is the file.
  const std::size_t expected = std::string(c.moment) == "before" ? 1 : 0;
  const std::vector<std::string> left = settledTemporariesIn(folder.path(), expected);
  ASSERT_EQ(left.size(), expected);
  for (const std::string& name : left) {
    EXPECT_TRUE(attributesOf(folder.path() / name) & FILE_ATTRIBUTE_HIDDEN) << name;
    makeOld(folder.path() / name);
  }
  // The next write in the folder removes what the dead run left.
  replaceFile(folder.text("later.txt"), [](const ByteSink& sink) { sink("later"); });
  EXPECT_EQ(temporariesIn(folder.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledWriteOnWindows,
                         ::testing::Values(KillCase{"ReplaceWhileWriting", "replace", "writing"},
                                           KillCase{"ReplaceBeforePlace", "replace", "before"},
                                           KillCase{"ReplaceAfterPlace", "replace", "after"},
                                           KillCase{"CreateWhileWriting", "create", "writing"},
                                           KillCase{"CreateBeforePlace", "create", "before"},
                                           KillCase{"CreateAfterPlace", "create", "after"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Kills at moments no one chose: the child replaces the file again and again
// with one of two texts and is terminated after a random while. The file is
// always one of them, whole.
TEST(KilledWriteOnWindowsAtRandom, TheFileIsAlwaysWhole) {
  TempFolder folder, signals;
  const fs::path target = folder.path() / "p.dproj";
  const std::string a = textOf('a', 1'000'000), b = textOf('b', 900'000);
  writeFile(target, a);
  std::mt19937 random(20240611);
  for (int round = 0; round < 8; ++round) {
    const fs::path signal = signals.path() / ("started-" + std::to_string(round));
    {
      Child child("loop|-|" + pathText(target) + "|" + pathText(signal));
      ASSERT_TRUE(child.reached(signal));
      Sleep(random() % 300);
      child.kill();
    }
    const std::string now = readFile(target);
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    for (const std::string& name : settledTemporariesIn(folder.path(), 0)) {
      EXPECT_TRUE(attributesOf(folder.path() / name) & FILE_ATTRIBUTE_HIDDEN) << name;
      fs::remove(folder.path() / name);
    }
  }
}

}  // namespace
}  // namespace quorvane

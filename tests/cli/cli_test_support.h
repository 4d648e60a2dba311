#pragma once
// Helpers of the quorvane-sync tests: a scratch folder per test, small files,
// and a run of the built program with its exit status and both outputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace quorvane::cli::testing {

namespace fs = std::filesystem;

inline std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// A folder of its own under the system's temporary folder, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    // Tests may run in several processes at once: a random part keeps them apart.
    path_ = fs::temp_directory_path() / ("quorvane-cli-" + std::to_string(stamp) + "-" +
                                         std::to_string(std::random_device{}()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string shellQuoted(const std::string& arg) {
#ifdef _WIN32
  return "\"" + arg + "\"";
#else
  std::string q = "'";
  for (char c : arg) {
    if (c == '\'') q += "'\\''";
    else q += c;
  }
  return q + "'";
#endif
}

// Runs the built program in `cwd` with the arguments; its outputs go through
// files in `scratch`.
inline RunResult runProgram(const fs::path& scratch, const fs::path& cwd, const std::vector<std::string>& args) {
  const fs::path outFile = scratch / "run.out";
  const fs::path errFile = scratch / "run.err";
#ifdef _WIN32
  std::string command = "cd /d " + shellQuoted(cwd.string()) + " && " + shellQuoted(QUORVANE_SYNC_EXE);
#else
  std::string command = "cd " + shellQuoted(cwd.string()) + " && " + shellQuoted(QUORVANE_SYNC_EXE);
#endif
  for (const std::string& a : args) command += " " + shellQuoted(a);
  command += " >" + shellQuoted(outFile.string()) + " 2>" + shellQuoted(errFile.string());
  const int raw = std::system(command.c_str());
  RunResult r;
#ifdef _WIN32
  r.status = raw;
#else
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
  r.out = readBytes(outFile);
  r.err = readBytes(errFile);
  fs::remove(outFile);
  fs::remove(errFile);
  return r;
}

// Every file below the folder, as relative path -> bytes: a picture of what a
// run left on disk.
inline std::vector<std::pair<std::string, std::string>> snapshot(const fs::path& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (e.is_regular_file()) files.emplace_back(fs::relative(e.path(), folder).generic_string(), readBytes(e.path()));
    else if (e.is_directory()) files.emplace_back(fs::relative(e.path(), folder).generic_string() + "/", "");
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace quorvane::cli::testing

#pragma once
// A temporary folder for one test and whole-file reads and writes, for every
// test program.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>
#ifndef _WIN32
#include <unistd.h>
#else
#include <process.h>
#endif

namespace quorvane::testing_support {

// A fresh folder under the system's temporary folder, removed with
// everything in it when the object goes. Test programs run side by side, one
// process per test: the process id, a counter and a clock tick keep their
// folders apart.
class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "quorvane-test") {
    static std::atomic<unsigned> counter{0};
    const auto tick = std::chrono::steady_clock::now().time_since_epoch().count();
#ifdef _WIN32
    const long process = _getpid();
#else
    const long process = ::getpid();
#endif
    path_ = std::filesystem::temp_directory_path() / (prefix + "-" + std::to_string(process) + "-" +
                                                      std::to_string(counter++) + "-" + std::to_string(tick));
    std::filesystem::create_directories(path_);
    std::error_code ignored;
    saved_ = std::filesystem::current_path(ignored);
  }
  // A reload leaves the current directory in the data folder, and a test may
  // take permissions away: the current directory goes back to where it was
  // and the permissions are given back (never through a link, which may lead
  // outside), so that everything can go.
  ~TempFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!saved_.empty()) fs::current_path(saved_, ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (!it->is_symlink()) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The path text of a file in the folder, as the tool takes paths.
  std::string text(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path saved_;
};

// Writes the bytes as the whole file, making the folders above it.
inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ignored;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a folder, in the order listed.
inline std::vector<std::string> namesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  return names;
}

}  // namespace quorvane::testing_support

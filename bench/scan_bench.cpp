// The data folder scan measured against find(1) on the same tree.
//
//   scan_bench [folder] [repeats]
//
// Makes (once) a data folder of 100,000 files in 1,000 folders: 10 top
// folders of 100 sub-folders of 100 files each. Then, in alternating runs,
// times `find <folder> > /dev/null` and the reload's rebuild of the tree
// (beginUpdate, clear, listFolder, endUpdate) with a selection of 50,000 of those
// files, which get ticked; also the rebuild with an empty selection. Prints
// the median wall and CPU times (user + system; find's as a child process)
// and the ratios ours / find. On a busy machine the CPU times are the steadier
// figure: wall times then include waiting for a core.
//
// find(1) and getrusage() make this a POSIX-only benchmark.
#if defined(_WIN32)
#include <cstdio>
int main() {
  std::puts("scan_bench compares with find(1) and runs on POSIX systems only");
  return 0;
}
#else
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "state/selection_list.h"
#include "tree/scan.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTop = 10, kSub = 100, kFiles = 100;

std::string number(int value, int width) {
  std::string text = std::to_string(value);
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

// Relative path (backslashes) of file f in sub-folder s of top folder t.
std::string relativePath(int t, int s, int f) {
  return "Top" + number(t, 2) + "\\sub" + number(s, 3) + "\\image_" + number(f, 4) + ".png";
}

void makeDataFolder(const fs::path& root) {
  const fs::path marker = root.string() + ".complete";
  if (fs::exists(marker)) return;
  std::fprintf(stderr, "making %d files under %s ...\n", kTop * kSub * kFiles, root.c_str());
  for (int t = 0; t < kTop; ++t)
    for (int s = 0; s < kSub; ++s) {
      const fs::path folder = root / ("Top" + number(t, 2)) / ("sub" + number(s, 3));
      fs::create_directories(folder);
      for (int f = 0; f < kFiles; ++f) std::ofstream(folder / ("image_" + number(f, 4) + ".png"));
    }
  std::ofstream{marker};
}

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// User plus system time of this process (RUSAGE_SELF) or of its waited-for
// children (RUSAGE_CHILDREN).
double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto sec = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return sec(usage.ru_utime) + sec(usage.ru_stime);
}

struct Sample {
  double wall;
  double cpu;
};

struct Series {
  std::vector<double> wall, cpu;
  void add(Sample s) {
    wall.push_back(s.wall);
    cpu.push_back(s.cpu);
  }
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Sample timeFind(const fs::path& root) {
  const std::string command = "find '" + root.string() + "' > /dev/null";
  const double cpu = cpuSeconds(RUSAGE_CHILDREN);
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "find failed\n");
    std::exit(1);
  }
  return {seconds(Clock::now() - start), cpuSeconds(RUSAGE_CHILDREN) - cpu};
}

// The reload's step 6 with the data folder as the current directory.
Sample timeScan(quorvane::SelectionTree& tree, const quorvane::SelectionList& selection, std::size_t wantTicks) {
  const double cpu = cpuSeconds(RUSAGE_SELF);
  const auto start = Clock::now();
  tree.beginUpdate();
  tree.clear();
  quorvane::listFolder(tree, selection, "", quorvane::SelectionTree::None);
  tree.endUpdate();
  const Sample elapsed{seconds(Clock::now() - start), cpuSeconds(RUSAGE_SELF) - cpu};
  const std::size_t entries = static_cast<std::size_t>(kTop) * (1 + kSub * (1 + kFiles));
  if (tree.size() != entries || tree.capture().size() != wantTicks) {
    std::fprintf(stderr, "unexpected tree: %zu entries, %zu ticks\n", tree.size(), tree.capture().size());
    std::exit(1);
  }
  return elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path root = fs::absolute(argc > 1 ? argv[1] : "/tmp/quorvane-scan-bench-data");
  const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  makeDataFolder(root);

  quorvane::SelectionList selection;
  const auto fillStart = Clock::now();
  std::vector<std::string> ticked;
  for (int t = 0; t < kTop; ++t)
    for (int s = 0; s < kSub; ++s)
      for (int f = 0; f < kFiles; f += 2) ticked.push_back(relativePath(t, s, f));
  selection.Fill(ticked);
  const double fill = seconds(Clock::now() - fillStart);
  const quorvane::SelectionList none;

  fs::current_path(root);
  quorvane::SelectionTree tree;
  timeFind(root);  // warm the caches once
  timeScan(tree, selection, 50000);

  Series find, ours, oursNoTicks;
  for (int i = 0; i < repeats; ++i) {
    find.add(timeFind(root));
    ours.add(timeScan(tree, selection, 50000));
    oursNoTicks.add(timeScan(tree, none, 0));
  }
  const double fw = median(find.wall), fc = median(find.cpu);
  std::printf("data folder: %s (%d files, %d folders), %d runs, medians\n", root.c_str(), kTop * kSub * kFiles,
              kTop + kTop * kSub, repeats);
  std::printf("  %-30s %9s %9s %10s %10s\n", "", "wall ms", "cpu ms", "wall/find", "cpu/find");
  auto row = [&](const char* label, const Series& s) {
    const double w = median(s.wall), c = median(s.cpu);
    std::printf("  %-30s %9.1f %9.1f %10.2f %10.2f\n", label, w * 1000, c * 1000, w / fw, c / fc);
  };
  row("find <folder> > /dev/null", find);
  row("scan + tree, 50,000 ticked", ours);
  row("scan + tree, empty selection", oursNoTicks);
  std::printf("  filling the 50,000-path selection (not part of the scan): %.1f ms\n", fill * 1000);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("  peak memory of this process: %.1f MiB (tree of %zu entries, selection, listings)\n",
              static_cast<double>(usage.ru_maxrss) / 1024, tree.size());
  return 0;
}
#endif

// The selection list measured against an ordered set with the same
// comparison (std::set<std::string> ordered by collateCompare), in one run.
//
//   selection_bench [RUNS]   (default 5)
//
// For 3,000 and 20,000 relative paths like those of a data folder (about one
// in a hundred with a letter outside ASCII, some differing from another only
// in letter case), each side takes every path in a shuffled order (the list
// in one Fill, as the selection file and the ticks fill it; the set one
// insert at a time) and then looks every path up in another order, as the
// scan does. The runs alternate between the sides; the median processor time
// of the filling, of the lookups and of both is printed for each side, with
// the ratio ours / set. The collation is pinned to en_US.
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/collation.h"
#include "state/selection_list.h"

namespace {

// Processor time of the process (one thread): on a shared machine it varies
// far less than wall time, which also counts waiting for a core.
struct Clock {
  using time_point = std::clock_t;
  static time_point now() { return std::clock(); }
};

double msSince(Clock::time_point start) { return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

std::string padded(unsigned value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  return text;
}

// Distinct paths in a few hundred folders up to four deep, shuffled; every
// twentieth spelled like an earlier one but for letter case, so that it is
// refused.
std::vector<std::string> makePaths(std::size_t count, std::mt19937& rng) {
  static const char* const tops[] = {"images", "sounds", "fonts", "maps", "models", "shaders",
                                     "locales", "docs", "textures", "video", "Music", "Files"};
  static const char* const subs[] = {"hd", "sd", "ui", "icons", "pack", "level", "tiles", "common",
                                     "en", "de", "night", "day", "Set A", "extra"};
  static const char* const stems[] = {"tile", "hero", "enemy", "background", "click", "theme", "Roboto-Regular",
                                      "level", "strings", "shader", "mesh", "intro", "splash", "button"};
  static const char* const exts[] = {"png", "jpg", "mp3", "ogg", "ttf", "json", "xml", "txt"};
  auto pick = [&rng](const auto& options) { return options[rng() % std::size(options)]; };
  std::vector<std::string> folders = {""};
  for (const char* top : tops)
    for (int i = 0; i < 8; ++i) {
      std::string folder = std::string(top) + "\\";
      for (int depth = static_cast<int>(rng() % 4); depth > 0; --depth)
        folder += std::string(pick(subs)) + padded(rng() % 40, 2) + "\\";
      folders.push_back(folder);
    }
  std::vector<std::string> paths;
  for (unsigned n = 0; paths.size() < count; ++n) {
    if (n % 20 == 19 && !paths.empty()) {
      std::string variant = paths[rng() % paths.size()];
      std::transform(variant.begin(), variant.end(), variant.begin(),
                     [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
      paths.push_back(variant);
      continue;
    }
    std::string name = pick(stems);
    if (rng() % 100 == 0) name += "_gr\xC3\xB6\xC3\x9F" "e";  // größe
    paths.push_back(pick(folders) + name + "_" + padded(n, 5) + "." + pick(exts));
  }
  std::shuffle(paths.begin(), paths.end(), rng);
  return paths;
}

struct Times {
  double add = 0, lookup = 0;
};

struct CollatedLess {
  bool operator()(const std::string& a, const std::string& b) const { return quorvane::collateCompare(a, b) < 0; }
};

// Both sides count what they found, so that neither loop can be left out.
Times timeList(const std::vector<std::string>& adds, const std::vector<std::string>& probes, std::size_t& found) {
  Times t;
  auto start = Clock::now();
  quorvane::SelectionList list;
  list.Fill(adds);  // as the selection file and the ticks fill it
  t.add = msSince(start);
  start = Clock::now();
  found = 0;
  for (const std::string& p : probes) found += list.IndexOf(p) >= 0;
  t.lookup = msSince(start);
  return t;
}

Times timeSet(const std::vector<std::string>& adds, const std::vector<std::string>& probes, std::size_t& found) {
  Times t;
  auto start = Clock::now();
  std::set<std::string, CollatedLess> set;
  for (const std::string& p : adds) set.insert(p);
  t.add = msSince(start);
  start = Clock::now();
  found = 0;
  for (const std::string& p : probes) found += set.count(p);
  t.lookup = msSince(start);
  return t;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  quorvane::setCollationLocale("en_US");
  std::printf("%-7s %-5s %10s %10s %10s\n", "paths", "side", "add ms", "lookup ms", "total ms");
  for (std::size_t count : {std::size_t{3000}, std::size_t{20000}}) {
    std::mt19937 rng(static_cast<unsigned>(count));
    const std::vector<std::string> adds = makePaths(count, rng);
    std::vector<std::string> probes = adds;
    std::shuffle(probes.begin(), probes.end(), rng);
    std::vector<double> ours[3], peer[3];
    std::size_t foundOurs = 0, foundPeer = 0;
    for (int run = 0; run <= runs; ++run) {  // run 0 warms up and is not counted
      const bool oursFirst = run % 2 == 0;
      Times a, b;
      if (oursFirst) {
        a = timeList(adds, probes, foundOurs);
        b = timeSet(adds, probes, foundPeer);
      } else {
        b = timeSet(adds, probes, foundPeer);
        a = timeList(adds, probes, foundOurs);
      }
      if (run == 0) continue;
      ours[0].push_back(a.add), ours[1].push_back(a.lookup), ours[2].push_back(a.add + a.lookup);
      peer[0].push_back(b.add), peer[1].push_back(b.lookup), peer[2].push_back(b.add + b.lookup);
    }
    if (foundOurs != foundPeer || foundOurs != count) {
      std::fprintf(stderr, "selection_bench: found %zu (list) and %zu (set) of %zu\n", foundOurs, foundPeer, count);
      return 1;
    }
    std::printf("%-7zu %-5s %10.2f %10.2f %10.2f\n", count, "list", median(ours[0]), median(ours[1]), median(ours[2]));
    std::printf("%-7zu %-5s %10.2f %10.2f %10.2f\n", count, "set", median(peer[0]), median(peer[1]), median(peer[2]));
    std::printf("%-7zu %-5s %10.2f %10.2f %10.2f\n", count, "ratio", median(ours[0]) / median(peer[0]),
                median(ours[1]) / median(peer[1]), median(ours[2]) / median(peer[2]));
  }
  return 0;
}

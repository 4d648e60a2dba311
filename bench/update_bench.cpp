// The whole "Update DPROJ" reconciliation of one project file, for timing
// against a plain load and save of the same file (xml_roundtrip).
//
//   update_bench update IN SELECTION.txt OUT
//       copies IN to OUT, reads the selection (one relative path a line) into
//       a SelectionList and runs reconcileProjectFile on OUT with the data root
//       data\ and the default targets (iOS prefix StartUp\Documents\, Android
//       prefix assets\internal\).
//   update_bench inplace FILE SELECTION.txt
//       the same on FILE itself, without the copy: the scripts copy the input
//       before the timed run, as a plain load and save has no copy either.
//   update_bench phases IN SELECTION.txt OUT
//       the same steps one by one (load, find the Deployment section,
//       proceedNode, save), each timed, to see where an update spends its time.
//   update_bench own PROJECT COPY [EVERY]
//       an update that keeps every entry: the selection is the project's own
//       File entries under their most common first folder (the data root),
//       as paths relative to it. Copies PROJECT to COPY, then times
//       reconcileProjectFile on COPY with the default targets. With EVERY
//       (a number), only every EVERY-th of those files is selected: 10
//       removes 90% of them.
//
// Prints the time of each phase and the counts of the update on stderr.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/collation.h"
#include "state/selection_list.h"
#include "update/reconcile.h"
#include "update/simpleTools.h"
#include "xml/xml_document.h"

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

quorvane::SelectionList readSelection(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  quorvane::SelectionList selection;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) selection.Add(line);
  }
  return selection;
}

// The window's update: the counts only, no list of changes.
quorvane::DeployOptions benchOptions() {
  return {"data\\", quorvane::defaultTargets("StartUp\\Documents\\", "assets\\internal\\"), false};
}

void copyInput(const std::string& in, const std::string& out) {
  std::filesystem::copy_file(in, out, std::filesystem::copy_options::overwrite_existing);
}

void reportCounts(const quorvane::DeployReport& r) {
  std::fprintf(stderr, "added %zu, removed %zu, updated %zu, kept %zu\n", r.added, r.removed, r.updated, r.kept);
}

int inplace(const std::string& file, const std::string& selectionPath) {
  const auto t1 = Clock::now();
  const quorvane::SelectionList selection = readSelection(selectionPath);
  const double select = secondsSince(t1);
  const auto t2 = Clock::now();
  const quorvane::DeployReport report = quorvane::reconcileProjectFile(file, selection, benchOptions());
  const double reconcile = secondsSince(t2);
  std::fprintf(stderr, "update: selection %.3f s, reconcileProjectFile %.3f s\n", select, reconcile);
  reportCounts(report);
  return 0;
}

int update(const std::string& in, const std::string& selectionPath, const std::string& out) {
  const auto t0 = Clock::now();
  copyInput(in, out);
  std::fprintf(stderr, "update: copy %.3f s\n", secondsSince(t0));
  return inplace(out, selectionPath);
}

int phases(const std::string& in, const std::string& selectionPath, const std::string& out) {
  copyInput(in, out);
  auto t = Clock::now();
  const quorvane::SelectionList selection = readSelection(selectionPath);
  const double select = secondsSince(t);
  t = Clock::now();
  quorvane::xml::Document doc;
  doc.load(out);
  const double load = secondsSince(t);
  t = Clock::now();
  const quorvane::xml::Node deployment = quorvane::deploymentSection(doc);
  const double find = secondsSince(t);
  t = Clock::now();
  const quorvane::DeployReport report = quorvane::proceedNode(deployment, selection, benchOptions());
  const double proceed = secondsSince(t);
  t = Clock::now();
  doc.setLayout(quorvane::xml::Layout::Readable);
  doc.save(out);
  const double save = secondsSince(t);
  std::fprintf(stderr, "phases: selection %.3f s, load %.3f s, section %.3f s, proceedNode %.3f s, save %.3f s\n",
               select, load, find, proceed, save);
  reportCounts(report);
  return 0;
}

bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && quorvane::startsWith(a, b, false);
}

int own(const std::string& project, const std::string& copy, std::size_t every) {
  quorvane::xml::Document doc;
  doc.load(project);
  const quorvane::xml::Node deployment = quorvane::deploymentSection(doc);
  std::vector<std::string> names;
  std::map<std::string, int> roots;
  for (std::size_t i = 0; i < deployment.childCount(); ++i) {
    const quorvane::xml::Node c = deployment.childAt(i);
    if (!sameWord(c.name(), "DeployFile") || !sameWord(c.attribute("Class"), "File")) continue;
    names.push_back(c.attribute("LocalName"));
    if (const auto cut = names.back().find('\\'); cut != std::string::npos) ++roots[names.back().substr(0, cut + 1)];
  }
  std::string root;
  int best = 0;
  for (const auto& [r, count] : roots)
    if (count > best) root = r, best = count;
  std::vector<std::string_view> files;
  for (const std::string& name : names)
    if (quorvane::startsWith(name, root, false)) files.push_back(std::string_view(name).substr(root.size()));
  std::sort(files.begin(), files.end());
  files.erase(std::unique(files.begin(), files.end()), files.end());
  quorvane::SelectionList selection;
  for (std::size_t i = 0; i < files.size(); i += every) selection.Add(files[i]);
  copyInput(project, copy);
  const quorvane::DeployOptions options{root, quorvane::defaultTargets("StartUp\\Documents\\", "assets\\internal\\"),
                                        false};
  const std::clock_t cpu = std::clock();
  const auto t = Clock::now();
  const quorvane::DeployReport report = quorvane::reconcileProjectFile(copy, selection, options);
  const double reconcile = secondsSince(t);
  const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC;
  std::fprintf(stderr, "own: data root %s, %d selected, reconcileProjectFile %.2f ms (cpu %.2f ms)\n", root.c_str(),
               selection.Count(), reconcile * 1000, cpuMs);
  reportCounts(report);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool inplaceMode = argc == 4 && std::string_view(argv[1]) == "inplace";
  const bool ownMode = (argc == 4 || argc == 5) && std::string_view(argv[1]) == "own";
  if (argc != 5 && !inplaceMode && !ownMode) {
    std::fprintf(stderr, "usage: update_bench update|phases IN SELECTION.txt OUT\n"
                         "       update_bench inplace FILE SELECTION.txt\n"
                         "       update_bench own PROJECT COPY [EVERY]\n");
    return 2;
  }
  // The selection's order and equality follow the locale; pin one so that runs compare.
  quorvane::setCollationLocale("en_US");
  const std::string_view mode = argv[1];
  try {
    if (inplaceMode) return inplace(argv[2], argv[3]);
    if (ownMode) return own(argv[2], argv[3], argc == 5 ? std::max<std::size_t>(1, std::stoul(argv[4])) : 1);
    if (mode == "update") return update(argv[2], argv[3], argv[4]);
    if (mode == "phases") return phases(argv[2], argv[3], argv[4]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "update_bench: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "update_bench: unknown mode %s\n", argv[1]);
  return 2;
}

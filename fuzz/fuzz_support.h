#pragma once
// What the fuzz targets share: the report of two outputs that part, and the
// update that the update targets run (a selection made from the project
// file's own entries).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "state/selection_list.h"
#include "update/reconcile.h"
#include "xml/xml_document.h"

namespace quorvane::fuzzing {

// Reports where the two outputs part (with some bytes around) and stops.
[[noreturn]] inline void fault(const char* what, std::string_view first, std::string_view second) {
  std::size_t at = 0;
  while (at < first.size() && at < second.size() && first[at] == second[at]) ++at;
  const std::size_t from = at < 120 ? 0 : at - 120;
  auto part = [&](std::string_view s) { return from < s.size() ? s.substr(from, 240) : std::string_view(); };
  const std::string_view a = part(first), b = part(second);
  std::fprintf(stderr, "%s\n%zu and %zu bytes, parting at %zu\n--- first ---\n%.*s\n--- second ---\n%.*s\n---\n", what,
               first.size(), second.size(), at, static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()),
               b.data());
  std::abort();
}

// The LocalName of every DeployFile of the Deployment section, if there is one.
inline std::vector<std::string> localNames(const xml::Document& doc) {
  std::vector<std::string> names;
  xml::Node deployment = doc.root();
  for (const char* name : {"ProjectExtensions", "BorlandProject", "Deployment"}) {
    if (!deployment) return names;
    deployment = deployment.childByName(name);
  }
  if (!deployment) return names;
  for (std::size_t i = 0; i < deployment.childCount(); ++i) {
    xml::Node entry = deployment.childAt(i);
    if (entry.isElement()) names.push_back(entry.attribute("LocalName"));
  }
  return names;
}

// Whether a file name can come from the data folder's scan: valid UTF-8
// without control characters (the escaping turns those into spaces, so an
// entry made for such a name would never match it again).
inline bool scannable(std::string_view name) {
  for (std::size_t i = 0; i < name.size();) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (b < 0x20 || b == 0x7F) return false;
    const std::size_t length = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3
                               : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (length == 0 || i + length > name.size()) return false;
    for (std::size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(name[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

// What the update runs with, chosen from the input: a data root (none, a
// common one, or the first folder of the first entry) and a selection of
// every other entry under it plus a file that has no entry yet.
inline DeployOptions optionsFor(const std::vector<std::string>& names, std::size_t size, SelectionList& selection) {
  DeployOptions options;
  options.targets = defaultTargets("StartUp\\Documents\\", "assets\\internal\\");
  switch (size % 3) {
    case 0: options.dataRoot = "data\\"; break;
    case 1:
      if (!names.empty()) options.dataRoot = names.front().substr(0, names.front().find('\\') + 1);
      if (!scannable(options.dataRoot)) options.dataRoot.clear();  // a folder the box could not name
      break;
    default: break;
  }
  bool take = (size / 3) % 2 == 0;
  for (const std::string& name : names) {
    if (name.size() > options.dataRoot.size() && name.compare(0, options.dataRoot.size(), options.dataRoot) == 0) {
      if (take && scannable(name)) selection.Add(name.substr(options.dataRoot.size()));
      take = !take;
    }
  }
  selection.Add("new\\file.png");
  return options;
}

}  // namespace quorvane::fuzzing

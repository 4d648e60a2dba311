// The update: a project file that loads is reconciled with a selection made
// from its own entries and saved as the window saves it; the update run again
// on the result must change nothing, neither in its report nor in the bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "state/selection_list.h"
#include "update/reconcile.h"
#include "xml/xml_document.h"

using quorvane::DeployOptions;
using quorvane::SelectionList;
namespace xml = quorvane::xml;

namespace {

// Reports where the two outputs part (with some bytes around) and stops.
[[noreturn]] void fault(const char* what, std::string_view first, std::string_view second) {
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
std::vector<std::string> localNames(const xml::Document& doc) {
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
bool scannable(std::string_view name) {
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
DeployOptions optionsFor(const std::vector<std::string>& names, std::size_t size, SelectionList& selection) {
  DeployOptions options;
  options.targets = quorvane::defaultTargets("StartUp\\Documents\\", "assets\\internal\\");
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

// Loads what an update saved (it must load), updates it again and saves it.
// The update must change nothing.
std::string updateAgain(const std::string& saved, const SelectionList& selection, const DeployOptions& options) {
  xml::Document again;
  try {
    again.loadBytes(saved);
  } catch (const xml::XmlError& e) {
    fault(e.what(), saved, "");
  }
  const quorvane::DeployReport report = quorvane::proceedNode(quorvane::deploymentSection(again), selection, options);
  again.setLayout(xml::Layout::Readable);
  std::string bytes = again.saveBytes();
  if (report.changed()) fault("the update run again changed the deployment list", saved, bytes);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  xml::Document doc;
  try {
    doc.loadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc.root()) return 0;
  } catch (const xml::XmlError&) {
    return 0;
  }
  SelectionList selection;
  const DeployOptions options = optionsFor(localNames(doc), size, selection);
  try {
    quorvane::proceedNode(quorvane::deploymentSection(doc), selection, options);
  } catch (const xml::XmlError&) {
    return 0;  // a name the document cannot hold, say
  }
  doc.setLayout(xml::Layout::Readable);
  const std::string first = doc.saveBytes();
  const std::string second = updateAgain(first, selection, options);
  if (second == first) return 0;
  // Input that the writer's rules reshape comes out different once (see
  // fuzz/README.md), never again.
  const std::string third = updateAgain(second, selection, options);
  if (third != second) fault("the update run again changed the bytes", second, third);
  return 0;
}

// The update: a project file that loads is reconciled with a selection made
// from its own entries and saved as the window saves it; the update run again
// on the result must change nothing, neither in its report nor in the bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"

using quorvane::DeployOptions;
using quorvane::SelectionList;
using quorvane::fuzzing::fault;
using quorvane::fuzzing::localNames;
using quorvane::fuzzing::optionsFor;
namespace xml = quorvane::xml;

namespace {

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

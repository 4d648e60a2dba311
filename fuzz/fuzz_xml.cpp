// Reader and writer: any bytes either fail to load with a message or load;
// a loaded document is written in both layouts, and each output must load
// again and, written in the same layout, give the same bytes: the writer's
// output is a fixed point of load and save (after one more round for the
// input that the writer's rules reshape, see fuzz/README.md).
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "xml/xml_document.h"

using quorvane::fuzzing::fault;
using quorvane::xml::Document;
using quorvane::xml::Layout;
using quorvane::xml::XmlError;

namespace {

// Loads bytes that the writer made; they must load.
std::string reloadAndSave(const std::string& saved, Layout layout) {
  Document again;
  try {
    again.loadBytes(saved);
  } catch (const XmlError& e) {
    fault(e.what(), saved, "");
  }
  again.setLayout(layout);
  return again.saveBytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Document doc;
  try {
    doc.loadBytes(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const XmlError&) {
    return 0;
  }
  for (Layout layout : {Layout::Compact, Layout::Readable}) {
    doc.setLayout(layout);
    const std::string saved = doc.saveBytes();
    const std::string savedAgain = reloadAndSave(saved, layout);
    if (savedAgain == saved) continue;
    // Input that the writer's own rules reshape comes out different once
    // (fuzz/README.md names the cases), but never again: an output that
    // changed, or grew, with every save would be a fault.
    const std::string third = reloadAndSave(savedAgain, layout);
    if (third != savedAgain)
      fault(layout == Layout::Compact ? "compact layout: no fixed point" : "readable layout: no fixed point",
            savedAgain, third);
  }
  return 0;
}

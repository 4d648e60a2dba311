// The IDE layout, which keeps the bytes between the nodes as they were read:
//   - any bytes either fail to load with a message or load; the output loads
//     again and, written again, gives the same bytes (after one more round
//     for input that the writer's rules reshape, see fuzz/README.md);
//   - on input that libxml2 calls well-formed the output is well-formed too
//     and holds the same nodes (text and blanks to the byte, attribute values;
//     attributes with an empty value are not written, by design), and the
//     output itself comes back byte for byte;
//   - the update (a selection made from the file's own entries, as in the
//     update target) in the IDE layout, run again on its result, changes
//     nothing, neither in its report nor in the bytes.
#include <libxml/parser.h>
#include <libxml/xmlreader.h>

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

constexpr int kLibxmlOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

void quiet(void*, const char*, ...) {}

// The nodes libxml2 reads, one line each: depth, type, name, value, and for
// an element its attributes with a value (an empty one is not written). The
// document type's declarations are the writer's to lay out: only the name
// counts. Empty when libxml2 finds the bytes not well-formed.
std::string nodesOf(std::string_view bytes) {
  xmlTextReaderPtr reader = xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                               kLibxmlOptions);
  if (reader == nullptr) return {};
  std::string out;
  int status;
  auto text = [](const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); };
  while ((status = xmlTextReaderRead(reader)) == 1) {
    const int type = xmlTextReaderNodeType(reader);
    out += std::to_string(xmlTextReaderDepth(reader)) + " " + std::to_string(type) + " " +
           text(xmlTextReaderConstName(reader));
    if (type != XML_READER_TYPE_DOCUMENT_TYPE) out += " =" + text(xmlTextReaderConstValue(reader));
    if (type == XML_READER_TYPE_ELEMENT && xmlTextReaderMoveToFirstAttribute(reader) == 1) {
      do {
        const std::string value = text(xmlTextReaderConstValue(reader));
        if (!value.empty()) out += " @" + text(xmlTextReaderConstName(reader)) + "=" + value;
      } while (xmlTextReaderMoveToNextAttribute(reader) == 1);
      xmlTextReaderMoveToElement(reader);
    }
    out += '\n';
  }
  xmlFreeTextReader(reader);
  return status == 0 ? out : std::string();
}

bool wellFormed(std::string_view bytes) {
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, kLibxmlOptions);
  if (doc == nullptr) return false;
  xmlFreeDoc(doc);
  return true;
}

xml::Document loadedIde(std::string_view bytes) {
  xml::Document doc;
  doc.setLayout(xml::Layout::Ide);
  doc.loadBytes(bytes);
  return doc;
}

// Loads bytes that the writer made (they must load) and writes them again.
std::string reloadAndSave(const std::string& saved) {
  try {
    return loadedIde(saved).saveBytes();
  } catch (const xml::XmlError& e) {
    fault(e.what(), saved, "");
  }
}

void roundTrip(std::string_view input, const xml::Document& doc) {
  const std::string saved = doc.saveBytes();
  const std::string savedAgain = reloadAndSave(saved);
  if (wellFormed(input)) {
    if (!wellFormed(saved)) fault("well-formed input, output not well-formed", input, saved);
    if (nodesOf(input) != nodesOf(saved)) fault("well-formed input: other nodes written", nodesOf(input), nodesOf(saved));
    if (savedAgain != saved) fault("well-formed output not written back byte for byte", saved, savedAgain);
    return;
  }
  if (savedAgain == saved) return;
  const std::string third = reloadAndSave(savedAgain);
  if (third != savedAgain) fault("IDE layout: no fixed point", savedAgain, third);
}

// Loads what an update saved (it must load), updates it again and saves it.
// The update must change nothing.
std::string updateAgain(const std::string& saved, const SelectionList& selection, const DeployOptions& options) {
  xml::Document again;
  again.setLayout(xml::Layout::Ide);
  try {
    again.loadBytes(saved);
  } catch (const xml::XmlError& e) {
    fault(e.what(), saved, "");
  }
  const quorvane::DeployReport report = quorvane::proceedNode(quorvane::deploymentSection(again), selection, options);
  std::string bytes = again.saveBytes();
  if (report.changed()) fault("the update run again changed the deployment list", saved, bytes);
  return bytes;
}

void update(xml::Document& doc, std::size_t size) {
  if (!doc.root()) return;
  SelectionList selection;
  const DeployOptions options = optionsFor(localNames(doc), size, selection);
  try {
    quorvane::proceedNode(quorvane::deploymentSection(doc), selection, options);
  } catch (const xml::XmlError&) {
    return;  // a name the document cannot hold, say
  }
  const std::string first = doc.saveBytes();
  const std::string second = updateAgain(first, selection, options);
  if (second == first) return;
  const std::string third = updateAgain(second, selection, options);
  if (third != second) fault("the update run again changed the bytes", second, third);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  xmlInitParser();
  xmlSetGenericErrorFunc(nullptr, quiet);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  xml::Document doc;
  try {
    doc = loadedIde(input);
  } catch (const xml::XmlError&) {
    return 0;
  }
  roundTrip(input, doc);
  update(doc, size);
  return 0;
}

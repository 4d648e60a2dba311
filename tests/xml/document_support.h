#pragma once
// Small helpers shared by the document, writer and save tests.
#include <sys/stat.h>

#include <string>

#include "support/temp_files.h"
#include "xml/xml_internal.h"

namespace quorvane::xml::test {

using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::writeFile;

inline unsigned modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// The inner data of a document, for building node kinds the interface does
// not make (text nodes, comments...) and for setting the file encoding.
inline DocumentData& dataOf(const Document& doc) { return *NodeAccess::document(doc.root()); }

// Appends a node of any kind with the given held name and text.
inline Node appendRaw(Node parent, NodeKind kind, std::string_view name, std::string_view text) {
  DocumentData& d = *NodeAccess::document(parent);
  NodeData* n = d.newNode(kind);
  n->name = d.hold(name);
  n->text = d.hold(text);
  d.appendChild(NodeAccess::data(parent), n);
  return NodeAccess::make(n, &d);
}

}  // namespace quorvane::xml::test

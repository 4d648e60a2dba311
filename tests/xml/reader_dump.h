#pragma once
// A one-line picture of a loaded document for the reader's table tests.
//
//   KIND[:name][attr entries...]{held text}(children, comma separated)
//
// top-level nodes separated by " ; ". Kinds: E element, XML declaration, XSL
// style-sheet instruction, PI other instruction, C comment, CD CDATA, DT
// document type, DE/DA/DEN/DN subset declarations, OD other declaration,
// T text. Names are shown only where the file gives them (elements, document
// types, subset declarations). CR, LF and tab show as \r, \n and \t.
#include <string>
#include <string_view>

#include "xml/xml_document.h"

namespace quorvane::xml::testing {

inline std::string visible(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

inline const char* kindTag(NodeKind k) {
  switch (k) {
    case NodeKind::Element: return "E";
    case NodeKind::Declaration: return "XML";
    case NodeKind::StyleSheet: return "XSL";
    case NodeKind::Instruction: return "PI";
    case NodeKind::Comment: return "C";
    case NodeKind::CData: return "CD";
    case NodeKind::DocType: return "DT";
    case NodeKind::DtdElement: return "DE";
    case NodeKind::DtdAttList: return "DA";
    case NodeKind::DtdEntity: return "DEN";
    case NodeKind::DtdNotation: return "DN";
    case NodeKind::OtherDeclaration: return "OD";
    case NodeKind::Text: return "T";
  }
  return "?";
}

inline bool showsName(NodeKind k) {
  return k == NodeKind::Element || k == NodeKind::DocType || k == NodeKind::DtdElement ||
         k == NodeKind::DtdAttList || k == NodeKind::DtdEntity || k == NodeKind::DtdNotation;
}

// Small documents only (recursive).
inline std::string dump(Node n) {
  std::string out = kindTag(n.kind());
  if (showsName(n.kind()) && !n.name().empty()) out += ":" + visible(n.name());
  if (n.attributeCount() > 0) {
    out += "[";
    for (std::size_t i = 0; i < n.attributeCount(); ++i) {
      if (i > 0) out += " ";
      out += visible(n.heldAttribute(i));
    }
    out += "]";
  }
  if (!n.heldText().empty()) out += "{" + visible(n.heldText()) + "}";
  if (n.childCount() > 0) {
    out += "(";
    for (std::size_t i = 0; i < n.childCount(); ++i) {
      if (i > 0) out += ",";
      out += dump(n.childAt(i));
    }
    out += ")";
  }
  return out;
}

inline std::string dump(const Document& doc) {
  std::string out;
  for (std::size_t i = 0; i < doc.topCount(); ++i) {
    if (i > 0) out += " ; ";
    out += dump(doc.topAt(i));
  }
  return out;
}

}  // namespace quorvane::xml::testing

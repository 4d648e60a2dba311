// Every real project file of the corpus: it loads; saving it in the readable
// layout is stable (saved, loaded and saved again gives the same bytes); and
// what the document holds is what libxml2 reads from the same bytes.
//
// What "the same content" means here. Both sides are flattened into one list
// of items in document order:
//   E name [attributes in order] {namespace declarations, sorted}   element start
//   /E                                                              element end
//   T text        text that is not blank, trimmed, line ends as LF
//   CD text       CDATA section, line ends as LF
//   C text        comment, line ends as LF
// The places where this reader legitimately differs from an XML parser are
// evened out, and only those:
// - The reader keeps the first text of an element as the element's text and
//   the rest as text nodes; libxml2 keeps all of them as text nodes. The
//   element's text is listed right after its start, which is where libxml2's
//   first text child stands, so both give the same order.
// - The reader drops whitespace-only runs and, under the trailing-blank rule,
//   trailing line ends and spaces; libxml2 keeps them. Texts are compared
//   trimmed and whitespace-only ones are left out on both sides.
// - The reader holds text and values raw (references and CR LF as in the
//   file) and resolves them when asked; libxml2 resolves and normalises line
//   ends on reading. Our values are taken resolved (text(), attribute values
//   resolved) and line ends are normalised on both sides; in attribute values
//   tab, CR and LF become spaces on both sides, as XML's value normalisation
//   does.
// - The reader keeps xmlns and xmlns:p as plain attributes; libxml2 keeps
//   them as namespace declarations apart from the attributes. They are
//   compared as a sorted set of their own; element and attribute names are
//   compared as written (prefix:name).
// - CDATA sections are nodes of their own on both sides and are compared raw.
// - The XML declaration, processing instructions and document types are not
//   content and are left out (libxml2 does not keep the declaration as a node).
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "xml/xml_document.h"
#include "xml/xml_internal.h"

namespace quorvane::xml {
namespace {

namespace fs = std::filesystem;
using Items = std::vector<std::string>;

fs::path corpusFolder() { return fs::path(QUORVANE_CORPUS_DIR) / "dproj"; }

std::vector<std::string> corpusFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(corpusFolder(), ec)) {
    if (e.path().extension() == ".dproj") names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// --- normalising ------------------------------------------------------------

std::string lineEndsAsLf(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += '\n';
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string trimmed(std::string s) {
  std::size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string attributeValue(std::string_view v) {
  std::string out = lineEndsAsLf(v);
  for (char& c : out) {
    if (c == '\t' || c == '\n') c = ' ';
  }
  return out;
}

bool isNamespaceDeclaration(std::string_view name) { return name == "xmlns" || name.substr(0, 6) == "xmlns:"; }

// One element start item from its attributes in order (name, value).
std::string elementItem(const std::string& name, const std::vector<std::pair<std::string, std::string>>& attrs,
                        std::vector<std::string> namespaces) {
  std::string item = "E " + name + " [";
  for (const auto& [n, v] : attrs) item += " " + n + "=\"" + attributeValue(v) + "\"";
  std::sort(namespaces.begin(), namespaces.end());
  item += " ] {";
  for (const std::string& ns : namespaces) item += " " + ns;
  return item + " }";
}

void addText(Items& out, std::string_view text) {
  std::string t = trimmed(lineEndsAsLf(text));
  if (!t.empty()) out.push_back("T " + t);
}

// --- our document -------------------------------------------------------------

struct OurFlattener {
  HeldCodec codec;
  bool dropEmptyAttributes;  // as the writer does
  Items items;

  void element(Node n) {
    std::vector<std::pair<std::string, std::string>> attrs;
    std::vector<std::string> namespaces;
    for (std::size_t i = 0; i < n.attributeCount(); ++i) {
      std::string_view entry = n.heldAttribute(i);
      std::string name(entryName(entry));
      std::string value = resolveToUtf8(unquotedValue(entry), codec);
      if (dropEmptyAttributes && value.empty()) continue;
      if (isNamespaceDeclaration(name)) {
        namespaces.push_back(name + "=\"" + value + "\"");
      } else {
        attrs.emplace_back(name, value);
      }
    }
    items.push_back(elementItem(n.name(), attrs, namespaces));
    addText(items, n.text());
  }

  // Depth first with an explicit stack of (node, next child).
  void tree(Node top) {
    std::vector<std::pair<Node, std::size_t>> stack;
    if (!open(top)) return;
    stack.emplace_back(top, 0);
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next < node.childCount()) {
        Node child = node.childAt(next++);
        if (open(child)) stack.emplace_back(child, 0);
        continue;
      }
      items.push_back("/E");
      stack.pop_back();
    }
  }

  // Adds the node's item; true for an element, whose children follow.
  bool open(Node n) {
    switch (n.kind()) {
      case NodeKind::Element: element(n); return true;
      case NodeKind::Text: addText(items, n.text()); break;
      case NodeKind::CData: items.push_back("CD " + lineEndsAsLf(n.heldText())); break;
      case NodeKind::Comment: items.push_back("C " + lineEndsAsLf(n.heldText())); break;
      default: break;
    }
    return false;
  }
};

Items flattenOurs(const Document& doc, bool dropEmptyAttributes) {
  OurFlattener f{NodeAccess::document(doc.root())->codec, dropEmptyAttributes, {}};
  for (std::size_t i = 0; i < doc.topCount(); ++i) f.tree(doc.topAt(i));
  return f.items;
}

// --- libxml2 ----------------------------------------------------------------------

std::string text(const xmlChar* s) { return s == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(s)); }

std::string qualifiedName(const xmlNs* ns, const xmlChar* name) {
  return ns != nullptr && ns->prefix != nullptr ? text(ns->prefix) + ":" + text(name) : text(name);
}

struct LibxmlFlattener {
  xmlDoc* doc;
  bool dropEmptyAttributes;
  Items items;

  void element(xmlNode* n) {
    std::vector<std::pair<std::string, std::string>> attrs;
    for (xmlAttr* a = n->properties; a != nullptr; a = a->next) {
      xmlChar* v = xmlNodeListGetString(doc, a->children, 1);
      std::string value = text(v);
      xmlFree(v);
      if (dropEmptyAttributes && value.empty()) continue;
      attrs.emplace_back(qualifiedName(a->ns, a->name), value);
    }
    std::vector<std::string> namespaces;
    for (xmlNs* ns = n->nsDef; ns != nullptr; ns = ns->next) {
      std::string name = ns->prefix != nullptr ? "xmlns:" + text(ns->prefix) : "xmlns";
      if (dropEmptyAttributes && text(ns->href).empty()) continue;
      namespaces.push_back(name + "=\"" + text(ns->href) + "\"");
    }
    items.push_back(elementItem(qualifiedName(n->ns, n->name), attrs, namespaces));
  }

  void tree(xmlNode* first) {
    for (xmlNode* n = first; n != nullptr; n = n->next) {
      switch (n->type) {
        case XML_ELEMENT_NODE:
          element(n);
          tree(n->children);  // project files are shallow
          items.push_back("/E");
          break;
        case XML_TEXT_NODE: addText(items, text(n->content)); break;
        case XML_CDATA_SECTION_NODE: items.push_back("CD " + text(n->content)); break;
        case XML_COMMENT_NODE: items.push_back("C " + text(n->content)); break;
        default: break;
      }
    }
  }
};

Items flattenLibxml(const std::string& bytes, bool dropEmptyAttributes, std::string& error) {
  xmlDoc* doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "corpus.dproj", nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  if (doc == nullptr) {
    error = "libxml2 cannot read the file";
    return {};
  }
  LibxmlFlattener f{doc, dropEmptyAttributes, {}};
  f.tree(doc->children);
  xmlFreeDoc(doc);
  return f.items;
}

std::string shortened(const std::string& item) { return item.size() <= 160 ? item : item.substr(0, 160) + "..."; }

// The first difference, or empty when the lists are equal.
std::string firstDifference(const Items& ours, const Items& theirs) {
  const std::size_t n = std::min(ours.size(), theirs.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (ours[i] != theirs[i]) {
      return "item " + std::to_string(i) + ":\n  ours:    " + shortened(ours[i]) + "\n  libxml2: " + shortened(theirs[i]);
    }
  }
  if (ours.size() != theirs.size()) {
    return "item counts differ: ours " + std::to_string(ours.size()) + ", libxml2 " + std::to_string(theirs.size());
  }
  return {};
}

// --- the tests -----------------------------------------------------------------

class CorpusFile : public ::testing::TestWithParam<std::string> {
 protected:
  std::string bytes() const { return readBytes(corpusFolder() / GetParam()); }
};

TEST_P(CorpusFile, ContentEqualsLibxml2) {
  const std::string original = bytes();
  Document doc;
  ASSERT_NO_THROW(doc.loadBytes(original));
  std::string error;
  Items theirs = flattenLibxml(original, false, error);
  ASSERT_EQ(error, "");
  Items ours = flattenOurs(doc, false);
  ASSERT_GT(ours.size(), 10u);  // the flattening saw the file at all
  EXPECT_EQ(firstDifference(ours, theirs), "");
}

TEST_P(CorpusFile, ReadableSaveIsStableAndKeepsContent) {
  const std::string original = bytes();
  Document doc;
  doc.load((corpusFolder() / GetParam()).string());
  doc.setLayout(Layout::Readable);
  const std::string saved = doc.saveBytes();

  Document again;
  again.loadBytes(saved);
  again.setLayout(Layout::Readable);
  EXPECT_EQ(again.saveBytes(), saved);
  EXPECT_EQ(again.fileEncoding(), doc.fileEncoding());

  // What was saved is the original's content less the attributes with an
  // empty value, which the writer leaves out.
  std::string error;
  Items expected = flattenLibxml(original, true, error);
  ASSERT_EQ(error, "");
  EXPECT_EQ(firstDifference(flattenOurs(again, false), expected), "");
}

std::string testName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = fs::path(info.param).stem().string();
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Dproj, CorpusFile, ::testing::ValuesIn(corpusFiles()), testName);

TEST(Corpus, FolderHoldsProjectFiles) { EXPECT_FALSE(corpusFiles().empty()) << corpusFolder(); }

}  // namespace
}  // namespace quorvane::xml

// What the writer makes of files that were read: saved, loaded and saved
// again, with the values the tool reads in between.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <vector>

#include "document_support.h"
#include "xml/utf16.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

using test::dataOf;

// No line end is included here because the writer picks it by layout: the expectations below add
// LF after the declaration for compact output and CR LF for readable output.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";

Document loaded(const std::string& bytes) {
  Document doc;
  doc.loadBytes(bytes);
  return doc;
}

// Values go in as UTF-8, are held as windows-1252, and must survive a save and a load. The second
// save equals the first only if loading keeps the held form exactly as written.
TEST(RoundTrip, SelectionFileComesBackByteForByte) {
  Document doc;
  Node root = doc.root();
  root.setName("ZELK");
  // The literal is split before "e" because a hex escape takes every hex digit that follows, so
  // \x9F and e would otherwise be read as one number.
  root.setAttribute("project", "C:\\Projekte\\Gr\xC3\xB6\xC3\x9F" "e & Co.dproj");
  root.setAttribute("data", "data");
  root.setAttribute("iOS", "");
  root.setAttribute("Android", "assets\\internal\\");
  Node files = root.addChild("files");
  // The first non-ASCII name has no windows-1252 form and travels as numeric references, while the
  // euro sign fits in the single byte 0x80.
  for (const char* f : {"a.png", "\xE6\x97\xA5\xE6\x9C\xAC\\b.png", "c \xE2\x82\xAC.txt"}) files.addChild("file").setText(f);
  const std::string first = doc.saveBytes();

  Document again = loaded(first);
  EXPECT_EQ(dataOf(again).codec, HeldCodec::Windows1252);
  EXPECT_EQ(again.saveBytes(), first);
  Node r = again.root();
  EXPECT_EQ(r.attribute("project"), "C:\\Projekte\\Gr\xC3\xB6\xC3\x9F" "e & Co.dproj");
  // The empty attribute is left out on saving, so this reads a missing attribute, which also gives
  // an empty string.
  EXPECT_EQ(r.attribute("iOS"), "");
  Node f = r.childByName("files");
  ASSERT_EQ(f.childCount(), 3u);
  EXPECT_EQ(f.childAt(1).text(), "\xE6\x97\xA5\xE6\x9C\xAC\\b.png");
  EXPECT_EQ(f.childAt(2).text(), "c \xE2\x82\xAC.txt");
}

TEST(RoundTrip, WhatTheToolDoesNotSetIsWrittenAsRead) {
  // The input mixes spellings the reader accepts: blanks and a line break around "=", single
  // quotes, an attribute without a value, an unknown reference, a raw 0xE9 byte, and an end tag
  // that differs from its start tag in case.
  const std::string file = kDeclaration +
                           "\n<r a = 'x &amp; y'   b=\"\" c\n=\"1\" bare>"
                           "<e>&amp; &#233; \xE9 &#255; &#300; &bogus;</e>"
                           "<E2></E2>\n  <f x=\"1\"></F>"
                           "<!-- note --><t>  keep \r\n this  </t></r>\n";
  Document doc = loaded(file);
  Node r = doc.root();
  EXPECT_EQ(r.attribute("a"), "x & y");
  EXPECT_EQ(r.attribute("b"), "");
  EXPECT_EQ(r.attribute("bare"), "");
  // &#233; and the raw byte 0xE9 both read as é, and &#300; becomes U+012C, which is C4 AC in
  // UTF-8. The unknown &bogus; is passed on as it stands.
  EXPECT_EQ(r.childByName("e").text(), "& \xC3\xA9 \xC3\xA9 \xC3\xBF \xC4\xAC &bogus;");
  // Only the markup is tidied: blanks around "=" go, b and bare are dropped as empty, and elements
  // without content get the short tag. Quote style, references and the text inside t stay as read.
  const std::string compact = kDeclaration +
                              "\n<r a='x &amp; y' c=\"1\"><e>&amp; &#233; \xE9 &#255; &#300; &bogus;</e>"
                              "<E2/><f x=\"1\"/><!-- note --><t>  keep \r\n this  </t></r>\n";
  EXPECT_EQ(doc.saveBytes(), compact);
  // The layout takes effect at saving, so the document already loaded can be written again in the
  // other one. Line breaks and indents are added between nodes only, and the LF and CR LF inside t
  // remain content.
  doc.setLayout(Layout::Readable);
  EXPECT_EQ(doc.saveBytes(), kDeclaration +
                                 "\r\n<r a='x &amp; y' c=\"1\">\r\n"
                                 "  <e>&amp; &#233; \xE9 &#255; &#300; &bogus;</e>\r\n"
                                 "  <E2/>\r\n"
                                 "  <f x=\"1\"/>\r\n"
                                 "  <!-- note -->\r\n"
                                 "  <t>  keep \r\n this  </t>\r\n"
                                 "</r>\r\n");
}

TEST(RoundTrip, Utf8FileWithoutMarkGetsOne) {
  const std::string file = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r v=\"&#233;\">caf\xC3\xA9 &#x65E5;</r>\n";
  Document doc = loaded(file);
  EXPECT_EQ(doc.fileEncoding(), FileEncoding::Utf8);
  EXPECT_EQ(doc.root().text(), "caf\xC3\xA9 \xE6\x97\xA5");
  EXPECT_EQ(doc.root().attribute("v"), "\xC3\xA9");
  doc.root().setAttribute("w", "\xE6\x97\xA5");  // UTF-8 documents take the characters as they are
  // The mark EF BB BF is added in front. References read from the file keep their spelling, while
  // the newly set w is written as plain UTF-8.
  EXPECT_EQ(doc.saveBytes(), "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<r v=\"&#233;\" w=\"\xE6\x97\xA5\">caf\xC3\xA9 &#x65E5;</r>\n");
}

// With neither mark nor declaration no conversion takes place, so even the byte FF, which is not
// valid UTF-8, goes in and comes out unchanged.
TEST(RoundTrip, EightBitFileWithoutDeclarationPassesValuesThrough) {
  Document doc = loaded("<r>caf\xC3\xA9</r>");
  EXPECT_EQ(doc.fileEncoding(), FileEncoding::EightBit);
  EXPECT_EQ(doc.root().text(), "caf\xC3\xA9");
  doc.root().addChild("n").setText("\xE6\x97\xA5\xFF");
  EXPECT_EQ(doc.saveBytes(), "<r>caf\xC3\xA9<n>\xE6\x97\xA5\xFF</n></r>\n");
}

TEST(RoundTrip, Utf16FilesComeBackInTheirByteOrder) {
  // é, a surrogate pair and a lone surrogate, which must survive as well.
  const std::u16string text = u"<r a=\"\u00E9\">\U0001F600\xD800x</r>\n";
  // The bytes are put together one code unit at a time, since a lone surrogate cannot pass through
  // a UTF-8 conversion. For "r", 0x0072, that gives 72 00 in little endian and 00 72 in big
  // endian.
  for (bool little : {true, false}) {
    std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
    for (char16_t u : text) {
      char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
      bytes += little ? std::string{lo, hi} : std::string{hi, lo};
    }
    Document doc = loaded(bytes);
    EXPECT_EQ(doc.fileEncoding(), little ? FileEncoding::Utf16LE : FileEncoding::Utf16BE);
    EXPECT_EQ(doc.root().attribute("a"), "\xC3\xA9");
    EXPECT_TRUE(doc.saveBytes() == bytes) << (little ? "LE" : "BE");
    doc.root().setAttribute("b", "\xE6\x97\xA5");
    const std::string changed = doc.saveBytes();
    // U+65E5 must appear in the byte order of the file: E5 65 for little endian, 65 E5 for big
    // endian.
    EXPECT_NE(changed.find(little ? std::string("\xE5\x65", 2) : std::string("\x65\xE5", 2)), std::string::npos);
  }
}

TEST(RoundTrip, FileSavedAndLoadedFromDisk) {
  test::TempFolder folder;
  const std::string path = folder.text("p.dproj");
  test::writeFile(path, "\xEF\xBB\xBF<Project>\n\t<A>1</A>\n</Project>\n");
  Document doc;
  doc.load(path);
  doc.setLayout(Layout::Readable);
  doc.save(path);
  // The tab indent and LF ends of the input are replaced by two spaces and CR LF, and the mark is
  // kept.
  EXPECT_EQ(test::readFile(path), "\xEF\xBB\xBF<Project>\r\n  <A>1</A>\r\n</Project>\r\n");
  Document again;
  again.load(path);
  again.setLayout(Layout::Readable);
  EXPECT_EQ(again.saveBytes(), test::readFile(path));
}

// Element names in document order, as libxml2 sees them; empty when the
// bytes are not well-formed.
std::vector<std::string> elementNames(const std::string& bytes) {
  std::vector<std::string> names;
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  if (doc == nullptr) return names;
  // xmlDocGetRootElement may return null, which the loop skips, so a document without a root gives
  // an empty list.
  std::vector<xmlNodePtr> pending{xmlDocGetRootElement(doc)};
  while (!pending.empty()) {
    xmlNodePtr n = pending.back();
    pending.pop_back();
    if (n == nullptr) continue;
    names.emplace_back(reinterpret_cast<const char*>(n->name));
    std::vector<xmlNodePtr> children;
    for (xmlNodePtr c = n->children; c; c = c->next)
      if (c->type == XML_ELEMENT_NODE) children.push_back(c);
    // Children are pushed in reverse so that the first one is popped next. For a(b(c), d) the
    // stack holds d, b after a, and the names come out as a, b, c, d.
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  xmlFreeDoc(doc);
  return names;
}

TEST(RoundTrip, CorpusProjectFilesKeepTheirStructure) {
  const std::filesystem::path corpus = std::filesystem::path(QUORVANE_CORPUS_DIR) / "dproj";
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() != ".dproj") continue;
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string original = test::readFile(entry.path().string());
    Document doc;
    doc.load(entry.path().string());
    doc.setLayout(Layout::Readable);
    const std::string saved = doc.saveBytes();
    Document again = loaded(saved);
    again.setLayout(Layout::Readable);
    // The first save may differ from the original in layout, so the stability check compares the
    // second save with the first.
    EXPECT_TRUE(again.saveBytes() == saved) << name << ": a second save differs";
    std::vector<std::string> before = elementNames(original);
    // An original that libxml2 cannot read would give an empty list, and comparing against that
    // would say nothing about the structure.
    ASSERT_FALSE(before.empty()) << name;
    EXPECT_EQ(elementNames(saved), before) << name;
  }
  // Without this count a folder holding no project files would pass with nothing checked.
  EXPECT_GT(files, 0u);
}

}  // namespace
}  // namespace quorvane::xml

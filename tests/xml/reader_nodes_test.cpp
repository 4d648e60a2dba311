// What the reader builds from a file: node kinds, start-tag words, text runs,
// the trailing-blank and first-text-child rules.
#include <gtest/gtest.h>

#include <string>

#include "xml/reader_dump.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

using testing::dump;

// Loads small files and compares the resulting tree with a one-line dump, or queries the nodes
// directly where the dump isn't enough. In a dump, square brackets hold start-tag words, braces
// the text, parentheses the children, and " ; " separates top-level nodes. Table rows all run
// through ReadsAs; the tests after them cover text runs of many lengths, fixed names, raw against
// resolved values, repeated loads, edits and large inputs.
struct ReadCase {
  const char* what;
  std::string input;
  std::string expected;  // dump of the loaded document
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) { return os << c.what; }

class ReadsAs : public ::testing::TestWithParam<ReadCase> {};

// Nothing is caught here: an input that the reader refuses fails the row through the exception
// itself.
TEST_P(ReadsAs, Document) {
  Document doc;
  doc.loadBytes(GetParam().input);
  EXPECT_EQ(dump(doc), GetParam().expected);
}

// Words are split at blanks, except that blanks around "=" vanish and a quoted value stays whole,
// with the quotes it was written with. In the row with x= "1" "2", the first value joins "x=" and
// the second remains an entry of its own. A ">" or "/" within quotes doesn't end or shorten the
// tag.
INSTANTIATE_TEST_SUITE_P(StartTagWords, ReadsAs, ::testing::Values(
    ReadCase{"short form", "<a/>", "E:a"},
    ReadCase{"start and end tag", "<a></a>", "E:a"},
    ReadCase{"quotes of both kinds kept", "<a x=\"1\" y='2'/>", "E:a[x=\"1\" y='2']"},
    ReadCase{"blanks around = removed, line breaks between attributes",
             "<a x = \"1\"   y\r\n=\t'2' z= \"3\" w =\"4\"\r\n   v=\"5\"/>",
             "E:a[x=\"1\" y='2' z=\"3\" w=\"4\" v=\"5\"]"},
    ReadCase{"> inside quoted values", "<a x=\"a>b\" y='c>d'>t</a>", "E:a[x=\"a>b\" y='c>d']{t}"},
    ReadCase{"other quote and blanks inside a value", "<a x=\"it's a b\" y='say \"hi\"'/>",
             "E:a[x=\"it's a b\" y='say \"hi\"']"},
    ReadCase{"references stay as written", "<a x=\"&lt;&#233;\">&amp; &#x41;</a>",
             "E:a[x=\"&lt;&#233;\"]{&amp; &#x41;}"},
    ReadCase{"bare word kept as an entry", "<a checked x=\"1\"/>", "E:a[checked x=\"1\"]"},
    ReadCase{"a quoted word joins only a word holding =", "<a x= \"1\" \"2\"/>", "E:a[x=\"1\" \"2\"]"},
    ReadCase{"slash inside a value does not make it short", "<a x=\"/\"></a>", "E:a[x=\"/\"]"},
    ReadCase{"start tag over several lines", "<a\r\n  x=\"1\"\r\n  y=\"2\"\r\n/>", "E:a[x=\"1\" y=\"2\"]"},
    ReadCase{"blank after < of a child", "<a>< b/></a>", "E:a(E:b)"}));

// Names are matched without regard to letter case, and the dump shows the spelling of the start
// tag. Blanks are allowed on either side of the "/" and after the name.
INSTANTIATE_TEST_SUITE_P(CloseTags, ReadsAs, ::testing::Values(
    ReadCase{"other letter case accepted", "<Abc><dEf></DEF></aBC>", "E:Abc(E:dEf)"},
    ReadCase{"blanks around the close tag name", "<a><b></ b ></a\r\n>", "E:a(E:b)"},
    ReadCase{"blanks between < and /", "<a>t< /a>", "E:a{t}"}));

// Text that comes first moves into the element itself; after a comment or CDATA it stays a child
// node. Trailing blanks go only if a child element is present and a CR follows the last child. So
// "\r\n  t1  \r\n  " before <b/> becomes "\r\n  t1", leading blanks kept, while the same file with
// bare LF keeps everything. Trimming stops at a tab: "t\t \r\n" leaves "t\t".
INSTANTIATE_TEST_SUITE_P(Text, ReadsAs, ::testing::Values(
    ReadCase{"only text becomes the element's text, blanks kept", "<a> hi\r\n there </a>", "E:a{ hi\\r\\n there }"},
    ReadCase{"whitespace-only element has neither text nor children", "<a> \r\n\t </a>", "E:a"},
    ReadCase{"characters at or below 0x20 count as blank", std::string("<a>\x01\x02 \x1f</a>"), "E:a"},
    ReadCase{"bytes above 0x7F are text", "<a>\xC3\xA9</a>", "E:a{\xC3\xA9}"},
    ReadCase{"> in text", "<a>x > y</a>", "E:a{x > y}"},
    ReadCase{"blank runs between children dropped", "<a>\r\n  <b/>\r\n  <c/>\r\n</a>", "E:a(E:b,E:c)"},
    ReadCase{"mixed content: leading text is the element's, the rest text nodes",
             "<a>lead<b/>mid<c>x</c>tail</a>", "E:a{lead}(E:b,T{mid},E:c{x},T{tail})"},
    ReadCase{"trailing-blank rule: CR after the last child trims every text child",
             "<a>\r\n  t1  \r\n  <b/>\r\n  t2 \r\n</a>", "E:a{\\r\\n  t1}(E:b,T{\\r\\n  t2})"},
    ReadCase{"trailing-blank rule: LF only keeps the blanks", "<a>\n  t1  \n  <b/>\n  t2 \n</a>",
             "E:a{\\n  t1  \\n  }(E:b,T{\\n  t2 \\n})"},
    ReadCase{"trailing-blank rule: tabs stay", "<a>t\t \r\n<b/>\r\n</a>", "E:a{t\\t}(E:b)"},
    ReadCase{"trailing-blank rule: a later child clears the mark", "<a>x\r\n<b/>\r\n<!--c-->y </a>",
             "E:a{x\\r\\n}(E:b,C{c},T{y })"},
    ReadCase{"trailing-blank rule needs a child element", "<a>x \r\n<!--c-->\r\n</a>", "E:a{x \\r\\n}(C{c})"},
    ReadCase{"text only, with CR, stays whole", "<a>\r\n x \r\n</a>", "E:a{\\r\\n x \\r\\n}"},
    ReadCase{"first child not text: text stays a node", "<a><!--c-->t</a>", "E:a(C{c},T{t})"},
    ReadCase{"CDATA first is no text", "<a><![CDATA[x]]></a>", "E:a(CD{x})"}));

// The first word after DOCTYPE is the name and the rest is the text. Inside the subset the words
// after a name are rejoined with CR LF, so "a CDATA #IMPLIED" reads back as three lines, yet a
// quoted "v > w" stays one word and its ">" doesn't close the declaration. The style-sheet
// instruction shows its content twice, as attributes and as text.
INSTANTIATE_TEST_SUITE_P(NodeKinds, ReadsAs, ::testing::Values(
    ReadCase{"comments, instructions and CDATA keep their places",
             "<a><!-- c1 --><b/><?pi x?><![CDATA[ <raw> & ]]>t</a>",
             "E:a(C{ c1 },E:b,PI{pi x},CD{ <raw> & },T{t})"},
    ReadCase{"declaration and style-sheet instruction",
             "<?xml version=\"1.0\" encoding='utf-8'?>\r\n<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\" ?><r/>",
             "XML[version=\"1.0\" encoding='utf-8'] ; "
             "XSL[type=\"text/xsl\" href=\"s.xsl\"]{type=\"text/xsl\" href=\"s.xsl\"} ; E:r"},
    ReadCase{"document type without subset", "<!DOCTYPE  html  PUBLIC \"-//W3C//DTD\" \"x.dtd\"><r/>",
             "DT:html{PUBLIC \"-//W3C//DTD\" \"x.dtd\"} ; E:r"},
    ReadCase{"document type keyword in lower case", "<!doctype html><r/>", "DT:html ; E:r"},
    ReadCase{"document type with internal subset",
             "<!DOCTYPE r [\n <!ELEMENT r (#PCDATA)>\n <!ATTLIST r a CDATA #IMPLIED>\n"
             " <!ENTITY e \"v > w\">\n <!NOTATION n SYSTEM \"x\">\n <!-- c -->\n]>\n<r/>",
             "DT:r(DE:r{(#PCDATA)},DA:r{a\\r\\nCDATA\\r\\n#IMPLIED},DEN:e{\"v > w\"},"
             "DN:n{SYSTEM\\r\\n\"x\"},C{ c }) ; E:r"},
    ReadCase{"subset keywords are plain declarations outside a document type", "<r><!ELEMENT x></r>",
             "E:r(OD{ELEMENT x})"},
    ReadCase{"other declaration", "<!FOO bar><r/>", "OD{FOO bar} ; E:r"},
    ReadCase{"declaration inside an element", "<r><?xml version=\"1.0\"?></r>", "E:r(XML[version=\"1.0\"])"}));

// The top level is read leniently: text there leaves no node, and several roots or a late
// declaration are no error.
INSTANTIATE_TEST_SUITE_P(TopLevel, ReadsAs, ::testing::Values(
    ReadCase{"stray characters outside markup skipped", "junk <r/> more\r\n junk", "E:r"},
    ReadCase{"comments before and after the root", "<!--a-->\r\n<r/>\r\n<!--b-->\r\n", "C{a} ; E:r ; C{b}"},
    ReadCase{"several roots, CDATA at the top accepted", "<a/><b/><![CDATA[x]]>", "E:a ; E:b ; CD{x}"},
    ReadCase{"declaration after the root accepted", "<r/><?xml version=\"1.0\"?>", "E:r ; XML[version=\"1.0\"]"},
    ReadCase{"empty document type dropped", "<!DOCTYPE><r/>", "E:r"}));

// Runs between tags are tested for a character above 0x20 several bytes at a
// time: every place in a long run, and the bytes at the edges of the test.
TEST(Reader, TextRunWithOneVisibleByteAnywhereIsKept) {
  // 22 bytes, all at or below 0x20, so the visible byte is tried at 23 places, both ends included.
  const std::string blanks = std::string("\x01 \t\x1F\r\n \x20", 8) + " \t\r\n\x10\x02  \x0B\x0C" + "    ";
  // 0x21 is the lowest byte that counts as text. Those from 0x80 up would look negative in a
  // signed comparison and pass for blanks; 0xA0 and 0xA1 are 0x20 and 0x21 with the top bit set.
  for (char visible : {'\x21', '\x7F', '\x80', '\xA0', '\xA1', '\xFF'}) {
    for (std::size_t at = 0; at <= blanks.size(); ++at) {
      std::string run = blanks;
      run.insert(at, 1, visible);
      Document doc;
      doc.loadBytes("<a>" + run + "<b/></a>");
      // The whole run can be expected, trailing blanks too, because no CR follows <b/> and so
      // nothing is trimmed.
      EXPECT_EQ(doc.root().heldText(), run) << int(static_cast<unsigned char>(visible)) << " at " << at;
    }
  }
  for (std::size_t n = 0; n <= blanks.size(); ++n) {
    Document doc;
    doc.loadBytes("<a>" + blanks.substr(0, n) + "<b/></a>");
    EXPECT_EQ(dump(doc), "E:a(E:b)") << n;
  }
}

// Kinds without a name in the file answer with a fixed one, and an instruction and an unknown
// declaration share "Special". Code that must tell those two apart can't go by the name.
TEST(Reader, FixedNamesOfUnnamedKinds) {
  Document doc;
  doc.loadBytes("<?xml version=\"1.0\"?><?xml-stylesheet a=\"1\"?><?p x?><!X y><r><!--c--><![CDATA[d]]></r>");
  ASSERT_EQ(doc.topCount(), 5u);
  EXPECT_EQ(doc.topAt(0).name(), "xml");
  EXPECT_EQ(doc.topAt(1).name(), "xml-stylesheet");
  EXPECT_EQ(doc.topAt(2).name(), "Special");
  EXPECT_EQ(doc.topAt(3).name(), "Special");
  Node r = doc.root();
  EXPECT_EQ(r.childAt(0).name(), "Comment");
  EXPECT_EQ(r.childAt(1).name(), "CData");
  EXPECT_EQ(r.childAt(1).parent(), r);
}

TEST(Reader, ValuesResolveOnlyWhenAsked) {
  Document doc;
  doc.loadBytes("\xEF\xBB\xBF<r a = 'x &amp; &#233;'>&lt;b&gt;</r>");
  Node r = doc.root();
  // The held form is the word from the file with only the blanks around "=" gone. Asking for the
  // attribute drops the quotes, resolves the references and ignores letter case: "A" finds "a",
  // and &#233; arrives as the two bytes C3 A9.
  EXPECT_EQ(r.heldAttribute(0), "a='x &amp; &#233;'");
  EXPECT_EQ(r.attribute("A"), "x & \xC3\xA9");
  EXPECT_EQ(r.heldText(), "&lt;b&gt;");
  EXPECT_EQ(r.text(), "<b>");
}

TEST(Reader, LoadReplacesEveryTopLevelNode) {
  Document doc;  // declaration and unnamed root of a new document
  doc.loadBytes("<r/>");
  EXPECT_EQ(dump(doc), "E:r");
  // The second load runs on a document that already has a root, so leftovers from the first would
  // show up in the dump.
  doc.loadBytes("<!--x--><s><t/></s>");
  EXPECT_EQ(dump(doc), "C{x} ; E:s(E:t)");
}

// Nodes read by the reader accept the edits of the tool: the arrays that the
// reader makes exactly full must grow when appended to.
TEST(Reader, ReadNodesTakeEdits) {
  Document doc;
  doc.loadBytes("<r a=\"1\"><b/>text<c/></r>");
  Node r = doc.root();
  r.setAttribute("z", "2");
  r.addChild("d").setText("x");
  // <b/> was read without attributes, so this covers growth from nothing, whereas "z" above is
  // added behind an existing entry.
  r.childAt(0).setAttribute("q", "3");
  EXPECT_EQ(dump(doc), "E:r[a=\"1\" z=\"2\"](E:b[q=\"3\"],T{text},E:c,E:d{x})");
}

TEST(Reader, LargeMixedDocumentKeepsEveryNode) {
  // Many siblings and attributes: arrays beyond any small fixed size.
  std::string in = "<r>";
  // The line break after each element is a blank run and must leave no node, or the count below
  // would exceed 5000.
  for (int i = 0; i < 5000; ++i) in += "<e i=\"" + std::to_string(i) + "\" j='x'>v" + std::to_string(i) + "</e>\r\n";
  in += "</r>";
  Document doc;
  doc.loadBytes(in);
  Node r = doc.root();
  // ASSERT, since the indexed accesses that follow rely on this count.
  ASSERT_EQ(r.childCount(), 5000u);
  EXPECT_EQ(r.childAt(4321).attribute("i"), "4321");
  EXPECT_EQ(r.childAt(4321).text(), "v4321");
  EXPECT_EQ(r.childAt(4999).heldAttribute(1), "j='x'");
}

}  // namespace
}  // namespace quorvane::xml

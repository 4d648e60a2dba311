// The bytes the writer makes: compact and readable layouts, the forms of
// every node kind, the top-level separator.
#include <gtest/gtest.h>

#include "document_support.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

using test::appendRaw;

// Builds documents through the node interface, or directly in their internal data, and compares
// the saved bytes with literal expectations. Layout is applied on saving, so several tests save
// one document in both layouts: compact separates top-level nodes with LF and adds nothing inside
// them, readable uses CRLF and two spaces per level. A new document starts with this declaration
// as its first top-level node, which is why many tests remove topAt(0) before building. The
// constant has no line end, so each expectation adds the one of its layout. The last tests cover
// extreme depth and element size.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";

// Attributes are written in the order they are set here. An empty argument still sets its
// attribute, but the writer leaves it out, so a caller passing "" for ios must expect no iOS in
// the output. childByNameAdding creates the missing "files" element, which stays childless and is
// written as <files/> until something is added.
Document selectionDocument(const std::string& project, const std::string& data, const std::string& ios,
                           const std::string& android) {
  Document doc;
  Node root = doc.root();
  root.setName("ZELK");
  root.setAttribute("project", project);
  root.setAttribute("data", data);
  root.setAttribute("iOS", ios);
  root.setAttribute("Android", android);
  root.childByNameAdding("files");
  return doc;
}

// Covers three value rules at once: the & in the project path becomes &amp;, the empty iOS
// attribute disappears, and the backslash before the closing quote stays a plain character.
TEST(SelectionFile, FirstSaveByteForByte) {
  Document doc = selectionDocument("C:\\Work\\A&B.dproj", "data", "", "assets\\internal\\");
  EXPECT_EQ(doc.saveBytes(), kDeclaration +
                                 "\n<ZELK project=\"C:\\Work\\A&amp;B.dproj\" data=\"data\" "
                                 "Android=\"assets\\internal\\\"><files/></ZELK>\n");
}

// The second name is given as UTF-8 (C3 A9) and comes out as the single byte E9, because a new
// document holds windows-1252.
TEST(SelectionFile, FilesFollowEachOtherOnOneLine) {
  Document doc = selectionDocument("p", "d", "i", "a");
  Node files = doc.root().childByName("files");
  files.addChild("file").setText("a.png");
  files.addChild("file").setText("sub\\b \xC3\xA9.png");
  const std::string bytes = doc.saveBytes();
  EXPECT_EQ(bytes, kDeclaration +
                       "\n<ZELK project=\"p\" data=\"d\" iOS=\"i\" Android=\"a\"><files><file>a.png</file>"
                       "<file>sub\\b \xE9.png</file></files></ZELK>\n");
  // The compact layout separates with LF alone; a CR here would mean that readable line ends
  // leaked in.
  EXPECT_EQ(bytes.find('\r'), std::string::npos);
}

TEST(Readable, DeployFileEntry) {
  Document doc;
  doc.setLayout(Layout::Readable);
  doc.topAt(0).remove();  // a project file without declaration
  Node root = doc.root();
  root.setName("Project");
  Node deployment = root.addChild("ProjectExtensions").addChild("BorlandProject").addChild("Deployment");
  Node entry = deployment.addChild("DeployFile");
  entry.setAttribute("LocalName", "data\\img\\a.png");
  entry.setAttribute("Class", "File");
  // The empty directory of iOSDevice checks that setting an empty text leaves the element
  // childless and textless, so it is written as <RemoteDir/>.
  const char* platforms[][2] = {{"Android", "assets\\internal\\img"}, {"iOSDevice", ""}, {"iOSSimulator", ".\\img"}};
  for (auto& p : platforms) {
    Node platform = entry.addChild("Platform");
    platform.setAttribute("Name", p[0]);
    platform.addChild("RemoteDir").setText(p[1]);
    platform.addChild("RemoteName").setText("a.png");
  }
  const std::string expected =
      "<Project>\r\n"
      "  <ProjectExtensions>\r\n"
      "    <BorlandProject>\r\n"
      "      <Deployment>\r\n"
      "        <DeployFile LocalName=\"data\\img\\a.png\" Class=\"File\">\r\n"
      "          <Platform Name=\"Android\">\r\n"
      "            <RemoteDir>assets\\internal\\img</RemoteDir>\r\n"
      "            <RemoteName>a.png</RemoteName>\r\n"
      "          </Platform>\r\n"
      "          <Platform Name=\"iOSDevice\">\r\n"
      "            <RemoteDir/>\r\n"
      "            <RemoteName>a.png</RemoteName>\r\n"
      "          </Platform>\r\n"
      "          <Platform Name=\"iOSSimulator\">\r\n"
      "            <RemoteDir>.\\img</RemoteDir>\r\n"
      "            <RemoteName>a.png</RemoteName>\r\n"
      "          </Platform>\r\n"
      "        </DeployFile>\r\n"
      "      </Deployment>\r\n"
      "    </BorlandProject>\r\n"
      "  </ProjectExtensions>\r\n"
      "</Project>\r\n";
  EXPECT_EQ(doc.saveBytes(), expected);
}

struct LayoutCase {
  const char* what;
  std::string compact;
  std::string readable;
};

// Builds <r> with: text "lead", child a (empty, attribute), child b with text.
Document textAndChildren() {
  Document doc;
  doc.topAt(0).remove();
  Node r = doc.root();
  r.setName("r");
  r.setText("lead");
  r.addChild("a").setAttribute("k", "v");
  r.addChild("b").setText(" spaced\nlines ");
  return doc;
}

// Text in front of the children doesn't turn the layout off: after "lead" the first child still
// goes on its own indented line, since the content ends in an element. The LF inside the text of b
// is content and stays LF even where the layout uses CRLF.
TEST(Layouts, ElementForms) {
  {
    Document doc;
    doc.root().setName("root");  // an empty root keeps both tags
    EXPECT_EQ(doc.saveBytes(), kDeclaration + "\n<root></root>\n");
    doc.setLayout(Layout::Readable);
    EXPECT_EQ(doc.saveBytes(), kDeclaration + "\r\n<root></root>\r\n");
  }
  Document doc = textAndChildren();
  EXPECT_EQ(doc.saveBytes(), "<r>lead<a k=\"v\"/><b> spaced\nlines </b></r>\n");
  doc.setLayout(Layout::Readable);
  EXPECT_EQ(doc.saveBytes(), "<r>lead\r\n  <a k=\"v\"/>\r\n  <b> spaced\nlines </b>\r\n</r>\r\n");
}

// The rule looks at the end of the content: "end" as last node keeps all of <r> on one line. Only
// the separator after the root still follows the layout, LF or CRLF.
TEST(Layouts, MixedTextNodesTakeNoIndentAndNoLineBreak) {
  Document doc;
  doc.topAt(0).remove();
  Node r = doc.root();
  r.setName("r");
  r.addChild("b");
  appendRaw(r, NodeKind::Text, "", "tail");
  r.addChild("c");
  r.addChild("d");
  appendRaw(r, NodeKind::Text, "", "end");
  EXPECT_EQ(doc.saveBytes(), "<r><b/>tail<c/><d/>end</r>\n");
  doc.setLayout(Layout::Readable);
  // Content that ends in text takes no layout at all: the indents would be
  // read back as part of "tail" and grow with every save.
  EXPECT_EQ(doc.saveBytes(), "<r><b/>tail<c/><d/>end</r>\r\n");
}

// Names given to comments, instructions, CDATA and other declarations don't appear in the output;
// their text alone goes between the delimiters. CDATA content is neither escaped nor indented. A
// document type with empty text keeps the space after its name, as in <!DOCTYPE plain >.
TEST(Layouts, EveryNodeKind) {
  Document doc;
  doc.topAt(0).remove();
  Node root = doc.root();
  root.setName("r");
  // Top level, in front of the root: declaration, comment, document type.
  DocumentData& d = test::dataOf(doc);
  // Inserts before the last top-level node, which is the root, so the nodes come out in the order
  // of the calls. The list must not be empty, or end() - 1 is invalid.
  auto topNode = [&](NodeKind kind, std::string_view name, std::string_view text) {
    NodeData* n = d.newNode(kind);
    n->name = d.hold(name);
    n->text = d.hold(text);
    d.top.insert(d.top.end() - 1, n);
    return n;
  };
  NodeData* decl = topNode(NodeKind::Declaration, "xml", "");
  d.appendAttribute(decl, d.hold("version=\"1.0\""));
  d.appendAttribute(decl, d.hold("standalone=''"));  // empty: not written
  // The same data is held as text and as attribute entries, yet the output must carry it once.
  NodeData* style = topNode(NodeKind::StyleSheet, "xml-stylesheet", "type=\"text/xsl\" href=\"s.xsl\"");
  d.appendAttribute(style, d.hold("type=\"text/xsl\""));
  d.appendAttribute(style, d.hold("href=\"s.xsl\""));
  topNode(NodeKind::Comment, "Comment", " top ");
  NodeData* doctype = topNode(NodeKind::DocType, "r", "SYSTEM \"r.dtd\"");
  Node dt = NodeAccess::make(doctype, &d);
  appendRaw(dt, NodeKind::DtdElement, "r", "ANY");
  appendRaw(dt, NodeKind::DtdAttList, "r", "a CDATA #IMPLIED");
  appendRaw(dt, NodeKind::DtdEntity, "e", "\"x\"");
  appendRaw(dt, NodeKind::DtdNotation, "n", "SYSTEM \"n\"");
  topNode(NodeKind::DocType, "plain", "");
  appendRaw(root, NodeKind::Instruction, "Special", "pi data");
  appendRaw(root, NodeKind::CData, "CData", "<raw>\n&");
  appendRaw(root, NodeKind::OtherDeclaration, "Special", "OTHER thing");
  appendRaw(root, NodeKind::Comment, "Comment", "in");
  root.addChild("e");

  EXPECT_EQ(doc.saveBytes(),
            "<?xml version=\"1.0\"?>\n"
            "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\n"
            "<!-- top -->\n"
            "<!DOCTYPE r SYSTEM \"r.dtd\" [<!ELEMENT r ANY><!ATTLIST r a CDATA #IMPLIED><!ENTITY e \"x\">"
            "<!NOTATION n SYSTEM \"n\">]>\n"
            "<!DOCTYPE plain >\n"
            "<r><?pi data?><![CDATA[<raw>\n&]]><!OTHER thing><!--in--><e/></r>\n");
  doc.setLayout(Layout::Readable);
  EXPECT_EQ(doc.saveBytes(),
            "<?xml version=\"1.0\"?>\r\n"
            "<?xml-stylesheet type=\"text/xsl\" href=\"s.xsl\"?>\r\n"
            "<!-- top -->\r\n"
            "<!DOCTYPE r SYSTEM \"r.dtd\" [\r\n"
            "  <!ELEMENT r ANY>\r\n"
            "  <!ATTLIST r a CDATA #IMPLIED>\r\n"
            "  <!ENTITY e \"x\">\r\n"
            "  <!NOTATION n SYSTEM \"n\">\r\n"
            "]>\r\n"
            "<!DOCTYPE plain >\r\n"
            "<r>\r\n"
            "  <?pi data?>\r\n"
            "  <![CDATA[<raw>\n&]]>\r\n"
            "  <!OTHER thing>\r\n"
            "  <!--in-->\r\n"
            "  <e/>\r\n"
            "</r>\r\n");
}

TEST(Layouts, SeparatorFollowsEveryTopLevelNode) {
  Document doc;
  Node root = doc.root();
  root.setName("a");
  DocumentData& d = test::dataOf(doc);
  NodeData* second = d.newNode(NodeKind::Element);
  second->name = d.hold("b");
  // A null parent appends at the top level, here after the root.
  d.appendChild(nullptr, second);  // a second root element: also never short
  NodeData* comment = d.newNode(NodeKind::Comment);
  comment->text = d.hold("c");
  d.appendChild(nullptr, comment);
  EXPECT_EQ(doc.saveBytes(), kDeclaration + "\n<a></a>\n<b></b>\n<!--c-->\n");
  doc.setLayout(Layout::Readable);
  EXPECT_EQ(doc.saveBytes(), kDeclaration + "\r\n<a></a>\r\n<b></b>\r\n<!--c-->\r\n");
}

// Entries are written exactly as held, with their own quotes or none. Those with an empty value
// are dropped: b, c, bare, and also e=""x, whose value ends at the second quote.
TEST(Layouts, AttributeEntriesAsHeld) {
  Document doc;
  doc.topAt(0).remove();
  Node r = doc.root();
  r.setName("r");
  DocumentData& d = test::dataOf(doc);
  NodeData* n = NodeAccess::data(r);
  for (const char* entry : {"a='single'", "b=\"\"", "c=''", "bare", "d=\"x\"\"y\"", "e=\"\"x", "f=unquoted"})
    d.appendAttribute(n, d.hold(entry));
  EXPECT_EQ(doc.saveBytes(), "<r a='single' d=\"x\"\"y\" f=unquoted></r>\n");
}

TEST(DeepNesting, MillionLevelsSaveAndGo) {
  constexpr int kLevels = 1'000'000;
  // Declared outside the block so that the length can be checked after the document is destroyed.
  std::size_t size = 0;
  {
    Document doc;
    Node n = doc.root();
    n.setName("d");
    // Adds a million elements below the root, so the root and all but the innermost have a child:
    // exactly kLevels elements written with both tags.
    for (int i = 0; i < kLevels; ++i) n = n.addChild("d");
    std::string bytes = doc.saveBytes();
    size = bytes.size();
    EXPECT_EQ(bytes.substr(bytes.size() - 9), "</d></d>\n");
    // Removing the deep subtree takes its nodes back without recursion.
    doc.root().childAt(0).remove();
    EXPECT_EQ(doc.root().childCount(), 0u);
    // Nodes are added after the removal to show that the document remains usable. The handle n
    // refers to a removed node until it is assigned here.
    for (int i = 0; i < 1000; ++i) n = doc.root().addChild("again");
  }
  // Declaration and LF; every element with a child as "<d>" and "</d>", the
  // innermost as "<d/>"; the final LF.
  EXPECT_EQ(size, kDeclaration.size() + 1 + 7 * std::size_t{kLevels} + 4 + 1);
  {
    Document doc;  // and discarding a deep document
    Node n = doc.root();
    // The document is destroyed at the end of this block, where recursion would need a stack frame
    // per level.
    for (int i = 0; i < kLevels; ++i) n = n.addChild("x");
  }
}

// A file already in the readable layout comes back byte for byte, whatever
// the size of an element against the writer's buffer (elements written in
// one piece or piecewise) and however deep its indentation.
TEST(Readable, ElementsOfEverySizeAndDepthComeBackUnchanged) {
  std::string input = "<r>\r\n";
  // Several sizes lie closely around 65,536; the largest spans it more than four times.
  const std::size_t sizes[] = {1, 7, 8, 9, 100, 65'000, 65'520, 65'530, 65'536, 65'540, 70'000, 300'000};
  for (std::size_t value : sizes) {
    // Each attribute length is combined with no text, a short text and a text of the same length,
    // so a boundary can fall in the tag or in the content.
    for (std::size_t text : {std::size_t{0}, std::size_t{3}, value}) {
      input += "  <e a=\"" + std::string(value, 'v') + "\"";
      input += text == 0 ? "/>\r\n" : ">" + std::string(text, 't') + "</e>\r\n";
    }
  }
  std::string close;
  for (int depth = 1; depth <= 70; ++depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    input += indent + "<d" + std::to_string(depth) + " k=\"" + std::string(static_cast<std::size_t>(depth), 'x') + "\">\r\n";
    // End tags are put in front of the earlier ones, so the deepest closes first.
    close = indent + "</d" + std::to_string(depth) + ">\r\n" + close;
  }
  // The leaf sits one level below depth 70, at 71 * 2 = 142 spaces.
  input += std::string(142, ' ') + "<leaf>x</leaf>\r\n" + close + "</r>\r\n";
  Document doc;
  doc.loadBytes(input);
  doc.setLayout(Layout::Readable);
  // Compared as a bool because a failing EXPECT_EQ would print both strings, about 2.8 million
  // bytes each.
  EXPECT_TRUE(doc.saveBytes() == input) << "the readable file changed";
}

}  // namespace
}  // namespace quorvane::xml

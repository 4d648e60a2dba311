// The document's node operations: names, texts, attributes, children.
#include <gtest/gtest.h>

#include <vector>

#include "document_support.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

using test::dataOf;

TEST(NewDocument, DeclarationAndUnnamedRoot) {
  Document doc;
  // The top level of a new document holds two nodes, the declaration and then the root, and both
  // are reached through topAt().
  ASSERT_EQ(doc.topCount(), 2u);
  Node decl = doc.topAt(0);
  EXPECT_EQ(decl.kind(), NodeKind::Declaration);
  ASSERT_EQ(decl.attributeCount(), 2u);
  EXPECT_EQ(decl.heldAttribute(0), "version=\"1.0\"");
  EXPECT_EQ(decl.heldAttribute(1), "encoding=\"windows-1252\"");
  Node root = doc.root();
  ASSERT_TRUE(root);
  EXPECT_EQ(root, doc.topAt(1));
  EXPECT_TRUE(root.isElement());
  EXPECT_EQ(root.name(), "");
  EXPECT_EQ(root.childCount(), 0u);
  EXPECT_FALSE(root.parent());
  EXPECT_EQ(doc.layout(), Layout::Compact);
  EXPECT_EQ(doc.fileEncoding(), FileEncoding::EightBit);
  EXPECT_FALSE(doc.utf8Flag());
  EXPECT_EQ(dataOf(doc).codec, HeldCodec::Windows1252);
  // A root that was never named is still written, as an empty pair of tags, so a caller has to set
  // the name to get usable XML.
  EXPECT_EQ(doc.saveBytes(), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<></>\n");
}

struct RoundTrip {
  std::string set;   // UTF-8 given to the document
  std::string held;  // what a windows-1252 document holds
  std::string back;  // what it reads back
};

// Characters in windows-1252 are held as one byte, and others as decimal references: U+65E5 is
// 26085, hence &#26085;. Markup characters are escaped. Two cases do not return what was set: a
// tab becomes a space, and an invalid byte E9 comes back as the two UTF-8 bytes of é.
const RoundTrip kWindows1252Cases[] = {
    {"plain", "plain", "plain"},
    {"caf\xC3\xA9", "caf\xE9", "caf\xC3\xA9"},
    {"\xC3\xBF", "\xFF", "\xC3\xBF"},
    {"\xE2\x82\xAC", "\x80", "\xE2\x82\xAC"},
    {"\xE6\x97\xA5\xE6\x9C\xAC", "&#26085;&#26412;", "\xE6\x97\xA5\xE6\x9C\xAC"},
    {"a<b & \"c\"", "a&lt;b &amp; &quot;c&quot;", "a<b & \"c\""},
    {"tab\there", "tab here", "tab here"},
    {"\xE9", "\xE9", "\xC3\xA9"},  // invalid UTF-8: the byte as its Latin-1 character
    {"images\\icons\\a.png", "images\\icons\\a.png", "images\\icons\\a.png"},
};

TEST(Windows1252Document, TextRoundTrips) {
  Document doc;
  // One node serves all cases, so each setText() also has to replace completely what the case
  // before it left.
  Node n = doc.root().addChild("n");
  for (const auto& c : kWindows1252Cases) {
    n.setText(c.set);
    EXPECT_EQ(n.heldText(), c.held) << c.set;
    EXPECT_EQ(n.text(), c.back) << c.set;
  }
}

TEST(Windows1252Document, AttributeRoundTrips) {
  Document doc;
  Node n = doc.root();
  for (const auto& c : kWindows1252Cases) {
    n.setAttribute("v", c.set);
    // Setting the same name again replaces the entry, so the count stays at one through all cases.
    ASSERT_EQ(n.attributeCount(), 1u);
    EXPECT_EQ(n.heldAttribute(0), "v=\"" + c.held + "\"") << c.set;
    EXPECT_EQ(n.attribute("v"), c.back) << c.set;
    // Lookup ignores the case of the name, so "V" finds the entry held as "v".
    EXPECT_EQ(n.attribute("V"), c.back) << c.set;
  }
}

TEST(Utf8Document, ValuesPassUnchanged) {
  Document doc;
  // The codec is switched before any value is set. Assigning the field converts nothing, so values
  // already held would stay in their former encoding.
  dataOf(doc).codec = HeldCodec::Utf8;
  Node n = doc.root();
  n.setText("caf\xC3\xA9 \xE6\x97\xA5 &");
  // UTF-8 documents skip the conversion of characters but not the escaping: "&" is still held as
  // &amp;.
  EXPECT_EQ(n.heldText(), "caf\xC3\xA9 \xE6\x97\xA5 &amp;");
  EXPECT_EQ(n.text(), "caf\xC3\xA9 \xE6\x97\xA5 &");
  n.setAttribute("a", "\xC3\xBF");
  EXPECT_EQ(n.heldAttribute(0), "a=\"\xC3\xBF\"");
}

TEST(Names, NameIsConvertedInWindows1252Documents) {
  Document doc;
  Node root = doc.root();
  root.setName("Gr\xC3\xB6\xC3\x9F" "e");
  // The held name is read through the node data because name() converts back to UTF-8 and would
  // not show the single bytes F6 and DF.
  EXPECT_EQ(NodeAccess::data(root)->name.view(), "Gr\xF6\xDF" "e");
  EXPECT_EQ(root.name(), "Gr\xC3\xB6\xC3\x9F" "e");
}

TEST(Names, SetNameRefusesBlanks) {
  Document doc;
  Node root = doc.root();
  root.setName("ZELK");
  for (std::string bad : {"a b", "a\tb", "a\nb", "a\rb", " "}) {
    // The exception is caught by hand because its message, which quotes the refused name in full,
    // is part of what is tested.
    try {
      root.setName(bad);
      ADD_FAILURE() << "accepted " << bad;
    } catch (const XmlError& e) {
      EXPECT_EQ(std::string(e.what()), "Illegal character in node name \"" + bad + "\"");
    }
    // A refused name must leave the earlier one in place, so the check has to come before the
    // change.
    EXPECT_EQ(root.name(), "ZELK");
  }
  root.setName("ZELK");  // the same name: nothing happens
  root.setName("zelk");  // exact comparison: the new spelling is taken
  EXPECT_EQ(root.name(), "zelk");
}

// A prepared name looks up, adds and sets exactly as its text does, plain
// ASCII names and others alike, in both held forms.
TEST(Names, PreparedNamesActAsTheirText) {
  // Besides plain ASCII the names cover converted characters, punctuation including a colon, and
  // U+00AD, which takes two bytes in UTF-8 and one in windows-1252.
  const std::string names[] = {"Platform", "Gr\xC3\xB6\xC3\x9F" "e", "x-y.z:w", "Name\xC2\xAD", "RemoteDir"};
  for (const bool utf8 : {false, true}) {
    // Two documents get the same calls, one by text and one by prepared name, so any difference in
    // behaviour shows up in the saved bytes. A new document is windows-1252; the UTF-8 form has to
    // be loaded from a declaration.
    Document byText, byName;
    if (utf8) {
      byText.loadBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>");
      byName.loadBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>");
    }
    for (const std::string& name : names) {
      const Name prepared(name);
      byText.root().addChild(name).setAttribute(name, "v&1 \xC3\xA9");
      byName.root().addChild(prepared).setAttribute(prepared, "v&1 \xC3\xA9");
      byText.root().setAttribute(name, "plain");
      byName.root().setAttribute(prepared, "plain");
    }
    EXPECT_EQ(byName.saveBytes(), byText.saveBytes()) << (utf8 ? "UTF-8" : "windows-1252");
    for (const std::string& name : names) {
      const Name prepared(name);
      ASSERT_TRUE(byName.root().childByName(prepared));
      EXPECT_EQ(byName.root().childByName(prepared).attribute(prepared), "v&1 \xC3\xA9");
      EXPECT_EQ(byName.root().attribute(prepared), byText.root().attribute(name));
    }
    // "Platform" is there, so a lookup that compared only the beginning of a name would wrongly
    // succeed.
    EXPECT_FALSE(byName.root().childByName(Name("Platforms")));
    // Building the Name is part of the tested expression, so the test holds whether the blank is
    // refused there or in addChild().
    EXPECT_THROW(byName.root().addChild(Name("a b")), XmlError);
  }
}

// The result compares the held form, not the text given. "a&b" is held as "a&amp;b", so setting
// "a&b" again must count as no change, and the same goes for é, held as one byte.
TEST(Texts, SetTextTellsWhetherTheHeldBytesChanged) {
  Document doc;
  Node n = doc.root().addChild("t");
  EXPECT_FALSE(n.setText(""));  // nothing held, nothing set
  EXPECT_TRUE(n.setText("a\\b"));
  EXPECT_FALSE(n.setText("a\\b"));
  EXPECT_TRUE(n.setText("a&b"));
  EXPECT_FALSE(n.setText("a&b"));
  EXPECT_EQ(n.heldText(), "a&amp;b");
  EXPECT_TRUE(n.setText("donn\xC3\xA9" "es"));
  EXPECT_FALSE(n.setText("donn\xC3\xA9" "es"));
  EXPECT_EQ(n.heldText(), "donn\xE9" "es");
  EXPECT_TRUE(n.setText(""));
  EXPECT_EQ(n.heldText(), "");
}

TEST(Children, AddFindAndAddOnce) {
  Document doc;
  Node root = doc.root();
  Node a = root.addChild("files");
  // addChild() adds without looking for an existing name, so children that differ only in case
  // stand side by side.
  Node b = root.addChild("Files");
  EXPECT_EQ(root.childByName("FILES"), a);  // first match in document order
  EXPECT_FALSE(root.childByName("file"));
  // An existing child is returned and nothing is added; "other" below has no match and becomes the
  // third child.
  EXPECT_EQ(root.childByNameAdding("files"), a);
  Node c = root.childByNameAdding("other");
  EXPECT_EQ(root.childCount(), 3u);
  EXPECT_EQ(root.childAt(2), c);
  EXPECT_EQ(c.name(), "other");
  EXPECT_EQ(c.parent(), root);
  // An index past the end gives an empty node rather than an error.
  EXPECT_FALSE(root.childAt(3));
  EXPECT_EQ(root.childAt(1), b);
  EXPECT_THROW(root.addChild("bad name"), XmlError);
  EXPECT_EQ(root.childCount(), 3u);  // nothing added
}

TEST(Children, LookupMatchesAnyKind) {
  Document doc;
  Node root = doc.root();
  // The comment is given a name and placed first. Lookup goes by name alone, whatever the node
  // kind, so it hides the element of the same name added after it.
  test::appendRaw(root, NodeKind::Comment, "Comment", " note ");
  Node e = root.addChild("comment");
  EXPECT_EQ(root.childByName("COMMENT").kind(), NodeKind::Comment);
  EXPECT_NE(root.childByName("comment"), e);
}

TEST(Attributes, ReplacedInPlaceWithTheNewSpelling) {
  Document doc;
  Node root = doc.root();
  root.setAttribute("project", "p");
  root.setAttribute("Data", "old");
  root.setAttribute("iOS", "i");
  // "data" matches "Data" without regard to case, so the entry is replaced in its slot at index 1
  // and takes the new spelling. Only an unmatched name, such as "Android" below, is appended.
  root.setAttribute("data", "new");
  ASSERT_EQ(root.attributeCount(), 3u);
  EXPECT_EQ(root.heldAttribute(0), "project=\"p\"");
  EXPECT_EQ(root.heldAttribute(1), "data=\"new\"");
  EXPECT_EQ(root.heldAttribute(2), "iOS=\"i\"");
  root.setAttribute("Android", "a");
  EXPECT_EQ(root.heldAttribute(3), "Android=\"a\"");
  EXPECT_EQ(root.attribute("DATA"), "new");
  EXPECT_EQ(root.attribute("missing"), "");
}

TEST(Attributes, EmptyValueReadsEmptyAndIsNotWritten) {
  Document doc;
  Node root = doc.root();
  root.setName("r");
  root.setAttribute("a", "1");
  root.setAttribute("empty", "");
  root.setAttribute("b", "2");
  EXPECT_EQ(root.attribute("empty"), "");
  // An empty value still takes a slot in the node and is counted; it is only the writer that
  // leaves it out.
  EXPECT_EQ(root.attributeCount(), 3u);
  EXPECT_EQ(doc.saveBytes(), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r a=\"1\" b=\"2\"></r>\n");
}

// Each name is followed by a comma, so an unnamed child still shows up in the result and a single
// string checks both order and count.
std::string childNames(Node n) {
  std::string s;
  for (std::size_t i = 0; i < n.childCount(); ++i) s += n.childAt(i).name() + ",";
  return s;
}

TEST(Removal, RemoveClearAndRemoveIf) {
  Document doc;
  Node root = doc.root();
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) root.addChild(name).addChild("inner").setText(name);
  root.childAt(1).remove();
  EXPECT_EQ(childNames(root), "a,c,d,e,f,");
  // The first, a middle and the last child are removed in one pass, which covers both ends of the
  // child list as well as a gap inside it.
  root.removeChildrenIf([](Node n) { return n.name() == "a" || n.name() == "d" || n.name() == "f"; });
  EXPECT_EQ(childNames(root), "c,e,");
  Node g = root.addChild("g");  // nodes taken back are reused safely
  g.setText("x");
  EXPECT_EQ(childNames(root), "c,e,g,");
  // The child "c" must still have its own subtree after removed nodes were reused for "g".
  EXPECT_EQ(root.childAt(0).childAt(0).text(), "c");

  Node c = root.childAt(0);
  c.setAttribute("k", "v");
  // clear() empties the name, text, attributes and children but keeps the node in its parent, so
  // the root still counts three children afterwards.
  c.clear();
  EXPECT_EQ(c.kind(), NodeKind::Element);
  EXPECT_EQ(c.name(), "");
  EXPECT_EQ(c.heldText(), "");
  EXPECT_EQ(c.attributeCount(), 0u);
  EXPECT_EQ(c.childCount(), 0u);
  EXPECT_EQ(root.childCount(), 3u);
}

TEST(Removal, RemoveIfStopsCleanlyWhenTheTestThrows) {
  Document doc;
  Node root = doc.root();
  for (const char* name : {"a", "b", "c", "d"}) root.addChild(name);
  int seen = 0;
  // The test accepts "a", turns down "b" and throws on "c". The removal of "a" stands, while "c"
  // and the "d" not yet looked at are kept, leaving b, c, d.
  EXPECT_THROW(root.removeChildrenIf([&](Node) {
    if (++seen == 3) throw std::runtime_error("stop");
    return seen == 1;
  }),
               std::runtime_error);
  EXPECT_EQ(childNames(root), "b,c,d,");
}

// New children placed among the others in one step, and a list that is not
// the children in some order refused without moving any.
TEST(Reordering, PutsTheChildrenInTheOrderGiven) {
  Document doc;
  Node root = doc.root();
  for (const char* name : {"a", "b", "c"}) root.addChild(name);
  Node added = root.addChild("n");
  // The list names every child once in the wanted order. The indexes are read before the call, so
  // they all refer to the old order a, b, c, n.
  root.reorderChildren({root.childAt(0), added, root.childAt(1), root.childAt(2)});
  EXPECT_EQ(childNames(root), "a,n,b,c,");
  root.reorderChildren({root.childAt(3), root.childAt(2), root.childAt(1), root.childAt(0)});
  EXPECT_EQ(childNames(root), "c,b,n,a,");
  EXPECT_EQ(root.childAt(2).parent(), root);

  Document other;
  // A list of the right length is not enough: the second one has four entries but names a child
  // twice and leaves another out. The third adds "x" below a child of the root, so the root's own
  // children do not change while the lists are built.
  const std::vector<std::vector<Node>> refused = {
      {root.childAt(0), root.childAt(1), root.childAt(2)},                    // one missing
      {root.childAt(0), root.childAt(0), root.childAt(1), root.childAt(2)},  // one twice
      {root.childAt(0), root.childAt(1), root.childAt(2), root.childAt(3).addChild("x")},
      {root.childAt(0), root.childAt(1), root.childAt(2), other.root()},
      {root.childAt(0), root.childAt(1), root.childAt(2), Node()},
  };
  for (const auto& order : refused) {
    EXPECT_THROW(root.reorderChildren(order), XmlError);
    // Checking the order after every refusal shows that a list is tested as a whole before any
    // child is moved.
    EXPECT_EQ(childNames(root), "c,b,n,a,");
  }
}

TEST(Removal, TopLevelNodes) {
  Document doc;
  doc.topAt(0).remove();
  EXPECT_EQ(doc.topCount(), 1u);
  doc.root().remove();
  EXPECT_EQ(doc.topCount(), 0u);
  // With no element left root() gives an empty node, so callers that remove top-level nodes have
  // to test it.
  EXPECT_FALSE(doc.root());
  EXPECT_EQ(Document().topCount(), 2u);
}

// Attribute values read through the document: unquoted and resolved, in
// both held forms.
TEST(AttributeReading, QuotesReferencesAndHighBytes) {
  struct Case {
    std::string entry;   // as it stands in the start tag
    std::string utf8;    // read from a UTF-8 document
    std::string cp1252;  // read from a windows-1252 document
  };
  // A doubled quote inside a value of the same quote style stands for one quote, and a bare "&"
  // stays as it is. The bytes C3 A9 are é in UTF-8 but two characters in windows-1252, which read
  // back as C3 83 C2 A9.
  const Case cases[] = {
      {"v=\"plain\"", "plain", "plain"},
      {"v='it''s'", "it's", "it's"},
      {"v=\"say \"\"hi\"\"\"", "say \"hi\"", "say \"hi\""},
      {"v='a \"b\"'", "a \"b\"", "a \"b\""},
      {"v=\"a&amp;b&#233;&lt;\"", "a&b\xC3\xA9<", "a&b\xC3\xA9<"},
      {"v=\"x&amp;\"\"y\"", "x&\"y", "x&\"y"},
      {"v=\"caf\xC3\xA9\"", "caf\xC3\xA9", "caf\xC3\x83\xC2\xA9"},
      {"v=\"\xE9\x80\xFF\"", "\xE9\x80\xFF", "\xC3\xA9\xE2\x82\xAC\xC3\xBF"},
      {"v=\"a & b\"", "a & b", "a & b"},
      {"v=\"\"", "", ""},
  };
  for (const auto& c : cases) {
    for (bool utf8 : {true, false}) {
      const std::string declaration = utf8 ? "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                           : "<?xml version=\"1.0\" encoding=\"windows-1252\"?>";
      Document doc;
      // Another attribute stands in front, so the lookup has to step past an entry that does not
      // match.
      doc.loadBytes(declaration + "<r other=\"1\" " + c.entry + "/>");
      const std::string& expected = utf8 ? c.utf8 : c.cp1252;
      EXPECT_EQ(doc.root().attribute("V"), expected) << c.entry << (utf8 ? " utf-8" : " cp1252");
      // The prepared name must find the same entry as the plain text, again without regard to
      // case.
      EXPECT_EQ(doc.root().attribute(Name("V")), expected) << c.entry << (utf8 ? " utf-8" : " cp1252");
      EXPECT_EQ(doc.root().attribute("w"), "");
    }
  }
}

}  // namespace
}  // namespace quorvane::xml

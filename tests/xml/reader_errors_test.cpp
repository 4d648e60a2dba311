// Files the reader refuses: the messages, the positions they carry, what the
// document holds afterwards; and input that must not bring the tool down
// (deep nesting, every truncation of a file).
#include <gtest/gtest.h>

#include <string>

#include "xml/reader_dump.h"
#include "xml/utf16.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

using testing::dump;

std::string loadError(const std::string& bytes) {
  Document doc;
  try {
    doc.loadBytes(bytes);
  } catch (const XmlError& e) {
    return e.what();
  }
  return "(loaded)";
}

std::string utf16le(std::string_view utf8) { return utf16::encode(utf8, utf16::ByteOrder::LittleEndian); }
std::string utf16be(std::string_view utf8) { return utf16::encode(utf8, utf16::ByteOrder::BigEndian); }

struct ErrorCase {
  const char* what;
  std::string input;
  std::string message;
};

std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.what; }

class FailsWith : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FailsWith, Message) { EXPECT_EQ(loadError(GetParam().input), GetParam().message); }

INSTANTIATE_TEST_SUITE_P(Markup, FailsWith, ::testing::Values(
    ErrorCase{"file ends in content", "<a>", "Missing close tag in element a at [3]"},
    ErrorCase{"innermost open element named", "<a><b>t</b><c>x", "Missing close tag in element c at [15]"},
    ErrorCase{"file ends in a start tag", "<a><b x=\"1\"", "Missing close tag in element b at [11]"},
    ErrorCase{"unclosed quote runs to the end", "<a><b x=\"1></b></a>", "Missing close tag in element b at [19]"},
    ErrorCase{"file ends in a comment", "<a><!-- never closed", "Missing close tag in element a at [20]"},
    ErrorCase{"nothing after <", "<a>x<", "Missing data after \"<\" in element a at [5]"},
    ErrorCase{"only blanks after <", "<a>x<  \r\n", "Missing data after \"<\" in element a at [9]"},
    ErrorCase{"close tag without >", "<a></a", "Missing \">\" in close tag of element a at [6]"},
    ErrorCase{"close tag > only inside quotes", "<a></a '>'", "Missing \">\" in close tag of element a at [10]"},
    ErrorCase{"other close tag names the innermost element", "<a><b></c></a>",
              "Incorrect close tag in element b at [10]"},
    ErrorCase{"position after the whole close tag", "<a>\r\n  <b>t</b>\r\n</a x>",
              "Incorrect close tag in element a at [23]"},
    ErrorCase{"empty close tag", "<a></>", "Incorrect close tag in element a at [6]"},
    ErrorCase{"byte-order mark counts", "\xEF\xBB\xBF<a>", "Missing close tag in element a at [6]"},
    ErrorCase{"windows-1252 name shown as UTF-8",
              "<?xml version=\"1.0\" encoding=\"windows-1252\"?><caf\xE9></x>",
              "Incorrect close tag in element caf\xC3\xA9 at [55]"},
    ErrorCase{"UTF-16 LE with mark: offsets in the file", "\xFF\xFE" + utf16le("<a>\xC3\xA9<b></c></a>"),
              "Incorrect close tag in element b at [24]"},
    ErrorCase{"UTF-16 BE without mark", utf16be("<?xml version=\"1.0\"?><a>"),
              "Missing close tag in element a at [48]"},
    ErrorCase{"UTF-16: a surrogate pair is two units", "\xFE\xFF" + utf16be("<a>\xF0\x9F\x98\x80</b>"),
              "Incorrect close tag in element a at [20]"}));

INSTANTIATE_TEST_SUITE_P(Names, FailsWith, ::testing::Values(
    ErrorCase{"top-level tag without a word", "<>", "Missing element name"},
    ErrorCase{"lone < at the top", "<", "Missing element name"},
    ErrorCase{"child tag of blanks only", "<a><  ></a>", "Missing element name"},
    ErrorCase{"short tag without a word", "<a></a><  />", "Missing element name"},
    // Names the writer could not give back ("<!--/>", "<?/>") or that no XML
    // reader takes: the position is just after the refused character.
    ErrorCase{"comment opener after a blank", "<Project>< !-- a/></Project>",
              "Illegal first character in element name \"!--\" at [12]"},
    ErrorCase{"instruction opener after a blank", "< ?/>", "Illegal first character in element name \"?\" at [3]"},
    ErrorCase{"digit", "<r><1st/></r>", "Illegal first character in element name \"1st\" at [5]"},
    ErrorCase{"quote", "<r><\"q\"/></r>", "Illegal first character in element name \"\"q\"\" at [5]"},
    // Read again after the writer dropped "AND", the quoted words would join the name.
    ErrorCase{"name holding = and quotes", "<r><a=\"x\" AND 'y'/></r>",
              "Illegal character in element name \"a=\"x\"\" at [6]"},
    ErrorCase{"name holding a quote", "<r><a'b'/></r>", "Illegal character in element name \"a'b'\" at [6]"},
    ErrorCase{"= after the name", "<r><a =\"x\"/></r>", "Illegal character in element name \"a=\"x\"\" at [7]"},
    ErrorCase{"close tag at the top", "<r/></r>", "Illegal first character in element name \"/r\" at [6]"},
    ErrorCase{"name joined with its attribute", "<r>< - =\"1\"></r>",
              "Illegal first character in element name \"-\" at [6]"},
    ErrorCase{"control characters shown as ?", "<r><\x1B]0;title\x07/></r>",
              "Illegal first character in element name \"?]0;title?\" at [5]"},
    ErrorCase{"a long name shown by its start", "<r><." + std::string(40, 'n') + "></r>",
              "Illegal first character in element name \"." + std::string(31, 'n') + "...\" at [5]"},
    // Written back, "<a/>" would end the element at once.
    ErrorCase{"name ending in /", "<r><a/ b=\"1\">t</a/></r>", "Illegal last character in element name \"a/\" at [6]"},
    ErrorCase{"root named so, with junk", std::string("<Po/\t\0\0\0<Po/>", 14),
              "Illegal last character in element name \"Po/\" at [4]"},
    ErrorCase{"UTF-16: position in the file", "\xFF\xFE" + utf16le("<r><-/></r>"),
              "Illegal first character in element name \"-\" at [12]"}));

// What may start a name: letters, "_", ":" and every character beyond ASCII.
TEST(ReaderNames, AcceptedStartsLoadAndComeBack) {
  for (const std::string name : {"a", "Z", "_x", ":x", "\xC3\xA9t\xC3\xA9", "\xE9t\xE9"}) {
    Document doc;
    const std::string in = "<r><" + name + " a=\"1\"/></r>";
    ASSERT_NO_THROW(doc.loadBytes(in)) << name;
    EXPECT_EQ(doc.saveBytes(), in + "\n") << name;
  }
}

INSTANTIATE_TEST_SUITE_P(NoRoot, FailsWith, ::testing::Values(
    ErrorCase{"empty file", "", "No root element found in xml"},
    ErrorCase{"blanks only", " \r\n\t \n", "No root element found in xml"},
    ErrorCase{"declaration only", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n", "No root element found in xml"},
    ErrorCase{"comment and text only", "<!-- c --> text", "No root element found in xml"},
    ErrorCase{"UTF-8 mark only", "\xEF\xBB\xBF", "No root element found in xml"},
    ErrorCase{"UTF-16 mark and an odd byte", "\xFF\xFE<", "No root element found in xml"}));

TEST(ReaderFailure, NodesReadUpToTheErrorStay) {
  Document doc;
  EXPECT_THROW(doc.loadBytes("<!--c--><a x=\"1\">lead<b>t</b><c>"), XmlError);
  EXPECT_EQ(dump(doc), "C{c} ; E:a[x=\"1\"](T{lead},E:b{t},E:c)");
}

TEST(ReaderFailure, EncodingFlagAndValuesKeptAfterFailure) {
  Document doc;
  doc.loadBytes("\xEF\xBB\xBF<r>&#233;</r>");
  ASSERT_EQ(doc.fileEncoding(), FileEncoding::Utf8);
  const std::string bad[] = {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>", "",
                             std::string("\x00\x00\x00\x3C", 4)};
  for (const std::string& bytes : bad) {
    EXPECT_THROW(doc.loadBytes(bytes), XmlError);
    EXPECT_EQ(doc.fileEncoding(), FileEncoding::Utf8);
    EXPECT_TRUE(doc.utf8Flag());
  }
}

TEST(ReaderFailure, UnsupportedEncodingLeavesOneUnnamedElement) {
  Document doc;
  EXPECT_THROW(doc.loadBytes(std::string("\x4C\x6F\xA7\x94<r/>", 8)), XmlError);
  ASSERT_EQ(doc.topCount(), 1u);
  EXPECT_TRUE(doc.root().isElement());
  EXPECT_EQ(doc.root().name(), "");
  EXPECT_EQ(doc.root().childCount(), 0u);
}

constexpr std::size_t kDeep = 1'000'000;

TEST(ReaderLimits, MillionNestedElementsLoadAndSave) {
  std::string in;
  in.reserve(kDeep * 7 + 8);
  for (std::size_t i = 0; i < kDeep; ++i) in += "<a>";
  in += "x";
  for (std::size_t i = 0; i < kDeep; ++i) in += "</a>";
  Document doc;
  ASSERT_NO_THROW(doc.loadBytes(in));
  Node n = doc.root();
  std::size_t depth = 1;
  while (n.childCount() == 1) {
    n = n.childAt(0);
    ++depth;
  }
  EXPECT_EQ(depth, kDeep);
  EXPECT_EQ(n.text(), "x");
  // The compact layout writes it back as read, without its short forms.
  EXPECT_EQ(doc.saveBytes(), in + "\n");
}

TEST(ReaderLimits, MillionOpenElementsFailCleanly) {
  std::string in;
  for (std::size_t i = 0; i < kDeep; ++i) in += "<a>";
  EXPECT_EQ(loadError(in), "Missing close tag in element a at [3000000]");
}

// Every prefix of a file that uses all kinds of markup either loads or fails
// with a message; nothing is read beyond the end (checked under the sanitizers).
TEST(ReaderLimits, EveryTruncationLoadsOrFails) {
  const std::string full =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<?xml-stylesheet href='a'?>"
      "<!DOCTYPE r [ <!ELEMENT r ANY> <!ATTLIST r a CDATA \"x>y\"> <!ENTITY e 'v'> <!NOTATION n SYSTEM 'z'>"
      " <!-- c --> ]>\r\n<!-- top --><r a = 'q>' b=\"w\">lead<![CDATA[ cd ]]><?pi x?><!OTHER y>"
      "<c\r\n x=\"1\"/>\r\n t \r\n<d>text</D ></r>\r\n";
  const std::size_t rootEnd = full.find("</r>") + 4;
  for (std::size_t n = 0; n <= full.size(); ++n) {
    // Each prefix in a buffer of its own size, so that reading beyond it is caught.
    const std::string prefix = full.substr(0, n);
    const bool complete = n >= rootEnd;
    EXPECT_EQ(loadError(prefix) == "(loaded)", complete) << n;
    EXPECT_EQ(loadError(utf16le(prefix)) == "(loaded)", complete) << n;
  }
}

}  // namespace
}  // namespace quorvane::xml

// Files the reader refuses: the messages, the positions they carry, what the
// document holds afterwards; and input that must not bring the tool down
// (deep nesting, every truncation of a file).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "xml/reader_dump.h"
#include "xml/utf16.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

using testing::dump;

// Feeds byte strings to the reader and compares what it throws, and what state it leaves, with
// literal expectations. Most refusals are table rows run through FailsWith: loadError loads a
// row's input into a new Document and the returned text must equal the row's message exactly. The
// other tests drive a Document themselves, because they look at what the message table can't show:
// the encoding and emptiness after a failure, the error kind, line and column. The limit tests
// build their input in loops around kMaxNestingDepth or cut one file at every length.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const XmlError& e) {
    return e.what();
  }
  return "";
}

// Only XmlError is turned into text; any other exception escapes and fails the calling test. A
// successful load gives "(loaded)", so a row that expects a message fails visibly when its input
// is accepted.
std::string loadError(const std::string& bytes) {
  Document doc;
  try {
    doc.loadBytes(bytes);
  } catch (const XmlError& e) {
    return e.what();
  }
  return "(loaded)";
}

// Neither helper adds a byte-order mark: rows that want one put it in front, and the row without a
// mark counts 24 characters as exactly 48 bytes.
std::string utf16le(std::string_view utf8) { return utf16::encode(utf8, utf16::ByteOrder::LittleEndian); }
std::string utf16be(std::string_view utf8) { return utf16::encode(utf8, utf16::ByteOrder::BigEndian); }

struct ErrorCase {
  const char* what;
  std::string input;
  std::string message;
};

// gtest prints a parameter through this operator, so a failing row shows its short title instead
// of raw input bytes.
std::ostream& operator<<(std::ostream& os, const ErrorCase& c) { return os << c.what; }

class FailsWith : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(FailsWith, Message) { EXPECT_EQ(loadError(GetParam().input), GetParam().message); }

// The number in brackets counts bytes of the file up to where reading stopped, mark included,
// whatever the encoding. For the UTF-16 LE row that is 2 for the mark plus 11 units of 2 bytes,
// 24. In the windows-1252 row the name is shown with a two-byte character, yet the position counts
// it as the single byte in the file: 45 for the declaration, 6 for the start tag, 4 for the close
// tag, 55.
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

// A missing name is reported without a position, a refused one with it. In "<r><a =\"x\"/></r>"
// the "=" is the seventh byte, hence [7], while the message shows the word already joined, without
// the blank. Long names are cut to their first 32 characters: the dot and 31 of the 40 letters,
// then "...". The row with NUL bytes passes its length, since a plain literal would end at the
// first NUL.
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
  // The last name is not valid UTF-8, and the files carry neither mark nor declaration; its bytes
  // must still come back unchanged. Saving ends the output with a line break, which the input
  // lacks, hence the added "\n" in the comparison.
  for (const std::string name : {"a", "Z", "_x", ":x", "\xC3\xA9t\xC3\xA9", "\xE9t\xE9"}) {
    Document doc;
    const std::string in = "<r><" + name + " a=\"1\"/></r>";
    ASSERT_NO_THROW(doc.loadBytes(in)) << name;
    EXPECT_EQ(doc.saveBytes(), in + "\n") << name;
  }
}

// These messages carry no position, as no single place in the file is at fault. Text outside
// markup doesn't count as content, so "text" after the comment changes nothing.
INSTANTIATE_TEST_SUITE_P(NoRoot, FailsWith, ::testing::Values(
    ErrorCase{"empty file", "", "No root element found in xml"},
    ErrorCase{"blanks only", " \r\n\t \n", "No root element found in xml"},
    ErrorCase{"declaration only", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n", "No root element found in xml"},
    ErrorCase{"comment and text only", "<!-- c --> text", "No root element found in xml"},
    ErrorCase{"UTF-8 mark only", "\xEF\xBB\xBF", "No root element found in xml"},
    ErrorCase{"UTF-16 mark and an odd byte", "\xFF\xFE<", "No root element found in xml"}));

TEST(ReaderFailure, EncodingFlagAndValuesKeptAfterFailure) {
  Document doc;
  doc.loadBytes("\xEF\xBB\xBF<r>&#233;</r>");
  ASSERT_EQ(doc.fileEncoding(), FileEncoding::Utf8);
  // The first input declares another encoding before it fails, so a reader that stored the
  // encoding too early would be caught. All three run on the same document, which means the flags
  // must also outlast repeated failures.
  const std::string bad[] = {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><r>", "",
                             std::string("\x00\x00\x00\x3C", 4)};
  for (const std::string& bytes : bad) {
    EXPECT_THROW(doc.loadBytes(bytes), XmlError);
    EXPECT_EQ(doc.fileEncoding(), FileEncoding::Utf8);
    EXPECT_TRUE(doc.utf8Flag());
  }
}

// A load that fails leaves nothing of what it read, and the document cannot
// be saved until a load succeeds: no half-read file is ever written back.
TEST(ReaderFailure, TheDocumentIsEmptyAndCannotBeSaved) {
  std::string nested;
  // The "<=" gives one start tag more than the limit allows, so this input fails for its depth
  // before its missing close tags matter.
  for (std::size_t i = 0; i <= kMaxNestingDepth; ++i) nested += "<a>";
  const std::string inputs[] = {
      "<Project><A x=\"1\"><B>keep</B><C>cut here",  // a partial tree before the error
      "<!--c--><a>t</b>",
      "<a><  ></a>",
      "<?xml version=\"1.0\"?><!-- no root -->",
      std::string("\x4C\x6F\xA7\x94<r/>", 8),
      nested,
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.substr(0, 40));
    Document doc;
    // A good load first in each round: the empty document checked below must then come from the
    // failed load, not from a document that held nothing.
    doc.loadBytes("<r><kept/></r>");
    EXPECT_THROW(doc.loadBytes(input), LoadError);
    EXPECT_EQ(doc.topCount(), 0u);
    EXPECT_FALSE(doc.root());
    // messageOf returns an empty string when nothing is thrown, so a save that went through would
    // fail here too.
    EXPECT_EQ(messageOf([&] { doc.saveBytes(); }), "Loading the document failed, so it holds nothing to write");
    doc.loadBytes("<r>again</r>");
    EXPECT_EQ(doc.saveBytes(), "<r>again</r>\n");
  }
}

constexpr std::size_t kDeep = 1'000'000;

// As deep as a file may nest: loaded, and written in every layout.
TEST(ReaderLimits, ElementsNestedAsDeepAsAllowedLoadAndSave) {
  std::string in;
  for (std::size_t i = 0; i < kMaxNestingDepth; ++i) in += "<a>";
  in += "x";
  for (std::size_t i = 0; i < kMaxNestingDepth; ++i) in += "</a>";
  in += "\n";
  for (Layout layout : {Layout::Compact, Layout::Readable, Layout::Ide}) {
    Document doc;
    doc.setLayout(layout);
    ASSERT_NO_THROW(doc.loadBytes(in));
    Node n = doc.root();
    std::size_t depth = 1;
    // The innermost element holds "x" as its own text and has no children, which ends the walk.
    // Counting starts at 1 for the root, so depth ends equal to the number of start tags.
    while (n.childCount() == 1) {
      n = n.childAt(0);
      ++depth;
    }
    EXPECT_EQ(depth, kMaxNestingDepth);
    EXPECT_EQ(n.text(), "x");
    // The input has no blanks between tags and ends in one line break, so two layouts must return
    // it byte for byte. Readable is only required to produce something that loads again.
    if (layout != Layout::Readable) {
      EXPECT_EQ(doc.saveBytes(), in);
    }
    Document again;
    EXPECT_NO_THROW(again.loadBytes(doc.saveBytes()));
  }
}

// One level deeper is refused when it is read, naming the element, its line
// and its place; so are a million levels, without reading them all.
TEST(ReaderLimits, DeeperNestingIsRefused) {
  struct Case {
    const char* what;
    std::string input;
    std::string message;
    TextPosition position;
  };
  std::string oneTooMany = "<?xml version=\"1.0\"?>\r\n";
  for (std::size_t i = 0; i < kMaxNestingDepth; ++i) oneTooMany += "<level>\r\n";
  const std::size_t lastStart = oneTooMany.size();
  oneTooMany += "<deepest/>";
  std::string million;
  // The refusal comes at the 1001st "<": 1000 tags of 3 bytes and one more byte give offset 3001.
  // Columns count from 1, so the column is 3002.
  for (std::size_t i = 0; i < kDeep; ++i) million += "<a>";
  const Case cases[] = {
      {"one level too many", oneTooMany,
       "Element deepest nested deeper than 1000 levels on line 1002 at [" + std::to_string(lastStart + 1) + "]",
       {lastStart + 1, 1002, 2}},
      {"a million open elements", million, "Element a nested deeper than 1000 levels on line 1 at [3001]",
       {3001, 1, 3002}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc;
    try {
      doc.loadBytes(c.input);
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.what(), c.message);
      EXPECT_EQ(e.kind(), LoadErrorKind::NestedTooDeep);
      // ASSERT leaves the test here if there is no position; the lines below dereference it.
      ASSERT_TRUE(e.position());
      EXPECT_EQ(e.position()->offset, c.position.offset);
      EXPECT_EQ(e.position()->line, c.position.line);
      EXPECT_EQ(e.position()->column, c.position.column);
    }
  }
}

// Each load error has its kind, and a position where the file has one: the
// byte offset of the message, the line and the column.
TEST(ReaderFailure, KindsAndPositions) {
  struct Case {
    std::string input;
    LoadErrorKind kind;
    std::optional<TextPosition> position;
  };
  const Case cases[] = {
      {"<a>", LoadErrorKind::MissingCloseTag, TextPosition{3, 1, 4}},
      {"<a>\r\n  x<", LoadErrorKind::MissingDataAfterLt, TextPosition{9, 2, 5}},
      {"<a>\n\n</a", LoadErrorKind::UnclosedCloseTag, TextPosition{8, 3, 4}},
      {"<a>\r\r<b></c>", LoadErrorKind::IncorrectCloseTag, TextPosition{12, 3, 8}},
      {"\xEF\xBB\xBF<a>\n\xC3\xA9t\xC3\xA9</b>", LoadErrorKind::IncorrectCloseTag, TextPosition{16, 2, 8}},
      {"\xFF\xFE" + utf16le("<a>\n\xC3\xA9</b>"), LoadErrorKind::IncorrectCloseTag, TextPosition{20, 2, 6}},
      {"<a>\n<  ></a>", LoadErrorKind::MissingElementName, TextPosition{8, 2, 5}},
      {"<r>\n  <1st/></r>", LoadErrorKind::IllegalElementName, TextPosition{8, 2, 5}},
      {"<!-- c -->", LoadErrorKind::NoRootElement, std::nullopt},
      {std::string("\x00\x00\x00\x3C", 4), LoadErrorKind::UnsupportedEncoding, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    Document doc;
    try {
      doc.loadBytes(c.input);
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      ASSERT_EQ(e.position().has_value(), c.position.has_value());
      // Both sides are known to agree by now, so a row without a position has nothing left to
      // compare.
      if (!c.position) continue;
      EXPECT_EQ(e.position()->offset, c.position->offset);
      EXPECT_EQ(e.position()->line, c.position->line);
      EXPECT_EQ(e.position()->column, c.position->column);
      // The message's position is the offset.
      if (c.kind != LoadErrorKind::MissingElementName) {
        EXPECT_NE(std::string(e.what()).find(" at [" + std::to_string(c.position->offset) + "]"), std::string::npos);
      }
    }
  }
}

// Every prefix of a file that uses all kinds of markup either loads or fails
// with a message; nothing is read beyond the end (checked under the sanitizers).
TEST(ReaderLimits, EveryTruncationLoadsOrFails) {
  const std::string full =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<?xml-stylesheet href='a'?>"
      "<!DOCTYPE r [ <!ELEMENT r ANY> <!ATTLIST r a CDATA \"x>y\"> <!ENTITY e 'v'> <!NOTATION n SYSTEM 'z'>"
      " <!-- c --> ]>\r\n<!-- top --><r a = 'q>' b=\"w\">lead<![CDATA[ cd ]]><?pi x?><!OTHER y>"
      "<c\r\n x=\"1\"/>\r\n t \r\n<d>text</D ></r>\r\n";
  // "</r>" occurs once in the text, and 4 is its length. A prefix that reaches this point has a
  // closed root and must load, with or without the final line break; a shorter one has no root or
  // an open one.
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

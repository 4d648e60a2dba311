// The reader's scans at many distances from the start of a run and from the
// end of the input: texts, blank runs, quoted values, names, NUL bytes.
#include <gtest/gtest.h>

#include <string>

#include "xml/reader_dump.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

using testing::dump;
using testing::visible;

std::string loaded(const std::string& bytes) {
  Document doc;
  try {
    doc.loadBytes(bytes);
  } catch (const XmlError& e) {
    return std::string("error: ") + e.what();
  }
  return dump(doc);
}

// Run lengths, empty to long.
const int kLengths[] = {0, 1, 2, 3, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200};

std::string blanks(int n) {
  static const char kCycle[] = " \r\n\t \x01\x1f ";
  std::string s;
  for (int i = 0; i < n; ++i) s += kCycle[i % 8];
  return s;
}

TEST(ReaderScan, OneCharacterAboveBlankAnywhereInTheRunIsText) {
  for (int n : kLengths) {
    for (int at : {0, n / 2, n - 1}) {
      if (at < 0 || at >= n) continue;
      for (std::string c : {"x", "!", "\xA1", "\xFF", "\x7F"}) {
        std::string run = blanks(n);
        run.replace(static_cast<std::size_t>(at), 1, c);
        SCOPED_TRACE("length " + std::to_string(n) + " at " + std::to_string(at) + " byte " + visible(c));
        EXPECT_EQ(loaded("<a>" + run + "</a>"), "E:a{" + visible(run) + "}");
        EXPECT_EQ(loaded("<a>" + run + "<b/></a>"), "E:a{" + visible(run) + "}(E:b)");
      }
    }
  }
}

TEST(ReaderScan, BlankRunsOfEveryLengthAreDropped) {
  for (int n : kLengths) {
    SCOPED_TRACE("length " + std::to_string(n));
    EXPECT_EQ(loaded("<a>" + blanks(n) + "</a>"), "E:a");
    EXPECT_EQ(loaded("<a>" + blanks(n) + "<b/>" + blanks(n) + "</a>"), "E:a(E:b)");
  }
}

TEST(ReaderScan, TextRunningToTheEndOfTheInput) {
  for (int n : kLengths) {
    SCOPED_TRACE("length " + std::to_string(n));
    const std::string end = std::to_string(3 + n);
    EXPECT_EQ(loaded("<a>" + std::string(static_cast<std::size_t>(n), 't')),
              "error: Missing close tag in element a at [" + end + "]");
    EXPECT_EQ(loaded("<a>" + blanks(n)), "error: Missing close tag in element a at [" + end + "]");
  }
}

TEST(ReaderScan, QuotedValuesOfEveryLength) {
  for (int n : kLengths) {
    const std::string v(static_cast<std::size_t>(n), 'v');
    SCOPED_TRACE("length " + std::to_string(n));
    EXPECT_EQ(loaded("<a x=\"" + v + "\"/>"), "E:a[x=\"" + v + "\"]");
    EXPECT_EQ(loaded("<a x='" + v + "\"" + v + "'>t</a>"), "E:a[x='" + v + "\"" + v + "']{t}");
    EXPECT_EQ(loaded("<a x = \"" + v + ">\" y=\"1\">t</a>"), "E:a[x=\"" + v + ">\" y=\"1\"]{t}");
    // An open quote runs to the end of the input; so does a tag without ">".
    const std::string open = "<a x=\"" + v;
    EXPECT_EQ(loaded(open), "error: Missing close tag in element a at [" + std::to_string(open.size()) + "]");
    const std::string unclosed = "<a" + v;
    EXPECT_EQ(loaded(unclosed),
              "error: Missing close tag in element a" + v + " at [" + std::to_string(unclosed.size()) + "]");
  }
}

TEST(ReaderScan, StartTagNamesAndAttributesOfEveryLength) {
  // Bytes below 0x28 that are not blanks or quotes, and bytes above 0x7F, are
  // plain name bytes like letters.
  for (int n : kLengths) {
    for (std::string c : {"n", "$", "!", "&", "\x01", "\xA9", "\xFF"}) {
      std::string name = "n" + std::string(static_cast<std::size_t>(n), 'n');
      name.replace(static_cast<std::size_t>(n) / 2 + 1, 1, c);
      SCOPED_TRACE("length " + std::to_string(n) + " byte " + visible(c));
      EXPECT_EQ(loaded("<" + name + ">t</" + name + ">"), "E:" + visible(name) + "{t}");
      EXPECT_EQ(loaded("<r><" + name + "/></r>"), "E:r(E:" + visible(name) + ")");
      EXPECT_EQ(loaded("<r " + name + "k=\"1\"\t" + name + ">t</r>"), "E:r[" + visible(name) + "k=\"1\" " + visible(name) + "]{t}");
      EXPECT_EQ(loaded("<" + name), "error: Missing close tag in element " + visible(name) + " at [" +
                                        std::to_string(name.size() + 1) + "]");
    }
  }
}

TEST(ReaderScan, NulBytesInsideStartTagsArePlain) {
  using namespace std::string_literals;
  EXPECT_EQ(loaded("<a\0b x=\"1\0\"\0y>t</a\0b>"s), "E:a\0b[x=\"1\0\"\0y]{t}"s);
  EXPECT_EQ(loaded("<r><a\0/></r>"s), "E:r(E:a\0)"s);
  EXPECT_EQ(loaded("<r x=\"\0\0\0\0\0\0\0\0\0\"/>"s), "E:r[x=\"\0\0\0\0\0\0\0\0\0\"]"s);
}

TEST(ReaderScan, CloseTagDifferingInOneByte) {
  for (std::size_t n = 1; n <= 40; ++n) {
    const std::string name(n, 'n');
    for (std::size_t at : {std::size_t{0}, n / 2, n - 1}) {
      std::string other = name;
      other[at] = 'm';
      const std::string input = "<" + name + ">t</" + other + ">";
      SCOPED_TRACE("length " + std::to_string(n) + " at " + std::to_string(at));
      EXPECT_EQ(loaded(input), "error: Incorrect close tag in element " + name + " at [" + std::to_string(input.size()) + "]");
      other[at] = 'N';  // letter case does not count
      EXPECT_EQ(loaded("<" + name + ">t</" + other + ">"), "E:" + name + "{t}");
    }
  }
}

TEST(ReaderScan, CloseTagOfANameWithQuotes) {
  // A name holding a quote is refused (the writer could not give it back in
  // every case); the quote in the start tag pairs with the next one first.
  EXPECT_EQ(loaded("<a\"b\">t</a\"b\">"), "error: Illegal character in element name \"a\"b\"\" at [3]");
  EXPECT_EQ(loaded("<a\"B >\">t</A\"b\" >"), "error: Illegal character in element name \"a\"B >\"\" at [3]");
  EXPECT_EQ(loaded("<a x=\"1\">t</a>"), "E:a[x=\"1\"]{t}");
}

}  // namespace
}  // namespace quorvane::xml

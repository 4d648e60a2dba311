// What the writer writes, read and written again, comes out the same: no
// output changes, or grows, with every save. The cases are the ones fuzzing
// found (fuzz/fuzz_xml.cpp).
#include <gtest/gtest.h>

#include <string>

#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

std::string resaved(const std::string& bytes, Layout layout) {
  Document doc;
  doc.loadBytes(bytes);
  doc.setLayout(layout);
  return doc.saveBytes();
}

struct FixedPointCase {
  const char* what;
  std::string input;
};

std::ostream& operator<<(std::ostream& os, const FixedPointCase& c) { return os << c.what; }

class SavedTwice : public ::testing::TestWithParam<FixedPointCase> {};

TEST_P(SavedTwice, SameBytes) {
  for (Layout layout : {Layout::Compact, Layout::Readable}) {
    const std::string first = resaved(GetParam().input, layout);
    const std::string second = resaved(first, layout);
    EXPECT_EQ(second, first) << (layout == Layout::Compact ? "compact" : "readable");
    EXPECT_EQ(resaved(second, layout), second) << (layout == Layout::Compact ? "compact" : "readable");
  }
}

INSTANTIATE_TEST_SUITE_P(Fuzzed, SavedTwice, ::testing::Values(
    // The end tag's indent followed the text and was read back as part of it.
    FixedPointCase{"text after the last child element", "<r><a><b/>t</a></r>"},
    FixedPointCase{"text after the last child, deeper", "<r><a><b><c/>x\xC6</b></a></r>"},
    // Text that ends the content: the blanks written before its children
    // were read back as part of the texts.
    FixedPointCase{"text, children and text at the end", "<r><a>\n  lead <b/>mid<c><d/></c>\nend</a></r>"},
    FixedPointCase{"mixed content at the root", "<r>lead<b/>end</r>"},
    // Text among children none of which is an element: the reader never
    // drops trailing blanks there.
    FixedPointCase{"text and a declaration", "<r>xml\r\n<!X y></r>"},
    FixedPointCase{"text and comments", "<r><a>t<!--c--><?p q?></a></r>"},
    // The open quote ran to the "[", taking the blank written before it.
    FixedPointCase{"document type with a quote left open", "<!DOCTYPE r 'a b[<!ELEMENT r ANY>]><r/>"},
    FixedPointCase{"document type, blanks in the open quote", "<!DOCTYPE r \"a  \t [<!ELEMENT r ANY>]><r/>"},
    // Written right before ">", an entry's last "/" made the element empty.
    FixedPointCase{"attribute ending in / (root)", "<r x=\"1\"/ ></r>"},
    FixedPointCase{"attribute ending in / (with text)", "<r><a x=a/ >t</a></r>"},
    FixedPointCase{"attribute ending in /, short form", "<r><a x=a/ /></r>"},
    // The open quote ran to the end of the file, over the "]>" written after it.
    FixedPointCase{"subset declaration with a quote left open", "<r/><!DOCTYPE r [<!ELEMENT x \"abc"},
    FixedPointCase{"the same, a \">\" after it", "<r/><!DOCTYPE r [<!ENTITY x 'a>b"},
    FixedPointCase{"the same, blanks before that \">\"", "<r/><!DOCTYPE r [<!ELEMENT x \"a /  >"}));

}  // namespace
}  // namespace quorvane::xml

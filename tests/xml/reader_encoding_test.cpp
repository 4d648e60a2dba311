// How the reader finds a file's encoding, what it holds for each, and the
// UTF-16 conversions behind UTF-16 files.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "xml/utf16.h"
#include "xml/xml_document.h"
#include "xml/xml_internal.h"

namespace quorvane::xml {
namespace {

// Neither helper writes a byte-order mark: encode gives only the units, so rows and tests that
// need a mark put its bytes in front themselves.
std::string le(std::string_view utf8) { return utf16::encode(utf8, utf16::ByteOrder::LittleEndian); }
std::string be(std::string_view utf8) { return utf16::encode(utf8, utf16::ByteOrder::BigEndian); }
// Takes numbers instead of a string literal because most of the inputs hold NUL bytes, and a
// std::string made from a literal would stop at the first one.
std::string bytesOf(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// The codec is read from the internal document record, reached through the root node, so call this
// only after a load that succeeded.
HeldCodec codecOf(const Document& doc) { return NodeAccess::document(doc.root())->codec; }

// encoding tells how the file's bytes form characters, codec how the held text is to be read. They
// vary separately: a file declaring windows-1252 and one declaring nothing are both EightBit, but
// the first is held as Windows1252 and the second as Utf8.
struct EncodingCase {
  const char* what;
  std::string input;
  FileEncoding encoding;
  HeldCodec codec;
  bool flag;
};

// The test framework finds this by the argument's type and prints the row's description, so it has
// to stay in the namespace of EncodingCase.
std::ostream& operator<<(std::ostream& os, const EncodingCase& c) { return os << c.what; }

class DetectsEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(DetectsEncoding, OfFreshDocument) {
  const EncodingCase& c = GetParam();
  // A new document for each row matters: an 8-bit file leaves the flag as it was, so a reused
  // document could carry true over from an earlier row.
  Document doc;
  doc.loadBytes(c.input);
  EXPECT_EQ(doc.fileEncoding(), c.encoding);
  EXPECT_EQ(codecOf(doc), c.codec);
  EXPECT_EQ(doc.utf8Flag(), c.flag);
  EXPECT_EQ(doc.root().name(), "r");
}

// Without a mark this starts 3C 00 3F 00 in little-endian and 00 3C 00 3F in big-endian order,
// which is what the two "by <?" rows are recognised from.
const std::string kDeclUtf16 = "<?xml version=\"1.0\" encoding=\"UTF-16\"?><r/>";

// The rows fix these rules: a UTF-8 declaration counts at the top level even after a comment,
// whatever its letter case, but "UTF8" without the hyphen does not; windows-1252 counts only when
// the declaration comes first; and UTF-16 found from the bytes wins over the declared name.
INSTANTIATE_TEST_SUITE_P(Table, DetectsEncoding, ::testing::Values(
    EncodingCase{"no signature", "<r/>", FileEncoding::EightBit, HeldCodec::Utf8, false},
    EncodingCase{"UTF-8 mark", "\xEF\xBB\xBF<r/>", FileEncoding::Utf8, HeldCodec::Utf8, true},
    EncodingCase{"declaration utf-8", "<?xml version=\"1.0\" encoding=\"utf-8\"?><r/>", FileEncoding::Utf8,
                 HeldCodec::Utf8, true},
    EncodingCase{"declaration Utf-8 in single quotes", "<?xml version='1.0' encoding='Utf-8'?><r/>",
                 FileEncoding::Utf8, HeldCodec::Utf8, true},
    EncodingCase{"declaration UTF-8 after a comment still counts", "<!--c--><?xml encoding=\"UTF-8\"?><r/>",
                 FileEncoding::Utf8, HeldCodec::Utf8, true},
    EncodingCase{"declaration inside an element does not count", "<r><?xml encoding=\"UTF-8\"?></r>",
                 FileEncoding::EightBit, HeldCodec::Utf8, false},
    EncodingCase{"declaration windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r/>\n",
                 FileEncoding::EightBit, HeldCodec::Windows1252, false},
    EncodingCase{"declaration iso-8859-1", "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><r/>",
                 FileEncoding::EightBit, HeldCodec::Windows1252, false},
    EncodingCase{"windows-1252 not first", "<!--c--><?xml encoding=\"windows-1252\"?><r/>", FileEncoding::EightBit,
                 HeldCodec::Utf8, false},
    EncodingCase{"unknown declared encoding", "<?xml encoding=\"x-no-such-set\"?><r/>", FileEncoding::EightBit,
                 HeldCodec::Utf8, false},
    EncodingCase{"another name for UTF-8", "<?xml encoding=\"UTF8\"?><r/>", FileEncoding::EightBit,
                 HeldCodec::Utf8, false},
    EncodingCase{"UTF-16 LE mark", "\xFF\xFE" + le("<r/>"), FileEncoding::Utf16LE, HeldCodec::Utf8, true},
    EncodingCase{"UTF-16 BE mark", "\xFE\xFF" + be("<r/>"), FileEncoding::Utf16BE, HeldCodec::Utf8, true},
    EncodingCase{"UTF-16 LE by <?", le(kDeclUtf16), FileEncoding::Utf16LE, HeldCodec::Utf8, true},
    EncodingCase{"UTF-16 BE by <?", be(kDeclUtf16), FileEncoding::Utf16BE, HeldCodec::Utf8, true},
    EncodingCase{"UTF-16 declaring UTF-8 stays UTF-16", le("<?xml version=\"1.0\" encoding=\"UTF-8\"?><r/>"),
                 FileEncoding::Utf16LE, HeldCodec::Utf8, true},
    EncodingCase{"3C 3F 78 6D is 8-bit", "<?xm version=\"1\"?><r/>", FileEncoding::EightBit, HeldCodec::Utf8, false}));

// The parameter is the signature alone; the test appends a plain 8-bit root element to it.
class RefusesEncoding : public ::testing::TestWithParam<std::string> {};

TEST_P(RefusesEncoding, Unsupported) {
  Document doc;
  try {
    doc.loadBytes(GetParam() + "<r/>");
    FAIL() << "loaded";
  } catch (const XmlError& e) {
    EXPECT_STREQ(e.what(), "Unsupported string encoding");
  }
}

// FF FE 00 00 and FE FF 00 00 begin with the two UTF-16 marks, so the four-byte signatures must be
// compared before the two-byte ones, or these files would be read as UTF-16.
INSTANTIATE_TEST_SUITE_P(Ucs4AndEbcdic, RefusesEncoding, ::testing::Values(
    bytesOf({0x00, 0x00, 0xFE, 0xFF}), bytesOf({0xFF, 0xFE, 0x00, 0x00}), bytesOf({0x00, 0x00, 0xFF, 0xFE}),
    bytesOf({0xFE, 0xFF, 0x00, 0x00}), bytesOf({0x00, 0x00, 0x00, 0x3C}), bytesOf({0x3C, 0x00, 0x00, 0x00}),
    bytesOf({0x00, 0x00, 0x3C, 0x00}), bytesOf({0x00, 0x3C, 0x00, 0x00}), bytesOf({0x4C, 0x6F, 0xA7, 0x94})));

// Files shorter than a four-byte signature are never taken for it.
TEST(EncodingDetection, ShortFilesNeverMatchFourByteSignatures) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  // Three of these are refused signatures from the table above cut to three bytes. 3C 00 00 00 is
  // an unsupported encoding, for example, while 3C 00 00 is read as "<" and a bad name.
  const Case cases[] = {
      {bytesOf({0x00, 0x00, 0xFE}), "No root element found in xml"},  // not UCS-4
      {bytesOf({0xFF, 0xFE, 0x00}), "No root element found in xml"},  // UTF-16 LE, odd byte
      {bytesOf({0xFE, 0xFF, 0x00}), "No root element found in xml"},  // UTF-16 BE, odd byte
      {bytesOf({0x4C, 0x6F, 0xA7}), "No root element found in xml"},  // not EBCDIC
      // 8-bit: an element name of two NUL bytes, refused.
      {bytesOf({0x3C, 0x00, 0x00}), "Illegal first character in element name \"??\" at [2]"},
      {"<a", "Missing close tag in element a at [2]"},
  };
  for (const Case& c : cases) {
    Document doc;
    // This value stays only if the load throws nothing, so an unexpected success shows up as a
    // mismatch in the comparison below.
    std::string message = "(loaded)";
    try {
      doc.loadBytes(c.bytes);
    } catch (const XmlError& e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.message) << ::testing::PrintToString(c.bytes);
  }
}

// The first load sets the flag through its mark. The second file alone would give false, as the
// "no signature" row shows, but here true remains: the flag depends on earlier loads, the encoding
// does not.
TEST(EncodingDetection, FlagKeepsItsValueForEightBitFiles) {
  Document doc;
  doc.loadBytes("\xEF\xBB\xBF<r/>");
  doc.loadBytes("<r/>");
  EXPECT_EQ(doc.fileEncoding(), FileEncoding::EightBit);
  EXPECT_TRUE(doc.utf8Flag());
}

TEST(EncodingDetection, DeclarationKeptAsReadAndSavedWithMark) {
  const std::string in = "<?xml version=\"1.0\" encoding=\"uTf-8\"?>\n<r a=\"\xC3\xA9\"></r>\n";
  Document doc;
  doc.loadBytes(in);
  // Entry 0 is the version; the held entry keeps its name, quotes and letter case as in the file.
  EXPECT_EQ(doc.topAt(0).heldAttribute(1), "encoding=\"uTf-8\"");
  EXPECT_EQ(doc.root().attribute("a"), "\xC3\xA9");
  EXPECT_EQ(doc.saveBytes(), "\xEF\xBB\xBF" + in);
}

// UTF-16 files are held as UTF-8 and written back unit for unit: BMP text,
// a surrogate pair and a lone surrogate of each kind.
TEST(Utf16Files, RoundTripExactly) {
  // ED A0 80, ED B0 80 and ED BF BF hold the lone surrogates D800, DC00 and DFFF. The space
  // between the first two is needed: side by side they would form a pair in UTF-16 and come back
  // as one four-byte character.
  const std::string utf8 =
      "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
      "<r a=\"x\xF0\x9F\x98\x80\" b=\"\xE2\x82\xAC\">t\xC3\xA9 \xED\xA0\x80 \xED\xB0\x80<c>\xED\xBF\xBF</c></r>\n";
  for (auto order : {utf16::ByteOrder::LittleEndian, utf16::ByteOrder::BigEndian}) {
    const std::string mark = order == utf16::ByteOrder::LittleEndian ? "\xFF\xFE" : "\xFE\xFF";
    const std::string body = utf16::encode(utf8, order);
    // The body without a mark is recognised only because the text starts with a declaration.
    for (const std::string& file : {mark + body, body}) {
      Document doc;
      doc.loadBytes(file);
      Node r = doc.root();
      EXPECT_EQ(r.attribute("a"), "x\xF0\x9F\x98\x80");
      EXPECT_EQ(r.attribute("b"), "\xE2\x82\xAC");
      EXPECT_EQ(r.text(), "t\xC3\xA9 \xED\xA0\x80 \xED\xB0\x80");
      EXPECT_EQ(doc.saveBytes(), mark + body);  // a file without mark gets one
    }
  }
}

TEST(Utf16Conversion, KnownUnits) {
  EXPECT_EQ(le("A\xC3\xA9\xE2\x82\xAC"), bytesOf({0x41, 0, 0xE9, 0, 0xAC, 0x20}));
  // U+1F600 less 0x10000 is 0xF600: its top ten bits, 0x3D, give D83D and its low ten, 0x200, give
  // DE00.
  EXPECT_EQ(be("\xF0\x9F\x98\x80"), bytesOf({0xD8, 0x3D, 0xDE, 0x00}));
  EXPECT_EQ(utf16::decode(bytesOf({0x3D, 0xD8, 0x00, 0xDE}), utf16::ByteOrder::LittleEndian), "\xF0\x9F\x98\x80");
  // Lone surrogates: a high one at the end, a low one alone, a high one before a non-surrogate.
  EXPECT_EQ(utf16::decode(bytesOf({0xD8, 0x00}), utf16::ByteOrder::BigEndian), "\xED\xA0\x80");
  // The literal is split because a hex escape takes in every hex digit that follows, and "A" is
  // one.
  EXPECT_EQ(utf16::decode(bytesOf({0xDC, 0x00, 0x00, 0x41}), utf16::ByteOrder::BigEndian), "\xED\xB0\x80" "A");
  // The unit after an unpaired high surrogate must not be swallowed with it.
  EXPECT_EQ(utf16::decode(bytesOf({0xDB, 0xFF, 0x00, 0x41}), utf16::ByteOrder::BigEndian), "\xED\xAF\xBF" "A");
  // A last odd byte is no unit.
  EXPECT_EQ(utf16::decode(bytesOf({0x41, 0x00, 0x42}), utf16::ByteOrder::LittleEndian), "A");
  // Bytes that start no valid UTF-8 sequence stand for themselves.
  EXPECT_EQ(le("\xE9\xC3"), bytesOf({0xE9, 0, 0xC3, 0}));
  EXPECT_EQ(le("\xC0\x80"), bytesOf({0xC0, 0, 0x80, 0}));           // overlong
  EXPECT_EQ(le("\xF4\x90\x80\x80"), bytesOf({0xF4, 0, 0x90, 0, 0x80, 0, 0x80, 0}));  // beyond U+10FFFF
  // One unit each for A, the two-byte letter, the lone surrogate and the stray FF, and two for the
  // four-byte character: six.
  EXPECT_EQ(utf16::unitCount("A\xC3\xA9\xF0\x9F\x98\x80\xED\xA0\x80\xFF"), 6u);
}

// Only this direction is exact for all input. Starting from arbitrary bytes it would not be: a
// stray E9 and the valid pair C3 A9 both encode to the unit 00E9.
TEST(Utf16Conversion, DecodeThenEncodeGivesEveryUnitSequenceBack) {
  // The fixed seed makes a failing round repeat on the next run.
  std::mt19937 random(12345);
  // Units weighted towards the interesting ranges: ASCII, surrogates, the edges.
  const std::uint16_t special[] = {0x0000, 0x007F, 0x0080, 0x07FF, 0x0800, 0xD7FF, 0xD800, 0xDBFF,
                                   0xDC00, 0xDFFF, 0xE000, 0xFFFD, 0xFFFE, 0xFFFF, 0x003C, 0xFEFF};
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    // Zero to eleven units, so empty input is covered too.
    const int units = static_cast<int>(random() % 12);
    for (int i = 0; i < units; ++i) {
      std::uint16_t u = random() % 2 ? special[random() % std::size(special)] : static_cast<std::uint16_t>(random());
      // Low byte first, to match the little-endian decode below.
      bytes += static_cast<char>(u & 0xFF);
      bytes += static_cast<char>(u >> 8);
    }
    const std::string utf8 = utf16::decode(bytes, utf16::ByteOrder::LittleEndian);
    ASSERT_EQ(utf16::encode(utf8, utf16::ByteOrder::LittleEndian), bytes);
    ASSERT_EQ(utf16::unitCount(utf8), bytes.size() / 2);
    // The same text must also survive the other byte order, lone surrogates included.
    ASSERT_EQ(utf16::decode(utf16::encode(utf8, utf16::ByteOrder::BigEndian), utf16::ByteOrder::BigEndian), utf8);
  }
}

}  // namespace
}  // namespace quorvane::xml

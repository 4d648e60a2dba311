// Output encodings: 8-bit bytes as held, UTF-8 with its mark, UTF-16 in both
// byte orders with its mark, surrogate pairs included.
#include <gtest/gtest.h>

#include "document_support.h"
#include "xml/utf16.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

using test::dataOf;

// A document holding UTF-8 text, as loaded from a UTF-8 or UTF-16 file.
Document utf8Document(FileEncoding encoding, const std::string& text) {
  Document doc;
  doc.topAt(0).remove();
  DocumentData& d = dataOf(doc);
  d.encoding = encoding;
  d.codec = HeldCodec::Utf8;
  d.utf8Flag = true;
  doc.root().setName("r");
  doc.root().setText(text);
  return doc;
}

TEST(Encodings, EightBitWritesTheHeldBytesWithoutMark) {
  Document doc;
  doc.root().setName("r");
  doc.root().setText("\xC3\xBF\xC3\xA9");  // ÿé in a windows-1252 document
  EXPECT_EQ(doc.saveBytes(), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<r>\xFF\xE9</r>\n");
}

TEST(Encodings, Utf8GetsTheMark) {
  Document doc = utf8Document(FileEncoding::Utf8, "\xC3\xA9");
  EXPECT_EQ(doc.saveBytes(), "\xEF\xBB\xBF<r>\xC3\xA9</r>\n");
}

TEST(Encodings, Utf16BothByteOrders) {
  // é (U+00E9), 日 (U+65E5), 😀 (U+1F600 = D83D DE00)
  const std::string text = "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";
  auto le = [](std::initializer_list<unsigned> units) {
    std::string s;
    for (unsigned u : units) {
      s += static_cast<char>(u & 0xFF);
      s += static_cast<char>(u >> 8);
    }
    return s;
  };
  auto be = [](std::initializer_list<unsigned> units) {
    std::string s;
    for (unsigned u : units) {
      s += static_cast<char>(u >> 8);
      s += static_cast<char>(u & 0xFF);
    }
    return s;
  };
  EXPECT_EQ(utf8Document(FileEncoding::Utf16LE, text).saveBytes(),
            le({0xFEFF, '<', 'r', '>', 0xE9, 0x65E5, 0xD83D, 0xDE00, '<', '/', 'r', '>', '\n'}));
  EXPECT_EQ(utf8Document(FileEncoding::Utf16BE, text).saveBytes(),
            be({0xFEFF, '<', 'r', '>', 0xE9, 0x65E5, 0xD83D, 0xDE00, '<', '/', 'r', '>', '\n'}));
}

TEST(Encodings, Utf16CharactersAcrossBufferBoundaries) {
  // Several buffers' worth of text whose multi-byte characters fall on every
  // possible offset against the writer's buffer size.
  std::string text;
  for (int i = 0; i < 200'000; ++i) text += (i % 3 == 0) ? "\xF0\x9F\x98\x80" : (i % 3 == 1) ? "a" : "\xE6\x97\xA5";
  for (FileEncoding encoding : {FileEncoding::Utf16LE, FileEncoding::Utf16BE}) {
    Document doc = utf8Document(encoding, text);
    const std::string bytes = doc.saveBytes();
    auto order = encoding == FileEncoding::Utf16LE ? utf16::ByteOrder::LittleEndian : utf16::ByteOrder::BigEndian;
    std::string expected = encoding == FileEncoding::Utf16LE ? "\xFF\xFE" : "\xFE\xFF";
    expected += utf16::encode("<r>" + text + "</r>\n", order);
    EXPECT_TRUE(bytes == expected) << "UTF-16 output differs";
  }
}

}  // namespace
}  // namespace quorvane::xml

// 8-bit project files in other code pages than windows-1252: values are read
// in the file's own encoding, set in it (a character it lacks as a numeric
// reference) and the file is written back in it; a file whose declared
// encoding is not known is never written.
#include <gtest/gtest.h>

#include <string>

#include "document_support.h"
#include "platform/files.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

struct CodePageCase {
  const char* encoding;
  std::string held;      // a file name as the file holds it
  std::string utf8;      // the same name as the tool sees it
  std::string lacking;   // a character the encoding lacks (UTF-8)
};

std::ostream& operator<<(std::ostream& os, const CodePageCase& c) { return os << c.encoding; }

std::string projectIn(const std::string& encoding, const std::string& name) {
  return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>\r\n<Project><DeployFile LocalName=\"data\\" + name +
         "\" Class=\"File\"><RemoteName>" + name + "</RemoteName></DeployFile></Project>";
}

class InCodePage : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(InCodePage, ValuesReadAndSetInTheFilesOwnEncoding) {
  const CodePageCase& c = GetParam();
  Document doc;
  doc.loadBytes(projectIn(c.encoding, c.held));
  Node entry = doc.root().childAt(0);
  EXPECT_EQ(entry.attribute("LocalName"), "data\\" + c.utf8);
  EXPECT_EQ(entry.childAt(0).text(), c.utf8);

  // Set again as read: the same bytes. A character the encoding lacks
  // becomes a numeric reference and reads back as itself.
  entry.setAttribute("LocalName", "data\\" + c.utf8);
  entry.childByNameAdding("RemoteDir").setText(c.utf8 + c.lacking + "\\");
  Node added = doc.root().addChild("Extra");
  added.setAttribute("Name", c.utf8);
  const std::string saved = doc.saveBytes();
  EXPECT_NE(saved.find("LocalName=\"data\\" + c.held + "\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("<Extra Name=\"" + c.held + "\"/>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find(c.utf8), c.utf8 == c.held ? saved.find(c.utf8) : std::string::npos) << "UTF-8 mixed in";
  EXPECT_NE(saved.find("&#"), std::string::npos) << saved;

  Document again;
  again.loadBytes(saved);
  EXPECT_EQ(again.root().childAt(0).childByName("RemoteDir").text(), c.utf8 + c.lacking + "\\");
  EXPECT_EQ(again.root().childByName("Extra").attribute("Name"), c.utf8);
  EXPECT_EQ(again.saveBytes(), saved);
}

INSTANTIATE_TEST_SUITE_P(Encodings, InCodePage, ::testing::Values(
    // é, and the euro sign where ISO-8859-1 has the currency sign.
    CodePageCase{"ISO-8859-15", "caf\xE9\xA4.png", "caf\xC3\xA9\xE2\x82\xAC.png", "\xC5\x82"},
    // š and č.
    CodePageCase{"windows-1250", "\x9A\xE8.png", "\xC5\xA1\xC4\x8D.png", "\xC3\xA0"},
    // Cyrillic а and я.
    CodePageCase{"KOI8-R", "\xC1\xD1.png", "\xD0\xB0\xD1\x8F.png", "\xC3\xA9"},
    // Hiragana あ in two bytes.
    CodePageCase{"Shift_JIS", "\x82\xA0.png", "\xE3\x81\x82.png", "\xC3\xA9"},
    // Plain ASCII: everything else is a reference.
    CodePageCase{"US-ASCII", "a.png", "a.png", "\xC3\xA9"}));

// windows-1252 and ISO-8859-1 stay the document's own conversion, byte for
// byte as the tool's selection files have always been.
TEST(CodePages, Windows1252BytesExactlyAsBefore) {
  for (const char* encoding : {"windows-1252", "ISO-8859-1"}) {
    Document doc;
    doc.loadBytes(projectIn(encoding, "\x80\x81\xE9"));
    EXPECT_EQ(doc.root().childAt(0).childAt(0).text(), "\xE2\x82\xAC\xC2\x81\xC3\xA9") << encoding;
    doc.root().childAt(0).childAt(0).setText("\xE2\x82\xAC\xC5\x81");
    EXPECT_NE(doc.saveBytes().find("<RemoteName>\x80&#321;</RemoteName>"), std::string::npos) << encoding;
  }
}

// Read it may be, but a file in an encoding not known here (or one that is
// not read byte by byte) is not written: the tool's bytes would not match
// the file's.
TEST(CodePages, UnknownEncodingIsNeverWritten) {
  test::TempFolder folder;
  for (const char* encoding : {"x-no-such-set", "UTF-16", "UTF-7", "ISO-2022-JP", "IBM037"}) {
    const std::string path = folder.text("p.dproj");
    const std::string bytes = projectIn(encoding, "caf\xE9.png");
    test::writeFile(path, bytes);
    Document doc;
    ASSERT_NO_THROW(doc.load(path)) << encoding;
    try {
      doc.save(path);
      ADD_FAILURE() << encoding << ": written";
    } catch (const XmlError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + fullPathText(path) +
                                           "\". Its declaration names the encoding \"" + encoding +
                                           "\", which cannot be converted here; nothing was written");
    }
    EXPECT_EQ(test::readFile(path), bytes) << encoding;
  }
}

}  // namespace
}  // namespace quorvane::xml

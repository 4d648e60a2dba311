// Escaping a value the tool sets, which now goes by runs of bytes and
// compares with the held text before it makes anything, against the plain
// byte-by-byte escaping it replaced (kept here as the reference): the same
// held bytes for every input, in UTF-8, windows-1252 and code-page
// documents, and setText reports a change exactly when those bytes change.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "xml/code_page.h"
#include "xml/xml_document.h"
#include "xml/xml_internal.h"

namespace quorvane::xml {
namespace {

// --- the plain escaping, as it was ---------------------------------------

namespace reference {

constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int codePointToCp1252(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == c) return 0x80 + i;
  return -1;
}

char32_t decodeUtf8(std::string_view s, std::size_t& i) {
  auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = b0 >= 0xF0 && b0 <= 0xF4 ? 4 : b0 >= 0xE0 && b0 <= 0xEF ? 3 : b0 >= 0xC2 && b0 <= 0xDF ? 2 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return b0;
  }
  char32_t c = b0 & (0x7F >> len);
  for (int k = 1; k < len; ++k) {
    auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return b0;
    }
    c = (c << 6) | (b & 0x3F);
  }
  bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
  if (overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return b0;
  }
  i += len;
  return c;
}

void appendCharacterReference(std::string& out, char32_t c) {
  out += "&#";
  out += std::to_string(static_cast<std::uint32_t>(c));
  out += ';';
}

void appendEscaped(std::string& out, unsigned char b) {
  switch (b) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case '\'': out += "&apos;"; return;
    case '"': out += "&quot;"; return;
    default: break;
  }
  if (b <= 0x09 || (b >= 0x0E && b <= 0x1F))
    out += ' ';
  else
    out += static_cast<char>(b);
}

std::string escapeForHeld(std::string_view utf8, HeldCodec codec) {
  std::string out;
  if (codec.kind == HeldCodec::Kind::Utf8) {
    for (char c : utf8) appendEscaped(out, static_cast<unsigned char>(c));
    return out;
  }
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t c = decodeUtf8(utf8, i);
    if (codec.kind == HeldCodec::Kind::CodePage) {
      if (c < 0x80)
        appendEscaped(out, static_cast<unsigned char>(c));
      else if (!codec.page->appendCharacter(out, c))
        appendCharacterReference(out, c);
    } else if (const int b = codePointToCp1252(c); b >= 0) {
      appendEscaped(out, static_cast<unsigned char>(b));
    } else {
      appendCharacterReference(out, c);
    }
  }
  return out;
}

}  // namespace reference

// --- inputs ----------------------------------------------------------------

// Pieces that values are made of: plain text, the five characters that are
// escaped, control characters, CR and LF, references as text, characters
// beyond ASCII of every length, bytes that are no UTF-8.
const std::vector<std::string> kPieces = {
    "a", "Z", "0", " ", "assets\\internal\\", "file.png", "&", "<", ">", "'", "\"", "&amp;", "&#233;", "&#x20AC;",
    "&lt", std::string(1, '\0'), "\x01", "\x08", "\t", "\n", "\x0B", "\x0C", "\r", "\r\n", "\x0E", "\x1B", "\x1F",
    "\x7F", "\xC3\xA9", "\xE2\x82\xAC", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\xC2\x81", "\xC2\xA0", "\xEF\xBF\xBD",
    "\xC5\x92", "\x80", "\xC0\xAF", "\xFF", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3"};

std::string randomValue(std::mt19937& random) {
  std::string s;
  const std::size_t pieces = random() % 12;
  for (std::size_t i = 0; i < pieces; ++i) s += kPieces[random() % kPieces.size()];
  return s;
}

struct Codecs {
  std::vector<std::shared_ptr<const CodePage>> pages;  // what the code-page codecs point to
  std::vector<std::pair<const char*, HeldCodec>> list;
};

Codecs codecsHere() {
  Codecs c;
  c.list = {{"UTF-8", HeldCodec::Utf8}, {"windows-1252", HeldCodec::Windows1252}};
  for (const char* name : {"ISO-8859-15", "Shift_JIS"}) {
    FoundCodePage found = findCodePage(name);
    if (found.kind != FoundCodePage::Kind::Other) continue;
    c.pages.push_back(found.page);
    c.list.push_back({name, HeldCodec{HeldCodec::Kind::CodePage, found.page.get()}});
  }
  return c;
}

TEST(TextEscape, TheSameBytesAsThePlainEscaping) {
  const Codecs codecs = codecsHere();
  EXPECT_GE(codecs.list.size(), 3u) << "no code page to test with";
  std::mt19937 random(20240611);
  std::vector<std::string> values(kPieces.begin(), kPieces.end());
  values.push_back("");
  for (int i = 0; i < 20000; ++i) values.push_back(randomValue(random));
  for (const auto& [name, codec] : codecs.list) {
    SCOPED_TRACE(name);
    for (const std::string& value : values) {
      const std::string expected = reference::escapeForHeld(value, codec);
      ASSERT_EQ(escapeForHeld(value, codec), expected) << ::testing::PrintToString(value);
      Arena arena;
      ASSERT_EQ(escapeIntoArena(value, codec, arena), expected) << ::testing::PrintToString(value);
    }
  }
}

// The comparison without making the bytes: equal exactly when the escaped
// value is the held text, also when one is a start of the other.
TEST(TextEscape, ComparedWithTheHeldTextWithoutMakingIt) {
  const Codecs codecs = codecsHere();
  std::mt19937 random(7);
  for (const auto& [name, codec] : codecs.list) {
    SCOPED_TRACE(name);
    for (int i = 0; i < 20000; ++i) {
      const std::string value = randomValue(random);
      const std::string escaped = reference::escapeForHeld(value, codec);
      const std::string other = reference::escapeForHeld(randomValue(random), codec);
      ASSERT_TRUE(escapesTo(value, codec, escaped)) << ::testing::PrintToString(value);
      ASSERT_EQ(escapesTo(value, codec, other), other == escaped) << ::testing::PrintToString(value);
      ASSERT_FALSE(escapesTo(value, codec, escaped + "a"));
      ASSERT_FALSE(escapesTo(value, codec, escaped + " "));
      if (!escaped.empty()) {
        ASSERT_FALSE(escapesTo(value, codec, escaped.substr(0, escaped.size() - 1)));
        std::string changed = escaped;
        changed[random() % changed.size()] ^= 0x01;
        ASSERT_FALSE(escapesTo(value, codec, changed));
      }
    }
  }
}

// setText on documents of each kind: the held text is the plain escaping of
// the value, and the change is reported exactly when the held bytes change.
TEST(TextEscape, SetTextHoldsThePlainEscapingAndReportsChanges) {
  const std::string documents[] = {
      "\xEF\xBB\xBF<r><t>start</t></r>",
      "<?xml version=\"1.0\" encoding=\"windows-1252\"?><r><t>start</t></r>",
      "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><r><t>start</t></r>",
      "<r><t>&amp;&#233;</t></r>",
  };
  std::mt19937 random(11);
  for (const std::string& bytes : documents) {
    SCOPED_TRACE(bytes);
    Document doc;
    doc.loadBytes(bytes);
    Node t = doc.root().childAt(0);
    const HeldCodec codec = NodeAccess::document(t)->codec;
    for (int i = 0; i < 5000; ++i) {
      // Often the value it has, as an update that keeps an entry sets it.
      const std::string value = i % 3 == 0 ? t.text() : randomValue(random);
      const std::string before(t.heldText());
      const std::string expected = reference::escapeForHeld(value, codec);
      ASSERT_EQ(t.setText(value), expected != before) << ::testing::PrintToString(value);
      ASSERT_EQ(t.heldText(), expected) << ::testing::PrintToString(value);
    }
  }
}

}  // namespace
}  // namespace quorvane::xml

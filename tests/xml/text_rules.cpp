// Escaping what the tool sets, resolving references in what it reads,
// unquoting attribute values and comparing names.
#include <gtest/gtest.h>

#include "xml/xml_internal.h"

namespace quorvane::xml {
namespace {

struct TextCase {
  std::string in;
  std::string out;
};

TEST(Escaping, EveryByteClass) {
  const TextCase cases[] = {
      {"a&b", "a&amp;b"},
      {"<tag>", "&lt;tag&gt;"},
      {"it's \"x\"", "it&apos;s &quot;x&quot;"},
      {"a\tb", "a b"},                       // tab becomes a space
      {std::string("a\0b", 3), "a b"},       // NUL as well
      {"\x01\x08\x09", "   "},
      {"\x0E\x1F", "  "},
      {"l1\nl2\rl3\x0B\x0C", "l1\nl2\rl3\x0B\x0C"},  // 0x0A-0x0D stay
      {"\x7F", "\x7F"},
      {"\xFF", "\xFF"},                      // kept, not turned into a space
      {"plain text 123", "plain text 123"},
  };
  for (const auto& c : cases) EXPECT_EQ(escapeForHeld(c.in, HeldCodec::Utf8), c.out) << "input: " << c.in;
}

// Escaping of one byte, straight from the rule.
std::string escapedByte(unsigned char b) {
  switch (b) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '\'': return "&apos;";
    case '"': return "&quot;";
    default: break;
  }
  if (b <= 0x09 || (b >= 0x0E && b <= 0x1F)) return " ";
  return std::string(1, static_cast<char>(b));
}

// Every byte is escaped in its place, at the start, inside and at the end of
// a run of text, and next to another.
TEST(Escaping, EachByteInsideRuns) {
  const std::string run = "assets\\internal\\images\\a long plain run of text 0123456789";
  for (int value = 0; value < 256; ++value) {
    const auto b = static_cast<unsigned char>(value);
    const std::string one(1, static_cast<char>(b));
    const std::string e = escapedByte(b);
    const TextCase cases[] = {
        {one + run, e + run},
        {run + one + run, run + e + run},
        {run + one, run + e},
        {run + one + one + "&" + run, run + e + e + "&amp;" + run},
        {one, e},
    };
    for (const auto& c : cases) {
      EXPECT_EQ(escapeForHeld(c.in, HeldCodec::Utf8), c.out) << "byte " << value;
      if (b < 0x80) {
        EXPECT_EQ(escapeForHeld(c.in, HeldCodec::Windows1252), c.out) << "byte " << value;
      }
    }
  }
}

TEST(Escaping, Windows1252ConvertsAndReferencesWhatTheCodePageLacks) {
  const TextCase cases[] = {
      {"caf\xC3\xA9", "caf\xE9"},                       // é
      {"\xE2\x82\xAC 5", "\x80 5"},                     // € has its own byte
      {"\xC3\xBF", "\xFF"},                             // ÿ stored unchanged
      {"\xE6\x97\xA5\xE6\x9C\xAC", "&#26085;&#26412;"},  // 日本
      {"\xF0\x9F\x98\x80", "&#128512;"},                // outside the BMP
      {"a&\xE6\x97\xA5<", "a&amp;&#26085;&lt;"},        // the reference's & is not escaped again
      {"\xE9t\xE9", "\xE9t\xE9"},                       // invalid UTF-8: each byte as Latin-1
      {"\x80", "&#128;"},                               // Latin-1 U+0080 is no cp1252 character
      {"\xC2\x81", "\x81"},                             // an undefined cp1252 byte goes there and back
  };
  for (const auto& c : cases) EXPECT_EQ(escapeForHeld(c.in, HeldCodec::Windows1252), c.out) << c.in;
}

struct ResolveCase {
  std::string held;
  std::string utf8;    // in a document holding UTF-8
  std::string cp1252;  // in a windows-1252 document
};

TEST(Resolving, References) {
  const ResolveCase cases[] = {
      {"&amp;&lt;&gt;&apos;&quot;", "&<>'\"", "&<>'\""},
      {"&AMP; &Lt;", "&AMP; &Lt;", "&AMP; &Lt;"},  // case counts
      {"&#233;", "\xC3\xA9", "\xC3\xA9"},
      {"&#xE9;&#XE9;&#xe9;", "\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"&#255;", "\xC3\xBF", "\xC3\xBF"},
      {"&#300;", "\xC4\xAC", "\xC4\xAC"},
      {"&#26085;", "\xE6\x97\xA5", "\xE6\x97\xA5"},
      {"&#x1F600;", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"&#0;&#xD800;&#x110000;&#99999999999;", "&#0;&#xD800;&#x110000;&#99999999999;",
       "&#0;&#xD800;&#x110000;&#99999999999;"},  // no character: as written
      {"&#;&#x;&#12a;&#-1;", "&#;&#x;&#12a;&#-1;", "&#;&#x;&#12a;&#-1;"},
      {"&unknown; &nbsp;", "&unknown; &nbsp;", "&unknown; &nbsp;"},
      {"a & b", "a & b", "a & b"},                    // no ";" further on
      {"x &amp", "x &amp", "x &amp"},
      {"&amp;x &lt", "&x &lt", "&x &lt"},
      {"& b &amp; c", "& b &amp; c", "& b &amp; c"},  // the candidate runs to the first ";"
      {"\xE9t\xE9", "\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},  // held bytes: passed / converted
      {"\x80&amp;\x9F", "\x80&\x9F", "\xE2\x82\xAC&\xC5\xB8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(resolveToUtf8(c.held, HeldCodec::Utf8), c.utf8) << c.held;
    EXPECT_EQ(resolveToUtf8(c.held, HeldCodec::Windows1252), c.cp1252) << c.held;
  }
}

TEST(Resolving, EscapedTextComesBackAsSet) {
  const std::string values[] = {"a<b & \"c\" 'd'>", "caf\xC3\xA9 \xE2\x82\xAC", "\xE6\x97\xA5\xE6\x9C\xAC",
                                "&amp; already", "\xC3\xBF\xC2\x81"};
  for (const auto& v : values)
    for (HeldCodec codec : {HeldCodec::Utf8, HeldCodec::Windows1252})
      EXPECT_EQ(resolveToUtf8(escapeForHeld(v, codec), codec), v) << v;
}

struct EntryCase {
  std::string entry;
  std::string name;
  std::string value;
};

TEST(Unquoting, EntryNameAndValue) {
  const EntryCase cases[] = {
      {"a=\"x\"", "a", "x"},
      {"a='x'", "a", "x"},
      {"a=\"x\"\"y\"", "a", "x\"y"},  // a doubled quote counts as one
      {"a='it''s'", "a", "it's"},
      {"a='say \"hi\"'", "a", "say \"hi\""},
      {"a=\"x\"y", "a", "x"},
      {"a=\"x", "a", "x"},            // no closing quote: to the end
      {"a=\"\"x", "a", ""},
      {"a=\"\"\"\"", "a", "\""},
      {"a=bare", "a", "bare"},
      {"a=\"", "a", "\""},            // one character: taken whole
      {"a=", "a", ""},
      {"word", "word", ""},           // no "=": empty value
      {"a=\"\"", "a", ""},
      {"a=''", "a", ""},
      {"a=b=c", "a", "b=c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entryName(c.entry), c.name) << c.entry;
    EXPECT_EQ(unquotedValue(c.entry), c.value) << c.entry;
    EXPECT_EQ(entryValueEmpty(c.entry), c.value.empty()) << c.entry;
  }
}

// Plain ASCII names on both sides compare without the case of A to Z; all
// others by the locale, a windows-1252 name as the characters it holds.
TEST(Names, CompareIgnoringCase) {
  struct NameCase {
    std::string held;
    HeldCodec codec;
    std::string given;
    bool equal;
  };
  const NameCase cases[] = {
      {"DeployFile", HeldCodec::Utf8, "deployfile", true},
      {"Platform", HeldCodec::Windows1252, "PLATFORM", true},
      {"Platform", HeldCodec::Utf8, "Platforms", false},
      {"a-b", HeldCodec::Utf8, "ab", false},
      {"A.B_1:x", HeldCodec::Utf8, "a.b_1:X", true},
      {"", HeldCodec::Utf8, "", true},
      {"Gr\xF6\xDF" "e", HeldCodec::Windows1252, "Gr\xC3\xB6\xC3\x9F" "E", true},
      {"Gr\xF6\xDF" "e", HeldCodec::Utf8, "Gr\xC3\xB6\xC3\x9F" "e", false},
      {"Gr\xC3\xB6\xC3\x9F" "e", HeldCodec::Utf8, "GR\xC3\x96\xC3\x9F" "E", true},
      {"Plat form", HeldCodec::Utf8, "plat form", true},
      {"Platfor\xC3\xA9", HeldCodec::Utf8, "Platform", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(namesEqual(c.held, c.codec, c.given, isPlainName(c.given)), c.equal) << c.held << " / " << c.given;
}

}  // namespace
}  // namespace quorvane::xml

#include "platform/collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unicode/ucol.h>
#include <unicode/uversion.h>

#include <memory>

#include "platform/collator_image.h"
#endif

namespace quorvane {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

struct CompareCase {
  const char* a;
  const char* b;
  int expected;  // sign of collateCompare(a, b); kDiffer: unequal, either order
};
constexpr int kDiffer = 2;

TEST(Collation, OrderAndEqualityIgnoreCaseButNotAccents) {
  const CompareCase cases[] = {
      {"Zeta.png", "alpha.png", 1},           // case ignored, unlike byte order
      {"sub\\icon.PNG", "Sub\\Icon.png", 0},  // differing only in case: equal
      {"files", "Files", 0},
      {"FILES", "files", 0},
      {"file", "files", -1},
      {"", "a", -1},
      {"", "", 0},
      {"e.png", "\xC3\xA9.png", -1},                   // e before é: accents count
      {"\xC3\x89.png", "\xC3\xA9.png", 0},             // É equals é
      {"\xC3\xA9t\xC3\xA9", "ETE", 1},                 // été is not ETE
      // punctuation is never ignored: these are different files
      {"a-b.png", "ab.png", kDiffer},
      {"it's.png", "its.png", kDiffer},
      {"a_b.png", "ab.png", kDiffer},
      {"a b.png", "ab.png", kDiffer},
      {"\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC", 0},  // 日本
      {"b10.png", "b9.png", -1},                       // no numeric ordering
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " <> " + c.b);
    const int order = sign(collateCompare(c.a, c.b));
    if (c.expected == kDiffer)
      EXPECT_NE(order, 0);
    else
      EXPECT_EQ(order, c.expected);
    EXPECT_EQ(sign(collateCompare(c.b, c.a)), -order);
    EXPECT_EQ(collateEqual(c.a, c.b), c.expected == 0);
    EXPECT_EQ(sign(collationKey(c.a).compare(collationKey(c.b))), order);
  }
}

TEST(Collation, AsciiNamesCompareAsTheCollatorDoes) {
  const char* names[] = {"files", "Files", "FILE", "DeployFile", "deployfile", "Deploy-File",
                         "Deploy_File", "a.b", "A.B", "ns:x", "NS:X", "x1", "X1", "x2"};
  for (const char* a : names)
    for (const char* b : names) {
      SCOPED_TRACE(std::string(a) + " <> " + b);
      EXPECT_EQ(collateEqual(a, b), collateCompare(a, b) == 0);
    }
}

TEST(Collation, KeyOrderIsTheCompareOrder) {
  std::vector<std::string> texts = {"b.png", "A.png", "a.png", "\xC3\xA4.png", "Z\\a.png", "z\\B.png",
                                    "images\\b.png", "Images", "images\\", "10.png", "9.png",
                                    "donn\xC3\xA9" "es\\x.png", "donnees\\x.png", "it's.png", "its.png",
                                    "a&b.png", "~x", "", " "};
  std::vector<std::string> byCompare = texts, byKey = texts;
  std::stable_sort(byCompare.begin(), byCompare.end(),
                   [](const std::string& a, const std::string& b) { return collateCompare(a, b) < 0; });
  std::stable_sort(byKey.begin(), byKey.end(),
                   [](const std::string& a, const std::string& b) { return collationKey(a) < collationKey(b); });
  EXPECT_EQ(byCompare, byKey);
}

class CollationInLocale : public ::testing::Test {
 protected:
  void TearDown() override { setCollationLocale("en_US"); }
};

// Locales with letters made of two ASCII letters: folding the case of ASCII
// names does not tell whether the collator finds them equal. What each locale
// makes of them follows the Windows comparison, which ignores case before
// anything else (so the Welsh "ch" equals "cH"); that equality, the
// comparison and the keys agree holds on every system.
TEST_F(CollationInLocale, EqualityOfAsciiNamesIsTheCollatorsAcrossLocales) {
  const struct {
    const char* locale;
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"hu_HU", "ccs", "cscs", false},     // Hungarian: "ccs" is not taken as a doubled "cs"
      {"hu_HU", "Files", "FILES", true},
      {"cy_GB", "ch", "cH", true},         // Welsh: case is ignored before "ch" is one letter
      {"cy_GB", "ll.png", "lL.png", true},
      {"cy_GB", "Ch", "CH", true},
      {"cs_CZ", "chata", "CHATA", true},
      {"en_US", "ccs", "cscs", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + ": " + c.a + " <> " + c.b);
    setCollationLocale(c.locale);
    const bool equal = collateCompare(c.a, c.b) == 0;
#ifndef _WIN32
    EXPECT_EQ(equal, c.equal);
#endif
    EXPECT_EQ(collateEqual(c.a, c.b), equal);
    EXPECT_EQ(collationKey(c.a) == collationKey(c.b), equal);
  }
}

// Keys stand in for the comparison wherever texts are sorted or looked up by
// key (the selection list): their byte order must be the comparison's order,
// and equal keys must mean equal texts, in every locale. Texts are made of
// pieces that each have spellings the collator may or may not take as equal
// (letter case, full-width forms, a ligature, composed and decomposed
// accents, letters that some locales join), with hyphens, apostrophes, a
// soft hyphen and ill-formed bytes among them.
TEST_F(CollationInLocale, KeysOrderAndMatchAsTheComparisonDoes) {
  static const std::vector<std::vector<std::string>> pieces = {
      {"a", "A", "\xEF\xBD\x81"},                      // a A ａ
      {"c", "C"},
      {"h", "H", "\xEF\xBD\x88"},                      // ｈ
      {"ch", "CH", "Ch", "cH"},
      {"cs", "CS", "ccs", "cscs"},
      {"ll", "LL", "lL"},
      {"fi", "FI", "\xEF\xAC\x81"},                    // ﬁ
      {"\xC3\xA9", "\xC3\x89", "e\xCC\x81", "e"},      // é É e+combining acute e
      {"\xC3\xA4", "a\xCC\x88", "ae"},                 // ä
      {"ss", "\xC3\x9F"},                               // ß
      {"\xD0\xB6", "\xD0\x96"},                         // ж Ж
      {"\xE6\x97\xA5"},                                 // 日
      {"-", "'", "_", " ", ".", "\\", "\xC2\xAD"},       // soft hyphen last
      {"1", "\xEF\xBC\x91", "10", "9"},                 // full-width 1
      {"\xFF", "\xC3"},                                  // ill-formed
  };
  std::mt19937 rng(19);
  std::vector<std::string> texts;
  for (int i = 0; i < 160; ++i) {
    std::string t;
    std::vector<size_t> chosen;
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) chosen.push_back(rng() % pieces.size());
    // Every text comes with a second spelling of the same pieces, so that
    // equal texts are common.
    for (int spelling = 0; spelling < 2; ++spelling) {
      t.clear();
      for (size_t p : chosen) t += pieces[p][rng() % pieces[p].size()];
      texts.push_back(t);
    }
  }
  for (const char* locale : {"en_US", "cs_CZ", "hu_HU", "cy_GB", "sv_SE", "de_DE", "ja_JP"}) {
    SCOPED_TRACE(locale);
    setCollationLocale(locale);
    std::vector<std::string> keys;
    for (const std::string& t : texts) keys.push_back(collationKey(t));
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i; j < texts.size(); ++j) {
        const int order = sign(collateCompare(texts[i], texts[j]));
        ASSERT_EQ(sign(keys[i].compare(keys[j])), order) << texts[i] << " <> " << texts[j];
        ASSERT_EQ(collateEqual(texts[i], texts[j]), order == 0) << texts[i] << " <> " << texts[j];
      }
  }
}

TEST(Collation, IllFormedUtf8IsComparedNotRefused) {
  const std::string bad = "a\xFF.png";
  EXPECT_EQ(collateCompare(bad, bad), 0);
  EXPECT_FALSE(collationKey(bad).empty());
  EXPECT_NE(collateCompare(bad, "a.png"), 0);
}

// The order of the Windows comparison (CompareString, NORM_IGNORECASE), as
// the system gives it: each row sorts after the one before, and the texts of
// one row are equal. The same table holds on Windows, where it is the
// system's own order, and on Linux, whose collation is built to follow it.
const std::vector<std::vector<std::string>> kWindowsOrder = {
    {"1.png"},
    {"10.png"},
    {"2.png"},
    {"\xE2\x85\xA8.txt", "\xE2\x85\xB8.txt"},  // Ⅸ ⅸ: a numeral between the digits and a
    {"a b"},
    {"a&b"},
    {"a.b"},
    {"a.png", "A.PNG"},
    {"\xEF\xBD\x81.png"},  // ａ: width counts
    {"a\\b"},
    {"a_b"},
    {"aa"},
    {"ab", "a\xC2\xAD" "b"},  // a soft hyphen is nothing
    {"a'b"},
    {"a-b"},
    {"a\xEF\xBC\x8D" "b"},  // full-width hyphen
    {"a\xE2\x88\x92" "b"},  // minus sign
    {"a\xE2\x80\x90" "b"},  // hyphen
    {"ac"},
    {"ae", "\xC3\xA6", "AE", "\xC3\x86"},  // æ
    {"co op"},
    {"coop"},
    {"coop-"},
    {"coo'p"},
    {"coo-p"},
    {"co'op"},
    {"co'-op"},
    {"co-op"},
    {"co-o-p"},
    {"co-'op"},
    {"co--op"},
    {"c-oop"},
    {"-coop"},
    {"coopa"},
    {"e.png", "E.PNG"},
    {"\xC3\xA9.png", "\xC3\x89.PNG"},  // é É: accents count
    {"f.png"},
    {"fig.png", "\xEF\xAC\x81g.png", "FIG.PNG"},  // ﬁ is f and i
    {"img 2\\x.png"},
    {"img.png"},
    {"img\\a.png"},
    {"img_2.png"},
    {"img10.png"},
    {"img2.png"},
    {"img-2.png"},
    {"it s"},
    {"ita"},
    {"its"},
    {"it's", "IT'S"},
    {"itt"},
    {"ix.txt", "IX.TXT"},
    {"oe", "\xC5\x93"},  // œ
    {"ss.png", "\xC3\x9F.png", "SS.PNG"},  // ß
    {"th", "\xC3\xBE"},  // þ
    {"x y"},
    {"x!y"},
    {"x#y"},
    {"x(y"},
    {"x,y"},
    {"x:y"},
    {"x@y"},
    {"x]y"},
    {"x`y"},
    {"x~y"},
    {"x+y"},
    {"x>y"},
    {"x0y"},
    {"xay"},
    {"xy"},
    {"x'y"},
    {"x-y"},
    {"xyy"},
    {"\xCE\xA9mega", "\xCF\x89mega"},  // Ω ω
    {"\xD0\x96\xD1\x83\xD0\xBA", "\xD0\xB6\xD1\x83\xD0\xBA"},  // Жук жук
    {"\xE6\x97\xA5\xE6\x9C\xAC"},  // 日本
};

TEST(Collation, FollowsTheWindowsOrder) {
  std::vector<std::string> flat;
  std::vector<size_t> row;
  for (size_t r = 0; r < kWindowsOrder.size(); ++r)
    for (const std::string& t : kWindowsOrder[r]) {
      flat.push_back(t);
      row.push_back(r);
    }
  for (size_t i = 0; i < flat.size(); ++i)
    for (size_t j = 0; j < flat.size(); ++j) {
      const int expected = sign(static_cast<int>(row[i]) - static_cast<int>(row[j]));
      ASSERT_EQ(sign(collateCompare(flat[i], flat[j])), expected) << flat[i] << " <> " << flat[j];
      ASSERT_EQ(sign(collationKey(flat[i]).compare(collationKey(flat[j]))), expected)
          << "keys of " << flat[i] << " <> " << flat[j];
    }
}

// The quick equality of plain names and the keys agree with the full
// comparison on every pair of a generated set of names.
TEST(Collation, FastPathsAndKeysAgreeWithTheComparison) {
  static const char* const parts[] = {"a", "A", "b", "Z", "z", "0", "1", "9", "-", "'", "_", ".", ":", " ",
                                      "&", "\\", "~", "\xC3\xA9", "\xC3\x89", "\xC3\x9F", "ss",
                                      "\xEF\xBD\x81", "\xEF\xAC\x81", "fi", "\xE2\x85\xA8", "ix"};
  std::vector<std::string> names;
  unsigned state = 12345;
  auto next = [&state] { return (state = state * 1103515245u + 12345u) >> 8; };
  for (int i = 0; i < 600; ++i) {
    std::string t;
    for (unsigned n = 1 + next() % 5; n > 0; --n) t += parts[next() % std::size(parts)];
    names.push_back(t);
  }
  for (const std::string& a : names)
    for (const std::string& b : names) {
      const int order = sign(collateCompare(a, b));
      ASSERT_EQ(collateEqual(a, b), order == 0) << a << " <> " << b;
      ASSERT_EQ(sign(collationKey(a).compare(collationKey(b))), order) << a << " <> " << b;
      ASSERT_EQ(sign(collateCompare(b, a)), -order) << a << " <> " << b;
    }
}

#ifndef _WIN32
class EnvironmentLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* var : {"LC_ALL", "LC_COLLATE", "LANG"}) {
      const char* v = std::getenv(var);
      saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
    }
  }
  void TearDown() override {
    const char* vars[] = {"LC_ALL", "LC_COLLATE", "LANG"};
    for (size_t i = 0; i < 3; ++i) {
      if (saved_[i])
        setenv(vars[i], saved_[i]->c_str(), 1);
      else
        unsetenv(vars[i]);
    }
    setCollationLocale("en_US");
  }
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(EnvironmentLocale, UserLocaleComesFromTheEnvironment) {
  // Swedish sorts ä after z; the root order puts it with a.
  unsetenv("LC_ALL");
  setenv("LC_COLLATE", "sv_SE.UTF-8", 1);
  setenv("LANG", "C", 1);
  setCollationLocale("");
  EXPECT_GT(collateCompare("\xC3\xA4", "z"), 0);

  setenv("LC_ALL", "POSIX", 1);
  setCollationLocale("");
  EXPECT_LT(collateCompare("\xC3\xA4", "z"), 0);
  EXPECT_TRUE(collateEqual("Files", "files"));

  unsetenv("LC_ALL");
  unsetenv("LC_COLLATE");
  unsetenv("LANG");
  setCollationLocale("");
  EXPECT_LT(collateCompare("\xC3\xA4", "z"), 0);

  setCollationLocale("sv_SE");
  EXPECT_GT(collateCompare("\xC3\xA4", "z"), 0);
}

// A process opens the collator of a locale without rules of its own from the
// binary form the build keeps: it must be what the rules make with the ICU
// in use, byte for byte.
TEST(Collation, TheKeptBinaryFormIsWhatTheRulesMake) {
  UVersionInfo version;
  u_getVersion(version);
  char versionText[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(version, versionText);
  ASSERT_EQ(collatorImageIcuVersion(), std::string_view(versionText));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCollator, decltype(&ucol_close)> built(
      ucol_openRules(reinterpret_cast<const UChar*>(kWindowsOrderRules), -1, UCOL_OFF, UCOL_TERTIARY, nullptr,
                     &status),
      &ucol_close);
  ASSERT_FALSE(U_FAILURE(status)) << u_errorName(status);
  std::string image(static_cast<size_t>(ucol_cloneBinary(built.get(), nullptr, 0, &status)), '\0');
  status = U_ZERO_ERROR;
  ucol_cloneBinary(built.get(), reinterpret_cast<uint8_t*>(image.data()), static_cast<int32_t>(image.size()), &status);
  ASSERT_FALSE(U_FAILURE(status)) << u_errorName(status);
  EXPECT_TRUE(image == collatorImage());
}
#endif

}  // namespace
}  // namespace quorvane

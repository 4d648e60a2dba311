#include "state/ascii_order.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "platform/collation.h"
#include "state/selection_list.h"

namespace quorvane {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(AsciiOrder, RankKeysOrderAsTheCollatorOnRandomTexts) {
  AsciiOrder order;
  // Hyphen and apostrophe weigh by their context in the word sort: never covered.
  EXPECT_TRUE(order.covers("images\\ab ~x_1.PNG"));
  EXPECT_FALSE(order.covers("a-b"));
  EXPECT_FALSE(order.covers("it's"));
  EXPECT_TRUE(order.covers(""));
  EXPECT_FALSE(order.covers("caf\xC3\xA9"));
  EXPECT_FALSE(order.covers("a\tb"));  // control characters are left to the collator
  const std::string alphabet = "aAbBzZ09-_.' \\~&";
  std::mt19937 rng(3);
  auto text = [&] {
    std::string t;
    for (int n = static_cast<int>(rng() % 6); n > 0; --n) t += alphabet[rng() % alphabet.size()];
    return t;
  };
  for (int i = 0; i < 5000; ++i) {
    const std::string a = text(), b = text();
    if (!order.covers(a) || !order.covers(b)) continue;
    ASSERT_EQ(sign(order.key(a).compare(order.key(b))), sign(collateCompare(a, b))) << a << " <> " << b;
  }
}

// keyOf makes the key and says whether the text is covered in one pass; it
// must agree with covers() and key() on every kind of byte.
TEST(AsciiOrder, KeyOfAgreesWithCoversAndKey) {
  AsciiOrder order;
  const std::string texts[] = {"",    "images\\a-b's ~x_1.PNG", "caf\xC3\xA9", "a\tb", "\x7F",
                               "\xFF", "\xEF\xBD\x81",          "Z",           "abc\x80"};
  std::string key = "left over";
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    const bool covered = order.keyOf(t, key);
    EXPECT_EQ(covered, order.covers(t));
    if (covered) {
      EXPECT_EQ(key, order.key(t));
    }
  }
}

// appendKey adds the key after what the output holds, or leaves it as it was;
// coveredPrefix stops at the first byte without a rank; every rank from 1 to
// the highest has a character of that rank.
TEST(AsciiOrder, AppendKeyCoveredPrefixAndCharactersOfRanks) {
  AsciiOrder order;
  const std::string texts[] = {"",         "images\\a-b's ~x_1.PNG", "caf\xC3\xA9", "a\tb", "\x7F",
                               "abcdefgh", "abcdefg\xEF\xBD\x81",    "Z",           "abc\x80"};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    std::string out = "held";
    const bool covered = order.appendKey(t, out);
    EXPECT_EQ(covered, order.covers(t));
    EXPECT_EQ(out, covered ? "held" + order.key(t) : "held");
    const size_t prefix = order.coveredPrefix(t);
    EXPECT_TRUE(order.covers(t.substr(0, prefix)));
    EXPECT_EQ(prefix == t.size(), covered);
  }
  ASSERT_GT(order.highestRank(), 0);
  for (int rank = 1; rank <= order.highestRank(); ++rank) EXPECT_EQ(order.rankOf(order.charOfRank(rank)), rank);
}

class CzechCollation : public ::testing::Test {
 protected:
  void SetUp() override { setCollationLocale("cs_CZ"); }
  void TearDown() override { setCollationLocale("en_US"); }
};

// Czech sorts "ch" as one letter after "h": single ranks cannot say that, so
// the table covers nothing and the list keeps the collator's keys.
TEST_F(CzechCollation, JoinedLettersLeaveTheOrderToTheCollator) {
  ASSERT_GT(collateCompare("chata", "hrad"), 0);
  AsciiOrder order;
  EXPECT_FALSE(order.covers("chata"));
  SelectionList list;
  for (int i = 0; i < 100; ++i) list.Add("x" + std::to_string(i));
  list.Add("chata");
  list.Add("hrad");
  list.Add("CHATA");
  EXPECT_LT(list.IndexOf("hrad"), list.IndexOf("Chata"));
  EXPECT_EQ(list.Count(), 102);
}

}  // namespace
}  // namespace quorvane

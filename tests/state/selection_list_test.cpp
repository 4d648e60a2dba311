#include "state/selection_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/collation.h"

namespace quorvane {
namespace {

std::vector<std::string> entries(const SelectionList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
  return out;
}

TEST(SelectionList, KeepsCollatedOrderAndTheFirstSpelling) {
  SelectionList list;
  EXPECT_TRUE(list.Add("sub\\icon.PNG"));
  EXPECT_TRUE(list.Add("Zeta.png"));
  EXPECT_TRUE(list.Add("alpha.png"));
  EXPECT_FALSE(list.Add("Sub\\Icon.png"));  // equal but for case: not added
  EXPECT_TRUE(list.Add("images\\b.png"));
  EXPECT_FALSE(list.Add("ALPHA.PNG"));
  EXPECT_EQ(entries(list),
            (std::vector<std::string>{"alpha.png", "images\\b.png", "sub\\icon.PNG", "Zeta.png"}));
}

TEST(SelectionList, IndexOfFindsTheHeldEntryWhateverTheCase) {
  SelectionList list;
  for (const char* t : {"b.png", "sub\\icon.PNG", "a.png"}) list.Add(t);
  struct Case {
    const char* text;
    int index;
  } cases[] = {
      {"SUB\\ICON.PNG", 2}, {"sub\\icon.png", 2}, {"A.PNG", 0}, {"b.png", 1},
      {"c.png", -1},        {"sub", -1},          {"", -1},     {"sub\\icon.png ", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(list.IndexOf(c.text), c.index);
    EXPECT_EQ(list.Contains(c.text), c.index >= 0);
  }
}

TEST(SelectionList, AccentsAndPunctuationMakeDifferentEntries) {
  SelectionList list;
  for (const char* t : {"cafe.png", "caf\xC3\xA9.png", "CAF\xC3\x89.PNG", "a-b.png", "ab.png", "a_b.png",
                        "it's.png", "its.png"})
    list.Add(t);
  EXPECT_EQ(list.Count(), 7);
  EXPECT_EQ(list.Get(list.IndexOf("caf\xC3\x89.png")), "caf\xC3\xA9.png");
}

TEST(SelectionList, EmptyTextIsAnEntryLikeAnyOther) {
  SelectionList list;
  EXPECT_TRUE(list.Add(""));
  EXPECT_FALSE(list.Add(""));
  list.Add("a.png");
  EXPECT_EQ(list.IndexOf(""), 0);
  EXPECT_EQ(list.Count(), 2);
}

TEST(SelectionList, ClearEmptiesAndGetChecksTheIndex) {
  SelectionList list;
  list.Add("a.png");
  list.Add("b.png");
  for (int i : {2, -1}) {
    try {
      list.Get(i);
      ADD_FAILURE() << "Get(" << i << ") did not throw";
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), ("List index out of bounds (" + std::to_string(i) + ")").c_str());
    }
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf("a.png"), -1);
  EXPECT_TRUE(list.Add("A.PNG"));  // after Clear a new spelling is the first one
  EXPECT_EQ(list.Get(0), "A.PNG");
}

// Adds and lookups interleaved in random order behave as an ordered set with
// the collation comparison (first spelling kept): ASCII Adds, then Adds of
// any text, then again after Clear.
class CollatedSetReference {
 public:
  struct Less {
    bool operator()(const std::string& a, const std::string& b) const { return collateCompare(a, b) < 0; }
  };
  bool add(const std::string& t) { return set_.insert(t).second; }
  int indexOf(const std::string& t) const {
    auto at = set_.find(t);
    return at == set_.end() ? -1 : static_cast<int>(std::distance(set_.begin(), at));
  }
  std::vector<std::string> entries() const { return {set_.begin(), set_.end()}; }
  void clear() { set_.clear(); }

 private:
  std::set<std::string, Less> set_;
};

std::string randomText(std::mt19937& rng, bool asciiOnly) {
  static const char* const ascii[] = {"a", "B", "E", "e", "images\\", "Images\\", "z", "data-", "it's", " ", "_", "~"};
  static const char* const other[] = {"\xC3\xA9", "\xC3\x89", "\xC3\xA4", "\xE6\x97\xA5"};  // é É ä 日
  std::string t;
  for (int parts = 1 + static_cast<int>(rng() % 3); parts > 0; --parts) {
    if (!asciiOnly && rng() % 4 == 0)
      t += other[rng() % 4];
    else
      t += ascii[rng() % 12];
  }
  return t + std::to_string(rng() % 30) + ".png";
}

void runOperations(std::mt19937& rng, int count, bool asciiAdds, SelectionList& list, CollatedSetReference& ref) {
  for (int i = 0; i < count; ++i) {
    if (rng() % 3) {
      const std::string t = randomText(rng, asciiAdds);
      ASSERT_EQ(list.Add(t), ref.add(t)) << t;
    } else {
      const std::string probe = randomText(rng, false);  // probes may hold any character
      ASSERT_EQ(list.IndexOf(probe), ref.indexOf(probe)) << probe;
    }
  }
  ASSERT_EQ(list.Count(), static_cast<int>(ref.entries().size()));
  for (int i = 0; i < list.Count(); i += 7) ASSERT_EQ(list.IndexOf(list.Get(i)), i);
}

TEST(SelectionList, InterleavedAddsAndLookupsMatchACollatedSet) {
  std::mt19937 rng(7);
  SelectionList list;
  CollatedSetReference ref;
  runOperations(rng, 3000, true, list, ref);
  EXPECT_EQ(entries(list), ref.entries());
  runOperations(rng, 3000, false, list, ref);
  EXPECT_EQ(entries(list), ref.entries());
  list.Clear();
  ref.clear();
  runOperations(rng, 3000, true, list, ref);
  EXPECT_EQ(entries(list), ref.entries());
}

// Texts that are not ASCII but equal an ASCII one (full-width letters, the
// "fi" ligature, a Roman numeral, a no-break space): a list must not hold
// both, whichever comes first, in an empty list as in a filled one.
struct CrossSpelling {
  const char* first;
  const char* second;
};

const CrossSpelling kCrossSpellings[] = {
    {"\xC3\xA6.png", "AE.png"},                      // æ first
    {"sub\\fig.png", "sub\\\xEF\xAC\x81g.png"},        // ﬁ
    {"stra\xC3\x9F" "e.txt", "STRASSE.TXT"},           // ß first
    {"a\xC2\xAD" "b.png", "AB.png"},                  // soft hyphen first
    {"img\\\xC5\x93il.png", "IMG\\OEIL.PNG"},        // œ first
};

std::vector<std::string> fillers(int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back("filler\\" + std::to_string(i * 7919 % 1000) + ".dat");
  return out;
}

class MixedSelection : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    for (const std::string& t : fillers(GetParam())) {
      list.Add(t);
      ref.add(t);
    }
  }
  void expectSameAsReference() {
    ASSERT_EQ(entries(list), ref.entries());
    for (int i = 0; i < list.Count(); ++i) ASSERT_EQ(list.IndexOf(list.Get(i)), i) << list.Get(i);
  }
  SelectionList list;
  CollatedSetReference ref;
};

TEST_P(MixedSelection, TheSpellingAddedFirstStays) {
  for (const auto& c : kCrossSpellings) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    ASSERT_TRUE(collateEqual(c.first, c.second));
    ASSERT_TRUE(list.Add(c.first));
    ref.add(c.first);
    const int count = list.Count();
    EXPECT_FALSE(list.Add(c.second));
    EXPECT_EQ(list.Count(), count);
    const int at = list.IndexOf(c.first);
    EXPECT_EQ(list.IndexOf(c.second), at);
    EXPECT_TRUE(list.Contains(c.second));
    EXPECT_EQ(list.Get(at), c.first);
    EXPECT_FALSE(list.Add(c.second));  // again, after lookups
    EXPECT_EQ(list.Count(), count);
  }
  expectSameAsReference();
}

// The second spelling of each pair, looked up before and after the first is
// added, between Adds of ASCII and other texts.
TEST_P(MixedSelection, LookupsBetweenAddsFindEitherSpelling) {
  for (const auto& c : kCrossSpellings) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(list.IndexOf(c.second), -1);
    list.Add(c.first);
    ref.add(c.first);
    list.Add("other\\\xD0\xB6" + std::string(c.first));  // ж
    ref.add("other\\\xD0\xB6" + std::string(c.first));
    list.Add("other\\" + std::string(c.first));
    ref.add("other\\" + std::string(c.first));
    EXPECT_EQ(list.IndexOf(c.second), ref.indexOf(c.first));
    EXPECT_EQ(list.IndexOf(c.first), ref.indexOf(c.first));
  }
  expectSameAsReference();
}

TEST_P(MixedSelection, ClearForgetsEveryEntry) {
  for (const auto& c : kCrossSpellings) list.Add(c.first);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf(kCrossSpellings[0].first), -1);
  EXPECT_EQ(list.IndexOf(kCrossSpellings[0].second), -1);
  ref.clear();
  for (const std::string& t : fillers(GetParam())) {
    list.Add(t);
    ref.add(t);
  }
  // After Clear the other spelling is the first one.
  for (const auto& c : kCrossSpellings) {
    EXPECT_TRUE(list.Add(c.second));
    EXPECT_FALSE(list.Add(c.first));
    ref.add(c.second);
    EXPECT_EQ(list.Get(list.IndexOf(c.first)), c.second);
  }
  expectSameAsReference();
}

INSTANTIATE_TEST_SUITE_P(EmptyAndFilled, MixedSelection, ::testing::Values(0, 100));

// Random paths, mostly ASCII with now and then an accented, Cyrillic,
// Japanese or full-width part, so that equal texts of different spellings
// meet among Adds and lookups in every mix.
std::string randomMixedPath(std::mt19937& rng, int nonAsciiOneIn) {
  static const char* const ascii[] = {"a", "B", "e", "fi", "ix", "images\\", "Data\\", "z", "a-b", "1", " "};
  static const char* const other[] = {
      "\xC3\xA9",              // é
      "\xC3\xBC",              // ü
      "\xD0\xB6",              // ж
      "\xE6\x97\xA5\xE6\x9C\xAC",  // 日本
      "\xEF\xBD\x81",          // ａ (equals a)
      "\xEF\xBC\xA2",          // Ｂ (equals B)
      "\xEF\xAC\x81",          // ﬁ (equals fi)
      "\xE2\x85\xA8",          // Ⅸ (equals ix)
  };
  std::string t;
  for (int parts = 1 + static_cast<int>(rng() % 4); parts > 0; --parts) {
    if (rng() % static_cast<unsigned>(nonAsciiOneIn) == 0)
      t += other[rng() % std::size(other)];
    else
      t += ascii[rng() % std::size(ascii)];
  }
  return t + std::to_string(rng() % 10) + ".png";
}

void runMixedOperations(std::mt19937& rng, int count, int nonAsciiOneIn, int lookupOneIn, SelectionList& list,
                        CollatedSetReference& ref) {
  for (int i = 0; i < count; ++i) {
    const std::string t = randomMixedPath(rng, nonAsciiOneIn);
    if (rng() % static_cast<unsigned>(lookupOneIn) == 0) {
      ASSERT_EQ(list.IndexOf(t), ref.indexOf(t)) << t;
    } else {
      ASSERT_EQ(list.Add(t), ref.add(t)) << t;
    }
  }
  ASSERT_EQ(list.Count(), static_cast<int>(ref.entries().size()));
}

TEST(SelectionList, MixedPathsMatchACollatedSet) {
  struct Case {
    const char* name;
    int nonAsciiOneIn;  // share of non-ASCII parts
    int lookupOneIn;    // share of lookups among the operations
  } cases[] = {
      {"mostly ASCII, Adds in runs", 40, 50},
      {"mostly ASCII, frequent lookups", 40, 2},
      {"half and half", 2, 3},
      {"mostly other", 1, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 rng(11);
    SelectionList list;
    CollatedSetReference ref;
    runMixedOperations(rng, 4000, c.nonAsciiOneIn, c.lookupOneIn, list, ref);
    EXPECT_EQ(entries(list), ref.entries());
    for (int i = 0; i < list.Count(); i += 5) ASSERT_EQ(list.IndexOf(list.Get(i)), i);
    list.Clear();
    ref.clear();
    runMixedOperations(rng, 1000, c.nonAsciiOneIn, c.lookupOneIn, list, ref);
    EXPECT_EQ(entries(list), ref.entries());
  }
}

// Filling the list in one go keeps what Adds in the same order keep: the
// first of equal texts, at its sorted place; keys made beforehand give the
// same list, and a fill replaces what the list held.
TEST(SelectionList, FillKeepsWhatAddsInTheSameOrderKeep) {
  std::mt19937 rng(17);
  for (const int nonAsciiOneIn : {40, 2}) {
    std::vector<std::string> texts;
    for (int i = 0; i < 2000; ++i) texts.push_back(randomMixedPath(rng, nonAsciiOneIn));
    SelectionList added;
    for (const std::string& t : texts) added.Add(t);
    SelectionList filled;
    filled.Fill({"left over.png"});
    filled.Fill(texts);
    EXPECT_EQ(entries(filled), entries(added));
    SelectionList keyed;
    keyed.Fill(keyedTexts(texts));
    EXPECT_EQ(entries(keyed), entries(added));
    for (const std::string& t : texts) {
      ASSERT_EQ(filled.IndexOf(t), added.IndexOf(t)) << t;
      ASSERT_EQ(filled.IndexOfKey(collationKey(t)), added.IndexOf(t)) << t;
    }
    EXPECT_EQ(filled.IndexOf("left over.png"), -1);
  }
  SelectionList empty;
  empty.Fill(std::vector<std::string>{});
  EXPECT_EQ(empty.Count(), 0);
}

// The list against the plainest list there is: texts kept in a vector in
// the comparison's order, each inserted after every entry that does not sort
// after it, an equal one found by looking at every entry. The paths are every
// folder with every name, in case variants and in other spellings that the
// collator may take as equal or not, added in a shuffled order in runs with
// every path looked up between the runs.
class NaiveList {
 public:
  bool add(const std::string& t) {
    if (indexOf(t) >= 0) return false;
    auto at = entries_.begin();
    while (at != entries_.end() && collateCompare(*at, t) <= 0) ++at;
    entries_.insert(at, t);
    return true;
  }
  int indexOf(const std::string& t) const {
    for (size_t i = 0; i < entries_.size(); ++i)
      if (collateCompare(entries_[i], t) == 0) return static_cast<int>(i);
    return -1;
  }
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

TEST(SelectionList, MatchesANaiveListOverEveryFolderAndName) {
  static const char* const folders[] = {
      "", "images\\", "Images\\", "IMAGES\\icons\\", "images\\icons\\",
      "donn\xC3\xA9" "es\\",    // données
      "DONN\xC3\x89" "ES\\",    // DONNÉES
      "donnees\\", "\xD0\xB6\\", "\xD0\x96\\",  // ж Ж
      "a-b\\", "ab\\",
  };
  static const char* const names[] = {
      "a.png", "A.PNG", "b.png", "\xEF\xBD\x82.png" /* ｂ */, "caf\xC3\xA9.png", "CAF\xC3\x89.png",
      "cafe\xCC\x81.png" /* e + combining acute */, "cafe.png", "a-b.png", "ab.png", "it's.png",
      "its.png", "Zeta.png", "zeta.PNG", "\xE6\x97\xA5\xE6\x9C\xAC.txt" /* 日本 */,
      "\xEF\xAC\x81g.png" /* ﬁg */, "FIG.png", "b10.png", "b9.png", "", " .png",
  };
  std::vector<std::string> paths;
  for (const char* folder : folders)
    for (const char* name : names) paths.push_back(std::string(folder) + name);
  std::mt19937 rng(31);
  std::shuffle(paths.begin(), paths.end(), rng);
  SelectionList list;
  NaiveList naive;
  size_t next = 0;
  while (next < paths.size()) {
    for (size_t run = 1 + rng() % 40; run > 0 && next < paths.size(); --run, ++next)
      ASSERT_EQ(list.Add(paths[next]), naive.add(paths[next])) << paths[next];
    ASSERT_EQ(list.Count(), static_cast<int>(naive.entries().size()));
    for (const std::string& p : paths) ASSERT_EQ(list.IndexOf(p), naive.indexOf(p)) << p;
  }
  EXPECT_EQ(entries(list), naive.entries());
  SelectionList filled;
  filled.Fill(paths);
  EXPECT_EQ(entries(filled), naive.entries());
}

// Czech joins "c" and "h" into one letter after "h"; a full-width "ｃｈ" is
// not joined and sorts among the c's.
class SelectionListInCzech : public ::testing::Test {
 protected:
  void SetUp() override { setCollationLocale("cs_CZ"); }
  void TearDown() override { setCollationLocale("en_US"); }
};

TEST_F(SelectionListInCzech, OrderAndEqualityFollowTheCollator) {
  const std::string fullWidthCh = "\xEF\xBD\x83\xEF\xBD\x88";  // ｃｈ
  ASSERT_GT(collateCompare("chata", "hrad"), 0);
  ASSERT_LT(collateCompare(fullWidthCh + "ata", "hrad"), 0);
  SelectionList list;
  CollatedSetReference ref;
  std::mt19937 rng(5);
  static const char* const parts[] = {"c", "h", "ch", "CH", "\xC4\x8D" /* č */, "a", "r", "\xEF\xBD\x83" /* ｃ */,
                                      "\xEF\xBD\x88" /* ｈ */, "i", "\\"};
  for (int i = 0; i < 3000; ++i) {
    std::string t;
    for (int n = 1 + static_cast<int>(rng() % 5); n > 0; --n) t += parts[rng() % std::size(parts)];
    if (rng() % 3 == 0) {
      ASSERT_EQ(list.IndexOf(t), ref.indexOf(t)) << t;
    } else {
      ASSERT_EQ(list.Add(t), ref.add(t)) << t;
    }
  }
  EXPECT_EQ(entries(list), ref.entries());
  EXPECT_TRUE(list.Add("chata"));
  EXPECT_TRUE(list.Add("hrad"));
  EXPECT_TRUE(list.Add(fullWidthCh + "ata"));
#ifdef _WIN32
  EXPECT_TRUE(list.Add("cHATA"));  // Windows takes cH for c and h, not for the letter ch
#else
  EXPECT_FALSE(list.Add("cHATA"));
#endif
  EXPECT_LT(list.IndexOf("HRAD"), list.IndexOf("CHATA"));
  EXPECT_LT(list.IndexOf(fullWidthCh + "ATA"), list.IndexOf("hrad"));
}

}  // namespace
}  // namespace quorvane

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
  EXPECT_THROW(list.Get(2), std::out_of_range);
  EXPECT_THROW(list.Get(-1), std::out_of_range);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.IndexOf("a.png"), -1);
  EXPECT_TRUE(list.Add("A.PNG"));  // after Clear a new spelling is the first one
  EXPECT_EQ(list.Get(0), "A.PNG");
}

// Adds and lookups interleaved in random order behave as an ordered set with
// the collation comparison (first spelling kept), through every kind of key
// the list uses: collator keys while small, rank keys once grown while all
// entries are ASCII, collator keys again after the first other entry, rank
// keys again after Clear.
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

}  // namespace
}  // namespace quorvane

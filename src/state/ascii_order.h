#pragma once
// The collation order of texts made of printable ASCII characters, as a key
// that costs one table look-up per byte instead of a call to the collator.
//
// Built from collateCompare: the printable characters are ranked by it, and
// the ranking is checked against the collator on every text of one and two
// of them (so a locale that joins letters, like "ch" in Czech, or that weighs
// hyphens by their context, like the Windows word sort, is found out). For the
// texts it covers, keys compare (memcmp, shorter first) exactly as
// collateCompare does, and equal keys mean equal texts.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace quorvane {

class AsciiOrder {
 public:
  // Ranks the characters by the collation in force now.
  AsciiOrder();
  // Whether every byte of the text has a rank (an empty text is covered).
  bool covers(std::string_view text) const;
  // The key of a covered text: one rank byte per character.
  std::string key(std::string_view text) const;
  // Makes the key if the text is covered, in one pass; false (the key then
  // holds nothing useful) if it is not.
  bool keyOf(std::string_view text, std::string& key) const;
  // Appends the key of a covered text; false, and `out` as it was, if the
  // text is not covered.
  bool appendKey(std::string_view text, std::string& out) const;
  // The number of leading bytes of the text that have a rank.
  std::size_t coveredPrefix(std::string_view text) const;
  // The highest rank (0 when the table covers nothing) and a character of
  // each rank from 1 to it.
  int highestRank() const { return highest_; }
  char charOfRank(int rank) const { return chars_[static_cast<unsigned char>(rank)]; }
  int rankOf(char c) const { return rank_[static_cast<unsigned char>(c)]; }

 private:
  bool rankAll(std::string_view chars);
  bool consistentWithCollation(std::string_view chars) const;
  void indexRanks();
  std::array<unsigned char, 256> rank_{};  // by byte; 0: not covered
  std::array<char, 256> chars_{};          // by rank: a character of that rank
  int highest_ = 0;
};

}  // namespace quorvane

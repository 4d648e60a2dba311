#pragma once
// The selection: relative paths of the ticked files, kept sorted by the
// user's locale with letter case ignored (collateCompare); a text equal to a
// held entry is not added, so the spelling added first stays.
//
// One sorted vector of (collation key, text), searched with lower_bound.
// Order and equality are the keys' alone: their byte order is
// collateCompare's and two keys are equal exactly when the texts are (ICU
// sort keys at the strength of the comparison; on Windows LCMapStringEx sort
// keys under the comparison's flag; tests/state/collation_test.cpp holds
// both to this). Adds wait unsorted, by key in a hash map so that an Add
// equal to a waiting one is refused as well, and are sorted in at the first
// lookup after them. Keys are made with the locale in force: pin it
// (setCollationLocale) before using a list, not while it holds entries.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvane {

class SelectionList {
 public:
  SelectionList() = default;
  SelectionList(SelectionList&&) noexcept = default;
  SelectionList& operator=(SelectionList&&) noexcept = default;

  // Inserts the text at its sorted place unless an equal entry is held.
  // Returns whether it was added.
  bool Add(std::string_view text);
  // Index of the equal entry, or -1.
  int IndexOf(std::string_view text) const;
  bool Contains(std::string_view text) const;
  int Count() const;
  // Entry at position i (0-based, sorted order); throws std::out_of_range
  // "List index out of bounds (%d)" outside 0..Count()-1.
  const std::string& Get(int i) const;
  void Clear();

 private:
  struct Entry {
    std::string key;
    std::string text;
  };
  // The first sorted entry whose key does not come before the key.
  std::vector<Entry>::const_iterator lowerBound(const std::string& key) const;
  void sortPending() const;

  mutable std::vector<Entry> sorted_;                             // by key
  mutable std::unordered_map<std::string, std::string> pending_;  // key -> text, added since the last sort
};

}  // namespace quorvane

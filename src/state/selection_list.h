#pragma once
// The selection: relative paths of the ticked files, kept sorted by the
// user's locale with letter case ignored (collateCompare); a text equal to a
// held entry is not added, so the spelling added first stays.
//
// Each entry keeps a key whose byte order (memcmp, shorter first) is the
// collation order; lookups hash the key and binary-search the sorted keys.
// Keys are the collator's own (collationKey) until the list first grows to a
// few dozen entries; from then on, while every entry is printable ASCII, they
// come from a rank table (AsciiOrder), which is many times cheaper. Keys are
// made with the locale in force when the list makes them: pin the locale
// (setCollationLocale) before using a list, not while it holds entries.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvane {

class AsciiOrder;

class SelectionList {
 public:
  SelectionList();
  ~SelectionList();
  SelectionList(SelectionList&&) noexcept;
  SelectionList& operator=(SelectionList&&) noexcept;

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
  using KeyFunction = std::string (*)(const SelectionList&, std::string_view);

  bool usesRanks() const { return rankKeys_; }
  void considerRanks();
  // Gives every entry the key made by the function; false (and nothing
  // changed) if two entries would get the same key.
  bool rekey(KeyFunction key);
  void insertPending() const;
  void indexPositions() const;
  int findKey(const std::string& key) const;
  int findByComparison(std::string_view text) const;

  std::unique_ptr<AsciiOrder> ascii_;  // made once, when the list first grows
  bool rankKeys_ = false;              // entries hold rank keys, else collator keys
  // Adds are collected unsorted and merged into the sorted entries when the
  // order is next needed (or many have come), so a run of Adds costs one sort,
  // not one shift each.
  mutable std::vector<Entry> sorted_;
  mutable std::vector<Entry> pending_;
  // Key of every entry, sorted or pending -> its position in sorted_, valid
  // while positionsValid_. Positions are refreshed only once enough lookups
  // have come after a change, so Adds and lookups may alternate cheaply.
  mutable std::unordered_map<std::string, int> keys_;
  mutable bool positionsValid_ = true;
  mutable std::size_t lookupsSinceChange_ = 0;
};

}  // namespace quorvane

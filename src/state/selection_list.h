#pragma once
// The selection: relative paths of the ticked files, kept sorted by the
// user's locale with letter case ignored (collateCompare); a text equal to a
// held entry is not added, so the spelling added first stays.
//
// Each entry keeps a key whose byte order (memcmp, shorter first) is the
// collation order among the entries with the same kind of key. Keys are the
// collator's own (collationKey) until the list first grows to a few dozen
// entries; from then on printable-ASCII entries get keys from a rank table
// (AsciiOrder), many times cheaper, and only the others keep the collator's
// (unless those others grow to a sixteenth of the list: then all do).
// Equal keys of one kind are found by hash. Since an ASCII text may equal
// one that is not (a full-width letter equals its ASCII letter when case is
// ignored), every collator-keyed entry also has a guard: a rank key that
// starts the key of every ASCII text that could equal it. Only ASCII texts
// that start with a guard are compared with the collator-keyed entries, and
// a collator-keyed text only with the ranked entries that start with its.
//
// Adds are collected unsorted; the first lookup after them sorts each kind
// by its keys and places the few collator-keyed entries among the ranked
// ones. Keys are made with the locale in force when the list makes them: pin
// the locale (setCollationLocale) before using a list, not while it holds
// entries.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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
  // Where an entry's key (and, for a collator-keyed one, its guard) lies in
  // keys_, and the hash of its key.
  struct Entry {
    std::uint32_t keyAt;
    std::uint32_t keyLength;
    std::uint32_t guardAt;
    std::uint32_t guardLength;
    std::uint32_t hash;
    std::uint32_t next;  // ranked: the next in its chain, + 1 (0: none)
    bool collated;
  };
  using Order = std::vector<std::uint32_t>;  // indexes into texts_ and entries_

  std::string_view keyOf(std::uint32_t e) const { return {keys_.data() + entries_[e].keyAt, entries_[e].keyLength}; }
  std::string_view guardOf(std::uint32_t e) const {
    return {keys_.data() + entries_[e].guardAt, entries_[e].guardLength};
  }
  static std::uint32_t hashOf(std::string_view key, bool collated);
  int findKey(std::string_view key, bool collated, std::uint32_t hash) const;
  void placeInTable(std::uint32_t e);
  void growTable();
  void chainRanked(std::uint32_t e);
  void linkChain(std::uint32_t e);
  void startRanking();
  void considerStoppingRanks();
  void readdAll();
  void forgetEntries();
  void appendGuard(std::string_view text, std::string& out) const;
  bool guarded(std::string_view rankKey) const;
  void addGuard(std::string_view guard);
  int findCollated(std::string_view text) const;
  std::size_t rankedBound(std::string_view guard, std::string_view text) const;
  int findRanked(std::string_view guard, std::string_view text) const;
  int find(std::string_view text) const;
  void sortByKeys(std::uint32_t* first, std::uint32_t* last, std::size_t depth) const;
  void sortPending(Order& order, std::size_t& sortedCount) const;
  void ensureOrder() const;

  std::unique_ptr<AsciiOrder> ascii_;  // made once, when the list first grows
  bool ranks_ = false;                 // printable-ASCII entries hold rank keys
  std::vector<std::string> texts_;     // in the order added
  std::vector<Entry> entries_;         // likewise
  std::string keys_;                   // every entry's key and guard, back to back
  std::vector<std::uint32_t> table_;   // open addressing by key: entry + 1, 0 when free
  std::vector<std::uint32_t> chains_;  // first ranked entry + 1 of each chain, 0 when none
  std::size_t collatedCount_ = 0;
  // The guards of the collator-keyed entries, sorted, none the start of
  // another (a longer one adds nothing to a shorter one that starts it).
  std::vector<std::string> guards_;
  std::vector<std::uint64_t> guardHeads_;  // the first eight bytes of each guard as one big-endian number
  // Each kind in key order: the first sortedCount are sorted, the rest added
  // since then.
  mutable Order ranked_;
  mutable std::size_t rankedSorted_ = 0;
  mutable Order collated_;
  mutable std::size_t collatedSorted_ = 0;
  // The collation order of all and each entry's place in it, while orderValid_.
  mutable Order sorted_;
  mutable std::vector<std::uint32_t> position_;
  mutable bool orderValid_ = true;
  mutable std::string probe_;  // a looked-up text's keys
};

}  // namespace quorvane

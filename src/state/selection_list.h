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
// (unless those others grow to a sixteenth of the list: comparing entries
// of different kinds costs more then than collator keys for all).
// Two entries with different kinds of key are compared by collateCompare on
// their texts, which gives the same order, so one sorted list holds both.
// Since an ASCII text may equal one that is not (a full-width letter equals
// its ASCII letter when case is ignored), a text is looked up by hash among
// the entries with its own kind of key and by a binary search among the
// others. Keys are made with the locale in force when the list makes them:
// pin the locale (setCollationLocale) before using a list, not while it
// holds entries.
#include <array>
#include <cstddef>
#include <cstdint>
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
  // How a key was made: by the rank table, by the collator, or not at all
  // (a text looked up that needs none: it is compared by the collator).
  enum class KeyKind : unsigned char { rank = 0, collator = 1, none = 2 };
  struct Entry {
    std::string key;
    std::string text;
    KeyKind kind;
  };
  // A text added or looked up, with its key.
  struct Probe {
    std::string key;
    std::string_view text;
    KeyKind kind;
  };
  using Positions = std::unordered_map<std::string, int>;
  using Order = std::vector<std::uint32_t>;  // indexes into entries_

  // <0, 0 or >0 as a sorts before, equals or sorts after b: by the keys when
  // both have one of the same kind, else by the collator on the texts.
  template <class A, class B>
  static int order(const A& a, const B& b);

  Probe probeForAdd(std::string_view text) const;
  std::size_t pendingCount() const;
  bool heldWithOtherKind(const Probe& probe) const;
  void considerRanks();
  bool rankHeldEntries();
  void considerStoppingRanks();
  bool mergeInto(Order& into, Order& from, std::vector<std::size_t>& placed) const;
  void mergePending(KeyKind kind) const;
  void insertPending() const;
  void indexPositions() const;
  int findHeldKey(const Probe& probe) const;
  int findInSorted(const Probe& probe) const;
  int findByComparison(const Probe& probe) const;
  int findEqual(const Probe& probe) const;
  void buildRuns() const;
  bool addRun(std::size_t position) const;
  bool mayEqualCollated(const Probe& probe) const;

  std::unique_ptr<AsciiOrder> ascii_;  // made once, when the list first grows
  bool rankable_ = false;              // the table orders the entries as the collator
  bool ranks_ = false;                 // printable-ASCII entries hold rank keys
  std::vector<Entry> entries_;         // in the order added
  // The entries in collation order. Adds are collected unsorted, by kind of
  // key, and merged when the order is next needed (or many have come), so a
  // run of Adds costs one sort, not one shift each. An Add or lookup that
  // must search the entries of the other kind merges those first.
  mutable Order sorted_;
  mutable std::array<Order, 2> pending_;
  // Key of every entry, sorted or pending -> its position in sorted_, one map
  // per kind of key, valid while positionsValid_. Positions are refreshed only
  // once enough lookups have come after a change, so Adds and lookups may
  // alternate cheaply.
  mutable std::array<Positions, 2> keys_;
  // Bounds around the runs of collator-keyed entries in the order: ranked
  // entries (entries_ indexes, kNone at either end) such that every
  // collator-keyed entry sorts strictly between the bounds of one run, and a
  // ranked text can only equal it if it does too. Runs are sorted and do not
  // overlap. A few collator-keyed entries merged into the order add their
  // runs; many make the runs invalid, to be built from the whole order.
  // Ranked entries merged later only make the bounds looser than they could
  // be, and those are made tight again now and then.
  struct Run {
    std::uint32_t below;
    std::uint32_t above;
  };
  mutable std::vector<Run> runs_;
  mutable bool runsValid_ = true;
  mutable bool runsLoose_ = false;
  mutable std::size_t runChecks_ = 0;
  mutable bool positionsValid_ = true;
  mutable std::size_t lookupsSinceChange_ = 0;
};

}  // namespace quorvane

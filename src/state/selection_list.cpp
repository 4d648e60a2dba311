#include "selection_list.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "ascii_order.h"
#include "platform/collation.h"

namespace quorvane {

namespace {

// Size from which a list ranks its ASCII entries instead of asking the
// collator for their keys.
constexpr int kRankFrom = 48;

// Lookups count the pending Adds rather than merge them while there are at
// most this many, so that Adds and lookups may alternate cheaply.
constexpr size_t kPendingLimit = 64;

constexpr std::uint32_t kNone = UINT32_MAX;

template <class Kind>
size_t slot(Kind kind) {
  return static_cast<size_t>(kind);
}

}  // namespace

template <class A, class B>
int SelectionList::order(const A& a, const B& b) {
  if (a.kind == b.kind && a.kind != KeyKind::none) return std::string_view(a.key).compare(b.key);
  return collateCompare(a.text, b.text);
}

SelectionList::SelectionList() = default;
SelectionList::~SelectionList() = default;
SelectionList::SelectionList(SelectionList&&) noexcept = default;
SelectionList& SelectionList::operator=(SelectionList&&) noexcept = default;

bool SelectionList::Add(std::string_view text) {
  Probe probe = probeForAdd(text);
  Positions& own = keys_[slot(probe.kind)];
  const auto [at, added] = own.try_emplace(probe.key, -1);
  if (!added) return false;
  if (heldWithOtherKind(probe)) {
    own.erase(at);
    return false;
  }
  pending_[slot(probe.kind)].push_back(static_cast<std::uint32_t>(entries_.size()));
  entries_.push_back(Entry{std::move(probe.key), std::string(text), probe.kind});
  positionsValid_ = false;
  if (!ascii_ && Count() >= kRankFrom) considerRanks();
  if (ranks_ && probe.kind == KeyKind::collator) considerStoppingRanks();
  return true;
}

SelectionList::Probe SelectionList::probeForAdd(std::string_view text) const {
  Probe probe{{}, text, KeyKind::rank};
  if (ranks_ && ascii_->keyOf(text, probe.key)) return probe;
  return Probe{collationKey(text), text, KeyKind::collator};
}

size_t SelectionList::pendingCount() const { return pending_[0].size() + pending_[1].size(); }

// Whether an entry with the other kind of key equals the probe: a rank key
// says nothing about a text outside the table, nor a collator key about one
// inside it, so those entries are merged into the order and searched there.
bool SelectionList::heldWithOtherKind(const Probe& probe) const {
  const KeyKind other = probe.kind == KeyKind::rank ? KeyKind::collator : KeyKind::rank;
  if (keys_[slot(other)].empty()) return false;
  mergePending(other);
  if (probe.kind == KeyKind::rank && !mayEqualCollated(probe)) return false;
  return findInSorted(probe) >= 0;
}

void SelectionList::buildRuns() const {
  runs_.clear();
  bool inRun = false;
  std::uint32_t lastRanked = kNone;
  for (std::uint32_t e : sorted_) {
    if (entries_[e].kind == KeyKind::rank) {
      if (inRun) runs_.back().above = e;
      inRun = false;
      lastRanked = e;
    } else if (!inRun) {
      runs_.push_back(Run{lastRanked, kNone});
      inRun = true;
    }
  }
  runsValid_ = true;
  runsLoose_ = false;
  runChecks_ = 0;
}

// Adds the run of the collator-keyed entry at the position in the order,
// joined with the runs it overlaps. False if its ranked neighbours are too
// far to look for.
bool SelectionList::addRun(size_t position) const {
  constexpr size_t kLookAround = 32;
  Run fresh{kNone, kNone};
  size_t at = position;
  for (size_t steps = 0; at > 0 && fresh.below == kNone; ++steps) {
    if (steps == kLookAround) return false;
    if (entries_[sorted_[--at]].kind == KeyKind::rank) fresh.below = sorted_[at];
  }
  for (size_t steps = 0, next = position + 1; next < sorted_.size() && fresh.above == kNone; ++steps, ++next) {
    if (steps == kLookAround) return false;
    if (entries_[sorted_[next]].kind == KeyKind::rank) fresh.above = sorted_[next];
  }
  // kNone is below everything as a lower bound, above everything as an upper.
  auto keyLess = [this](std::uint32_t a, std::uint32_t b) { return entries_[a].key < entries_[b].key; };
  auto lowerLess = [&](std::uint32_t a, std::uint32_t b) { return b != kNone && (a == kNone || keyLess(a, b)); };
  auto upperLess = [&](std::uint32_t a, std::uint32_t b) { return a != kNone && (b == kNone || keyLess(a, b)); };
  // The runs it overlaps: from the first that ends after it starts to the
  // last that starts before it ends.
  auto first = std::partition_point(runs_.begin(), runs_.end(), [&](const Run& r) {
    return r.above != kNone && fresh.below != kNone && !keyLess(fresh.below, r.above);
  });
  auto last = std::partition_point(first, runs_.end(), [&](const Run& r) {
    return r.below == kNone || fresh.above == kNone || keyLess(r.below, fresh.above);
  });
  if (first == last) {
    runs_.insert(first, fresh);
    return true;
  }
  Run joined{lowerLess(first->below, fresh.below) ? first->below : fresh.below,
             upperLess(fresh.above, (last - 1)->above) ? (last - 1)->above : fresh.above};
  *first = joined;
  runs_.erase(first + 1, last);
  return true;
}

// Whether a ranked text may equal a collator-keyed entry, all of which are
// in the order: false only when it sorts outside every run's bounds. The
// runs are (re)built from the whole order only once enough checks have come
// since the last time to pay for that; till then a check says "maybe" (the
// caller searches) or uses the looser bounds, which are tightened more
// rarely still.
bool SelectionList::mayEqualCollated(const Probe& probe) const {
  if (!runsValid_) {
    if (++runChecks_ <= sorted_.size() / 64 + 8) return true;
    buildRuns();
  } else if (runsLoose_ && ++runChecks_ > sorted_.size() / 8 + 8) {
    buildRuns();
  }
  auto run = std::partition_point(runs_.begin(), runs_.end(), [&](const Run& r) {
    return r.above != kNone && std::string_view(entries_[r.above].key).compare(probe.key) <= 0;
  });
  if (run == runs_.end()) return false;
  return run->below == kNone || std::string_view(entries_[run->below].key).compare(probe.key) < 0;
}

void SelectionList::considerRanks() {
  ascii_ = std::make_unique<AsciiOrder>();
  rankable_ = rankHeldEntries();
  ranks_ = rankable_;
}

// Once a sixteenth of the entries (and not just a few) have collator keys,
// all get them, as they would without the table: merging and searching
// entries of both kinds would ask the collator more often than making the
// keys does.
void SelectionList::considerStoppingRanks() {
  constexpr int kShare = 16;
  constexpr int kFewest = 16;
  if (static_cast<int>(keys_[slot(KeyKind::collator)].size()) * kShare < std::max(Count(), kShare * kFewest)) return;
  insertPending();
  std::vector<std::string> keys(sorted_.size());
  Positions positions;
  for (size_t i = 0; i < sorted_.size(); ++i) {
    const Entry& e = entries_[sorted_[i]];
    keys[i] = e.kind == KeyKind::collator ? e.key : collationKey(e.text);
    if (!positions.emplace(keys[i], static_cast<int>(i)).second) return;  // only guards the collator
  }
  for (size_t i = 0; i < sorted_.size(); ++i) {
    Entry& e = entries_[sorted_[i]];
    e.key = std::move(keys[i]);
    e.kind = KeyKind::collator;
  }
  keys_[slot(KeyKind::collator)] = std::move(positions);
  keys_[slot(KeyKind::rank)].clear();
  ranks_ = false;
  runs_.clear();
  runsValid_ = true;
  runsLoose_ = false;
  positionsValid_ = true;
  lookupsSinceChange_ = 0;
}

// Gives the entries the table covers rank keys. False, and nothing changed,
// if that would make two keys equal or unsort the entries: the table's own
// check against the collator rules that out, this only guards it.
bool SelectionList::rankHeldEntries() {
  insertPending();
  std::vector<Entry> entries = entries_;
  std::array<Positions, 2> keys;
  for (size_t i = 0; i < sorted_.size(); ++i) {
    Entry& e = entries[sorted_[i]];
    if (ascii_->covers(e.text)) e = Entry{ascii_->key(e.text), std::move(e.text), KeyKind::rank};
    if (!keys[slot(e.kind)].emplace(e.key, static_cast<int>(i)).second) return false;
  }
  auto before = [&entries](std::uint32_t a, std::uint32_t b) { return order(entries[a], entries[b]) < 0; };
  if (!std::is_sorted(sorted_.begin(), sorted_.end(), before)) return false;
  entries_ = std::move(entries);
  keys_ = std::move(keys);
  runsValid_ = false;
  runChecks_ = 0;
  positionsValid_ = true;
  lookupsSinceChange_ = 0;
  return true;
}

// Merges the sorted entries of `from` into the sorted `into`, leaving `from`
// empty. Comparisons between kinds of key ask the collator, so a few entries
// are placed by binary search (k log n comparisons), many by one pass (n + k).
// Placed by search, their new positions are given in `placed` (true).
bool SelectionList::mergeInto(Order& into, Order& from, std::vector<size_t>& placed) const {
  placed.clear();
  if (from.empty()) return true;
  auto before = [this](std::uint32_t a, std::uint32_t b) { return order(entries_[a], entries_[b]) < 0; };
  const size_t old = into.size();
  if (from.size() * static_cast<size_t>(std::bit_width(old)) >= old + from.size()) {
    into.insert(into.end(), from.begin(), from.end());
    std::inplace_merge(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(old), into.end(), before);
    from.clear();
    return false;
  }
  auto lower = into.begin();
  for (size_t i = 0; i < from.size(); ++i) {
    lower = std::upper_bound(lower, into.end(), from[i], before);
    placed.push_back(static_cast<size_t>(lower - into.begin()) + i);
  }
  into.resize(old + from.size());
  size_t source = old, target = into.size();
  for (size_t i = from.size(); i-- > 0;) {
    const size_t count = target - 1 - placed[i];
    std::move_backward(into.begin() + static_cast<std::ptrdiff_t>(source - count),
                       into.begin() + static_cast<std::ptrdiff_t>(source),
                       into.begin() + static_cast<std::ptrdiff_t>(target));
    source -= count;
    target -= count;
    into[--target] = from[i];
  }
  from.clear();
  return true;
}

// Sorts the pending entries with one kind of key (by their keys alone) and
// merges them into the order.
void SelectionList::mergePending(KeyKind kind) const {
  Order& waiting = pending_[slot(kind)];
  if (waiting.empty()) return;
  std::sort(waiting.begin(), waiting.end(),
            [this](std::uint32_t a, std::uint32_t b) { return entries_[a].key < entries_[b].key; });
  std::vector<size_t> placed;
  const bool known = mergeInto(sorted_, waiting, placed);
  if (kind == KeyKind::rank) {
    runsLoose_ = true;
  } else if (runsValid_) {
    runsValid_ = known && ranks_;
    for (size_t i = 0; runsValid_ && i < placed.size(); ++i) runsValid_ = addRun(placed[i]);
  }
  positionsValid_ = false;
  lookupsSinceChange_ = 0;
}

void SelectionList::insertPending() const {
  mergePending(KeyKind::rank);
  mergePending(KeyKind::collator);
}

void SelectionList::indexPositions() const {
  for (size_t i = 0; i < sorted_.size(); ++i) {
    const Entry& e = entries_[sorted_[i]];
    keys_[slot(e.kind)].find(e.key)->second = static_cast<int>(i);
  }
  positionsValid_ = true;
}

// Position of the entry whose key equals the probe's (of the same kind), or
// -1 if there is none.
int SelectionList::findHeldKey(const Probe& probe) const {
  const Positions& own = keys_[slot(probe.kind)];
  auto found = own.find(probe.key);
  if (found == own.end()) return -1;
  if (pendingCount() > kPendingLimit) insertPending();
  if (pendingCount() == 0) {
    if (positionsValid_) return found->second;
    if (++lookupsSinceChange_ > sorted_.size() / 16 + 8) {
      indexPositions();
      return found->second;
    }
  }
  // The entries before it: those of the sorted part, and the pending ones
  // that sort before it.
  auto at = std::lower_bound(sorted_.begin(), sorted_.end(), probe,
                             [this](std::uint32_t e, const Probe& p) { return order(entries_[e], p) < 0; });
  auto index = at - sorted_.begin();
  for (const Order& waiting : pending_)
    for (std::uint32_t e : waiting)
      if (order(entries_[e], probe) < 0) ++index;
  return static_cast<int>(index);
}

// Position of the sorted entry equal to the probe, or -1.
int SelectionList::findInSorted(const Probe& probe) const {
  auto at = std::lower_bound(sorted_.begin(), sorted_.end(), probe,
                             [this](std::uint32_t e, const Probe& p) { return order(entries_[e], p) < 0; });
  if (at == sorted_.end() || order(entries_[*at], probe) != 0) return -1;
  return static_cast<int>(at - sorted_.begin());
}

int SelectionList::findByComparison(const Probe& probe) const {
  insertPending();
  return findInSorted(probe);
}

int SelectionList::findEqual(const Probe& probe) const {
  const int at = findHeldKey(probe);
  if (at >= 0 || !heldWithOtherKind(probe)) return at;
  return findByComparison(probe);
}

int SelectionList::IndexOf(std::string_view text) const {
  if (Count() == 0) return -1;
  Probe probe{{}, text, KeyKind::rank};
  if (ranks_ && ascii_->keyOf(text, probe.key)) return findEqual(probe);
  // A text outside the table, while no entry has a collator key: the
  // collator itself searches the entries, which is cheaper than its key.
  if (ranks_ && keys_[slot(KeyKind::collator)].empty()) return findByComparison(Probe{{}, text, KeyKind::none});
  return findEqual(Probe{collationKey(text), text, KeyKind::collator});
}

bool SelectionList::Contains(std::string_view text) const { return IndexOf(text) >= 0; }

int SelectionList::Count() const { return static_cast<int>(keys_[0].size() + keys_[1].size()); }

const std::string& SelectionList::Get(int i) const {
  if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  insertPending();
  return entries_[sorted_[static_cast<size_t>(i)]].text;
}

void SelectionList::Clear() {
  entries_.clear();
  sorted_.clear();
  for (Order& waiting : pending_) waiting.clear();
  for (Positions& keys : keys_) keys.clear();
  runs_.clear();
  runsValid_ = true;
  runsLoose_ = false;
  positionsValid_ = true;
  lookupsSinceChange_ = 0;
  // The table is only made once; a list it fits ranks its entries again.
  ranks_ = rankable_;
}

}  // namespace quorvane

#include "selection_list.h"

#include <algorithm>
#include <bit>
#include <iterator>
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

// An Add compares itself one by one with at most this many pending entries
// with the other kind of key; more are merged first, then searched.
constexpr size_t kScanLimit = 16;

}  // namespace

template <class A, class B>
int SelectionList::order(const A& a, const B& b) {
  if (a.kind == b.kind && a.kind != KeyKind::none) return std::string_view(a.key).compare(b.key);
  return collateCompare(a.text, b.text);
}

namespace {

template <class Kind>
size_t slot(Kind kind) {
  return static_cast<size_t>(kind);
}

}  // namespace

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
  pending_[slot(probe.kind)].push_back(Entry{std::move(probe.key), std::string(text), probe.kind});
  positionsValid_ = false;
  if (!ascii_ && Count() >= kRankFrom) considerRanks();
  return true;
}

SelectionList::Probe SelectionList::probeForAdd(std::string_view text) const {
  if (ranks_ && ascii_->covers(text)) return Probe{ascii_->key(text), text, KeyKind::rank};
  return Probe{collationKey(text), text, KeyKind::collator};
}

size_t SelectionList::pendingCount() const { return pending_[0].size() + pending_[1].size(); }

// Whether an entry with the other kind of key equals the probe (a rank key
// says nothing about a text outside the table, nor a collator key about one
// inside it).
bool SelectionList::heldWithOtherKind(const Probe& probe) const {
  const KeyKind other = probe.kind == KeyKind::rank ? KeyKind::collator : KeyKind::rank;
  const size_t held = keys_[slot(other)].size();
  if (held == 0) return false;
  const std::vector<Entry>& waiting = pending_[slot(other)];
  if (waiting.size() > kScanLimit) insertPending();
  for (const Entry& e : waiting)
    if (order(e, probe) == 0) return true;
  return held > waiting.size() && findInSorted(probe) >= 0;
}

void SelectionList::considerRanks() {
  ascii_ = std::make_unique<AsciiOrder>();
  ranks_ = rankHeldEntries();
}

// Gives the entries the table covers rank keys. False, and nothing changed,
// if that would make two keys equal or unsort the entries: the table's own
// check against the collator rules that out, this only guards it.
bool SelectionList::rankHeldEntries() {
  insertPending();
  std::vector<Entry> entries = sorted_;
  std::array<Positions, 2> keys;
  for (size_t i = 0; i < entries.size(); ++i) {
    Entry& e = entries[i];
    if (ascii_->covers(e.text)) e = Entry{ascii_->key(e.text), std::move(e.text), KeyKind::rank};
    if (!keys[slot(e.kind)].emplace(e.key, static_cast<int>(i)).second) return false;
  }
  if (!std::is_sorted(entries.begin(), entries.end(), less<Entry, Entry>)) return false;
  sorted_ = std::move(entries);
  keys_ = std::move(keys);
  positionsValid_ = true;
  lookupsSinceChange_ = 0;
  return true;
}

// Merges the sorted entries of `from` into the sorted `into` (leaving `from`
// empty). Comparisons between kinds of key ask the collator, so a few entries
// are placed by binary search (k log n comparisons) and many by one pass
// (n + k comparisons).
void SelectionList::mergeInto(std::vector<Entry>& into, std::vector<Entry>& from) {
  if (from.empty()) return;
  const size_t old = into.size();
  if (from.size() * static_cast<size_t>(std::bit_width(old)) >= old + from.size()) {
    into.insert(into.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
    std::inplace_merge(into.begin(), into.begin() + static_cast<std::ptrdiff_t>(old), into.end(),
                       less<Entry, Entry>);
  } else {
    std::vector<size_t> places(from.size());
    auto lower = into.begin();
    for (size_t i = 0; i < from.size(); ++i) {
      lower = std::upper_bound(lower, into.end(), from[i], less<Entry, Entry>);
      places[i] = static_cast<size_t>(lower - into.begin());
    }
    into.resize(old + from.size());
    size_t source = old, target = into.size();
    for (size_t i = from.size(); i-- > 0;) {
      while (source > places[i]) into[--target] = std::move(into[--source]);
      into[--target] = std::move(from[i]);
    }
  }
  from.clear();
}

void SelectionList::insertPending() const {
  if (pendingCount() == 0) return;
  auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
  for (std::vector<Entry>& waiting : pending_) std::sort(waiting.begin(), waiting.end(), byKey);
  std::vector<Entry>& ranked = pending_[slot(KeyKind::rank)];
  std::vector<Entry>& collated = pending_[slot(KeyKind::collator)];
  if (ranked.size() < collated.size()) ranked.swap(collated);
  mergeInto(ranked, collated);
  mergeInto(sorted_, ranked);
  positionsValid_ = false;
  lookupsSinceChange_ = 0;
}

void SelectionList::indexPositions() const {
  for (size_t i = 0; i < sorted_.size(); ++i)
    keys_[slot(sorted_[i].kind)].find(sorted_[i].key)->second = static_cast<int>(i);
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
  auto at = std::lower_bound(sorted_.begin(), sorted_.end(), probe, less<Entry, Probe>);
  auto index = at - sorted_.begin();
  for (const std::vector<Entry>& waiting : pending_)
    for (const Entry& e : waiting)
      if (less(e, probe)) ++index;
  return static_cast<int>(index);
}

// Position of the sorted entry equal to the probe, or -1.
int SelectionList::findInSorted(const Probe& probe) const {
  auto at = std::lower_bound(sorted_.begin(), sorted_.end(), probe, less<Entry, Probe>);
  if (at == sorted_.end() || order(*at, probe) != 0) return -1;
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
  if (ranks_ && ascii_->covers(text)) return findEqual(Probe{ascii_->key(text), text, KeyKind::rank});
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
  return sorted_[static_cast<size_t>(i)].text;
}

void SelectionList::Clear() {
  sorted_.clear();
  for (std::vector<Entry>& waiting : pending_) waiting.clear();
  for (Positions& keys : keys_) keys.clear();
  positionsValid_ = true;
  lookupsSinceChange_ = 0;
  // A list that ranks its entries goes on ranking; the table is only made
  // once.
}

}  // namespace quorvane

#include "selection_list.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

#include "ascii_order.h"
#include "platform/collation.h"

namespace quorvane {

namespace {

// Size from which a list ranks its ASCII entries instead of asking the
// collator for their keys.
constexpr size_t kRankFrom = 48;

// Ranked entries are also chained by the hash of the first this many bytes
// of their keys, so that those starting with a guard at least as long are
// found without sorting them.
constexpr size_t kChainedStart = 16;

// The eight bytes of a key from `depth` as one big-endian number, zeros past
// its end.
std::uint64_t chunkAt(std::string_view key, size_t depth) {
  unsigned char b[8] = {};
  if (depth + 8 <= key.size()) {
    std::memcpy(b, key.data() + depth, 8);  // the usual case: one fixed-size load
  } else if (depth < key.size()) {
    std::memcpy(b, key.data() + depth, key.size() - depth);
  }
  return std::uint64_t{b[0]} << 56 | std::uint64_t{b[1]} << 48 | std::uint64_t{b[2]} << 40 |
         std::uint64_t{b[3]} << 32 | std::uint64_t{b[4]} << 24 | std::uint64_t{b[5]} << 16 |
         std::uint64_t{b[6]} << 8 | std::uint64_t{b[7]};
}

}  // namespace

SelectionList::SelectionList() = default;
SelectionList::~SelectionList() = default;
SelectionList::SelectionList(SelectionList&&) noexcept = default;
SelectionList& SelectionList::operator=(SelectionList&&) noexcept = default;

// Eight bytes a round, mixed by multiplication: keys are short and many.
std::uint32_t SelectionList::hashOf(std::string_view key, bool collated) {
  std::uint64_t h = (key.size() + (collated ? 1u : 0u)) * 0x9E3779B97F4A7C15ull;
  size_t i = 0;
  for (; i + 8 <= key.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, key.data() + i, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  if (i < key.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, key.data() + i, key.size() - i);
    h = (h ^ word) * 0xC4CEB9FE1A85EC53ull;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 29;
  return static_cast<std::uint32_t>(h);
}

int SelectionList::findKey(std::string_view key, bool collated, std::uint32_t hash) const {
  if (table_.empty()) return -1;
  const size_t mask = table_.size() - 1;
  for (size_t at = hash & mask; table_[at] != 0; at = (at + 1) & mask) {
    const std::uint32_t e = table_[at] - 1;
    const Entry& entry = entries_[e];
    if (entry.hash == hash && entry.collated == collated && keyOf(e) == key) return static_cast<int>(e);
  }
  return -1;
}

// Puts the newest entry in the hash table, at most half full.
void SelectionList::placeInTable(std::uint32_t e) {
  if (entries_.size() * 2 > table_.size()) {
    growTable();
    return;
  }
  const size_t mask = table_.size() - 1;
  size_t at = entries_[e].hash & mask;
  while (table_[at] != 0) at = (at + 1) & mask;
  table_[at] = e + 1;
}

void SelectionList::growTable() {
  size_t size = std::max<size_t>(16, table_.size());
  while (entries_.size() * 2 > size) size *= 2;
  table_.assign(size, 0);
  const size_t mask = size - 1;
  for (std::uint32_t e = 0; e < entries_.size(); ++e) {
    size_t at = entries_[e].hash & mask;
    while (table_[at] != 0) at = (at + 1) & mask;
    table_[at] = e + 1;
  }
}

bool SelectionList::Add(std::string_view text) {
  if (!ascii_ && texts_.size() + 1 >= kRankFrom) startRanking();
  const size_t at = keys_.size();
  const bool ranked = ranks_ && ascii_->appendKey(text, keys_);
  if (!ranked) keys_ += collationKey(text);
  const size_t keyLength = keys_.size() - at;
  const std::uint32_t hash = hashOf(std::string_view(keys_).substr(at, keyLength), !ranked);
  bool held = findKey(std::string_view(keys_).substr(at, keyLength), !ranked, hash) >= 0;
  if (!held && ranked) held = guarded(std::string_view(keys_).substr(at, keyLength)) && findCollated(text) >= 0;
  const size_t guardAt = keys_.size();
  if (!held && !ranked && ranks_) {
    appendGuard(text, keys_);
    held = findRanked(std::string_view(keys_).substr(guardAt), text) >= 0;
  }
  if (held) {
    keys_.resize(at);
    return false;
  }
  const auto e = static_cast<std::uint32_t>(entries_.size());
  entries_.push_back(Entry{static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(keyLength),
                           static_cast<std::uint32_t>(guardAt), static_cast<std::uint32_t>(keys_.size() - guardAt),
                           hash, 0, !ranked});
  texts_.emplace_back(text);
  placeInTable(e);
  if (ranked) {
    ranked_.push_back(e);
    chainRanked(e);
  } else {
    collated_.push_back(e);
    ++collatedCount_;
    if (ranks_) addGuard(guardOf(e));
  }
  orderValid_ = false;
  if (ranks_ && !ranked) considerStoppingRanks();
  return true;
}

// Once a sixteenth of the entries (and not just a few) have collator keys,
// all get them, as they would without the table: checking and placing the
// entries of both kinds would ask the collator more often than making the
// keys does.
void SelectionList::considerStoppingRanks() {
  constexpr size_t kShare = 16;
  constexpr size_t kFewest = 16;
  if (collatedCount_ * kShare < std::max(texts_.size(), kShare * kFewest)) return;
  ranks_ = false;
  readdAll();
}

// Adds the held entries again, with the kinds of key the list gives now.
void SelectionList::readdAll() {
  std::vector<std::string> texts = std::move(texts_);
  forgetEntries();
  for (const std::string& text : texts) Add(text);
}

// Makes the rank table and, if it covers anything, adds the held entries
// again with rank keys where it covers them.
void SelectionList::startRanking() {
  ascii_ = std::make_unique<AsciiOrder>();
  ranks_ = ascii_->highestRank() > 0;
  if (ranks_) readdAll();
}

// Appends the guard of a text the table does not cover: the rank key of an
// ASCII text q such that q sorts before the text and the text before q with
// its last character raised by one rank, so that every ASCII text equal to
// it sorts between those two and so has a key that starts with q's. The
// text's own covered start usually serves; failing that a shorter start, and
// a short q is lengthened a character or two by searching the ranks. The
// empty guard (no bound) always holds.
void SelectionList::appendGuard(std::string_view text, std::string& out) const {
  const AsciiOrder& table = *ascii_;
  const int highest = table.highestRank();
  const size_t covered = table.coveredPrefix(text);
  std::string q(text.substr(0, covered));
  auto bounds = [&](const std::string& start) {
    const int rank = table.rankOf(start.back());
    if (rank == highest || collateCompare(start, text) >= 0) return false;
    std::string next = start;
    next.back() = table.charOfRank(rank + 1);
    return collateCompare(text, next) < 0;
  };
  constexpr int kShorterTries = 3;
  bool found = false;
  for (int tries = 0; !q.empty() && tries < kShorterTries && !found; ++tries) {
    found = bounds(q);
    if (!found) q.pop_back();
  }
  if (!found) q.clear();
  constexpr int kLongerSteps = 2;
  const int steps = q.empty() || q.size() < covered ? kLongerSteps : 0;
  for (int step = 0; step < steps; ++step) {
    // The highest rank r with q + r before the text.
    int low = 0, high = highest;
    std::string probe = q + ' ';
    while (low < high) {
      const int middle = (low + high + 1) / 2;
      probe.back() = table.charOfRank(middle);
      if (collateCompare(probe, text) < 0) {
        low = middle;
      } else {
        high = middle - 1;
      }
    }
    if (low == 0) break;
    if (low < highest) {
      probe.back() = table.charOfRank(low + 1);
      if (collateCompare(text, probe) >= 0) break;
    }
    q += table.charOfRank(low);
  }
  table.appendKey(q, out);
}

// Whether a rank key starts with a guard: with the last guard that does not
// sort after it. Rank keys hold no zero byte, so the first eight bytes as a
// number, zeros past the end, order them as their bytes do: only the guards
// that agree with the key on those are compared whole.
bool SelectionList::guarded(std::string_view rankKey) const {
  const std::uint64_t head = chunkAt(rankKey, 0);
  const auto first = std::lower_bound(guardHeads_.begin(), guardHeads_.end(), head);
  const auto last = std::upper_bound(first, guardHeads_.end(), head);
  const auto after = std::upper_bound(guards_.begin() + (first - guardHeads_.begin()),
                                      guards_.begin() + (last - guardHeads_.begin()), rankKey,
                                      [](std::string_view key, const std::string& g) { return key < g; });
  return after != guards_.begin() && rankKey.starts_with(*(after - 1));
}

void SelectionList::addGuard(std::string_view guard) {
  auto after = std::upper_bound(guards_.begin(), guards_.end(), guard,
                                [](std::string_view key, const std::string& g) { return key < g; });
  if (after != guards_.begin() && guard.starts_with(*(after - 1))) return;
  auto last = after;
  while (last != guards_.end() && std::string_view(*last).starts_with(guard)) ++last;
  guards_.insert(guards_.erase(after, last), std::string(guard));
  guardHeads_.clear();
  for (const std::string& g : guards_) guardHeads_.push_back(chunkAt(g, 0));
}

int SelectionList::findCollated(std::string_view text) const {
  if (collatedCount_ == 0) return -1;
  const std::string key = collationKey(text);
  return findKey(key, true, hashOf(key, true));
}

// The first sorted ranked entry that does not sort before the text, whose
// guard is given: those with keys before the guard sort before it, those
// after the keys that start with it sort after it.
size_t SelectionList::rankedBound(std::string_view guard, std::string_view text) const {
  auto keyBefore = [this](std::uint32_t e, std::string_view key) { return keyOf(e) < key; };
  auto first = std::lower_bound(ranked_.begin(), ranked_.end(), guard, keyBefore);
  auto last = std::partition_point(first, ranked_.end(), [&](std::uint32_t e) { return keyOf(e).starts_with(guard); });
  auto at = std::partition_point(first, last, [&](std::uint32_t e) { return collateCompare(texts_[e], text) < 0; });
  return static_cast<size_t>(at - ranked_.begin());
}

// Chains a ranked entry whose key is long enough by the start of its key,
// in a table kept at least as large as the number of ranked entries.
void SelectionList::chainRanked(std::uint32_t e) {
  if (ranked_.size() > chains_.size()) {
    chains_.assign(std::max<size_t>(64, chains_.size() * 2), 0);
    for (std::uint32_t r : ranked_)
      if (entries_[r].keyLength >= kChainedStart) linkChain(r);
    return;
  }
  if (entries_[e].keyLength >= kChainedStart) linkChain(e);
}

void SelectionList::linkChain(std::uint32_t e) {
  std::uint32_t& head = chains_[hashOf(keyOf(e).substr(0, kChainedStart), false) & (chains_.size() - 1)];
  entries_[e].next = head;
  head = e + 1;
}

// The ranked entry equal to a text whose guard is given, or -1: only those
// whose keys start with the guard may be.
int SelectionList::findRanked(std::string_view guard, std::string_view text) const {
  if (ranked_.empty()) return -1;
  if (guard.size() >= kChainedStart) {
    const std::uint32_t chain = hashOf(guard.substr(0, kChainedStart), false) & (chains_.size() - 1);
    for (std::uint32_t link = chains_[chain]; link != 0; link = entries_[link - 1].next) {
      const std::uint32_t e = link - 1;
      if (keyOf(e).starts_with(guard) && collateCompare(texts_[e], text) == 0) return static_cast<int>(e);
    }
    return -1;
  }
  sortPending(ranked_, rankedSorted_);
  const size_t at = rankedBound(guard, text);
  if (at == ranked_.size() || collateCompare(texts_[ranked_[at]], text) != 0) return -1;
  return static_cast<int>(ranked_[at]);
}

int SelectionList::find(std::string_view text) const {
  if (ranks_) {
    probe_.clear();
    if (ascii_->appendKey(text, probe_)) {
      const int e = findKey(probe_, false, hashOf(probe_, false));
      if (e >= 0 || !guarded(probe_)) return e;
      return findCollated(text);
    }
  }
  const int e = findCollated(text);
  if (e >= 0 || !ranks_ || ranked_.empty()) return e;
  probe_.clear();
  appendGuard(text, probe_);
  return findRanked(probe_, text);
}

// Sorts entries whose keys agree on their first `depth` bytes by their keys:
// by the next eight bytes as one number (zeros past a key's end), then each
// group that agrees on those too by the eight after. Keys of paths share
// long starts, which a comparison of whole keys would go over again each
// time.
void SelectionList::sortByKeys(std::uint32_t* first, std::uint32_t* last, size_t depth) const {
  auto before = [this, depth](std::uint32_t a, std::uint32_t b) { return keyOf(a).substr(depth) < keyOf(b).substr(depth); };
  const auto count = static_cast<size_t>(last - first);
  constexpr size_t kSmall = 12;
  if (count < kSmall) {
    std::sort(first, last, before);
    return;
  }
  std::vector<std::pair<std::uint64_t, std::uint32_t>> chunks(count);
  for (size_t i = 0; i < count; ++i) {
    chunks[i] = {chunkAt(keyOf(first[i]), depth), first[i]};
  }
  std::sort(chunks.begin(), chunks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < count; ++i) first[i] = chunks[i].second;
  for (size_t start = 0; start < count;) {
    size_t end = start + 1;
    bool allLonger = keyOf(first[start]).size() > depth + 8;
    while (end < count && chunks[end].first == chunks[start].first) {
      allLonger = allLonger && keyOf(first[end]).size() > depth + 8;
      ++end;
    }
    if (end - start > 1) {
      if (allLonger) {
        sortByKeys(first + start, first + end, depth + 8);
      } else {
        std::sort(first + start, first + end, before);
      }
    }
    start = end;
  }
}

// Sorts the entries added to one kind since it was last sorted, by key, and
// merges them with the sorted ones: by one pass if they are many, else each
// placed by binary search, so that a few cost a few searches and one shift.
void SelectionList::sortPending(Order& order, size_t& sortedCount) const {
  auto before = [this](std::uint32_t a, std::uint32_t b) { return keyOf(a) < keyOf(b); };
  const size_t old = sortedCount;
  const size_t added = order.size() - old;
  sortedCount = order.size();
  if (added == 0) return;
  sortByKeys(order.data() + old, order.data() + order.size(), 0);
  if (old == 0) return;
  if (added * static_cast<size_t>(std::bit_width(old)) >= old) {
    std::inplace_merge(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(old), order.end(), before);
    return;
  }
  const Order pending(order.begin() + static_cast<std::ptrdiff_t>(old), order.end());
  size_t source = old, target = order.size();
  for (size_t i = added; i-- > 0;) {
    const auto at = static_cast<size_t>(
        std::upper_bound(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(source), pending[i], before) -
        order.begin());
    std::move_backward(order.begin() + static_cast<std::ptrdiff_t>(at),
                       order.begin() + static_cast<std::ptrdiff_t>(source),
                       order.begin() + static_cast<std::ptrdiff_t>(target));
    target -= source - at;
    source = at;
    order[--target] = pending[i];
  }
}

// Sorts each kind and places every collator-keyed entry among the ranked ones.
void SelectionList::ensureOrder() const {
  if (orderValid_) return;
  sortPending(ranked_, rankedSorted_);
  sortPending(collated_, collatedSorted_);
  sorted_.clear();
  sorted_.reserve(texts_.size());
  size_t next = 0;
  for (std::uint32_t e : collated_) {
    const size_t at = ranked_.empty() ? 0 : rankedBound(guardOf(e), texts_[e]);
    while (next < at) sorted_.push_back(ranked_[next++]);
    sorted_.push_back(e);
  }
  while (next < ranked_.size()) sorted_.push_back(ranked_[next++]);
  position_.resize(sorted_.size());
  for (size_t i = 0; i < sorted_.size(); ++i) position_[sorted_[i]] = static_cast<std::uint32_t>(i);
  orderValid_ = true;
}

int SelectionList::IndexOf(std::string_view text) const {
  if (Count() == 0) return -1;
  const int e = find(text);
  if (e < 0) return -1;
  ensureOrder();
  return static_cast<int>(position_[static_cast<size_t>(e)]);
}

bool SelectionList::Contains(std::string_view text) const { return IndexOf(text) >= 0; }

int SelectionList::Count() const { return static_cast<int>(texts_.size()); }

const std::string& SelectionList::Get(int i) const {
  if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  ensureOrder();
  return texts_[sorted_[static_cast<size_t>(i)]];
}

// The rank table, once made, stays: a list it fits ranks its entries again.
void SelectionList::Clear() {
  ranks_ = ascii_ && ascii_->highestRank() > 0;
  forgetEntries();
}

void SelectionList::forgetEntries() {
  texts_.clear();
  entries_.clear();
  keys_.clear();
  table_.clear();
  chains_.clear();
  collatedCount_ = 0;
  guards_.clear();
  guardHeads_.clear();
  ranked_.clear();
  rankedSorted_ = 0;
  collated_.clear();
  collatedSorted_ = 0;
  sorted_.clear();
  position_.clear();
  orderValid_ = true;
}

}  // namespace quorvane

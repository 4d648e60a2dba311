#include "selection_list.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "ascii_order.h"
#include "platform/collation.h"

namespace quorvane {

namespace {

// The list's keys order as plain bytes: unsigned, shorter first on a tie.
bool keyLess(const std::string& a, const std::string& b) { return a < b; }
bool entryLess(const auto& a, const auto& b) { return keyLess(a.key, b.key); }

// Size from which a list ranks its ASCII entries instead of asking the
// collator for their keys.
constexpr int kRankFrom = 48;

// Lookups count the pending Adds rather than merge them while there are at
// most this many, so that Adds and lookups may alternate cheaply.
constexpr size_t kPendingLimit = 64;

std::string collatorKey(const SelectionList&, std::string_view text) { return collationKey(text); }

}  // namespace

SelectionList::SelectionList() = default;
SelectionList::~SelectionList() = default;
SelectionList::SelectionList(SelectionList&&) noexcept = default;
SelectionList& SelectionList::operator=(SelectionList&&) noexcept = default;

bool SelectionList::Add(std::string_view text) {
  if (rankKeys_ && !ascii_->covers(text)) rekey(collatorKey);
  std::string key = rankKeys_ ? ascii_->key(text) : collationKey(text);
  if (!keys_.emplace(key, -1).second) return false;
  pending_.push_back(Entry{std::move(key), std::string(text)});
  positionsValid_ = false;
  if (!ascii_ && Count() >= kRankFrom) considerRanks();
  return true;
}

void SelectionList::considerRanks() {
  ascii_ = std::make_unique<AsciiOrder>();
  insertPending();
  for (const Entry& e : sorted_)
    if (!ascii_->covers(e.text)) return;
  rekey([](const SelectionList& list, std::string_view text) { return list.ascii_->key(text); });
}

bool SelectionList::rekey(KeyFunction key) {
  insertPending();
  std::vector<std::string> newKeys;
  std::unordered_map<std::string, int> newIndex;
  newKeys.reserve(sorted_.size());
  for (size_t i = 0; i < sorted_.size(); ++i) {
    newKeys.push_back(key(*this, sorted_[i].text));
    if (!newIndex.emplace(newKeys.back(), static_cast<int>(i)).second) return false;
  }
  for (size_t i = 0; i < sorted_.size(); ++i) sorted_[i].key = std::move(newKeys[i]);
  keys_ = std::move(newIndex);
  rankKeys_ = key != collatorKey;
  // Both kinds of key follow the collation; sorting again only guards that.
  if (!std::is_sorted(sorted_.begin(), sorted_.end(), entryLess<Entry, Entry>)) {
    std::stable_sort(sorted_.begin(), sorted_.end(), entryLess<Entry, Entry>);
    positionsValid_ = false;
  }
  return true;
}

void SelectionList::insertPending() const {
  if (pending_.empty()) return;
  if (pending_.size() == 1) {
    auto at = std::upper_bound(sorted_.begin(), sorted_.end(), pending_.front(), entryLess<Entry, Entry>);
    sorted_.insert(at, std::move(pending_.front()));
  } else {
    std::sort(pending_.begin(), pending_.end(), entryLess<Entry, Entry>);
    const auto middle = static_cast<std::ptrdiff_t>(sorted_.size());
    sorted_.insert(sorted_.end(), std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    std::inplace_merge(sorted_.begin(), sorted_.begin() + middle, sorted_.end(), entryLess<Entry, Entry>);
  }
  pending_.clear();
  positionsValid_ = false;
  lookupsSinceChange_ = 0;
}

void SelectionList::indexPositions() const {
  for (size_t i = 0; i < sorted_.size(); ++i) keys_[sorted_[i].key] = static_cast<int>(i);
  positionsValid_ = true;
}

int SelectionList::findKey(const std::string& key) const {
  auto found = keys_.find(key);
  if (found == keys_.end()) return -1;
  if (pending_.size() > kPendingLimit) insertPending();
  if (pending_.empty()) {
    if (positionsValid_) return found->second;
    if (++lookupsSinceChange_ > sorted_.size() / 16 + 8) {
      indexPositions();
      return found->second;
    }
  }
  // The entries before it: those of the sorted part, and the pending ones
  // with a smaller key.
  auto at = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                             [](const Entry& e, const std::string& k) { return keyLess(e.key, k); });
  auto index = at - sorted_.begin();
  for (const Entry& e : pending_)
    if (keyLess(e.key, key)) ++index;
  return static_cast<int>(index);
}

// A text outside the rank table against entries that all have rank keys: the
// entries are in collation order, so the collator itself can search them.
int SelectionList::findByComparison(std::string_view text) const {
  insertPending();
  auto at = std::lower_bound(sorted_.begin(), sorted_.end(), text,
                             [](const Entry& e, std::string_view t) { return collateCompare(e.text, t) < 0; });
  if (at == sorted_.end() || collateCompare(at->text, text) != 0) return -1;
  return static_cast<int>(at - sorted_.begin());
}

int SelectionList::IndexOf(std::string_view text) const {
  if (keys_.empty()) return -1;
  if (!rankKeys_) return findKey(collationKey(text));
  if (!ascii_->covers(text)) return findByComparison(text);
  return findKey(ascii_->key(text));
}

bool SelectionList::Contains(std::string_view text) const { return IndexOf(text) >= 0; }

int SelectionList::Count() const { return static_cast<int>(keys_.size()); }

const std::string& SelectionList::Get(int i) const {
  if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  insertPending();
  return sorted_[static_cast<size_t>(i)].text;
}

void SelectionList::Clear() {
  sorted_.clear();
  pending_.clear();
  keys_.clear();
  positionsValid_ = true;
  lookupsSinceChange_ = 0;
  // A list that has ranked its entries once goes on ranking; the table is
  // only made once.
  rankKeys_ = ascii_ != nullptr;
}

}  // namespace quorvane

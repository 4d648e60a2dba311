#include "selection_list.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "platform/collation.h"

namespace quorvane {

// Keys order as plain bytes: unsigned, shorter first on a tie.
std::vector<SelectionList::Entry>::const_iterator SelectionList::lowerBound(const std::string& key) const {
  return std::lower_bound(sorted_.cbegin(), sorted_.cend(), key,
                          [](const Entry& entry, const std::string& k) { return entry.key < k; });
}

bool SelectionList::Add(std::string_view text) {
  std::string key = collationKey(text);
  const auto at = lowerBound(key);
  if (at != sorted_.cend() && at->key == key) return false;
  return pending_.try_emplace(std::move(key), text).second;
}

// Sorts the waiting Adds and merges them with the sorted entries. No two
// keys are equal, so the order is the same whichever way the merge goes.
void SelectionList::sortPending() const {
  if (pending_.empty()) return;
  const auto old = static_cast<std::ptrdiff_t>(sorted_.size());
  sorted_.reserve(sorted_.size() + pending_.size());
  while (!pending_.empty()) {
    auto node = pending_.extract(pending_.begin());
    sorted_.push_back(Entry{std::move(node.key()), std::move(node.mapped())});
  }
  auto byKey = [](const Entry& a, const Entry& b) { return a.key < b.key; };
  std::sort(sorted_.begin() + old, sorted_.end(), byKey);
  std::inplace_merge(sorted_.begin(), sorted_.begin() + old, sorted_.end(), byKey);
}

int SelectionList::IndexOf(std::string_view text) const {
  if (Count() == 0) return -1;
  sortPending();
  const std::string key = collationKey(text);
  const auto at = lowerBound(key);
  if (at == sorted_.cend() || at->key != key) return -1;
  return static_cast<int>(at - sorted_.cbegin());
}

bool SelectionList::Contains(std::string_view text) const { return IndexOf(text) >= 0; }

int SelectionList::Count() const { return static_cast<int>(sorted_.size() + pending_.size()); }

const std::string& SelectionList::Get(int i) const {
  if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  sortPending();
  return sorted_[static_cast<std::size_t>(i)].text;
}

void SelectionList::Clear() {
  sorted_.clear();
  pending_.clear();
}

}  // namespace quorvane

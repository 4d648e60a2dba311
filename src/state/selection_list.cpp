#include "selection_list.h"

#include <algorithm>
#include <stdexcept>

namespace quorvane {

// Keys order as plain bytes: unsigned, shorter first on a tie.
std::vector<KeyedText>::const_iterator SelectionList::lowerBound(std::string_view key) const {
  return std::lower_bound(entries_.cbegin(), entries_.cend(), key,
                          [](const KeyedText& entry, std::string_view k) { return entry.key < k; });
}

void SelectionList::Fill(std::vector<KeyedText> entries) {
  // A stable sort keeps equal keys in the order given, so the first of them
  // is the one that stays.
  std::stable_sort(entries.begin(), entries.end(), [](const KeyedText& a, const KeyedText& b) { return a.key < b.key; });
  entries.erase(std::unique(entries.begin(), entries.end(),
                            [](const KeyedText& a, const KeyedText& b) { return a.key == b.key; }),
                entries.end());
  entries_ = std::move(entries);
}

void SelectionList::Fill(const std::vector<std::string>& texts) { Fill(keyedTexts(texts)); }

bool SelectionList::Add(std::string_view text) {
  std::string key = collationKey(text);
  const auto at = lowerBound(key);
  if (at != entries_.cend() && at->key == key) return false;
  entries_.insert(at, KeyedText{std::move(key), std::string(text)});
  return true;
}

int SelectionList::IndexOfKey(std::string_view key) const {
  const auto at = lowerBound(key);
  if (at == entries_.cend() || at->key != key) return -1;
  return static_cast<int>(at - entries_.cbegin());
}

int SelectionList::IndexOf(std::string_view text) const {
  if (entries_.empty()) return -1;
  return IndexOfKey(collationKey(text));
}

bool SelectionList::Contains(std::string_view text) const { return IndexOf(text) >= 0; }

int SelectionList::Count() const { return static_cast<int>(entries_.size()); }

const std::string& SelectionList::Get(int i) const {
  if (i < 0 || i >= Count()) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  return entries_[static_cast<std::size_t>(i)].text;
}

void SelectionList::Clear() { entries_.clear(); }

}  // namespace quorvane

#include "selection_list.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>

namespace quorvane {

// Keys order as plain bytes: unsigned, shorter first on a tie.
std::vector<KeyedText>::const_iterator SelectionList::lowerBound(std::string_view key) const {
  return std::lower_bound(entries_.cbegin(), entries_.cend(), key,
                          [](const KeyedText& entry, std::string_view k) { return entry.key < k; });
}

// The entries' places are sorted, by key and, among equal keys, by the order
// given, so that the first of equal texts is the one that stays; then each
// entry is moved once, to its place.
void SelectionList::Fill(std::vector<KeyedText> entries) {
  std::vector<std::uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(), [&entries](std::uint32_t a, std::uint32_t b) {
    const int c = entries[a].key.compare(entries[b].key);
    return c < 0 || (c == 0 && a < b);
  });
  entries_.clear();
  entries_.reserve(entries.size());
  for (const std::uint32_t i : order)
    if (entries_.empty() || entries_.back().key != entries[i].key) entries_.push_back(std::move(entries[i]));
}

void SelectionList::Fill(std::vector<std::string> texts) { Fill(keyedTexts(std::move(texts))); }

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

bool liesInFolder(std::string_view relativePath, std::string_view folder) {
  if (folder.empty()) return true;
  // The path's first parts, as many as the folder has.
  const std::size_t parts = static_cast<std::size_t>(std::count(folder.begin(), folder.end(), '\\'));
  std::size_t end = 0;
  for (std::size_t found = 0; found < parts; ++found) {
    end = relativePath.find('\\', end);
    if (end == std::string_view::npos) return false;
    ++end;
  }
  const std::string_view head = relativePath.substr(0, end);
  return head == folder || collateEqual(head, folder);
}

}  // namespace quorvane

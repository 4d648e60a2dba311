#include "ascii_order.h"

#include <algorithm>
#include <vector>

#include "platform/collation.h"

namespace quorvane {

namespace {

std::string printableAscii() {
  std::string chars;
  for (char c = 0x20; c < 0x7F; ++c) chars += c;
  return chars;
}

}  // namespace

AsciiOrder::AsciiOrder() {
  std::string chars = printableAscii();
  if (rankAll(chars)) return;
  // The word sort of Windows weighs hyphens and apostrophes by what surrounds
  // them; without them the rest may still be ranked.
  std::erase_if(chars, [](char c) { return c == '-' || c == '\''; });
  if (rankAll(chars)) return;
  rank_.fill(0);
}

bool AsciiOrder::rankAll(std::string_view chars) {
  rank_.fill(0);
  std::vector<std::string> sorted;
  for (char c : chars) sorted.emplace_back(1, c);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const std::string& a, const std::string& b) { return collateCompare(a, b) < 0; });
  unsigned char rank = 0;
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (i == 0 || collateCompare(sorted[i - 1], sorted[i]) != 0) ++rank;
    rank_[static_cast<unsigned char>(sorted[i][0])] = rank;
  }
  return consistentWithCollation(chars);
}

// Every text of one or two of the characters, in key order: each neighbour
// must compare as the keys do.
bool AsciiOrder::consistentWithCollation(std::string_view chars) const {
  std::vector<std::string> texts;
  texts.reserve(chars.size() * (chars.size() + 1));
  for (char a : chars) {
    texts.emplace_back(1, a);
    for (char b : chars) texts.push_back(std::string{a, b});
  }
  std::vector<std::pair<std::string, std::string>> keyed;
  keyed.reserve(texts.size());
  for (auto& t : texts) keyed.emplace_back(key(t), std::move(t));
  std::sort(keyed.begin(), keyed.end());
  for (size_t i = 1; i < keyed.size(); ++i) {
    const int expected = keyed[i - 1].first == keyed[i].first ? 0 : -1;
    const int order = collateCompare(keyed[i - 1].second, keyed[i].second);
    if ((order < 0 ? -1 : (order == 0 ? 0 : 1)) != expected) return false;
  }
  return true;
}

bool AsciiOrder::covers(std::string_view text) const {
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 128 || rank_[b] == 0) return false;
  }
  return true;
}

std::string AsciiOrder::key(std::string_view text) const {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(rank_[static_cast<unsigned char>(text[i])]);
  return out;
}

}  // namespace quorvane

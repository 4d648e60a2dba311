#include "ascii_order.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
  if (!rankAll(chars)) {
    // The word sort of Windows weighs hyphens and apostrophes by what
    // surrounds them; without them the rest may still be ranked.
    std::erase_if(chars, [](char c) { return c == '-' || c == '\''; });
    if (!rankAll(chars)) rank_.fill(0);
  }
  indexRanks();
}

void AsciiOrder::indexRanks() {
  highest_ = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const int rank = rank_[static_cast<size_t>(byte)];
    if (rank == 0) continue;
    chars_[static_cast<size_t>(rank)] = static_cast<char>(byte);
    highest_ = std::max(highest_, rank);
  }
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
// must compare as the keys do. A text is held as its two rank bytes (the
// second 0 for a one-character text), which order exactly as its key does.
bool AsciiOrder::consistentWithCollation(std::string_view chars) const {
  std::vector<unsigned> texts;  // first char << 8 | second char (0: none)
  texts.reserve(chars.size() * (chars.size() + 1));
  for (char a : chars) {
    const unsigned first = static_cast<unsigned char>(a) << 8;
    texts.push_back(first);
    for (char b : chars) texts.push_back(first | static_cast<unsigned char>(b));
  }
  auto rankOf = [this](unsigned text) {
    const unsigned second = text & 0xFF;
    return (rank_[text >> 8] << 8) | (second ? rank_[second] : 0u);
  };
  // Sorted by rank: each text carries its rank bytes above its own bytes, so
  // plain integers sort (texts of equal rank may come in any order).
  std::vector<std::uint32_t> ranked;
  ranked.reserve(texts.size());
  for (unsigned text : texts) ranked.push_back((rankOf(text) << 16) | text);
  std::sort(ranked.begin(), ranked.end());
  for (size_t i = 0; i < texts.size(); ++i) texts[i] = ranked[i] & 0xFFFF;
  auto view = [](unsigned text, char (&buffer)[2]) {
    buffer[0] = static_cast<char>(text >> 8);
    buffer[1] = static_cast<char>(text & 0xFF);
    return std::string_view(buffer, (text & 0xFF) ? 2 : 1);
  };
  char left[2], right[2];
  for (size_t i = 1; i < texts.size(); ++i) {
    const int expected = rankOf(texts[i - 1]) == rankOf(texts[i]) ? 0 : -1;
    const int order = collateCompare(view(texts[i - 1], left), view(texts[i], right));
    if ((order < 0 ? -1 : (order == 0 ? 0 : 1)) != expected) return false;
  }
  return true;
}

bool AsciiOrder::covers(std::string_view text) const {
  for (char c : text)
    if (rank_[static_cast<unsigned char>(c)] == 0) return false;
  return true;
}

std::string AsciiOrder::key(std::string_view text) const {
  std::string out(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(rank_[static_cast<unsigned char>(text[i])]);
  return out;
}

bool AsciiOrder::keyOf(std::string_view text, std::string& key) const {
  key.resize(text.size());
  char* out = key.data();
  for (char c : text) {
    const unsigned char rank = rank_[static_cast<unsigned char>(c)];
    if (rank == 0) return false;
    *out++ = static_cast<char>(rank);
  }
  return true;
}

// Looks every byte up without a test and then looks for an uncovered one (a
// zero rank) in the key, four bytes a round: a few steps less per byte.
bool AsciiOrder::appendKey(std::string_view text, std::string& out) const {
  const size_t start = out.size();
  const size_t n = text.size();
  out.resize(start + n);
  auto* key = reinterpret_cast<unsigned char*>(out.data() + start);
  const auto* in = reinterpret_cast<const unsigned char*>(text.data());
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const unsigned char a = rank_[in[i]], b = rank_[in[i + 1]], c = rank_[in[i + 2]], d = rank_[in[i + 3]];
    key[i] = a;
    key[i + 1] = b;
    key[i + 2] = c;
    key[i + 3] = d;
  }
  for (; i < n; ++i) key[i] = rank_[in[i]];
  if (n != 0 && std::memchr(key, 0, n) != nullptr) {
    out.resize(start);
    return false;
  }
  return true;
}

size_t AsciiOrder::coveredPrefix(std::string_view text) const {
  size_t n = 0;
  while (n < text.size() && rank_[static_cast<unsigned char>(text[n])] != 0) ++n;
  return n;
}

}  // namespace quorvane

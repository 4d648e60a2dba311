#pragma once
// The selection: relative paths of the ticked files, kept sorted by the
// user's locale with letter case ignored (collateCompare); a text equal to a
// held entry is not added, so the spelling added first stays.
//
// One sorted vector of (collation key, text), searched with lower_bound.
// Order and equality are the keys' alone: their byte order is
// collateCompare's and two keys are equal exactly when the texts are (ICU
// sort keys at the strength of the comparison; on Windows LCMapStringEx sort
// keys under the comparison's flag; tests/state/collation_test.cpp holds
// both to this). The list is filled in one go (Fill: the selection file's
// entries, the ticked files): sorted once by key, the first of equal keys
// kept. Keys are made with the locale in force: pin it (setCollationLocale)
// before using a list, not while it holds entries.
#include <string>
#include <string_view>
#include <vector>

#include "platform/collation.h"

namespace quorvane {

class SelectionList {
 public:
  SelectionList() = default;
  SelectionList(SelectionList&&) noexcept = default;
  SelectionList& operator=(SelectionList&&) noexcept = default;

  // Replaces the entries with these texts, in sorted order; of texts that are
  // equal, the one that comes first in `entries` stays. Each key must be
  // collationKey(text); the texts that come with their keys (from the scan)
  // need none made again.
  void Fill(std::vector<KeyedText> entries);
  void Fill(std::vector<std::string> texts);
  // Inserts the text at its sorted place unless an equal entry is held.
  // Returns whether it was added.
  bool Add(std::string_view text);
  // Index of the equal entry, or -1. An empty list makes no key.
  int IndexOf(std::string_view text) const;
  // The same for a text whose key is given.
  int IndexOfKey(std::string_view key) const;
  bool Contains(std::string_view text) const;
  int Count() const;
  // Entry at position i (0-based, sorted order); throws std::out_of_range
  // "List index out of bounds (%d)" outside 0..Count()-1.
  const std::string& Get(int i) const;
  void Clear();

 private:
  // The first entry whose key does not come before the key.
  std::vector<KeyedText>::const_iterator lowerBound(std::string_view key) const;

  std::vector<KeyedText> entries_;  // by key
};

// Whether a relative path (backslashes, as the selection holds it) lies in a
// folder given as a relative path ending in a backslash; every path lies in
// the empty folder, the data folder itself. The folder's parts are compared
// as the selection compares its entries, letter case ignored.
bool liesInFolder(std::string_view relativePath, std::string_view folder);

}  // namespace quorvane

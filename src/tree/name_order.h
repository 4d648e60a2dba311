#pragma once
// The order in which NTFS lists a folder: names compared as UTF-16 code
// units after each unit is upper-cased on its own (the file system's upcase
// table), files and folders mixed. The scan sorts every folder's listing this
// way on every file system, so the tree looks the same wherever the data
// folder lies.
#include <string>
#include <string_view>

#include "folder_listing.h"

namespace quorvane {

// The UTF-16 code units of a UTF-8 name, each upper-cased. A byte that is not
// part of valid UTF-8 (possible in POSIX names) becomes a unit of its own in
// the range 0xDC80 to 0xDCFF, so distinct names never get the same key unless
// they differ in letter case alone.
std::u16string ntfsSortKey(std::string_view utf8Name);

// <0, 0 or >0 as a sorts before, equal to or after b in NTFS order; names
// that differ in letter case alone compare equal.
int ntfsCompare(std::string_view a, std::string_view b);

// True when ntfsCompare(a, b) is 0 (the names differ in letter case alone,
// or not at all), found without making keys when both are ASCII.
bool ntfsSameName(std::string_view a, std::string_view b);

// Puts the listing's items in NTFS order; names that differ in letter case
// alone (possible on POSIX) keep a fixed order among themselves, by their
// UTF-16 units.
void sortInNtfsOrder(FolderListing& listing);

// Each UTF-16 code unit upper-cased on its own by Unicode's simple case
// mapping (one table, the same on every system); surrogates and units
// without a single-unit upper case stay as they are.
void upcaseUnits(std::u16string& units);

}  // namespace quorvane

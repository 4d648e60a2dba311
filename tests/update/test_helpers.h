#pragma once
// Temporary folders and file helpers shared by the update tests.
#include "support/temp_files.h"

namespace quorvane::test {

using testing_support::readFile;
using testing_support::TempFolder;
using testing_support::writeFile;

}  // namespace quorvane::test

#include <initializer_list>
#include <string_view>

#include "state/selection_list.h"

namespace quorvane::test {

inline SelectionList selectionOf(std::initializer_list<std::string_view> paths) {
  SelectionList list;
  for (auto p : paths) list.Add(p);
  return list;
}

// LF line ends become CR LF.
inline std::string crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace quorvane::test

#pragma once
// The record behind one entry of the data folder tree.
#include <string>
#include <utility>

namespace quorvane {

// Made by the scan for every file and folder it shows, and never changed
// afterwards.
struct TSelectionData {
  TSelectionData(std::string displayName, std::string relativePath)
      : DisplayName(std::move(displayName)), RelativePath(std::move(relativePath)) {}

  std::string DisplayName;   // the name as the directory listing gave it (UTF-8)
  std::string RelativePath;  // images\icons\a.png: backslashes, no leading or trailing one
};

}  // namespace quorvane

// On Windows the data folder box is used as typed, and a chosen folder goes
// into it as the chooser gives it, with a trailing backslash.
#include "data_folder_box.h"

namespace quorvane {

std::string dataFolderFromBox(std::string_view boxText) { return std::string(boxText); }

std::string dataFolderForBox(std::string_view, std::string_view chosenFolder) {
  return folderTextWithBackslashes(chosenFolder);
}

}  // namespace quorvane

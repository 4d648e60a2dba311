/*
 * Builds the status sentences shown after an update or a reload from results handed in; nothing is
 * kept between calls. updateStatus and reloadStatus both start with the project's file name and
 * end with clockTime, and put the optional note and the unreadable folders between them. They
 * differ in order: an update names the folders before the note, a reload after it.
 */
#include "status_line.h"

#include <cstdio>

#include "platform/files.h"
#include "platform/printable_text.h"

namespace quorvane {
namespace {

std::string count(std::size_t number, const char* one, const char* many) {
  return std::to_string(number) + " " + (number == 1 ? one : many);
}

}  // namespace

std::string deploySummary(const DeployReport& report) {
  return std::to_string(report.added) + " added, " + std::to_string(report.removed) + " removed, " +
         std::to_string(report.updated) + " updated, " + std::to_string(report.kept) + " kept";
}

std::string clockTime(const StampTime& time) {
  // "14:05:07" takes 9 bytes with its terminator; snprintf would cut a longer result to fit the
  // array instead of writing past it.
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

std::string unreadableFoldersText(std::string_view dataRoot, const std::vector<std::string>& folders) {
  if (folders.empty()) return {};
  // The root and the folder are joined as they are, so dataRoot must bring its own trailing
  // separator: "data\" and "locked\" give data/locked where the separator is a slash.
  const auto shown = [&](const std::string& folder) {
    std::string path = shownPath(std::string(dataRoot) + folder);
    // A folder is named without its last separator, the data folder with it.
    if (!folder.empty() && path.size() > 1) path.pop_back();
    return printableText(path);
  };
  std::string text;
  if (folders.size() == 1) {
    text = folders[0].empty() ? "the data folder " : "the folder ";
    text += shown(folders[0]);
  } else {
    text = "the folders ";
    for (std::size_t i = 0; i < folders.size(); ++i) {
      // Commas between the names and "and" before the last: three folders read "a, b and c".
      if (i > 0) text += i + 1 == folders.size() ? " and " : ", ";
      text += shown(folders[i]);
    }
  }
  return text + " could not be read";
}

std::string updateStatus(std::string_view projectPath, const UpdateResult& result, const StampTime& time,
                         std::string_view note, std::string_view dataRoot,
                         const std::vector<std::string>& unreadableFolders) {
  std::string line(namePart(projectPath));
  line += ": " + deploySummary(result.report) + "; ";
  if (result.backup.made())
    line += "backup " + shownPath("backup.dproj\\" + std::string(namePart(result.backup.path)));
  else
    line += "no backup could be made (" + result.backup.failure + ")";
  // "its" or "their" follows the number of folders, while count words the verb by the number of
  // entries, so one folder with three entries gives "its 3 entries were kept".
  if (!unreadableFolders.empty()) {
    line += "; " + unreadableFoldersText(dataRoot, unreadableFolders) + ", ";
    line += unreadableFolders.size() == 1 ? "its " : "their ";
    line += count(result.report.untouched, "entry was kept", "entries were kept");
  }
  if (!note.empty()) line += "; " + std::string(note);
  line += "; " + clockTime(time);
  return line;
}

std::string reloadStatus(std::string_view projectPath, std::string_view dataRoot, std::size_t files,
                         std::size_t ticked, const StampTime& time, std::string_view note,
                         const std::vector<std::string>& unreadableFolders) {
  std::string line(namePart(projectPath));
  line += ": " + count(files, "file", "files");
  // An empty data root drops the " in ..." part, leaving "Demo.dproj: 12 files, 2 ticked; ".
  if (!dataRoot.empty()) line += " in " + shownPath(dataRoot);
  line += ", " + std::to_string(ticked) + " ticked; ";
  if (!note.empty()) line += std::string(note) + "; ";
  if (!unreadableFolders.empty()) line += unreadableFoldersText(dataRoot, unreadableFolders) + "; ";
  line += clockTime(time);
  return line;
}

}  // namespace quorvane

#include "status_line.h"

#include <cstdio>

#include "platform/files.h"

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
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.hour, time.minute, time.second);
  return text;
}

std::string updateStatus(std::string_view projectPath, const UpdateResult& result, const StampTime& time,
                         std::string_view note) {
  std::string line(namePart(projectPath));
  line += ": " + deploySummary(result.report) + "; ";
  if (result.backup.made())
    line += "backup backup.dproj\\" + std::string(namePart(result.backup.path));
  else
    line += "no backup could be made (" + result.backup.failure + ")";
  if (!note.empty()) line += "; " + std::string(note);
  line += "; " + clockTime(time);
  return line;
}

std::string reloadStatus(std::string_view projectPath, std::string_view dataRoot, std::size_t files,
                         std::size_t ticked, const StampTime& time, std::string_view note) {
  std::string line(namePart(projectPath));
  line += ": " + count(files, "file", "files");
  if (!dataRoot.empty()) line += " in " + std::string(dataRoot);
  line += ", " + std::to_string(ticked) + " ticked; ";
  if (!note.empty()) line += std::string(note) + "; ";
  line += clockTime(time);
  return line;
}

}  // namespace quorvane

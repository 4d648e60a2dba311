#include "backup.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace quorvane {

std::string backupStamp(const StampTime& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d-%02d.%02d.%02d.%03d", t.day, t.month, t.year, t.hour,
                t.minute, t.second, t.millisecond);
  return buf;
}

std::string backupStamp(std::chrono::system_clock::time_point moment) {
  return backupStamp(localStampTime(moment));
}

std::string backupFolderPath(std::string_view projectPath) {
  std::string folder(folderPart(projectPath));
  folder += "backup.dproj\\";
  return folder;
}

std::string backupFilePath(std::string_view projectPath, std::string_view stamp) {
  std::string path = backupFolderPath(projectPath);
  path += namePart(projectPath);
  path += '-';
  path += stamp;
  return path;
}

BackupResult backupProjectFile(const std::string& projectPath, std::chrono::system_clock::time_point moment) {
  std::error_code ignored;
  std::filesystem::create_directories(fsPath(backupFolderPath(projectPath)), ignored);
  const std::string target = backupFilePath(projectPath, backupStamp(moment));
  // copy_options::none fails when the target exists, so no copy is replaced.
  std::error_code error;
  std::filesystem::copy_file(fsPath(projectPath), fsPath(target), std::filesystem::copy_options::none, error);
  if (error) return BackupResult{{}, error.message()};
  return BackupResult{target, {}};
}

BackupResult backupProjectFile(const std::string& projectPath) {
  return backupProjectFile(projectPath, std::chrono::system_clock::now());
}

}  // namespace quorvane

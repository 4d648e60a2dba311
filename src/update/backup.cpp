/*
 * Names and makes the time-stamped copy of a project file. The moment becomes a stamp, the stamp
 * and project path become the target path, and copyFileWhole does the copying; whatever it throws
 * is turned into a BackupResult.
 */
#include "backup.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "platform/printable_text.h"
#include "platform/safe_write.h"

namespace quorvane {

// The base is initialised before the members, so the message is built while file and reason still
// hold their text.
CopyError::CopyError(std::string_view what, std::string file, std::string reason)
    : std::runtime_error(fileErrorText(what, file, reason)), file_(std::move(file)), reason_(std::move(reason)) {}

std::string backupStamp(const StampTime& t) {
  // A normal stamp takes 23 characters and the terminator; millisecond 7 prints as 007.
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
  // Appended without a separator, so folderPart has to keep its trailing one.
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

BackupResult backupProjectFile(const std::string& projectPath, std::chrono::system_clock::time_point moment,
                               const BackupFault& fault) {
  const std::string folder = backupFolderPath(projectPath);
  // Two backups within one millisecond share this name; the second then fails, as a copy is never
  // replaced.
  const std::string target = backupFilePath(projectPath, backupStamp(moment));
  // A folder that cannot be made shows in the copy's failure, which names
  // the copy's path.
  std::error_code ignored;
  std::filesystem::create_directories(fsPath(folder), ignored);
  try {
    copyFileWhole(projectPath, target, fault);
  } catch (const CopyError& e) {
    // The specific types must be caught before std::exception, or the failing file and system
    // reason would be lost.
    return {std::string(), printableText(e.reason()), e.file()};
  } catch (const SafeWriteError& e) {
    return {std::string(), printableText(systemErrorMessage(e.systemError())), target};
  } catch (const std::bad_alloc&) {
    return {std::string(), "Out of memory", target};
  } catch (const std::exception& e) {
    return {std::string(), printableText(e.what()), target};
  }
  return {target, std::string(), std::string()};
}

BackupResult backupProjectFile(const std::string& projectPath) {
  return backupProjectFile(projectPath, std::chrono::system_clock::now());
}

}  // namespace quorvane

#pragma once
// The time-stamped copy of the project file that every update leaves in the
// folder backup.dproj beside it.
#include <chrono>
#include <string>
#include <string_view>

namespace quorvane {

// A local date and time, as the stamp shows it.
struct StampTime {
  int year = 0;
  int month = 0;   // 1 to 12
  int day = 0;     // 1 to 31
  int hour = 0;    // 0 to 23
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// The stamp "dd.mm.yyyy-hh.nn.ss.zzz": every part zero-padded, independent of
// the user's regional settings.
std::string backupStamp(const StampTime& time);
// The stamp of a moment in the local time zone.
std::string backupStamp(std::chrono::system_clock::time_point moment);
// The local date and time of a moment (platform code).
StampTime localStampTime(std::chrono::system_clock::time_point moment);

// The folder backup.dproj beside the project file, with a trailing backslash.
std::string backupFolderPath(std::string_view projectPath);
// Backup folder, project file name, "-" and the stamp.
std::string backupFilePath(std::string_view projectPath, std::string_view stamp);

// What a backup made: the copy's path, or why there is none.
struct BackupResult {
  std::string path;     // the copy made; empty when none could be made
  std::string failure;  // the system's reason when no copy was made
  bool made() const { return !path.empty(); }
};

// Creates the backup folder with every missing folder above it and copies the
// project file there under its name and the stamp of the moment. An existing
// copy is never replaced. Failures are not raised: a missing project file is
// reported by the update that follows; the result tells what happened.
BackupResult backupProjectFile(const std::string& projectPath, std::chrono::system_clock::time_point moment);
// The same at the present moment.
BackupResult backupProjectFile(const std::string& projectPath);

}  // namespace quorvane

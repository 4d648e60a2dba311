#pragma once
// The time-stamped copy of the project file that every update leaves in the
// folder backup.dproj beside it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <stdexcept>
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

// What a backup came to: the copy made, or why none was made. The update goes
// on either way; the window and quorvane-sync tell the user when there is none.
struct BackupResult {
  std::string path;        // the copy (a path text of the tool); empty when none was made
  std::string failure;     // the system's reason when none was made, printable ("No space left on device")
  std::string failedFile;  // what the failure concerns: the project file when it could not be read, else the copy
  bool made() const { return !path.empty(); }
};

// Test seam: asked before each block goes into the copy, with the bytes copied
// so far and the block's size; a non-zero result is taken as the system error
// of that write (ENOSPC, ERROR_DISK_FULL...).
using BackupFault = std::function<int(std::size_t copied, std::size_t size)>;

// Creates the backup folder with every missing folder above it and copies the
// project file there under its name and the stamp of the moment. The copy is
// complete or absent: it is written under a temporary name (or none at all,
// where the system allows), flushed to disk and only then given its name, so
// a full disk or a kill never leaves a partial copy named like a good one.
// An existing copy is never replaced. Nothing is thrown: a missing project
// file, a folder that cannot be made or a copy that fails give a result
// without a copy, with the reason.
BackupResult backupProjectFile(const std::string& projectPath, std::chrono::system_clock::time_point moment,
                               const BackupFault& fault = {});
// The same at the present moment.
BackupResult backupProjectFile(const std::string& projectPath);

// A failed copy: the file it concerns, the system's reason, and as what() the
// whole message ("Cannot write file "<full path>". No space left on device").
class CopyError : public std::runtime_error {
 public:
  CopyError(std::string_view what, std::string file, std::string reason);
  const std::string& file() const { return file_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string file_;
  std::string reason_;
};

// The platform part: copies source to target whole or not at all, never
// replacing an existing target (the safe write's createNewFile). Throws
// CopyError when the source cannot be opened or read, SafeWriteError when the
// target cannot be made or written. A source that is not a regular file (a
// pipe, a device) is refused without waiting on it.
void copyFileWhole(const std::string& source, const std::string& target, const BackupFault& fault);

}  // namespace quorvane

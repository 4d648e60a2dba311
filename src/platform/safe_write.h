#pragma once
// Writing a file safely, the one way every file the tool writes is written
// (the project file, the selection file, the backup copy, the registry file).
//
// The bytes go to a temporary file in the target's folder, which is flushed
// to disk and only then put in the target's place by one rename (or, for a
// new file that must not replace one, one link), so the target is always
// either as it was or complete. Two modes:
//   replaceFile    replaces the file at the path, or makes it; with an
//                  identity, only while the file is still the one read
//   createNewFile  makes a new file and never replaces one of that name
//
// The temporary file holds no name while it is written where the system
// allows it (Linux: O_TMPFILE), and is hidden otherwise (a name starting with
// "."; on Windows also the hidden attribute, and it is marked to go when its
// writer dies). Its name is the target's, then ".~quorvane-", the process,
// a counter and ".tmp"; before it writes, every safe write removes the
// temporary files of that form in the folder that a run of the tool left
// behind when it was killed: those older than kStaleTemporaryAge that no
// live run holds (a writer holds a lock on its temporary file, on Windows
// the file itself open).
//
// Platform parts: safe_write_posix.cpp, safe_write_win.cpp.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quorvane {

// What tells whether a file is still the one that was read: the file itself
// (device and inode; on Windows volume serial number and file index), its
// size and the time it was last written (nanoseconds; 100 ns on Windows).
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  bool operator==(const FileIdentity&) const = default;
};

using ByteSink = std::function<void(std::string_view)>;
// Hands the file's bytes, in order, to the sink it is given.
using ByteProducer = std::function<void(const ByteSink&)>;

// Test seam: asked before each block goes to the temporary file, with the
// number of bytes written so far and the block's size; a non-zero result is
// taken as the system error of that write (ENOSPC, ERROR_DISK_FULL...).
using WriteFault = std::function<int(std::size_t written, std::size_t size)>;

// A safe write that failed, and at which step. what() is the message the
// user sees: "Cannot create file "<full path>". <reason>" for Refused,
// Create and Place, "Cannot write file "<full path>". <reason>" for Write,
// changedFileMessage for Changed.
class SafeWriteError : public std::runtime_error {
 public:
  enum class Step : std::uint8_t {
    Refused,  // the target cannot be written (read-only, a folder, locked by
              // another program, its folder missing): found before anything
    Create,   // the temporary file could not be made
    Write,    // writing or flushing the temporary file failed
    Place,    // putting it in the target's place failed; for createNewFile a
              // file of that name exists (EEXIST, ERROR_ALREADY_EXISTS)
    Changed,  // another program changed the target meanwhile
  };
  SafeWriteError(Step step, std::string path, int systemError);
  Step step() const { return step_; }
  // The path as the caller gave it.
  const std::string& path() const { return path_; }
  // errno on POSIX, GetLastError on Windows; 0 for Changed.
  int systemError() const { return systemError_; }

 private:
  Step step_;
  std::string path_;
  int systemError_;
};

// "File "<full path>" was changed by another program while it was being
// updated; nothing was written"
std::string changedFileMessage(const std::string& path);

// Replaces the file at path by the bytes that produce hands to its sink (a
// link is followed: the file it leads to is replaced and the link stays). An
// existing file's permissions stay with the new one (POSIX: owner, mode,
// extended attributes; Windows: the hidden, system and not-indexed
// attributes, creation time, access control list and named streams). With
// unchangedSince, an existing target must still be that file, checked before
// anything is written and again right before it is replaced; otherwise
// nothing is written (Changed). A target that has gone is written anew.
// Whatever fails, the target stays as it was and no temporary file is left.
// An error thrown by produce passes through unchanged. Returns the identity
// of the file written.
FileIdentity replaceFile(const std::string& path, const ByteProducer& produce,
                         const FileIdentity* unchangedSince = nullptr, const WriteFault& fault = {});

// Makes the file at path from the bytes that produce hands to its sink; a
// file (or anything else) of that name is never replaced: the write then
// fails at the step Place and leaves it as it is. Whatever fails, no file of
// that name and no temporary file is left by this write.
void createNewFile(const std::string& path, const ByteProducer& produce, const WriteFault& fault = {});

// The check replaceFile makes before anything changes, on its own: throws
// Refused when the file exists and cannot be written (read-only, a folder,
// locked) or, on POSIX, when its folder cannot take the temporary file. A
// file that does not exist passes.
void ensureReplaceable(const std::string& path);

// How old a temporary file of the tool must be before a safe write takes it
// for the leftover of a run that was killed.
inline constexpr std::chrono::minutes kStaleTemporaryAge{10};

// Whether a file name has the form of the tool's temporary files (for tests
// and for the removal of stale ones).
bool isSafeWriteTemporaryName(std::string_view name);

// Test seams, process-wide; for tests only.
namespace safe_write_test {

// Where a test can stop a safe write: right before the temporary file is put
// in the target's place (after the last check that the target is unchanged),
// and right after.
enum class Moment : std::uint8_t { BeforePlace, AfterPlace };
// Called at each moment of every safe write; an empty function: none.
void setHook(std::function<void(Moment)> hook);
// true: every temporary file is a plain named one, written, closed and then
// moved into place, as on a system without unnamed files (POSIX: O_TMPFILE)
// or without the rename of an open file (Windows; the file is then not marked
// for deletion either). false, the default: the system's own way where it has
// one.
void forcePlainTemporaries(bool forced);

}  // namespace safe_write_test

}  // namespace quorvane

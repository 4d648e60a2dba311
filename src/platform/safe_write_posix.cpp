// The safe write on POSIX systems.
//
// On Linux the temporary file has no name while it is written (O_TMPFILE, in
// the target's folder): a write cut short by a kill then leaves nothing
// behind. It gets a name through /proc/self/fd only at the end: the target's
// own name by linkat for a new file (which, like link, never replaces one),
// or its temporary name right before the rename that replaces the target.
// Elsewhere, and on file systems without unnamed files, it is a hidden file
// named after the target from the start, put in place by rename (replace)
// or by link (a new file).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#include "file_identity_posix.h"
#include "files.h"
#include "safe_write_parts.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using Step = SafeWriteError::Step;
using safe_write_test::Moment;

[[noreturn]] void fail(Step step, const std::string& path, int err) { throw SafeWriteError(step, path, err); }

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; 0 or the error.
  int close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

fs::path folderOf(const fs::path& file) { return file.parent_path().empty() ? fs::path(".") : file.parent_path(); }

// The file a path finally names (a link is followed, so that the link stays).
fs::path finalTarget(const fs::path& p) {
  struct stat st;
  if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(p.c_str(), nullptr)) {
      fs::path r(real);
      std::free(real);
      return r;
    }
  }
  return p;
}

// Refuses a target that cannot be written, before anything changes. A file
// without any write bit counts as read-only even for a user who could write
// it anyway. True when the file exists; st then holds its status.
bool checkTarget(const fs::path& target, const std::string& path, struct stat& st) {
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;
    fail(Step::Refused, path, errno);
  }
  if (S_ISDIR(st.st_mode)) fail(Step::Refused, path, EISDIR);
  if (!S_ISREG(st.st_mode)) fail(Step::Refused, path, EINVAL);
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail(Step::Refused, path, EACCES);
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fail(Step::Refused, path, errno);
  ::close(fd);
  return true;
}

// Fails when the target is no longer the file read (changed or replaced). A
// file that has gone holds nothing that the write could overwrite.
void requireUnchanged(const fs::path& target, const std::string& path, const FileIdentity* since) {
  if (since == nullptr) return;
  struct stat st;
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    fail(Step::Place, path, errno);
  }
  if (identityOf(st) != *since) fail(Step::Changed, path, 0);
}

std::string temporaryNameFor(const fs::path& target, unsigned attempt) {
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  return safe_write_parts::temporaryName(target.filename().string(), static_cast<unsigned long>(::getpid()),
                                         static_cast<unsigned>((stamp + attempt) & 0xFFFFFF));
}

// Whether files without a name (O_TMPFILE) can be given one later: that goes
// through /proc/self/fd, since linking a descriptor directly needs a privilege.
bool canNameUnnamedFiles() {
#ifdef O_TMPFILE
  static const bool procfs = ::access("/proc/self/fd", X_OK) == 0;
  return procfs && !safe_write_parts::plainTemporariesForced();
#else
  return false;
#endif
}

// Removes the temporary files of the tool in the folder that a run killed
// while it wrote left behind: old enough, and not locked by a live writer.
// Whatever fails is passed over.
void removeStaleTemporaries(const fs::path& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const auto now = std::chrono::system_clock::now();
  while (const dirent* entry = ::readdir(dir)) {
    if (!isSafeWriteTemporaryName(entry->d_name)) continue;
    const fs::path file = folder / entry->d_name;
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const auto modified = std::chrono::system_clock::from_time_t(st.st_mtim.tv_sec);
    if (now - modified < kStaleTemporaryAge) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer lives
    // Still the file of that name.
    struct stat named;
    if (::lstat(file.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
      ::unlink(file.c_str());
  }
  ::closedir(dir);
}

// The temporary file in the target's folder: unnamed where the system allows
// (see the top of the file), otherwise a hidden file named after the target.
// Its writer holds a lock on it, by which a live write is told from a
// leftover. It goes again unless it was put in place.
class Temporary {
 public:
  Temporary(const fs::path& target, const std::string& path) : target_(target) {
#ifdef O_TMPFILE
    if (canNameUnnamedFiles()) {
      const int fd = ::open(folderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      // EOPNOTSUPP, EISDIR, EINVAL: not on this file system. Any other
      // refusal is met again, and reported, by the named file.
      if (fd >= 0) {
        fd_ = std::make_unique<Descriptor>(fd);
        lock();
        return;
      }
    }
#endif
    for (unsigned attempt = 0;; ++attempt) {
      name_ = folderOf(target) / temporaryNameFor(target, attempt);
      const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        fd_ = std::make_unique<Descriptor>(fd);
        lock();
        return;
      }
      if (errno != EEXIST || attempt >= 100) {
        name_.clear();
        fail(Step::Create, path, errno);
      }
    }
  }
  ~Temporary() {
    fd_.reset();
    if (!placed_ && !name_.empty()) ::unlink(name_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  int fd() const { return fd_->get(); }
  bool unnamed() const { return name_.empty(); }
  const fs::path& name() const { return name_; }
  // The path by which the open file can be linked while it has no name.
  std::string selfPath() const { return "/proc/self/fd/" + std::to_string(fd()); }
  // Gives an unnamed file its temporary name (a link cannot replace the
  // target; the rename does). Before close.
  void giveName(const std::string& path) {
    if (!unnamed()) return;
    for (unsigned attempt = 0;; ++attempt) {
      fs::path name = folderOf(target_) / temporaryNameFor(target_, attempt);
      if (::linkat(AT_FDCWD, selfPath().c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = std::move(name);
        return;
      }
      if (errno != EEXIST || attempt >= 100) fail(Step::Create, path, errno);
    }
  }
  int close() { return fd_->close(); }
  // The temporary name is the target's now (rename): it stays.
  void placed() { placed_ = true; }

 private:
  // A file system without locks leaves the file unlocked: the age alone
  // then keeps a live write's file.
  void lock() { (void)::flock(fd_->get(), LOCK_EX | LOCK_NB); }

  fs::path target_;
  fs::path name_;  // empty while the file has none
  std::unique_ptr<Descriptor> fd_;
  bool placed_ = false;
};

void writeAll(int fd, std::string_view bytes, std::size_t& written, const std::string& path, const WriteFault& fault) {
  if (fault)
    if (const int err = fault(written, bytes.size())) fail(Step::Write, path, err);
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(Step::Write, path, errno);
    }
    if (n == 0) fail(Step::Write, path, ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written += static_cast<std::size_t>(n);
  }
}

// Hands the bytes to the temporary file and flushes them to disk.
void fill(const Temporary& temp, const ByteProducer& produce, const std::string& path, const WriteFault& fault) {
  std::size_t written = 0;
  produce([&](std::string_view bytes) { writeAll(temp.fd(), bytes, written, path, fault); });
  if (::fsync(temp.fd()) != 0) fail(Step::Write, path, errno);
}

#ifdef __linux__
// The extended attributes of the replaced file (and with them its access
// control lists) go to the new one. A file system without them (ENOTSUP),
// or a name space this user may not write (EPERM: trusted., security.), is
// passed over; any other failure fails the write.
void copyExtendedAttributes(const fs::path& from, int to, const std::string& path) {
  auto passable = [](int err) { return err == ENOTSUP || err == EOPNOTSUPP || err == EPERM; };
  std::string names;
  for (;;) {
    const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size < 0) {
      if (passable(errno)) return;
      fail(Step::Write, path, errno);
    }
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = size == 0 ? 0 : ::listxattr(from.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) fail(Step::Write, path, errno);  // ERANGE: the list grew meanwhile
  }
  std::string value;
  for (std::size_t at = 0; at < names.size();) {
    const char* name = names.c_str() + at;
    at += std::strlen(name) + 1;
    ssize_t got = -1;
    for (;;) {
      const ssize_t size = ::getxattr(from.c_str(), name, nullptr, 0);
      if (size < 0) break;
      value.resize(static_cast<std::size_t>(size));
      got = size == 0 ? 0 : ::getxattr(from.c_str(), name, value.data(), value.size());
      if (got >= 0 || errno != ERANGE) break;
    }
    if (got < 0) {
      if (errno == ENODATA || passable(errno)) continue;  // gone meanwhile, or not ours to read
      fail(Step::Write, path, errno);
    }
    if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0 && !passable(errno))
      fail(Step::Write, path, errno);
  }
}
#endif

// The replaced file's owner, mode and extended attributes go to the new one.
void takeOverPermissions(const fs::path& target, const struct stat& old, int to, const std::string& path) {
  // Owner first: changing it may clear set-id bits that the mode then restores.
  if (::fchown(to, old.st_uid, old.st_gid) != 0) { /* another user's file: keep ours */ }
  ::fchmod(to, old.st_mode & 07777);
#ifdef __linux__
  // After the mode: an access control list sets the mode bits it covers.
  copyExtendedAttributes(target, to, path);
#else
  (void)target;
  (void)path;
#endif
}

void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void ensureReplaceable(const std::string& path) {
  const fs::path target = finalTarget(fsPath(path));
  if (::access(folderOf(target).c_str(), W_OK | X_OK) != 0) fail(Step::Refused, path, errno);
  struct stat st {};
  checkTarget(target, path, st);
}

FileIdentity replaceFile(const std::string& path, const ByteProducer& produce, const FileIdentity* unchangedSince,
                         const WriteFault& fault) {
  const fs::path target = finalTarget(fsPath(path));
  struct stat old {};
  const bool exists = checkTarget(target, path, old);
  if (unchangedSince && exists && identityOf(old) != *unchangedSince) fail(Step::Changed, path, 0);
  removeStaleTemporaries(folderOf(target));
  Temporary temp(target, path);
  if (exists) takeOverPermissions(target, old, temp.fd(), path);
  fill(temp, produce, path, fault);
  struct stat made;
  if (::fstat(temp.fd(), &made) != 0) fail(Step::Write, path, errno);
  requireUnchanged(target, path, unchangedSince);
  temp.giveName(path);
  if (const int err = temp.close()) fail(Step::Write, path, err);
  safe_write_parts::reach(Moment::BeforePlace);
  if (::rename(temp.name().c_str(), target.c_str()) != 0) fail(Step::Place, path, errno);
  temp.placed();
  safe_write_parts::reach(Moment::AfterPlace);
  syncFolder(folderOf(target));
  return identityOf(made);
}

void createNewFile(const std::string& path, const ByteProducer& produce, const WriteFault& fault) {
  const fs::path to = fsPath(path);
  removeStaleTemporaries(folderOf(to));
  Temporary temp(to, path);
  fill(temp, produce, path, fault);
  if (temp.unnamed()) {
    safe_write_parts::reach(Moment::BeforePlace);
    // Like link, linkat never replaces a file of that name.
    if (::linkat(AT_FDCWD, temp.selfPath().c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) != 0)
      fail(Step::Place, path, errno);
    if (const int err = temp.close()) fail(Step::Write, path, err);
  } else {
    if (const int err = temp.close()) fail(Step::Write, path, err);
    safe_write_parts::reach(Moment::BeforePlace);
    if (::link(temp.name().c_str(), to.c_str()) == 0) {
      // The file keeps the new name only.
      ::unlink(temp.name().c_str());
      temp.placed();
    } else {
      if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS)
        fail(Step::Place, path, errno);
      // A file system without hard links: the name is taken by a rename,
      // after making sure that nothing of that name exists.
      struct stat st;
      if (::lstat(to.c_str(), &st) == 0) fail(Step::Place, path, EEXIST);
      if (::rename(temp.name().c_str(), to.c_str()) != 0) fail(Step::Place, path, errno);
      temp.placed();
    }
  }
  safe_write_parts::reach(Moment::AfterPlace);
  syncFolder(folderOf(to));
}

}  // namespace quorvane

// Reading and safe replacing of files on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "file_io.h"
#include "platform/files.h"
#include "xml_document.h"

namespace quorvane::xml {
namespace {

// The most one read() is asked for (Linux moves at most about 2 GiB a call).
constexpr std::size_t kReadLimit = std::size_t{1} << 30;

[[noreturn]] void fail(std::string_view what, const std::string& path, int err) {
  throw XmlError(fileErrorMessage(what, path, err));
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; returns 0 or the error.
  int close() {
    int r = ::close(fd_);
    fd_ = -1;
    return r == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The file a path finally names (a link is followed, so that the link stays).
std::filesystem::path finalTarget(const std::filesystem::path& p) {
  struct stat st;
  if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(p.c_str(), nullptr)) {
      std::filesystem::path r(real);
      std::free(real);
      return r;
    }
  }
  return p;
}

// Refuses a target that cannot be written, before anything changes. A file
// without any write bit counts as read-only even for a user who could write
// it anyway.
bool checkTarget(const std::filesystem::path& target, const std::string& path, struct stat& st) {
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return false;
    fail("Cannot create", path, errno);
  }
  if (S_ISDIR(st.st_mode)) fail("Cannot create", path, EISDIR);
  if (!S_ISREG(st.st_mode)) fail("Cannot create", path, EINVAL);
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail("Cannot create", path, EACCES);
  int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fail("Cannot create", path, errno);
  ::close(fd);
  return true;
}

FileIdentity identityOf(const struct stat& st) {
  FileIdentity id;
  id.volume = static_cast<std::uint64_t>(st.st_dev);
  id.file = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return id;
}

// Fails when the target is no longer the file read (changed or replaced). A
// file that has gone holds nothing that the save could overwrite.
void requireUnchanged(const std::filesystem::path& target, const std::string& path, const FileIdentity* since) {
  if (since == nullptr) return;
  struct stat st;
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    fail("Cannot create", path, errno);
  }
  if (identityOf(st) != *since) throw XmlError(changedFileMessage(path));
}

std::filesystem::path temporaryName(const std::filesystem::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // The target's name, shortened so that the whole name stays within limits.
  std::string name = "." + target.filename().string().substr(0, 100) + ".~" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter++) + "-" + std::to_string((stamp + attempt) & 0xFFFFFF) + ".tmp";
  return target.parent_path() / name;
}

// Whether files without a name (O_TMPFILE) can be given one later: that goes
// through /proc/self/fd, since linking a descriptor directly needs a privilege.
bool canNameUnnamedFiles() {
#ifdef O_TMPFILE
  static const bool procfs = ::access("/proc/self/fd", X_OK) == 0;
  return procfs;
#else
  return false;
#endif
}

// A temporary file beside the target that is removed again unless it was
// moved into place. Where the file system allows, it has no name while it is
// written (O_TMPFILE) and gets one only when it is complete, right before
// the rename: a save cut short by a kill then leaves nothing behind.
// Elsewhere (no O_TMPFILE, or a file system that refuses it) it is a hidden
// file named after the target, the process and a counter.
class Temporary {
 public:
  Temporary(const std::filesystem::path& target, const std::string& path) : target_(target) {
#ifdef O_TMPFILE
    if (canNameUnnamedFiles()) {
      const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
      int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
      // EOPNOTSUPP, EISDIR, EINVAL: not on this file system. Any other
      // refusal is met again, and reported, by the named file.
      if (fd >= 0) {
        fd_ = std::make_unique<Descriptor>(fd);
        return;
      }
    }
#endif
    for (unsigned attempt = 0;; ++attempt) {
      name_ = temporaryName(target, attempt);
      int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        fd_ = std::make_unique<Descriptor>(fd);
        return;
      }
      if (errno != EEXIST || attempt >= 100) fail("Cannot create", path, errno);
    }
  }
  ~Temporary() {
    fd_.reset();
    if (!kept_ && !name_.empty()) ::unlink(name_.c_str());
  }
  int fd() const { return fd_->get(); }
  // Gives a file without a name its temporary name (a link cannot replace
  // the target; the rename does). Before close.
  void name(const std::string& path) {
    if (!name_.empty()) return;
    const std::string self = "/proc/self/fd/" + std::to_string(fd());
    for (unsigned attempt = 0;; ++attempt) {
      std::filesystem::path name = temporaryName(target_, attempt);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        name_ = std::move(name);
        return;
      }
      if (errno != EEXIST || attempt >= 100) fail("Cannot create", path, errno);
    }
  }
  int close() { return fd_->close(); }
  const std::filesystem::path& name() const { return name_; }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path target_;
  std::filesystem::path name_;  // empty while the file has none
  std::unique_ptr<Descriptor> fd_;
  bool kept_ = false;
};

void writeAll(int fd, std::string_view bytes, std::size_t& written, const std::string& path, const WriteFault& fault) {
  if (fault)
    if (int err = fault(written, bytes.size())) fail("Cannot write", path, err);
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot write", path, errno);
    }
    if (n == 0) fail("Cannot write", path, ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(n));
    written += static_cast<std::size_t>(n);
  }
}

#ifdef __linux__
// The extended attributes of the replaced file (and with them its access
// control lists) go to the new one. A file system without them (ENOTSUP),
// or a name space this user may not write (EPERM: trusted., security.), is
// passed over; any other failure fails the save.
void copyExtendedAttributes(const std::filesystem::path& from, int to, const std::string& path) {
  auto passable = [](int err) { return err == ENOTSUP || err == EOPNOTSUPP || err == EPERM; };
  std::string names;
  for (;;) {
    const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size < 0) {
      if (passable(errno)) return;
      fail("Cannot write", path, errno);
    }
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = size == 0 ? 0 : ::listxattr(from.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) fail("Cannot write", path, errno);  // ERANGE: the list grew meanwhile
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
      fail("Cannot write", path, errno);
    }
    if (::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0) != 0 && !passable(errno))
      fail("Cannot write", path, errno);
  }
}
#endif

void syncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// Reads the whole file into a block of the size the file has; what follows
// (a file that grows meanwhile, a pipe) is collected apart and joined at the
// end.
ByteBlock readWholeFile(const std::string& path, FileIdentity* identity) {
  Descriptor fd(::open(fsPath(path).c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) fail("Cannot open", path, errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) fail("Cannot open", path, errno);
  if (S_ISDIR(st.st_mode)) fail("Cannot open", path, EISDIR);
  if (identity) *identity = identityOf(st);
  ByteBlock block(S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0);
  std::size_t used = 0;
  std::string more;
  char piece[64 * 1024];
  for (;;) {
    const bool full = used == block.size();
    char* into = full ? piece : block.data() + used;
    const std::size_t want = full ? sizeof piece : std::min(block.size() - used, kReadLimit);
    const ssize_t n = ::read(fd.get(), into, want);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("Cannot read", path, errno);
    }
    if (n == 0) break;
    if (full)
      more.append(piece, static_cast<std::size_t>(n));
    else
      used += static_cast<std::size_t>(n);
  }
  if (used == block.size() && more.empty()) return block;
  // Shorter or longer than it said.
  return ByteBlock(std::string(block.view().substr(0, used)) + more);
}

void ensureReplaceable(const std::string& path) {
  const std::filesystem::path target = finalTarget(fsPath(path));
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) fail("Cannot create", path, errno);
  struct stat st {};
  checkTarget(target, path, st);
}

FileIdentity saveFileSafely(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                            const WriteFault& fault, const FileIdentity* unchangedSince) {
  const std::filesystem::path target = finalTarget(fsPath(path));
  struct stat old {};
  const bool exists = checkTarget(target, path, old);
  if (unchangedSince && exists && identityOf(old) != *unchangedSince) throw XmlError(changedFileMessage(path));
  Temporary temp(target, path);
  if (exists) {
    // Owner first: changing it may clear set-id bits that the mode then restores.
    if (::fchown(temp.fd(), old.st_uid, old.st_gid) != 0) { /* another user's file: keep ours */ }
    ::fchmod(temp.fd(), old.st_mode & 07777);
#ifdef __linux__
    // After the mode: an access control list sets the mode bits it covers.
    copyExtendedAttributes(target, temp.fd(), path);
#endif
  }
  std::size_t written = 0;
  produce([&](std::string_view bytes) { writeAll(temp.fd(), bytes, written, path, fault); });
  if (::fsync(temp.fd()) != 0) fail("Cannot write", path, errno);
  struct stat made;
  if (::fstat(temp.fd(), &made) != 0) fail("Cannot write", path, errno);
  requireUnchanged(target, path, unchangedSince);
  temp.name(path);
  if (int err = temp.close()) fail("Cannot write", path, err);
  if (::rename(temp.name().c_str(), target.c_str()) != 0) fail("Cannot create", path, errno);
  temp.keep();
  syncFolder(target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path());
  return identityOf(made);
}

}  // namespace quorvane::xml

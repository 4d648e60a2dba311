// The backup copy on POSIX systems: written where no one sees it, flushed,
// and only then given its name.
//
// On Linux the copy is an unnamed file of the backup folder (O_TMPFILE) until
// linkat gives it its name, so a kill leaves nothing behind; elsewhere, and on
// file systems without unnamed files, it is a hidden temporary file that gets
// its name through link(), which like linkat never replaces an existing copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "backup.h"
#include "platform/files.h"

namespace quorvane {
namespace {

constexpr std::size_t kBlock = 256 * 1024;

// The failure of one step, with the system's reason for an error code.
CopyError failure(std::string_view what, const std::string& path, int error) {
  return CopyError(what, path, systemErrorMessage(error));
}

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now; 0 or the error.
  int close() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

// The project file, opened without waiting: a pipe without a writer would
// otherwise hold the open up for good. Only a regular file is copied.
int openSource(const std::string& source) {
  Descriptor fd(::open(fsPath(source).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) throw failure("Cannot open", source, errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) throw failure("Cannot open", source, errno);
  if (S_ISDIR(st.st_mode)) throw failure("Cannot open", source, EISDIR);
  if (!S_ISREG(st.st_mode)) throw CopyError("Cannot open", source, kNotRegularFile);
  // Reads of a regular file never wait; the flag goes all the same.
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd.release();
}

struct Ends {
  const std::string& source;
  const std::string& target;
};

void copyBytes(int from, int to, const Ends& ends, const BackupFault& fault) {
  const std::string& source = ends.source;
  const std::string& target = ends.target;
  std::vector<char> block(kBlock);
  std::size_t copied = 0;
  for (;;) {
    const ssize_t got = ::read(from, block.data(), block.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      throw failure("Cannot read", source, errno);
    }
    if (got == 0) return;
    const char* at = block.data();
    std::size_t left = static_cast<std::size_t>(got);
    if (fault)
      if (const int error = fault(copied, left)) throw failure("Cannot write", target, error);
    while (left > 0) {
      const ssize_t put = ::write(to, at, left);
      if (put < 0) {
        if (errno == EINTR) continue;
        throw failure("Cannot write", target, errno);
      }
      if (put == 0) throw failure("Cannot write", target, ENOSPC);
      at += put;
      left -= static_cast<std::size_t>(put);
      copied += static_cast<std::size_t>(put);
    }
  }
}

void flush(Descriptor& copy, const std::string& target) {
  if (::fsync(copy.get()) != 0) throw failure("Cannot write", target, errno);
}

void syncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::filesystem::path folderOf(const std::filesystem::path& file) {
  return file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
}

#ifdef O_TMPFILE
// The copy as an unnamed file of the folder, named once it is whole. False
// when the file system has no unnamed files (or /proc is missing, through
// which the name is given): the caller then uses a named temporary file.
bool copyUnnamed(int from, const Ends& ends, const std::filesystem::path& to, const BackupFault& fault) {
  const std::string& target = ends.target;
  Descriptor copy(::open(folderOf(to).c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666));
  if (copy.get() < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return false;
    throw failure("Cannot create", target, errno);
  }
  copyBytes(from, copy.get(), ends, fault);
  flush(copy, target);
  const std::string self = "/proc/self/fd/" + std::to_string(copy.get());
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    if (errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) return false;
    throw failure("Cannot create", target, errno);
  }
  if (const int error = copy.close()) throw failure("Cannot write", target, error);
  return true;
}
#endif

std::filesystem::path temporaryName(const std::filesystem::path& to, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  std::string name = "." + to.filename().string().substr(0, 100) + ".~" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter++) + "-" + std::to_string(attempt) + ".tmp";
  return to.parent_path() / name;
}

// A named temporary file beside the copy, removed again in every case: once
// the copy has its name, the temporary name goes.
class Temporary {
 public:
  Temporary(const std::filesystem::path& to, const std::string& target) {
    for (unsigned attempt = 0;; ++attempt) {
      name_ = temporaryName(to, attempt);
      const int fd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) {
        fd_.reset(fd);
        return;
      }
      if (errno != EEXIST || attempt >= 100) throw failure("Cannot create", target, errno);
    }
  }
  ~Temporary() {
    fd_.reset(-1);
    ::unlink(name_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  Descriptor& fd() { return fd_; }
  const std::filesystem::path& name() const { return name_; }

 private:
  std::filesystem::path name_;
  Descriptor fd_;
};

void copyNamed(int from, const Ends& ends, const std::filesystem::path& to, const BackupFault& fault) {
  const std::string& target = ends.target;
  Temporary temp(to, target);
  copyBytes(from, temp.fd().get(), ends, fault);
  flush(temp.fd(), target);
  if (const int error = temp.fd().close()) throw failure("Cannot write", target, error);
  if (::link(temp.name().c_str(), to.c_str()) == 0) return;
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS)
    throw failure("Cannot create", target, errno);
  // A file system without hard links: the name is taken by a rename, after
  // making sure that no copy of that name exists.
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) throw failure("Cannot create", target, EEXIST);
  if (::rename(temp.name().c_str(), to.c_str()) != 0) throw failure("Cannot create", target, errno);
}

}  // namespace

void copyFileWhole(const std::string& source, const std::string& target, const BackupFault& fault) {
  Descriptor from(openSource(source));
  const Ends ends{source, target};
  const std::filesystem::path to = fsPath(target);
  bool done = false;
#ifdef O_TMPFILE
  done = copyUnnamed(from.get(), ends, to, fault);
  if (!done && ::lseek(from.get(), 0, SEEK_SET) != 0) throw failure("Cannot read", source, errno);
#endif
  if (!done) copyNamed(from.get(), ends, to, fault);
  syncFolder(folderOf(to));
}

}  // namespace quorvane

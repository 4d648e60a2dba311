// The backup copy on POSIX systems: the project file read in blocks into a
// new file made by the safe write, which never replaces an existing copy.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "backup.h"
#include "platform/files.h"
#include "platform/safe_write.h"

namespace quorvane {
namespace {

constexpr std::size_t kBlock = 256 * 1024;

// The failure of one step, with the system's reason for an error code.
CopyError failure(std::string_view what, const std::string& path, int error) {
  return CopyError(what, path, systemErrorMessage(error));
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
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

}  // namespace

void copyFileWhole(const std::string& source, const std::string& target, const BackupFault& fault) {
  Descriptor from(openSource(source));
  std::vector<char> block(kBlock);
  createNewFile(
      target,
      [&](const ByteSink& sink) {
        for (;;) {
          const ssize_t got = ::read(from.get(), block.data(), block.size());
          if (got < 0) {
            if (errno == EINTR) continue;
            throw failure("Cannot read", source, errno);
          }
          if (got == 0) return;
          sink(std::string_view(block.data(), static_cast<std::size_t>(got)));
        }
      },
      fault);
}

}  // namespace quorvane

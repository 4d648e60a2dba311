// Reading files on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "file_io.h"
#include "platform/file_identity_posix.h"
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

}  // namespace quorvane::xml

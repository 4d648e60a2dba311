// The same rules as the safe save: a file without any write bit counts as
// read-only even for a user who could write it anyway; the new content goes
// to a temporary file in the same folder first, so the folder must take one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/files.h"
#include "writable.h"
#include "xml/file_io.h"
#include "xml/xml_document.h"

namespace quorvane::cli {
namespace {

[[noreturn]] void fail(const std::string& path, int err) {
  throw xml::XmlError(xml::fileErrorMessage("Cannot create", path, err));
}

}  // namespace

void ensureReplaceable(const std::string& path) {
  const std::filesystem::path target = fsPath(path);
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) fail(path, errno);
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    fail(path, errno);
  }
  if (S_ISDIR(st.st_mode)) fail(path, EISDIR);
  if (!S_ISREG(st.st_mode)) fail(path, EINVAL);
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) fail(path, EACCES);
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) fail(path, errno);
  ::close(fd);
}

}  // namespace quorvane::cli

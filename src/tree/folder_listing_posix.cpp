// Directory listing with opendir/readdir: the file system's own order, and the
// entry type from readdir so that only links and unknown types cost a stat.
// Only regular files and folders are listed, links followed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "folder_listing.h"

namespace quorvane {
namespace {

struct DirCloser {
  DIR* dir;
  ~DirCloser() { closedir(dir); }
};

std::string posixPath(const std::string& prefix) {
  if (prefix.empty()) return ".";
  std::string path = prefix;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

enum class Kind { File, Folder, Neither };

Kind kindOfMode(mode_t mode) {
  if (S_ISREG(mode)) return Kind::File;
  if (S_ISDIR(mode)) return Kind::Folder;
  return Kind::Neither;
}

// A link is followed: a link to a folder counts as a folder and a link to a
// file as a file; a link to nothing (dangling, or a loop of links) is neither.
Kind kindAt(int dirFd, const char* name) {
  struct stat st;
  return fstatat(dirFd, name, &st, 0) == 0 ? kindOfMode(st.st_mode) : Kind::Neither;
}

Kind kindOf(int dirFd, const dirent& d) {
  switch (d.d_type) {
    case DT_REG: return Kind::File;
    case DT_DIR: return Kind::Folder;
    case DT_LNK:
    case DT_UNKNOWN: return kindAt(dirFd, d.d_name);
    default: return Kind::Neither;  // pipes, sockets, devices
  }
}

// Whether the name is a link; only a file system that gives no types costs a
// second look.
bool isLink(int dirFd, const dirent& d) {
  if (d.d_type != DT_UNKNOWN) return d.d_type == DT_LNK;
  struct stat st;
  return fstatat(dirFd, d.d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
}

bool isDotOrDotDot(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace

bool listFolder(const std::string& prefix, FolderListing& out) {
  out.clear();
  const auto failed = [&out](int error) {
    out.clear();
    out.error = error;
    return false;
  };
  DIR* dir = opendir(posixPath(prefix).c_str());
  if (!dir) return failed(errno);
  DirCloser closer{dir};
  const int fd = dirfd(dir);
  struct stat st;
  if (fstat(fd, &st) != 0) return failed(errno);
  out.id = FolderId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  for (;;) {
    errno = 0;
    const dirent* d = readdir(dir);
    if (!d) {
      // The end, or an error part way: a listing cut short counts as none.
      if (errno != 0) return failed(errno);
      return true;
    }
    if (isDotOrDotDot(d->d_name)) continue;
    const Kind kind = kindOf(fd, *d);
    if (kind != Kind::Neither) out.add(d->d_name, kind == Kind::Folder, isLink(fd, *d), kind == Kind::Folder);
  }
}

bool folderIdentity(const std::string& prefix, FolderId& id) {
  struct stat st;
  if (stat(posixPath(prefix).c_str(), &st) != 0) return false;
  id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return true;
}

}  // namespace quorvane

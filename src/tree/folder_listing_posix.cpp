// Directory listing with opendir/readdir: the file system's own order, and the
// entry type from readdir so that only links and unknown types cost a stat.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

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

// A link is followed: a link to a folder counts as a folder.
bool isFolderAt(int dirFd, const char* name) {
  struct stat st;
  return fstatat(dirFd, name, &st, 0) == 0 && S_ISDIR(st.st_mode);
}

bool isFolder(int dirFd, const dirent& d) {
  switch (d.d_type) {
    case DT_DIR: return true;
    case DT_LNK:
    case DT_UNKNOWN: return isFolderAt(dirFd, d.d_name);
    default: return false;
  }
}

}  // namespace

bool listFolder(const std::string& prefix, const std::vector<FolderId>& skip, FolderListing& out) {
  out.clear();
  DIR* dir = opendir(posixPath(prefix).c_str());
  if (!dir) return false;
  DirCloser closer{dir};
  const int fd = dirfd(dir);
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  out.id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  if (std::find(skip.begin(), skip.end(), out.id) != skip.end()) {
    out.clear();
    return false;
  }
  while (const dirent* d = readdir(dir)) out.add(d->d_name, isFolder(fd, *d));
  return true;
}

}  // namespace quorvane

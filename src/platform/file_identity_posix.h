#pragma once
// The identity of a file from its status (POSIX builds only).
#include <sys/stat.h>

#include "safe_write.h"

namespace quorvane {

inline FileIdentity identityOf(const struct stat& st) {
  FileIdentity id;
  id.volume = static_cast<std::uint64_t>(st.st_dev);
  id.file = static_cast<std::uint64_t>(st.st_ino);
  id.size = static_cast<std::uint64_t>(st.st_size);
  id.modified = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  return id;
}

}  // namespace quorvane

#pragma once
// The identity of an open file (Windows builds only).
#include <windows.h>

#include "safe_write.h"

namespace quorvane {

// All zero when the system does not tell.
inline FileIdentity identityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return FileIdentity{};
  FileIdentity id;
  id.volume = info.dwVolumeSerialNumber;
  id.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  id.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  id.modified = static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                          info.ftLastWriteTime.dwLowDateTime);
  return id;
}

}  // namespace quorvane

// The backup copy on Windows: the project file read in blocks into a new
// file made by the safe write, which never replaces an existing copy.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win_handle.h"
#include "backup.h"
#include "platform/files.h"
#include "platform/safe_write.h"

namespace quorvane {
namespace {

constexpr DWORD kBlock = 256 * 1024;

// The failure of one step, with the system's reason for an error code.
CopyError failure(std::string_view what, const std::string& path, DWORD error) {
  return CopyError(what, path, systemErrorMessage(static_cast<int>(error)));
}

// The project file; only a file on disk is copied (a pipe or a device is
// refused), and the open itself never waits for one.
HANDLE openSource(const std::string& source) {
  const std::wstring path = fsPath(source).wstring();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw failure("Cannot open", source, GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw failure("Cannot open", source, DWORD{ERROR_DIRECTORY});
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (h == INVALID_HANDLE_VALUE) throw failure("Cannot open", source, GetLastError());
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    throw CopyError("Cannot open", source, kNotRegularFile);
  }
  return h;
}

}  // namespace

void copyFileWhole(const std::string& source, const std::string& target, const BackupFault& fault) {
  WinHandle from(openSource(source));
  std::vector<char> block(kBlock);
  createNewFile(
      target,
      [&](const ByteSink& sink) {
        for (;;) {
          DWORD got = 0;
          if (!ReadFile(from.get(), block.data(), kBlock, &got, nullptr))
            throw failure("Cannot read", source, GetLastError());
          if (got == 0) return;
          sink(std::string_view(block.data(), got));
        }
      },
      fault);
}

}  // namespace quorvane

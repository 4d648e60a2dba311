// Directory listing with FindFirstFileExW: the file system's own order, every
// attribute accepted, names converted to UTF-8.
#include <windows.h>

#include <algorithm>
#include <cwchar>

#include "folder_listing.h"
#include "platform/files.h"
#include "platform/wide_text_win.h"

namespace quorvane {
namespace {


struct FindCloser {
  HANDLE handle;
  ~FindCloser() { FindClose(handle); }
};

bool folderId(const std::wstring& folder, FolderId& id) {
  HANDLE h = CreateFileW(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (ok)
    id = {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return ok;
}

}  // namespace

bool listFolder(const std::string& prefix, const std::vector<FolderId>& skip, FolderListing& out) {
  out.clear();
  std::wstring folder = prefix.empty() ? std::wstring(L".") : fsPath(prefix).wstring();
  if (folder.size() > 1 && folder.back() == L'\\') folder.pop_back();
  if (!folderId(folder, out.id)) return false;
  if (std::find(skip.begin(), skip.end(), out.id) != skip.end()) {
    out.clear();
    return false;
  }
  const std::wstring pattern = fsPath(prefix).wstring() + L"*.*";
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                              FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) {
    out.clear();
    return false;
  }
  FindCloser closer{h};
  do out.add(utf8Text(data.cFileName), (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
  while (FindNextFileW(h, &data));
  return true;
}

}  // namespace quorvane

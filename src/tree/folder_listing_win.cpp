// Directory listing with FindFirstFileExW: the file system's own order, every
// attribute accepted, names converted to UTF-8.
#include <windows.h>

#include <cwchar>

#include "folder_listing.h"
#include "platform/files.h"
#include "platform/utf8.h"
#include "platform/wide_text_win.h"

namespace quorvane {
namespace {


struct FindCloser {
  HANDLE handle;
  ~FindCloser() { FindClose(handle); }
};

// The name in UTF-8; a lone surrogate (NTFS allows one in a name) becomes
// its three-byte form, which is no valid UTF-8, so that the scan leaves the
// name out instead of listing a name that differs from the one on disk.
std::string nameText(const wchar_t* name) {
  std::string out;
  for (const wchar_t* p = name; *p; ++p) {
    char32_t c = static_cast<char16_t>(*p);
    if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char16_t>(p[1]) - 0xDC00);
      ++p;
    }
    appendUtf8(out, c);
  }
  return out;
}

enum class Kind { File, Folder, Neither };

// A link (a reparse point: symbolic link, junction) is followed: it counts as
// what its target is, and a link whose target cannot be reached is neither.
// Devices and pipes are never listed in a folder.
Kind kindOf(const std::wstring& folder, const WIN32_FIND_DATAW& data) {
  const bool isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return isFolder ? Kind::Folder : Kind::File;
  std::wstring path = folder;
  if (!path.empty() && path.back() != L'\\') path += L'\\';
  path += data.cFileName;
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return Kind::Neither;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info) != 0 && GetFileType(h) == FILE_TYPE_DISK;
  CloseHandle(h);
  if (!ok) return Kind::Neither;
  return (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::File;
}

// The folder's path as the system takes it: "." for the current directory,
// no trailing backslash.
std::wstring folderPath(const std::string& prefix) {
  std::wstring folder = prefix.empty() ? std::wstring(L".") : fsPath(prefix).wstring();
  if (folder.size() > 1 && folder.back() == L'\\') folder.pop_back();
  return folder;
}

bool isDotOrDotDot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

}  // namespace

bool listFolder(const std::string& prefix, FolderListing& out) {
  out.clear();
  const auto failed = [&out](DWORD error) {
    out.clear();
    out.error = static_cast<int>(error);
    return false;
  };
  const std::wstring folder = folderPath(prefix);
  const std::wstring pattern = fsPath(prefix).wstring() + L"*.*";
  WIN32_FIND_DATAW data;
  HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                              FIND_FIRST_EX_LARGE_FETCH);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // The root of an empty drive has not even "." and "..".
    if (error == ERROR_FILE_NOT_FOUND) return true;
    return failed(error);
  }
  FindCloser closer{h};
  do {
    if (isDotOrDotDot(data.cFileName)) continue;
    const Kind kind = kindOf(folder, data);
    if (kind == Kind::Neither) continue;
    const bool link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    out.add(nameText(data.cFileName), kind == Kind::Folder, link, kind == Kind::Folder && link);
  } while (FindNextFileW(h, &data));
  const DWORD end = GetLastError();
  if (end != ERROR_NO_MORE_FILES) return failed(end);
  return true;
}

// Asks the file system (under wine: its mount manager) for the volume serial
// and the file index; the scan does so only for folders reached through a
// link and, then, for the folders being listed.
bool folderIdentity(const std::string& prefix, FolderId& id) {
  HANDLE h = CreateFileW(folderPath(prefix).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (ok)
    id = {info.dwVolumeSerialNumber,
          (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
  return ok;
}

}  // namespace quorvane

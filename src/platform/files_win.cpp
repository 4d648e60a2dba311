/*
 * Takes path texts to the Windows file system and back, converting between UTF-8 and the system's
 * UTF-16.
 */
#include "files.h"

#include <windows.h>

#include "wide_text_win.h"

namespace quorvane {

std::filesystem::path fsPath(std::string_view utf8) {
  // The char8_t string tells the path that its bytes are UTF-8; plain chars would be read in the
  // system's code page.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string pathText(const std::filesystem::path& path) {
  auto u8 = path.u8string();
  return std::string(u8.begin(), u8.end());
}

std::string shownPath(std::string_view path) { return pathWithSeparator(path, '\\'); }

std::string fullPathText(std::string_view utf8) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(fsPath(utf8), ec);
  return ec ? std::string(utf8) : pathText(abs);
}

bool namesSpecialFile(std::string_view path) {
  const std::wstring wide = fsPath(path).wstring();
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  // Missing names and folders are settled here, before anything is opened.
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // No access asked for: the open neither reads nor waits, it only tells
  // what kind of object the name leads to.
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool special = GetFileType(h) != FILE_TYPE_DISK;
  CloseHandle(h);
  return special;
}

std::string systemErrorMessage(int code) {
  wchar_t* buf = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in buf, hence the
  // cast of &buf and the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 alone, as
  // no arguments are given.
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buf), 0, nullptr);
  // When no message is found, buf is still null and n is 0, which gives an empty text.
  std::wstring w(buf ? buf : L"", n);
  if (buf) LocalFree(buf);
  while (!w.empty() && (w.back() == L'\r' || w.back() == L'\n')) w.pop_back();
  return utf8Text(w);
}

}  // namespace quorvane

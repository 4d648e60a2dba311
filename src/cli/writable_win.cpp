// The same rules as the safe save: a read-only or locked file cannot be
// replaced.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "platform/files.h"
#include "writable.h"
#include "xml/file_io.h"
#include "xml/xml_document.h"

namespace quorvane::cli {
namespace {

[[noreturn]] void fail(const std::string& path, DWORD err) {
  throw xml::XmlError(xml::fileErrorMessage("Cannot create", path, static_cast<int>(err)));
}

}  // namespace

void ensureReplaceable(const std::string& path) {
  const std::filesystem::path target = fsPath(path);
  const DWORD attrs = GetFileAttributesW(target.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    const DWORD err = GetLastError();
    // Only a missing file in an existing folder passes; a missing folder gives
    // ERROR_PATH_NOT_FOUND and fails.
    if (err == ERROR_FILE_NOT_FOUND) return;
    fail(path, err);
  }
  if (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) fail(path, ERROR_ACCESS_DENIED);
  // Opens for writing without creating or emptying the file, so the test leaves its content alone.
  // It fails while the file is open elsewhere for writing, or without sharing writes, which the
  // attributes cannot show.
  const HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) fail(path, GetLastError());
  CloseHandle(h);
}

}  // namespace quorvane::cli

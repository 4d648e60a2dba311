// Reading files on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>

#include "platform/win_handle.h"
#include "file_io.h"
#include "platform/file_identity_win.h"
#include "platform/files.h"
#include "xml_document.h"

namespace quorvane::xml {
namespace {

// Loads a whole file into one block sized up front; a failed open, size query or read throws
// XmlError with the system's error code.
[[noreturn]] void fail(std::string_view what, const std::string& path, DWORD err) {
  throw XmlError(fileErrorMessage(what, path, static_cast<int>(err)));
}

}  // namespace

ByteBlock readWholeFile(const std::string& path, FileIdentity* identity) {
  WinHandle h(CreateFileW(fsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) fail("Cannot open", path, GetLastError());
  // Taken from the open handle, not the path, so it describes the very file being read.
  if (identity) *identity = identityOf(h.get());
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h.get(), &size)) fail("Cannot open", path, GetLastError());
  ByteBlock block(static_cast<std::size_t>(size.QuadPart));
  std::size_t used = 0;
  while (used < block.size()) {
    // ReadFile counts in a DWORD, so a 2.5 GiB file takes at least three reads, of at most 1 GiB
    // each.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(block.size() - used, 1u << 30));
    DWORD done = 0;
    if (!ReadFile(h.get(), block.data() + used, chunk, &done, nullptr)) fail("Cannot read", path, GetLastError());
    // Success with zero bytes means the file ended before its reported size; without the break the
    // loop would spin forever.
    if (done == 0) break;
    used += done;
  }
  if (used == block.size()) return block;
  // A short read keeps only the bytes that arrived, not the unfilled rest.
  return ByteBlock(block.view().substr(0, used));
}

}  // namespace quorvane::xml

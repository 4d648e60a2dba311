// Reading and safe replacing of files on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "file_io.h"
#include "platform/files.h"
#include "xml_document.h"

namespace quorvane::xml {
namespace {


[[noreturn]] void fail(std::string_view what, const std::string& path, DWORD err) {
  throw XmlError(fileErrorMessage(what, path, static_cast<int>(err)));
}

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  bool close() {
    bool ok = true;
    if (valid()) ok = CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

// The attributes a replaced file keeps.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// Refuses a target that cannot be written (read-only, locked by another
// program, a folder), before anything changes. True when the file exists;
// attrs then holds its attributes.
bool checkTarget(const std::filesystem::path& target, const std::string& path, DWORD& attrs) {
  attrs = GetFileAttributesW(target.c_str());
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) return false;
    fail("Cannot create", path, err);
  }
  if (attrs & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) fail("Cannot create", path, ERROR_ACCESS_DENIED);
  Handle h(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) fail("Cannot create", path, GetLastError());
  return true;
}

FileIdentity identityOf(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return FileIdentity{};
  FileIdentity id;
  id.volume = info.dwVolumeSerialNumber;
  id.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  id.size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  id.modified = static_cast<std::int64_t>((std::uint64_t{info.ftLastWriteTime.dwHighDateTime} << 32) |
                                          info.ftLastWriteTime.dwLowDateTime);
  return id;
}

// The identity of the file at target as it is now; otherwise the system's
// error (ERROR_FILE_NOT_FOUND when it has gone).
DWORD currentIdentity(const std::filesystem::path& target, FileIdentity& id) {
  Handle h(CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return GetLastError();
  id = identityOf(h.get());
  return ERROR_SUCCESS;
}

// Fails when the target is no longer the file read (changed or replaced). A
// file that has gone holds nothing that the save could overwrite.
void requireUnchanged(const std::filesystem::path& target, const std::string& path, const FileIdentity* since) {
  if (since == nullptr) return;
  FileIdentity now;
  const DWORD err = currentIdentity(target, now);
  if (err == ERROR_FILE_NOT_FOUND) return;
  if (err != ERROR_SUCCESS) fail("Cannot create", path, err);
  if (now != *since) throw XmlError(changedFileMessage(path));
}

std::filesystem::path temporaryName(const std::filesystem::path& target, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  // The target's name, shortened so that the whole name stays within limits.
  std::wstring name = L"." + target.filename().wstring().substr(0, 100) + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                      std::to_wstring(counter++) + L"-" + std::to_wstring(GetTickCount() + attempt) + L".tmp";
  return target.parent_path() / name;
}

class Temporary {
 public:
  Temporary(const std::filesystem::path& target, const std::string& path) {
    for (unsigned attempt = 0;; ++attempt) {
      name_ = temporaryName(target, attempt);
      HANDLE h = CreateFileW(name_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h != INVALID_HANDLE_VALUE) {
        file_ = std::make_unique<Handle>(h);
        return;
      }
      DWORD err = GetLastError();
      if (err != ERROR_FILE_EXISTS || attempt >= 100) fail("Cannot create", path, err);
    }
  }
  ~Temporary() {
    file_.reset();
    if (!kept_) DeleteFileW(name_.c_str());
  }
  HANDLE handle() const { return file_->get(); }
  bool close() { return file_->close(); }
  const std::filesystem::path& name() const { return name_; }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path name_;
  std::unique_ptr<Handle> file_;
  bool kept_ = false;
};

void writeAll(HANDLE h, std::string_view bytes, std::size_t& written, const std::string& path,
              const WriteFault& fault) {
  if (fault)
    if (int err = fault(written, bytes.size())) fail("Cannot write", path, static_cast<DWORD>(err));
  while (!bytes.empty()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD done = 0;
    if (!WriteFile(h, bytes.data(), chunk, &done, nullptr)) fail("Cannot write", path, GetLastError());
    if (done == 0) fail("Cannot write", path, ERROR_DISK_FULL);
    bytes.remove_prefix(done);
    written += done;
  }
}

}  // namespace

ByteBlock readWholeFile(const std::string& path, FileIdentity* identity) {
  Handle h(CreateFileW(fsPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) fail("Cannot open", path, GetLastError());
  if (identity) *identity = identityOf(h.get());
  LARGE_INTEGER size;
  if (!GetFileSizeEx(h.get(), &size)) fail("Cannot open", path, GetLastError());
  ByteBlock block(static_cast<std::size_t>(size.QuadPart));
  std::size_t used = 0;
  while (used < block.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(block.size() - used, 1u << 30));
    DWORD done = 0;
    if (!ReadFile(h.get(), block.data() + used, chunk, &done, nullptr)) fail("Cannot read", path, GetLastError());
    if (done == 0) break;
    used += done;
  }
  if (used == block.size()) return block;
  return ByteBlock(block.view().substr(0, used));
}

void ensureReplaceable(const std::string& path) {
  DWORD attrs = 0;
  checkTarget(fsPath(path), path, attrs);
}

FileIdentity saveFileSafely(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                            const WriteFault& fault, const FileIdentity* unchangedSince) {
  const std::filesystem::path target = fsPath(path);
  DWORD attrs = 0;
  const bool exists = checkTarget(target, path, attrs);
  if (exists) requireUnchanged(target, path, unchangedSince);
  Temporary temp(target, path);
  std::size_t written = 0;
  produce([&](std::string_view bytes) { writeAll(temp.handle(), bytes, written, path, fault); });
  if (!FlushFileBuffers(temp.handle())) fail("Cannot write", path, GetLastError());
  if (!temp.close()) fail("Cannot write", path, GetLastError());
  // ReplaceFileW keeps the target's security and attributes; the new file
  // gets the attributes first all the same, for the systems (wine) whose
  // replace is a plain move. A new file is simply moved into place.
  if (exists && (attrs & kKeptAttributes)) SetFileAttributesW(temp.name().c_str(), attrs & kKeptAttributes);
  requireUnchanged(target, path, unchangedSince);
  bool moved = exists && ReplaceFileW(target.c_str(), temp.name().c_str(), nullptr,
                                      REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  if (!moved && !MoveFileExW(temp.name().c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    fail("Cannot create", path, GetLastError());
  temp.keep();
  FileIdentity made;
  currentIdentity(target, made);
  return made;
}

}  // namespace quorvane::xml

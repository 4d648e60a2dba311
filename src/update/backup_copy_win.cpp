// The backup copy on Windows: a hidden temporary file beside the copy,
// flushed, then moved to the copy's name without replacing anything there.
#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

#include "backup.h"
#include "platform/files.h"

namespace quorvane {
namespace {

constexpr DWORD kBlock = 256 * 1024;

// The failure of one step, with the system's reason for an error code.
CopyError failure(std::string_view what, const std::string& path, DWORD error) {
  return CopyError(what, path, systemErrorMessage(static_cast<int>(error)));
}

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  bool valid() const { return h_ != INVALID_HANDLE_VALUE; }
  void reset(HANDLE h) {
    close();
    h_ = h;
  }
  bool close() {
    const bool ok = !valid() || CloseHandle(h_) != 0;
    h_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE h_;
};

// The project file; only a file on disk is copied (a pipe or a device is
// refused), and the open itself never waits for one.
void openSource(const std::string& source, Handle& out) {
  const std::wstring path = fsPath(source).wstring();
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) throw failure("Cannot open", source, GetLastError());
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw failure("Cannot open", source, DWORD{ERROR_DIRECTORY});
  out.reset(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!out.valid()) throw failure("Cannot open", source, GetLastError());
  if (GetFileType(out.get()) != FILE_TYPE_DISK) throw CopyError("Cannot open", source, kNotRegularFile);
}

std::wstring temporaryName(const std::wstring& to, unsigned attempt) {
  static std::atomic<unsigned> counter{0};
  const std::size_t cut = to.find_last_of(L"\\/");
  const std::wstring folder = cut == std::wstring::npos ? std::wstring() : to.substr(0, cut + 1);
  const std::wstring name = cut == std::wstring::npos ? to : to.substr(cut + 1);
  return folder + L"." + name.substr(0, 100) + L".~" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(counter++) + L"-" + std::to_wstring(attempt) + L".tmp";
}

}  // namespace

void copyFileWhole(const std::string& source, const std::string& target, const BackupFault& fault) {
  Handle from;
  openSource(source, from);
  const std::wstring to = fsPath(target).wstring();
  std::wstring tempName;
  Handle temp;
  for (unsigned attempt = 0;; ++attempt) {
    tempName = temporaryName(to, attempt);
    HANDLE h = CreateFileW(tempName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      temp.reset(h);
      break;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS || attempt >= 100) throw failure("Cannot create", target, error);
  }
  // The temporary name goes in every case: after the move it names nothing.
  struct Remover {
    const std::wstring& name;
    Handle& handle;
    ~Remover() {
      handle.close();
      DeleteFileW(name.c_str());
    }
  } remover{tempName, temp};

  std::vector<char> block(kBlock);
  std::size_t copied = 0;
  for (;;) {
    DWORD got = 0;
    if (!ReadFile(from.get(), block.data(), kBlock, &got, nullptr)) throw failure("Cannot read", source, GetLastError());
    if (got == 0) break;
    if (fault)
      if (const int error = fault(copied, got)) throw failure("Cannot write", target, static_cast<DWORD>(error));
    DWORD put = 0;
    if (!WriteFile(temp.get(), block.data(), got, &put, nullptr)) throw failure("Cannot write", target, GetLastError());
    if (put != got) throw failure("Cannot write", target, DWORD{ERROR_DISK_FULL});
    copied += put;
  }
  if (!FlushFileBuffers(temp.get())) throw failure("Cannot write", target, GetLastError());
  if (!temp.close()) throw failure("Cannot write", target, GetLastError());
  SetFileAttributesW(tempName.c_str(), FILE_ATTRIBUTE_NORMAL);
  // Without MOVEFILE_REPLACE_EXISTING the move fails when a copy of that name exists.
  if (!MoveFileExW(tempName.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH))
    throw failure("Cannot create", target, GetLastError());
}

}  // namespace quorvane

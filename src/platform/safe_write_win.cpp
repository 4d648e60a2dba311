// The safe write on Windows.
//
// The temporary file is made hidden in the target's folder and opened for
// this process alone, and at once marked for deletion, so that a kill while
// it is written leaves nothing: the system deletes it when the dead process's
// handle closes. When it is complete and flushed, it gets the attributes,
// creation time, access control list and named streams of the file it
// replaces, the deletion mark is taken back, and one rename through the
// still open handle puts it in the target's place: replacing the target
// (replaceFile) or failing when one exists (createNewFile). A rename is
// atomic: the target is the old file or the new one, never missing. Since
// the file stays open until it has its place, no other run can take it for a
// leftover and remove it meanwhile.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <aclapi.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "win_handle.h"
#include "file_identity_win.h"
#include "files.h"
#include "safe_write_parts.h"
#include "wide_text_win.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using Step = SafeWriteError::Step;
using safe_write_test::Moment;

[[noreturn]] void fail(Step step, const std::string& path, DWORD err) {
  throw SafeWriteError(step, path, static_cast<int>(err));
}

// The attributes a replaced file passes on to the new one. The new bytes are
// marked for archiving, as every write marks them.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

fs::path folderOf(const fs::path& file) {
  return file.has_parent_path() ? file.parent_path() : fs::path(L".");
}

// What a replaced file passes on, read before anything changes.
struct OldFile {
  DWORD attributes = 0;
  FILETIME created{};
};

// Refuses a target that cannot be written (read-only, locked by another
// program, a folder), before anything changes. True when the file exists;
// old then holds what it passes on.
bool checkTarget(const fs::path& target, const std::string& path, OldFile& old) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &data)) {
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND) return false;
    fail(Step::Refused, path, err);
  }
  if (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY))
    fail(Step::Refused, path, ERROR_ACCESS_DENIED);
  WinHandle h(CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr));
  if (!h.valid()) fail(Step::Refused, path, GetLastError());
  old.attributes = data.dwFileAttributes;
  old.created = data.ftCreationTime;
  return true;
}

// The identity of the file at target as it is now; otherwise the system's
// error (ERROR_FILE_NOT_FOUND when it has gone).
DWORD currentIdentity(const fs::path& target, FileIdentity& id) {
  WinHandle h(CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.valid()) return GetLastError();
  id = identityOf(h.get());
  return ERROR_SUCCESS;
}

// Fails when the target is no longer the file read (changed or replaced). A
// file that has gone holds nothing that the write could overwrite.
void requireUnchanged(const fs::path& target, const std::string& path, const FileIdentity* since, Step failing) {
  if (since == nullptr) return;
  FileIdentity now;
  const DWORD err = currentIdentity(target, now);
  if (err == ERROR_FILE_NOT_FOUND) return;
  if (err != ERROR_SUCCESS) fail(failing, path, err);
  if (now != *since) fail(Step::Changed, path, 0);
}

std::uint64_t ticksOf(const FILETIME& t) { return (std::uint64_t{t.dwHighDateTime} << 32) | t.dwLowDateTime; }

// Removes the temporary files of the tool in the folder that a run killed
// while it wrote left behind: old enough, and open in no live run (a writer
// keeps its temporary file open for itself alone, so the delete fails).
// Whatever fails is passed over.
void removeStaleTemporaries(const fs::path& folder) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME nowTime;
  GetSystemTimeAsFileTime(&nowTime);
  const std::uint64_t now = ticksOf(nowTime);
  const std::uint64_t staleAge =
      static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(kStaleTemporaryAge).count()) *
      10'000'000;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    if (!isSafeWriteTemporaryName(utf8Text(found.cFileName))) continue;
    const std::uint64_t written = ticksOf(found.ftLastWriteTime);
    if (written > now || now - written < staleAge) continue;
    DeleteFileW((folder / found.cFileName).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

std::wstring temporaryNameFor(const fs::path& target, unsigned attempt) {
  const std::string name = safe_write_parts::temporaryName(pathText(target.filename()), GetCurrentProcessId(),
                                                           static_cast<unsigned>((GetTickCount() + attempt) & 0xFFFFFF));
  return fsPath(name).wstring();
}

// Whether the system lacks a call (wine lacks some): the caller then takes
// the older way.
bool notProvided(DWORD err) {
  return err == ERROR_CALL_NOT_IMPLEMENTED || err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION ||
         err == ERROR_INVALID_PARAMETER;
}

// The temporary file, hidden, open for this process alone and marked for
// deletion until it is put in place.
class Temporary {
 public:
  // The rights asked for, the most first: a folder that grants less (no
  // deletion of one's own files, say) gets a file that is closed and moved
  // instead, and keeps the folder's access control list.
  static constexpr DWORD kRights[] = {GENERIC_WRITE | DELETE | WRITE_DAC, GENERIC_WRITE | DELETE, GENERIC_WRITE};

  Temporary(const fs::path& target, const std::string& path) {
    for (unsigned attempt = 0;; ++attempt) {
      name_ = folderOf(target) / temporaryNameFor(target, attempt);
      DWORD err = ERROR_SUCCESS;
      for (const DWORD rights : kRights) {
        if (safe_write_parts::plainTemporariesForced() && rights != GENERIC_WRITE) continue;
        HANDLE h = CreateFileW(name_.c_str(), rights, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
          file_ = std::make_unique<WinHandle>(h);
          rights_ = rights;
          break;
        }
        err = GetLastError();
        if (err != ERROR_ACCESS_DENIED) break;
      }
      if (file_) break;
      if (err != ERROR_FILE_EXISTS || attempt >= 100) fail(Step::Create, path, err);
    }
    FILE_DISPOSITION_INFO dispose{TRUE};
    markedForDeletion_ = (rights_ & DELETE) != 0 &&
                         SetFileInformationByHandle(handle(), FileDispositionInfo, &dispose, sizeof dispose) != 0;
  }
  ~Temporary() {
    file_.reset();
    // Still marked for deletion, it went with the handle.
    if (!placed_ && !markedForDeletion_) DeleteFileW(name_.c_str());
  }
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;

  HANDLE handle() const { return file_->get(); }
  const fs::path& name() const { return name_; }
  // Whether the file's access control list may be set through its handle.
  bool mayChangeAccess() const { return (rights_ & WRITE_DAC) != 0; }

  // Takes the deletion mark back; the file then stays when its handle closes.
  void keepWhenClosed(const std::string& path) {
    if (!markedForDeletion_) return;
    FILE_DISPOSITION_INFO keep{FALSE};
    if (!SetFileInformationByHandle(handle(), FileDispositionInfo, &keep, sizeof keep))
      fail(Step::Write, path, GetLastError());
    markedForDeletion_ = false;
  }

  // Renames the file to target through its handle, replacing a file there
  // when replace is set; where the system cannot rename an open file, it is
  // closed and moved. 0 or the system's error.
  DWORD moveTo(const fs::path& target, bool replace) {
    std::error_code ec;
    const std::wstring to = fs::absolute(target, ec).make_preferred().wstring();
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + to.size() * sizeof(wchar_t));
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(to.size() * sizeof(wchar_t));
    std::copy(to.begin(), to.end(), info->FileName);
    const bool byHandle = !ec && (rights_ & DELETE) != 0;
    if (byHandle && SetFileInformationByHandle(handle(), FileRenameInfo, info, static_cast<DWORD>(buffer.size()))) {
      placed_ = true;
      FlushFileBuffers(handle());
      file_->close();
      return ERROR_SUCCESS;
    }
    const DWORD err = byHandle ? GetLastError() : static_cast<DWORD>(ERROR_INVALID_PARAMETER);
    if (!notProvided(err)) return err;
    if (!file_->close()) return GetLastError();
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(name_.c_str(), target.c_str(), flags)) return GetLastError();
    placed_ = true;
    return ERROR_SUCCESS;
  }

 private:
  fs::path name_;
  std::unique_ptr<WinHandle> file_;
  DWORD rights_ = 0;
  bool markedForDeletion_ = false;
  bool placed_ = false;
};

void writeAll(HANDLE h, std::string_view bytes, std::size_t& written, const std::string& path,
              const WriteFault& fault) {
  if (fault)
    if (const int err = fault(written, bytes.size())) fail(Step::Write, path, static_cast<DWORD>(err));
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD done = 0;
    if (!WriteFile(h, bytes.data(), chunk, &done, nullptr)) fail(Step::Write, path, GetLastError());
    if (done == 0) fail(Step::Write, path, ERROR_DISK_FULL);
    bytes.remove_prefix(done);
    written += done;
  }
}

// Hands the bytes to the temporary file and flushes them to disk.
void fill(const Temporary& temp, const ByteProducer& produce, const std::string& path, const WriteFault& fault) {
  std::size_t written = 0;
  produce([&](std::string_view bytes) { writeAll(temp.handle(), bytes, written, path, fault); });
  if (!FlushFileBuffers(temp.handle())) fail(Step::Write, path, GetLastError());
}

// Attributes (and, for a replaced file, its creation time): the hidden mark
// of the temporary file goes, unless the replaced file had it.
void setAttributes(const Temporary& temp, const OldFile* old, const std::string& path) {
  FILE_BASIC_INFO info{};
  info.FileAttributes = FILE_ATTRIBUTE_ARCHIVE | (old ? old->attributes & kKeptAttributes : 0);
  if (old) {
    info.CreationTime.LowPart = old->created.dwLowDateTime;
    info.CreationTime.HighPart = static_cast<LONG>(old->created.dwHighDateTime);
  }
  if (!SetFileInformationByHandle(temp.handle(), FileBasicInfo, &info, sizeof info))
    fail(Step::Write, path, GetLastError());
}

// The replaced file's access control list, when it holds more than what
// the folder passes on to every new file. Passed over when it cannot be read
// or set.
void copyAccessControl(const fs::path& target, const Temporary& temp) {
  if (!temp.mayChangeAccess()) return;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                            nullptr, &descriptor) != ERROR_SUCCESS)
    return;
  SECURITY_DESCRIPTOR_CONTROL control = 0;
  DWORD revision = 0;
  bool own = false;  // an entry of its own, or inheritance switched off
  if (GetSecurityDescriptorControl(descriptor, &control, &revision)) {
    own = (control & SE_DACL_PROTECTED) != 0;
    ACL_SIZE_INFORMATION size{};
    if (dacl != nullptr && GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) {
      for (DWORD i = 0; i < size.AceCount && !own; ++i) {
        void* ace = nullptr;
        if (GetAce(dacl, i, &ace)) own = (static_cast<ACE_HEADER*>(ace)->AceFlags & INHERITED_ACE) == 0;
      }
    }
  }
  if (own) {
    const SECURITY_INFORMATION which = DACL_SECURITY_INFORMATION | ((control & SE_DACL_PROTECTED)
                                                                          ? PROTECTED_DACL_SECURITY_INFORMATION
                                                                          : UNPROTECTED_DACL_SECURITY_INFORMATION);
    SetSecurityInfo(temp.handle(), SE_FILE_OBJECT, which, nullptr, nullptr, dacl, nullptr);
  }
  LocalFree(descriptor);
}

// The replaced file's named streams (a download's zone mark, say). Passed
// over where the system or the file system has none, and where one cannot be
// copied: they are no part of the file's bytes.
void copyNamedStreams(const fs::path& target, const fs::path& to) {
  WIN32_FIND_STREAM_DATA stream;
  HANDLE search = FindFirstStreamW(target.c_str(), FindStreamInfoStandard, &stream, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  std::vector<char> block(64 * 1024);
  do {
    const std::wstring name = stream.cStreamName;  // ":name:$DATA"; "::$DATA" is the file itself
    if (name.rfind(L"::", 0) == 0) continue;
    WinHandle from(CreateFileW((target.wstring() + name).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!from.valid()) continue;
    WinHandle into(CreateFileW((to.wstring() + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!into.valid()) continue;
    DWORD got = 0;
    while (ReadFile(from.get(), block.data(), static_cast<DWORD>(block.size()), &got, nullptr) && got > 0) {
      DWORD put = 0;
      if (!WriteFile(into.get(), block.data(), got, &put, nullptr) || put != got) break;
    }
  } while (FindNextStreamW(search, &stream));
  FindClose(search);
}

}  // namespace

void ensureReplaceable(const std::string& path) {
  OldFile old;
  checkTarget(fsPath(path), path, old);
}

FileIdentity replaceFile(const std::string& path, const ByteProducer& produce, const FileIdentity* unchangedSince,
                         const WriteFault& fault) {
  const fs::path target = fsPath(path);
  OldFile old;
  const bool exists = checkTarget(target, path, old);
  if (exists) requireUnchanged(target, path, unchangedSince, Step::Refused);
  removeStaleTemporaries(folderOf(target));
  Temporary temp(target, path);
  fill(temp, produce, path, fault);
  if (exists) {
    copyAccessControl(target, temp);
    copyNamedStreams(target, temp.name());
  }
  setAttributes(temp, exists ? &old : nullptr, path);
  requireUnchanged(target, path, unchangedSince, Step::Place);
  temp.keepWhenClosed(path);
  safe_write_parts::reach(Moment::BeforePlace);
  if (const DWORD err = temp.moveTo(target, true)) fail(Step::Place, path, err);
  safe_write_parts::reach(Moment::AfterPlace);
  FileIdentity made;
  currentIdentity(target, made);
  return made;
}

void createNewFile(const std::string& path, const ByteProducer& produce, const WriteFault& fault) {
  const fs::path to = fsPath(path);
  removeStaleTemporaries(folderOf(to));
  Temporary temp(to, path);
  fill(temp, produce, path, fault);
  setAttributes(temp, nullptr, path);
  temp.keepWhenClosed(path);
  safe_write_parts::reach(Moment::BeforePlace);
  if (const DWORD err = temp.moveTo(to, false)) fail(Step::Place, path, err);
  safe_write_parts::reach(Moment::AfterPlace);
}

}  // namespace quorvane

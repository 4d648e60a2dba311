#pragma once
// The document's two meetings with the disk: reading a file whole (platform
// parts in file_io_posix.cpp/_win.cpp) and replacing a file safely (the
// platform's safe write, its errors as XmlError).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/safe_write.h"

namespace quorvane::xml {

// Bytes in one block of a fixed size. A file is read straight into the
// block, which is not filled with zeros first.
class ByteBlock {
 public:
  ByteBlock() = default;
  explicit ByteBlock(std::size_t size) : data_(new char[size]), size_(size) {}
  explicit ByteBlock(std::string_view bytes) : ByteBlock(bytes.size()) {
    if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
  }
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
};

// What tells whether a file is still the one that was read (platform/safe_write.h).
using quorvane::FileIdentity;
using quorvane::ByteSink;
using quorvane::WriteFault;

// The whole file; other programs may read it meanwhile. Fails with
// "Cannot open file "%s". %s" (full path, system reason). identity, when
// given, receives the identity of the file as it was opened for reading.
ByteBlock readWholeFile(const std::string& path, FileIdentity* identity = nullptr);

// Replaces the file at path by the bytes that produce hands to its sink
// (quorvane::replaceFile): they go to a temporary file in the same folder,
// which is flushed to disk and then moved over the target, so the target is
// either the old file or the complete new one. An existing target keeps its
// permissions.
// "Cannot create file "%s". %s" when the target cannot be written (read-only,
// locked, folder missing...), before anything changes; "Cannot write file
// "%s". %s" when writing fails (the old file stays, the temporary goes).
// With unchangedSince, an existing target must still be that file (checked
// before anything is written and again right before it is replaced);
// otherwise nothing is written and the save fails with changedFileMessage.
// A target that has gone is written anew. Returns the identity of the file
// written.
FileIdentity saveFileSafely(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                            const WriteFault& fault = {}, const FileIdentity* unchangedSince = nullptr);

using quorvane::changedFileMessage;

// The check saveFileSafely makes before anything changes, on its own
// (quorvane::ensureReplaceable), with the errors as XmlError: throws
// "Cannot create file "%s". %s" when the file exists and cannot be written
// (read-only, a folder, locked) or, on POSIX, when its folder cannot take the
// temporary file. A file that does not exist passes. For callers that must
// know before their first write that a later save will not be refused.
void ensureReplaceable(const std::string& path);

// "<what> file "<full path>". <reason>"
std::string fileErrorMessage(std::string_view what, const std::string& path, int systemError);

}  // namespace quorvane::xml

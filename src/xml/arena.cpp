// The arena behind a document's nodes, arrays and texts.
#include <algorithm>
#include <cstring>

#include "memory_hint.h"
#include "xml_internal.h"

namespace quorvane::xml {
namespace {
// Shared chunks grow with the number of chunks held, so that a large document
// takes few of them, and from the large-page size on they start at a large
// page boundary with the hint to back them with large pages: filling them
// then takes a few page faults instead of one per small page.
constexpr std::size_t kFirstChunkSize = 256 * 1024;
constexpr std::size_t kLargestChunkSize = std::size_t{8} << 20;
// Blocks larger than this get a chunk of their own, so that a big text does
// not waste the rest of a shared chunk.
constexpr std::size_t kOwnChunkAbove = kFirstChunkSize / 4;

std::size_t chunkSizeAfter(std::size_t chunksHeld) {
  const std::size_t doublings = std::min<std::size_t>(chunksHeld, 8);
  return std::min(kFirstChunkSize << doublings, kLargestChunkSize);
}
}  // namespace

void* Arena::allocateSlow(std::size_t size, std::size_t align) {
  if (size == 0) size = 1;
  std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(cur_) % align) % align;
  if (cur_ != nullptr && pad + size <= left_) {
    char* p = cur_ + pad;
    cur_ = p + size;
    left_ -= pad + size;
    return p;
  }
  if (size + align > kOwnChunkAbove) {
    // A chunk of its own; the current chunk stays in use.
    // Not zeroed: every byte handed out is written by its user.
    std::unique_ptr<char[]> chunk(new char[size + align]);
    char* base = chunk.get();
    char* p = base + (align - reinterpret_cast<std::uintptr_t>(base) % align) % align;
    chunks_.push_back(std::move(chunk));
    return p;
  }
  const std::size_t chunkSize = chunkSizeAfter(chunks_.size());
  if (chunkSize < kLargePageSize) {
    std::unique_ptr<char[]> chunk(new char[chunkSize]);
    cur_ = chunk.get();
    chunks_.push_back(std::move(chunk));
  } else {
    // The slack in front of the boundary is never touched, so it takes no memory.
    std::unique_ptr<char[]> chunk(new char[chunkSize + kLargePageSize]);
    const auto base = reinterpret_cast<std::uintptr_t>(chunk.get());
    cur_ = chunk.get() + (kLargePageSize - base % kLargePageSize) % kLargePageSize;
    adviseLargePages(cur_, chunkSize);
    chunks_.push_back(std::move(chunk));
  }
  left_ = chunkSize;
  pad = (align - reinterpret_cast<std::uintptr_t>(cur_) % align) % align;
  char* p = cur_ + pad;
  cur_ = p + size;
  left_ -= pad + size;
  return p;
}

std::string_view Arena::copy(std::string_view s) {
  if (s.empty()) return {};
  char* p = static_cast<char*>(allocate(s.size(), 1));
  std::memcpy(p, s.data(), s.size());
  return {p, s.size()};
}

void Arena::reset() {
  chunks_.clear();
  cur_ = nullptr;
  left_ = 0;
}

}  // namespace quorvane::xml

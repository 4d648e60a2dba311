// The arena behind a document's nodes, arrays and texts.
#include <algorithm>
#include <cstring>

#include "xml_internal.h"

namespace quorvane::xml {
namespace {
// Shared chunks grow with the number of chunks held, so that a large document
// takes few of them.
constexpr std::size_t kFirstChunkSize = 256 * 1024;
constexpr std::size_t kLargestChunkSize = std::size_t{8} << 20;
// Blocks larger than this get a chunk of their own, so that a big text does
// not waste the rest of a shared chunk.
constexpr std::size_t kOwnChunkAbove = kFirstChunkSize / 4;

std::size_t padFor(const char* p, std::size_t align) {
  return (align - reinterpret_cast<std::uintptr_t>(p) % align) % align;
}
}  // namespace

void* Arena::fromNewChunk(std::size_t size, std::size_t align) {
  if (size + align > kOwnChunkAbove) {
    // A chunk of its own; the current chunk stays in use. Not zeroed: every
    // byte handed out is written by its user.
    chunks_.emplace_back(new char[size + align]);
    char* base = chunks_.back().get();
    return base + padFor(base, align);
  }
  const std::size_t chunkSize = std::min(kFirstChunkSize << std::min<std::size_t>(chunks_.size(), 8), kLargestChunkSize);
  chunks_.emplace_back(new char[chunkSize]);
  cur_ = chunks_.back().get();
  left_ = chunkSize;
  return allocate(size, align);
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

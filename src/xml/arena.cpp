// The arena behind a document's nodes, arrays and texts.
#include <cstring>

#include "xml_internal.h"

namespace quorvane::xml {
namespace {
constexpr std::size_t kChunkSize = 256 * 1024;
// Blocks larger than this get a chunk of their own, so that a big text does
// not waste the rest of a shared chunk.
constexpr std::size_t kOwnChunkAbove = kChunkSize / 4;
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
  std::unique_ptr<char[]> chunk(new char[kChunkSize]);
  cur_ = chunk.get();
  left_ = kChunkSize;
  chunks_.push_back(std::move(chunk));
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

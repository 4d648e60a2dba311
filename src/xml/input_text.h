#pragma once
// The bytes a document was read from. The document's names and texts point
// into them, so they live as long as the document's nodes. A NUL that is not
// part of them always follows them: the reader's scans take it as their
// guard.
//
// A file is read straight into the room this type sets aside, without the
// room being filled first, or mapped into memory by the platform's file
// layer; a text already in memory is adopted as it is.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace quorvane::xml {

class InputText {
 public:
  InputText() = default;
  // Takes the text over (a std::string keeps its own NUL after its bytes).
  explicit InputText(std::string text) : adopted_(std::move(text)) {}
  ~InputText() { unmap(); }
  InputText(InputText&& other) noexcept { *this = std::move(other); }
  InputText& operator=(InputText&& other) noexcept {
    if (this == &other) return *this;
    unmap();
    buffer_ = std::move(other.buffer_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    adopted_ = std::move(other.adopted_);
    mapped_ = other.mapped_;
    mapLength_ = other.mapLength_;
    unmapper_ = other.unmapper_;
    other.mapped_ = nullptr;
    other.size_ = other.capacity_ = 0;
    return *this;
  }
  InputText(const InputText&) = delete;
  InputText& operator=(const InputText&) = delete;

  // A text mapped into memory: `size` bytes at `at` followed by a NUL, in a
  // mapping of `length` bytes that `unmapper(at, length)` gives back.
  using Unmapper = void (*)(const char* at, std::size_t length);
  static InputText mapped(const char* at, std::size_t size, std::size_t length, Unmapper unmapper) {
    InputText t;
    t.mapped_ = at;
    t.size_ = size;
    t.mapLength_ = length;
    t.unmapper_ = unmapper;
    return t;
  }

  // An empty text with room for `capacity` bytes, to be filled through
  // room()/commit().
  static InputText withRoom(std::size_t capacity) {
    InputText t;
    t.grow(capacity);
    return t;
  }

  const char* data() const { return mapped_ ? mapped_ : buffer_ ? buffer_.get() : adopted_.c_str(); }
  std::size_t size() const { return mapped_ || buffer_ ? size_ : adopted_.size(); }
  std::string_view view() const { return {data(), size()}; }

  // Room for more bytes at the end (made with withRoom, not mapped): where they go and
  // how many fit. commit(n) takes the n bytes written there.
  char* room() { return buffer_.get() + size_; }
  std::size_t roomLeft() const { return capacity_ - size_; }
  void commit(std::size_t n) {
    size_ += n;
    buffer_[size_] = '\0';
  }
  // At least `extra` more bytes of room, keeping the bytes so far.
  void reserveMore(std::size_t extra) {
    if (roomLeft() < extra) grow(size_ + extra > 2 * capacity_ ? size_ + extra : 2 * capacity_);
  }

 private:
  void unmap() {
    if (mapped_ != nullptr) unmapper_(mapped_, mapLength_);
    mapped_ = nullptr;
  }

  void grow(std::size_t capacity) {
    // Not value-initialised: the bytes are written before they are read.
    std::unique_ptr<char[]> bigger(new char[capacity + 1]);
    if (size_ > 0) std::char_traits<char>::copy(bigger.get(), buffer_.get(), size_);
    bigger[size_] = '\0';
    buffer_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> buffer_;  // read into; capacity_ + 1 bytes
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::string adopted_;  // used when neither buffer_ nor mapped_ is
  const char* mapped_ = nullptr;
  std::size_t mapLength_ = 0;
  Unmapper unmapper_ = nullptr;
};

}  // namespace quorvane::xml

#pragma once
// The bytes a document was read from. The document's names and texts point
// into them, so they live as long as the document's nodes. A NUL that is not
// part of them always follows them: the reader's scans take it as their
// guard.
//
// A file is read straight into the room this type sets aside, without the
// room being filled first; a text already in memory is adopted as it is.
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

  // An empty text with room for `capacity` bytes, to be filled through
  // room()/commit().
  static InputText withRoom(std::size_t capacity) {
    InputText t;
    t.grow(capacity);
    return t;
  }

  const char* data() const { return buffer_ ? buffer_.get() : adopted_.c_str(); }
  std::size_t size() const { return buffer_ ? size_ : adopted_.size(); }
  std::string_view view() const { return {data(), size()}; }

  // Room for more bytes at the end (made with withRoom): where they go and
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
  std::string adopted_;  // used when buffer_ is not
};

}  // namespace quorvane::xml

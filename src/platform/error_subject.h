#pragma once
// The file or folder an error concerns, carried beside its message, and the
// texts by which errors reach the user. quorvane-sync puts the path before
// the message ("quorvane-sync: /work/App/App.dproj: No root element found in
// xml."); the window keeps its message and shows the path on a second line.
#include <exception>
#include <string>
#include <utility>

namespace quorvane {

// The path an error concerns (a full path text of the tool).
class ErrorSubject {
 public:
  explicit ErrorSubject(std::string path) : path_(std::move(path)) {}
  virtual ~ErrorSubject() = default;
  const std::string& subject() const { return path_; }

 private:
  std::string path_;
};

// An error of type Error that also names its subject; it is caught as an
// Error, with the same message.
template <class Error>
class SubjectError : public Error, public ErrorSubject {
 public:
  SubjectError(const Error& error, std::string path) : Error(error), ErrorSubject(std::move(path)) {}
};

// The subject an error names, or nullptr.
inline const std::string* subjectOf(const std::exception& error) {
  const auto* subject = dynamic_cast<const ErrorSubject*>(&error);
  return subject ? &subject->subject() : nullptr;
}

// The message as the user sees it: printable (printable_text.h), and "Out of
// memory" for a failed allocation instead of the library's "std::bad_alloc".
std::string errorMessage(const std::exception& error);

// The subject as the user sees it (printable), or empty when it names none.
std::string errorSubjectText(const std::exception& error);

}  // namespace quorvane

/*
 * Turns a caught exception into its message and its subject for display, passing text from outside
 * through printableText() first.
 */
#include "error_subject.h"

#include <new>

#include "printable_text.h"

namespace quorvane {

std::string errorMessage(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Out of memory";
  return printableText(error.what());
}

std::string errorSubjectText(const std::exception& error) {
  const std::string* subject = subjectOf(error);
  return subject ? printableText(*subject) : std::string();
}

}  // namespace quorvane

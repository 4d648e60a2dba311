/*
 * Words exceptions for a message box and derives a title from an executable's path. Both
 * errorBoxText overloads get their closing period from errorBoxMessage; the exception_ptr one
 * rethrows to learn the type and passes a std::exception to the other. That one adds the subject
 * unless namesSubject finds it quoted.
 */
#include "error_box.h"

#include "platform/error_subject.h"

namespace quorvane {

std::string errorBoxMessage(std::string_view message) {
  std::string text(message);
  // Compared unsigned, so that a last byte of 0x80 or more, as in UTF-8 text, gains the period
  // even where char is signed.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
  return text;
}

bool namesSubject(std::string_view message, std::string_view subject) {
  if (subject.empty()) return false;
  std::string quoted;
  quoted.reserve(subject.size() + 2);
  quoted += '"';
  quoted += subject;
  quoted += '"';
  return message.find(quoted) != std::string_view::npos;
}

std::string errorBoxText(const std::exception& error) {
  std::string text = errorBoxMessage(errorMessage(error));
  const std::string subject = errorSubjectText(error);
  if (!subject.empty() && !namesSubject(text, subject)) text += "\n" + subject;
  return text;
}

std::string errorBoxText(const std::exception_ptr& error) {
  // std::rethrow_exception must not be given a null pointer.
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& known) {
    return errorBoxText(known);
  } catch (...) {
    return errorBoxMessage(kUnknownErrorMessage);
  }
}

std::string applicationTitle(std::string_view executablePath) {
  const std::size_t folderEnd = executablePath.find_last_of("/\\");
  std::string_view name = folderEnd == std::string_view::npos ? executablePath : executablePath.substr(folderEnd + 1);
  // Without a period, find gives npos and the whole name stays. "/opt/Quorvane-Sync.exe" ends as
  // "Quorvane-sync".
  name = name.substr(0, name.find('.'));
  std::string title(name);
  for (std::size_t i = 1; i < title.size(); ++i)
    if (title[i] >= 'A' && title[i] <= 'Z') title[i] = static_cast<char>(title[i] - 'A' + 'a');
  return title;
}

}  // namespace quorvane

#pragma once
// How an error is worded for the user, in one place: the error box of both
// windows (the handlers' errors and the last resort's) and the lines of
// quorvane-sync.
#include <exception>
#include <string>
#include <string_view>

namespace quorvane {

// The box's text: the message, with "." appended when the message is not
// empty and its last byte is greater than "." (so "File not found" gains one,
// "Done." and "Failed (5)" do not).
std::string errorBoxMessage(std::string_view message);

// Whether a message names the subject already, in quotes as the messages
// about a file do ("Cannot open file "/work/App/App.dproj". ...").
bool namesSubject(std::string_view message, std::string_view subject);

// The box's text for an error: its message as errorBoxMessage gives it, and
// on a second line the file or folder it concerns, when it names one that
// the message does not name already; both printable ("Out of memory." for a
// failed allocation).
std::string errorBoxText(const std::exception& error);

// The message of an error of an unknown kind (not an std::exception), as the
// last resort shows it after its final ".".
inline constexpr std::string_view kUnknownErrorMessage = "An error of an unknown kind occurred";

// The box's text for any error: as above for an std::exception, else
// kUnknownErrorMessage; empty for no error.
std::string errorBoxText(const std::exception_ptr& error);

// The application's title, the box's caption, for the executable at
// `executablePath`: its file name without the folder (after the last "/" or
// "\") and without everything from its first "." on, the first character as
// it is and the rest in lower case (ASCII letters).
std::string applicationTitle(std::string_view executablePath);

}  // namespace quorvane

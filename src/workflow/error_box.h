#pragma once
// The texts of the error box, shared by every window.
#include <string>
#include <string_view>

namespace quorvane {

// The box's text: the message, with "." appended when the message is not
// empty and its last byte is greater than "." (so "File not found" gains one,
// "Done." and "Failed (5)" do not).
std::string errorBoxMessage(std::string_view message);

// The application's title, the box's caption, for the executable at
// `executablePath`: its file name without the folder (after the last "/" or
// "\") and without everything from its first "." on, the first character as
// it is and the rest in lower case (ASCII letters).
std::string applicationTitle(std::string_view executablePath);

}  // namespace quorvane

#pragma once
// Text from outside (a file name, bytes of a broken file) made safe to show:
// in a message box, on a terminal, in a status line.
#include <string>
#include <string_view>

namespace quorvane {

// The text as it may be shown: valid UTF-8 stays as it is, except control
// characters, which could move a terminal's cursor or set its title. A byte
// that is not part of valid UTF-8 becomes "\xHH", a control character below
// U+0020 and DEL become "\xHH" as well (a tab "\x09", a line feed "\x0A"),
// and the C1 controls (U+0080 to U+009F) and the characters that reverse the
// direction of text (U+202A to U+202E, U+2066 to U+2069) become "\uHHHH".
std::string printableText(std::string_view bytes);

// The length of the valid UTF-8 sequence at the start of bytes (1 to 4), or 0
// when it starts with a byte that is not part of one: a stray continuation
// byte, an overlong form, a surrogate, a value above U+10FFFF or a sequence
// cut short.
std::size_t utf8SequenceLength(std::string_view bytes);

// True when every byte of the text belongs to a valid UTF-8 sequence.
bool isValidUtf8(std::string_view bytes);

}  // namespace quorvane

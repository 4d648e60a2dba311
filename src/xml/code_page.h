#pragma once
// The 8-bit encodings a project file's declaration may name beyond
// windows-1252 (which the document converts itself): converted by the
// platform, ICU's converters on Linux (code_page_posix.cpp), the system's
// code pages on Windows (code_page_win.cpp).
#include <memory>
#include <string>
#include <string_view>

namespace quorvane::xml {

class CodePage {
 public:
  virtual ~CodePage() = default;
  // Appends the bytes as UTF-8; a sequence the encoding does not map becomes
  // U+FFFD (or the encoding's substitute).
  virtual void appendUtf8(std::string& out, std::string_view bytes) const = 0;
  // Appends the character's bytes; false (nothing appended) when the
  // encoding has no such character.
  virtual bool appendCharacter(std::string& out, char32_t c) const = 0;
};

// What the platform makes of an encoding name.
struct FoundCodePage {
  enum class Kind { Unknown, Utf8, Other };
  Kind kind = Kind::Unknown;
  std::shared_ptr<const CodePage> page;  // Kind::Other
};

// The encoding of that name (letter case ignored, the platform's aliases
// accepted). Only encodings that a file read byte by byte can be in are
// found: every ASCII character stands for itself and no shift state changes
// the meaning of later bytes (windows-125x, ISO-8859-x, KOI8, Shift_JIS, GBK,
// Big5, EUC...). Any other name, and one the platform cannot convert, is
// Unknown.
FoundCodePage findCodePage(std::string_view name);

// Whether the encoding's bytes 0x09, 0x0A, 0x0D and 0x20-0x7E each stand for
// the ASCII character of that value (the platform parts use it).
bool keepsAscii(const CodePage& page);

}  // namespace quorvane::xml

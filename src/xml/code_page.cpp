/*
 * Runs an encoding over tab, line feed, carriage return and 0x20 to 0x7E in both directions, so
 * one that decodes ASCII but cannot write it back is refused too.
 */
#include "code_page.h"

namespace quorvane::xml {

bool keepsAscii(const CodePage& page) {
  std::string ascii = "\t\n\r";
  for (char c = 0x20; c < 0x7F; ++c) ascii += c;
  std::string decoded;
  page.appendUtf8(decoded, ascii);
  if (decoded != ascii) return false;
  std::string encoded;
  for (char c : ascii)
    if (!page.appendCharacter(encoded, static_cast<unsigned char>(c))) return false;
  return encoded == ascii;
}

}  // namespace quorvane::xml

/*
 * Splits path texts at their last delimiter, changes their separators and words file errors,
 * working on the characters alone.
 */
#include "files.h"

namespace quorvane {

bool isPathDelimiter(char c) { return c == '\\' || c == '/' || c == ':'; }

std::string_view folderPart(std::string_view path) {
  // i stays one past the character tested, so the unsigned count ends at 0 without wrapping:
  // "C:\a\b.png" gives "C:\a\".
  for (size_t i = path.size(); i > 0; --i)
    if (isPathDelimiter(path[i - 1])) return path.substr(0, i);
  return {};
}

std::string fileErrorText(std::string_view what, std::string_view path, std::string_view reason) {
  std::string text(what);
  text += " file \"";
  text += fullPathText(path);
  text += "\". ";
  text += reason;
  return text;
}

std::string_view namePart(std::string_view path) { return path.substr(folderPart(path).size()); }

std::string pathWithSeparator(std::string_view path, char separator) {
  std::string text(path);
  for (char& c : text)
    if (c == '\\' || c == '/') c = separator;
  return text;
}

}  // namespace quorvane

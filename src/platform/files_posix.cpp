/*
 * Takes path texts to the POSIX file system and back; only fsPath() turns backslashes into
 * slashes.
 */
#include "files.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

namespace quorvane {

std::filesystem::path fsPath(std::string_view utf8) {
  std::string s(utf8);
  for (char& c : s)
    if (c == '\\') c = '/';
  return std::filesystem::path(s);
}

std::string pathText(const std::filesystem::path& path) { return path.string(); }

std::string shownPath(std::string_view path) { return pathWithSeparator(path, '/'); }

std::string fullPathText(std::string_view utf8) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(fsPath(utf8), ec);
  // "." and ".." are resolved in the text alone, without following links; on an error the text
  // comes back unchanged.
  return ec ? std::string(utf8) : pathText(abs.lexically_normal());
}

bool namesSpecialFile(std::string_view path) {
  struct stat st;
  // A path whose status cannot be read counts as not special.
  if (::stat(fsPath(path).c_str(), &st) != 0) return false;
  return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

std::string systemErrorMessage(int code) { return std::strerror(code); }

}  // namespace quorvane

#include "files.h"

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

std::string fullPathText(std::string_view utf8) {
  std::error_code ec;
  auto abs = std::filesystem::absolute(fsPath(utf8), ec);
  return ec ? std::string(utf8) : pathText(abs.lexically_normal());
}

std::string systemErrorMessage(int code) { return std::strerror(code); }

}  // namespace quorvane

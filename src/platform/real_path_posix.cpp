// Real paths with realpath(3); names are compared byte by byte.
#include <sys/stat.h>

#include <cstdlib>
#include <memory>

#include "files.h"
#include "real_path.h"

namespace quorvane {

std::optional<std::string> realPath(std::string_view path) {
  const std::string native = path.empty() ? std::string(".") : fsPath(path).string();
  // With a null buffer, realpath allocates its result with malloc, so it must be released with
  // free.
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(native.c_str(), nullptr), &std::free);
  if (!real) return std::nullopt;
  return std::string(real.get());
}

bool realPathIsInside(std::string_view inner, std::string_view outer) {
  // An empty outer would match as a prefix of any path and leave back() below nothing to read.
  if (outer.empty() || inner.substr(0, outer.size()) != outer) return false;
  // Equal text is not enough: /home/ab starts with /home/a but lies beside it. An outer of "/"
  // already ends in the slash.
  return inner.size() == outer.size() || outer.back() == '/' || inner[outer.size()] == '/';
}

std::optional<std::string> realParent(std::string_view real) {
  const std::size_t cut = real.rfind('/');
  if (cut == std::string_view::npos || real.size() <= 1) return std::nullopt;
  // "/home/u" cuts at 5 and gives "/home"; "/etc" cuts at 0 and keeps the slash.
  return std::string(real.substr(0, cut == 0 ? 1 : cut));
}

bool folderHoldsEntry(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace quorvane

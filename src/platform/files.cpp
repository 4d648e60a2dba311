#include "files.h"

namespace quorvane {

bool isPathDelimiter(char c) { return c == '\\' || c == '/' || c == ':'; }

std::string_view folderPart(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i)
    if (isPathDelimiter(path[i - 1])) return path.substr(0, i);
  return {};
}

std::string_view namePart(std::string_view path) { return path.substr(folderPart(path).size()); }

}  // namespace quorvane

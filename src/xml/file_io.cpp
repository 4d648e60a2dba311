#include "file_io.h"

#include "platform/files.h"

namespace quorvane::xml {

std::string fileErrorMessage(std::string_view what, const std::string& path, int systemError) {
  std::string m(what);
  m += " file \"";
  m += fullPathText(path);
  m += "\". ";
  m += systemErrorMessage(systemError);
  return m;
}

std::string changedFileMessage(const std::string& path) {
  return "File \"" + fullPathText(path) +
         "\" was changed by another program while it was being updated; nothing was written";
}

}  // namespace quorvane::xml

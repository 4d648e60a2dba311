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

}  // namespace quorvane::xml

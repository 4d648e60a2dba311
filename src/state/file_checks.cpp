#include "file_checks.h"

#include "platform/files.h"
#include "xml/xml_document.h"

namespace quorvane {

void refuseSpecialFile(const std::string& path) {
  if (namesSpecialFile(path)) throw xml::XmlError(fileErrorText("Cannot open", path, kNotRegularFile));
}

}  // namespace quorvane

#pragma once
// The test, before the first write of an update, that the files it will
// replace can be replaced (platform code).
#include <string>

namespace quorvane::cli {

// Throws xml::XmlError "Cannot create file "%s". %s", as saving would, when
// the file at path exists and cannot be written (read-only, a folder,
// locked), or when its folder does not let a file be created in it. A file
// that does not exist passes when its folder can take it.
void ensureReplaceable(const std::string& path);

}  // namespace quorvane::cli

#pragma once
// Checks made before a file of the tool is opened to be read.
#include <string>

namespace quorvane {

// Throws xml::XmlError "Cannot open file "<full path>". It is not a regular
// file" when the path names a pipe, a socket or a device: reading one would
// wait for a writer for good, and it holds no project or selection file.
// A regular file, a folder or nothing at all pass: the load reports those.
void refuseSpecialFile(const std::string& path);

}  // namespace quorvane

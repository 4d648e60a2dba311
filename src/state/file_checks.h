#pragma once
// Checks made before a file of the tool is opened to be read.
#include <string>

namespace quorvane {

// Throws xml::XmlError "Cannot open file "<full path>". It is not a regular
// file" when the path names a pipe, a socket or a device: reading one would
// wait for a writer for good, and it holds no project or selection file.
// A regular file, a folder or nothing at all pass: the load reports those.
void refuseSpecialFile(const std::string& path);

// Throws xml::XmlError "Cannot open file "<full path>". It is a link to
// "<target>", outside <the project's working tree or folder>" when the
// project or selection file at path leads outside the bounds of the project
// beside it (state/containment.h): a save would write over the file the link
// leads to. A file inside them, no file and a link to nothing pass.
void refuseLinkOutside(const std::string& path);

// Called in a catch block: throws the error being handled again, naming the
// file or folder it concerns (its full path; platform/error_subject.h)
// unless it already names one. An xml::XmlError stays an xml::XmlError (an
// xml::LoadError or xml::FileChangedError keeps its kind too) and
// a std::bad_alloc a std::bad_alloc; any other std::exception comes back as
// a std::runtime_error with its message.
[[noreturn]] void rethrowNaming(const std::string& path);

// Runs step; an error it throws names `path` (rethrowNaming).
template <class Step>
decltype(auto) naming(const std::string& path, Step&& step) {
  try {
    return step();
  } catch (...) {
    rethrowNaming(path);
  }
}

}  // namespace quorvane

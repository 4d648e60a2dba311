/*
 * Hands safe writing and its check to the platform layer and turns the SafeWriteError thrown there
 * into XmlError, keeping the message. A target changed since it was read becomes FileChangedError
 * instead, so callers can tell that case apart.
 */
#include "file_io.h"

#include "platform/files.h"
#include "xml_document.h"

namespace quorvane::xml {

std::string fileErrorMessage(std::string_view what, const std::string& path, int systemError) {
  return fileErrorText(what, path, systemErrorMessage(systemError));
}

FileIdentity saveFileSafely(const std::string& path, const std::function<void(const ByteSink&)>& produce,
                            const WriteFault& fault, const FileIdentity* unchangedSince) {
  try {
    return replaceFile(path, produce, unchangedSince, fault);
  } catch (const SafeWriteError& e) {
    if (e.step() == SafeWriteError::Step::Changed) throw FileChangedError(e.what());
    throw XmlError(e.what());
  }
}

void ensureReplaceable(const std::string& path) {
  try {
    // The qualification is needed: the bare name would find this function and call it without end.
    quorvane::ensureReplaceable(path);
  } catch (const SafeWriteError& e) {
    throw XmlError(e.what());
  }
}

}  // namespace quorvane::xml

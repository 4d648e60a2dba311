/*
 * Refuses paths that must not be opened, and attaches a path to errors already in flight. The two
 * refusals throw a plain xml::XmlError, which rethrowNaming can handle like any load error when
 * they run inside the same try block.
 */
#include "file_checks.h"

#include <new>
#include <optional>
#include <stdexcept>

#include "containment.h"
#include "platform/error_subject.h"
#include "platform/files.h"
#include "xml/xml_document.h"

namespace quorvane {

void refuseSpecialFile(const std::string& path) {
  if (namesSpecialFile(path)) throw xml::XmlError(fileErrorText("Cannot open", path, kNotRegularFile));
}

void refuseLinkOutside(const std::string& path) {
  const ProjectBounds bounds = projectBounds(path);
  if (const std::optional<std::string> target = leadsOutside(bounds, path))
    throw xml::XmlError(fileErrorText("Cannot open", path, "It is a link to \"" + *target + "\", outside " +
                                                               bounds.describe()));
}

void rethrowNaming(const std::string& path) {
  // The handlers run from the most specific type to the most general; with xml::XmlError first, a
  // load error would lose its kind. An exception that matches none of them leaves unchanged.
  try {
    throw;
  } catch (const ErrorSubject&) {
    throw;
  } catch (const xml::LoadError& e) {
    throw SubjectError<xml::LoadError>(e, fullPathText(path));
  } catch (const xml::FileChangedError& e) {
    throw SubjectError<xml::FileChangedError>(e, fullPathText(path));
  } catch (const xml::XmlError& e) {
    throw SubjectError<xml::XmlError>(e, fullPathText(path));
  } catch (const std::bad_alloc& e) {
    throw SubjectError<std::bad_alloc>(e, fullPathText(path));
  } catch (const std::runtime_error& e) {
    throw SubjectError<std::runtime_error>(e, fullPathText(path));
  } catch (const std::exception& e) {
    // Only the message survives here: a std::out_of_range, for example, can afterwards be caught
    // as std::runtime_error but not as std::out_of_range.
    throw SubjectError<std::runtime_error>(std::runtime_error(e.what()), fullPathText(path));
  }
}

}  // namespace quorvane

// The error box's text: the window's message, and the file or folder the
// error concerns on a second line; nothing raw from a broken file.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/error_subject.h"
#include "workflow/error_box.h"
#include "xml/xml_document.h"

namespace quorvane {
namespace {

TEST(ErrorBoxText, MessageThenTheSubjectOnASecondLine) {
  EXPECT_EQ(errorBoxText(std::runtime_error("File not found")), "File not found.");
  EXPECT_EQ(errorBoxText(SubjectError<std::runtime_error>(std::runtime_error("File not found"), "/work/App/data")),
            "File not found.\n/work/App/data");
  const SubjectError<xml::XmlError> named(xml::XmlError("No root element found in xml"), "/work/App/App.dproj");
  EXPECT_EQ(errorBoxText(named), "No root element found in xml.\n/work/App/App.dproj");
}

TEST(ErrorBoxText, OutOfMemoryIsSaidInWords) {
  EXPECT_EQ(errorBoxText(std::bad_alloc()), "Out of memory.");
  EXPECT_EQ(errorBoxText(SubjectError<std::bad_alloc>(std::bad_alloc(), "/work/App/App.dproj")),
            "Out of memory.\n/work/App/App.dproj");
}

TEST(ErrorBoxText, BytesFromABrokenFileAreShownEscaped) {
  EXPECT_EQ(errorBoxText(SubjectError<xml::XmlError>(xml::XmlError("Missing close tag in element x\x1B]0;t\x07\xE9"),
                                                     "/work/caf\xE9\n.dproj")),
            "Missing close tag in element x\\x1B]0;t\\x07\\xE9.\n/work/caf\\xE9\\x0A.dproj");
}

}  // namespace
}  // namespace quorvane

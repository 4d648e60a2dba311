// How errors are worded, for both windows and quorvane-sync: the message with
// its final ".", the file or folder the error concerns on a second line,
// nothing raw from a broken file, a last resort for errors of any kind, and
// the error box's caption.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/error_subject.h"
#include "workflow/error_box.h"
#include "xml/xml_document.h"

namespace quorvane {
namespace {

TEST(ErrorBoxMessage, AppendsAFullStopOnlyAfterBytesGreaterThanIt) {
  const struct {
    const char* message;
    const char* text;
  } cases[] = {
      {"File not found", "File not found."},
      {"Done.", "Done."},
      {"Failed (5)", "Failed (5)"},          // ')' sorts before '.'
      {"at [12])", "at [12])"},
      {"odd,", "odd,"},                      // ',' too
      {"value -", "value -"},
      {"a/", "a/."},                         // '/' sorts after '.'
      {"path\\", "path\\."},
      {"I/O error 32", "I/O error 32."},
      {"bad tag at [12]", "bad tag at [12]."},
      {"caf\xC3\xA9", "caf\xC3\xA9."},   // bytes above 127 count as greater
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(errorBoxMessage(c.message), c.text) << c.message;
}

TEST(ErrorBoxText, MessageThenTheSubjectOnASecondLine) {
  EXPECT_EQ(errorBoxText(std::runtime_error("File not found")), "File not found.");
  EXPECT_EQ(errorBoxText(SubjectError<std::runtime_error>(std::runtime_error("File not found"), "/work/App/data")),
            "File not found.\n/work/App/data");
  const SubjectError<xml::XmlError> named(xml::XmlError("No root element found in xml"), "/work/App/App.dproj");
  EXPECT_EQ(errorBoxText(named), "No root element found in xml.\n/work/App/App.dproj");
}

// A message that names its file in quotes says it once; one that names
// something else, or the file without quotes, gets the second line.
TEST(ErrorBoxText, TheSubjectIsNotRepeatedWhenTheMessageNamesIt) {
  const struct {
    const char* message;
    const char* subject;
    const char* text;
  } cases[] = {
      {"Cannot open file \"/work/App/App.dproj\". No such file or directory", "/work/App/App.dproj",
       "Cannot open file \"/work/App/App.dproj\". No such file or directory."},
      {"The data folder \"data\" does not exist", "/work/App/data",
       "The data folder \"data\" does not exist.\n/work/App/data"},
      {"Cannot open file \"/work/App/App.dproj.bak\". Gone", "/work/App/App.dproj",
       "Cannot open file \"/work/App/App.dproj.bak\". Gone.\n/work/App/App.dproj"},
      {"In /work/App/App.dproj: bad", "/work/App/App.dproj", "In /work/App/App.dproj: bad.\n/work/App/App.dproj"},
      {"Cannot open file \"/work/caf\xE9\". Gone", "/work/caf\xE9", "Cannot open file \"/work/caf\\xE9\". Gone."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(errorBoxText(SubjectError<std::runtime_error>(std::runtime_error(c.message), c.subject)), c.text)
        << c.message;
    EXPECT_EQ(namesSubject(errorBoxMessage(c.message), c.subject), std::string(c.text).find('\n') == std::string::npos)
        << c.message;
  }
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

// The last resort: whatever was thrown, the box says something.
TEST(ErrorBoxText, AnyErrorAtAll) {
  auto thrown = [](auto&& raise) {
    try {
      raise();
    } catch (...) {
      return errorBoxText(std::current_exception());
    }
    return std::string("(nothing thrown)");
  };
  EXPECT_EQ(thrown([] { throw std::runtime_error("File not found"); }), "File not found.");
  EXPECT_EQ(thrown([] { throw SubjectError<std::runtime_error>(std::runtime_error("Gone"), "/work/App/data"); }),
            "Gone.\n/work/App/data");
  EXPECT_EQ(thrown([] { throw std::bad_alloc(); }), "Out of memory.");
  EXPECT_EQ(thrown([] { throw 42; }), "An error of an unknown kind occurred.");
  EXPECT_EQ(thrown([] { throw "text"; }), std::string(kUnknownErrorMessage) + ".");
  EXPECT_EQ(errorBoxText(std::exception_ptr()), "");
}

TEST(ApplicationTitle, FileNameToTheFirstFullStopWithTheRestInLowerCase) {
  const struct {
    const char* executable;
    const char* title;
  } cases[] = {
      {"/usr/local/bin/quorvane", "quorvane"}, {"C:\\Tools\\Quorvane.exe", "Quorvane"},
      {"C:\\Tools\\QUORVANE.EXE", "Quorvane"}, {"/opt/qUORVANE", "quorvane"},
      {"/opt/My.App.exe", "My"},                {"/opt/v1.2/Tool", "Tool"},
      {"Quorvane.exe", "Quorvane"},            {"C:\\v1.2\\t\u00e4st.exe", "t\u00e4st"},
  };
  for (const auto& c : cases) EXPECT_EQ(applicationTitle(c.executable), c.title) << c.executable;
}

}  // namespace
}  // namespace quorvane

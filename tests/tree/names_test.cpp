// Names that a project file cannot hold, and text made safe to show.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/printable_text.h"
#include "state/selection_list.h"
#include "tree/scan.h"
#include "tree/scan_report.h"
#include "tree_test_support.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using testing_support::picture;
using testing_support::DataFolder;

struct NameCase {
  const char* name;
  std::string bytes;
  std::optional<NameFault> fault;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class NameFaults : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameFaults, OnlyWritableNamesPass) { EXPECT_EQ(nameFault(GetParam().bytes), GetParam().fault); }

INSTANTIATE_TEST_SUITE_P(
    Cases, NameFaults,
    ::testing::Values(NameCase{"Ascii", "a b-c_d.png", std::nullopt},
                      NameCase{"Utf8Letters", "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80.png", std::nullopt},
                      NameCase{"Latin1Byte", "caf\xE9.png", NameFault::NotUtf8},
                      NameCase{"StrayContinuation", "a\x80" "b", NameFault::NotUtf8},
                      NameCase{"Overlong", "\xC0\xAF", NameFault::NotUtf8},
                      NameCase{"OverlongThreeBytes", "\xE0\x80\xAF", NameFault::NotUtf8},
                      NameCase{"Surrogate", "\xED\xA0\x80", NameFault::NotUtf8},
                      NameCase{"AboveUnicode", "\xF4\x90\x80\x80", NameFault::NotUtf8},
                      NameCase{"CutShort", "a\xE6\x97", NameFault::NotUtf8},
                      NameCase{"Backslash", "back\\slash.txt", NameFault::Backslash},
                      NameCase{"Colon", "a:b.txt", NameFault::Colon},
                      NameCase{"Tab", "a\tb", NameFault::ControlCharacter},
                      NameCase{"Escape", "\x1B]0;title\x07", NameFault::ControlCharacter},
                      // Bytes that are not UTF-8 tell first; of the others, the first one met.
                      NameCase{"BackslashThenLatin1", "a\\caf\xE9", NameFault::NotUtf8},
                      NameCase{"ColonThenBackslash", "a:b\\c", NameFault::Colon},
                      NameCase{"TabThenColon", "\ta:b", NameFault::ControlCharacter},
                      // Legal in a project file, if odd in a path.
                      NameCase{"Delete", "a\x7F", std::nullopt},
                      NameCase{"Ampersand", "a&b<c>.txt", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct PrintableCase {
  const char* name;
  std::string bytes;
  std::string shown;
};

void PrintTo(const PrintableCase& c, std::ostream* os) { *os << c.name; }

class Printable : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(Printable, EscapesWhatATerminalWouldObey) { EXPECT_EQ(printableText(GetParam().bytes), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Cases, Printable,
    ::testing::Values(PrintableCase{"Plain", "No root element found in xml", "No root element found in xml"},
                      PrintableCase{"Utf8StaysAsItIs", "caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
                      PrintableCase{"InvalidBytes", "caf\xE9\xFF", "caf\\xE9\\xFF"},
                      PrintableCase{"TerminalTitle", "\x1B]0;owned\x07!", "\\x1B]0;owned\\x07!"},
                      PrintableCase{"LineBreaksAndTabs", "a\r\nb\tc", "a\\x0D\\x0Ab\\x09c"},
                      PrintableCase{"NulAndDelete", std::string("a\0b\x7F", 4), "a\\x00b\\x7F"},
                      PrintableCase{"C1Control", "a\xC2\x9B" "2J", "a\\u009B2J"},
                      PrintableCase{"DirectionOverride", "txt.\xE2\x80\xAE" "exe", "txt.\\u202Eexe"},
                      PrintableCase{"CutShortAtTheEnd", "ab\xE6\x97", "ab\\xE6\\x97"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// On POSIX a name may hold any byte but "/" and NUL: the scan leaves out
// those that a project file cannot hold, a folder with all it holds, and
// reports each once.
TEST(ScanLeavesOut, NamesAProjectFileCannotHold) {
  DataFolder data;
  data.file("good.png");
  data.file("caf\xE9.png");
  data.file("back\\slash.txt");
  data.file("a:b.txt");
  data.file("esc\x1B]0;t\x07.txt");
  data.file("bad\xFF" "folder/inside.png");
  data.file("sub/caf\xC3\xA9.png");
  data.file("sub/x\\..\\..\\secret.txt");
  fs::current_path(data.root());
  SelectionTree tree;
  SelectionList selection;
  selection.Add("caf\xE9.png");
  selection.Add("back\\slash.txt");
  ScanReport report;
  listFolder(tree, selection, "", SelectionTree::None, &report);
  EXPECT_EQ(picture(tree),
            "[ ] good.png\n"
            "sub/ +\n"
            "  [ ] caf\xC3\xA9.png\n");
  EXPECT_EQ(tree.capture(), std::vector<std::string>{});

  std::vector<std::string> described;
  for (const LeftOutName& name : report.leftOut) described.push_back(describeLeftOut(name));
  std::sort(described.begin(), described.end());
  EXPECT_EQ(described, (std::vector<std::string>{
                           "a:b.txt (the name holds a colon)",
                           "back\\slash.txt (the name holds a backslash)",
                           "bad\\xFFfolder (the name is not valid UTF-8)",
                           "caf\\xE9.png (the name is not valid UTF-8)",
                           "esc\\x1B]0;t\\x07.txt (the name holds a control character)",
                           // the folder with the system's separator, the name as it is
                           "sub/x\\..\\..\\secret.txt (the name holds a backslash)",
                       }));
  const std::string message = leftOutMessage(report);
  EXPECT_TRUE(message.starts_with(
      "These files and folders were left out, as a project file cannot hold their names:\n"))
      << message;
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 6);
  EXPECT_EQ(leftOutMessage(ScanReport{}), "");
}

// Names that differ in letter case alone (as NTFS compares them) would be one
// entry in a project file: the first in the folder's order is listed, each
// other is left out and reported, a folder with all it holds, whether ticked
// or not; names that only look alike (an accent, another width) stay.
TEST(ScanLeavesOut, NamesDifferingInLetterCaseAloneButTheFirst) {
  DataFolder data;
  for (const char* name : {"A.png", "a.png", "b.png", "\xC3\x89t\xC3\xA9.png", "\xC3\xA9T\xC3\x89.png", "ete.png",
                           "\xEF\xBD\x81.png", "Sub/x.png", "Sub/X.PNG", "sub/y.png"})
    data.file(name);
  fs::current_path(data.root());
  SelectionTree tree;
  SelectionList selection;
  for (const char* ticked : {"a.png", "sub\\y.png", "Sub\\x.png"}) selection.Add(ticked);
  ScanReport report;
  listFolder(tree, selection, "", SelectionTree::None, &report);
  EXPECT_EQ(picture(tree),
            "Sub/ +\n"
            "  [x] X.PNG\n"
            "[ ] b.png\n"
            "[ ] ete.png\n"
            "[ ] \xC3\x89t\xC3\xA9.png\n"
            "[ ] \xEF\xBD\x81.png\n"
            "[x] A.png\n");
  EXPECT_EQ(tree.capture(), (std::vector<std::string>{"A.png", "Sub\\X.PNG"}));
  std::vector<std::string> described;
  for (const LeftOutName& name : report.leftOut) described.push_back(describeLeftOut(name));
  std::sort(described.begin(), described.end());
  const std::string why = " (another name in the folder differs from it only in letter case)";
  EXPECT_EQ(described, (std::vector<std::string>{"Sub/x.png" + why, "a.png" + why, "sub" + why,
                                                 "\xC3\xA9T\xC3\x89.png" + why}));
}
#endif

}  // namespace
}  // namespace quorvane

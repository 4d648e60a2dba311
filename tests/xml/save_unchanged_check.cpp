// A document saved over the file it was read from never overwrites what
// another program wrote there meanwhile: the save fails, names the file and
// writes nothing; the file stays as the other program left it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "document_support.h"
#include "platform/files.h"
#include "xml/file_io.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempFolder;
using test::writeFile;

const std::string kRead = "<r a=\"1\"/>";

std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const XmlError& e) {
    return e.what();
  }
  return "(no error)";
}

std::string changedMessage(const std::string& path) {
  return "File \"" + fullPathText(path) +
         "\" was changed by another program while it was being updated; nothing was written";
}

// What another program does to the file between the load and the save, and
// what the file then holds.
struct OtherProgram {
  const char* what;
  std::function<void(const std::string& path)> act;
  std::string leaves;
};

std::ostream& operator<<(std::ostream& os, const OtherProgram& c) { return os << c.what; }

const OtherProgram kChanges[] = {
    {"rewrites it, longer", [](const std::string& p) { writeFile(p, "<r a=\"22\"/>"); }, "<r a=\"22\"/>"},
    {"rewrites it in place, same size, later time",
     [](const std::string& p) {
       const auto before = fs::last_write_time(p);
       writeFile(p, "<r a=\"2\"/>");
       fs::last_write_time(p, before + std::chrono::seconds(2));
     },
     "<r a=\"2\"/>"},
    {"puts another file in its place, same size and time",
     [](const std::string& p) {
       const std::string other = p + ".new";
       writeFile(other, "<r a=\"3\"/>");
       fs::last_write_time(other, fs::last_write_time(p));
       fs::rename(other, p);
     },
     "<r a=\"3\"/>"},
};

class ChangedMeanwhile : public ::testing::TestWithParam<OtherProgram> {};

TEST_P(ChangedMeanwhile, SaveWritesNothing) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, kRead);
  Document doc;
  doc.load(path);
  doc.root().setAttribute("b", "mine");
  GetParam().act(path);
  EXPECT_EQ(errorOf([&] { doc.save(path); }), changedMessage(path));
  EXPECT_EQ(readFile(path), GetParam().leaves);
  // Only what the other program left: no temporary either.
  std::size_t entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(folder.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

INSTANTIATE_TEST_SUITE_P(OtherPrograms, ChangedMeanwhile, ::testing::ValuesIn(kChanges));

TEST(UnchangedFile, SavedAgainAndAgain) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, kRead);
  Document doc;
  doc.load(path);
  for (const char* value : {"1", "2", "3"}) {
    doc.root().setAttribute("n", value);
    ASSERT_EQ(errorOf([&] { doc.save(path); }), "(no error)") << value;
    EXPECT_EQ(readFile(path), doc.saveBytes());
  }
  // The file it last wrote is the one it now guards.
  writeFile(path, kRead);
  EXPECT_EQ(errorOf([&] { doc.save(path); }), changedMessage(path));
  EXPECT_EQ(readFile(path), kRead);
}

// A file that has gone holds nothing to lose: it is written anew.
TEST(UnchangedFile, RemovedFileIsWrittenAnew) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, kRead);
  Document doc;
  doc.load(path);
  fs::remove(fsPath(path));
  EXPECT_EQ(errorOf([&] { doc.save(path); }), "(no error)");
  EXPECT_EQ(readFile(path), doc.saveBytes());
}

// The same file by another spelling of its path is guarded as well.
TEST(UnchangedFile, RelativeAndAbsoluteSpellingsAreOneFile) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, kRead);
  Document doc;
  doc.load(path);
  writeFile(path, "<r a=\"22\"/>");
  const std::string roundabout = folder.text("sub") + "/../p.dproj";
  fs::create_directory(fsPath(folder.text("sub")));
  EXPECT_EQ(errorOf([&] { doc.save(roundabout); }), changedMessage(roundabout));
}

TEST(UnchangedFile, NoCheckWithoutAFileRead) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  const std::string other = folder.text("q.dproj");
  writeFile(path, kRead);
  writeFile(other, "<q/>");

  Document fromBytes;
  fromBytes.loadBytes(kRead);
  EXPECT_EQ(errorOf([&] { fromBytes.save(path); }), "(no error)");

  Document loaded;
  loaded.load(path);
  writeFile(path, "<r a=\"22\"/>");
  // Another path: written as it is, and guarded from then on.
  EXPECT_EQ(errorOf([&] { loaded.save(other); }), "(no error)");
  EXPECT_EQ(readFile(other), loaded.saveBytes());
  writeFile(other, "<q/>");
  EXPECT_EQ(errorOf([&] { loaded.save(other); }), changedMessage(other));

  // A new document saved twice: the first save makes the file.
  Document fresh;
  fresh.root().setName("ZELK");
  const std::string made = folder.text("new.ZELK");
  EXPECT_EQ(errorOf([&] { fresh.save(made); }), "(no error)");
  EXPECT_EQ(errorOf([&] { fresh.save(made); }), "(no error)");
}

}  // namespace
}  // namespace quorvane::xml
